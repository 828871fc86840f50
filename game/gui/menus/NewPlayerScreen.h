#pragma once
// The popup in which the player types the name of a new player profile ("root/gui/new_player",
// resource group "new_player"): an edit box of the letters and digits its font draws, OK and
// Cancel. The box proposes the skin's default name wholly selected, and a click in the box keeps it
// so until the player types or moves the cursor, so that the first letter typed replaces it. A name that is empty, blank or taken (in any letter case) shows the message box
// "cant_create_user_screen"; any other becomes a player, saved, current and the last player, and
// the popup pops itself. Without cancelling (the main menu's first start) Escape does nothing and
// Cancel is disabled.
#include "game/gui/menus/BaseKRScreen.h"

#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap {
class EditBox;
class PopCapPropertyHolder;
class TextSpotProp;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {
class ButtonWithSpots;
class MessageBoxScreen;
} // namespace tovak::popcap_game::gui

namespace tovak::popcap_game::kr_engine {

class NewPlayerScreen : public BaseKRScreen {
public:
    // The catalogue id of the popup's background, which it reads as it is made.
    static constexpr const char* background_id = "new_player/background";

    static constexpr const char* path = "root/gui/new_player";

    NewPlayerScreen(gui::GameScreenSystem& system, bool can_cancel);
    ~NewPlayerScreen() override;

    void on_input_enabled() override; // the edit box takes the keyboard focus
    void on_escape_key() override;    // pops the screen when it can be cancelled
    void on_enter_key() override { accept(); }
    void draw(Sexy::Graphics& g) override; // the background at (0, 0), then the title

    void accept();
    // Letters and digits as the UTF-8 locale classifies them.
    static bool allow_char(wchar_t c);
    // What the field takes: a letter or digit that the field's font draws, so that a name is seen
    // as it was typed.
    bool accepts_char(wchar_t c) const;
    void set_edit_position(const math::Point2<int>& position);
    void set_edit_dimensions(const math::Dimensions2<int>& dimensions);

    bool can_cancel() const { return can_cancel_; }
    void set_name(const std::u16string& name);
    std::u16string name() const;
    popcap::EditBox& edit_box() const { return *edit_; }
    gui::ButtonWithSpots& ok_button() const { return *ok_; }
    gui::ButtonWithSpots& cancel_button() const { return *cancel_; }
    // The last "cant_create_user_screen" box shown, empty before one.
    const std::shared_ptr<gui::MessageBoxScreen>& message_box() const { return message_box_; }

private:
    void show_cant_create();

    bool can_cancel_;
    std::shared_ptr<Sexy::Image> background_;
    std::unique_ptr<popcap::EditBox> edit_;
    std::shared_ptr<popcap::PopCapPropertyHolder> edit_layout_;
    std::shared_ptr<popcap::PopCapPropertyHolder> edit_text_;
    std::unique_ptr<popcap::TextSpotProp> title_;
    std::shared_ptr<gui::ButtonWithSpots> ok_;
    std::shared_ptr<gui::ButtonWithSpots> cancel_;
    std::shared_ptr<gui::MessageBoxScreen> message_box_;
};

} // namespace tovak::popcap_game::kr_engine
