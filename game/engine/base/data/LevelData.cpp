/*
 * Answers questions about level data by two routes. The scenario and level condition functions
 * parse an XML file afresh into a document that lives for one call. The control list, visibility
 * and scene change functions ask the property trees held by the selecter, so they find a scene's
 * data after its level file has been registered under the scene's name. Names go into sets that
 * the caller owns, and nothing is kept here between calls.
 */
#include "game/engine/base/data/LevelData.h"

#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/logic/Paths.h"
#include "game/logic/Scenario.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SplitList.h"
#include "tovak/popcap/xml/Document.h"

#include <algorithm>
#include <initializer_list>
#include <optional>

namespace tovak::popcap_game::kr_engine {

namespace {

// Walks the node and everything below it in document order, without recursion (level trees may be
// deep), adding the split values of the attribute of every node with one of the names.
void collect(const popcap::xml::Node& top, std::initializer_list<const char*> node_names, const char* attribute,
             std::set<std::string>& names)
{
    // An explicit stack of borrowed pointers; the tree under the top node must stay unchanged
    // while the walk runs.
    std::vector<const popcap::xml::Node*> pending{&top};
    while (!pending.empty()) {
        const popcap::xml::Node* node = pending.back();
        pending.pop_back();
        for (const char* wanted : node_names) {
            std::string value;
            if (node->name() == wanted && popcap::xml::find_attribute(*node, attribute, value)) {
                std::vector<std::string> parts;
                split_list(parts, value);
                // The set drops repeats across nodes: "a;b" on one node and "b;c" on another leave
                // a, b and c.
                names.insert(parts.begin(), parts.end());
            }
        }
        // Children are pushed last to first because the stack pops the newest entry. With children
        // A and B, A is popped next and its whole subtree is walked before B.
        for (auto child = node->children().rbegin(); child != node->children().rend(); ++child)
            pending.push_back(child->get());
    }
}

bool ends_with(const std::string& text, const std::string& end)
{
    // The size test must come first: with a text shorter than the ending, the unsigned subtraction
    // would wrap to a huge position and compare would throw.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

bool load_scenario_scenes(KestrelRoadGameScenario& scenario, const std::string& level_set)
{
    popcap::xml::Document document;
    popcap::xml::Node::Ptr scenes;
    if (document.load(scenario_path()))
        scenes = document.find("root/" + level_set + "/scenario/scenes");
    // Reached on failure too, with a null pointer, so a scenario that is filled again is also told
    // when there are no scenes.
    scenario.set_scenes(scenes.get());
    return scenes != nullptr;
}

void collect_marks_keys(const popcap::xml::Node& node, std::set<std::string>& names)
{
    collect(node, {"have_marks", "have_not_marks"}, "keys", names);
}

void collect_global_marks_keys(const popcap::xml::Node& node, std::set<std::string>& names)
{
    collect(node, {"have_global_marks", "have_not_global_marks"}, "keys", names);
}

void collect_visible_names(const popcap::xml::Node& node, std::set<std::string>& names)
{
    collect(node, {"object_visible"}, "name", names);
}

void level_condition_names(const std::string& scene, const std::string& kind, std::set<std::string>& names)
{
    // The name becomes part of a file path and of a node path, so it is checked before either is
    // built.
    if (!is_safe_path_name(scene))
        return;
    popcap::xml::Document document;
    if (!document.load(level_file_path(scene)))
        return;
    popcap::xml::Node::Ptr node = document.find("root/scenes/" + scene);
    if (!node)
        return;
    // A kind other than these three adds nothing; that includes "global_inventory_items", which
    // SceneDependency also lists.
    if (kind == "marks")
        collect_marks_keys(*node, names);
    else if (kind == "global_marks")
        collect_global_marks_keys(*node, names);
    else if (kind == "object_visibility")
        collect_visible_names(*node, names);
}

void control_list_names(const std::string& scene, const std::string& attribute, std::set<std::string>& names)
{
    popcap::PopCapPropertyHolder holder(scene_params_path(scene) + "/ctrl_r", scene);
    std::vector<std::string> parts;
    // An attribute without a value falls back to an empty list, and names already in the caller's
    // set stay.
    split_list(parts, holder.value(attribute, ""));
    names.insert(parts.begin(), parts.end());
}

bool object_visible_at_start(const std::string& scene, const std::string& object,
                             const std::vector<std::string>& containers)
{
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    properties::PropertyManager* manager = selecter && !scene.empty() ? selecter->manager(scene) : nullptr;
    if (!manager)
        return false;
    // The optional keeps a missing node or attribute apart from one that is present but empty; the
    // "visible" test below depends on that difference.
    const auto text_of = [manager](const std::string& path, const char* name) -> std::optional<std::string> {
        properties::PropertyManager::NodePtr node = manager->find(path);
        properties::Properties::PropertyPtr attribute = node ? node->find_property(name) : nullptr;
        if (!attribute)
            return std::nullopt;
        return attribute->value().str();
    };
    const std::optional<std::string> visible = text_of(scene_object_path(scene, {}, object), "visible");
    if (!visible)
        return false;
    if (*visible == "true")
        return true;
    // Any "visible" other than "true" may still be outweighed by a container. Say "key" and "coin"
    // are both "false" and a container has items "key;coin" and initially_hidden "coin": "key"
    // gives true, while "coin" goes on to the next container and ends as false if none shows it.
    for (const std::string& container : containers) {
        const std::string path = scene_object_path(scene, {}, container) + "/container";
        // Names in the list whose object has no "container" node are passed over.
        if (!manager->find(path))
            continue;
        const auto listed = [&](const char* attribute) {
            std::vector<std::string> parts;
            split_list(parts, text_of(path, attribute).value_or(""));
            return std::find(parts.begin(), parts.end(), object) != parts.end();
        };
        if (listed("items") && !listed("initially_hidden"))
            return true;
    }
    return false;
}

void change_scene_names(const std::string& scene, std::set<std::string>& names)
{
    // Emptied before the lookup, so a scene without a tree leaves an empty set rather than the
    // names of an earlier call.
    names.clear();
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    properties::PropertyManager* manager = selecter && !scene.empty() ? selecter->manager(scene) : nullptr;
    if (!manager)
        return;
    // Nodes that match by path but have no "name" are skipped, and several leading to one scene
    // count once.
    for (const properties::PropertyManager::NodePtr& node : manager->nodes())
        if (ends_with(node->path().str(), "change_scene"))
            if (properties::Properties::PropertyPtr name = node->find_property("name"))
                names.insert(name->value().str());
}

} // namespace tovak::popcap_game::kr_engine
