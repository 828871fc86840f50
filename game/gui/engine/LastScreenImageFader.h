#pragma once
// The cross-fade of a screen change: a picture of the whole window taken just before a screen is
// pushed or popped fades out over the screen that follows, on a control put straight into the
// framework's widget manager above every screen. While it shows, the fader answers every input
// event. ScreenChangeFade pairs the screen system's stack requests with the fader: a push or a
// popup push captures, a pop captures unless the picture was taken beforehand (capture_now), and
// each change that has run starts a fade of a quarter of a second. The fader is made on the
// screen system's first frame; changes before it are not faded.
#include "tovak/popcap/gui/Control.h"

#include <cstddef>
#include <functional>
#include <memory>

namespace Sexy {
class Image;
class RTImage;
} // namespace Sexy

namespace tovak::popcap_game::kr_engine {

class BaseLastScreenImageFaderControl : public popcap::Control {
public:
    virtual void capture() = 0;
    virtual void start_fade(float seconds) = 0;
};

class LastScreenImageFaderControl : public BaseLastScreenImageFaderControl {
public:
    // Sized to the application's screen.
    LastScreenImageFaderControl();
    ~LastScreenImageFaderControl() override;

    // The window as drawn now, in a render target of the application's size; empty when the
    // renderer has no render targets. The previous picture is released, unless it is current: a
    // second change asked for in the frame of the first was never shown before it, so the window
    // the player saw last is the first one's picture still. The fader keeps its last two targets
    // and draws into one that nothing else holds (a loading effect may hold the last picture
    // while the next change is captured), so that a change makes no new target and clears no new
    // memory once two have been made.
    void capture() override;
    // The picture was taken in this frame of the widget manager: it is what the window looked like
    // when last shown.
    bool is_current() const;
    // Restarts the fade with the current picture and puts the control on top of the widget manager.
    void start_fade(float seconds) override;
    // While the fade runs: its time passes; at its end the picture is released (its target kept for
    // the next capture) and the control leaves the widget manager.
    void update(float seconds) override;
    // The picture at (0, 0), its alpha the share of the fade still to run.
    void draw(Sexy::Graphics& g) override;
    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;

    const std::shared_ptr<Sexy::Image>& image() const { return image_; }
    float duration() const { return duration_; }
    float remaining() const { return remaining_; }
    bool is_fading() const { return remaining_ > 0; }
    float alpha() const { return duration_ > 0 ? remaining_ / duration_ : 0.0f; }

private:
    std::shared_ptr<Sexy::Image> image_;
    std::shared_ptr<Sexy::RTImage> targets_[2]; // drawn into by turns, the one held elsewhere skipped
    size_t next_ = 0;                           // the target to draw into when both are held elsewhere
    int captured_in_frame_ = -1;                // the widget manager's update count at the capture
    float duration_ = 0;
    float remaining_ = 0;
};

class ScreenChangeFade {
public:
    static constexpr float fade_seconds = 0.25f;
    using Maker = std::function<std::shared_ptr<BaseLastScreenImageFaderControl>()>;

    explicit ScreenChangeFade(Maker make_fader) : make_fader_(std::move(make_fader)) {}

    // A push or a popup push was asked for.
    void on_push_requested();
    // A pop was asked for: captures unless capture_now came first; either way the next pop
    // captures again.
    void on_pop_requested();
    // The push, popup push or pop has run.
    void on_screen_changed();
    // Takes the picture now (when the fader exists) for the fade after the next pop.
    void capture_now();
    // Once per frame after the system's update: makes the fader on the first frame.
    void after_update();

    const std::shared_ptr<BaseLastScreenImageFaderControl>& fader() const { return fader_; }
    bool skips_next_capture() const { return skip_next_capture_; }

private:
    Maker make_fader_;
    std::shared_ptr<BaseLastScreenImageFaderControl> fader_;
    bool skip_next_capture_ = false;
    bool fader_pending_ = true;
};

} // namespace tovak::popcap_game::kr_engine
