/*
 * Sends the player into a side scene and back on custom actions. attach() subscribes to the
 * dispatcher, on_custom_action() tells opening from closing, and both ways end in a one-entry
 * "change_scene" list given to run_actions(). return_scene_ links the two trips; it is saved after
 * the base game's data, so a game saved inside the side scene can still find its way back. The
 * free functions at the end turn level data into actions of the two types the handler knows.
 */
#include "titles/velmora/VLGame.h"

#include "titles/velmora/VLInventoryGameObject.h"
#include "titles/velmora/VLTasksGameObject.h"

#include "game/engine/support/SceneExitServices.h"
#include "game/logic/Actions.h"
#include "game/logic/GameResourcesSetup.h"
#include "game/logic/Scenario.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/HookSlot.h"
#include "tovak/LogChannel.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>

namespace tovak::popcap_game::velmora {

namespace {

const char* const open_mirror_room_type = "open_mirror_room";
const char* const close_mirror_room_type = "close_mirror_room";
const char* const mirror_room_key = "mirror_room_name";

BasicStrDup key(const char* text) { return BasicStrDup(std::string(text)); }

constinit tovak::HookSlot<ActionListRunner> action_list_runner;

void note_refused(const std::string& scene)
{
    if (auto s = logs::warning().stream())
        s << "open_mirror_room: the scenario makes no scene \"" << scene << "\"; the player stays" << std::endl;
}

} // namespace

VLGame::VLGame() = default;

VLGame::~VLGame()
{
    // The handler's lambda holds a bare this, so it is dropped before the other members go.
    custom_action_handlers_.reset();
    return_scene_.clear();
}

void VLGame::save(io::OStream& out) const
{
    // load() reads in this same order; a field added to one must be added to the other at the same
    // place.
    out.write_u32_le(0);
    Ferrowick3Game::save(out);
    out.write_string(return_scene_);
}

void VLGame::load(io::IStream& in)
{
    uint32_t version = 0;
    in.read_u32_le(version);
    // A failed read ends here, before the base game has loaded anything.
    if (!in.good())
        return;
    Ferrowick3Game::load(in);
    if (!in.good())
        return;
    // Read into a local first, so a cut name leaves return_scene_ as it was.
    std::string scene;
    in.read_string(scene);
    if (in.good())
        return_scene_ = std::move(scene);
}

void VLGame::attach()
{
    Ferrowick3Game::attach();
    if (!session())
        return;
    custom_action_handlers_ = std::make_shared<logic::PacketActionRegistrator>(&actions_dispatcher());
    custom_action_handlers_->add(logic::actions::custom_action(),
                                 [this](const logic::BaseAction& action) { on_custom_action(action); });
}

void VLGame::detach()
{
    Ferrowick3Game::detach();
    custom_action_handlers_.reset();
}

logic::GameObjectPtr VLGame::create_inventory() { return std::make_shared<VLInventoryGameObject>(); }

logic::GameObjectPtr VLGame::create_tasks() { return std::make_shared<VLTasksGameObject>(); }

void VLGame::on_custom_action(const logic::BaseAction& action)
{
    // The static_cast below rests on this check: an action of another id may be of another class.
    if (action.id != logic::actions::custom_action())
        return;
    const NamedProperties& record = static_cast<const logic::CustomActionEvent&>(action).properties;
    const std::string name = record.name.str();
    if (name == open_mirror_room_type) {
        std::string mirror_room;
        // A record with no room name, or an empty one, is ignored without a log line.
        if (record.get_text(key(mirror_room_key), mirror_room) && !mirror_room.empty())
            open_mirror_room(mirror_room);
    } else if (name == close_mirror_room_type) {
        close_mirror_room();
    }
}

bool VLGame::makes_scene(const std::string& name) const
{
    // A scene visited or in preparation counts even when there is no scenario or its order does
    // not list it.
    if (visited(name) || preparing(name))
        return true;
    if (!scenario())
        return false;
    const std::vector<std::string>& order = scenario()->scene_order();
    return std::find(order.begin(), order.end(), name) != order.end();
}

void VLGame::open_mirror_room(const std::string& mirror_room)
{
    const ScenePtr scene = current_scene();
    const std::shared_ptr<kr_engine::SceneExitServices> services = kr_engine::SceneExitServices::get();
    // A request made while the scene's list has pending takes is dropped, not kept for later.
    if (const auto list = services->objects_to_find_by_name(scene.get()); list && services->has_pending_takes(*list))
        return;
    // Opening the room from inside itself would store the room as its own return scene, and
    // closing would no longer lead out.
    if (!scene || scene->name() == mirror_room || changing_scene())
        return;
    // The engine's change does nothing for a scene the scenario cannot make; the player stays, and
    // so does the scene to return to.
    if (!makes_scene(mirror_room)) {
        note_refused(mirror_room);
        return;
    }
    // Stored while the scene being left is still at hand: going from "hall" to "mirror_room" keeps
    // "hall", and closing then asks for "hall".
    return_scene_ = scene->name();
    run_change_scene_action(scene.get(), mirror_room);
}

void VLGame::close_mirror_room()
{
    const ScenePtr scene = current_scene();
    if (return_scene_.empty() || !scene)
        return;
    run_change_scene_action(scene.get(), return_scene_);
    // Emptied, so a second close does nothing until a room is opened again.
    return_scene_.clear();
}

ActionListRunner set_action_list_runner(ActionListRunner runner) { return action_list_runner.set(std::move(runner)); }

void run_actions(const kr_engine::ActionList& actions, logic::BaseScene* scene)
{
    // A set hook replaces the engine's runner entirely. Without one, a scene that is not an
    // ActionScene reaches the engine's runner as null.
    if (action_list_runner())
        action_list_runner()(actions, scene);
    else
        kr_engine::run_action_list(actions, dynamic_cast<kr_engine::ActionScene*>(scene));
}

void run_change_scene_action(logic::BaseScene* context, const std::string& scene_name)
{
    auto action = std::make_shared<NamedProperties>(key("change_scene"));
    action->set_text(key("name"), scene_name);
    action->set_text(key("effect"), "default");
    action->set_text(key("start_new"), "false");
    run_actions(kr_engine::ActionList{action}, context);
}

bool mirror_room_callback(const std::string& type, popcap::PopCapPropertyHolder& holder, kr_engine::ActionPtr& action)
{
    // For a foreign type, action is left untouched.
    if (type != open_mirror_room_type && type != close_mirror_room_type)
        return false;
    // An action the caller has already made is filled in, not replaced.
    if (!action)
        action = std::make_shared<NamedProperties>(BasicStrDup(type));
    if (type == open_mirror_room_type)
        action->set_text(key(mirror_room_key), holder.value(mirror_room_key, "mirror_room"));
    return true;
}

void mirror_room_callback_names(std::vector<std::string>& names)
{
    names.push_back(open_mirror_room_type);
    names.push_back(close_mirror_room_type);
}

void register_mirror_room_actions()
{
    kr_engine::add_custom_action_reader(mirror_room_callback);
    kr_engine::register_actions_list_provider(mirror_room_callback_names);
}

} // namespace tovak::popcap_game::velmora
