/*
 * Lets an object be picked up and dropped on others, and runs the action list that belongs to the
 * one it was dropped on. attach turns level data into conditions, entries and action lists through
 * callbacks that hold the object weakly. use_on_objects then chooses one entry by crossing and
 * drawing order and tells the caller whether the object leaves the hand. take_into_hand and
 * release_from_hand form a pair around the saved render layer, which is also written to the save
 * together with the conditions and entries.
 */
#include "game/engine/objects/ObjectInHandSceneObject.h"

#include "game/engine/objects/ObjectSceneHooks.h"
#include "game/engine/objects/objects_local.h"

#include "game/logic/ObjectTree.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SplitList.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "win32/MessageBox.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

namespace {

// load reads the conditions and entries from version 1 up and the render layer from version 2 up;
// a further saved field needs a higher number and its own branch there.
constexpr int32_t saved_version = 2;
const std::string in_hand_state = "in_hand";

// -1 not looked up yet, else whether "cursors/dragging" exists.
int& dragging_cursor_known()
{
    // One value serves all objects of this class and outlives any scene; only
    // forget_dragging_cursor sets it back to -1.
    static int known = -1;
    return known;
}

} // namespace

void ObjectInHandSceneObject::forget_dragging_cursor() { dragging_cursor_known() = -1; }

void ObjectInHandSceneObject::attach()
{
    MaterialSceneObject::attach();
    std::weak_ptr<MaterialSceneObject*> self = material_self();
    // A property callback may run when the object is already gone. The cell then fails to lock or
    // holds null, and the callback does nothing.
    auto me = [self]() -> ObjectInHandSceneObject* {
        auto cell = self.lock();
        return cell && *cell ? static_cast<ObjectInHandSceneObject*>(*cell) : nullptr;
    };
    place_back_ = properties()->bool_value("place_back", true,
                                           std::make_shared<properties::PropertyValueUpdater<bool>>([me](bool on) {
                                               if (auto* o = me())
                                                   o->place_back_ = on;
                                           }));
    const std::string manager = scene_name();
    can_take_holder_ = existing_holder(node_path() + "/can_take", manager);
    // The holder is stored in the member before value() is called, because the callback reads the
    // path through that member.
    if (can_take_holder_)
        can_take_holder_->value("conditions", "", properties::make_property_value_updater([me](const std::string& v) {
                                    auto* o = me();
                                    if (!o)
                                        return;
                                    NamedProperties record;
                                    // The condition text is kept with its property path and
                                    // manager name, so can_take can test the record without going
                                    // back to the holder.
                                    record.set_text(BasicStrDup("conditions"), v);
                                    record.set_text(BasicStrDup("conditions_prop_base"),
                                                    o->can_take_holder_->path().str());
                                    record.set_text(BasicStrDup("property_manager_id"), o->scene_name());
                                    o->can_take_conditions_.name = record.name;
                                    o->can_take_conditions_.values = record.values;
                                }));
    use_on_holder_ = existing_holder(node_path() + "/use_on_objects", properties()->manager_id());
    if (use_on_holder_)
        use_on_holder_->value("objects", "", properties::make_property_value_updater([me](const std::string& v) {
                                  if (auto* o = me())
                                      o->on_objects_changed(v);
                              }));
    cant_take_holder_ = existing_holder(node_path() + "/cant_take_actions", manager);
    if (cant_take_holder_)
        cant_take_holder_->value("actions", "", properties::make_property_value_updater([me](const std::string& v) {
                                     auto* o = me();
                                     ObjectScene* scene = o ? object_scene(*o) : nullptr;
                                     if (scene)
                                         scene->read_actions(v, o->cant_take_holder_->path().str(), o->scene_name(),
                                                             o->cant_take_actions_);
                                 }));
    // Gives release_from_hand and save the object's own layer even if it has never been taken.
    saved_render_layer_ = static_cast<uint32_t>(render_layer());
}

// Rebuilds all entries from the list text. "default" and "any_click" are added whatever the text
// holds, and a name listed twice ends up with the later entry, as the map keeps one per name.
void ObjectInHandSceneObject::on_objects_changed(const std::string& value)
{
    use_on_entries_.clear();
    std::vector<std::string> names;
    split_list(names, value);
    names.push_back("default");
    names.push_back("any_click");
    const std::string manager = use_on_holder_->manager_id();
    const std::string base = use_on_holder_->path().str();
    std::weak_ptr<MaterialSceneObject*> self = material_self();
    for (const std::string& name : names) {
        auto entry = std::make_shared<ObjectData>();
        entry->holder = std::make_shared<popcap::PopCapPropertyHolder>(base + "/" + name, manager);
        // The entry owns its holder, so a callback that held the entry strongly could close a
        // cycle and keep both alive. The weak pointer also makes callbacks of a replaced entry do
        // nothing.
        std::weak_ptr<ObjectData> weak = entry;
        entry->holder->value("actions", "",
                             properties::make_property_value_updater([self, weak, manager](const std::string& v) {
                                 auto cell = self.lock();
                                 std::shared_ptr<ObjectData> data = weak.lock();
                                 if (!cell || !*cell || !data || !data->holder)
                                     return;
                                 if (ObjectScene* scene = object_scene(**cell))
                                     scene->read_actions(v, data->holder->path().str(), manager, data->actions);
                             }));
        entry->keep_in_hand = entry->holder->bool_value(
            "keep_in_hand", false, std::make_shared<properties::PropertyValueUpdater<bool>>([weak](bool on) {
                if (auto data = weak.lock())
                    data->keep_in_hand = on;
            }));
        use_on_entries_[name] = entry;
    }
}

// Lets go of the level data but keeps the entries with their actions and keep_in_hand, which is
// all save needs of them. The found objects are dropped so that names are searched afresh after
// the next attach.
void ObjectInHandSceneObject::detach()
{
    MaterialSceneObject::detach();
    for (auto& [name, entry] : use_on_entries_)
        entry->holder.reset();
    use_on_holder_.reset();
    can_take_holder_.reset();
    cant_take_holder_.reset();
    found_objects_.clear();
}

void ObjectInHandSceneObject::update(float dt)
{
    MaterialSceneObject::update(dt);
    if (!check_pending_)
        return;
    // Cleared before the conditions are tested, so the check is tried on the first update only,
    // even if that one comes outside design mode or without an owner.
    check_pending_ = false;
    if (place_back_ || !in_design_mode() || !owner())
        return;
    logic::BaseScene& scene = *owner();
    for (size_t i = 0; i < scene.objects_count(); ++i) {
        auto* other = dynamic_cast<RenderableSceneObject*>(scene.object_at(static_cast<unsigned>(i)).get());
        // An object at an equal deep level is reported too; only lower ones are passed over.
        if (!other || other == this || other->deep_level() < deep_level())
            continue;
        // Another carried object that does not fly back either is no cause for the warning.
        if (auto* held = dynamic_cast<ObjectInHandSceneObject*>(other); held && !held->place_back_)
            continue;
        win32::message_box(nullptr,
                           "Объект: " + other->name() + " выше чем перемещаемый объект( " + name() +
                               " ).\nесть возможность случайно безвозвратно переместить один объект под другой.",
                           "Warning", 0);
        // One message is enough: the first object found ends the search.
        return;
    }
}

bool ObjectInHandSceneObject::can_take() const { return test_object_conditions(can_take_conditions_, owner()); }

// The result is a reference, so the two names are static and outlive the call. An object that
// cannot be taken shows "normal" even while in hand; one in hand shows "dragging" if that resource
// is a picture or an animation; otherwise the base class decides.
const BasicStrDup& ObjectInHandSceneObject::cursor_name() const
{
    static const BasicStrDup normal("normal"), dragging("dragging");
    if (!can_take())
        return normal;
    if (state_name().str() == in_hand_state) {
        int& known = dragging_cursor_known();
        if (known < 0) {
            ObjectScene* scene = object_scene(*this);
            std::shared_ptr<ObjectResources> resources = scene ? scene->scene_resources() : nullptr;
            // Without resources the value stays -1, so a later call looks again instead of
            // remembering a wrong "no".
            if (resources) {
                const int kind = resources->kind("cursors/dragging");
                known = kind == ObjectResources::picture || kind == ObjectResources::animation_kind ? 1 : 0;
            }
        }
        if (known == 1)
            return dragging;
    }
    return MaterialSceneObject::cursor_name();
}

void ObjectInHandSceneObject::take_into_hand()
{
    // The layer must be read before it is changed. From layer 0 this stores 0 and sets 1, and the
    // release sets 0 again; a second take without a release between would store 1.
    saved_render_layer_ = static_cast<uint32_t>(render_layer());
    set_render_layer(1);
}

void ObjectInHandSceneObject::release_from_hand()
{
    // The cast restores negative layers as well: -1 is stored as 4294967295 and comes back as -1.
    // The input mask is refreshed after the layer is set so that it sees the new one.
    set_render_layer(static_cast<int>(saved_render_layer_));
    if (owner())
        refresh_input_mask_layer(*owner());
}

void ObjectInHandSceneObject::run_list(const ActionList& list)
{
    if (ObjectScene* scene = object_scene(*this))
        scene->execute_action_options(list, this);
}

bool ObjectInHandSceneObject::run_cant_take_actions()
{
    ObjectScene* scene = object_scene(*this);
    // Without a scene nothing runs and the result is false.
    return scene && scene->execute_action_options(cant_take_actions_, this);
}

// Works in four steps: find the visible object of each entry, sort them, run the first one that
// crosses this object or else "default", then run "any_click". With no owner and a name not yet
// looked up it returns false at once, running nothing, so the object stays in hand.
bool ObjectInHandSceneObject::use_on_objects()
{
    struct Candidate {
        std::shared_ptr<RenderableSceneObject> object;
        const ObjectData* entry;
        int layer;
    };
    std::vector<Candidate> candidates;
    for (const auto& [name, entry] : use_on_entries_) {
        std::shared_ptr<RenderableSceneObject> object;
        auto cached = found_objects_.find(name);
        if (cached != found_objects_.end()) {
            object = cached->second.lock();
        } else {
            if (!owner())
                return false;
            const logic::BaseScene& scene = *owner();
            for (size_t i = 0; i < scene.objects_count() && !object; ++i) {
                auto candidate =
                    std::dynamic_pointer_cast<RenderableSceneObject>(scene.object_at(static_cast<unsigned>(i)));
                if (candidate && candidate->name() == name)
                    object = candidate;
            }
            // A miss is stored as an empty pointer, so an absent name is not searched again until
            // detach clears the map. A found object that has since been destroyed likewise locks
            // to null and is skipped.
            found_objects_[name] = object;
        }
        if (object && object->is_visible()) {
            ObjectScene* its_scene = object_scene(*object);
            candidates.push_back({object, entry.get(), its_scene ? its_scene->layer_index() : 0});
        }
    }
    // Lower layers come first, then lower deep levels: (layer 1, level 0), (0, 5), (0, 2) becomes
    // (0, 2), (0, 5), (1, 0). Full ties keep the name order of the map.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.layer != b.layer)
            return a.layer < b.layer;
        return a.object->deep_level() < b.object->deep_level();
    });
    bool result = true;
    bool targeted = false;
    for (const Candidate& c : candidates) {
        if (c.object.get() == this || !objects_crossing(*this, *c.object))
            continue;
        run_list(c.entry->actions);
        result = !c.entry->keep_in_hand;
        targeted = true;
        // Only one target is served per release, so where several cross, the order of the sort
        // decides.
        break;
    }
    // The result stays true if there is no "default" entry, which can happen with entries read by
    // load.
    if (!targeted)
        if (auto found = use_on_entries_.find("default"); found != use_on_entries_.end()) {
            run_list(found->second->actions);
            result = !found->second->keep_in_hand;
        }
    // Runs after a target or "default" alike; its own keep_in_hand has no effect on the result.
    if (auto found = use_on_entries_.find("any_click"); found != use_on_entries_.end())
        run_list(found->second->actions);
    return result;
}

// The names come out in map order and include "default" and "any_click", which need not be objects
// of the scene.
void ObjectInHandSceneObject::use_on_names(std::vector<std::string>& out) const
{
    out.clear();
    for (const auto& [name, entry] : use_on_entries_)
        out.push_back(name);
}

bool ObjectInHandSceneObject::has_hint_actions_for(const std::string& name,
                                                   const std::function<bool(const ActionList&)>& has_hint_actions) const
{
    auto found = use_on_entries_.find(name);
    // The test function is checked first because calling an empty std::function throws.
    return found != use_on_entries_.end() && has_hint_actions && has_hint_actions(found->second->actions);
}

// The order of writes must match load. The refused-take actions and place_back_ are not written
// here, as attach takes them from the level data.
void ObjectInHandSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(saved_version);
    MaterialSceneObject::save(out);
    write_named_properties(out, can_take_conditions_);
    out.write_u32_le(static_cast<uint32_t>(use_on_entries_.size()));
    for (const auto& [name, entry] : use_on_entries_) {
        out.write_string(name);
        // The entry's own version; load reads it to stay in step but does not act on it.
        out.write_i32_le(0);
        write_action_list(out, entry->actions);
        out.write_bool(entry->keep_in_hand);
    }
    out.write_u32_le(saved_render_layer_);
}

void ObjectInHandSceneObject::load(io::IStream& in)
{
    int32_t v = 0;
    in.read_i32_le(v);
    MaterialSceneObject::load(in);
    if (v >= 1) {
        NamedProperties record;
        read_named_properties(in, record);
        can_take_conditions_.name = record.name;
        can_take_conditions_.values = record.values;
        use_on_entries_.clear();
        // An entry holds at least a name's length, its version, a list count and the keep byte.
        const uint32_t count = logic::read_list_count(in, 13);
        // The smallest entry is 4 + 4 + 4 + 1 = 13 bytes. The loop stops when the stream fails,
        // and an entry cut short is dropped by the second test instead of being stored half read.
        for (uint32_t i = 0; i < count && in.good(); ++i) {
            std::string name;
            in.read_string(name);
            int32_t entry_version = 0;
            in.read_i32_le(entry_version);
            auto entry = std::make_shared<ObjectData>();
            read_action_list(in, entry->actions);
            in.read_bool(entry->keep_in_hand);
            if (in.good())
                use_on_entries_[name] = entry;
        }
    }
    if (v >= 2)
        in.read_u32_le(saved_render_layer_);
    // An object saved while in hand returns to the layer it had before the take, not to layer 1.
    // Data of version 1 has no layer, so the value already in the member is used.
    set_render_layer(static_cast<int>(saved_render_layer_));
    if (owner())
        refresh_input_mask_layer(*owner());
}

} // namespace tovak::popcap_game::kr_engine
