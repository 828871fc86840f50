/*
 * Supplies the default answers to what scene exits ask of the engine, and the shared slot through
 * which another implementation replaces them. Callers fetch the current service with get and call
 * its virtual methods. The defaults need no engine state except for the list of objects to find,
 * which is searched in the scene.
 */
#include "game/engine/support/SceneExitServices.h"

#include "game/logic/GameStat.h"
#include "game/logic/ObjectTree.h"

#include "game/engine/support/ServiceSlot.h"

namespace tovak::popcap_game::kr_engine {

namespace {

ServiceSlot<SceneExitServices>& slot()
{
    // Built on first use, so it is ready whatever the order of static initialisation.
    static ServiceSlot<SceneExitServices> services;
    return services;
}

} // namespace

std::shared_ptr<SceneExitServices> SceneExitServices::get() { return slot().get(); }

void SceneExitServices::install(std::shared_ptr<SceneExitServices> services) { slot().install(std::move(services)); }

bool SceneExitServices::test_active_conditions(const NamedProperties& conditions, logic::BaseScene* scene)
{
    (void)scene;
    static const BasicStrDup active_key(std::string("active"));
    // The starting value for a record without the flag; the condition list itself is not looked
    // at.
    bool active = true;
    conditions.get_bool(active_key, active);
    return active;
}

void SceneExitServices::read_actions(const std::string& list, const std::string& path, const std::string& manager_id,
                                     std::vector<std::shared_ptr<NamedProperties>>& out)
{
    (void)list;
    (void)path;
    (void)manager_id;
    out.clear();
}

bool SceneExitServices::has_open_container(logic::BaseScene* scene)
{
    (void)scene;
    return false;
}

bool SceneExitServices::has_scene_resources(logic::BaseScene* scene)
{
    (void)scene;
    // Keeps hit_test on plain rectangles without marking the mask as looked up.
    return false;
}

std::shared_ptr<Sexy::Image> SceneExitServices::scene_image(logic::BaseScene* scene, const std::string& id)
{
    (void)scene;
    (void)id;
    return {};
}

std::shared_ptr<logic::BaseSceneObject> SceneExitServices::objects_to_find_by_name(logic::BaseScene* scene)
{
    if (!scene)
        return {};
    // The first object of the matching type wins.
    for (size_t i = 0; i < scene->objects_count(); ++i) {
        const logic::SceneObjectPtr& object = scene->object_at(unsigned(i));
        if (dynamic_cast<ObjectsToFindByName*>(object.get()))
            return object;
    }
    return {};
}

bool SceneExitServices::has_pending_takes(logic::BaseSceneObject& objects_to_find)
{
    // An object of another type has no pending takes.
    const auto* list = dynamic_cast<const ObjectsToFindByName*>(&objects_to_find);
    return list && list->removals_pending();
}

} // namespace tovak::popcap_game::kr_engine
