#pragma once
// The factory that turns the object names of a scene into scene objects: the node of each object
// ("root/scenes/" + scene (+ "/sub_scenes/" + sub-scene) + "/objects/" + name, in the property
// manager of the scene's name) says by its "object_type" which class is built. Items that share a
// "multi_object_name" are gathered into one multi-object; a phantom owner gets its phantoms. In
// design mode the layer records of the art export give defaults. The objects come back
// unattached; the caller adds them to the scene.
//
// Each class enters the type table as it lands (set_scene_object_maker); a type without a class of
// its own yet builds a plain material object; the multi-object is a multi item by name.
#include "game/engine/objects/ObjectGroups.h"
#include "game/engine/objects/RenderableSceneObject.h"

#include "resources/NamedProperties.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class BaseMiniGameSceneObject;

using SceneObjects = std::vector<std::shared_ptr<RenderableSceneObject>>;
// Multi-object name -> its items in creation order.
using MultiObjectTable = std::map<std::string, std::vector<std::weak_ptr<RenderableSceneObject>>>;
using SceneObjectMaker = std::function<std::shared_ptr<RenderableSceneObject>(const std::string& name, int deep_level)>;
// The layer records of one folder (scene and sub-scene, "" for the scene itself), object name ->
// attributes, shadows merged as "shadow_offset"; false when there is no file.
using LayerPositionsReader = std::function<bool(std::map<std::string, NamedProperties>& out, const std::string& scene,
                                                const std::string& sub_scene)>;

// Replaces the class of an object type (an empty maker puts the type's first form back).
void set_scene_object_maker(const std::string& type, SceneObjectMaker maker);
LayerPositionsReader set_layer_positions_reader(LayerPositionsReader reader);

// Every object of the scene from the ids of its resources (ascending); out is cleared first. In
// design mode the language's object-names file follows the scene's objects.
void build_scene_objects(const std::string& scene, ObjectResources& resources, SceneObjects& out);
void build_scene_objects_only(const std::string& scene, ObjectResources& resources, SceneObjects& out);
// "xml_" + language + "/" + language + ".xml", the language being the skin's.
std::string object_names_file();
// Adds a name text for every object the scene's node of that file lacks (a multi-object's items are
// named by it) and drops those of objects the scene no longer has, with their skin texts; saves the
// file when it changed. Nothing when the file cannot be read.
void sync_object_names(const std::string& scene, const SceneObjects& objects);
void create_scene_objects(const std::vector<std::string>& names, const std::string& scene, MultiObjectTable& table,
                          SceneObjects& out, bool design);
// One object again, never joined to a multi-object and without layer records.
void create_scene_object_by_name(const std::string& scene, const std::string& name, SceneObjects& out);
// Empty for an empty name; the lock for "inventory_item_lock", the default mini-game otherwise.
std::shared_ptr<BaseMiniGameSceneObject> create_mini_game_object(const std::string& type, const std::string& name);
// Makes "start_mini_game" create its objects with create_mini_game_object (done at start-up).
void install_mini_game_maker();

// The property editor's style of an object type.
struct ObjectTypeStyle {
    std::string name;
    uint32_t color = 0; // 24-bit
    bool has_color = false;
    bool flags[4] = {false, false, false, true};
    int rank = 0;
};
ObjectTypeStyle object_type_style(const std::string& type);

// Enters the scene-object classes into the saved games' class factories under the keys of the
// engine's class table (the current key, and the older namespace's where the table gives one).
// Runs with the engine's start-up; safe to call again.
void register_scene_object_factories();

} // namespace tovak::popcap_game::kr_engine
