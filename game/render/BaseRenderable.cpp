/*
 * Keeps the state of a renderable and converts between its own coordinates and the screen. The
 * setters return early when nothing changes, so the hooks run on real changes only. Each
 * conversion builds its mapping afresh from the current owner, layer and deep level, so no stored
 * mapping has to be renewed when one of them changes.
 */
#include "game/render/BaseRenderable.h"

#include "game/render/RenderLayers.h"
#include "game/render/Renderer.h"

#include "tovak/Math.h"

#include <cmath>

namespace tovak::popcap_game {

namespace {

// The composite of the owner's zoom blocks over the renderable; the identity without any.
Renderer::ZoomMapping zoom_mapping(const BaseRenderable& r)
{
    if (!r.owner())
        return {};
    Renderer::ZoomChain chain;
    if (!r.owner()->zoom_chain(r.layer(), r.deep_level(), chain))
        return {};
    return Renderer::ZoomMapping(chain);
}

math::Point2<int> rounded(const math::Point2<float>& p)
{
    // Beyond the int range the nearest end.
    return {math::saturate_to_int(std::round(double(p.x()))), math::saturate_to_int(std::round(double(p.y())))};
}

math::Point2<float> as_float(const math::Point2<int>& p)
{
    return {static_cast<float>(p.x()), static_cast<float>(p.y())};
}

} // namespace

BaseRenderable::BaseRenderable() = default;
BaseRenderable::~BaseRenderable() = default;

void BaseRenderable::kill()
{
    if (dead_)
        return;
    // Set before the hook, so a kill from inside on_kill returns at once instead of recursing.
    dead_ = true;
    on_kill();
}

// A kill after this runs on_kill again.
void BaseRenderable::revive() { dead_ = false; }

void BaseRenderable::set_visible(bool visible)
{
    if (visible == visible_)
        return;
    visible_ = visible;
    on_visibility_changed();
}

void BaseRenderable::hide() { set_visible(false); }

void BaseRenderable::set_deep_level(int deep_level)
{
    if (deep_level == deep_level_)
        return;
    deep_level_ = deep_level;
    // Only marks the owner; without one there is no order to renew.
    if (owner_)
        owner_->needs_sort_ = true;
}

math::Point2<float> BaseRenderable::local_to_screen(const math::Point2<float>& p) const
{
    return zoom_mapping(*this).forward(p);
}

math::Point2<float> BaseRenderable::screen_to_local(const math::Point2<float>& p) const
{
    return zoom_mapping(*this).inverse(p);
}

math::Point2<int> BaseRenderable::local_to_screen(const math::Point2<int>& p) const
{
    return rounded(local_to_screen(as_float(p)));
}

math::Point2<int> BaseRenderable::screen_to_local(const math::Point2<int>& p) const
{
    return rounded(screen_to_local(as_float(p)));
}

math::Dimensions2<float> BaseRenderable::local_to_screen_size(const math::Dimensions2<float>& size) const
{
    return zoom_mapping(*this).forward(size);
}

math::Box2<int> BaseRenderable::local_to_screen_box(const math::Box2<int>& box) const
{
    const Renderer::ZoomMapping mapping = zoom_mapping(*this);
    const math::Point2<int> top_left = rounded(mapping.forward(as_float({box.left(), box.top()})));
    // Rounding the corners, not the size, keeps boxes with a common edge joined: at a scale of 1.5
    // about the origin, 1 to 2 becomes 2 to 3, and 2 to 3 becomes 3 to 5.
    const math::Point2<int> bottom_right = rounded(mapping.forward(as_float({box.right(), box.bottom()})));
    return math::Box2<int>::from_corners(top_left.x(), top_left.y(), bottom_right.x(), bottom_right.y());
}

} // namespace tovak::popcap_game
