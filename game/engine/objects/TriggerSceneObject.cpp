/*
 * Stores, binds and runs a scene's triggers and its completion condition. For both, attach binds
 * property text to parsed action lists and subscribes to the session's action bus; bus callbacks
 * only record what arrived, and the next update acts on it. This keeps actions from running inside
 * the dispatch that caused them. The name or the awaited ids must be set before attach, because
 * the property paths and subscriptions are built from them there.
 */
#include "game/engine/objects/TriggerSceneObject.h"

#include "game/engine/objects/objects_local.h"

#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/support/SceneExitServices.h"
#include "game/logic/ActionNames.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap_game::kr_engine {

namespace {

std::string scene_name_of(const logic::BaseSceneObject& object)
{
    return object.owner() ? object.owner()->name() : std::string();
}

// The owner is known only as a raw pointer, while the event needs shared ownership. The game's
// object list is searched for the entry with the same address and that pointer is returned; null
// when there is no game or the scene is not listed.
std::shared_ptr<io::Object> shared_scene(const logic::BaseSceneObject& object)
{
    logic::BaseScene* scene = object.owner();
    if (!scene || !scene->owner())
        return nullptr;
    for (size_t i = 0; i < scene->owner()->game_objects_count(); ++i)
        if (scene->owner()->game_object_at(unsigned(i)).get() == scene)
            return scene->owner()->game_object_at(unsigned(i));
    return nullptr;
}

// Each id is stored as a zero word followed by its name, after a leading count; read_ids must
// consume the fields in the same order.
void write_ids(io::OStream& out, const std::vector<logic::ActionId>& ids)
{
    out.write_u32_le(static_cast<uint32_t>(ids.size()));
    for (const logic::ActionId& id : ids) {
        out.write_u32_le(0);
        out.write_string(id.name());
    }
}

std::vector<logic::ActionId> read_ids(io::IStream& in)
{
    std::vector<logic::ActionId> ids;
    const uint32_t count = logic::read_list_count(in, 8);
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        uint32_t zero = 0;
        std::string name;
        in.read_u32_le(zero);
        in.read_string(name);
        // An id cut short by a failing stream is dropped, and the loop condition then ends the
        // reading.
        if (in.good())
            ids.emplace_back(name);
    }
    return ids;
}

} // namespace

// Triggers

void TriggerSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(1);
    out.write_string(name_);
    // A trigger named by "do_trigger" but not yet updated keeps its pending run through a save.
    out.write_bool(forced_);
}

void TriggerSceneObject::load(io::IStream& in)
{
    const int32_t version = io::read_block_version(in, "TriggerSceneObject", 1);
    in.read_string(name_);
    forced_ = false;
    // Version 0 blocks end after the name, so the flag is read only from version 1 on and
    // otherwise stays false.
    if (version > 0)
        in.read_bool(forced_);
}

void TriggerSceneObject::attach()
{
    const std::string scene = scene_name_of(*this);
    const std::string node = "root/scenes/" + scene + "/triggers/" + name_;
    // The holder is stored before value() is called, because the callback reads its path through
    // the member.
    actions_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(node + "/actions", scene);
    actions_holder_->value("actions", "", properties::make_property_value_updater([this, scene](const std::string& t) {
                               // The list is emptied first so that a later change of the text
                               // replaces the old actions.
                               actions_.clear();
                               if (ObjectScene* s = object_scene(*this))
                                   s->read_actions(t, actions_holder_->path().str(), scene, actions_);
                           }));
    conditions_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(node + "/conditions", scene);
    conditions_holder_->value(
        "conditions", "", properties::make_property_value_updater([this, scene](const std::string& t) {
            // The condition is rebuilt as one record carrying the text, its property path and the
            // scene name, which is what update passes to the condition test.
            condition_ = NamedProperties(BasicStrDup("condition"));
            condition_.set_text(BasicStrDup("conditions"), t);
            condition_.set_text(BasicStrDup("conditions_prop_base"), conditions_holder_->path().str());
            condition_.set_text(BasicStrDup("property_manager_id"), scene);
        }));
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher_of(*this));
    registrator_->add(logic::actions::custom_action(), [this](const logic::BaseAction& a) {
        const NamedProperties& record = static_cast<const logic::CustomActionEvent&>(a).properties;
        std::string name;
        // Triggers of a scene hear the same custom action, so the name in the record decides which
        // one is meant.
        if (record.name.str() == "do_trigger" && record.get_text(BasicStrDup("name"), name) && name == name_)
            forced_ = true;
    });
}

void TriggerSceneObject::detach()
{
    actions_.clear();
    registrator_.reset();
    actions_holder_.reset();
    conditions_holder_.reset();
}

void TriggerSceneObject::update(float)
{
    logic::BaseScene* scene = owner();
    if (!scene)
        return;
    // A forced trigger skips the condition test altogether.
    if (!forced_ && !SceneExitServices::get()->test_active_conditions(condition_, scene))
        return;
    if (ObjectScene* s = object_scene(*this))
        s->execute_action_options(actions_, this);
    // The owner is asked again because the actions just run may already have taken the trigger out
    // of its scene. Removal comes last, since the scene may hold the last reference to this
    // object.
    if (owner())
        owner()->remove_object(this);
}

// The completion condition

void CompleteConditionSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(0);
    write_ids(out, waiting_);
    write_ids(out, received_);
}

void CompleteConditionSceneObject::load(io::IStream& in)
{
    io::read_block_version(in, "CompleteConditionSceneObject", 0);
    waiting_ = read_ids(in);
    received_ = read_ids(in);
}

void CompleteConditionSceneObject::make_complete_actions(const logic::ActionId& id)
{
    const std::string scene = scene_name_of(*this);
    auto data = std::make_shared<CompleteActionsData>();
    data->holder = std::make_shared<popcap::PopCapPropertyHolder>(stored_actions_path(scene) + "/" + id.name(), scene);
    // The callback lives in the holder, which the data itself owns; a shared pointer here would
    // form a cycle and keep both alive after the map is cleared.
    std::weak_ptr<CompleteActionsData> weak = data;
    logic::BaseScene* owner_scene = owner();
    data->holder->value("actions", "",
                        properties::make_property_value_updater([weak, owner_scene, scene](const std::string& t) {
                            auto d = weak.lock();
                            if (!d)
                                return;
                            d->actions.clear();
                            if (auto* s = dynamic_cast<ObjectScene*>(owner_scene))
                                s->read_actions(t, d->holder->path().str(), scene, d->actions);
                        }));
    actions_by_id_[id] = data;
}

void CompleteConditionSceneObject::attach()
{
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher_of(*this));
    actions_by_id_.clear();
    // Only ids already in the waiting list get a subscription, so wait_for must come before
    // attach.
    for (const logic::ActionId& id : waiting_) {
        make_complete_actions(id);
        registrator_->add(id, [this](const logic::BaseAction& a) { on_action(a); });
    }
}

void CompleteConditionSceneObject::detach()
{
    actions_by_id_.clear();
    registrator_.reset();
}

void CompleteConditionSceneObject::on_action(const logic::BaseAction& action)
{
    // Ids not awaited are ignored, and so is a repeat that arrives before the next update has
    // handled the first.
    if (std::find(waiting_.begin(), waiting_.end(), action.id) == waiting_.end() ||
        std::find(received_.begin(), received_.end(), action.id) != received_.end())
        return;
    received_.push_back(action.id);
}

void CompleteConditionSceneObject::update(float)
{
    if (!received_.empty()) {
        // The arrivals are moved to a local list because the actions run below can announce
        // further ids, which on_action appends to the member. With a and b awaited and a received,
        // this pass runs a's actions and leaves only b waiting.
        const std::vector<logic::ActionId> arrived = std::move(received_);
        received_.clear();
        for (const logic::ActionId& id : arrived) {
            auto found = actions_by_id_.find(id);
            if (found != actions_by_id_.end())
                if (ObjectScene* s = object_scene(*this))
                    s->execute_action_options(found->second->actions, this);
            // One entry is erased per arrival, so an id listed twice must be announced twice, in
            // separate updates.
            auto at = std::find(waiting_.begin(), waiting_.end(), id);
            if (at != waiting_.end())
                waiting_.erase(at);
        }
        // Completion is left to a later update, after the last actions have been started.
        return;
    }
    if (completed_ || !waiting_.empty())
        return;
    // Set before the dispatch so that an update reached from a listener cannot fire the event
    // again. With nothing awaited from the start, the first update gets here.
    completed_ = true;
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this))
        dispatcher->dispatch(logic::GameEvent(ids::scene_complete, shared_scene(*this)));
}

} // namespace tovak::popcap_game::kr_engine
