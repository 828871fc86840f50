/*
 * Answers questions about a scene by casting it to the engine's own class and following its links.
 * The input questions go through scene_input_handler, so readiness, the carried object and the
 * pointer position speak of the same handler. The resource look-ups reach the scene from an
 * object's owner or from the game's current scene. Both material look-ups use one collector, and
 * the second then filters what it gathered.
 */
#include "game/engine/core/scene/SceneLookups.h"

#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/ContainerFrameSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/util/Lookups.h"

namespace tovak::popcap_game::kr_engine {

std::shared_ptr<KestrelRoadSceneInputHandler> scene_input_handler(const logic::BaseScene& scene)
{
    // For an engine scene the answer ends here, even when it is null; the objects are searched
    // just for scenes of other classes.
    if (const auto* engine_scene = dynamic_cast<const KestrelRoadScene*>(&scene))
        return std::dynamic_pointer_cast<KestrelRoadSceneInputHandler>(engine_scene->input_handler());
    return find_first_scene_object<KestrelRoadSceneInputHandler>(scene);
}

bool scene_input_idle(const logic::BaseScene& scene)
{
    const std::shared_ptr<KestrelRoadSceneInputHandler> handler = scene_input_handler(scene);
    // A scene without a handler counts as not idle, so false does not prove that something is
    // holding the input.
    return handler && handler->ready_for_input();
}

bool scene_carries_object(const logic::BaseScene& scene)
{
    const std::shared_ptr<KestrelRoadSceneInputHandler> handler = scene_input_handler(scene);
    return handler && handler->object_in_hand();
}

math::Point2<int> current_pointer_position(const ActionGame* game)
{
    const std::shared_ptr<ActionScene> scene = game ? game->current_action_scene() : nullptr;
    // An ActionScene need not be a BaseScene, hence the checked cast. Casting a null pointer gives
    // null, so a missing scene needs no test of its own.
    const auto* base = dynamic_cast<const logic::BaseScene*>(scene.get());
    const std::shared_ptr<KestrelRoadSceneInputHandler> handler = base ? scene_input_handler(*base) : nullptr;
    return handler ? handler->current_position() : math::Point2<int>(0, 0);
}

std::shared_ptr<SceneResourcesObject> scene_resources_of(const logic::BaseSceneObject& object)
{
    const auto* scene = dynamic_cast<const KestrelRoadScene*>(object.owner());
    return scene ? scene->resources() : nullptr;
}

std::shared_ptr<SceneResourcesObject> current_scene_resources(const ActionGame& game)
{
    // Held in a local so that the scene stays alive while its resources are fetched.
    const std::shared_ptr<ActionScene> scene = game.current_action_scene();
    const auto* engine_scene = dynamic_cast<const KestrelRoadScene*>(scene.get());
    return engine_scene ? engine_scene->resources() : nullptr;
}

void collect_live_material_objects(const KestrelRoadScene& scene,
                                   std::vector<std::shared_ptr<MaterialSceneObject>>& out)
{
    collect_material_objects<MaterialSceneObject>(scene, out);
}

void collect_renderable_objects(const KestrelRoadScene& scene, std::vector<std::shared_ptr<MaterialSceneObject>>& out)
{
    collect_material_objects<MaterialSceneObject>(scene, out);
    // The cast serves as the test: a non-null result marks a container frame, which is erased. The
    // others keep their drawing order.
    std::erase_if(out, [](const auto& object) { return dynamic_cast<ContainerFrameSceneObject*>(object.get()); });
}

} // namespace tovak::popcap_game::kr_engine
