#pragma once
// What the engine's game reads of the level data itself: the scenario section of its level set, the
// conditions a scene depends on, and the scenes a scene leads to.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap::xml {
class Node;
}

namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

class KestrelRoadGameScenario;

// One condition a scene depends on, with its state now (0 or 1); kind is one of "marks",
// "global_marks", "object_visibility", "global_inventory_items".
struct SceneDependency {
    int32_t value = 0;
    std::string kind;
    std::string name;
};
using SceneDependencies = std::vector<SceneDependency>;

// Fills the scenario from the node "root/" + level set + "/scenario/scenes" of the scenario file
// (with no scenes when the file does not load or lacks the node); true only when the node was found.
bool load_scenario_scenes(KestrelRoadGameScenario& scenario, const std::string& level_set);

// The names of the condition nodes in the node and all below it, in document order: the "keys" of
// "have_marks" and "have_not_marks", of "have_global_marks" and "have_not_global_marks", and the
// "name" of "object_visible", each a ";"-separated list.
void collect_marks_keys(const popcap::xml::Node& node, std::set<std::string>& names);
void collect_global_marks_keys(const popcap::xml::Node& node, std::set<std::string>& names);
void collect_visible_names(const popcap::xml::Node& node, std::set<std::string>& names);

// The names of the scene's condition nodes of one kind ("marks", "global_marks" or
// "object_visibility"), read from its level file directly (not through the property trees); none
// when the file does not load, lacks the scene's node, or the name may not become a file name.
void level_condition_names(const std::string& scene, const std::string& kind, std::set<std::string>& names);
// Adds the names of an attribute of the scene's control list (its params' "ctrl_r": "local_marks",
// "global_marks", "object_visibility", "global_inv_items"), read through a property holder.
void control_list_names(const std::string& scene, const std::string& attribute, std::set<std::string>& names);
// Appends one record of the kind per name, in name order, with the value the function gives.
template <class ValueOf>
void append_dependencies(const std::string& kind, const std::set<std::string>& names, ValueOf&& value_of,
                         SceneDependencies& out)
{
    for (const std::string& name : names)
        out.push_back({value_of(name) ? 1 : 0, kind, name});
}
// Whether an object of the scene is visible at start, by the scene's registered property tree: its
// "visible" is "true", or it is an item that one of the containers (in the scene's order) shows
// from the start; false when the object's node or its "visible" is missing.
bool object_visible_at_start(const std::string& scene, const std::string& object,
                             const std::vector<std::string>& containers);

// The scenes named by the "name" of every node whose path ends with "change_scene" in the
// scene's registered property tree; none when no tree is registered under the scene's name.
void change_scene_names(const std::string& scene, std::set<std::string>& names);

} // namespace tovak::popcap_game::kr_engine
