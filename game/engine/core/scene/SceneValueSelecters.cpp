// The value selecters of util/ValueSelecters.h whose choices are the objects of the live scene or
// the game's chapters: they ask the engine's own scene and game, so they are built here with them.
#include "game/engine/util/ValueSelecters.h"

#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/CirclesSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/support/GlobalMapResources.h"
#include "game/engine/util/Lookups.h"

#include "resources/GameResources.h"
#include "resources/ResourceDescription.h"

#include <map>
#include <mutex>
#include <set>

namespace tovak::popcap_game::kr_engine {

namespace {

// Null without a current scene and also when that scene is of another class; the selecters below
// treat both alike.
std::shared_ptr<KestrelRoadScene> live_scene() { return std::dynamic_pointer_cast<KestrelRoadScene>(current_scene()); }

logic::BaseGame* live_game() { return dynamic_cast<logic::BaseGame*>(current_game()); }

std::shared_ptr<GameResources> live_resources()
{
    logic::BaseGame* game = live_game();
    return game ? resources_of_game(*game) : nullptr;
}

// The two overloads let names_of serve classes whose name() gives a std::string as well as those
// that give a BasicStrDup.
const std::string& text_of(const std::string& name) { return name; }
std::string text_of(const BasicStrDup& name) { return name.str(); }

// Adds to the list without clearing it, which lets one selecter join the names of two classes.
template <class T>
void names_of(const logic::BaseScene& scene, std::vector<std::string>& names)
{
    std::vector<std::shared_ptr<T>> objects;
    collect_scene_objects<T>(scene, objects);
    for (const auto& object : objects)
        names.push_back(text_of(object->name()));
}

// Scene name -> kind -> object names, kept for the run.
struct StaticObjects {
    // Must be held for each use of scenes, as build and forget_scenes do.
    std::mutex lock;
    std::map<std::string, std::map<std::string, std::vector<std::string>>> scenes;
};

// C++ builds the cache once, at the first call, even when two threads arrive together.
StaticObjects& static_objects()
{
    static StaticObjects cache;
    return cache;
}

} // namespace

// An empty scene name stands for whatever scene is live when the list is built, and an empty kind
// for "image".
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

// A cached scene is not read again on its own, so changed level data shows up just after this
// call; the next build for a scene then loads it anew.
void StaticSceneObjectsPropertyValueSelecter::forget_scenes()
{
    std::lock_guard<std::mutex> hold(static_objects().lock);
    static_objects().scenes.clear();
}

// Loads a scene's objects once, sorts their names by kind into the cache and copies out the list
// asked for. Without a scene name, or with an unknown kind, the caller's list stays as it came.
bool StaticSceneObjectsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    const std::shared_ptr<KestrelRoadScene> current = live_scene();
    // Worked out at each call, so a selecter without a fixed name follows the game from scene to
    // scene.
    const std::string scene = scene_.empty() ? (current ? current->name() : std::string()) : scene_;
    if (scene.empty())
        return true;
    StaticObjects& cache = static_objects();
    // Held during the load too, so two threads cannot build one scene twice. The mutex is not
    // recursive: code called from here must not come back to build or forget_scenes on the same
    // thread.
    std::lock_guard<std::mutex> hold(cache.lock);
    auto found = cache.scenes.find(scene);
    if (found == cache.scenes.end()) {
        // The objects the level data makes, built with the scene's resources and dropped again.
        level_files(scene);
        // Declared before the objects, so that these are destroyed first, while the resources they
        // were built with still exist.
        SceneResourcesObject resources;
        resources.load_resources(scene);
        SceneObjects objects;
        build_scene_objects_only(scene, resources, objects);
        // The entry is made after the loading is done, so an exception on the way leaves no empty
        // scene in the cache to be taken for a finished one.
        auto& kinds = cache.scenes[scene];
        kinds["image"];
        for (const auto& object : objects) {
            const std::string name = text_of(object->name());
            // The kinds overlap: each object is an "image", and a container that is also a
            // material object appears in all three lists.
            kinds["image"].push_back(name);
            if (dynamic_cast<const MaterialSceneObject*>(object.get()))
                kinds["material"].push_back(name);
            if (dynamic_cast<const ContainerSceneObject*>(object.get()))
                kinds["container"].push_back(name);
        }
        found = cache.scenes.find(scene);
    }
    const std::string kind = kind_.empty() ? "image" : kind_;
    // Stops unknown kinds before the look-up below, whose operator[] would add an empty list to
    // the cache for each of them.
    if (kind != "image" && kind != "material" && kind != "container")
        return true;
    // Replaces the caller's list with a copy made under the lock. A known kind of which the scene
    // has no object gives an empty list.
    names = found->second[kind];
    return true;
}

// Reads the live scene at each call and caches nothing, so the list follows objects as they come
// and go; an expired entry is skipped.
bool MaterialSceneObjectsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    if (const std::shared_ptr<KestrelRoadScene> scene = live_scene())
        for (const auto& weak : scene->material_objects())
            if (const auto object = weak.lock())
                names.push_back(text_of(object->name()));
    return false;
}

bool CirclesSceneObjectsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    if (const std::shared_ptr<KestrelRoadScene> scene = live_scene())
        names_of<CirclesSceneObject>(*scene, names);
    return false;
}

bool ItemByNameAndContourSceneObjectsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    // Names found by contour follow those found by name, and one that occurs in both is listed
    // twice.
    if (const std::shared_ptr<KestrelRoadScene> scene = live_scene()) {
        names_of<ItemByNameSceneObject>(*scene, names);
        names_of<ItemByContourSceneObject>(*scene, names);
    }
    return false;
}

bool TaskContextsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    const std::shared_ptr<KestrelRoadScene> scene = live_scene();
    if (!scene)
        return false;
    std::vector<std::shared_ptr<TakeableSceneObject>> objects;
    collect_scene_objects<TakeableSceneObject>(*scene, objects);
    // Many objects can share a context; the set keeps one of each, in sorted order.
    std::set<std::string> contexts;
    for (const auto& object : objects)
        contexts.insert(object->task_context());
    names.assign(contexts.begin(), contexts.end());
    return false;
}

std::shared_ptr<GlobalInventoryItemsPropertyValueSelecter> GlobalInventoryItemsPropertyValueSelecter::create(bool a)
{
    return std::make_shared<GlobalInventoryItemsPropertyValueSelecter>(a);
}

bool GlobalInventoryItemsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    // A live engine scene is required although the items come from the game's resources; without
    // one the list is left as it came.
    if (!live_scene())
        return false;
    if (const std::shared_ptr<GameResources> resources = live_resources()) {
        std::vector<ResourceDescription> descriptions;
        resources->descriptions(descriptions);
        for (const ResourceDescription& d : descriptions)
            if (d.id.rfind("inventory/", 0) == 0)
                names.push_back(d.id.substr(d.id.rfind('/') + 1));
    }
    return false;
}

bool CursorsPropertyValueSelecter::build(std::vector<std::string>& names) const
{
    if (!live_scene())
        return false;
    // Replaces the list with the two fixed choices. As "normal" is already among them, a resource
    // of that name is left out below.
    names = {"none", "normal"};
    if (const std::shared_ptr<GameResources> resources = live_resources()) {
        std::vector<ResourceDescription> descriptions;
        resources->descriptions(descriptions);
        for (const ResourceDescription& d : descriptions) {
            if (d.id.rfind("cursors/", 0) != 0)
                continue;
            // 8 is the length of "cursors/", so "cursors/hand" gives "hand". In "cursors/hand/big"
            // a slash remains, and the test below leaves it out.
            const std::string name = d.id.substr(8);
            if (name.find('/') == std::string::npos && name != "normal")
                names.push_back(name);
        }
    }
    return true;
}

// The static pointer keeps the one selecter alive for the run, whether or not a caller still holds
// it.
std::shared_ptr<GlobalMapChaptersPVS> GlobalMapChaptersPVS::instance()
{
    static const auto selecter = std::make_shared<GlobalMapChaptersPVS>();
    return selecter;
}

bool GlobalMapChaptersPVS::build(std::vector<std::string>& names) const
{
    const auto* game = dynamic_cast<const KestrelRoadGame*>(current_game());
    if (!game)
        return false;
    std::set<std::string> chapters;
    // The game is asked for its level set at each call, so the shared selecter holds no chapters
    // of its own and follows a change of game.
    GlobalMapResourcesParser::instance(game->level_set_name())->chapter_names(chapters);
    names.assign(chapters.begin(), chapters.end());
    return false;
}

} // namespace tovak::popcap_game::kr_engine
