/*
 * Answers questions about actions without dispatching them: whether one could run or offer a hint,
 * which scene it leads to, which common-scene items serve a scene and which needed objects are
 * absent. Hint and runnable checks work on action records. The item questions read the property
 * nodes of the common scene's manager, and the change-scene questions go to the game's static
 * object data, with the conditions test passed in as a function. The hint search also adds to the
 * shared set of names, so one query can change the answer of the next.
 */
#include "game/engine/actions/ActionQueries.h"

#include "game/engine/actions/Conditions.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/util/Lookups.h"

#include "game/logic/ObjectTree.h"
#include "game/logic/ObjectsStaticData.h"

#include "properties/Properties.h"
#include "properties/PropertyManager.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SplitList.h"

#include <map>

namespace tovak::popcap_game::kr_engine {

namespace {

const std::string common_scene = "common_scene";
const std::string common_objects = "root/scenes/common_scene/objects/";
const std::string inventory_actions = "/inventory_actions";

BasicStrDup key(const char* name) { return BasicStrDup(std::string(name)); } // interned, on any thread

properties::PropertyManager* common_scene_manager()
{
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    return selecter ? selecter->manager(common_scene) : nullptr;
}

// A missing attribute and an empty one both come back as an empty text, so callers cannot tell
// them apart.
std::string attribute_text(const properties::Properties& node, const char* name)
{
    properties::Properties::PropertyPtr attribute = node.find_property(std::string(name));
    return attribute ? attribute->value().str() : std::string();
}

// Mode 0 wants one action that is marked for hints, active and not yet used up. Mode 1 wants
// exactly one eligible action in the whole list, and that a "set_hint". Mode 2 is content with the
// first "set_hint" whose name is new. Any other mode gives false.
template <class List>
bool offer_hint(const List& actions, ActionScene* scene)
{
    const int mode = hint_search_mode();
    std::set<std::string>* names = hint_search_names();
    int count = 0;
    bool found = false;
    for (const QueryActionPtr& action : actions) {
        if (!action)
            continue;
        if (mode == 0) {
            if (test_marked_for_hint_conditions(*action, scene) && test_active_conditions(*action, scene) &&
                !already_run(*action, scene))
                return true;
            continue;
        }
        if (mode != 1 && mode != 2)
            continue;
        if (!test_active_conditions(*action, scene) || already_run(*action, scene))
            continue;
        // Counts eligible actions of every name, so in mode 1 a "set_hint" beside one other
        // eligible action already gives false.
        if (++count > 1 && mode == 1)
            return false;
        if (action->name.str() == "set_hint") {
            if (!names) {
                found = true;
            } else {
                std::string name;
                action->get_text(key("name"), name);
                if (names->count(name))
                    continue;
                found = true;
                // Remembered so that another "set_hint" of the same name is passed over while the
                // set keeps it; without a set, every eligible one counts.
                names->insert(name);
            }
        }
        if (found && mode == 2)
            return true;
    }
    return mode == 1 && count == 1 && found;
}

} // namespace

// Only asks, where run_list's record_executed_once also records. Without a scene, or without a
// true "execute_once", the action counts as not yet run.
bool already_run(const NamedProperties& action, const ActionScene* scene)
{
    bool once = false;
    return scene && action.get_bool(key("execute_once"), once) && once && scene->already_executed(action);
}

bool has_runnable_action(const std::vector<QueryActionPtr>& actions, ActionScene* scene)
{
    for (const QueryActionPtr& action : actions)
        if (action && !already_run(*action, scene) && test_active_conditions(*action, scene))
            return true;
    return false;
}

bool actions_offer_hint(const std::vector<QueryActionPtr>& actions, ActionScene* scene)
{
    return offer_hint(actions, scene);
}

bool actions_offer_hint(const std::list<QueryActionPtr>& actions, ActionScene* scene)
{
    return offer_hint(actions, scene);
}

// The state's own conditions are tested first; if they fail, its actions are not searched and the
// set of hint names stays as it was.
bool object_offers_hint(MaterialSceneObject& object, ActionScene* scene)
{
    return test_marked_for_hint_conditions(object.state_hint_conditions(), scene) &&
           actions_offer_hint(object.state_actions(), scene);
}

// Names are added to out, which is not emptied. For the item "key" the base is
// "root/scenes/common_scene/objects/key/inventory_actions"; its "objects" lists the targets, and
// the child node of each tells by "scene_name" where it belongs.
void global_item_targets(const std::string& item, const std::string& scene_name, std::set<std::string>& out)
{
    properties::PropertyManager* manager = common_scene_manager();
    const std::string base = common_objects + item + inventory_actions;
    const properties::PropertyManager::NodePtr node = manager ? manager->find(base) : nullptr;
    if (!node)
        return;
    std::vector<std::string> list;
    split_list(list, attribute_text(*node, "objects"));
    // The set drops repeated names, so each target is looked up once.
    const std::set<std::string> names(list.begin(), list.end());
    for (const std::string& name : names)
        if (const properties::PropertyManager::NodePtr target = manager->find(base + "/" + name);
            target && attribute_text(*target, "scene_name") == scene_name)
            out.insert(name);
}

// The search the other way round: from the objects present in the scene to the items whose
// "objects" list names one of them. Only the names are compared here, not the "scene_name" of the
// target nodes. Results are added to out.
void global_items_used_by_scene(const logic::BaseScene& scene, std::set<std::string>& out)
{
    properties::PropertyManager* manager = common_scene_manager();
    if (!manager)
        return;
    std::set<std::string> objects;
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto* material = dynamic_cast<MaterialSceneObject*>(scene.object_at(unsigned(i)).get()))
            objects.insert(material->name());
    for (const properties::PropertyManager::NodePtr& node : manager->nodes()) {
        const std::string path = node->path().str();
        // The length test comes first because the subtraction would wrap for a shorter path; a
        // path equal to the suffix has no item name and is passed over too.
        if (path.size() <= inventory_actions.size() ||
            path.compare(path.size() - inventory_actions.size(), inventory_actions.size(), inventory_actions) != 0)
            continue;
        std::vector<std::string> list;
        split_list(list, attribute_text(*node, "objects"));
        bool used = false;
        for (const std::string& name : list)
            used = used || objects.count(name) != 0;
        if (!used)
            continue;
        // From "root/scenes/common_scene/objects/key/inventory_actions" the suffix is cut off, and
        // what follows the last slash, "key", is the item.
        const std::string head = path.substr(0, path.size() - inventory_actions.size());
        out.insert(head.substr(head.rfind('/') + 1));
    }
}

namespace {

// The scene's own game comes first; a scene that belongs to none is answered from the current
// game's data, as run_list does for running.
const ObjectsStaticData* static_data_of(ActionScene& scene)
{
    ActionGame* game = scene.owner_game() ? scene.owner_game() : current_game();
    return game ? game->objects_static_data() : nullptr;
}

// The conditions under an action node of the scene hold (a node without them holds).
ObjectsStaticData::ConditionsTest conditions_of(ActionScene& scene)
{
    // The function keeps a reference to the scene, so it must not outlive it. A missing manager, a
    // missing node and an empty text all count as conditions that hold.
    return [&scene](const std::string& path) {
        const std::string& scene_name = scene.scene_name();
        popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
        properties::PropertyManager* manager = selecter ? selecter->manager(scene_name) : nullptr;
        const properties::PropertyManager::NodePtr node = manager ? manager->find(path + "/conditions") : nullptr;
        if (!node)
            return true;
        const std::string conditions = attribute_text(*node, "conditions");
        if (conditions.empty())
            return true;
        // Built with the same keys that read_list stores, so that the test for action records can
        // be used on a bare node.
        NamedProperties record(key("conditions"));
        record.set_text(key("conditions"), conditions);
        record.set_text(key("conditions_prop_base"), node->path().str());
        record.set_text(key("property_manager_id"), scene_name);
        return test_active_conditions(record, &scene);
    };
}

} // namespace

// The action is identified by "prop_base", the entry path that read_list stored; a record without
// it leads nowhere.
bool action_change_scene_target(const NamedProperties& action, ActionScene& scene, std::string* target)
{
    std::string base;
    if (!action.get_text(key("prop_base"), base))
        return false;
    const ObjectsStaticData* data = static_data_of(scene);
    if (!data)
        return false;
    return data->change_scene_target(base, scene.scene_name(), target, conditions_of(scene));
}

std::vector<ScenePort> scene_ports(ActionScene& scene)
{
    const ObjectsStaticData* data = static_data_of(scene);
    return data ? data->scene_ports(scene.scene_name()) : std::vector<ScenePort>();
}

// One action whose change of scene is possible now is enough, and a port without actions is not
// available. The target is not needed, hence the null pointer.
bool scene_port_available(const ScenePort& port, ActionScene& scene)
{
    const ObjectsStaticData* data = static_data_of(scene);
    if (!data)
        return false;
    const ObjectsStaticData::ConditionsTest conditions = conditions_of(scene);
    for (const std::string& action : port.actions)
        if (data->change_scene_target(action, scene.scene_name(), nullptr, conditions))
            return true;
    return false;
}

// The actions are tried in the order of the state, and the first that leads to a scene supplies
// the target.
bool any_property_matches(MaterialSceneObject& object, ActionScene& scene, std::string* target)
{
    for (const QueryActionPtr& action : object.state_actions())
        if (action && action_change_scene_target(*action, scene, target))
            return true;
    return false;
}

// True means that something is missing, and only then are the two names set.
bool check_scene_dependencies(const logic::BaseScene& scene, std::string& object_name, std::string& dependency)
{
    // Items of the same name are merged, and the sorted containers decide what is reported, not
    // the order in the scene: if "b" lacks "x" and "a" lacks "y", the answer is "a" and "y".
    std::map<std::string, std::set<std::string>> items;
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto* item = dynamic_cast<ItemByNameSceneObject*>(scene.object_at(unsigned(i)).get()))
            items[item->name()].insert(item->dependencies().begin(), item->dependencies().end());
    for (const auto& [name, dependencies] : items)
        for (const std::string& needed : dependencies)
            if (!find_scene_object<TakeableSceneObject>(scene, needed)) {
                object_name = name;
                dependency = needed;
                return true;
            }
    return false;
}

} // namespace tovak::popcap_game::kr_engine
