#include "game/gui/base/A3DButtonSpot.h"

#include "animation/render/AnimationRender.h"
#include "properties/PropertyValueUpdater.h"
#include "sexy/Graphics.h"
#include "tovak/Math.h"
#include "tovak/popcap/gui/Animation3D.h"

#include <cmath>
#include <cstdint>

namespace tovak::popcap_game::gui {

std::shared_ptr<A3DButtonSpot> A3DButtonSpot::create(const std::string& path, const std::string& manager_id,
                                                     std::shared_ptr<popcap::AnimationLoader> animations)
{
    std::shared_ptr<A3DButtonSpot> spot(new A3DButtonSpot(path, manager_id, std::move(animations)));
    spot->read_properties();
    return spot;
}

A3DButtonSpot::A3DButtonSpot(const std::string& path, const std::string& manager_id,
                             std::shared_ptr<popcap::AnimationLoader> animations)
    : property_holder_(path, manager_id), animation_loader_(std::move(animations)),
      player_(std::make_unique<popcap::a3d::AnimationRender>())
{
    player_->set_sounds_enabled_flag(false);
}

A3DButtonSpot::~A3DButtonSpot() = default;

void A3DButtonSpot::read_properties()
{
    popcap::PopCapPropertyHolder& h = property_holder_;
    if (h.properties())
        h.set_type_name("tovak/popcap_game/gui/A3DButtonSpot");
    for (int s = 0; s < 4; ++s)
        h.value(std::string(spot_state_name(s)) + "_animation", "",
                properties::make_property_value_updater([this, s](const std::string& id) { set_animation(id, s); }));
    for (int s = 0; s < 4; ++s)
        h.position_value(std::string(spot_state_name(s)) + "_position", math::Point2<int>(0, 0),
                         properties::make_point_updater([this, s](const math::Point2<int>& p) { positions_[s] = p; }));
    h.int_value("deep_level", 0, properties::make_int_updater([this](int level) { set_deep_level(level); }));
}

void A3DButtonSpot::set_animation(const std::string& id, State state)
{
    animations_.at(state) = animation_loader_ ? animation_loader_->load(id) : nullptr;
}

popcap::a3d::AnimationRender* A3DButtonSpot::player_for(State state)
{
    const std::shared_ptr<popcap::a3d::Animation>& animation = animations_.at(state);
    if (!animation)
        return nullptr;
    if (player_->animation() != animation)
        player_->set_animation(animation);
    player_->set_time(time_);
    const math::Point2<int> p = positions_[state];
    player_->set_position(static_cast<float>(p.x()), static_cast<float>(p.y()));
    return player_.get();
}

void A3DButtonSpot::update(float seconds, State state)
{
    // A new state plays its animation from the start; a time that is no number stops nothing.
    if (state != last_state_) {
        last_state_ = state;
        time_ = 0;
    }
    if (std::isfinite(seconds))
        time_ += seconds;
}

void A3DButtonSpot::draw(Sexy::Graphics& g, State state)
{
    if (popcap::a3d::AnimationRender* player = player_for(state))
        player->draw(g);
}

math::Point2<int> A3DButtonSpot::position(State state)
{
    popcap::a3d::AnimationRender* player = player_for(state);
    if (!player)
        return positions_.at(state);
    const popcap::a3d::Bounds b = player->bounds();
    return {math::saturate_to_int(std::floor(double(b.left))), math::saturate_to_int(std::floor(double(b.top)))};
}

math::Dimensions2<int> A3DButtonSpot::dimensions(State state)
{
    popcap::a3d::AnimationRender* player = player_for(state);
    if (!player)
        return {0, 0};
    const popcap::a3d::Bounds b = player->bounds();
    return {math::saturate_to_int(std::ceil(double(b.right) - b.left)),
            math::saturate_to_int(std::ceil(double(b.bottom) - b.top))};
}

bool A3DButtonSpot::hit_test(const math::Point2<int>& point, State state)
{
    const math::Point2<int> p = position(state);
    const math::Dimensions2<int> d = dimensions(state);
    return p.x() <= point.x() && int64_t(point.x()) < int64_t(p.x()) + d.width() && p.y() <= point.y() &&
           int64_t(point.y()) < int64_t(p.y()) + d.height();
}

} // namespace tovak::popcap_game::gui
