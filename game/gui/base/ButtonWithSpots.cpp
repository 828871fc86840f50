/*
 * Keeps the button's spots in one list and passes update, draw, hit test and box changes on to
 * them, reading the state once per pass so that all spots answer for the same one. Adding a spot
 * or changing its deep level just raises a flag; the next update sorts the list before walking it,
 * and draw relies on that order. A resize measures all spots and hands each the common box. The
 * free functions at the end place, scale and range-check a spot's picture and bind its properties,
 * with coordinate sums made in 64 bits and then clamped to int.
 */
#include "game/gui/base/ButtonWithSpots.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/ValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/Math.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tovak::popcap_game::gui {

namespace {

constexpr int int_max = std::numeric_limits<int>::max();
constexpr int int_min = std::numeric_limits<int>::min();

// The operands are 64 bits wide so that neither the sum nor a negated INT_MIN overflows before the
// clamp; callers therefore negate after widening, as in -int64_t(w).
int sum(int64_t a, int64_t b) { return math::saturate_to_int(a + b); }

} // namespace

ButtonWithSpots::BaseSpot::~BaseSpot() = default;

void ButtonWithSpots::BaseSpot::set_deep_level(int level)
{
    if (level == deep_level_)
        return;
    deep_level_ = level;
    // A spot outside a button has nothing to flag; add_spot raises the flag itself, so a level set
    // beforehand still counts.
    if (owner_)
        owner_->needs_sort_ = true;
}

ButtonWithSpots::ButtonWithSpots()
{
    widget()->mWidgetFlagsMod.mRemoveFlags |= Sexy::WIDGETFLAGS_CLIP; // spots may draw outside
    use_manual_finger_cursor();
}

ButtonWithSpots::~ButtonWithSpots() = default;

bool ButtonWithSpots::is_visible(const Entry& entry) const
{
    switch (entry.show_mode) {
    case 0: return true;
    case 1: return toggled_;
    case 2: return !toggled_;
    default: return false;
    }
}

void ButtonWithSpots::add_spot(std::shared_ptr<BaseSpot> spot, int show_mode)
{
    if (!spot)
        return;
    spot->owner_ = this;
    spots_.push_back({std::move(spot), show_mode});
    needs_sort_ = true;
}

void ButtonWithSpots::remove_spots()
{
    // Spots are shared and may outlive the list, so their back pointer goes first; a later
    // set_deep_level then finds no owner instead of writing to this button.
    for (Entry& entry : spots_)
        entry.spot->owner_ = nullptr;
    spots_.clear();
}

void ButtonWithSpots::set_property_holder(std::shared_ptr<popcap::PopCapPropertyHolder> holder)
{
    property_holder_ = std::move(holder);
    // The call gives the value for now and the updater writes later changes straight into the
    // member. With a null holder the flag keeps its last value.
    if (property_holder_)
        inside_by_rect_ =
            property_holder_->bool_value("inside_by_rect", false, properties::make_bool_updater(&inside_by_rect_));
}

math::Point2<int> ButtonWithSpots::spots_position() const
{
    const State s = state();
    // Starting from the largest int lets the first spot replace it. Hidden spots count too, so
    // toggling does not shift the result.
    int x = int_max, y = int_max;
    for (const Entry& entry : spots_) {
        const math::Point2<int> p = entry.spot->position(s);
        x = std::min(x, p.x());
        y = std::min(y, p.y());
    }
    return {x, y};
}

math::Point2<int> ButtonWithSpots::spots_end_position() const
{
    const State s = state();
    int x = int_min, y = int_min;
    for (const Entry& entry : spots_) {
        const math::Point2<int> p = entry.spot->position(s);
        const math::Dimensions2<int> d = entry.spot->dimensions(s);
        // The end is position plus size, not the largest position: spots at (0, 0) of 50 x 20 and
        // at (40, 10) of 30 x 30 end at (70, 40).
        x = std::max(x, sum(p.x(), d.width()));
        y = std::max(y, sum(p.y(), d.height()));
    }
    return {x, y};
}

bool ButtonWithSpots::hit_test(const math::Point2<int>& p) const
{
    // The control's rectangle and its own mask; BasicButton's input mask plays no part here.
    if (!Control::hit_test(p))
        return false;
    // With the flag set the control's own test is enough, so gaps between spots are hit as well.
    if (inside_by_rect_)
        return true;
    const math::Point2<int> a = absolute_position();
    // Spots test in the button's own coordinates: with the button at (100, 80), the point (130,
    // 90) becomes (30, 10).
    const math::Point2<int> local(sum(p.x(), -int64_t(a.x())), sum(p.y(), -int64_t(a.y())));
    const State s = state();
    for (const Entry& entry : spots_)
        if (is_visible(entry) && entry.spot->hit_test(local, s))
            return true;
    return false;
}

void ButtonWithSpots::update(float seconds)
{
    Control::update(seconds);
    // Sorting comes before the loop, so a spot that changes its level during its own update does
    // not reorder the list being walked; the flag then waits for the next update. The stable sort
    // keeps spots of equal level in the order they were added.
    if (needs_sort_) {
        if (spots_.size() > 1)
            std::stable_sort(spots_.begin(), spots_.end(), [](const Entry& a, const Entry& b) {
                return a.spot->deep_level() < b.spot->deep_level();
            });
        needs_sort_ = false;
    }
    const State s = state();
    for (const Entry& entry : spots_)
        if (is_visible(entry))
            entry.spot->update(seconds, s);
}

void ButtonWithSpots::draw(Sexy::Graphics& g)
{
    Control::draw(g);
    const State s = state();
    for (const Entry& entry : spots_)
        if (is_visible(entry))
            entry.spot->draw(g, s);
}

void ButtonWithSpots::on_resized()
{
    Control::on_resized();
    const math::Point2<int> from = spots_position(), to = spots_end_position();
    // Width and height are end minus start, for the state at this moment. Without spots the
    // extreme start values give a meaningless box, but the loop below then hands it to no spot.
    const math::Box2<int> box(from.x(), from.y(), sum(to.x(), -int64_t(from.x())), sum(to.y(), -int64_t(from.y())));
    for (const Entry& entry : spots_)
        entry.spot->set_rect(box);
}

math::Point2<int> place_spot(const math::Point2<int>& position, const math::Dimensions2<int>& size,
                             const SpotAlignment& alignment, const math::Box2<int>* rect)
{
    const int w = size.width(), h = size.height();
    int x = position.x(), y = position.y();
    if (alignment.h_align == "right")
        x = sum(x, -int64_t(w));
    else if (alignment.h_align == "center")
        x = sum(x, -int64_t(w / 2));
    if (alignment.v_align == "bottom")
        y = sum(y, -int64_t(h));
    else if (alignment.v_align == "center")
        y = sum(y, -int64_t(h / 2));
    if (rect) {
        // Free space is negative when the spot is larger than the box, which makes it stick out on
        // both sides when centred. For x 0, width 40 and a box with left 10 and width 200,
        // "center" gives 0 + 10 + 160 / 2 = 90 and "right" gives 170.
        const int64_t free_w = int64_t(rect->width()) - w, free_h = int64_t(rect->height()) - h;
        if (alignment.rect_h_align == "center")
            x = sum(x, rect->left() + free_w / 2);
        else if (alignment.rect_h_align == "right")
            x = sum(x, rect->left() + free_w);
        if (alignment.rect_v_align == "center")
            y = sum(y, rect->top() + free_h / 2);
        else if (alignment.rect_v_align == "bottom")
            y = sum(y, rect->top() + free_h);
    }
    return {x, y};
}

int scaled_side(int side, float scale)
{
    const float product = static_cast<float>(side) * scale;
    // A side of 5 at scale 0.5 gives 2.5 and so 3; -5 gives -3.
    return math::saturate_to_int(std::round(static_cast<double>(product)));
}

bool fits_drawing(const math::Point2<int>& corner, const math::Dimensions2<int>& size)
{
    constexpr int64_t reach = int64_t(1) << 30;
    // Both ends are exclusive: a corner at 2^30 - 100 with width 100 ends exactly on the limit and
    // does not fit.
    const auto inside = [](int64_t v) { return v > -reach && v < reach; };
    return size.width() >= 0 && size.height() >= 0 && inside(corner.x()) && inside(corner.y()) &&
           inside(int64_t(corner.x()) + size.width()) && inside(int64_t(corner.y()) + size.height());
}

const char* spot_state_name(int state)
{
    static const char* const names[] = {"normal", "active", "selected", "disabled"};
    // An index outside 0 to 3 falls back to "normal" rather than reading past the table.
    return state >= 0 && state < 4 ? names[state] : names[0];
}

void bind_state_positions_and_scales(popcap::PopCapPropertyHolder& h,
                                     std::function<void(const math::Point2<int>&, int)> set_position,
                                     std::function<void(float, int)> set_scale)
{
    for (int s = 0; s < 4; ++s)
        h.position_value(
            std::string(spot_state_name(s)) + "_position", math::Point2<int>(0, 0),
            properties::make_point_updater([set_position, s](const math::Point2<int>& p) { set_position(p, s); }));
    for (int s = 0; s < 4; ++s)
        h.float_value(
            std::string(spot_state_name(s)) + "_scale", 1.0f,
            std::make_shared<properties::PropertyValueUpdater<float>>([set_scale, s](float v) { set_scale(v, s); }));
}

void bind_spot_alignment(popcap::PopCapPropertyHolder& h, SpotAlignment& alignment, std::function<void()> changed)
{
    // The updaters receive pointers to the words, so the alignment must stay in place for as long
    // as the holder can call them.
    h.value("h_align", "left", properties::make_value_updater(&alignment.h_align, changed));
    h.value("v_align", "top", properties::make_value_updater(&alignment.v_align, changed));
    h.value("rect_h_align", "left", properties::make_value_updater(&alignment.rect_h_align, changed));
    h.value("rect_v_align", "top", properties::make_value_updater(&alignment.rect_v_align, changed));
    // Without a registry there is no editor to serve, and the bindings above work all the same.
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_alignment_selecters(*registry, h.path().str(), {"h_align", "rect_h_align"},
                                                 {"v_align", "rect_v_align"});
}

} // namespace tovak::popcap_game::gui
