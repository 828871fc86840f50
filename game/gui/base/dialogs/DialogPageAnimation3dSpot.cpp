/*
 * Turns a resource name into a running 3-D player as late as possible. The constructor and
 * set_animation store the name and drop player_; the first draw or hit_test after that builds a
 * new one through load_animation. update moves the player's time on once it exists, and draw and
 * hit_test hand it the spot's current position before they use it. unload_resources asks the
 * shared DialogResources to unload the animation under the same name and common flag that the load
 * used.
 */
#include "game/gui/base/dialogs/DialogPageAnimation3dSpot.h"

#include "game/gui/base/dialogs/DialogResources.h"

#include "animation/render/AnimationRender.h"
#include "app/Utils.h"
#include "properties/Property.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"

#include <cmath>

namespace tovak::popcap_game::gui {

DialogPageAnimation3dSpot::DialogPageAnimation3dSpot(std::shared_ptr<DialogResources> resources, popcap::Control* owner,
                                                     const std::string& path, const std::string& manager_id,
                                                     bool design_mode)
    : resources_(std::move(resources)), design_mode_(design_mode)
{
    // The updaters below capture `this` raw, so the holder must not call them once the spot is
    // gone.
    popcap::PropertySpotHolder& h = open_spot_holder(&rect_, owner, path, manager_id);
    auto bool_updater = [](std::function<void(bool)> f) {
        return std::make_shared<properties::PropertyValueUpdater<bool>>(std::move(f));
    };
    unload_on_die_ =
        h.bool_value("unload_resource_on_die", false, bool_updater([this](bool v) { unload_on_die_ = v; }));
    read_die_on_page(h);
    common_resource_ = h.bool_value("common_resource", false, bool_updater([this](bool v) { common_resource_ = v; }));
    read_deep_level(h);
    set_animation(h.value("animation", "", properties::make_property_value_updater([this](const std::string& name) {
                              set_animation(name);
                          })));
    const math::Point2<int> at = h.position_value(
        "position", math::Point2<int>(0, 0),
        properties::make_point_updater([this](const math::Point2<int>& p) { set_position(p.x(), p.y()); }));
    set_position(at.x(), at.y());
}

DialogPageAnimation3dSpot::~DialogPageAnimation3dSpot() = default;

void DialogPageAnimation3dSpot::set_animation(const std::string& name)
{
    animation_name_ = name;
    player_.reset();
}

// Drops the old player first, so a name that is not found leaves no player instead of the previous
// animation. player_ then stays null and each later draw or hit test tries again.
void DialogPageAnimation3dSpot::load_animation()
{
    player_.reset();
    std::shared_ptr<popcap::a3d::Animation> animation =
        resources_ ? resources_->animation(animation_name_, common_resource_) : nullptr;
    if (!animation)
        return;
    player_ = std::make_shared<popcap::a3d::AnimationRender>();
    player_->set_animation(std::move(animation));
}

void DialogPageAnimation3dSpot::update(float dt)
{
    // Nothing is loaded here, so the animation's time stands still until a draw or hit test has
    // built the player.
    DialogPageSpot::update(dt);
    if (player_)
        player_->update(dt);
}

void DialogPageAnimation3dSpot::draw(Sexy::Graphics& g)
{
    if (!player_) {
        load_animation();
        // Runs just in the draw that loads the player. The bounds at time 0 go into the
        // "dimensions" property as rounded text: left 10.2, right 110.6, top 0 and bottom 49.5
        // give "100; 50".
        if (design_mode_ && player_) {
            const popcap::a3d::Animation::Rect b = player_->animation()->bounds_at(0);
            const long w = std::lround(b.right - b.left), h = std::lround(b.bottom - b.top);
            spot_holder().get_property("dimensions", "", {})->set_value(std::to_string(w) + "; " + std::to_string(h));
        }
    }
    // Written as !(alpha > 0) so that a NaN alpha also draws nothing.
    if (!player_ || !(alpha() > 0))
        return;
    player_->set_position(float(position().x()), float(position().y()));
    player_->set_color(popcap::white_with_alpha(alpha()));
    player_->draw(g);
}

bool DialogPageAnimation3dSpot::hit_test(const math::Point2<int>& p)
{
    if (!player_)
        load_animation();
    if (!player_)
        return false;
    // The texel drawn under the point; a texel of alpha 0 is passed over.
    uint32_t texel = 0;
    // The lambda captures nothing and writes its result through `context`, which is &texel below.
    // Returning false rejects the texel, so texel stays 0 unless one with some alpha is taken.
    auto take = [](const popcap::a3d::Object&, const Sexy::Color& c, void* context) {
        if (c.mAlpha <= 0)
            return false;
        *static_cast<uint32_t*>(context) = uint32_t(c.ToInt());
        return true;
    };
    player_->set_position(float(position().x()), float(position().y()));
    if (!player_->hit_test(float(p.x()), float(p.y()), take, &texel))
        return false;
    // The top byte of the packed colour is its alpha: 0x80FFFFFF >> 24 is 128, a hit.
    return (texel >> 24) != 0;
}

void DialogPageAnimation3dSpot::unload_resources()
{
    if (unload_on_die_ && resources_)
        resources_->unload(animation_name_, common_resource_);
}

} // namespace tovak::popcap_game::gui
