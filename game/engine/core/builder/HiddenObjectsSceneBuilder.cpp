/*
 * Fills a scene in a fixed order, with each object coming from the installed services and empty
 * ones skipped. The task lists depend on what is already in the scene: a list is made only if a
 * search finds items of its kind, and only an added list gives the complete-condition object
 * something to wait for. Derived builders change the lists by name and by contour and the final
 * extra object through the virtual creators, while the order stays in build().
 */
#include "game/engine/core/builder/HiddenObjectsSceneBuilder.h"

#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/core/builder/SceneBuilderServices.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// Adds the object when there is one; whether it was added.
bool add(logic::BaseScene& scene, const logic::SceneObjectPtr& object)
{
    if (!object)
        return false;
    scene.add_object(object);
    return true;
}

} // namespace

bool HiddenObjectsSceneBuilder::build(const popcap::xml::Node& node, logic::BaseScene* scene)
{
    (void)node;
    // A null scene counts as built: nothing is created and the result is still true.
    if (!scene)
        return true;
    const std::shared_ptr<SceneBuilderServices> services = SceneBuilderServices::get();
    // Kept in a variable because the scene's data objects are built from it below; it may be
    // empty, and add() then skips it.
    const logic::SceneObjectPtr resources = services->create("SceneResourcesObject");
    add(*scene, resources);
    add(*scene, services->create("KeyHolderSceneObject"));
    add(*scene, services->create("SoundsSceneObject"));
    const logic::SceneObjectPtr complete = services->create("CompleteConditionSceneObject");
    add(*scene, complete);
    add(*scene, services->create("LanternSceneObject"));
    add(*scene, services->create("UltraVioletLanternSceneObject"));
    add(*scene, services->create("BlinksSceneObject"));

    SceneBuilderServices::Objects objects;
    services->create_scene_objects(scene->name(), resources, objects);
    for (const logic::SceneObjectPtr& object : objects)
        add(*scene, object);

    // Without a complete-condition object the task lists are still added, but no condition is
    // recorded.
    const auto condition = [&](logic::ActionId id) {
        if (complete)
            services->add_condition(*complete, id);
    };
    using Kind = SceneBuilderServices::ItemKind;
    // The search reads the scene itself, so it has to follow the loop that adds the data objects.
    // The vector can be reused because collect_items clears it.
    services->collect_items(Kind::by_name, *scene, objects);
    // The order of the tests matters: no list is created without items, and no condition is set
    // for a list that was not added, which would leave completion waiting for an action of a
    // missing list.
    if (!objects.empty() && add(*scene, create_by_name_task()))
        condition(ids::necessary_objects_by_name_taked);
    services->collect_items(Kind::by_type, *scene, objects);
    if (!objects.empty() && add(*scene, services->create("NecessaryObjectsByTypeSceneObject")))
        condition(ids::necessary_objects_by_type_taked);
    services->collect_items(Kind::by_contour, *scene, objects);
    if (!objects.empty() && add(*scene, create_by_contour_task()))
        condition(ids::necessary_objects_by_contour_taked);

    add(*scene, services->create("ItemsByNameGroupManagerSceneObject"));
    // Comes after the task lists because an override may look for them in the scene, as the
    // Ferrowick3 one does.
    add(*scene, create_extra_object(*scene));
    return true;
}

logic::SceneObjectPtr HiddenObjectsSceneBuilder::create_by_name_task()
{
    return SceneBuilderServices::get()->create("NecessaryObjectsByNameSceneObject");
}

logic::SceneObjectPtr HiddenObjectsSceneBuilder::create_by_contour_task()
{
    return SceneBuilderServices::get()->create("NecessaryObjectsByContourSceneObject");
}

logic::SceneObjectPtr HiddenObjectsSceneBuilder::create_extra_object(logic::BaseScene& scene)
{
    (void)scene;
    return {};
}

logic::SceneObjectPtr Ferrowick3HiddenObjectsSceneBuilder::create_by_name_task()
{
    return SceneBuilderServices::get()->create("Ferrowick3NecessaryObjectsByNameSceneObject");
}

logic::SceneObjectPtr Ferrowick3HiddenObjectsSceneBuilder::create_extra_object(logic::BaseScene& scene)
{
    const std::shared_ptr<SceneBuilderServices> services = SceneBuilderServices::get();
    // Returns at the first list found, so a scene with two or three lists still gets one penalty
    // object.
    for (const char* list : {"NecessaryObjectsByNameSceneObject", "NecessaryObjectsByContourSceneObject",
                             "NecessaryObjectsByTypeSceneObject"})
        for (size_t i = 0; i < scene.objects_count(); ++i)
            if (services->is_of_class(*scene.object_at(unsigned(i)), list))
                return services->create("ClickPenaltySceneObject");
    return {};
}

void register_scene_builders(SceneBuilders& builders)
{
    builders["hidden_objects"] = std::make_shared<HiddenObjectsSceneBuilder>();
}

void register_ferrowick3_scene_builders(SceneBuilders& builders)
{
    // Uses the same key as register_scene_builders, so whichever of the two runs last on a map
    // decides its builder.
    builders["hidden_objects"] = std::make_shared<Ferrowick3HiddenObjectsSceneBuilder>();
}

} // namespace tovak::popcap_game::kr_engine
