/*
 * Fades a scene object by moving its renderable's alpha from one value to another. A fade with
 * equal ends or no duration completes in start; others complete in step.
 */
#include "game/engine/support/RenderableSceneObjectFadeController.h"

#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/RenderableSceneObject.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

void RenderableSceneObjectFadeController::apply()
{
    if (object() && object()->renderable())
        object()->renderable()->set_alpha(current_);
}

void RenderableSceneObjectFadeController::done()
{
    finish();
    if (on_done_)
        on_done_();
}

void RenderableSceneObjectFadeController::start()
{
    from_ = std::clamp(from_, 0.0f, 1.0f);
    to_ = std::clamp(to_, 0.0f, 1.0f);
    current_ = from_;
    apply();
    if (to_ == from_ || duration_ <= 0)
        done();
}

// duration_ is the time for a full change of 1, so shorter fades end sooner: 0.25 to 0.75 with a
// duration of 2 takes 1 second.
void RenderableSceneObjectFadeController::step(float dt)
{
    if (to_ > from_) {
        current_ += dt / duration_;
        if (current_ >= to_)
            current_ = to_;
    } else {
        current_ -= dt / duration_;
        if (current_ <= to_)
            current_ = to_;
    }
    apply();
    // Exact comparison works because the branches above assign to_ itself on reaching it.
    if (current_ != to_)
        return;
    if (object())
        if (ObjectScene* scene = object_scene(*object()))
            scene->refresh_container_fader(object()->deep_level());
    done();
}

} // namespace tovak::popcap_game::kr_engine
