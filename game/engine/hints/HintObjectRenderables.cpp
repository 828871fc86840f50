/*
 * Draws and times the hints on named objects, and moves a hint from one place to another. A scene
 * object's hint normally reads its place from the object at each call; while a mover is set, it
 * uses the stored target position, which the mover changes step by step. Objects and hints are
 * held weakly, so a hint does not keep its object alive.
 */
#include "game/engine/hints/HintObjectRenderables.h"

#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/RenderableSceneObject.h"

#include "sexy/Graphics.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

// The age grows for infinite hints too, so one made finite after 10 seconds finishes at its next
// update, being past the 4 seconds.
void HintRenderable::update(float dt)
{
    BaseHintRenderable::update(dt);
    age_ += dt;
    if (!infinite_ && age_ >= shown_time)
        set_finish(true);
}

// A ring of squares round the anchor, fading with the hint.
void HintRenderable::draw(Sexy::Graphics& g)
{
    const Sexy::Color before = g.GetColor();
    const math::Point2<int> at = position();
    // The fade becomes the alpha: at 0.5, 127.5 is rounded to 128. The colour set before is put
    // back below, since the graphics object belongs to the caller.
    g.SetColor(Sexy::Color(255, 230, 120, int(std::lround(255 * fade()))));
    for (int r : {18, 20})
        g.DrawRect(at.x() - r, at.y() - r, 2 * r, 2 * r);
    g.SetColor(before);
}

// Stores the object's present place as the target position, so there is a place to fall back on
// once the object is gone.
RenderableSceneObjectHintRenderable::RenderableSceneObjectHintRenderable(std::weak_ptr<RenderableSceneObject> object)
    : object_(std::move(object))
{
    if (auto shown = object_.lock()) {
        const math::Point2<int> at = object_hint_screen_point(*shown);
        set_target_position(float(at.x()), float(at.y()));
    }
}

math::Point2<int> RenderableSceneObjectHintRenderable::position() const
{
    if (!mover_)
        if (auto shown = object_.lock())
            return object_hint_screen_point(*shown);
    return HintRenderable::position();
}

void RenderableSceneObjectHintRenderable::update(float dt)
{
    HintRenderable::update(dt);
    if (mover_) {
        mover_->do_step(dt);
        // Dropping the finished mover makes position() follow the object again.
        if (mover_->is_finished())
            mover_.reset();
    }
}

MoveHintRenderableToObject::MoveHintRenderableToObject(std::weak_ptr<BaseHintRenderable> renderable,
                                                       std::weak_ptr<RenderableSceneObject> target)
    : renderable_(std::move(renderable)), target_(std::move(target))
{}

// The start is taken at the first step, not at construction. From x 100 to 200, after 0.125 of the
// 0.5 seconds m is 0.25 and x is 125. The target is read at each step, so an object that moves is
// still met; the cap at 1 keeps a long step from overshooting.
void MoveHintRenderableToObject::step(float dt)
{
    const auto renderable = renderable_.lock();
    const auto target = target_.lock();
    if (!renderable || renderable->is_dead() || !target) {
        finish();
        return;
    }
    if (!started_) {
        from_ = renderable->target_position();
        started_ = true;
    }
    elapsed_ += dt;
    const float m = std::min(1.0f, elapsed_ / move_time);
    const math::Point2<int> to = object_hint_screen_point(*target);
    renderable->set_target_position(from_.x() + m * (float(to.x()) - from_.x()),
                                    from_.y() + m * (float(to.y()) - from_.y()));
    if (m >= 1)
        finish();
}

} // namespace tovak::popcap_game::kr_engine
