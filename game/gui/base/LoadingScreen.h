#pragma once
// The main menu's loading screen: the toolkit's loading screen drawn by a progress renderable, with
// the loading reported to the usage statistics under a name.
#include "tovak/popcap/gui/GrmLoadingScreen.h"

#include <memory>
#include <string>

namespace tovak::popcap_game {
class BaseProgressRenderable;
}

namespace tovak::popcap_game::gui {

class LoadingScreen : public popcap::GrmLoadingScreen {
public:
    // The renderable is required; the root control takes the application's screen size.
    LoadingScreen(std::shared_ptr<BaseProgressRenderable> progress, std::string what);
    ~LoadingScreen() override;

    // Reports "loading&action=start&what=" + what.
    void on_input_enabled() override;
    // Reports "loading&action=complete&what=" + what.
    void on_input_disabled() override;
    // The renderable by the last frame's time, loading on the main thread when the manager has no
    // loading threads, then the toolkit's smoothing and closing.
    void update() override;
    void draw(Sexy::Graphics& g) override; // the renderable, in place of the toolkit's bars
    void on_progress(float progress) override;

    const std::shared_ptr<BaseProgressRenderable>& progress_renderable() const { return progress_; }
    const std::string& what() const { return what_; }

private:
    std::shared_ptr<BaseProgressRenderable> progress_;
    std::string what_;
};

} // namespace tovak::popcap_game::gui
