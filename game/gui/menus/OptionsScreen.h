#pragma once
// The options screen: a switch for the custom cursors, which sets the framework's custom-cursor
// switch from the player's choice, and a button that closes the screen (as Escape does).
#include "tovak/popcap/gui/BasicScreen.h"

#include <memory>

namespace tovak::popcap {
class BasicButton;
}

namespace tovak::popcap_game::kr_engine {

class OptionsScreen : public popcap::BasicScreen {
public:
    OptionsScreen();
    ~OptionsScreen() override;

    void on_escape_key() override { close(); }

    // The player's choice: the framework's custom cursors on or off.
    void set_custom_cursor(bool on);
    bool custom_cursor() const;

    popcap::BasicButton& cursor_switch() const { return *cursor_switch_; }
    popcap::BasicButton& close_button() const { return *close_button_; }

private:
    std::unique_ptr<popcap::BasicButton> cursor_switch_;
    std::unique_ptr<popcap::BasicButton> close_button_;
};

} // namespace tovak::popcap_game::kr_engine
