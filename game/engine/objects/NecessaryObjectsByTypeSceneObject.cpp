/*
 * Runs the collecting task of a scene, from listing a kind to turning its finished inventory slot
 * into one item. Actions come in through on_action(): a click leads to start_flight(), the end of
 * the flight to on_item_arrived(), and that to take_item(), which counts the object and finishes a
 * complete kind. Work that must wait is queued in members and done by update(): removing taken
 * objects from the scene, giving new kinds their slots, and letting go of the inventory panel.
 * Callbacks reach the list through the weakly held cell self_, so they may outlive it. attach()
 * and detach() set up and drop what depends on the scene, while the listed kinds stay.
 */
#include "game/engine/objects/NecessaryObjectsByTypeSceneObject.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"

#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/objects_local.h"

#include "game/logic/ActionNames.h"
#include "game/logic/GameObjects.h"
#include "game/render/BaseRenderable.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"
#include "tovak/HookSlot.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"
#include "win32/MessageBox.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

// One slot serves every list in the process. start_flight() tests it on each use, so a game
// without a maker still collects objects, just without a moving picture.
constinit tovak::HookSlot<NecessaryObjectsByTypeSceneObject::FlightMaker> flight_maker;

constinit tovak::HookSlot<std::function<void(const std::string&)>> sound_player;

// The result points at the string type_name() refers to, so it must not be used after the object
// is gone. A null object and one that is no KindCollectable both give null.
const std::string* kind_of(const logic::BaseSceneObject* object)
{
    const auto* collectable = dynamic_cast<const KindCollectable*>(object);
    return collectable ? &collectable->type_name() : nullptr;
}

// Dereferences the owner unchecked; add_kind() and make_kind_actions() both return early without
// an owner before they call it.
std::string scene_path(const logic::BaseSceneObject& object) { return "root/scenes/" + object.owner()->name(); }

// An entry's shared reference: at least the object's key and its count's key.
constexpr uint32_t min_reference_bytes = 8;

} // namespace

NecessaryObjectsByTypeSceneObject::FlightMaker NecessaryObjectsByTypeSceneObject::set_flight_maker(FlightMaker maker)
{
    return flight_maker.set(std::move(maker));
}
std::function<void(const std::string&)>
NecessaryObjectsByTypeSceneObject::set_sound_player(std::function<void(const std::string&)> player)
{
    return sound_player.set(std::move(player));
}

// The cell holds a plain pointer to this list. Callbacks keep a weak reference to the cell and
// read the pointer through it, so they need no shared ownership of the list itself.
NecessaryObjectsByTypeSceneObject::NecessaryObjectsByTypeSceneObject()
    : self_(std::make_shared<NecessaryObjectsByTypeSceneObject*>(this))
{}

// Clearing the cell first makes a callback that runs while the members are being destroyed see a
// null pointer and do nothing.
NecessaryObjectsByTypeSceneObject::~NecessaryObjectsByTypeSceneObject() { *self_ = nullptr; }

// Looked up afresh on each call and never stored, so callers must accept null: the list may be
// outside a scene, the scene outside a game, or the game without an inventory.
std::shared_ptr<BaseInventoryGameObject> NecessaryObjectsByTypeSceneObject::inventory() const
{
    logic::BaseGame* game = owner() ? owner()->owner() : nullptr;
    return game ? find_game_object<BaseInventoryGameObject>(*game) : nullptr;
}

void NecessaryObjectsByTypeSceneObject::fire(logic::ActionId id, const ItemPtr& object)
{
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this))
        dispatcher->dispatch(logic::GameEvent(id, object));
}

// Matches the object's own name, not its kind. The object must still be a collectable one, and the
// first match in scene order wins.
NecessaryObjectsByTypeSceneObject::ItemPtr
NecessaryObjectsByTypeSceneObject::find_item_by_type(const std::string& name) const
{
    if (!owner())
        return nullptr;
    for (size_t i = 0; i < owner()->objects_count(); ++i) {
        auto object = std::dynamic_pointer_cast<RenderableSceneObject>(owner()->object_at(unsigned(i)));
        if (object && kind_of(object.get()) && object->name() == name)
            return object;
    }
    return nullptr;
}

void NecessaryObjectsByTypeSceneObject::add_kind(const std::string& name)
{
    if (!owner())
        return;
    // A kind still being collected is not listed twice. Once take_item() has finished it and
    // erased it from kinds_, the same name can be entered again if the scene has objects of it.
    for (const auto& kind : kinds_)
        if (kind->type().str() == name)
            return;
    // The count is taken from the scene at this moment, so objects added later do not raise it. A
    // kind with none present is not listed at all.
    int32_t count = 0;
    for (size_t i = 0; i < owner()->objects_count(); ++i)
        if (const std::string* kind = kind_of(owner()->object_at(unsigned(i)).get()); kind && *kind == name)
            ++count;
    if (count == 0)
        return;
    make_kind_actions(name);
    popcap::PopCapPropertyHolder holder(scene_path(*this) + "/collect_in_groups/by_type/" + name, owner()->name());
    // With five objects in the scene and "need_objects" at 3, the record is made from 5 and 3;
    // when want_whole_group() holds, it is made from 5 and 0.
    int32_t limit = holder.int_value("need_objects", 0);
    if (want_whole_group())
        limit = 0;
    auto kind = std::make_shared<ItemsByType>(name, count, limit);
    kinds_.push_back(kind);
    // Both lists share one record. This one is the queue from which update() gives the kind its
    // slot, since there may be no inventory yet.
    kinds_without_slot_.push_back(kind);
}

void NecessaryObjectsByTypeSceneObject::make_kind_actions(const std::string& name)
{
    if (!owner())
        return;
    auto prop = std::make_shared<ActionsProp>();
    const std::string path = scene_path(*this) + "/stored_actions/necessary_objects_by_type_taked/types/" + name;
    const std::string manager = owner()->name();
    prop->holder = std::make_shared<popcap::PopCapPropertyHolder>(path, manager);
    std::weak_ptr<NecessaryObjectsByTypeSceneObject*> self = self_;
    // The updater gets a weak reference because prop owns the holder that receives the updater; a
    // strong one could make the two keep each other alive.
    std::weak_ptr<ActionsProp> weak_prop = prop;
    prop->holder->value("actions", "",
                        properties::make_property_value_updater([self, weak_prop, path, manager](const std::string& t) {
                            auto cell = self.lock();
                            auto p = weak_prop.lock();
                            if (!cell || !*cell || !p)
                                return;
                            if (ObjectScene* scene = object_scene(**cell))
                                scene->read_actions(t, path, manager, p->actions);
                        }));
    // Stored last, replacing an earlier entry of that name. Until here the local prop keeps the
    // weak reference valid, so an updater called from within value() can already fill the actions.
    kind_actions_[name] = prop;
}

void NecessaryObjectsByTypeSceneObject::attach()
{
    // The old registrator goes before a new one is made, so attaching again does not leave two
    // sets of handlers, which would count a click twice.
    registrator_.reset();
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this)) {
        registrator_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher);
        std::weak_ptr<NecessaryObjectsByTypeSceneObject*> self = self_;
        auto handler = [self](const logic::BaseAction& action) {
            if (auto cell = self.lock(); cell && *cell)
                (*cell)->on_action(action);
        };
        registrator_->add(ids::click_takeable_object, handler);
        registrator_->add(ids::cheat_start_next_scene, handler);
        registrator_->add(logic::actions::custom_action(), handler);
    }
    flights_.forget_flights();
    kind_actions_.clear();
    // kinds_ survives a detach and is restored by load(), but the stored actions are not, so they
    // are read again for each listed kind.
    for (const auto& kind : kinds_)
        make_kind_actions(kind->type().str());
}

void NecessaryObjectsByTypeSceneObject::detach()
{
    // Each pending timer stands for one show() of the panel not yet matched by a hide(). No update
    // will run them down after the detach, so all are released now.
    for (size_t i = 0; i < release_timers_.size(); ++i)
        release_inventory_hold();
    release_timers_.clear();
    // A flight cut short by the detach ends without its callback; its object counts as arrived at
    // the next update, as after a load, and the flight's hold on the panel goes with it.
    flights_.mark_all_arrived([this](const ItemPtr&) { release_inventory_hold(); });
    flights_.forget_flights();
    kind_actions_.clear();
    registrator_.reset();
}

// The counterpart of the show() in start_flight(). Call it once per flight, or the calls to show()
// and hide() no longer pair up.
void NecessaryObjectsByTypeSceneObject::release_inventory_hold()
{
    if (auto inv = inventory())
        if (auto shower = inv->show_controller().lock())
            shower->hide();
}

// The object must be a collectable one, because its kind is dereferenced unchecked; on_action()
// makes sure of that.
void NecessaryObjectsByTypeSceneObject::start_flight(const ItemPtr& object)
{
    std::shared_ptr<BaseInventoryGameObject> inv = inventory();
    int index = -1;
    if (inv)
        index = inv->find_slot(*kind_of(object.get()));
    // The slot number is passed shifted by one: slot 2 becomes 3, and a kind without a slot, -1,
    // becomes 0.
    if (inv)
        if (auto shower = inv->show_controller().lock())
            shower->show(index + 1, 0);
    std::shared_ptr<Sexy::Image> picture;
    if (auto drawn = std::dynamic_pointer_cast<SceneObjectRenderable>(object->renderable()))
        picture = drawn->image();
    // The object has to be in flights_ before show() is called, as on_end ignores objects that are
    // not there and may run at once when no flight can be shown.
    flights_.start(object);
    object->hide();
    if (sound_player())
        sound_player()("take_item_by_type");
    std::weak_ptr<NecessaryObjectsByTypeSceneObject*> self = self_;
    std::weak_ptr<RenderableSceneObject> weak_object = object;
    // Handed to both the flight maker and flights_.show(), so it may be called twice. The first
    // call takes the object out of flights_, which turns a second one into a no-op.
    auto on_end = [self, weak_object] {
        auto cell = self.lock();
        auto item = weak_object.lock();
        if (cell && *cell && item && (*cell)->flights_.contains(item))
            (*cell)->on_item_arrived(item);
    };
    const std::shared_ptr<BaseInventoryControl> panel = inv ? inv->inventory_panel().lock() : nullptr;
    flights_.show(flight_maker() ? flight_maker()(picture, object->position(), index, panel, on_end) : nullptr,
                  dispatcher_of(*this), on_end);
}

void NecessaryObjectsByTypeSceneObject::on_action(const logic::BaseAction& action)
{
    if (action.id == ids::click_takeable_object) {
        auto object = static_cast<const logic::GameEvent&>(action).as<RenderableSceneObject>();
        const std::string* kind = object ? kind_of(object.get()) : nullptr;
        // An object already flying is ignored, so a second click during the flight cannot count it
        // twice.
        if (!kind || flights_.contains(object) ||
            std::none_of(kinds_.begin(), kinds_.end(), [kind](const auto& k) { return k->type().str() == *kind; }))
            return;
        start_flight(object);
        return;
    }
    if (action.id == ids::cheat_start_next_scene) {
        if (auto inv = inventory())
            for (const auto& kind : kinds_)
                inv->compact_slots(kind->type().str());
        // The task is reported as done without going through take_item(), so the kinds stay listed
        // and no "_collected" items are made.
        fire(ids::necessary_objects_by_type_taked);
        return;
    }
    if (action.id != logic::actions::custom_action())
        return;
    const NamedProperties& record = static_cast<const logic::CustomActionEvent&>(action).properties;
    std::string name;
    if (record.name.str() == "take_object") {
        std::string instantly;
        if (!record.get_text(BasicStrDup("name"), name) || !record.get_text(BasicStrDup("instantly"), instantly))
            return;
        std::vector<std::string> names;
        split_list(names, name);
        for (const std::string& part : names)
            if (ItemPtr object = find_item_by_type(part)) {
                // Taking instantly skips the flight. Otherwise a click is fired, so the object
                // goes through the same checks and flight as one the player clicked.
                if (instantly == "true")
                    take_item(object);
                else
                    fire(ids::click_takeable_object, object);
            }
    } else if (record.name.str() == "items_by_type_task" && record.get_text(BasicStrDup("name"), name)) {
        add_kind(name);
    }
}

void NecessaryObjectsByTypeSceneObject::on_item_arrived(const ItemPtr& object)
{
    // take_item() comes before the erase so that is_taking() stays true throughout: the object
    // enters taken_items_ before it leaves flights_.
    take_item(object);
    flights_.erase(object);
    release_timers_.push_back(2.0f);
}

void NecessaryObjectsByTypeSceneObject::take_item(const ItemPtr& object)
{
    const std::string* kind_name = object ? kind_of(object.get()) : nullptr;
    if (!kind_name)
        return;
    auto found = std::find_if(kinds_.begin(), kinds_.end(),
                              [kind_name](const auto& k) { return k->type().str() == *kind_name; });
    if (found == kinds_.end())
        return;
    // An own reference, since the record is still used after events have been fired and is then
    // erased from kinds_.
    std::shared_ptr<ItemsByType> kind = *found;
    kind->take_one();
    fire(ids::take_object, object);
    fire(ids::take_object_by_type, object);
    // Removal from the scene waits for update(), so taking an object does not alter the scene's
    // object list under a caller that is walking it.
    taken_items_.push_back(object);
    if (kind->left() != 0)
        return;

    if (std::shared_ptr<BaseInventoryGameObject> inv = inventory()) {
        // Must be read before compact_slots(), since the finished item is to take this place. With
        // the kind at slot 2 and six slots after the item is added, slot 5 is moved to 2; with -1
        // the item stays last.
        const int index = inv->find_slot(kind->type().str());
        inv->compact_slots(kind->type().str());
        const std::string collected = kind->type().str() + "_collected";
        if (inv->find_slot(collected) == -1) {
            auto item = std::make_shared<InventoryItemSceneObject>(collected, 0);
            // The item belongs to the scene just while the inventory takes it over, and is removed
            // again below.
            owner()->add_object(item);
            inv->add_scene_item(item);
            if (index >= 0 && inv->slots_count() > 0)
                inv->move_slot(inv->slots_count() - 1, size_t(index));
            owner()->remove_object(item.get());
        } else if (in_design_mode()) {
            win32::message_box(nullptr, "Попытка добавить в инвентарь еще один " + collected, "Error",
                               win32::MB_ICONINFORMATION);
        }
    }
    if (auto prop = kind_actions_.find(kind->type().str()); prop != kind_actions_.end())
        if (ObjectScene* scene = object_scene(*this))
            scene->execute_action_options(prop->second->actions, this);
    kinds_.erase(std::find(kinds_.begin(), kinds_.end(), kind));
    kinds_without_slot_.erase(std::remove(kinds_without_slot_.begin(), kinds_without_slot_.end(), kind),
                              kinds_without_slot_.end());
    if (kinds_.empty())
        fire(ids::necessary_objects_by_type_taked);
}

void NecessaryObjectsByTypeSceneObject::update(float dt)
{
    if (!owner())
        return;
    // Moved into a local list first, so objects taken while these are being removed wait for the
    // next update. An object that has meanwhile left this scene is skipped.
    const std::list<ItemPtr> taken = std::move(taken_items_);
    taken_items_.clear();
    for (const ItemPtr& object : taken)
        if (object->owner() == owner())
            owner()->remove_object(object.get());

    // Without an inventory the queue is kept and tried again at the next update.
    if (std::shared_ptr<BaseInventoryGameObject> inv = inventory()) {
        for (const auto& kind : kinds_without_slot_)
            inv->add_items_by_type(owner()->name(), kind);
        kinds_without_slot_.clear();
    }

    // These arrivals start no timer: for a flight cut short by detach(), the hold on the panel was
    // already released there.
    flights_.take_arrived([this](const ItemPtr& object) { take_item(object); });

    for (auto it = release_timers_.begin(); it != release_timers_.end();) {
        *it -= dt;
        // A timer of 2.0 with steps of 0.5 runs out at the fourth update. It is erased before the
        // release, and the iterator has then already moved on.
        if (*it <= 0) {
            it = release_timers_.erase(it);
            release_inventory_hold();
        } else {
            ++it;
        }
    }
    flights_.drop_ended_flights();
}

// The order of the blocks must match load(). Panel timers and stored actions are not written;
// attach() reads the actions again.
void NecessaryObjectsByTypeSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(0);
    save_object_refs(out, kinds_);
    save_object_refs(out, kinds_without_slot_);
    flights_.save(out);
    save_object_refs(out, taken_items_);
}

void NecessaryObjectsByTypeSceneObject::load(io::IStream& in)
{
    io::read_block_version(in, "NecessaryObjectsByTypeSceneObject", 0);
    load_object_refs(in, kinds_, min_reference_bytes);
    load_object_refs(in, kinds_without_slot_, min_reference_bytes);
    // A record listed as still without a slot must be one of the listed kinds.
    for (const auto& kind : kinds_without_slot_)
        if (std::find(kinds_.begin(), kinds_.end(), kind) == kinds_.end())
            in.setstate(io::Stream::fail);
    flights_.load(in, min_reference_bytes);
    load_object_refs(in, taken_items_, min_reference_bytes);
}

} // namespace tovak::popcap_game::kr_engine
