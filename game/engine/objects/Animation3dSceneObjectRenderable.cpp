/*
 * Forwards placement, colour, time and sound state to one animation player and decides when that
 * player holds an animation. Drawing, hit tests and size or name queries load a lazy animation on
 * demand, while the setters work on the player without loading. The player object itself outlives
 * an unload. The update advances time while visible and handles a hide once; the step after it
 * releases what a lazy renderable no longer needs.
 */
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"

#include "game/engine/objects/objects_local.h"

#include <algorithm>
#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

Animation3dSceneObjectRenderable::Animation3dSceneObjectRenderable(std::shared_ptr<popcap::a3d::Animation> animation,
                                                                   int deep_level)
{
    // The lazy and loaded flags keep their defaults here, false and true, so this animation is
    // neither loaded on demand nor released later.
    player_->set_animation(std::move(animation));
    set_deep_level(deep_level);
}

Animation3dSceneObjectRenderable::Animation3dSceneObjectRenderable(std::string animation_id, int deep_level,
                                                                   std::shared_ptr<ObjectAnimationLoader> loader)
    : animation_id_(std::move(animation_id)), loader_(std::move(loader)), lazy_(true), loaded_(false)
{
    set_deep_level(deep_level);
}

void Animation3dSceneObjectRenderable::ensure_loaded()
{
    if (!lazy_ || loaded_)
        return;
    // The flag is set before loading, so a missing loader, an empty id or a failed load is not
    // retried on every call. The next try comes only after after_update has cleared the flag.
    loaded_ = true;
    if (loader_ && !animation_id_.empty())
        player_->set_animation(loader_->load(animation_id_));
}

void Animation3dSceneObjectRenderable::after_update()
{
    // A query on an invisible object can load the animation, which then lasts only until this
    // point. Clearing the names ends the validity of references that object_name returned.
    if (lazy_ && loaded_ && !is_visible()) {
        player_->set_animation(nullptr);
        object_names_.clear();
        loaded_ = false;
    }
}

void Animation3dSceneObjectRenderable::update(float dt)
{
    // While paused, a hide is not handled either. The flag keeps its value, so the first update
    // after resuming deals with it if the object is still invisible.
    if (paused_)
        return;
    if (is_visible()) {
        ensure_loaded();
        invisible_handled_ = false;
        player_->update(speed_ * dt);
        return;
    }
    // The flag starts as true, so an object that has never been updated while visible skips the
    // sound stop and the rewind.
    if (invisible_handled_)
        return;
    invisible_handled_ = true;
    player_->stop_sounds(0.1);
    if (restart_on_show_)
        player_->set_time(0);
}

void Animation3dSceneObjectRenderable::on_visibility_changed()
{
    if (restart_on_show_) {
        player_->set_time(0);
        return;
    }
    const bool sounds = player_->sounds_enabled();
    // Setting the time can start sounds, so they are switched off around it while the object is
    // invisible. The flag then gets its earlier value back, not simply true.
    if (!is_visible())
        player_->set_sounds_enabled_flag(false);
    player_->set_time(player_->time());
    player_->set_sounds_enabled_flag(sounds);
}

void Animation3dSceneObjectRenderable::draw(Sexy::Graphics& g)
{
    // The texture-stage operations belong to the Direct3D path; the software renderer has none.
    ensure_loaded();
    player_->draw(g);
}

void Animation3dSceneObjectRenderable::set_x(float x) { set_position(math::Point2<float>(x, position().y())); }
void Animation3dSceneObjectRenderable::set_y(float y) { set_position(math::Point2<float>(position().x(), y)); }

void Animation3dSceneObjectRenderable::set_scale(float sx, float sy)
{
    // Negative factors become 0, so a scale cannot mirror the animation: (-1, 2) gives 0 by 2.
    // Depth stays at 1.
    player_->set_scale(std::max(sx, 0.0f), std::max(sy, 0.0f), 1.0f);
}

void Animation3dSceneObjectRenderable::set_position(const math::Point2<int>& p)
{
    player_->set_position(static_cast<float>(p.x()), static_cast<float>(p.y()));
}

void Animation3dSceneObjectRenderable::set_position(const math::Point2<float>& p)
{
    player_->set_position(p.x(), p.y());
}

void Animation3dSceneObjectRenderable::set_alpha(float alpha)
{
    alpha = std::clamp(alpha, 0.0f, 1.0f);
    // Adding 0.5 rounds to the nearest step: 0.5 becomes 128, which alpha() reports as about
    // 0.502.
    set_color(Sexy::Color(255, 255, 255, static_cast<int>(alpha * 255.0f + 0.5f)));
}

void Animation3dSceneObjectRenderable::set_color(const Sexy::Color& color)
{
    color_ = color;
    player_->set_color(color);
}

void Animation3dSceneObjectRenderable::set_angle(float angle, float cx, float cy)
{
    angle_ = angle;
    center_ = {cx, cy};
    player_->set_rotation(angle, cx, cy);
}

math::Point2<float> Animation3dSceneObjectRenderable::position() const
{
    float x = 0, y = 0;
    player_->position(x, y);
    return {x, y};
}

math::Point2<int> Animation3dSceneObjectRenderable::int_position() const { return round_point(position()); }

math::Dimensions2<int> Animation3dSceneObjectRenderable::dimensions()
{
    const popcap::a3d::Bounds b = bounds();
    // The extent is rounded, not each edge: bounds from 10.2 to 20.9 are 10.7 wide and give 11.
    return {round_half_away(b.right - b.left), round_half_away(b.bottom - b.top)};
}

bool Animation3dSceneObjectRenderable::is_ready()
{
    ensure_loaded();
    return player_->has_animation();
}

bool Animation3dSceneObjectRenderable::hit_test(const math::Point2<int>& point)
{
    ensure_loaded();
    if (!player_->has_animation())
        return false;
    const math::Point2<int> p = screen_to_local(point);
    const popcap::a3d::Bounds b = player_->bounds();
    const float x = static_cast<float>(p.x()), y = static_cast<float>(p.y());
    // Bounds from 0 to 100 accept x = 0 and reject x = 100. This cheap test comes first; inside it
    // the player's own test decides.
    if (!(b.left <= x && x < b.right && b.top <= y && y < b.bottom))
        return false;
    return player_->hit_test(x, y) != nullptr;
}

void Animation3dSceneObjectRenderable::set_time(float t)
{
    const bool sounds = player_->sounds_enabled();
    if (!is_visible())
        player_->set_sounds_enabled_flag(false);
    player_->set_time(t);
    player_->set_sounds_enabled_flag(sounds);
}

void Animation3dSceneObjectRenderable::set_paused(bool paused)
{
    // Repeating the current state must do nothing, because enabling sounds again would restart the
    // cues due at this time.
    if (paused == paused_)
        return;
    paused_ = paused;
    if (paused)
        player_->disable_sounds(); // stops the playing ones with a fade of 0.008 s
    else
        player_->enable_sounds(); // sets the time again, which restarts the cues due then
}

void Animation3dSceneObjectRenderable::set_restart_on_show(bool restart)
{
    restart_on_show_ = restart;
    // An object already hidden has had its visibility change, so the rewind is done here at once.
    if (restart && !is_visible())
        player_->set_time(0);
}

const std::shared_ptr<popcap::a3d::Animation>& Animation3dSceneObjectRenderable::animation()
{
    ensure_loaded();
    return player_->animation();
}

float Animation3dSceneObjectRenderable::length()
{
    ensure_loaded();
    return player_->length();
}

popcap::a3d::Bounds Animation3dSceneObjectRenderable::bounds()
{
    ensure_loaded();
    return player_->bounds();
}

size_t Animation3dSceneObjectRenderable::object_names_count()
{
    ensure_loaded();
    // The names are copied on first use and keep their indices until the animation is released.
    if (object_names_.empty() && player_->has_animation())
        for (const auto& [name, node] : player_->animation()->named_nodes)
            object_names_.push_back(name);
    return object_names_.size();
}

const std::string& Animation3dSceneObjectRenderable::object_name(size_t index)
{
    // Called for its side effect: it loads the animation and fills the list that the index refers
    // to.
    object_names_count();
    return object_names_.at(index);
}

} // namespace tovak::popcap_game::kr_engine
