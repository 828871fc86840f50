#include "game/engine/core/builder/SceneBuilderServices.h"

#include "game/engine/objects/TriggerSceneObject.h"

#include <mutex>

namespace tovak::popcap_game::kr_engine {

namespace {

std::mutex& services_mutex()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<SceneBuilderServices>& installed()
{
    static std::shared_ptr<SceneBuilderServices> services;
    return services;
}

std::shared_ptr<SceneBuilderServices>& defaults()
{
    static std::shared_ptr<SceneBuilderServices> services = std::make_shared<SceneBuilderServices>();
    return services;
}

} // namespace

std::shared_ptr<SceneBuilderServices> SceneBuilderServices::get()
{
    std::lock_guard<std::mutex> lock(services_mutex());
    return installed() ? installed() : defaults();
}

void SceneBuilderServices::set_defaults(std::shared_ptr<SceneBuilderServices> services)
{
    std::lock_guard<std::mutex> lock(services_mutex());
    defaults() = services ? std::move(services) : std::make_shared<SceneBuilderServices>();
}

void SceneBuilderServices::install(std::shared_ptr<SceneBuilderServices> services)
{
    std::lock_guard<std::mutex> lock(services_mutex());
    installed() = std::move(services);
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
    if (auto* condition = dynamic_cast<CompleteConditionSceneObject*>(&complete_condition))
        condition->wait_for(id);
}

} // namespace tovak::popcap_game::kr_engine
