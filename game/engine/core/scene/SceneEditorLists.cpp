// What the property editor's choice lists ask of the engine's scene and game (EngineServices.h):
// the names of the scene's objects of a list, its task contexts, and the chapters of the game's map.
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/CirclesSceneObject.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/support/GlobalMapResources.h"
#include "game/engine/util/Lookups.h"

#include <set>

namespace tovak::popcap_game::kr_engine {

namespace {

// Hands back the reference it was given; the callers copy the name within the same expression, so
// a temporary name lives long enough.
const std::string& text_of(const std::string& name) { return name; }

// Appends and does not clear, so several calls can fill one list, as the findables do.
template <class T>
void names_of(const logic::BaseScene& scene, std::vector<std::string>& names)
{
    std::vector<std::shared_ptr<T>> objects;
    collect_scene_objects<T>(scene, objects);
    for (const auto& object : objects)
        names.push_back(text_of(object->name()));
}

} // namespace

// Names come in the scene's order and repeats are kept: an item found both by name and by contour
// under one name is listed twice. A list value without a case gives an empty result.
std::vector<std::string> KestrelRoadScene::object_names(ObjectList list) const
{
    std::vector<std::string> names;
    switch (list) {
    case ObjectList::materials:
        // The scene refers to its materials weakly, so an entry whose object is gone is passed
        // over.
        for (const auto& weak : material_objects())
            if (const auto object = weak.lock())
                names.push_back(text_of(object->name()));
        break;
    case ObjectList::circles: names_of<CirclesSceneObject>(*this, names); break;
    case ObjectList::findables:
        names_of<ItemByNameSceneObject>(*this, names);
        names_of<ItemByContourSceneObject>(*this, names);
        break;
    }
    return names;
}

// The set sorts the contexts and drops repeats: objects with "b", "a" and "b" give "a", "b".
std::vector<std::string> KestrelRoadScene::task_contexts() const
{
    std::vector<std::shared_ptr<TakeableSceneObject>> objects;
    collect_scene_objects<TakeableSceneObject>(*this, objects);
    std::set<std::string> contexts;
    for (const auto& object : objects)
        contexts.insert(object->task_context());
    return {contexts.begin(), contexts.end()};
}

// Reads the map of this game's own level set; the set gives the chapters sorted by name, not in
// the order of the map.
std::vector<std::string> KestrelRoadGame::map_chapters() const
{
    std::set<std::string> chapters;
    GlobalMapResourcesParser::instance(level_set_name())->chapter_names(chapters);
    return {chapters.begin(), chapters.end()};
}

} // namespace tovak::popcap_game::kr_engine
