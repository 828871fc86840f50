#pragma once
// The base of the menu screens: a screen over the game screen system with one resource group,
// loaded behind a loading screen drawn by the loading progress renderable. It reaches the session's
// game resources for the screens' pictures, fonts and window buttons.
#include "tovak/popcap/gui/BasicScreen.h"

#include <memory>
#include <string>

namespace tovak::popcap_game {
class GameResources;
}

namespace tovak::popcap_game::gui {
class GameScreenSystem;
}

namespace tovak::popcap_game::kr_engine {

class ObjectResources;

class BaseKRScreen : public popcap::BasicScreen {
public:
    BaseKRScreen(gui::GameScreenSystem& system, const std::string& resource_group);
    ~BaseKRScreen() override;

    // A loading screen with a new loading progress renderable for the screen's resource group.
    std::shared_ptr<popcap::GrmLoadingScreen> make_loading_screen() override;

    gui::GameScreenSystem& game_screen_system() const { return system_; }
    // The current session's game resources; empty without a session.
    std::weak_ptr<GameResources> game_resources() const;
    // The game resources as the window buttons take them (made on first use, kept by the screen).
    std::weak_ptr<ObjectResources> button_resources();

private:
    gui::GameScreenSystem& system_;
    std::shared_ptr<ObjectResources> button_resources_;
};

} // namespace tovak::popcap_game::kr_engine
