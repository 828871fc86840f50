#pragma once
// The bonus content screen, opened by the main menu: a content list viewer whose buttons are the
// bonus content kinds ("content_set") and whose panels the bonus content factory makes, an exit
// button, and the hint dialog shown when the player picks content not yet unlocked. Escape, Enter
// and the exit button close it.
#include "game/gui/base/dialogs/DialogManager.h"
#include "game/gui/menus/BaseKRScreen.h"

#include <memory>
#include <string>

namespace tovak::popcap_game::gui {
class ButtonWithSpots;
}

namespace tovak::popcap_game::kr_engine {

class ContentListViewer;

class BonusContentScreen : public BaseKRScreen {
public:
    explicit BonusContentScreen(gui::GameScreenSystem& system);
    ~BonusContentScreen() override;

    void update() override;
    void on_escape_key() override { close(); }
    void on_enter_key() override { close(); }

    // One locked hint at a time: a shown or queued one is dropped first.
    void show_locked_hint();
    void attach_dialog_control();

    ContentListViewer& viewer() const { return *viewer_; }
    gui::ButtonWithSpots& exit_button() const { return *exit_; }
    gui::DialogManager& dialogs() { return dialogs_; }

private:
    std::shared_ptr<ContentListViewer> viewer_;
    gui::DialogManager dialogs_;
    std::shared_ptr<gui::ButtonWithSpots> exit_;
    std::shared_ptr<popcap::PopCapPropertyHolder> exit_holder_;
};

// Shows the text key in the common scene's text hint dialog through the manager (a shown or
// queued dialog is dropped first).
void show_menu_hint(gui::DialogManager& dialogs, const std::string& text_key);
// A menu button on the node: its image spot "back", its text spot "text" with the skin caption,
// the menu button sound; added to the parent.
std::shared_ptr<gui::ButtonWithSpots> make_menu_button(const std::string& path, const std::string& caption_key,
                                                       const std::weak_ptr<GameResources>& resources,
                                                       popcap::Control& parent,
                                                       std::shared_ptr<popcap::PopCapPropertyHolder>& holder);

} // namespace tovak::popcap_game::kr_engine
