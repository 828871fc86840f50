/*
 * Reads names and scenes out of level data. The three collect functions share one tree walk and
 * differ only in the node names and the attribute they ask for; they add to the caller's set, so
 * results from several trees can be gathered in it. Neighbouring scenes come instead from the
 * property manager already registered for a scene, and that function clears its set first.
 */
#include "game/engine/core/data/LevelData.h"

#include "game/logic/Paths.h"
#include "game/logic/Scenario.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SplitList.h"
#include "tovak/popcap/xml/Document.h"

#include <initializer_list>

namespace tovak::popcap_game::kr_engine {

namespace {

// Walks the node and everything below it in document order, without recursion (level trees may be
// deep), adding the split values of the attribute of every node with one of the names.
void collect(const popcap::xml::Node& top, std::initializer_list<const char*> node_names, const char* attribute,
             std::set<std::string>& names)
{
    // Works as a stack of plain pointers into the tree, so the tree must not change during the
    // walk.
    std::vector<const popcap::xml::Node*> pending{&top};
    while (!pending.empty()) {
        const popcap::xml::Node* node = pending.back();
        pending.pop_back();
        for (const char* wanted : node_names) {
            std::string value;
            if (node->name() == wanted && popcap::xml::find_attribute(*node, attribute, value)) {
                std::vector<std::string> parts;
                split_list(parts, value);
                names.insert(parts.begin(), parts.end());
            }
        }
        // Pushed in reverse so that the first child is popped first: for children a and b, b is
        // pushed before a, and a's whole subtree is visited before b.
        for (auto child = node->children().rbegin(); child != node->children().rend(); ++child)
            pending.push_back(child->get());
    }
}

bool ends_with(const std::string& text, const std::string& end)
{
    // The size test comes first because the subtraction is unsigned and would wrap around for a
    // text shorter than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

bool load_scenario_scenes(KestrelRoadGameScenario& scenario, const std::string& level_set)
{
    popcap::xml::Document document;
    popcap::xml::Node::Ptr scenes;
    if (document.load(scenario_path()))
        scenes = document.find("root/" + level_set + "/scenario/scenes");
    // Called even when the file or the node is missing: the scenario is then given null, and the
    // function returns false.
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

void neighbour_scene_names(const std::string& scene, std::set<std::string>& names)
{
    names.clear();
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    // An empty scene name is not looked up; like an unregistered scene, it leaves the set empty.
    properties::PropertyManager* manager = selecter && !scene.empty() ? selecter->manager(scene) : nullptr;
    if (!manager)
        return;
    for (const properties::PropertyManager::NodePtr& node : manager->nodes())
        if (ends_with(node->path().str(), "change_scene"))
            if (properties::Properties::PropertyPtr name = node->find_property("name"))
                names.insert(name->value().str());
}

} // namespace tovak::popcap_game::kr_engine
