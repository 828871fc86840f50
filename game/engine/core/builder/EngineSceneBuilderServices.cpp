/*
 * Answers the scene builder's requests with real engine objects. New objects come from the class
 * factory found under a fixed prefix. A scene's own objects are built from its resources object
 * once its level file has been asked for. Items already in a scene are picked out by dynamic type,
 * so that search sees only what was added before it. Nothing is kept between calls.
 */
#include "game/engine/core/builder/EngineSceneBuilderServices.h"

#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/base/data/ObjectResources.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByTypeSceneObject.h"
#include "game/engine/objects/PasswordHolderSceneObject.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/objects/TakeableSceneObject.h"

#include "tovak/AbstractFactory.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// Both the factory look-up and the class_name() comparison use this prefix, so
// "KeyHolderSceneObject" is sought as "class tovak::popcap_game::kr_engine::KeyHolderSceneObject".
const std::string class_prefix = "class tovak::popcap_game::kr_engine::";

// Appends without clearing, so the caller empties the list first. The cast also accepts classes
// derived from T.
template <class T>
void collect(const logic::BaseScene& scene, SceneBuilderServices::Objects& out)
{
    for (size_t i = 0; i < scene.objects_count(); ++i) {
        const logic::SceneObjectPtr& object = scene.object_at(unsigned(i));
        if (dynamic_cast<T*>(object.get()))
            out.push_back(object);
    }
}

} // namespace

logic::SceneObjectPtr EngineSceneBuilderServices::create(const std::string& class_name)
{
    AbstractFactory* factory = AbstractFactory::find((class_prefix + class_name).c_str());
    if (!factory)
        return {};
    auto* object = static_cast<io::Object*>(factory->create());
    // The smart pointer takes over the raw object here. An object of another kind has no owner, so
    // it is deleted below.
    if (auto* scene_object = dynamic_cast<logic::BaseSceneObject*>(object))
        return logic::SceneObjectPtr(scene_object);
    delete object;
    return {};
}

void EngineSceneBuilderServices::create_scene_objects(const std::string& scene_name,
                                                      const logic::SceneObjectPtr& resources, Objects& out)
{
    out.clear();
    // The cast of an empty pointer is null as well, so a scene without a resources object also
    // ends with an empty list.
    auto* lookups = dynamic_cast<ObjectResources*>(resources.get());
    if (!lookups)
        return;
    level_files(scene_name); // the objects' records are read from the scene's level file
    SceneObjects objects;
    build_scene_objects(scene_name, *lookups, objects);
    out.assign(objects.begin(), objects.end());
    if (auto holder = make_password_holder(scene_name))
        out.push_back(holder);
}

void EngineSceneBuilderServices::collect_items(ItemKind kind, const logic::BaseScene& scene, Objects& out)
{
    out.clear();
    switch (kind) {
    case ItemKind::by_name: collect<ItemByNameSceneObject>(scene, out); break;
    case ItemKind::by_type: collect<ItemByTypeSceneObject>(scene, out); break;
    case ItemKind::by_contour: collect<ItemByContourSceneObject>(scene, out); break;
    }
}

bool EngineSceneBuilderServices::is_of_class(const logic::BaseSceneObject& object, const std::string& class_name)
{
    // The lists of objects to find, of which subclasses exist; any other class by its own name.
    if (class_name == "NecessaryObjectsByNameSceneObject")
        return dynamic_cast<const NecessaryObjectsByNameSceneObject*>(&object) != nullptr;
    if (class_name == "NecessaryObjectsByTypeSceneObject")
        return dynamic_cast<const NecessaryObjectsByTypeSceneObject*>(&object) != nullptr;
    if (class_name == "NecessaryObjectsByContourSceneObject")
        return dynamic_cast<const NecessaryObjectsByContourSceneObject*>(&object) != nullptr;
    // An exact match: unlike in the three tests above, an object of a derived class does not
    // count.
    return object.class_name() == class_prefix + class_name;
}

} // namespace tovak::popcap_game::kr_engine
