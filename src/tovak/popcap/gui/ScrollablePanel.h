#pragma once
// A control that shows one content control larger than itself and moves it inside its rectangle,
// with a horizontal and a vertical bar (arrow buttons and thumbs) shown only when the content is
// larger than the panel, the mouse wheel and dragging by touch.
#include "tovak/popcap/gui/ArrowRepeat.h"
#include "tovak/popcap/gui/PushButtons.h"

#include <memory>

namespace tovak::popcap {

class ScrollablePanel : public Control {
public:
    // Watches touch input over the panel and drags the content with the finger.
    class TouchScrollHandler : public Control {
    public:
        explicit TouchScrollHandler(ScrollablePanel* panel) : panel_(panel) {}
        EventInterest wants_event(const events::Event& e) override;
        EventResult process_event(const events::Event& e) override;

    private:
        ScrollablePanel* panel_;
        bool pressed_ = false;
        bool dragging_ = false;
        int last_x_ = 0, last_y_ = 0;
    };

    enum Arrow { up = 0, down = 1, left = 2, right = 3 };

    ScrollablePanel();
    ~ScrollablePanel() override;

    EventInterest wants_event(const events::Event& e) override;
    EventResult process_event(const events::Event& e) override;
    void update(float seconds) override;

    void set_content(Control* content);
    // The content while it exists; null once it is destroyed (the panel does not own it).
    Control* content() const { return content_alive_.alive() ? content_ : nullptr; }
    void set_arrow_image(std::shared_ptr<Sexy::Image> image, int arrow, int state);
    void set_thumb_image(std::shared_ptr<Sexy::Image> image, int bar, int state);
    // Plain 16 by 16 images in the system look for the four arrows and both thumbs, every state.
    void set_default_images();
    bool is_bar_shown(int bar) const; // 0 horizontal, 1 vertical
    void scroll_by(int dx, int dy, bool update_thumbs);
    ImagePushButton& arrow(int index) { return arrows_[index]; }
    ImagePushButton& thumb(int bar) { return thumbs_[bar]; }

private:
    math::Dimensions2<int> visible_size() const;
    int range(const Control& content, int bar) const;
    int track_start(int bar) const;
    int track_length(int bar) const;
    void place_thumb(int bar);
    void content_from_thumb(Control& content, int bar);
    void show_bars(const Control& content);

    Control* content_ = nullptr;
    VitalityRef content_alive_; // the content is not owned
    float first_delay_ = 0.5f;
    float repeat_interval_ = 0.1f;
    int step_ = 20;
    ArrowRepeat repeat_;
    int dragged_thumb_ = 2;
    math::Point2<int> grab_{0, 0};
    std::shared_ptr<TouchScrollHandler> touch_;
    ImagePushButton arrows_[4];
    ImagePushButton thumbs_[2];
};

} // namespace tovak::popcap
