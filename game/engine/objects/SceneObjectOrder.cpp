/*
 * Compares two scene objects by the layer index of the scenes holding them and, only when those
 * tie, by their own deep level; the shared-pointer form dereferences both pointers, so neither may
 * be null.
 */
#include "game/engine/objects/SceneObjectOrder.h"

#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/RenderableSceneObject.h"

namespace tovak::popcap_game::kr_engine {

namespace {
int scene_key(const RenderableSceneObject& object)
{
    const ObjectScene* scene = object_scene(object);
    return scene ? scene->layer_index() : 0;
}
} // namespace

bool SceneObjectOrder::operator()(const RenderableSceneObject& a, const RenderableSceneObject& b) const
{
    const int ka = scene_key(a), kb = scene_key(b);
    if (ka < kb)
        return ascending_;
    if (kb < ka)
        return !ascending_;
    // Descending swaps the operands instead of negating the result, so equal levels give false
    // both ways, as a strict ordering needs.
    return ascending_ ? a.deep_level() < b.deep_level() : b.deep_level() < a.deep_level();
}

bool SceneObjectOrder::operator()(const std::shared_ptr<RenderableSceneObject>& a,
                                  const std::shared_ptr<RenderableSceneObject>& b) const
{
    return (*this)(*a, *b);
}

} // namespace tovak::popcap_game::kr_engine
