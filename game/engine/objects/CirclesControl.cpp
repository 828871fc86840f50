#include "game/engine/objects/CirclesControl.h"

#include "game/engine/objects/CirclesSceneObject.h"
#include "game/engine/objects/ObjectScene.h"

namespace tovak::popcap_game::kr_engine {

void CirclesControl::start()
{
    ObjectScene* scene = object_scene(*circles_);
    std::shared_ptr<ObjectResources> resources = scene ? scene->scene_resources() : nullptr;
    has_motion_ = resources && resources->kind("interface/circle_animation") == ObjectResources::animation_kind;
}

void CirclesControl::open()
{
    if (state_ == 1 || state_ == 3 || !has_motion_)
        return;
    close_requested_ = false;
    state_ = 1;
    motion_left_ = open_time_;
}

void CirclesControl::close()
{
    if (state_ == 0 || state_ == 2)
        return;
    close_requested_ = true;
}

void CirclesControl::fly(RenderableSceneObject& object, Completion completion)
{
    if (!object.renderable()) {
        if (completion)
            completion();
        return;
    }
    flights_.push_back({flight_time, std::move(completion)});
}

void CirclesControl::fly_from(RenderableSceneObject&, const std::shared_ptr<Sexy::Image>&, const math::Point2<int>&,
                              Completion completion)
{
    flights_.push_back({flight_time, std::move(completion)});
}

void CirclesControl::update(float seconds)
{
    std::vector<Completion> landed;
    for (auto it = flights_.begin(); it != flights_.end();) {
        it->left -= seconds;
        if (it->left <= 0) {
            landed.push_back(std::move(it->completion));
            it = flights_.erase(it);
        } else {
            ++it;
        }
    }
    for (Completion& c : landed)
        if (c)
            c();
    if (close_requested_ && flights_.empty()) {
        close_requested_ = false;
        state_ = 2;
        motion_left_ = close_time_;
    }
    if (state_ == 1 || state_ == 2) {
        motion_left_ -= seconds;
        if (motion_left_ <= 0)
            state_ = state_ == 1 ? 3 : 0;
    }
}

} // namespace tovak::popcap_game::kr_engine
