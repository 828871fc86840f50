/*
 * Keeps a view, an offset and a scale, through which content is shown, so that a content point p
 * appears at p * scale + offset. Mouse, wheel and touch events change it through pan_by and
 * zoom_at, which both limit the offset and then close gaps at the borders. Programmed moves are
 * stored in zoom_out_ and played by update; while one runs, events are swallowed. zoom_ has to
 * match the scale of the view whenever the offset is limited, because clamp_pan reads zoom_ alone.
 */
#include "game/gui/base/PanZoomControl.h"

#include "sexy/SexyAppBase.h"
#include "tovak/popcap/gui/Events.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::gui {

namespace {

// Gives a zero size while there is no application, so code that divides by it has to test first.
math::Dimensions2<int> screen_size()
{
    if (!Sexy::gSexyAppBase)
        return {0, 0};
    return {Sexy::gSexyAppBase->mWidth, Sexy::gSexyAppBase->mHeight};
}

float distance(float x0, float y0, float x1, float y1) { return std::hypot(x1 - x0, y1 - y0); }

} // namespace

PanZoomControl::PanZoomControl(int content_width, int content_height, int margin_x, int margin_y, float min_zoom,
                               float max_zoom, float zoom, int start_x, int start_y)
    : view_{0, 0, zoom, zoom}, content_size_(content_width, content_height), min_zoom_(min_zoom), max_zoom_(max_zoom),
      zoom_(zoom), gesture_start_zoom_(zoom), margin_(margin_x, margin_y)
{
    set_dimensions(screen_size());
    // Turns the start point into a pan. With content and screen both 1024 wide, no margin, zoom 2
    // and no allowed area, w is 1024 and x is 2048; start_x 100 then pans by -200, which brings
    // content column 100 to the left edge. A zero w or h would divide by zero, so that axis
    // doesn't pan.
    const float w = float(margin_x + dimensions().width()), h = float(margin_y + dimensions().height());
    const float x = w - (1 - zoom) * float(content_width), y = h - (1 - zoom) * float(content_height);
    pan_by(w != 0 ? -(float(start_x) / w) * x : 0, h != 0 ? -(float(start_y) / h) * y : 0);
}

PanZoomControl::~PanZoomControl() = default;

void PanZoomControl::set_edge_zone(float width)
{
    // Setting the same width again leaves a running edge pan alone. A new width forgets the reach
    // gathered so far and stops the pan. A negative width turns edge panning off, and a one-finger
    // drag takes its place.
    if (width == edge_zone_)
        return;
    edge_zone_ = width;
    std::fill(std::begin(edge_reach_), std::end(edge_reach_), 0.0f);
    edge_velocity_x_ = edge_velocity_y_ = 0;
}

PanZoomControl::FloatBox PanZoomControl::view_box() const
{
    const math::Dimensions2<int> screen = screen_size();
    // The same form animate_to_view takes: offset -200 and scale 2 on a 1024 wide screen give -200
    // to 1848, and 2048 / 1024 leads back to scale 2.
    return {view_.offset_x, view_.offset_y, view_.offset_x + float(screen.width()) * view_.scale_x,
            view_.offset_y + float(screen.height()) * view_.scale_y};
}

// The upper bound is applied first, so the lower bound wins when the two cross.
void PanZoomControl::clamp_pan(float& x, float& y) const
{
    // The limits depend on zoom_, so callers set the new zoom before they come here.
    const math::Point2<int> p = position();
    const math::Dimensions2<int> size = dimensions();
    x = std::min(x, float(p.x()));
    x = std::max(x, float(content_size_.width()) * (1 - zoom_) - float(margin_.x() + size.width()));
    y = std::min(y, float(p.y()));
    y = std::max(y, float(content_size_.height()) * (1 - zoom_) - float(margin_.y() + size.height()));
}

// The four corrections are computed from one covered box, so a covered box smaller than the area on
// an axis gets both corrections of that axis.
void PanZoomControl::fit_to_area()
{
    // Moves the view so that the scaled content covers its area without a gap. Content 1000 wide
    // at scale 2 and offset -1200 covers -1200 to 800; the right side lacks 200, so the offset
    // becomes -1000. Without an allowed area the unscaled content size is the area.
    FloatBox area, covered;
    if (allowed_area_.width() > 0 && allowed_area_.height() > 0) {
        area = {float(allowed_area_.left()), float(allowed_area_.top()), float(allowed_area_.right()),
                float(allowed_area_.bottom())};
        covered = {area.x1 * view_.scale_x + view_.offset_x, area.y1 * view_.scale_y + view_.offset_y,
                   area.x2 * view_.scale_x + view_.offset_x, area.y2 * view_.scale_y + view_.offset_y};
    } else {
        area = {0, 0, float(content_size_.width()), float(content_size_.height())};
        covered = {view_.offset_x, view_.offset_y, view_.offset_x + area.x2 * view_.scale_x,
                   view_.offset_y + area.y2 * view_.scale_y};
    }
    if (area.x1 < covered.x1)
        view_.offset_x += area.x1 - covered.x1;
    if (area.y1 < covered.y1)
        view_.offset_y += area.y1 - covered.y1;
    if (area.x2 > covered.x2)
        view_.offset_x += area.x2 - covered.x2;
    if (area.y2 > covered.y2)
        view_.offset_y += area.y2 - covered.y2;
}

void PanZoomControl::pan_by(float dx, float dy)
{
    float x = view_.offset_x + dx, y = view_.offset_y + dy;
    clamp_pan(x, y);
    view_.offset_x = x;
    view_.offset_y = y;
    // Runs last, so closing a gap takes precedence over the requested pan.
    fit_to_area();
}

void PanZoomControl::zoom_at(float x, float y, float k)
{
    // Sets the zoom first, as the offset and its limits are computed from it. The offset then puts
    // the anchor under the given point: anchor 300 at zoom 2 under x 400 gives 400 - 600 = -200.
    // The anchor has to be set by the event that began the gesture, and at a border the limits may
    // pull it away from the point.
    zoom_ = std::min(std::max(k, min_zoom_), max_zoom_);
    view_.scale_x = view_.scale_y = zoom_;
    const math::Point2<int> p = position();
    float ox = x + float(p.x()) - anchor_x_ * zoom_, oy = y + float(p.y()) - anchor_y_ * zoom_;
    clamp_pan(ox, oy);
    view_.offset_x = ox;
    view_.offset_y = oy;
    fit_to_area();
}

void PanZoomControl::animate_to_view(float duration, const FloatBox& box)
{
    const math::Dimensions2<int> screen = screen_size();
    // Starts from the view as it stands, so replacing a move that is still running causes no jump.
    // A screen without width or height keeps the present scale on that axis.
    auto data = std::make_shared<ZoomOutData>();
    data->target_offset_x = box.x1;
    data->target_offset_y = box.y1;
    data->target_scale_x = screen.width() != 0 ? (box.x2 - box.x1) / float(screen.width()) : view_.scale_x;
    data->target_scale_y = screen.height() != 0 ? (box.y2 - box.y1) / float(screen.height()) : view_.scale_y;
    data->start_offset_x = view_.offset_x;
    data->start_offset_y = view_.offset_y;
    data->start_scale_x = view_.scale_x;
    data->start_scale_y = view_.scale_y;
    data->duration = data->remaining = duration;
    zoom_out_ = std::move(data);
}

void PanZoomControl::ensure_visible(float duration, const std::optional<FloatBox>& rect)
{
    // A running move has priority; the request is dropped and not queued.
    if (zoom_out_)
        return;
    // Without a rectangle these values stand: the smallest zoom at offset zero.
    float target_zoom = min_zoom_, target_x = 0, target_y = 0;
    if (rect) {
        // Written as negated comparisons so that NaN is turned away along with empty and reversed
        // rectangles.
        if (!(rect->x2 > rect->x1) || !(rect->y2 > rect->y1))
            return;
        const float cw = float(content_size_.width()), ch = float(content_size_.height());
        const FloatBox a{0, 0, cw, ch};
        FloatBox c{view_.offset_x, view_.offset_y, view_.offset_x + cw * view_.scale_x,
                   view_.offset_y + ch * view_.scale_y};
        FloatBox r{rect->x1 + view_.offset_x, rect->y1 + view_.offset_y,
                   rect->x1 + (rect->x2 - rect->x1) * view_.scale_x + view_.offset_x,
                   rect->y1 + (rect->y2 - rect->y1) * view_.scale_y + view_.offset_y};
        if (r.x1 >= a.x1 && r.y1 >= a.y1 && r.x2 <= a.x2 && r.y2 <= a.y2)
            return;
        const float rw = r.x2 - r.x1, rh = r.y2 - r.y1;
        if (rw > a.x2 - a.x1 || rh > a.y2 - a.y1) {
            // The larger of the two fit factors: the axis that overflows less decides.
            const float f = std::max((a.y2 - a.y1) / rh, (a.x2 - a.x1) / rw);
            c = {c.x1 * f, c.y1 * f, c.x2 * f, c.y2 * f};
            // Comes out as the present scale times f. With content 1000 by 1000 at scale 2 and a
            // rectangle shown 1600 by 1250, f is the larger of 0.625 and 0.8, and the target zoom
            // is 1.6.
            target_zoom = std::max((c.y2 - c.y1) / (a.y2 - a.y1), (c.x2 - c.x1) / (a.x2 - a.x1));
            r = {r.x1 * f + c.x1 - view_.offset_x, r.y1 * f + c.y1 - view_.offset_y, r.x2 * f + c.x1 - view_.offset_x,
                 r.y2 * f + c.y1 - view_.offset_y};
        } else {
            target_zoom = view_.scale_x;
        }
        const FloatBox t{a.x1 + view_.offset_x, a.y1 + view_.offset_y, a.x2 + view_.offset_x, a.y2 + view_.offset_y};
        const float d1x = t.x1 - r.x1, d1y = t.y1 - r.y1, d2x = t.x2 - r.x2, d2y = t.y2 - r.y2;
        // The top left differences are looked at first, the bottom right ones only if neither of
        // those is negative. Both axes are taken from the same corner, and with no negative
        // difference the view stays.
        if (d1x < 0 || d1y < 0) {
            target_x = d1x;
            target_y = d1y;
        } else if (d2x < 0 || d2y < 0) {
            target_x = d2x;
            target_y = d2y;
        } else {
            return;
        }
    }
    if (duration <= 0) {
        // Without a duration the view changes at once; zoom_ is set before clamp_pan, which reads
        // it.
        zoom_ = std::min(std::max(target_zoom, min_zoom_), max_zoom_);
        view_.scale_x = view_.scale_y = zoom_;
        clamp_pan(target_x, target_y);
        view_.offset_x = target_x;
        view_.offset_y = target_y;
        fit_to_area();
        return;
    }
    // A move to where the view already is would only block input for its whole duration.
    if (target_zoom == view_.scale_x && target_zoom == view_.scale_y && target_x == view_.offset_x &&
        target_y == view_.offset_y)
        return;
    auto data = std::make_shared<ZoomOutData>();
    *data = {target_x,       target_y,      target_zoom,   target_zoom, view_.offset_x,
             view_.offset_y, view_.scale_x, view_.scale_y, duration,    duration};
    zoom_out_ = std::move(data);
}

void PanZoomControl::update(float seconds)
{
    Control::update(seconds);
    if (!zoom_out_) {
        // The speed stays until the next position event, so a finger resting near an edge keeps
        // the view panning.
        if (edge_velocity_x_ != 0 || edge_velocity_y_ != 0)
            pan_by(edge_velocity_x_ * seconds, edge_velocity_y_ * seconds);
        return;
    }
    ZoomOutData& z = *zoom_out_;
    // Stops at zero, so t below can't pass 1 after a long frame.
    z.remaining = std::max(z.remaining - seconds, 0.0f);
    if (z.duration > 0) {
        const float t = 1 - z.remaining / z.duration;
        if (t < 1) {
            // Fast at first and slowing towards the end: half of the time, t = 0.5, gives 0.75 of
            // the way.
            const float e = t * (2 - t);
            view_.scale_x = z.start_scale_x + (z.target_scale_x - z.start_scale_x) * e;
            view_.scale_y = z.start_scale_y + (z.target_scale_y - z.start_scale_y) * e;
            view_.offset_x = z.start_offset_x + (z.target_offset_x - z.start_offset_x) * e;
            view_.offset_y = z.start_offset_y + (z.target_offset_y - z.start_offset_y) * e;
        }
    }
    if (z.remaining <= 0) {
        // Sets the exact target, free of rounding, and is also how a move of zero duration takes
        // effect. z refers into zoom_out_ and is invalid after the reset.
        view_ = {z.target_offset_x, z.target_offset_y, z.target_scale_x, z.target_scale_y};
        zoom_out_.reset();
    }
    // Keeps zoom_ in step with the animated scale, so the next pan or gesture goes on from what is
    // shown.
    zoom_ = view_.scale_x;
}

popcap::EventInterest PanZoomControl::wants_event(const popcap::events::Event&) { return {true, gesture_armed_}; }

PanZoomControl::Touch* PanZoomControl::find_touch(int contact)
{
    // The result points into touches_, so it must not be kept across adding or erasing a touch.
    for (Touch& touch : touches_)
        if (touch.contact_id == contact)
            return &touch;
    return nullptr;
}

bool PanZoomControl::handle_move(const popcap::PositionEvent& e)
{
    // Stops the edge pan on every position event; only the single-touch case below starts it
    // again.
    edge_velocity_x_ = edge_velocity_y_ = 0;
    const math::Point2<int> at = e.position();
    const float x = float(at.x()), y = float(at.y());
    if (!e.is_touch()) {
        // A mouse pans only with the middle button held.
        if (!middle_button_down_)
            return false;
        pan_by(float(e.movement().dx), float(e.movement().dy));
        return true;
    }
    Touch* touch = find_touch(e.contact());
    // A contact whose press was not recorded here has no earlier position to measure from.
    if (!touch)
        return false;
    const bool already_handled = e.handled() != 0;
    bool handled = false;
    if (touches_.size() == 1) {
        const bool identity = view_ == View{0, 0, 1, 1};
        if (!identity && edge_zone_ >= 0) {
            const math::Dimensions2<int> screen = screen_size();
            const float w = float(screen.width()), h = float(screen.height());
            const float distances[4] = {h - y, y, x, w - x}; // bottom, top, left, right
            for (int side = 0; side < 4; ++side)
                edge_reach_[side] = std::min(std::max(edge_reach_[side], distances[side]), edge_zone_);
            float sx = 0, sy = 0;
            if (x < edge_reach_[2])
                sx = 1 - x / edge_reach_[2];
            else if (w - x < edge_reach_[3])
                sx = -(1 - (w - x) / edge_reach_[3]);
            if (y < edge_reach_[1])
                sy = 1 - y / edge_reach_[1];
            else if (h - y < edge_reach_[0])
                sy = -(1 - (h - y) / edge_reach_[0]);
            // The full speed of 1024 a second is reached right at the edge; 0.75 gives 768. The
            // event stays unhandled here.
            edge_velocity_x_ = sx * 1024;
            edge_velocity_y_ = sy * 1024;
        } else if (!identity && !already_handled && allowed() && gesture_armed_ &&
                   (touch->moved || distance(touch->start_x, touch->start_y, x, y) >= 20)) {
            // Pans by the last step alone. As last_x and last_y also follow below the threshold of
            // 20, the view doesn't jump when the drag begins. Once moved is set the threshold no
            // longer counts, and the release will be reported as handled.
            pan_by(x - touch->last_x, y - touch->last_y);
            touch->moved = true;
            handled = true;
        }
        touch->last_x = x;
        touch->last_y = y;
        return handled;
    }
    if (touches_.size() == 2 && !already_handled && allowed()) {
        Touch& a = touches_[0];
        Touch& b = touches_[1];
        // Measured before the new position is stored, because touch is one of a and b.
        const float d0 = distance(a.last_x, a.last_y, b.last_x, b.last_y);
        touch->last_x = x;
        touch->last_y = y;
        const float mid_x = (a.last_x + b.last_x) / 2, mid_y = (a.last_y + b.last_y) / 2;
        const float d1 = distance(a.last_x, a.last_y, b.last_x, b.last_y);
        // Spreading the fingers by 200 adds 1 to the zoom, so going from 300 to 340 apart adds
        // 0.2. The anchor from the second press follows the midpoint.
        zoom_at(mid_x, mid_y, zoom_ + (d1 - d0) / 200);
        handled = true;
    }
    // Followed even when no gesture applies, so that a later one doesn't start from an old
    // position.
    touch->last_x = x;
    touch->last_y = y;
    return handled;
}

popcap::EventResult PanZoomControl::process_event(const popcap::events::Event& e)
{
    popcap::EventResult result;
    // update would overwrite a change made by an event during the move, so events are consumed
    // here.
    if (zoom_out_) {
        result.handled = true;
        return result;
    }
    if (const auto* move = dynamic_cast<const popcap::PositionEvent*>(&e)) {
        result.handled = handle_move(*move);
    } else if (dynamic_cast<const popcap::MiddleReleaseEvent*>(&e)) {
        middle_button_down_ = false;
        result.handled = true;
    } else if (dynamic_cast<const popcap::MiddlePressEvent*>(&e)) {
        middle_button_down_ = true;
        result.handled = true;
    } else if (const auto* wheel = dynamic_cast<const popcap::WheelEvent*>(&e)) {
        const math::Point2<int> at = wheel->position();
        const math::Point2<int> p = position();
        gesture_start_zoom_ = zoom_;
        // The content point under the cursor, the reverse of the view: x 400 with offset -200 and
        // zoom 2 gives 300. A wheel delta of 120 then makes the zoom 2.12 and the offset 400 - 636
        // = -236, so that point stays under the cursor.
        anchor_x_ = (float(at.x() + p.x()) - view_.offset_x) / gesture_start_zoom_;
        anchor_y_ = (float(at.y() + p.y()) - view_.offset_y) / gesture_start_zoom_;
        zoom_at(float(at.x()), float(at.y()), zoom_ + float(wheel->delta()) / 1000);
    } else if (const auto* press = dynamic_cast<const popcap::SelectPressEvent*>(&e)) {
        if (!press->is_touch())
            return result;
        const math::Point2<int> at = press->position();
        Touch* touch = find_touch(press->contact());
        if (!touch) {
            touches_.push_back({});
            touch = &touches_.back();
            touch->contact_id = press->contact();
        }
        touch->start_x = touch->last_x = float(at.x());
        touch->start_y = touch->last_y = float(at.y());
        if (press->handled() == 0 && allowed()) {
            gesture_armed_ = true;
            // The second finger fixes the anchor for the pinch at the midpoint of both. The first
            // finger's start is renewed too, so its drag distance counts from here.
            if (touches_.size() == 2) {
                Touch& a = touches_[0];
                const Touch& b = touches_[1];
                a.start_x = a.last_x;
                a.start_y = a.last_y;
                gesture_start_zoom_ = zoom_;
                const math::Point2<int> p = position();
                anchor_x_ = ((a.last_x + b.last_x) / 2 + float(p.x()) - view_.offset_x) / gesture_start_zoom_;
                anchor_y_ = ((a.last_y + b.last_y) / 2 + float(p.y()) - view_.offset_y) / gesture_start_zoom_;
            }
        }
    } else if (const auto* release = dynamic_cast<const popcap::SelectReleaseEvent*>(&e)) {
        if (!release->is_touch())
            return result;
        const auto found = std::find_if(touches_.begin(), touches_.end(),
                                        [&](const Touch& t) { return t.contact_id == release->contact(); });
        if (found != touches_.end()) {
            // Read before the erase that ends the entry. A touch that dragged has its release
            // consumed; a plain tap leaves it to others.
            result.handled = found->moved;
            touches_.erase(found);
        }
        // The gesture stays armed until the last finger lifts, so after a pinch the remaining
        // finger can drag on.
        if (touches_.empty())
            gesture_armed_ = false;
    }
    return result;
}

} // namespace tovak::popcap_game::gui
