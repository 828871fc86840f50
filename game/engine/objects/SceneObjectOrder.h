#pragma once
// The order of scene objects by the sort key of the scene that holds them, then by deep level:
// ascending for drawing (the lowest scene key and deep level first), descending for the topmost
// first. An object outside a scene has the key 0.
#include <memory>

namespace tovak::popcap_game::kr_engine {

class RenderableSceneObject;

class SceneObjectOrder {
public:
    explicit SceneObjectOrder(bool ascending) : ascending_(ascending) {}
    bool operator()(const std::shared_ptr<RenderableSceneObject>& a,
                    const std::shared_ptr<RenderableSceneObject>& b) const;
    bool operator()(const RenderableSceneObject& a, const RenderableSceneObject& b) const;

private:
    bool ascending_;
};

// The ascending order, as the property system's comparison of scene objects.
inline SceneObjectOrder scene_object_order() { return SceneObjectOrder(true); }

} // namespace tovak::popcap_game::kr_engine
