#pragma once
// One scroll bar, horizontal (0) or vertical (1): two arrow buttons and a draggable thumb over
// an optional background image, scrolling a separate target it does not own.
#include "tovak/popcap/gui/ArrowRepeat.h"
#include "tovak/popcap/gui/PushButtons.h"

#include <memory>

namespace tovak::popcap {

class ScrollBarControl : public Control {
public:
    class Target {
    public:
        virtual ~Target() = default;
        virtual math::Point2<int> offset() const = 0; // 0 at the start, negative when scrolled
        virtual math::Dimensions2<int> content_size() const = 0;
        virtual math::Dimensions2<int> view_size() const = 0;
        virtual void set_offset(const math::Point2<int>& offset) = 0;
        virtual bool contains(const math::Point2<int>& p) const = 0; // window coordinates
    };

    explicit ScrollBarControl(int orientation);
    ~ScrollBarControl() override;

    EventInterest wants_event(const events::Event& e) override;
    EventResult process_event(const events::Event& e) override;
    void update(float seconds) override;
    void draw(Sexy::Graphics& g) override;
    void on_resized() override { relayout(); }
    void on_enabled_changed() override;

    void set_target(Target* target);
    void set_background(std::shared_ptr<Sexy::Image> image) { background_ = std::move(image); }
    void set_arrow_image(std::shared_ptr<Sexy::Image> image, int arrow, int state);
    void set_thumb_image(std::shared_ptr<Sexy::Image> image, int state);
    // Plain 16 by 16 images in the system look for the arrows and the thumb, every state.
    void set_default_images();
    math::Dimensions2<int> preferred_size() const;
    void relayout();
    void scroll_by(int steps_x, int steps_y, bool update_thumb);
    void scroll_to(int position);
    bool is_in_view(int position) const;
    void move_thumb_to(int coordinate);
    ImagePushButton& first_arrow() { return first_; }
    ImagePushButton& second_arrow() { return second_; }
    ImagePushButton& thumb() { return thumb_; }

private:
    bool valid() const { return orientation_ == 0 || orientation_ == 1; }
    int along(const math::Point2<int>& p) const { return orientation_ == 0 ? p.x() : p.y(); }
    int along(const math::Dimensions2<int>& d) const { return orientation_ == 0 ? d.width() : d.height(); }
    void layout();
    void update_thumb();
    void update_target();
    int track_start() const;
    int track_length() const;
    void set_axis_offset(int value);

    int orientation_;
    std::shared_ptr<Sexy::Image> background_;
    Target* target_ = nullptr;
    bool laid_out_ = false;
    float first_delay_ = 0.5f, repeat_interval_ = 0.1f;
    int step_ = 20;
    ArrowRepeat repeat_;
    bool dragging_thumb_ = false;
    math::Point2<int> grab_{0, 0};
    ImagePushButton first_, second_, thumb_;
    bool drag_scrolling_ = false;
    int last_y_ = 0;
};

namespace impl {

// A default image of a scroll button in a state (0 normal, 1 active, 2 selected, 3 disabled):
// the bevel of the state and, for an arrow, its triangle (arrow 0 up, 1 down, 2 left, 3 right;
// -1 for a thumb, which always has the normal bevel).
std::shared_ptr<Sexy::Image> default_scroll_image(int state, int arrow);

} // namespace impl

} // namespace tovak::popcap
