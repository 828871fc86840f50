#pragma once
// An invisible, full-screen control that turns pointer input into a view (an offset and a scale)
// through which another part of the game draws a content area: one-finger drags pan once the
// finger is 20 pixels from where it went down, two-finger pinches zoom around their midpoint, the
// wheel zooms around the cursor, the middle button pans, a touch held near an edge scrolls (when
// the edge zone has a width), and animated transitions ease out to a target view. After every
// change the zoomed content keeps covering the content area (or the allowed area). It draws
// nothing.
#include "tovak/Box2.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/Control.h"

#include <memory>
#include <optional>
#include <vector>

namespace tovak::popcap {
class PositionEvent;
}

namespace tovak::popcap_game::gui {

class PanZoomControl : public popcap::Control {
public:
    // Content point c is shown at offset + c * scale, in the parent's coordinates.
    struct View {
        float offset_x = 0, offset_y = 0, scale_x = 1, scale_y = 1;
        bool operator==(const View&) const = default;
    };
    // A box given by its corners (x1, y1) and (x2, y2).
    struct FloatBox {
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool operator==(const FloatBox&) const = default;
    };
    struct Touch {
        float start_x = 0, start_y = 0, last_x = 0, last_y = 0;
        bool moved = false;
        int contact_id = -1;
    };
    struct ZoomOutData {
        float target_offset_x = 0, target_offset_y = 0, target_scale_x = 1, target_scale_y = 1;
        float start_offset_x = 0, start_offset_y = 0, start_scale_x = 1, start_scale_y = 1;
        float duration = 0, remaining = 0;
    };

    PanZoomControl(int content_width, int content_height, int margin_x, int margin_y, float min_zoom, float max_zoom,
                   float zoom, int start_x, int start_y);
    ~PanZoomControl() override;

    popcap::EventInterest wants_event(const popcap::events::Event& e) override;
    popcap::EventResult process_event(const popcap::events::Event& e) override;
    void update(float seconds) override;

    const View& view() const { return view_; }
    float zoom() const { return zoom_; }
    bool is_animating() const { return zoom_out_ != nullptr; }
    void set_gestures_enabled(bool enabled) { gestures_enabled_ = enabled; }
    void set_gestures_blocked(bool blocked) { gestures_blocked_ = blocked; }
    bool gestures_enabled() const { return gestures_enabled_; }
    // A new width resets the reach of the sides and the scrolling speed; an equal one keeps them.
    void set_edge_zone(float width);
    float edge_zone() const { return edge_zone_; }
    void set_allowed_area(const math::Box2<int>& area) { allowed_area_ = area; }
    void clear_allowed_area() { allowed_area_ = {}; }

    void pan_by(float dx, float dy);
    // Zooms to k (within the limits) keeping the anchor (the content point under the gesture's
    // start) under the point.
    void zoom_at(float x, float y, float k);
    // Starts a transition to the view shown by the box (the inverse of a view box), replacing any.
    void animate_to_view(float duration, const FloatBox& view_box);
    // Zooms out to the minimum zoom at (0, 0), or, with a rect, changes the view just enough to show
    // it; at once with a duration of 0 or less, else animated. Ignored while a transition runs, and
    // for a rect of no width or height.
    void ensure_visible(float duration, const std::optional<FloatBox>& rect = std::nullopt);

    // The box from the offset to offset + screen size * scale.
    FloatBox view_box() const;

private:
    bool allowed() const { return gestures_enabled_ && !gestures_blocked_; }
    Touch* find_touch(int contact);
    void clamp_pan(float& x, float& y) const;
    void fit_to_area();
    bool handle_move(const popcap::PositionEvent& e);

    bool gestures_enabled_ = true;
    bool gestures_blocked_ = false;
    float edge_zone_ = -1;
    float edge_reach_[4] = {0, 0, 0, 0}; // bottom, top, left, right
    float edge_velocity_x_ = 0, edge_velocity_y_ = 0;
    View view_;
    math::Dimensions2<int> content_size_;
    math::Box2<int> allowed_area_;
    std::vector<Touch> touches_;
    float min_zoom_, max_zoom_, zoom_, gesture_start_zoom_;
    float anchor_x_ = 0, anchor_y_ = 0;
    bool middle_button_down_ = false;
    math::Point2<int> margin_;
    bool gesture_armed_ = false;
    std::shared_ptr<ZoomOutData> zoom_out_;
};

} // namespace tovak::popcap_game::gui
