// The choice list of util/ValueSelecters.h over the objects a scene's level data makes: it asks the
// scene-object factory, so it is built beside it.
#include "game/engine/util/ValueSelecters.h"

#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/util/Lookups.h"

#include <map>
#include <mutex>

namespace tovak::popcap_game::kr_engine {

namespace {

// Scene name -> kind -> object names, kept for the run.
struct StaticObjects {
    // Guards scenes; both build and forget_scenes take it before touching the map.
    std::mutex lock;
    std::map<std::string, std::map<std::string, std::vector<std::string>>> scenes;
};

StaticObjects& static_objects()
{
    // Made on the first call, so it does not depend on the order in which other static objects are
    // set up.
    static StaticObjects cache;
    return cache;
}

} // namespace

StaticSceneObjectsPropertyValueSelecter::StaticSceneObjectsPropertyValueSelecter(std::string scene, bool a, bool b,
                                                                                 bool c, std::string kind)
    : NamesPropertyValueSelecter(a, b, c, false), scene_(std::move(scene)), kind_(std::move(kind))
{}

std::shared_ptr<StaticSceneObjectsPropertyValueSelecter>
StaticSceneObjectsPropertyValueSelecter::create(const std::string& scene, bool a, bool b, bool c,
                                                const std::string& kind)
{
    return std::make_shared<StaticSceneObjectsPropertyValueSelecter>(scene, a, b, c, kind);
}

void StaticSceneObjectsPropertyValueSelecter::forget_scenes()
{
    // After this the next build for a scene goes back to its level data.
    std::lock_guard<std::mutex> hold(static_objects().lock);
    static_objects().scenes.clear();
}

bool StaticSceneObjectsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    // An empty scene_ means the current scene, asked for anew at each build, so one selecter
    // follows scene changes.
    const std::shared_ptr<ActionScene> current = scene_.empty() ? current_scene() : nullptr;
    const std::string scene = scene_.empty() ? (current ? current->scene_name() : std::string()) : scene_;
    // With no scene to ask about, names is left as it came in.
    if (scene.empty())
        return true;
    StaticObjects& cache = static_objects();
    // Held while the objects are built too, so a second thread asking for the same scene waits and
    // then finds it cached. The mutex is not recursive: nothing called below may come back into
    // build or forget_scenes.
    std::lock_guard<std::mutex> hold(cache.lock);
    auto found = cache.scenes.find(scene);
    if (found == cache.scenes.end()) {
        // The objects the level data makes, built with the scene's resources and dropped again.
        level_files(scene);
        SceneResourcesObject resources;
        resources.load_resources(scene);
        SceneObjects objects;
        build_scene_objects_only(scene, resources, objects);
        // The entry is added only after the objects are built, so an exception while loading
        // leaves no empty entry to be taken for a finished one.
        auto& kinds = cache.scenes[scene];
        kinds["image"];
        for (const auto& object : objects) {
            const std::string& name = object->name();
            kinds["image"].push_back(name);
            // The two casts are separate tests, so one object may be listed under several kinds.
            if (dynamic_cast<const MaterialSceneObject*>(object.get()))
                kinds["material"].push_back(name);
            if (dynamic_cast<const ContainerSceneObject*>(object.get()))
                kinds["container"].push_back(name);
        }
        found = cache.scenes.find(scene);
    }
    const std::string kind = kind_.empty() ? "image" : kind_;
    // Checked before the lookup, because operator[] would add an entry for an unknown kind. A
    // known kind with no objects gives an empty list.
    if (kind != "image" && kind != "material" && kind != "container")
        return true;
    names = found->second[kind];
    return true;
}

} // namespace tovak::popcap_game::kr_engine
