#pragma once
// The pause menu over a running game: resume, options, save and exit (with a confirmation box when
// "root/gui/game_menu_confirm_save_and_exit" is enabled) and, for an edition that has one, the
// trophy room. A game that does not save itself as it ends (a replay from the bonus content)
// offers leaving instead, its button and question naming no save. A choice sets the result (1 resume, 2 options, 3 main menu, 4 trophy room), posts
// "game_menu&to=..." and closes the menu; Return closes it without a choice. The in-game screen
// reads the result once the menu has gone.
#include "game/gui/menus/BaseKRScreen.h"

#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap {
class TextSpotProp;
}

namespace tovak::popcap_game::gui {
class ButtonWithSpots;
class MessageBoxScreen;
} // namespace tovak::popcap_game::gui

namespace tovak::popcap_game::kr_engine {

class GameMenuScreen : public BaseKRScreen {
public:
    enum Result { none = 0, to_resume = 1, to_options = 2, to_main_menu = 3, to_trophy_room = 4 };

    explicit GameMenuScreen(gui::GameScreenSystem& system);
    ~GameMenuScreen() override;

    // Takes the confirmation box's answer: exactly "yes" exits to the main menu.
    void on_input_enabled() override;
    void on_input_disabled() override;
    // Posts "game_menu&to=resume" and closes, leaving the result as it is.
    void on_enter_key() override;
    // The background at (0, 0), then the title and the pause label.
    void draw(Sexy::Graphics& g) override;

    void resume();
    void open_options();
    // Asks first when the confirmation is enabled; else exits at once.
    void save_and_exit();
    void exit_to_main_menu();
    void open_trophy_room();
    // What the button of that result does (0 is the Return key).
    void choose(int result);

    int result() const { return result_; }
    // The button of a result 1 to 4; null for a trophy room button not built.
    gui::ButtonWithSpots* button(int result) const;
    const std::shared_ptr<gui::MessageBoxScreen>& confirmation() const { return confirmation_; }

private:
    void finish(int result, const std::string& to);

    int result_ = none;
    std::shared_ptr<Sexy::Image> background_;
    std::unique_ptr<popcap::TextSpotProp> title_;
    std::unique_ptr<popcap::TextSpotProp> pause_;
    std::shared_ptr<gui::ButtonWithSpots> resume_button_;
    std::shared_ptr<gui::ButtonWithSpots> options_button_;
    bool saves_on_leaving_ = true; // the game saves itself as it ends
    std::shared_ptr<gui::ButtonWithSpots> save_and_exit_button_;
    std::shared_ptr<gui::ButtonWithSpots> trophy_room_button_;
    std::shared_ptr<gui::MessageBoxScreen> confirmation_;
};

} // namespace tovak::popcap_game::kr_engine
