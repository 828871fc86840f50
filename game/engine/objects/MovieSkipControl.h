#pragma once
// The transparent layer over a playing movie or cut-scene animation that offers a "skip" button.
// The button stays hidden while the mouse rests; a move (after the first second) fades it in, it
// stays while the mouse keeps moving and fades out again when it rests. Only the fully shown button
// takes a click, which raises the flag the owner polls; in design mode a release anywhere does.
// The fades draw a snapshot of the button taken at the first update.
//
// Settings below "root/gui/movie/skip" (common manager): "/normal" and "/wide" give the button's
// rectangle for 4:3 and for wide screens, "/button/back" its image spot. In design mode an older
// layout (the rectangle on the skip node itself, the image at "/back") is copied to those nodes.
#include "tovak/popcap/gui/Control.h"

#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap {
class PropertyControlHolder;
}

namespace tovak::popcap_game {
class GameResources;
}

namespace tovak::resources {
class Group;
}

namespace tovak::popcap_game::gui {
class ButtonWithSpots;
}

namespace tovak::popcap_game::kr_engine {

class MovieSkipControl : public popcap::Control {
public:
    enum State : int { resting = 0, fading_in = 1, fading_out = 2, shown = 3 };
    static constexpr const char* skip_path = "root/gui/movie/skip";

    MovieSkipControl();
    // The game's resources are kept for the skip button's looks.
    explicit MovieSkipControl(std::shared_ptr<GameResources> resources);
    ~MovieSkipControl() override;
    // Puts in the group the pictures of the catalogue the button shows, so that they can load
    // before a control is made.
    static void collect_resources(const GameResources& catalogue, resources::Group& group);

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;

    // The mouse moved: shows the button (or keeps it shown).
    void wake();
    bool skip_requested() const { return skip_requested_; }
    void request_skip() { skip_requested_ = true; }

    State state() const { return state_; }
    float timer() const { return timer_; }
    // The fades' opacity, 0 to 1 (1 while shown, 0 while resting).
    float opacity() const;
    gui::ButtonWithSpots& button() const { return *button_; }
    const std::string& layout_path() const { return layout_path_; }
    bool border_linked() const { return border_linked_; }
    const std::shared_ptr<Sexy::Image>& snapshot() const { return snapshot_; }

private:
    void layout();
    void set_state(State state);

    std::shared_ptr<GameResources> resources_;
    std::shared_ptr<gui::ButtonWithSpots> button_;
    std::shared_ptr<popcap::PropertyControlHolder> holder_;
    std::string layout_path_;
    bool wide_available_ = false;
    bool border_linked_ = false;
    bool skip_requested_ = false;
    bool snapshot_taken_ = false;
    std::shared_ptr<Sexy::Image> snapshot_;
    State state_ = resting;
    float timer_ = 0;
    int seen_width_ = 0;
    int seen_height_ = 0;
    float first_delay_ = 1.0f;
    float fade_in_time_ = 0.5f;
    float shown_time_ = 3.0f;
    float fade_out_time_ = 1.5f;
};

} // namespace tovak::popcap_game::kr_engine
