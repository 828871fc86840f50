/*
 * Keeps the process-wide services in one slot and supplies the base class's answers. Those are
 * empty pointers, empty lists and false, so a builder can run on them without special cases. Only
 * add_condition does real work here, passing the action to the complete-condition object.
 */
#include "game/engine/core/builder/SceneBuilderServices.h"

#include "game/engine/objects/TriggerSceneObject.h"
#include "game/engine/support/ServiceSlot.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// A local static is constructed at the first call, so the slot is ready even when another file's
// static initialisation sets the defaults.
ServiceSlot<SceneBuilderServices>& slot()
{
    static ServiceSlot<SceneBuilderServices> services;
    return services;
}

} // namespace

std::shared_ptr<SceneBuilderServices> SceneBuilderServices::get() { return slot().get(); }

void SceneBuilderServices::set_defaults(std::shared_ptr<SceneBuilderServices> services)
{
    slot().set_defaults(std::move(services));
}

void SceneBuilderServices::install(std::shared_ptr<SceneBuilderServices> services)
{
    slot().install(std::move(services));
}

logic::SceneObjectPtr SceneBuilderServices::create(const std::string& class_name)
{
    (void)class_name;
    return {};
}

void SceneBuilderServices::create_scene_objects(const std::string& scene_name, const logic::SceneObjectPtr& resources,
                                                Objects& out)
{
    (void)scene_name;
    (void)resources;
    out.clear();
}

void SceneBuilderServices::collect_items(ItemKind kind, const logic::BaseScene& scene, Objects& out)
{
    (void)kind;
    (void)scene;
    out.clear();
}

bool SceneBuilderServices::is_of_class(const logic::BaseSceneObject& object, const std::string& class_name)
{
    (void)object;
    (void)class_name;
    return false;
}

void SceneBuilderServices::add_condition(logic::BaseSceneObject& complete_condition, logic::ActionId id)
{
    // An object of any other class is passed over silently and no condition is recorded.
    if (auto* condition = dynamic_cast<CompleteConditionSceneObject*>(&complete_condition))
        condition->wait_for(id);
}

} // namespace tovak::popcap_game::kr_engine
