#include "game/gui/menus/GameMenuScreen.h"

#include "tovak/popcap/gui/BasicButton.h"

#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

GameMenuScreen::GameMenuScreen()
{
    for (size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = std::make_unique<popcap::BasicButton>();
        control().add_child(buttons_[i].get());
        const int chosen = static_cast<int>(i) + 1;
        buttons_[i]->set_on_click([this, chosen] { choose(chosen); });
    }
}

GameMenuScreen::~GameMenuScreen() = default;

void GameMenuScreen::on_escape_key() { choose(none); }

void GameMenuScreen::choose(int result)
{
    result_ = result;
    close();
}

popcap::BasicButton& GameMenuScreen::button(int result) const
{
    if (result < 1 || result > static_cast<int>(buttons_.size()))
        throw std::out_of_range("GameMenuScreen::button");
    return *buttons_[static_cast<size_t>(result - 1)];
}

} // namespace tovak::popcap_game::kr_engine
