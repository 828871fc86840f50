#pragma once
// The difficulty choice: four mode buttons ("casual", "advanced", "expert", "hardcore", numbered 0
// to 3), their descriptions, OK and Cancel, laid out at "root/gui/game_difficult". The opener polls
// the result every frame and closes the screen: rules once the player confirmed a mode (a switch
// to "hardcore" is asked about first when "confirm_hardcore" is set), or cancelled.
#include "game/gui/menus/BaseKRScreen.h"

#include "game/gui/base/SpotsPanel.h"

#include <array>
#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap {
class FontLoader;
class ImageLoader;
class PopCapPropertyHolder;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {
class ButtonWithSpots;
class MessageBoxScreen;
} // namespace tovak::popcap_game::gui

namespace tovak::popcap_game::kr_engine {

class KRGameDifficultRules;

// The result the openers look at.
class BaseSelectDifficultScreen : public BaseKRScreen {
public:
    explicit BaseSelectDifficultScreen(gui::GameScreenSystem& system);
    ~BaseSelectDifficultScreen() override;
    // Empty until the player confirmed a choice.
    const std::shared_ptr<KRGameDifficultRules>& rules() const { return rules_; }
    bool cancelled() const { return cancelled_; }

protected:
    std::shared_ptr<KRGameDifficultRules> rules_;
    bool cancelled_ = false;
};

class KRSelectDifficultScreen : public BaseSelectDifficultScreen {
public:
    static constexpr const char* path = "root/gui/game_difficult";
    static constexpr int modes_count = 4;

    KRSelectDifficultScreen(gui::GameScreenSystem& system, std::shared_ptr<popcap::ImageLoader> images,
                            std::shared_ptr<popcap::FontLoader> fonts);
    ~KRSelectDifficultScreen() override;

    void update() override;                // OK follows the checks; a confirmation's answer is taken
    void draw(Sexy::Graphics& g) override; // the background, the title and the descriptions
    void on_escape_key() override { cancel(); }

    // Checks the mode and unchecks the others.
    void select(int mode);
    void accept();
    void cancel() { cancelled_ = true; }

    const std::shared_ptr<Sexy::Image>& background() const { return background_; }
    gui::ButtonWithSpots& mode_button(int mode) const { return *modes_.at(mode).button; }
    gui::ButtonWithSpots& ok_button() const { return *ok_; }
    gui::ButtonWithSpots& cancel_button() const { return *cancel_; }
    // The first checked mode, -1 when none is.
    int checked_mode() const;
    // The modes whose descriptions the overlay draws, in order.
    std::vector<int> shown_infos() const;
    int preselected() const { return preselected_; }
    const std::shared_ptr<gui::MessageBoxScreen>& pending_confirmation() const { return confirmation_; }

private:
    struct Mode {
        std::shared_ptr<gui::ButtonWithSpots> button;
        std::unique_ptr<gui::SpotsPanel> info;
    };
    void set_background(const std::string& id);

    std::shared_ptr<popcap::ImageLoader> images_;
    std::shared_ptr<popcap::FontLoader> fonts_;
    std::shared_ptr<Sexy::Image> background_;
    std::array<Mode, modes_count> modes_;
    std::shared_ptr<gui::ButtonWithSpots> ok_;
    std::shared_ptr<gui::ButtonWithSpots> cancel_;
    gui::SpotsPanel title_;
    std::shared_ptr<popcap::PopCapPropertyHolder> settings_;
    int preselected_ = 0;
    bool single_info_ = false;
    bool confirm_hardcore_ = false;
    std::shared_ptr<gui::MessageBoxScreen> confirmation_;
};

// The screen over the session's game resources; empty when it found no background (the title
// then has no difficulty choice).
std::shared_ptr<KRSelectDifficultScreen> make_select_difficult_screen(gui::GameScreenSystem& system);

} // namespace tovak::popcap_game::kr_engine
