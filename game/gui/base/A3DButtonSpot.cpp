/*
 * Draws one animation per button state and tests points against it. The property updaters fill the
 * per-state animations, positions, scales and colours; update then moves a single clock that the
 * states share, so a change of state does not restart the time. Drawing and hit testing take the
 * same position and clock, which keeps the clickable shape on the drawn one. The size is measured
 * from state 0's animation, whichever state is asked for.
 */
#include "game/gui/base/A3DButtonSpot.h"

#include "animation/Model.h"
#include "animation/render/GraphicsSink.h"
#include "animation/render/HitTest.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/ValueUpdater.h"
#include "sexy/Graphics.h"
#include "tovak/Math.h"
#include "tovak/popcap/gui/Animation3D.h"

#include <cmath>
#include <cstdint>

namespace tovak::popcap_game::gui {

namespace {

properties::PropertyValueUpdaterPtr text_updater(std::function<void(const std::string&)> f)
{
    return properties::make_property_value_updater(std::move(f));
}

// Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. A plain cast would be undefined for
// values outside int's range.
int rounded(float v) { return math::saturate_to_int(std::round(static_cast<double>(v))); }

} // namespace

// Properties are read only after construction, so the updaters, which capture the spot, find the
// loader and the arrays ready.
std::shared_ptr<A3DButtonSpot> A3DButtonSpot::create(const std::string& path, const std::string& manager_id,
                                                     const std::shared_ptr<popcap::AnimationLoader>& animations)
{
    std::shared_ptr<A3DButtonSpot> spot(new A3DButtonSpot(path, manager_id, animations));
    spot->read_properties();
    return spot;
}

A3DButtonSpot::A3DButtonSpot(const std::string& path, const std::string& manager_id,
                             std::shared_ptr<popcap::AnimationLoader> animations)
    : property_holder_(path, manager_id), animation_loader_(std::move(animations))
{}

A3DButtonSpot::~A3DButtonSpot() = default;

// The values reach the members through the updaters alone, as the results of these calls are
// ignored. States 0 to 3 each have their own attributes, prefixed with the state's name.
void A3DButtonSpot::read_properties()
{
    popcap::PopCapPropertyHolder& h = property_holder_;
    if (h.properties())
        h.set_type_name("tovak/popcap_game/gui/AnimationButtonSpot");
    // The spot lives in the shared pointer made by create and owns its holder, so the updaters
    // never outlive it.
    for (int s = 0; s < 4; ++s)
        h.value(std::string(spot_state_name(s)) + "_animation", "",
                text_updater([this, s](const std::string& id) { set_animation(id, s); }));
    bind_state_positions_and_scales(
        h, [this](const math::Point2<int>& p, int s) { positions_.at(s) = p; },
        [this](float v, int s) { scales_.at(s) = v; });
    for (int s = 0; s < 4; ++s)
        h.color_value(std::string(spot_state_name(s)) + "_color", Sexy::Color(255, 255, 255, 255),
                      std::make_shared<properties::PropertyValueUpdater<const Sexy::Color&>>(
                          [this, s](const Sexy::Color& c) { colors_.at(s) = c; }));
    bind_spot_alignment(h, alignment_);
    // This switches off hit testing only; a spot with input disabled is still drawn.
    h.bool_value("input_enabled", true, properties::make_bool_updater(&input_enabled_));
    h.int_value("deep_level", 0, properties::make_int_updater([this](int level) { set_deep_level(level); }));
}

// Without a loader the state's animation becomes null. A state out of range raises
// std::out_of_range.
void A3DButtonSpot::set_animation(const std::string& id, State state)
{
    animations_.at(state) = animation_loader_ ? animation_loader_->load(id) : nullptr;
}

void A3DButtonSpot::update(float seconds, State state)
{
    (void)state;
    // A time that is no number would stop the clock for good.
    if (std::isfinite(seconds))
        clock_ += seconds;
}

// A box from 10 to 110 across and 0 to 40 down at scale 1.5 gives 150 by 60. Without an animation
// for state 0 the size is zero, even if the asked state has one.
math::Dimensions2<int> A3DButtonSpot::dimensions(State state)
{
    const std::shared_ptr<popcap::a3d::Animation>& normal = animations_[0];
    if (!normal)
        return {0, 0};
    // Measured at 0 and not at the clock, so the size and the aligned position stay still while
    // the animation plays.
    const popcap::a3d::Animation::Rect box = normal->bounds_at(0);
    const float scale = scales_.at(state);
    return {rounded(scale * (box.right - box.left)), rounded(scale * (box.bottom - box.top))};
}

math::Point2<int> A3DButtonSpot::position(State state)
{
    return place_spot(positions_.at(state), dimensions(state), alignment_, bounds_.get());
}

void A3DButtonSpot::draw(Sexy::Graphics& g, State state)
{
    const std::shared_ptr<popcap::a3d::Animation>& animation = animations_.at(state);
    if (!animation)
        return;
    const math::Point2<int> p = position(state);
    popcap::a3d::GraphicsSink sink(g);
    animation->draw(sink, static_cast<float>(p.x()), static_cast<float>(p.y()), clock_, scales_[state], colors_[state],
                    -1);
}

bool A3DButtonSpot::hit_test(const math::Point2<int>& point, State state)
{
    const std::shared_ptr<popcap::a3d::Animation>& animation = animations_.at(state);
    if (!input_enabled_ || !animation)
        return false;
    const math::Point2<int> q = position(state);
    // The picking test measures the animation unscaled: the point is brought back to its scale.
    const float scale = scales_[state];
    // At scale 2, a point 50 pixels from the spot's position is tested at 25. A scale of zero or
    // one that is not finite leaves the offset as it is, avoiding a useless division.
    const float unscale = std::isfinite(scale) && scale != 0 ? 1.0f / scale : 1.0f;
    // The subtraction is done in 64 bits because the difference of two ints can overflow an int.
    const int hit =
        popcap::a3d::hit_test(*animation, static_cast<float>(int64_t(point.x()) - q.x()) * unscale,
                              static_cast<float>(int64_t(point.y()) - q.y()) * unscale, clock_, scale, true);
    // Only the top byte decides: 0x80FF0000 is a hit, 0x00FFFFFF is a miss.
    return (static_cast<uint32_t>(hit) >> 24) != 0;
}

} // namespace tovak::popcap_game::gui
