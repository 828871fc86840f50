#pragma once
// The engine's look-ups: the chain of owners from the application object down to the current game
// and scene, finders and collectors of scene and game objects by name and class, the containers
// and close-ups of a scene, and the random choice of an item of a kind. None keeps state; a missing
// link or object gives an empty result, never an error.
//
// The look-ups that need the engine's own scene and input handler are in core/scene/SceneLookups.h,
// those over the engine's container classes in objects/OpenContainers.h.
//
// The finders over objects are templates: an object class gives its name (`name()`, a pooled
// text) and, where a finder needs them, its deep level, visibility and the like; a scene gives its
// material objects (`material_objects()`, weak pointers in drawing order) beside the list of all its
// objects (the game layer's scene).
#include "game/engine/base/data/EngineServices.h"
#include "game/engine/base/data/Screen.h" // is_wide_screen
#include "game/logic/LuaGameWrapper.h"    // find_game_object<T>, touch_mode
#include "game/logic/ObjectTree.h"
#include "game/logic/ObjectsStaticData.h"

#include "sexy/Rand.h"
#include "tovak/BasicStrDup.h"
#include "tovak/Point2.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tovak::popcap {
class ScreenSystem;
}
namespace tovak::popcap_game {
class GameResources;
}
namespace tovak::popcap_game::logic {
class BaseProfileObject;
}

namespace tovak::popcap_game::kr_engine {

// Chain accessors.
popcap::ScreenSystem* game_screen_system(); // null without an application
EngineApplication* engine_application();    // the application when it is the engine's, else null
logic::BaseGameSession* game_session();     // the engine application's session
ActionGame* current_game();                 // the session's game when it is the engine's
std::shared_ptr<ActionScene> current_scene();
std::shared_ptr<GameResources> resources_of_game(const logic::BaseGame& game);
std::shared_ptr<GameResources> resources_of_game_object(const logic::BaseGameObject& object);
std::shared_ptr<GameResources> resources_of_scene_object(const logic::BaseSceneObject& object);

// The profile objects "game_stat" and "difficult_holder" of a user's map (exact keys).
template <class ProfileObjects>
auto find_game_stat(const ProfileObjects& objects) -> typename ProfileObjects::mapped_type
{
    auto it = objects.find("game_stat");
    return it == objects.end() ? typename ProfileObjects::mapped_type() : it->second;
}
template <class ProfileObjects>
auto find_difficult_holder(const ProfileObjects& objects) -> typename ProfileObjects::mapped_type
{
    auto it = objects.find("difficult_holder");
    return it == objects.end() ? typename ProfileObjects::mapped_type() : it->second;
}

// The hint search values of the play-through bot.
void set_hint_search_mode(int mode);
int hint_search_mode();
void set_hint_search_names(std::set<std::string>* names); // the search adds the names it offers
std::set<std::string>* hint_search_names();

// Names match exactly: equal lengths and bytes; a null name is the empty text.
inline bool name_equals(const std::string& name, std::string_view text) { return name == text; }
inline bool name_equals(const BasicStrDup& name, std::string_view text)
{
    const char* s = name.c_str();
    const size_t n = std::strlen(s);
    return n == text.size() && std::memcmp(s, text.data(), n) == 0;
}

// The first object of the scene's list of all objects that is a T and has the name.
template <class T>
std::shared_ptr<T> find_scene_object(const logic::BaseScene& scene, std::string_view name)
{
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto object = std::dynamic_pointer_cast<T>(scene.object_at(static_cast<unsigned>(i))))
            if (name_equals(object->name(), name))
                return object;
    return {};
}

// The first live material object of the scene (drawing order) that has the name.
template <class Scene>
auto find_scene_object(const Scene& scene, std::string_view name) -> decltype(scene.material_objects().front().lock())
{
    for (const auto& weak : scene.material_objects())
        if (auto object = weak.lock())
            if (name_equals(object->name(), name))
                return object;
    return {};
}

template <class T>
std::shared_ptr<T> find_first_scene_object(const logic::BaseScene& scene)
{
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto object = std::dynamic_pointer_cast<T>(scene.object_at(static_cast<unsigned>(i))))
            return object;
    return {};
}

// Empties the output, then appends every T of the scene's list of all objects in order.
template <class T, class Out>
void collect_scene_objects(const logic::BaseScene& scene, Out& out)
{
    out.clear();
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto object = std::dynamic_pointer_cast<T>(scene.object_at(static_cast<unsigned>(i))))
            out.push_back(object);
}

// The same over the live material objects (drawing order).
template <class T, class Scene, class Out>
void collect_material_objects(const Scene& scene, Out& out)
{
    out.clear();
    for (const auto& weak : scene.material_objects())
        if (auto object = std::dynamic_pointer_cast<T>(weak.lock()))
            out.push_back(object);
}

// The first container (material order) whose items hold the name (`contains_item`).
template <class Container, class Scene>
std::shared_ptr<Container> find_container_of(const Scene& scene, const std::string& name)
{
    for (const auto& weak : scene.material_objects())
        if (auto container = std::dynamic_pointer_cast<Container>(weak.lock()))
            if (container->contains_item(name))
                return container;
    return {};
}

// True for an empty container, or when the container holds the name itself or through containers
// nested in it. Containers that name each other in a cycle end false once one repeats.
template <class Container, class Scene>
bool container_holds(const Scene& scene, const std::shared_ptr<Container>& container, const std::string& name)
{
    if (!container || container->contains_item(name))
        return true;
    std::set<const Container*> seen;
    std::shared_ptr<Container> current = find_container_of<Container>(scene, name);
    while (current) {
        if (current == container)
            return true;
        if (!seen.insert(current.get()).second)
            return false;
        current = find_container_of<Container>(scene, current->name().str());
    }
    return false;
}

// The open close-up among the faders of a scene (reordered in place): topmost (greatest deep level)
// first with equal levels in list order, the first whose own visible flag (`own_visible()`) is set.
template <class Fader>
std::shared_ptr<Fader> open_fader_of(std::vector<std::shared_ptr<Fader>>& faders)
{
    std::stable_sort(faders.begin(), faders.end(),
                     [](const auto& a, const auto& b) { return a->deep_level() > b->deep_level(); });
    for (const auto& fader : faders)
        if (fader->own_visible())
            return fader;
    return {};
}

template <class Fader>
std::shared_ptr<Fader> find_container_fader_of(const logic::BaseScene& scene)
{
    std::vector<std::shared_ptr<Fader>> faders;
    collect_scene_objects<Fader>(scene, faders);
    return open_fader_of(faders);
}

template <class Fader>
bool container_fader_open(const logic::BaseScene& scene)
{
    return static_cast<bool>(find_container_fader_of<Fader>(scene));
}

// The fader of the named container: the first Fader named "container/fader/" + the name.
template <class Fader>
std::shared_ptr<Fader> find_container_fader(const logic::BaseScene& scene, const std::string& container)
{
    return find_scene_object<Fader>(scene, "container/fader/" + container);
}

// The container the open close-up shows (the fader's `container_name()`); empty with none open.
template <class Container, class Fader>
std::shared_ptr<Container> find_open_container_of(const logic::BaseScene& scene)
{
    const std::shared_ptr<Fader> fader = find_container_fader_of<Fader>(scene);
    return fader ? find_scene_object<Container>(scene, fader->container_name()) : nullptr;
}

// A random item of the type (`type_name()`): a visible takeable one above the open close-up first,
// then (with no close-up open) a takeable one lying in a container, then any takeable one. Items
// give `type_name()`, `is_visible()`, `can_take()` and `deep_level()`; faders as above.
template <class Item, class Fader, class Container, class Scene>
std::shared_ptr<Item> pick_item_of_type(const Scene& scene, const std::string& type)
{
    std::vector<std::shared_ptr<Item>> candidates, second, last;
    collect_scene_objects<Item>(scene, candidates);
    const std::shared_ptr<Fader> fader = find_container_fader_of<Fader>(scene);
    const bool fader_open = fader && fader->is_visible();
    auto take = [](std::vector<std::shared_ptr<Item>>& list) {
        const size_t i = static_cast<size_t>(Sexy::Rand()) % list.size();
        std::shared_ptr<Item> c = list[i];
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return c;
    };
    while (!candidates.empty()) {
        std::shared_ptr<Item> c = take(candidates);
        if (c->type_name() != type)
            continue;
        if (c->is_visible() && c->can_take() &&
            (!fader || !fader->is_visible() || fader->deep_level() < c->deep_level()))
            return c;
        second.push_back(c);
    }
    if (fader_open)
        return {};
    while (!second.empty()) {
        std::shared_ptr<Item> c = take(second);
        if (c->can_take() && find_container_of<Container>(scene, c->name().str()))
            return c;
        last.push_back(c);
    }
    while (!last.empty()) {
        std::shared_ptr<Item> c = take(last);
        if (c->can_take())
            return c;
    }
    return {};
}

class GameDifficultRules;

// The current player's profile objects: "game_stat", and the rules of "difficult_holder". Setting
// the rules hands them to the holder (which reports them and fires "difficult_changed"); nothing
// happens at a missing link.
std::shared_ptr<logic::BaseProfileObject> current_game_stat();
std::shared_ptr<GameDifficultRules> current_difficulty_rules();
void set_current_difficulty_rules(const std::shared_ptr<GameDifficultRules>& rules);

// The objects static data cache of the scene's game (the current game's for a scene without one)
// on that scene; null when there is none.
const ObjectsStaticData::SceneStaticData* scene_static_data(const logic::BaseScene& scene);
// True when that cache holds nothing on the named object of the scene.
bool object_static_data_missing(const logic::BaseScene& scene, const std::string& object);

} // namespace tovak::popcap_game::kr_engine
