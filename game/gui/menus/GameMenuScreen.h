#pragma once
// The pause menu: four buttons, each closing the menu with its result (1 resume, 2 options, 3 save
// and exit, 4 trophy room); Escape closes it without a choice (0). The in-game screen reads the
// result once the menu has gone.
#include "tovak/popcap/gui/BasicScreen.h"

#include <array>
#include <memory>

namespace tovak::popcap {
class BasicButton;
}

namespace tovak::popcap_game::kr_engine {

class GameMenuScreen : public popcap::BasicScreen {
public:
    enum Result { none = 0, resume = 1, options = 2, save_and_exit = 3, trophy_room = 4 };

    GameMenuScreen();
    ~GameMenuScreen() override;

    void on_escape_key() override;

    // Leaves the result and closes the menu.
    void choose(int result);
    int result() const { return result_; }
    // The button of a result 1 to 4.
    popcap::BasicButton& button(int result) const;

private:
    std::array<std::unique_ptr<popcap::BasicButton>, 4> buttons_;
    int result_ = none;
};

} // namespace tovak::popcap_game::kr_engine
