#pragma once
// The control behind the main menu: it plays the intro, then shows the loading progress, then the
// menu's background. The end of the intro phase is signalled through the callback: when the intro
// ends or is skipped while no progress renderable exists, or else when the background is set while
// no intro plays. The owner must take more than one call.
#include "tovak/popcap/gui/Control.h"

#include <functional>
#include <memory>

namespace tovak::popcap_game {
class BaseProgressRenderable;
class BaseRenderable;
} // namespace tovak::popcap_game

namespace tovak::popcap_game::gui {

class BaseIntro;

class MenuIntroBackgoundControl : public popcap::Control {
public:
    MenuIntroBackgoundControl();
    ~MenuIntroBackgoundControl() override;

    void set_on_finished(std::function<void()> callback) { on_finished_ = std::move(callback); }
    // Plays the intro (reports "intro&action=start").
    void start_intro(std::shared_ptr<BaseIntro> intro);
    // Shows the renderable from the application's loading progress on.
    void set_progress_renderable(std::shared_ptr<BaseProgressRenderable> renderable);
    // Ends the progress phase; calls back when no intro plays.
    void set_background(std::shared_ptr<BaseRenderable> renderable);
    // Puts another background in place of the one shown (a new screen shape's), calling nobody back.
    void replace_background(std::shared_ptr<BaseRenderable> renderable) { background_ = std::move(renderable); }
    bool shows_background_only() const { return !progress_ && !intro_ && background_; }

    // Once a frame: the intro (the background then starts at the intro's overrun), else the
    // progress (loading on this thread when the manager has no loading threads), else the
    // background.
    void update(float seconds) override;
    // Every cursor event; one still unhandled is swallowed, and a select press asks the intro to
    // end.
    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    // The intro (over the background on its first frame), else the progress once above 0, else the
    // background.
    void draw(Sexy::Graphics& g) override;

    const std::shared_ptr<BaseIntro>& intro() const { return intro_; }
    const std::shared_ptr<BaseProgressRenderable>& progress() const { return progress_; }
    const std::shared_ptr<BaseRenderable>& background() const { return background_; }

private:
    // The intro ended: the callback (when no progress shows), then the intro is let go unless the
    // callback started another.
    void end_intro(const std::shared_ptr<BaseIntro>& ended);

    std::shared_ptr<BaseProgressRenderable> progress_;
    std::shared_ptr<BaseIntro> intro_;
    std::shared_ptr<BaseRenderable> background_;
    std::function<void()> on_finished_;
    bool first_intro_frame_ = true;
};

} // namespace tovak::popcap_game::gui
