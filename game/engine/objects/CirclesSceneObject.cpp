/*
 * Gathers listed scene objects into a ring by turning clicks, presses and custom actions into
 * takes, and runs the actions attached to each take and to the full set. A take normally goes
 * through a flight: the object is listed as flying and hidden, and the control's arrival call
 * brings it back as an instant take, which records it. That last step only queues the object's
 * removal and a completion flag; update() acts on both later. attach() builds the property holders
 * and the control, and detach() drops them while the taken, queued and flying lists stay. Those
 * lists and the three flags are what a save carries.
 */
#include "game/engine/objects/CirclesSceneObject.h"

#include "game/engine/objects/CirclesControl.h"
#include "game/engine/objects/SelectMaterialObjectPropertyValueSelecter.h"
#include "game/engine/objects/objects_local.h"

#include "game/logic/ActionNames.h"
#include "game/logic/ObjectTree.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace tovak::popcap_game::kr_engine {

namespace {

// Written first in the record. load() compares it with 0 to decide whether the completed flag
// follows at the end, so a field added to save() needs a higher number and a matching test there.
constexpr int32_t saved_version = 1;
// Inventory items are told by their class name until that class lands here.
constexpr std::string_view inventory_item_class = "class tovak::popcap_game::kr_engine::InventoryItemSceneObject";

template <class T>
std::shared_ptr<properties::PropertyValueUpdater<T>> updater(std::function<void(T)> f)
{
    return std::make_shared<properties::PropertyValueUpdater<T>>(std::move(f));
}

} // namespace

CirclesSceneObject::~CirclesSceneObject() = default;

// Order matters here: the item list and its action lists are bound first, then the control is
// created and given its settings, and only then are interrupted flights landed, since landing
// reads all of these.
void CirclesSceneObject::attach()
{
    MaterialSceneObject::attach();
    std::weak_ptr<MaterialSceneObject*> self = material_self();
    // Handlers and property updaters reach the object through this weak cell instead of a captured
    // pointer. It gives null once the cell is gone or emptied, so a late call does nothing.
    auto me = [self]() -> CirclesSceneObject* {
        auto cell = self.lock();
        return cell && *cell ? static_cast<CirclesSceneObject*>(*cell) : nullptr;
    };
    registrator_.reset();
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this)) {
        registrator_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher);
        auto handler = [me](const logic::BaseAction& action) {
            if (auto* o = me())
                o->on_action(action);
        };
        registrator_->add(ids::click_material_object, handler);
        registrator_->add(ids::container_fader_attached, handler);
        registrator_->add(logic::actions::custom_action(), handler);
    }
    const std::string manager = properties()->manager_id();
    circles_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(node_path() + "/circles", manager);
    position_offset_ = circles_holder_->position_value("position_offset", math::Point2<int>(0, 0),
                                                       properties::make_point_updater([me](const math::Point2<int>& p) {
                                                           if (auto* o = me())
                                                               o->position_offset_ = p;
                                                       }));
    circles_holder_->value("items", "", properties::make_property_value_updater([me](const std::string& v) {
                               if (auto* o = me())
                                   o->on_items_changed(v);
                           }));
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_value_selecter(
            *registry, node_path() + "/circles", "items",
            std::make_shared<SelectMaterialObjectPropertyValueSelecter>(
                true, SelectMaterialObjectPropertyValueSelecter::current_scene_of(RenderableSceneObject::self())));
    // The holder is stored in the member before its value is asked for, because the updater reads
    // the path back from that member.
    on_complete_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(node_path() + "/circles/on_complete", manager);
    on_complete_holder_->value("actions", "", properties::make_property_value_updater([me](const std::string& v) {
                                   auto* o = me();
                                   if (ObjectScene* scene = o ? object_scene(*o) : nullptr)
                                       scene->read_actions(v, o->on_complete_holder_->path().str(), o->scene_name(),
                                                           o->on_complete_actions_);
                               }));
    control_ = std::make_shared<CirclesControl>(*this);
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this))
        dispatcher->dispatch(AttachControlAction(control_.get(), 0, 0));
    // The updaters hold the control weakly, so a watched property neither keeps it alive after
    // detach() nor calls into a destroyed one.
    std::weak_ptr<CirclesControl> control = control_;
    // The value returned by the holder is applied at once and the updater serves later changes, so
    // both go through the same setter. With no "open_time" set, for example, the control gets 1.0.
    auto bind = [&](const char* key, float fallback, void (CirclesControl::*set)(float)) {
        const float v = circles_holder_->float_value(key, fallback, updater<float>([control, set](float x) {
                                                         if (auto c = control.lock())
                                                             ((*c).*set)(x);
                                                     }));
        ((*control_).*set)(v);
    };
    bind("angle", 0.0f, &CirclesControl::set_angle);
    bind("angle_between_circles", 0.7853982f, &CirclesControl::set_angle_between_circles);
    bind("open_time", 1.0f, &CirclesControl::set_open_time);
    bind("close_time", 1.0f, &CirclesControl::set_close_time);
    // Flights still listed, as after loading a game saved in mid-flight, have no picture moving
    // any more, so their objects are taken instantly. The list is swapped out first, which leaves
    // the member empty while the on_take actions run.
    std::vector<ObjectPtr> flying;
    flying.swap(flying_items_);
    for (const ObjectPtr& object : flying)
        take(object, true);
}

// Rebuilds the names and the per-item action lists from the property's text. Taken items are kept
// by name in a separate map, so an item that stays listed after the change still counts as taken.
void CirclesSceneObject::on_items_changed(const std::string& value)
{
    item_names_.clear();
    split_list(item_names_, value);
    item_data_.clear();
    const std::string manager = circles_holder_->manager_id();
    const std::string base = circles_holder_->path().str() + "/items/";
    std::weak_ptr<MaterialSceneObject*> self = material_self();
    for (const std::string& name : item_names_) {
        auto data = std::make_shared<ItemData>();
        item_data_[name] = data;
        // A later change of the list drops this data; the weak pointer then makes its old updaters
        // return without writing.
        std::weak_ptr<ItemData> weak = data;
        // Binds one action list of the item to its own node. For an item "key" and the node
        // "on_take" the path is the circles' path followed by "/items/key/on_take".
        auto bind = [&](std::shared_ptr<popcap::PopCapPropertyHolder> ItemData::*holder, ActionList ItemData::*list,
                        const char* node) {
            data.get()->*holder = std::make_shared<popcap::PopCapPropertyHolder>(base + name + "/" + node, manager);
            (data.get()->*holder)
                ->value(
                    "actions", "",
                    properties::make_property_value_updater([self, weak, holder, list, manager](const std::string& v) {
                        auto cell = self.lock();
                        auto d = weak.lock();
                        if (!cell || !*cell || !d || !(d.get()->*holder))
                            return;
                        if (ObjectScene* scene = object_scene(**cell))
                            scene->read_actions(v, (d.get()->*holder)->path().str(), manager, d.get()->*list);
                    }));
        };
        bind(&ItemData::on_take_holder, &ItemData::on_take_actions, "on_take");
        bind(&ItemData::on_hint_holder, &ItemData::on_hint_actions, "on_hint");
    }
}

// With the control gone, open(), close(), on_press() and is_open() all fall back to doing nothing
// or answering false.
void CirclesSceneObject::detach()
{
    MaterialSceneObject::detach();
    control_.reset();
    on_complete_holder_.reset();
    circles_holder_.reset();
    item_data_.clear();
    registrator_.reset();
}

void CirclesSceneObject::on_start()
{
    MaterialSceneObject::on_start();
    if (control_)
        control_->load_settings();
}

bool CirclesSceneObject::is_open() const { return control_ && control_->state() == CirclesControl::opened; }

bool CirclesSceneObject::has_item(const std::string& name) const
{
    return std::find(item_names_.begin(), item_names_.end(), name) != item_names_.end();
}

// Null means not taken, whether the name is unknown, still in the scene or in flight. Callers use
// the result as a yes or no.
CirclesSceneObject::ObjectPtr CirclesSceneObject::taken_item(const std::string& name) const
{
    auto found = taken_items_.find(name);
    return found == taken_items_.end() ? nullptr : found->second;
}

// Throws std::out_of_range for an index at or past item_count().
const std::string& CirclesSceneObject::item_name(size_t index) const
{
    if (index >= item_names_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return item_names_[index];
}

// Does nothing while disabled. Completion clears the enabled flag, which is how finished circles
// stay shut.
void CirclesSceneObject::open()
{
    if (enabled_ && control_)
        control_->open();
}

void CirclesSceneObject::close()
{
    if (enabled_ && control_)
        control_->close();
}

void CirclesSceneObject::run_list(const ActionList& list)
{
    if (list.empty())
        return;
    if (ObjectScene* scene = object_scene(*this))
        scene->execute_action_options(list, this);
}

// Called twice for a flown object: first with instantly false to start the flight, then with true
// from on_flight_finished() to record it. Both calls are refused while disabled, and from the
// moment the last item is in.
void CirclesSceneObject::take(const ObjectPtr& object, bool instantly)
{
    if (!object || !enabled_ || complete_pending_ || completed_)
        return;
    if (!instantly) {
        // The object is listed as flying before the control gets the callback, so the landing
        // finds it in the list even if it comes at once.
        std::function<void()> done = begin_flight(object);
        if (control_)
            control_->take(object, [done](const ObjectPtr&) { done(); });
        object->hide();
        return;
    }
    const std::string& name = object->name();
    // Recorded before the on_take actions run, so those actions already see the item as taken. The
    // object itself is still in the scene then, as its removal waits for update().
    taken_items_[name] = object;
    pending_removals_.push_back(object);
    if (auto found = item_data_.find(name); found != item_data_.end())
        run_list(found->second->on_take_actions);
    // Assumes the set is full and looks for a gap. With items "a" and "b", taking "a" finds "b"
    // missing and clears the flag; taking "b" finds no gap, and the flag waits for update().
    complete_pending_ = true;
    for (const std::string& item : item_names_)
        if (!taken_item(item)) {
            complete_pending_ = false;
            break;
        }
}

// Same flight and same landing as take(), but with the picture and starting point given by the
// caller.
void CirclesSceneObject::take_from_inventory(const ObjectPtr& object, const std::shared_ptr<Sexy::Image>& picture,
                                             const math::Point2<int>& start)
{
    if (!object || !enabled_ || complete_pending_ || completed_)
        return;
    std::function<void()> done = begin_flight(object);
    if (control_)
        control_->fly_to_circle(object, picture, start, [done](const ObjectPtr&) { done(); });
    object->hide();
}

// The returned call owns the object, keeping it alive during the flight, but holds the circles
// weakly, so a landing after their destruction is ignored. An object already in flight is not
// listed twice.
std::function<void()> CirclesSceneObject::begin_flight(const ObjectPtr& object)
{
    if (std::find(flying_items_.begin(), flying_items_.end(), object) == flying_items_.end())
        flying_items_.push_back(object);
    std::weak_ptr<MaterialSceneObject*> self = material_self();
    return [self, object] {
        if (auto cell = self.lock(); cell && *cell)
            static_cast<CirclesSceneObject*>(*cell)->on_flight_finished(object);
    };
}

void CirclesSceneObject::on_flight_finished(const ObjectPtr& object)
{
    flying_items_.erase(std::remove(flying_items_.begin(), flying_items_.end(), object), flying_items_.end());
    take(object, true);
}

// A hint is given only for a listed item that has not been taken yet.
void CirclesSceneObject::run_item_hint(const std::string& name)
{
    if (!has_item(name) || taken_item(name))
        return;
    if (auto found = item_data_.find(name); found != item_data_.end())
        run_list(found->second->on_hint_actions);
}

void CirclesSceneObject::on_press(const math::Point2<int>&)
{
    if (!enabled_ || !control_)
        return;
    // Reverses the current motion: closed (0) or closing (2) opens, while opening (1) or opened
    // (3) closes.
    const int state = control_->state();
    if (state == 0 || state == 2)
        open();
    else
        close();
}

bool CirclesSceneObject::names_me(const std::string& names) const
{
    std::vector<std::string> list;
    split_list(list, names);
    return std::find(list.begin(), list.end(), name()) != list.end();
}

void CirclesSceneObject::on_action(const logic::BaseAction& action)
{
    if (action.id == ids::click_material_object) {
        auto object = static_cast<const logic::GameEvent&>(action).as<MaterialSceneObject>();
        // An inventory item goes to the inventory first and reaches the circles from there.
        if (!object || !has_item(object->name()) || object->class_name() == inventory_item_class)
            return;
        if (!is_open() && enabled_)
            open();
        take(object, false);
        return;
    }
    if (action.id == ids::container_fader_attached) {
        close();
        return;
    }
    if (action.id != logic::actions::custom_action())
        return;
    const NamedProperties& record = static_cast<const logic::CustomActionEvent&>(action).properties;
    const std::string type = record.name.str();
    std::string names;
    if (type == "take_object") {
        bool instantly = false;
        if (!record.get_text(BasicStrDup("name"), names) || !record.get_bool(BasicStrDup("instantly"), instantly))
            return;
        std::vector<std::string> list;
        split_list(list, names);
        for (const std::string& n : list) {
            // Tested anew for each name because an instant take runs actions in between. A name
            // repeated in the list is skipped once its first take has been recorded.
            if (!owner() || !has_item(n) || taken_item(n))
                continue;
            ObjectPtr found;
            for (size_t i = 0; i < owner()->objects_count() && !found; ++i) {
                auto candidate =
                    std::dynamic_pointer_cast<MaterialSceneObject>(owner()->object_at(static_cast<unsigned>(i)));
                if (candidate && candidate->name() == n)
                    found = candidate;
            }
            if (!found)
                continue;
            if (!is_open())
                open();
            take(found, instantly);
        }
    } else if (type == "enable_circles") {
        bool enable = false;
        if (!record.get_text(BasicStrDup("name"), names) || !record.get_bool(BasicStrDup("enable"), enable))
            return;
        if (!names_me(names))
            return;
        // Closing must come before the flag changes, since close() is ignored while disabled and
        // the ring would stay open. Completed circles cannot be enabled again.
        close();
        enabled_ = enable && !completed_;
    } else if (type == "open_circles" || type == "close_circles") {
        if (!record.get_text(BasicStrDup("name"), names))
            return;
        // An empty name addresses the circles whatever they are called.
        if (names.empty() || names_me(names))
            type == "open_circles" ? open() : close();
    }
}

void CirclesSceneObject::update(float dt)
{
    MaterialSceneObject::update(dt);
    // Removal waits until here, after the on_take actions have run. The queue is swapped out so
    // that anything queued meanwhile goes to the next update; taken_items_ still holds the objects
    // after they leave the scene.
    if (!pending_removals_.empty()) {
        std::vector<ObjectPtr> removals;
        removals.swap(pending_removals_);
        for (const ObjectPtr& object : removals)
            if (logic::BaseScene* scene = object->owner())
                scene->remove_object(object.get());
    }
    if (complete_pending_ && !completed_) {
        // Cleared before the actions run, so completion is handled once. The ring is closed while
        // still enabled, because close() would do nothing afterwards.
        complete_pending_ = false;
        run_list(on_complete_actions_);
        if (enabled_)
            close();
        enabled_ = false;
        completed_ = true;
    }
}

// The field order must match load(). Queued removals, flights and a pending completion are stored
// as well, so a game saved between a take and the next update finishes the work after loading.
void CirclesSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(saved_version);
    MaterialSceneObject::save(out);
    out.write_u32_le(static_cast<uint32_t>(taken_items_.size()));
    for (const auto& [name, object] : taken_items_) {
        out.write_string(name);
        io::save_shared_ptr(out, object);
    }
    out.write_u32_le(static_cast<uint32_t>(pending_removals_.size()));
    for (const ObjectPtr& object : pending_removals_)
        io::save_shared_ptr(out, object);
    out.write_u32_le(static_cast<uint32_t>(flying_items_.size()));
    for (const ObjectPtr& object : flying_items_)
        io::save_shared_ptr(out, object);
    out.write_bool(enabled_);
    out.write_bool(complete_pending_);
    out.write_bool(completed_);
}

void CirclesSceneObject::load(io::IStream& in)
{
    int32_t v = 0;
    in.read_i32_le(v);
    MaterialSceneObject::load(in);
    taken_items_.clear();
    pending_removals_.clear();
    flying_items_.clear();
    // A name's length and an object reference's key at least.
    uint32_t count = logic::read_list_count(in, 8);
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        std::string name;
        in.read_string(name);
        ObjectPtr object;
        io::load_shared_ptr(in, object);
        // A failed read ends the loop without storing the half-read entry. A null object may be
        // stored here, and taken_item() then reports that name as not taken.
        if (in.good())
            taken_items_[name] = object;
    }
    // Both lists share one layout of bare object references, hence the smaller minimum of 4 per
    // entry; null references are dropped. Flights read here are landed by the next attach().
    for (std::vector<ObjectPtr>* list : {&pending_removals_, &flying_items_}) {
        count = logic::read_list_count(in, 4);
        for (uint32_t i = 0; i < count && in.good(); ++i) {
            ObjectPtr object;
            io::load_shared_ptr(in, object);
            if (in.good() && object)
                list->push_back(object);
        }
    }
    in.read_bool(enabled_);
    in.read_bool(complete_pending_);
    // A version 0 record ends before this flag, which then keeps the value it had.
    if (v > 0)
        in.read_bool(completed_);
}

} // namespace tovak::popcap_game::kr_engine
