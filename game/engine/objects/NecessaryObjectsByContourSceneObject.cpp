/*
 * Keeps a short list of scene objects and leads each one from the scene through the list to being
 * taken. update() fills task_items_ first from pending_items_ and then by random draws from the
 * scene; clicks and custom actions come in through the handler that attach() registers and can end
 * in take_item(), directly or after a flight. Taking only queues the object in taken_items_; the
 * next update() removes it from the list and the scene, after the take events have gone out.
 * Callbacks reach the list through the cell in self_, which the destructor empties.
 */
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"

#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/SettingsReaders.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/objects/objects_local.h"

#include "game/logic/ActionNames.h"
#include "game/logic/Constants.h"
#include "game/render/BaseRenderable.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"
#include "sexy/Rand.h"
#include "tovak/HookSlot.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <algorithm>
#include <stdexcept>

namespace tovak::popcap_game::kr_engine {

namespace {

using ItemPtr = NecessaryObjectsByContourSceneObject::ItemPtr;

constinit tovak::HookSlot<NecessaryObjectsByContourSceneObject::FlightMaker> flight_maker;

constinit tovak::HookSlot<NecessaryObjectsByContourSceneObject::ControlMaker> control_maker;

constinit tovak::HookSlot<std::function<int()>> random_source;

int draw() { return random_source() ? random_source()() : Sexy::Rand(); }

const ContourCollectable* contour_of(const logic::BaseSceneObject* object)
{
    return dynamic_cast<const ContourCollectable*>(object);
}

ItemPtr as_contour_item(const std::shared_ptr<logic::BaseSceneObject>& object)
{
    return contour_of(object.get()) ? std::dynamic_pointer_cast<TakeableSceneObject>(object) : nullptr;
}

// A shared reference: at least the object's key.
constexpr uint32_t min_reference_bytes = 4;

} // namespace

NecessaryObjectsByContourSceneObject::FlightMaker
NecessaryObjectsByContourSceneObject::set_flight_maker(FlightMaker maker)
{
    return flight_maker.set(std::move(maker));
}
NecessaryObjectsByContourSceneObject::ControlMaker
NecessaryObjectsByContourSceneObject::set_control_maker(ControlMaker maker)
{
    return control_maker.set(std::move(maker));
}
std::function<int()> NecessaryObjectsByContourSceneObject::set_random_source(std::function<int()> source)
{
    return random_source.set(std::move(source));
}

// self_ is a cell holding this object's address. Callbacks keep a weak reference to the cell, lock
// it and test the address inside before they use it.
NecessaryObjectsByContourSceneObject::NecessaryObjectsByContourSceneObject()
    : panel_off_screen_(!is_interface_mode_enabled("item_by_contour")),
      self_(std::make_shared<NecessaryObjectsByContourSceneObject*>(this))
{}

// A callback may hold the cell locked beyond this point, so the address in it is nulled instead of
// relying on the cell to expire.
NecessaryObjectsByContourSceneObject::~NecessaryObjectsByContourSceneObject() { *self_ = nullptr; }

std::shared_ptr<NecessaryObjectsByContourControl> NecessaryObjectsByContourSceneObject::make_control()
{
    return control_maker() ? control_maker()(*this) : nullptr;
}

void NecessaryObjectsByContourSceneObject::fire(logic::ActionId id, const ItemPtr& object)
{
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this))
        dispatcher->dispatch(logic::GameEvent(id, object));
}

void NecessaryObjectsByContourSceneObject::rebuild_panel()
{
    if (control_)
        control_->request_rebuild();
}

// Walks the scene in its own order and returns the first contour object of that name, so a later
// one with the same name is not reached. Null when detached or not found.
ItemPtr NecessaryObjectsByContourSceneObject::find_item_by_contour(const std::string& name) const
{
    if (!owner())
        return nullptr;
    for (size_t i = 0; i < owner()->objects_count(); ++i) {
        if (ItemPtr item = as_contour_item(owner()->object_at(unsigned(i))); item && item->name() == name)
            return item;
    }
    return nullptr;
}

bool NecessaryObjectsByContourSceneObject::scene_has_contour_objects() const
{
    if (!owner())
        return false;
    for (size_t i = 0; i < owner()->objects_count(); ++i)
        if (as_contour_item(owner()->object_at(unsigned(i))))
            return true;
    return false;
}

ItemPtr NecessaryObjectsByContourSceneObject::find_task_item(const logic::BaseSceneObject* object) const
{
    for (const ItemPtr& item : task_items_)
        if (item.get() == object)
            return item;
    return nullptr;
}

void NecessaryObjectsByContourSceneObject::attach()
{
    if (!owner())
        return;
    const std::string scene = owner()->name();
    params_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(scene_params_path(scene), scene);
    std::weak_ptr<NecessaryObjectsByContourSceneObject*> self = self_;
    // The updater writes configured_list_size_ alone, so a live edit from 4 to 6 leaves list_size_
    // at 4 until the next attach(), and even then only if size_follows_data_ is set.
    configured_list_size_ =
        params_holder_->int_value("contour_task_list_size", configured_list_size_,
                                  std::make_shared<properties::PropertyValueUpdater<int32_t>>([self](int32_t size) {
                                      if (auto cell = self.lock(); cell && *cell)
                                          (*cell)->configured_list_size_ = size;
                                  }));
    if (size_follows_data_)
        list_size_ = configured_list_size_;
    registrator_.reset();
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this)) {
        registrator_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher);
        auto handler = [self](const logic::BaseAction& action) {
            if (auto cell = self.lock(); cell && *cell)
                (*cell)->on_action(action);
        };
        registrator_->add(ids::click_takeable_object, handler);
        registrator_->add(logic::actions::custom_action(), handler);
    }
    flights_.forget_flights();
    control_ = make_control();
    // The panel is made even when it stays off screen, so switch_interface_mode later only has to
    // attach it.
    if (control_ && !panel_off_screen_)
        if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this))
            dispatcher->dispatch(AttachControlAction(control_.get(), 1, 1));
}

void NecessaryObjectsByContourSceneObject::detach()
{
    params_holder_.reset();
    // A flight cut short by the detach ends without arriving; its object counts at the next
    // attach's first update.
    flights_.mark_all_arrived();
    flights_.kill_flights();
    // AttachControlAction was given a bare pointer, so the panel leaves its parent before this
    // reference to it goes.
    if (control_)
        control_->remove_from_parent();
    control_.reset();
    registrator_.reset();
}

void NecessaryObjectsByContourSceneObject::click(const ItemPtr& object)
{
    if (!control_)
        return;
    // The cells follow the list only after a rebuild, so the object must be found in both. The
    // range test covers -1 and keeps cell_position() below from raising out_of_range; an object
    // already flying is not started again.
    const int index = control_->index_of(object.get());
    if (index < 0 || unsigned(index) >= control_->cells_count() || !find_task_item(object.get()) ||
        flights_.contains(object))
        return;
    std::shared_ptr<Sexy::Image> picture;
    if (auto drawn = std::dynamic_pointer_cast<SceneObjectRenderable>(object->renderable()))
        picture = drawn->image();
    else if (object->renderable())
        picture = renderable_image(*object->renderable());
    // The flight is entered before show() because on_end counts an object only while it is flying;
    // an on_end called from within show() must already find it there.
    flights_.start(object);
    object->hide();
    if (ObjectScene* scene = object_scene(*this))
        scene->play_sound("take_item_by_contour", true);
    std::weak_ptr<NecessaryObjectsByContourSceneObject*> self = self_;
    std::weak_ptr<TakeableSceneObject> weak_object = object;
    // Both captures are weak, so a flight that outlives the list or the object ends without
    // effect. The flying test also ignores an end reported for an object that is no longer in
    // flight.
    auto on_end = [self, weak_object] {
        auto cell = self.lock();
        auto item = weak_object.lock();
        if (cell && *cell && item && (*cell)->flights_.flying(item))
            (*cell)->on_item_arrived(item);
    };
    flights_.show(flight_maker() ? flight_maker()(picture, object->position(), control_->cell_position(unsigned(index)),
                                                  control_->cell_dim(), on_end)
                                 : nullptr,
                  dispatcher_of(*this), on_end);
}

void NecessaryObjectsByContourSceneObject::on_action(const logic::BaseAction& action)
{
    if (action.id == ids::click_takeable_object) {
        auto object = static_cast<const logic::GameEvent&>(action).as<logic::BaseSceneObject>();
        if (ItemPtr item = as_contour_item(object))
            click(item);
    } else if (action.id == logic::actions::custom_action()) {
        on_custom_action(static_cast<const logic::CustomActionEvent&>(action).properties);
    }
}

void NecessaryObjectsByContourSceneObject::on_custom_action(const NamedProperties& record)
{
    const std::string type = record.name.str();
    std::string text;
    if (type == "enable_items_by_contour") {
        if (record.get_text(BasicStrDup("group"), text))
            enabled_groups_.insert(text);
    } else if (type == "take_object") {
        std::string instantly;
        if (!record.get_text(BasicStrDup("name"), text) || !record.get_text(BasicStrDup("instantly"), instantly))
            return;
        std::vector<std::string> names;
        split_list(names, text);
        for (const std::string& name : names) {
            ItemPtr object = find_item_by_contour(name);
            if (!object)
                continue;
            // A listed object goes through the click event, which leads back to click() and the
            // flight to its cell. One that is not listed has no cell to fly to and is taken at
            // once, whatever "instantly" says.
            if (!find_task_item(object.get()) || instantly == "true")
                take_item(object);
            else
                fire(ids::click_takeable_object, object);
        }
    } else if (type == "push_item_in_task") {
        if (!record.get_text(BasicStrDup("name"), text))
            return;
        std::vector<std::string> names;
        split_list(names, text);
        for (const std::string& name : names)
            if (ItemPtr object = find_item_by_contour(name);
                object && object->is_takeable() && !find_task_item(object.get()))
                pending_items_.push_back(object);
    } else if (type == "switch_interface_mode") {
        if (!control_ || !record.get_text(BasicStrDup("mode"), text))
            return;
        std::vector<std::string> parts;
        split_list(parts, text);
        // The mode is a list of names, and the panel shows when item_by_contour is among them.
        // Both branches act on a change only, so a repeated mode neither attaches nor removes the
        // panel twice.
        const bool shown = std::find(parts.begin(), parts.end(), "item_by_contour") != parts.end();
        if (shown && panel_off_screen_) {
            control_->request_rebuild();
            if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this))
                dispatcher->dispatch(AttachControlAction(control_.get(), 1, 1));
            panel_off_screen_ = false;
        } else if (!shown && !panel_off_screen_) {
            control_->remove_from_parent();
            panel_off_screen_ = true;
        }
    } else if (type == "set_task_context") {
        if (!record.get_text(BasicStrDup("name"), text) || text == current_task_context_)
            return;
        // The lists are stored under the old name before current_task_context_ changes. Going from
        // "a" to "b" stores the lists of "a"; going back stores those of "b", restores those of
        // "a" and erases that entry. Groups, taken items and flights are common to all contexts.
        SavedTaskContext& kept = saved_contexts_[current_task_context_];
        kept.task_items = task_items_;
        kept.pending_items = pending_items_;
        current_task_context_ = text;
        if (auto found = saved_contexts_.find(text); found != saved_contexts_.end()) {
            task_items_ = found->second.task_items;
            pending_items_ = found->second.pending_items;
            saved_contexts_.erase(found);
        } else {
            task_items_.clear();
            pending_items_.clear();
        }
        rebuild_panel();
    }
}

void NecessaryObjectsByContourSceneObject::on_item_arrived(const ItemPtr& object)
{
    take_item(object);
    flights_.erase(object);
}

std::weak_ptr<TakeableSceneObject> NecessaryObjectsByContourSceneObject::shown_object_at(size_t index) const
{
    if (index >= task_items_.size())
        throw std::out_of_range("invalid vector<T> subscript");
    return task_items_[index];
}

void NecessaryObjectsByContourSceneObject::take_item(const ItemPtr& object)
{
    taken_items_.push_back(object);
    fire(ids::take_object, object);
    fire(ids::take_object_by_contour, object);
}

void NecessaryObjectsByContourSceneObject::release_taken_item(const ItemPtr& object)
{
    taken_items_.push_back(object);
    rebuild_panel();
}

void NecessaryObjectsByContourSceneObject::update(float dt)
{
    if (!owner())
        return;
    bool changed = false;
    if (!taken_items_.empty()) {
        // The batch moves to a local list, so anything queued while it is handled waits for the
        // next update. The local references also keep each object alive after the list and the
        // scene let go of it. A moved-from list has unspecified contents, hence the clear().
        const std::list<ItemPtr> taken = std::move(taken_items_);
        taken_items_.clear();
        for (const ItemPtr& object : taken) {
            const ContourCollectable* contour = contour_of(object.get());
            // An object that is still in a scene and has targets left keeps its place in the list
            // and loses only its silhouette in the panel. It is erased when it is queued again
            // without targets or without an owner, for instance through object_found().
            if (object->owner() && contour && contour->has_use_targets()) {
                if (control_)
                    control_->remove_object(object.get());
            } else if (auto found = std::find(task_items_.begin(), task_items_.end(), object);
                       found != task_items_.end()) {
                task_items_.erase(found);
            }
            if (object->owner() == owner())
                owner()->remove_object(object.get());
        }
        changed = true;
        // Tested only after a batch of taken items, so a scene that had no contour objects to
        // begin with does not fire the event.
        if (!scene_has_contour_objects())
            fire(ids::necessary_objects_by_contour_taked);
    }

    // A negative size counts as 0; cast straight to size_t, -1 would become a huge number and the
    // list would take in everything.
    const auto wanted = size_t(std::max(list_size_, 0));
    while (task_items_.size() < wanted && !pending_items_.empty()) {
        ItemPtr object = pending_items_.front();
        pending_items_.pop_front();
        task_items_.push_back(object);
        // The taken batch was handled above, so an object that starts collected stays listed until
        // the next update(). No take events are fired for it.
        if (const ContourCollectable* contour = contour_of(object.get()); contour && contour->start_collected())
            taken_items_.push_back(object);
        changed = true;
    }

    if (task_items_.size() < wanted) {
        struct Candidate {
            TakeableSceneObject* object;
            const ContourCollectable* contour;
            size_t index;
        };
        std::vector<Candidate> candidates;
        candidates.reserve(owner()->objects_count());
        for (size_t i = 0; i < owner()->objects_count(); ++i) {
            logic::BaseSceneObject* object = owner()->object_at(unsigned(i)).get();
            if (const auto* contour = dynamic_cast<const ContourCollectable*>(object))
                if (auto* takeable = dynamic_cast<TakeableSceneObject*>(object))
                    candidates.push_back({takeable, contour, i});
        }
        size_t n = candidates.size();
        while (task_items_.size() < wanted && n > 0) {
            // Draws without repetition: the drawn entry is overwritten by the last one and n
            // shrinks, whether or not the entry passed the filter. With n = 5 and r = 1, entry 4
            // moves to place 1 and n becomes 4, so five candidates need at most five draws. A
            // negative random number becomes a large size_t, and the remainder still falls below
            // n.
            const size_t r = size_t(draw()) % n;
            const Candidate& candidate = candidates[r];
            if (candidate.object->task_context() == current_task_context_ &&
                enabled_groups_.count(candidate.contour->contour_group()) && !find_task_item(candidate.object)) {
                ItemPtr item =
                    std::dynamic_pointer_cast<TakeableSceneObject>(owner()->object_at(unsigned(candidate.index)));
                task_items_.push_back(item);
                if (candidate.contour->start_collected())
                    taken_items_.push_back(item);
            }
            // candidate refers to this very place in the vector, so the overwrite has to come
            // after its last use.
            candidates[r] = candidates[n - 1];
            --n;
        }
        rebuild_panel();
    } else if (task_items_.size() > wanted) {
        // Shrinking cuts from the end; the objects cut stay in the scene and can be drawn again
        // later.
        task_items_.resize(wanted);
        rebuild_panel();
    } else if (changed) {
        rebuild_panel();
    }

    if (control_)
        control_->update_contents(dt);

    // Arrivals counted here queue in taken_items_ and leave the list at the next update. The first
    // update after load() skips them once and leaves them to the one after.
    if (!skip_arrivals_once_)
        flights_.take_arrived([this](const ItemPtr& object) { take_item(object); });
    skip_arrivals_once_ = false;
    flights_.drop_ended_flights();
}

// The order of the fields is the format, and load() reads them in the same order, so a change here
// needs the same change there. The leading 0 is the block version.
void NecessaryObjectsByContourSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(0);
    save_object_refs(out, task_items_);
    out.write_u32_le(uint32_t(enabled_groups_.size()));
    for (const std::string& group : enabled_groups_)
        out.write_string(group);
    save_object_refs(out, taken_items_);
    flights_.save(out);
    out.write_i32_le(list_size_);
    out.write_bool(size_follows_data_);
    out.write_string(current_task_context_);
    out.write_u32_le(uint32_t(saved_contexts_.size()));
    for (const auto& [name, context] : saved_contexts_) {
        out.write_string(name);
        out.write_i32_le(0);
        save_object_refs(out, context.task_items);
        save_object_refs(out, context.pending_items);
    }
    out.write_bool(panel_off_screen_);
}

void NecessaryObjectsByContourSceneObject::load(io::IStream& in)
{
    io::read_block_version(in, "NecessaryObjectsByContourSceneObject", 0);
    load_object_refs(in, task_items_, min_reference_bytes);
    enabled_groups_.clear();
    const uint32_t groups = logic::read_list_count(in, 4);
    for (uint32_t i = 0; i < groups && in.good(); ++i) {
        std::string name;
        in.read_string(name);
        enabled_groups_.insert(name);
    }
    load_object_refs(in, taken_items_, min_reference_bytes);
    flights_.load(in, min_reference_bytes);
    in.read_i32_le(list_size_);
    in.read_bool(size_follows_data_);
    in.read_string(current_task_context_);
    saved_contexts_.clear();
    const uint32_t contexts = logic::read_list_count(in, 16);
    for (uint32_t i = 0; i < contexts && in.good(); ++i) {
        std::string name;
        in.read_string(name);
        int32_t word = 0;
        in.read_i32_le(word);
        SavedTaskContext context;
        load_object_refs(in, context.task_items, min_reference_bytes);
        load_object_refs(in, context.pending_items, min_reference_bytes);
        saved_contexts_[name] = std::move(context);
    }
    // Only the flag changes here; attach() reads it to decide whether the panel is shown.
    in.read_bool(panel_off_screen_);
    // The saved data holds pending items for the stored contexts but not for the current one, so
    // items queued before the load are dropped.
    pending_items_.clear();
    skip_arrivals_once_ = true;
}

} // namespace tovak::popcap_game::kr_engine
