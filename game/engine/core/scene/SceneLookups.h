#pragma once
// The look-ups that need the engine's own scene and input handler: the input handler of a scene,
// the resources of a scene, and the scene's live material objects. Like the engine's other
// look-ups (util/Lookups.h) none keeps state, and a missing link gives an empty result.
#include "game/engine/base/data/EngineServices.h"

#include "tovak/Point2.h"

#include <memory>
#include <vector>

namespace tovak::popcap_game::logic {
class BaseScene;
class BaseSceneObject;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

class KestrelRoadScene;
class KestrelRoadSceneInputHandler;
class MaterialSceneObject;
class SceneResourcesObject;

// The scene's input handler: the engine scene's own (empty when of another class), for any other
// scene the first input handler among its objects.
std::shared_ptr<KestrelRoadSceneInputHandler> scene_input_handler(const logic::BaseScene& scene);
// The scene has a handler ready for input: no lock of scripts or effects holds it, and no effect of
// its own (an object flying back) is alive. The scene's own motions and zoom do not concern it.
bool scene_input_idle(const logic::BaseScene& scene);
// The scene has a handler and the object it carries with the pointer is still alive.
bool scene_carries_object(const logic::BaseScene& scene);
// The last pointer position the input handler of the game's current scene knows; (0, 0) without
// a scene or handler.
math::Point2<int> current_pointer_position(const ActionGame* game);

// The resources object of the object's scene (empty while detached) and of the game's current scene.
std::shared_ptr<SceneResourcesObject> scene_resources_of(const logic::BaseSceneObject& object);
std::shared_ptr<SceneResourcesObject> current_scene_resources(const ActionGame& game);

// Every live material object of the scene, in drawing order (the output is emptied first).
void collect_live_material_objects(const KestrelRoadScene& scene,
                                   std::vector<std::shared_ptr<MaterialSceneObject>>& out);
// The same without container frames: the objects hit tests and cover tests look at.
void collect_renderable_objects(const KestrelRoadScene& scene, std::vector<std::shared_ptr<MaterialSceneObject>>& out);

} // namespace tovak::popcap_game::kr_engine
