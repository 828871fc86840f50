/*
 * Moves one content control inside a panel and shows a horizontal bar (0) or a vertical one (1)
 * when the content is larger. The scroll state is the content's own position, from 0 down to
 * visible size minus content size; place_thumb derives a thumb from it and content_from_thumb goes
 * back. An update first decides on the bars, because the visible size depends on them, then
 * applies a pressed arrow and then clamps the position. The panel handles thumb drags and the
 * wheel itself, while touch drags come through a child, TouchScrollHandler, which calls scroll_by.
 */
#include "tovak/popcap/gui/ScrollablePanel.h"

#include "sexy/Image.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/ScrollBar.h"

#include <algorithm>
#include <cstdlib>

namespace tovak::popcap {

// Bars start hidden; show_bars reveals them once the content turns out larger than the panel.
ScrollablePanel::ScrollablePanel()
{
    for (auto& a : arrows_)
        a.set_visible(false);
    for (auto& t : thumbs_)
        t.set_visible(false);
}

// The content is only taken off the panel, not deleted here.
ScrollablePanel::~ScrollablePanel()
{
    if (Control* c = content())
        c->remove_from_parent();
    touch_.reset();
}

// Replaces the content and starts it unscrolled; null only takes the old one away.
void ScrollablePanel::set_content(Control* content)
{
    // The touch handler is dropped first and built anew below, so it carries no half-finished drag
    // over to the new content and is again the last child added.
    if (touch_) {
        touch_->remove_from_parent();
        touch_.reset();
    }
    if (Control* c = this->content())
        c->remove_from_parent();
    content_ = content;
    content_alive_ = content ? VitalityRef(*content) : VitalityRef();
    if (!content_)
        return;
    content_->set_position({0, 0});
    add_child(content_);
    for (auto& a : arrows_)
        add_child(&a);
    for (auto& t : thumbs_)
        add_child(&t);
    touch_ = std::make_shared<TouchScrollHandler>(this);
    add_child(touch_.get());
}

void ScrollablePanel::set_arrow_image(std::shared_ptr<Sexy::Image> image, int arrow, int state)
{
    if (arrow < 0 || arrow > 3)
        return;
    arrows_[arrow].set_state_image(std::move(image), state);
}

void ScrollablePanel::set_thumb_image(std::shared_ptr<Sexy::Image> image, int bar, int state)
{
    if (bar < 0 || bar > 1)
        return;
    thumbs_[bar].set_state_image(std::move(image), state);
}

void ScrollablePanel::set_default_images()
{
    for (int state = 0; state < 4; ++state) {
        for (int a = 0; a < 4; ++a) // up, down, left, right: the arrow's own direction
            arrows_[a].set_state_image(impl::default_scroll_image(state, a), state);
        for (auto& thumb : thumbs_)
            thumb.set_state_image(impl::default_scroll_image(state, -1), state);
    }
}

// The thumb's visibility stands for the whole bar, as show_bars switches thumb and arrows
// together. Other bar numbers answer false.
bool ScrollablePanel::is_bar_shown(int bar) const { return (bar == 0 || bar == 1) && thumbs_[bar].is_visible(); }

// What the bars leave free: a vertical bar costs the width of the up arrow, a horizontal one the
// height of the left arrow. A panel of 200 by 200 with just a 16-pixel vertical bar has 184 by 200
// left.
math::Dimensions2<int> ScrollablePanel::visible_size() const
{
    int w = dimensions().width(), h = dimensions().height();
    if (is_bar_shown(1))
        w -= arrows_[up].dimensions().width();
    if (is_bar_shown(0))
        h -= arrows_[left].dimensions().height();
    return {w, h};
}

// Takes pixels, not steps; positive values move the content right or down, toward its start.
void ScrollablePanel::scroll_by(int dx, int dy, bool update_thumbs)
{
    Control* content = this->content();
    if (!content)
        return;
    const math::Dimensions2<int> view = visible_size(), size = content->dimensions();
    // Content that fits keeps a negative position here; the clamping in update puts it back to 0.
    auto clamp_axis = [](int p, int content, int visible) {
        if (p > 0)
            return 0;
        if (p + content < visible && content > visible)
            return visible - content;
        return p;
    };
    const math::Point2<int> p = content->position();
    content->set_position(
        {clamp_axis(p.x() + dx, size.width(), view.width()), clamp_axis(p.y() + dy, size.height(), view.height())});
    if (update_thumbs) {
        if (dx != 0)
            place_thumb(0);
        if (dy != 0)
            place_thumb(1);
    }
}

// The distance the content can travel, its size minus the visible size: content 500 wide in a
// panel of 200 beside a 16-pixel vertical bar gives 500 - 200 + 16 = 316.
int ScrollablePanel::range(const Control& content, int bar) const
{
    if (bar == 0)
        return content.dimensions().width() - dimensions().width() +
               (is_bar_shown(1) ? arrows_[up].dimensions().width() : 0);
    return content.dimensions().height() - dimensions().height() +
           (is_bar_shown(0) ? arrows_[left].dimensions().height() : 0);
}

int ScrollablePanel::track_start(int bar) const
{
    return bar == 0 ? arrows_[left].position().x() + arrows_[left].dimensions().width()
                    : arrows_[up].position().y() + arrows_[up].dimensions().height();
}

// The travel of the thumb's near edge. It is measured between the arrows' positions, so the arrows
// have to be placed first.
int ScrollablePanel::track_length(int bar) const
{
    const int end = bar == 0 ? arrows_[right].position().x() : arrows_[down].position().y();
    const int length = bar == 0 ? thumbs_[0].dimensions().width() : thumbs_[1].dimensions().height();
    return end - length - track_start(bar);
}

// With a range of 316, 16-pixel parts and the right arrow at 168, the track is 168 - 16 - 16 = 136
// long. Content at -79 has covered a quarter of the range, so the thumb goes to 16 + 34 = 50.
void ScrollablePanel::place_thumb(int bar)
{
    const Control* content = this->content();
    if (!content)
        return;
    const int d = range(*content, bar);
    const float position = static_cast<float>(bar == 0 ? content->position().x() : content->position().y());
    const float fraction = d > 0 ? -position / static_cast<float>(d) : 0.0f;
    const int c = track_start(bar) + static_cast<int>(static_cast<float>(track_length(bar)) * fraction + 0.5f);
    if (bar == 0)
        thumbs_[0].set_position({c, arrows_[left].position().y()});
    else
        thumbs_[1].set_position({arrows_[up].position().x(), c});
}

// The inverse of place_thumb: a thumb at 50 on that track gives 316 * 34 / 136 = 79, so the
// content goes to -79. The thumb itself stays where the drag put it.
void ScrollablePanel::content_from_thumb(Control& content, int bar)
{
    const int length = track_length(bar);
    if (length <= 0)
        return; // a thumb filling its track does not move the content
    const int d = range(content, bar);
    const int c = (bar == 0 ? thumbs_[0].position().x() : thumbs_[1].position().y()) - track_start(bar);
    const int p = -static_cast<int>(static_cast<float>(d) * static_cast<float>(c) / static_cast<float>(length) + 0.5f);
    const math::Point2<int> old = content.position();
    content.set_position(bar == 0 ? math::Point2<int>{p, old.y()} : math::Point2<int>{old.x(), p});
}

void ScrollablePanel::show_bars(const Control& content)
{
    const math::Dimensions2<int> size = dimensions(), content_size = content.dimensions();
    const bool wide = content_size.width() > size.width(), tall = content_size.height() > size.height();
    bool new_h = false, new_v = false;
    // Both bars are switched before any part is placed, because place_thumb asks through range
    // whether the other bar is shown.
    if (wide != is_bar_shown(0)) {
        for (int i : {left, right})
            arrows_[i].set_visible(wide);
        thumbs_[0].set_visible(wide);
        new_h = wide;
    }
    if (tall != is_bar_shown(1)) {
        for (int i : {up, down})
            arrows_[i].set_visible(tall);
        thumbs_[1].set_visible(tall);
        new_v = tall;
    }
    const int w = size.width(), h = size.height();
    // Arrows are placed before place_thumb, which measures the track from them. When both bars
    // appear together they leave the corner free: in a panel 200 wide with 16-pixel arrows, the
    // right arrow sits at 168 instead of 184.
    if (new_h) {
        arrows_[left].set_position({0, h - arrows_[left].dimensions().height()});
        arrows_[right].set_position(
            {w - arrows_[right].dimensions().width() - (new_v ? arrows_[down].dimensions().width() : 0),
             h - arrows_[right].dimensions().height()});
        place_thumb(0);
    }
    if (new_v) {
        arrows_[up].set_position({w - arrows_[up].dimensions().width(), 0});
        arrows_[down].set_position(
            {w - arrows_[down].dimensions().width(),
             h - arrows_[down].dimensions().height() - (new_h ? arrows_[right].dimensions().height() : 0)});
        place_thumb(1);
    }
}

void ScrollablePanel::update(float seconds)
{
    Control* content = this->content();
    if (!content)
        return;
    show_bars(*content);
    auto pressed = [&](int i) { return arrows_[i].state() == 2; };
    int x = 0, y = 0;
    // One direction at a time, up being asked first. Up moves the content down, hence the positive
    // 1.
    if (pressed(up))
        y = 1;
    else if (pressed(down))
        y = -1;
    else if (pressed(left))
        x = 1;
    else if (pressed(right))
        x = -1;
    // The callback turns directions into pixels, because scroll_by expects pixels here.
    repeat_.update(seconds, x != 0 || y != 0, x, y, first_delay_, repeat_interval_,
                   [this](int dx, int dy) { scroll_by(dx * step_, dy * step_, true); });
    // Clamping after size changes: y first, then x.
    const math::Dimensions2<int> view = visible_size(), size = content->dimensions();
    for (int bar : {1, 0}) {
        const int p = bar == 0 ? content->position().x() : content->position().y();
        const int c = bar == 0 ? size.width() : size.height(), v = bar == 0 ? view.width() : view.height();
        // Content that shrank from 500 to 300 while at -250 in a view of 200 is pulled back to
        // -100; content smaller than the view goes to 0.
        int q = p;
        if (c < v)
            q = 0;
        else if (p < v - c)
            q = v - c;
        if (q != p) {
            const math::Point2<int> old = content->position();
            content->set_position(bar == 0 ? math::Point2<int>{q, old.y()} : math::Point2<int>{old.x(), q});
            place_thumb(bar);
        }
    }
}

EventInterest ScrollablePanel::wants_event(const events::Event& e)
{
    return {content() && dynamic_cast<const events::CursorEvent*>(&e) != nullptr, false};
}

EventResult ScrollablePanel::process_event(const events::Event& e)
{
    Control* content = this->content();
    if (!content)
        return {};
    // handled() is 0 when nobody took the event. Events taken by a thumb or by the content still
    // count, so a press that the thumb button took can start a drag. Those taken by others are
    // ignored unless a thumb is held, so a running drag can go on and end.
    const uintptr_t by = e.handled();
    if (by != 0 && dragged_thumb_ == 2 && by != reinterpret_cast<uintptr_t>(&thumbs_[0]) &&
        by != reinterpret_cast<uintptr_t>(&thumbs_[1]) && by != reinterpret_cast<uintptr_t>(content))
        return {};
    const auto* cursor = dynamic_cast<const CursorEvent*>(&e);
    if (!cursor)
        return {};
    const math::Point2<int> p = cursor->position(), a = absolute_position();
    if (dynamic_cast<const PositionEvent*>(&e)) {
        // The value 2 means that no thumb is held; 0 and 1 are bar numbers.
        if (dragged_thumb_ != 2) {
            const int bar = dragged_thumb_;
            const int start = track_start(bar), end = start + std::max(track_length(bar), 0);
            // Window position minus grab point minus panel origin is the thumb's coordinate in the
            // panel, held to the track.
            const int c = std::clamp(bar == 0 ? p.x() - grab_.x() - a.x() : p.y() - grab_.y() - a.y(), start, end);
            const math::Point2<int> old = thumbs_[bar].position();
            thumbs_[bar].set_position(bar == 0 ? math::Point2<int>{c, old.y()} : math::Point2<int>{old.x(), c});
            content_from_thumb(*content, bar);
        }
    } else if (dynamic_cast<const SelectPressEvent*>(&e)) {
        for (int bar : {0, 1}) {
            // A hidden thumb cannot be grabbed. grab_ keeps where inside the thumb the press fell,
            // so the thumb does not jump to the cursor on the first move.
            if (is_bar_shown(bar) && thumbs_[bar].hit_test(p)) {
                dragged_thumb_ = bar;
                const math::Point2<int> t = thumbs_[bar].absolute_position();
                grab_ = {p.x() - t.x(), p.y() - t.y()};
                break;
            }
        }
    } else if (dynamic_cast<const SelectReleaseEvent*>(&e)) {
        dragged_thumb_ = 2;
    } else if (const auto* wheel = dynamic_cast<const WheelEvent*>(&e)) {
        // The wheel acts on the vertical axis alone and needs its bar. The division comes first,
        // so a delta of 180 gives one whole step.
        if (hit_test(p) && is_bar_shown(1)) {
            scroll_by(0, wheel->delta() / 120 * step_, true);
            return {true};
        }
    }
    return {};
}

EventInterest ScrollablePanel::TouchScrollHandler::wants_event(const events::Event& e)
{
    const auto* c = dynamic_cast<const CursorEvent*>(&e);
    const bool kind = dynamic_cast<const PositionEvent*>(&e) || dynamic_cast<const SelectPressEvent*>(&e) ||
                      dynamic_cast<const SelectReleaseEvent*>(&e);
    return {c && c->is_touch() && kind, false};
}

EventResult ScrollablePanel::TouchScrollHandler::process_event(const events::Event& e)
{
    const auto* c = dynamic_cast<const CursorEvent*>(&e);
    // What another control has already taken neither starts nor moves a touch drag.
    if (!c || !c->is_touch() || e.handled())
        return {};
    const math::Point2<int> p = c->position();
    if (dynamic_cast<const SelectPressEvent*>(&e)) {
        // The press is only noted and not reported as handled, so a tap stays available to other
        // controls.
        if (panel_->hit_test(p)) {
            pressed_ = true;
            dragging_ = false;
            last_x_ = p.x();
            last_y_ = p.y();
        }
        return {};
    }
    if (dynamic_cast<const PositionEvent*>(&e) && pressed_) {
        EventResult result;
        const int dx = p.x() - last_x_;
        // A drag begins at 5 pixels, so a slightly shaky tap does not scroll. last_x_ stays put
        // until then, so small moves add up: 3 and then 3 make 6, and the content moves by 6. Once
        // dragging, any movement counts on either axis whose bar is shown.
        if (dx != 0 && panel_->is_bar_shown(0) && (dragging_ || std::abs(dx) >= 5)) {
            dragging_ = true;
            panel_->scroll_by(dx, 0, true);
            // Follows the finger even when scroll_by was stopped at an end, so turning back
            // scrolls at once.
            last_x_ += dx;
            result.handled = true;
        }
        const int dy = p.y() - last_y_;
        if (dy != 0 && panel_->is_bar_shown(1) && (dragging_ || std::abs(dy) >= 5)) {
            dragging_ = true;
            panel_->scroll_by(0, dy, true);
            last_y_ += dy;
            result.handled = true;
        }
        return result;
    }
    if (dynamic_cast<const SelectReleaseEvent*>(&e) && pressed_) {
        // Only the release of a real drag is reported as handled; that of a tap passes through.
        const bool was_dragging = dragging_;
        pressed_ = dragging_ = false;
        return {was_dragging};
    }
    return {};
}

} // namespace tovak::popcap
