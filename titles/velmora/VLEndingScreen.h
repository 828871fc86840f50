#pragma once
// The story's close, played when the game is won and before the credits: the ending's text
// animation drawn as the intro is (its panels written with the language's texts, the movie skip
// button once the mouse moves), over the whole screen and over black, so that nothing of the screens
// below (the menu the game went back to) shows while it fades in. When it has played, or the skip
// button was clicked, the screen closes itself once it is on top and calls its finished callback.
#include "game/gui/menus/BaseKRScreen.h"

#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap::a3d {
class Animation;
}

namespace tovak::popcap_game::kr_engine {
class FW3Intro;
}

namespace tovak::popcap_game::velmora {

class VLEndingScreen : public kr_engine::BaseKRScreen {
public:
    static constexpr const char* animation_path = "data/animations/ending/ending.a3d";

    VLEndingScreen(gui::GameScreenSystem& system, std::shared_ptr<popcap::a3d::Animation> animation,
                   std::function<void()> on_finished);
    ~VLEndingScreen() override;

    void update() override;

    kr_engine::FW3Intro& ending() const { return *ending_; }
    bool finished() const { return finished_; }

private:
    std::shared_ptr<popcap::Control> backdrop_; // black, under the animation
    std::unique_ptr<kr_engine::FW3Intro> ending_;
    std::function<void()> on_finished_;
    bool finished_ = false;
};

} // namespace tovak::popcap_game::velmora
