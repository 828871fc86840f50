#pragma once
// The base of controllers that act on one renderable scene object: the object's add_controller
// makes the object their target and then calls start.
#include "game/render/BaseController.h"

namespace tovak::popcap_game::kr_engine {

class RenderableSceneObject;

class RenderableSceneObjectController : public BaseController {
public:
    virtual void start() {}

    RenderableSceneObject* object() const { return object_; }

private:
    friend class RenderableSceneObject;
    RenderableSceneObject* object_ = nullptr; // not owned; set by add_controller
};

} // namespace tovak::popcap_game::kr_engine
