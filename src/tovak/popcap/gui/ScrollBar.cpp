/*
 * Keeps a thumb on a track in step with the offset of a scrolled target, in both directions. Arrow
 * buttons, the wheel and drags over the target change the offset through scroll_by, and
 * update_thumb follows; dragging the thumb goes the other way, from move_thumb_to to
 * update_target. Offsets run from 0 down to view size minus content size, while thumb coordinates
 * are relative to the bar. The target is a plain pointer, so it has to outlive its use here or be
 * replaced through set_target. An orientation other than 0 or 1 turns the scrolling methods into
 * no-ops.
 */
#include "tovak/popcap/gui/ScrollBar.h"

#include "media/ExtendedMemoryImage.h"
#include "media/ImageDrawing.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Events.h"

#include <algorithm>
#include <cstdlib>

namespace tovak::popcap {

ScrollBarControl::ScrollBarControl(int orientation) : orientation_(orientation)
{
    add_child(&first_);
    add_child(&second_);
    add_child(&thumb_);
}

ScrollBarControl::~ScrollBarControl() = default;

void ScrollBarControl::set_target(Target* target)
{
    target_ = target;
    relayout();
}

void ScrollBarControl::set_arrow_image(std::shared_ptr<Sexy::Image> image, int arrow, int state)
{
    if (arrow == 0 || arrow == 1)
        (arrow == 0 ? first_ : second_).set_state_image(std::move(image), state);
}

void ScrollBarControl::set_thumb_image(std::shared_ptr<Sexy::Image> image, int state)
{
    thumb_.set_state_image(std::move(image), state);
}

void ScrollBarControl::set_default_images()
{
    // The first arrow points left or up, the second right or down.
    const int first = orientation_ == 0 ? 2 : 0, second = orientation_ == 0 ? 3 : 1;
    for (int state = 0; state < 4; ++state) {
        first_.set_state_image(impl::default_scroll_image(state, first), state);
        second_.set_state_image(impl::default_scroll_image(state, second), state);
        thumb_.set_state_image(impl::default_scroll_image(state, -1), state);
    }
}

namespace impl {

std::shared_ptr<Sexy::Image> default_scroll_image(int state, int arrow)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>(); // a memory image the renderer draws
    image->Create(16, 16);
    Sexy::Graphics g(image.get());
    // Lines are horizontal or vertical and include both ends.
    auto line = [&g](int x1, int y1, int x2, int y2) {
        // The added 1 makes both ends count: line(1, 1, 14, 1) fills 14 by 1 pixels.
        g.FillRect(std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
    };
    g.SetColor(Sexy::Color(212, 208, 200));
    g.FillRect(0, 0, 16, 16);
    if (arrow < 0)
        state = 0;
    // A raised look, light at the top and left and dark at the bottom and right. State 2 gets an
    // even frame instead, and state 3 has no bevel.
    if (state == 0 || state == 1) {
        g.SetColor(Sexy::Color(255, 255, 255));
        line(1, 1, 14, 1);
        line(1, 1, 1, 14);
        g.SetColor(Sexy::Color(128, 128, 128));
        line(14, 14, 1, 14);
        line(14, 14, 14, 1);
        g.SetColor(Sexy::Color(64, 64, 64));
        line(15, 15, 0, 15);
        line(15, 15, 15, 0);
    } else if (state == 2) {
        g.SetColor(Sexy::Color(128, 128, 128));
        line(0, 0, 15, 0);
        line(0, 15, 15, 15);
        line(0, 0, 0, 15);
        line(15, 0, 15, 15);
    }
    // Each arrow is four parallel lines of 7, 5, 3 and 1 pixels, given as x1, y1, x2, y2,
    // narrowing to the tip.
    static const int triangles[4][4][4] = {
        {{4, 9, 10, 9}, {5, 8, 9, 8}, {6, 7, 8, 7}, {7, 6, 7, 6}}, // up
        {{4, 6, 10, 6}, {5, 7, 9, 7}, {6, 8, 8, 8}, {7, 9, 7, 9}}, // down
        {{8, 4, 8, 10}, {7, 5, 7, 9}, {6, 6, 6, 8}, {5, 7, 5, 7}}, // left
        {{6, 4, 6, 10}, {7, 5, 7, 9}, {8, 6, 8, 8}, {9, 7, 9, 7}}, // right
    };
    if (arrow >= 0 && arrow < 4) {
        const int d = state == 2 ? 1 : 0; // a pressed arrow's triangle moves down and right
        g.SetColor(Sexy::Color(0, 0, 0));
        for (const auto& l : triangles[arrow])
            line(l[0] + d, l[1] + d, l[2] + d, l[3] + d);
    }
    image->BitsChanged();
    return image;
}

} // namespace impl

// Lengths add up along the bar and the largest part decides across it: three 16 by 16 parts need
// 48 by 16 when horizontal.
math::Dimensions2<int> ScrollBarControl::preferred_size() const
{
    const math::Dimensions2<int> a = first_.dimensions(), b = second_.dimensions(), t = thumb_.dimensions();
    if (orientation_ == 0)
        return {a.width() + b.width() + t.width(), std::max({a.height(), b.height(), t.height()})};
    return {std::max({a.width(), b.width(), t.width()}), a.height() + b.height() + t.height()};
}

void ScrollBarControl::relayout()
{
    layout();
    update_thumb();
}

void ScrollBarControl::layout()
{
    if (!valid())
        return;
    first_.set_position({0, 0});
    // The second arrow ends flush with the far edge, so a change of its size needs a new layout.
    if (orientation_ == 0)
        second_.set_position({dimensions().width() - second_.dimensions().width(), 0});
    else
        second_.set_position({0, dimensions().height() - second_.dimensions().height()});
}

int ScrollBarControl::track_start() const { return along(first_.position()) + along(first_.dimensions()); }
// How far the near edge of the thumb can travel, not the gap between the arrows. A bar of 200 with
// 16-pixel parts has its second arrow at 184 and gets 184 - 16 - 16 = 152. A bar that is too short
// gives a negative value.
int ScrollBarControl::track_length() const
{
    return along(second_.position()) - along(thumb_.dimensions()) - track_start();
}

// Maps the offset onto the track. With content 500, view 200 and offset -150, d is 300 and the
// fraction 0.5, so on a track of 152 starting at 16 the thumb lands at 16 + 76 = 92. Content that
// fits puts it at the start.
void ScrollBarControl::update_thumb()
{
    if (!valid() || !target_)
        return;
    const int d = along(target_->content_size()) - along(target_->view_size());
    const float fraction = d > 0 ? -static_cast<float>(along(target_->offset())) / static_cast<float>(d) : 0.0f;
    const int c = track_start() + static_cast<int>(static_cast<float>(track_length()) * fraction + 0.5f);
    thumb_.set_position(orientation_ == 0 ? math::Point2<int>{c, first_.position().y()}
                                          : math::Point2<int>{first_.position().x(), c});
}

// Keeps the other axis as it is, so a bar for that axis is not disturbed. Callers check target_
// first.
void ScrollBarControl::set_axis_offset(int value)
{
    const math::Point2<int> o = target_->offset();
    target_->set_offset(orientation_ == 0 ? math::Point2<int>{value, o.y()} : math::Point2<int>{o.x(), value});
}

// The inverse of update_thumb: a thumb at 92 on that track gives (92 - 16) / 152 = 0.5 and, with
// 300 to scroll, offset -150.
void ScrollBarControl::update_target()
{
    if (!valid() || !target_)
        return;
    const int d = along(target_->content_size()) - along(target_->view_size());
    const int length = track_length();
    if (d <= 0 || length <= 0)
        return; // a thumb filling its track does not move the target
    const float fraction = static_cast<float>(along(thumb_.position()) - track_start()) / static_cast<float>(length);
    set_axis_offset(-static_cast<int>(fraction * static_cast<float>(d) + 0.5f));
}

// Counts in steps of step_ pixels; a positive step moves toward the start.
void ScrollBarControl::scroll_by(int sx, int sy, bool update)
{
    if (!valid() || !target_)
        return;
    const math::Dimensions2<int> view = target_->view_size(), content = target_->content_size();
    const math::Point2<int> o = target_->offset();
    // Keeps an axis between 0 and view minus content: with content 500 and view 200, a step from
    // -290 to -310 is held at -300. Content that fits returns to 0.
    auto clamp_axis = [](int p, int c, int v) {
        if (p > 0)
            return 0;
        if (p + c < v)
            return v < c ? v - c : 0;
        return p;
    };
    target_->set_offset({clamp_axis(o.x() + sx * step_, content.width(), view.width()),
                         clamp_axis(o.y() + sy * step_, content.height(), view.height())});
    if (update && (sx != 0 || sy != 0))
        update_thumb();
}

// Takes a distance from the start of the content and brings it to the start of the view as far as
// the end allows: 400 in content of 500 with a view of 200 becomes offset -300.
void ScrollBarControl::scroll_to(int position)
{
    if (!valid() || !target_)
        return;
    const int c = along(target_->content_size()), v = along(target_->view_size());
    int o = -std::max(position, 0);
    o = c <= v ? 0 : std::max(o, v - c);
    set_axis_offset(o);
    update_thumb();
}

bool ScrollBarControl::is_in_view(int position) const
{
    if (!valid() || !target_)
        return false;
    // The unsigned cast tests both ends at once, as a negative distance turns into a huge number.
    // With offset -150 and view 200, position 100 gives -50 and is out, while 200 gives 50 and is
    // in.
    return static_cast<unsigned>(along(target_->offset()) + position) <
           static_cast<unsigned>(along(target_->view_size()));
}

void ScrollBarControl::move_thumb_to(int coordinate)
{
    if (!valid())
        return;
    // The max keeps the upper bound from falling below the lower one on a short track, which
    // std::clamp requires.
    const int c = std::clamp(coordinate, track_start(), track_start() + std::max(track_length(), 0));
    const math::Point2<int> p = thumb_.position();
    thumb_.set_position(orientation_ == 0 ? math::Point2<int>{c, p.y()} : math::Point2<int>{p.x(), c});
    update_target();
}

void ScrollBarControl::update(float seconds)
{
    if (!valid())
        return;
    // The first update lays the parts out with the sizes they have by then, even if no resize
    // came.
    if (!laid_out_) {
        laid_out_ = true;
        relayout();
    }
    if (!target_)
        return;
    // State 2 is a pressed button. If both are pressed, the first arrow wins.
    const bool a = first_.state() == 2, b = second_.state() == 2;
    const int d = a ? 1 : -1;
    repeat_.update(seconds, a || b, orientation_ == 0 ? d : 0, orientation_ == 1 ? d : 0, first_delay_,
                   repeat_interval_, [this](int x, int y) { scroll_by(x, y, true); });
    // Read after the arrows have scrolled. Catches sizes that changed on the target's side:
    // content shrinking from 500 to 300 in a view of 200 pulls offset -150 back to -100.
    const int c = along(target_->content_size()), v = along(target_->view_size()), o = along(target_->offset());
    int q = o;
    if (c <= v && o != 0)
        q = 0;
    else if (c > v && o + c < v)
        q = v - c;
    if (q != o) {
        set_axis_offset(q);
        update_thumb();
    }
}

void ScrollBarControl::draw(Sexy::Graphics& g)
{
    if (background_)
        draw_image(background_, &g, 0, 0);
}

void ScrollBarControl::on_enabled_changed()
{
    relayout();
    thumb_.set_enabled(is_enabled());
    first_.set_enabled(is_enabled());
    second_.set_enabled(is_enabled());
}

EventInterest ScrollBarControl::wants_event(const events::Event& e)
{
    return {target_ && dynamic_cast<const events::CursorEvent*>(&e) != nullptr, false};
}

EventResult ScrollBarControl::process_event(const events::Event& e)
{
    const auto* cursor = dynamic_cast<const CursorEvent*>(&e);
    if (!target_ || !cursor || !valid())
        return {};
    const math::Point2<int> p = cursor->position();
    if (dynamic_cast<const PositionEvent*>(&e)) {
        if (dragging_thumb_) {
            const math::Point2<int> a = absolute_position();
            // Turns the window position into a bar coordinate and keeps the grabbed point under
            // the cursor: with the bar at 100 and the thumb at 92, a press at 197 gives a grab of
            // 5, and moving to 217 puts the thumb at 112.
            move_thumb_to(orientation_ == 0 ? p.x() - grab_.x() - a.x() : p.y() - grab_.y() - a.y());
        }
        if (drag_scrolling_) {
            // One step for every full 5 pixels, so 12 pixels give 2. Moving down scrolls toward
            // the start.
            const int n = static_cast<int>(static_cast<double>(p.y() - last_y_) / 5.0);
            scroll_by(0, n, true);
            last_y_ = p.y();
        }
    } else if (dynamic_cast<const SelectPressEvent*>(&e)) {
        if (thumb_.hit_test(p)) {
            dragging_thumb_ = true;
            const math::Point2<int> t = thumb_.absolute_position();
            grab_ = {p.x() - t.x(), p.y() - t.y()};
        }
        if (target_->contains(p) && orientation_ == 1) {
            drag_scrolling_ = true;
            last_y_ = p.y();
        }
    } else if (dynamic_cast<const SelectReleaseEvent*>(&e)) {
        // Ends both kinds of drag, wherever the release happens.
        dragging_thumb_ = drag_scrolling_ = false;
    } else if (const auto* wheel = dynamic_cast<const WheelEvent*>(&e)) {
        // Works over the target as well as over the bar. Integer division gives whole steps, 240
        // giving 2, and the event counts as handled even when the result is 0.
        if (target_->contains(p) || hit_test(p)) {
            scroll_by(0, wheel->delta() / 120, true);
            return {true};
        }
    }
    return {};
}

} // namespace tovak::popcap
