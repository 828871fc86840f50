#pragma once
// What the scene's exits ask of the engine's other parts: the conditions and actions of level data,
// the scene's resources, its open container and its list of objects to find. The engine's action
// runtime and scene objects install the real answers; until then the defaults hold (conditions
// hold, no actions, no resources, no open container; the pending takes are the engine list's).
#include "resources/NamedProperties.h"

#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}

namespace tovak::popcap_game::logic {
class BaseScene;
class BaseSceneObject;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

class SceneExitServices {
public:
    virtual ~SceneExitServices() = default;

    // The one installed; the defaults when none is.
    static std::shared_ptr<SceneExitServices> get();
    static void install(std::shared_ptr<SceneExitServices> services); // null restores the defaults

    // Whether the record's "active" flag and conditions hold for the scene.
    virtual bool test_active_conditions(const NamedProperties& conditions, logic::BaseScene* scene);
    // Refills the list with one record per entry of the list text, read below the node path.
    virtual void read_actions(const std::string& list, const std::string& path, const std::string& manager_id,
                              std::vector<std::shared_ptr<NamedProperties>>& out);
    virtual bool has_open_container(logic::BaseScene* scene);
    // Whether the scene has its resources object; its image of the id, empty when it has none.
    virtual bool has_scene_resources(logic::BaseScene* scene);
    virtual std::shared_ptr<Sexy::Image> scene_image(logic::BaseScene* scene, const std::string& id);
    // The scene's list of objects to find by name, and whether it holds takes still to process (its
    // removals still pending).
    virtual std::shared_ptr<logic::BaseSceneObject> objects_to_find_by_name(logic::BaseScene* scene);
    virtual bool has_pending_takes(logic::BaseSceneObject& objects_to_find);
};

} // namespace tovak::popcap_game::kr_engine
