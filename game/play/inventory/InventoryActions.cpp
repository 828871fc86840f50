// The inventory's answers to the bus: clicked scene items fly into the panel, items shown in a
// dialog fly from it, scripts and level data take, add, remove and re-state items, and the panel
// opens, closes, leaves the interface and is made again.
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Constants.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/play/inventory/FlyToInventorySlotRenderable.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/play/inventory/InventoryItemGameObject.h"
#include "game/play/inventory/InventoryKeys_local.h"

#include "game/render/ImageRenderable.h"
#include "resources/SplitList.h"

#include <algorithm>
#include <set>

namespace tovak::popcap_game::kr_engine {

namespace {

const BasicStrDup key_inventory_item(std::string("inventory_item"));
const BasicStrDup key_common(std::string("common"));

using namespace inventory_keys;

// Returns the first inventory item with this name, passing over scene objects of other types. A
// null scene ends the loop before it starts and gives null.
std::shared_ptr<InventoryItemSceneObject> scene_item_named(logic::BaseScene* scene, const std::string& name)
{
    for (size_t i = 0; scene && i < scene->objects_count(); ++i)
        if (auto item = std::dynamic_pointer_cast<InventoryItemSceneObject>(scene->object_at(unsigned(i))))
            if (item->name() == name)
                return item;
    return nullptr;
}

} // namespace

// Chooses the answer by the action's id. Each static_cast relies on that id being sent with the
// matching event type, so a new sender must keep the pairing.
void InventoryGameObject::on_action(const logic::BaseAction& action)
{
    if (action.id == ids::click_inventory_item) {
        take_clicked_item(static_cast<const logic::GameEvent&>(action).as<InventoryItemSceneObject>());
    } else if (action.id == ids::take_inventory_item_from_dialog) {
        take_from_dialog(static_cast<const logic::TextEvent&>(action).text);
    } else if (action.id == ids::activate_inventory) {
        if (show_controller_)
            show_controller_->activate();
    } else if (action.id == ids::deactivate_inventory) {
        if (show_controller_)
            show_controller_->deactivate();
    } else if (action.id == ids::detach_scene) {
        flush();
    } else if (action.id == ids::make_app_window) {
        // The panel is made again only if there was one, and its window of slots goes back to the
        // first.
        if (control_) {
            make_control();
            first_visible_ = 0;
        }
    } else if (action.id == ids::custom_action) {
        on_custom_action(static_cast<const logic::CustomActionEvent&>(action).properties);
    }
}

void InventoryGameObject::show_panel(int32_t slots)
{
    if (show_controller_)
        show_controller_->show(slots, 0);
}

// Registers the item as in flight, hooks up its landing and hands the picture to the renderables.
// The item is registered first because a dead flight lands inside this call.
void InventoryGameObject::fly(const SlotPtr& item, const std::shared_ptr<BaseRenderable>& flight, int layer)
{
    in_flight_[item] = false;
    flights_[item] = flight;
    // The callback holds both the item and the inventory weakly, so a flight does not keep either
    // alive. self_ leads to a cell with a pointer to the inventory; a flight that outlasts the
    // cell, or finds it null, does nothing.
    const std::weak_ptr<InventorySlotGameObject> weak = item;
    const std::weak_ptr<InventoryGameObject*> self = self_;
    const FlightFinished landed = [self, weak] {
        if (auto cell = self.lock(); cell && *cell)
            (*cell)->item_landed(weak);
    };
    // The two flight families share no base that has the callback setter, so each is tried in
    // turn.
    if (auto* plain = dynamic_cast<FlyImageRenderable*>(flight.get()))
        plain->set_on_finished(landed);
    else if (auto* base = dynamic_cast<BaseFlyToInventorySlotRenderable*>(flight.get()))
        base->set_on_finished(landed);
    // A flight dead from the start (nothing to fly) lands at once.
    if (flight->is_dead()) {
        item_landed(item);
        return;
    }
    if (renderables_)
        renderables_->connect(flight, layer, 0, std::string());
}

void InventoryGameObject::take_clicked_item(const std::shared_ptr<InventoryItemSceneObject>& item)
{
    // taken_items_ stops a second click from adding the same item again while its first flight or
    // dialog is still running.
    if (!item || taken_items_.count(item))
        return;
    // Here the item only opens its dialog and is marked as taken. It enters the panel later, when
    // take_inventory_item_from_dialog arrives with its name and take_from_dialog() handles it.
    if (item->take_by_dialog()) {
        auto dialog = std::make_shared<NamedProperties>(BasicStrDup(std::string("show_inventory_item_dialog")));
        dialog->set_text(key_inventory_item, item->name());
        dialog->set_text(key_common, "true");
        if (auto* scene = dynamic_cast<ObjectScene*>(current_scene()))
            scene->execute_action_options({dialog}, nullptr);
        taken_items_.insert(item);
        return;
    }
    const SlotPtr slot = make_slot_object(item);
    const math::Point2<int> start = item->position();
    // The picture the scene shows of the item (a flight of no picture lands at once).
    std::shared_ptr<Sexy::Image> picture;
    if (const auto& drawn = item->renderable())
        picture = renderable_image(*drawn);
    int window = int(slot_index_for(*slot));
    make_slot_visible(window);
    // A window position counts from zero and the panel wants a number of slots, so position 2 asks
    // for 3.
    show_panel(window + 1);
    // Subclasses may supply their own flight; null means the plain one, which follows the slot as
    // the panel moves.
    std::shared_ptr<BaseRenderable> flight = create_fly_renderable(picture, start, control_, window);
    if (!flight)
        flight = std::make_shared<FlyToInventorySlotRenderable>(picture, start, control_, window);
    fly(slot, flight, 1);
    taken_items_.insert(item);
    if (auto* scene = dynamic_cast<ObjectScene*>(current_scene()))
        scene->play_sound("take_inventory_item", true);
}

// Makes a slot object for an item known only by name, through a temporary scene object.
InventoryGameObject::SlotPtr InventoryGameObject::make_global_item(const std::string& name)
{
    auto object = std::make_shared<GlobalInventoryItemSceneObject>(name, 0);
    logic::BaseScene* scene = current_scene();
    // The object is in the scene only while its slot object is made, and is taken out again
    // straight after. With no scene the slot object is made from the object alone.
    if (scene)
        scene->add_object(object);
    SlotPtr slot = make_slot_object(object);
    if (scene)
        scene->remove_object(object.get());
    return slot;
}

void InventoryGameObject::take_from_dialog(const std::string& name)
{
    const SlotPtr slot = make_global_item(name);
    int window = int(slot_index_for(*slot));
    make_slot_visible(window);
    show_panel(window + 1);
    // The dialog's pictures ("image", "animation_3d") are the dialog pages'; while a dialog shows
    // none, the item lands at once.
    in_flight_[slot] = false;
    item_landed(slot);
}

std::shared_ptr<BaseRenderable>
InventoryGameObject::create_fly_from_dialog_renderable(const std::shared_ptr<Sexy::Image>& picture,
                                                       const math::Point2<int>& start,
                                                       const std::shared_ptr<BaseInventoryControl>& control, int cell)
{
    return std::make_shared<FlyFromInventoryItemDialogRenderable>(picture, start, control, cell);
}

// Adds the item without a flight or a panel opening. The caller has already ruled out null and
// items taken before.
void InventoryGameObject::take_at_once(const std::shared_ptr<InventoryItemSceneObject>& item)
{
    if (!item->is_visible())
        item->set_visible(true);
    add_item(make_slot_object(item));
    taken_items_.insert(item);
}

// Runs the inventory commands that arrive as named properties; the name picks the command. Where a
// parameter is a list of names, the command is applied to each name in turn.
void InventoryGameObject::on_custom_action(const NamedProperties& params)
{
    const std::string action = params.name.str();
    std::string name;
    if (action == "take_object") {
        std::string instantly;
        // Both parameters are required; without either of them nothing is taken.
        if (!params.get_text(key_name, name) || !params.get_text(key_instantly, instantly))
            return;
        for (const std::string& each : names_of(name)) {
            auto item = scene_item_named(current_scene(), each);
            // Names that are not found, already taken or not allowed to be taken are skipped, and
            // the rest of the list goes on.
            if (!item || taken_items_.count(item) || !item->can_take())
                continue;
            if (instantly == "true")
                take_at_once(item);
            else if (owner() && owner()->session()) {
                // A hidden item is shown first, then sent as an ordinary click, so on_action()
                // takes it by the same path as a player's click, with a flight or a dialog.
                if (!item->is_visible())
                    item->set_visible(true);
                actions_dispatcher().dispatch(logic::GameEvent(ids::click_inventory_item, item));
            }
        }
    } else if (action == "remove_from_inventory") {
        if (params.get_text(key_name, name))
            for (const std::string& each : names_of(name))
                compact_slots(each);
    } else if (action == "clear_inventory") {
        // The names are copied before anything is removed, because compact_slots() may change the
        // slots being walked. A name is listed once per item, so a stack of three gives three
        // calls.
        std::vector<std::string> names;
        for (const Slot& slot : slots_)
            for (const SlotPtr& item : slot)
                names.push_back(item->item_name().str());
        for (const std::string& each : names)
            compact_slots(each);
    } else if (action == "remove_inventory_slot") {
        if (!params.get_text(key_name, name))
            return;
        for (const Slot& slot : slots_)
            if (!slot.empty() && slot.front()->slot_name().str() == name) {
                // The item name and the slot's size are both copied before the first removal, so a
                // slot of three gets three calls even as it shrinks. The return then leaves the
                // loop over slots_ instead of walking on after the change.
                const std::string item = slot.front()->item_name().str();
                for (size_t i = 0, n = slot.size(); i < n; ++i)
                    compact_slots(item);
                return;
            }
    } else if (action == "take_from_inventory") {
        if (!params.get_text(key_name, name))
            return;
        // Dragging is the default except in touch mode; the parameters can override both flags.
        bool just_select = false, drag = !touch_mode();
        params.get_bool(key_just_select, just_select);
        params.get_bool(key_drag, drag);
        // Only the last item of a slot is compared and handed out. The first slot that matches
        // ends the search, even if nothing is dispatched for it.
        for (const Slot& slot : slots_)
            if (slot.back()->item_name().str() == name) {
                if (std::dynamic_pointer_cast<InventoryItemGameObject>(slot.back()) && owner() && owner()->session())
                    actions_dispatcher().dispatch(
                        TakeItemFromInventoryAction(ids::take_item_from_inventory, slot.back(), just_select, drag));
                return;
            }
    } else if (action == "add_global_inventory_item") {
        if (params.get_text(key_name, name))
            for (const std::string& each : names_of(name))
                add_item(make_global_item(each));
    } else if (action == "inventory_item_takeable") {
        bool takeable = false;
        if (!params.get_text(key_name, name) || !params.get_bool(key_takeable, takeable))
            if (std::string text; !params.get_text(key_takeable, text))
                return;
        for (const std::string& each : names_of(name)) {
            // Bans are counted per name: each false adds one and each true takes one off. After
            // two bans a single release leaves a count of 1, and the second removes the entry. A
            // release without a ban does nothing.
            if (!takeable) {
                ++not_takeable_[each];
            } else if (auto found = not_takeable_.find(each); found != not_takeable_.end()) {
                if (found->second <= 1)
                    not_takeable_.erase(found);
                else
                    --found->second;
            }
        }
    } else if (action == "inventory_item_set_state") {
        std::string state;
        if (!params.get_text(key_name, name) || !params.get_text(key_state, state))
            return;
        // A negative index means that no slot has this item. Otherwise the state goes to the last
        // item of the slot.
        if (const int index = find_slot(name); index >= 0)
            slots_[size_t(index)].back()->set_state(state);
    } else if (action == "show_inventory") {
        float seconds = 0;
        if (!params.get_float(key_time, seconds))
            return;
        // Items still in flight count as one slot each, so 3 slots and 1 flying item open the
        // panel for 4.
        show_panel(int32_t(slots_.size() + in_flight_.size()));
        // Every call adds a timer of its own and does not replace an earlier one.
        hide_timers_.push_back(seconds);
    } else if (action == "switch_interface_mode") {
        std::string modes;
        if (control_ && params.get_text(key_mode, modes))
            switch_interface_mode(modes);
    }
}

// Takes the panel off the interface or puts it back, depending on whether the list names the
// inventory. It uses control_ without a test, so the caller must make sure there is one.
void InventoryGameObject::switch_interface_mode(const std::string& modes)
{
    const std::vector<std::string> list = names_of(modes);
    const bool inventory_on = std::find(list.begin(), list.end(), "inventory") != list.end();
    // Acts only on a change, so repeating a mode neither removes nor attaches the panel twice.
    if (!inventory_on && !interface_off_) {
        // The control leaves its parent but stays owned here, so the same panel can be attached
        // again later.
        control_->remove_from_parent();
        interface_off_ = true;
        if (auto* scene = dynamic_cast<KestrelRoadScene*>(current_scene()))
            if (auto handler = std::dynamic_pointer_cast<KestrelRoadSceneInputHandler>(scene->input_handler()))
                handler->reset_item_in_hand(false);
    } else if (inventory_on && interface_off_) {
        if (owner() && owner()->session())
            attach_control(actions_dispatcher(), control_);
        interface_off_ = false;
    }
}

} // namespace tovak::popcap_game::kr_engine
