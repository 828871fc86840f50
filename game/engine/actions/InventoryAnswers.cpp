/*
 * Moves items between a scene and the inventory in answer to bus actions. The installed answer
 * sorts actions by id: a click builds an item object, fills in its uses from property nodes,
 * registers it and announces it, while a custom action either sends a held item out through the
 * dispatcher or removes the items it lists. The uses are read when the item is taken and are
 * stored in the item itself. The functions here keep no state between calls; what lasts is held by
 * the inventory and its items.
 */
#include "game/engine/actions/InventoryAnswers.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/core/data/EngineActions.h"
#include "game/engine/core/data/EngineConstants.h"
#include "game/engine/core/data/LevelPaths.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/logic/LuaGameWrapper.h"

#include "properties/Properties.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"

#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

const BasicStrDup take_from_inventory_name(std::string("take_from_inventory"));
const BasicStrDup remove_from_inventory_name(std::string("remove_from_inventory"));
const BasicStrDup key_name(std::string("name"));
const BasicStrDup key_just_select(std::string("just_select"));
const BasicStrDup key_drag(std::string("drag"));

// A missing key reads as empty text. The split result is passed on unfiltered, so callers test
// each name for emptiness themselves.
std::vector<std::string> listed(popcap::PopCapPropertyHolder& node, const char* key)
{
    std::vector<std::string> names;
    split_list(names, node.value(key, std::string()));
    return names;
}

InventoryItemGameObject::ActionList actions_of(const std::string& path, const std::string& manager)
{
    popcap::PopCapPropertyHolder node(path, manager);
    InventoryItemGameObject::ActionList list;
    read_actions(node.value("actions", std::string()), path, manager, list);
    return list;
}

// A setting of a target's node, or of the common node of items in hand when the target's node
// lacks it and the common node has it.
popcap::PopCapPropertyHolder& setting_source(popcap::PopCapPropertyHolder& own, popcap::PopCapPropertyHolder& common,
                                             const char* key)
{
    // Presence of the key decides, not its value. If the target lacks "need_fly_back" and the
    // common node says false, the result is false; if the target says true, the common node is not
    // used. When neither has the key the target's node is returned, and the caller's default
    // applies.
    const auto has = [key](popcap::PopCapPropertyHolder& h) {
        return h.properties() && h.properties()->find_property(key);
    };
    return !has(own) && has(common) ? common : own;
}

// Adds to the map without clearing it, so the caller empties it first. A name listed twice is read
// twice and keeps one entry.
void read_lists(std::map<std::string, InventoryItemGameObject::ActionList>& out, const std::string& path,
                const std::string& manager)
{
    popcap::PopCapPropertyHolder node(path, manager);
    for (const std::string& name : listed(node, "objects"))
        if (!name.empty())
            out[name] = actions_of(path + "/" + name, manager);
}

// The item object is built and its uses are read before anything is registered, and the event goes
// out last, so whoever receives it finds the item already in the inventory.
void take_clicked_item(InventoryGameObject& inventory, const std::shared_ptr<InventoryItemSceneObject>& object)
{
    // Items are told apart by name: a second click on one already held changes nothing and sends
    // no event.
    if (!object || inventory.item_object(object->name()))
        return;
    const bool global = dynamic_cast<GlobalInventoryItemSceneObject*>(object.get()) != nullptr;
    auto item = global ? std::make_shared<GlobalInventoryItemGameObject>(object->name())
                       : std::make_shared<InventoryItemGameObject>(object->name());
    // A global item is read from a path made from its name, under the common scene's manager; a
    // level item is read from its own scene node.
    if (global)
        read_inventory_item_uses(*item, inventory_item_path(object->name()), common_scene_name().str());
    else
        read_inventory_item_uses(*item, object->node_path(), object->scene_name());
    // An item without a slot name uses its own name as the slot.
    const std::string slot = object->slot_name().str();
    inventory.add_item(item->name(), slot.empty() ? item->name() : slot);
    inventory.add_item_name(item->name());
    inventory.add_item_object(item);
    object->set_visible(false); // it is in the inventory now
    // Without an owner or a session the item is still taken, only unannounced.
    if (inventory.owner() && inventory.owner()->session())
        inventory.actions_dispatcher().dispatch(logic::GameEvent(ids::take_inventory_item, item));
}

// The id must be tested before each static_cast, since it is what tells which event type the
// action really is. Actions with other ids are ignored.
void answer(InventoryGameObject& inventory, const logic::BaseAction& action)
{
    if (action.id == ids::click_inventory_item) {
        take_clicked_item(inventory, static_cast<const logic::GameEvent&>(action).as<InventoryItemSceneObject>());
        return;
    }
    if (action.id != ids::custom_action)
        return;
    const NamedProperties& params = static_cast<const logic::CustomActionEvent&>(action).properties;
    std::string name;
    // Both custom actions need a name, so an absent or empty one ends the answer here.
    if (!params.get_text(key_name, name) || name.empty())
        return;
    if (params.name == take_from_inventory_name) {
        auto item = inventory.item_object(name);
        if (!item || !inventory.owner() || !inventory.owner()->session())
            return;
        // Dragging is the default except in touch mode. Either parameter, when present in the
        // action, overrides the value set here.
        bool just_select = false, drag = !touch_mode();
        params.get_bool(key_just_select, just_select);
        params.get_bool(key_drag, drag);
        inventory.actions_dispatcher().dispatch(
            TakeItemFromInventoryAction(ids::take_item_from_inventory, item, just_select, drag));
    } else if (params.name == remove_from_inventory_name) {
        std::vector<std::string> names;
        split_list(names, name);
        // Undoes the three registrations made when an item is taken: its slot entry, its name and
        // its object. Leaving the object behind would make the next click on that item look like a
        // duplicate.
        for (const std::string& each : names) {
            inventory.remove_item(each);
            inventory.remove_item_by_name(each);
            inventory.remove_item_object(each);
        }
    }
}

} // namespace

void read_inventory_item_uses(InventoryItemGameObject& item, const std::string& node_path,
                              const std::string& manager_id)
{
    const std::string uses = node_path + "/inventory_actions";
    popcap::PopCapPropertyHolder node(uses, manager_id);
    std::vector<std::string> targets = listed(node, "objects");
    // Added after the listed targets; if "objects" already names one of them, the count test below
    // drops the repeat.
    targets.push_back("default");
    targets.push_back("any_click");
    auto& entries = item.use_entries();
    // Cleared first so that reading an item again replaces its uses; old entries would otherwise
    // make the loop skip their targets.
    entries.clear();
    popcap::PopCapPropertyHolder common("root/common/item_in_hand", ids::common_property_manager_id);
    for (const std::string& target : targets) {
        if (target.empty() || entries.count(target))
            continue;
        InventoryItemGameObject::UseEntry& entry = entries[target];
        const std::string path = uses + "/" + target;
        entry.actions = actions_of(path, manager_id);
        // These two carry only actions. Their flags, cursor, scenes and node path stay as a new
        // UseEntry has them.
        if (target == "default" || target == "any_click")
            continue;
        popcap::PopCapPropertyHolder settings(path, manager_id);
        entry.remove_after_use =
            setting_source(settings, common, "remove_after_use").bool_value("remove_after_use", true);
        entry.need_fly_back = setting_source(settings, common, "need_fly_back").bool_value("need_fly_back", true);
        entry.remove_from_inventory =
            setting_source(settings, common, "remove_from_inventory").bool_value("remove_from_inventory", false);
        entry.over_object_cursor =
            setting_source(settings, common, "over_object_cursor").value("over_object_cursor", std::string("normal"));
        // The scene list comes whole from one node: a target with its own "scene_name" does not
        // also get the common scenes.
        for (const std::string& scene : listed(setting_source(settings, common, "scene_name"), "scene_name"))
            if (!scene.empty())
                entry.scene_names.push_back(scene);
        // Kept with the entry so that the target's node can be found again later.
        entry.node_path = path;
        entry.manager_id = manager_id;
    }
    item.over_actions().clear();
    item.leave_actions().clear();
    read_lists(item.over_actions(), node_path + "/inventory_on_over_actions", manager_id);
    read_lists(item.leave_actions(), node_path + "/inventory_on_leave_actions", manager_id);
}

// The answer is set on the class rather than on one inventory, which is why it receives the
// inventory as an argument.
void install_inventory_answers() { InventoryGameObject::set_action_answer(answer); }

} // namespace tovak::popcap_game::kr_engine
