/*
 * Joins a Lua script to its scene or game: it carries game actions to the script's callbacks and
 * hands the script renderables, property sets and way maps. The scene, session and dispatcher are
 * looked up through the owner at each use, so nearly every method has a path for a script that is
 * in no scene. on_attach connects the actions, handle sorts them, on_update delivers the postponed
 * button and steps the script's parts, and on_detach drops what belonged to that stay. The last
 * part writes placeholder pictures in design mode and makes script objects from Lua classes by
 * name.
 */
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/scripting/CustomEventListeners.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/ScriptSceneObject.h"

#include "game/engine/support/TimeParts.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/logic/Paths.h"

#include "app/ConfigValue.h"
#include "media/ExtendedMemoryImage.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/SysFontCache.h"
#include "sexy/Graphics.h"
#include "sexy/Rect.h"
#include "sexy/SysFont.h"
#include "tovak/popcap/gui/Skin.h"

#include "game/engine/scripting/LuaWayNodesMap.h"
#include "game/gui/base/DesignSubjectWaysControl.h"
#include "game/gui/base/SubjectPointsHolder.h"
#include "game/scripting/LuaControlWrapper.h"
#include "game/scripting/LuaIOStreamWrapper.h"
#include "game/scripting/LuaNamedProperties.h"
#include "game/scripting/LuaProperties.h"
#include "game/scripting/ScriptHost.h"
#include "tovak/ExceptionText.h"
#include "tovak/LogChannel.h"
#include "tovak/StringHelpers.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/Control.h"

namespace tovak::popcap_game::kr_engine {

LuaSceneScriptWrapper::~LuaSceneScriptWrapper()
{
    // The set was handed out by address in listen_custom_event, so it is taken back before the set
    // is destroyed.
    withdraw_custom_event_names(&listened_custom_events_);
    // The connections go first: no action reaches a script half taken apart.
    custom_event_connections_.reset();
    event_connections_.reset();
    release_property_sets();
}

KestrelRoadScene* LuaSceneScriptWrapper::engine_scene() const
{
    // A scene set directly wins over the owner's. Otherwise the owner's own owner is tried, and
    // the cast gives null when that is no scene.
    if (scene_)
        return scene_;
    return owner_ ? dynamic_cast<KestrelRoadScene*>(owner_->owner()) : nullptr;
}

LuaSceneWrapper* LuaSceneScriptWrapper::scene() const
{
    KestrelRoadScene* s = engine_scene();
    return s ? &s->script_wrapper() : nullptr;
}

logic::BaseGameSession* LuaSceneScriptWrapper::session() const
{
    KestrelRoadScene* s = engine_scene();
    return s && s->owner() ? s->owner()->session() : nullptr;
}

logic::ActionDispatcher* LuaSceneScriptWrapper::dispatcher() const
{
    // The chain runs from scene to game to session to dispatcher; a gap at any step gives null,
    // which callers must test.
    logic::BaseGameSession* s = session();
    return s ? &s->actions_dispatcher() : nullptr;
}

logic::BaseGame* LuaSceneScriptWrapper::renderables_game() const
{
    KestrelRoadScene* scene = engine_scene();
    return scene ? scene->owner() : nullptr;
}

std::optional<int> LuaSceneScriptWrapper::renderables_sub_layer() const
{
    KestrelRoadScene* scene = engine_scene();
    // An empty optional keeps "no scene" apart from a real layer index of 0.
    return scene ? std::optional<int>(scene->layer_index()) : std::nullopt;
}

logic::BaseGame* LuaGameScriptWrapper::renderables_game() const { return game_; }

std::shared_ptr<LuaRenderableWrapperBase> LuaSceneScriptWrapper::add_renderable(const std::string& resource)
{
    return keep_renderable(std::make_shared<LuaRenderableWrapper>(engine_scene(), resource));
}

std::shared_ptr<LuaRenderableWrapperBase> LuaSceneScriptWrapper::add_game_renderable(const std::string& resource)
{
    // Built on the game, where add_renderable builds on the scene. The create_default variants
    // follow the same split when they choose the folder for a placeholder.
    return keep_renderable(std::make_shared<LuaRenderableWrapper>(renderables_game(), resource));
}

std::shared_ptr<LuaRenderableWrapperBase> LuaGameScriptWrapper::add_renderable(const std::string& resource)
{
    return keep_renderable(std::make_shared<LuaRenderableWrapper>(game_, resource));
}

// Takes a still picture of the control: it is drawn once into an image, and later changes to the
// control do not show in the renderable.
std::shared_ptr<LuaRenderableWrapperBase> LuaGameScriptWrapper::add_control_renderable(const LuaControlWrapper& control)
{
    const std::shared_ptr<popcap::Control> c = control.control();
    if (!c)
        return nullptr;
    const math::Dimensions2<int> size = c->dimensions();
    std::shared_ptr<Sexy::ExtendedMemoryImage> picture;
    // A control without area leaves the picture null, yet a renderable is still made and placed,
    // so the script gets an object to work with.
    if (size.width() > 0 && size.height() > 0) {
        picture = std::make_shared<Sexy::ExtendedMemoryImage>();
        picture->Create(size.width(), size.height());
        // Every pixel starts at zero, so what the control does not paint stays that way: a 200 by
        // 50 control clears 10000 of them. BitsChanged must follow a direct write to the bits.
        std::fill(picture->GetBits(), picture->GetBits() + size.width() * size.height(), 0u);
        picture->BitsChanged();
        const bool hidden = !c->is_visible();
        // A hidden control is shown just for the drawing and then hidden again, so its visible
        // state is the same afterwards.
        if (hidden)
            c->set_visible(true);
        {
            Sexy::Graphics g(picture.get());
            c->draw_to(g, 0, 0);
        }
        if (hidden)
            c->set_visible(false);
    }
    logic::BaseGameSession* s = game_ ? game_->session() : nullptr;
    auto made = std::make_shared<LuaImageRenderableWrapper>(picture, s ? &s->actions_dispatcher() : nullptr);
    const math::Point2<int> at = c->position();
    made->set_position(math::Point2<float>(float(at.x()), float(at.y())));
    return keep_renderable(made);
}

namespace {

// The name a script gets for an object in an action. Null and objects of other kinds give an empty
// string, so an item used on nothing reaches the script with an empty target.
std::string name_of(const io::Object* object)
{
    if (auto* item = dynamic_cast<const BaseInventorySlotGameObject*>(object))
        return item->item_name().str();
    if (auto* scene_object = dynamic_cast<const RenderableSceneObject*>(object))
        return scene_object->name();
    if (auto* script_object = dynamic_cast<const ScriptSceneObject*>(object))
        return script_object->name();
    return {};
}

} // namespace

void LuaSceneScriptWrapper::remove()
{
    // Only a request, and the flag is set in each case. The owner's operations take precedence
    // over the handler; with neither of them the flag is all that remains.
    removal_requested_ = true;
    if (owner_operations_)
        owner_operations_->request_remove();
    else if (remove_handler_)
        remove_handler_();
}

namespace {

constexpr float pi = 3.1415927f;

// 180 degrees give pi and 90 give about 1.5708.
float radians(float degrees) { return degrees / 180 * pi; }

} // namespace

void LuaSceneScriptWrapper::capture_object(const std::shared_ptr<RenderableSceneObject>& object)
{
    // This and the capture and rotation calls below are passed on to the owner's operations; a
    // script without them gets no effect and no error.
    if (owner_operations_)
        owner_operations_->capture_object(object);
}

void LuaSceneScriptWrapper::release_capture(const std::shared_ptr<RenderableSceneObject>& object)
{
    if (owner_operations_)
        owner_operations_->release_capture(object);
}

void LuaSceneScriptWrapper::begin_rotate(const std::shared_ptr<RenderableSceneObject>& object,
                                         const math::Point2<float>& centre)
{
    if (owner_operations_)
        owner_operations_->begin_rotate(object, centre);
}

void LuaSceneScriptWrapper::end_rotate(const std::shared_ptr<RenderableSceneObject>& object)
{
    if (owner_operations_)
        owner_operations_->end_rotate(object);
}

void LuaSceneScriptWrapper::set_angle_target(const std::shared_ptr<RenderableSceneObject>& object, float degrees,
                                             const math::Point2<float>& centre, float degrees_per_time)
{
    // Scripts speak in degrees, the operations in radians, so both the target and the speed are
    // converted: 90 per time unit becomes about 1.5708.
    if (owner_operations_)
        owner_operations_->set_angle_target(object, radians(degrees), centre, radians(degrees_per_time));
}

void LuaSceneScriptWrapper::reset_angle_target(const std::shared_ptr<RenderableSceneObject>& object)
{
    if (owner_operations_)
        owner_operations_->reset_angle_target(object);
}

bool LuaSceneScriptWrapper::have_angle_target(const std::shared_ptr<RenderableSceneObject>& object) const
{
    // Without operations no target can have been set, so the answer is false.
    return owner_operations_ && owner_operations_->have_angle_target(object);
}

void LuaSceneScriptWrapper::on_create() { LuaScriptWrapperBase::on_create(); }
void LuaSceneScriptWrapper::on_mouse_move() { LuaScriptWrapperBase::on_mouse_move(); }
void LuaSceneScriptWrapper::on_lb_down() { LuaScriptWrapperBase::on_lb_down(); }
void LuaSceneScriptWrapper::on_lb_up() { LuaScriptWrapperBase::on_lb_up(); }

void LuaSceneScriptWrapper::on_attach()
{
    // stop_events turns this off and save keeps it, so a script loaded after that is not connected
    // again.
    if (events_enabled_) {
        event_connections_.reset();
        if (logic::ActionDispatcher* d = dispatcher()) {
            event_connections_ = std::make_unique<logic::PacketActionRegistrator>(d);
            auto handler = [this](const logic::BaseAction& action) { handle(action); };
            // These two are connected for every script with events on, whether it asked or not,
            // because on_button and on_use_inventory_item depend on them.
            event_connections_->add(ids::game_button_open, handler);
            event_connections_->add(ids::use_inventory_item, handler);
        }
    }
    // Custom actions named before the script had a scene are connected now.
    if (!listened_custom_events_.empty() && !custom_event_connections_)
        listen_custom_event(*listened_custom_events_.begin());
    // Renderables are attached before the base class's attach, so they are in place by the time it
    // runs.
    attach_renderables();
    LuaScriptWrapperBase::on_attach();
}

void LuaSceneScriptWrapper::on_detach()
{
    // The base class's detach comes first, while renderables, property sets and connections are
    // still there for it.
    LuaScriptWrapperBase::on_detach();
    detach_renderables();
    end_edit_way_map();
    pending_button_.clear();
    event_connections_.reset();
    // Without this, listen_event would take the names for connected at the next attach and skip
    // them. The custom action names and their connection are kept through a detach.
    listened_events_.clear();
    release_property_sets();
}

void LuaSceneScriptWrapper::release_script_parts()
{
    // Connections go before the parts their handlers use. Each step does nothing when its part is
    // gone already, so this may follow a detach.
    custom_event_connections_.reset();
    event_connections_.reset();
    end_edit_way_map();
    release_property_sets();
    LuaScriptWrapperBase::release_script_parts();
}

void LuaSceneScriptWrapper::release_property_sets()
{
    // A set the script kept answers its defaults from now on.
    for (const auto& [name, set] : property_sets_)
        set->release();
    for (const auto& [key, set] : global_property_sets_)
        set->release();
    // The next request makes a fresh set, with its path built from the scene and script names of
    // that moment.
    property_sets_.clear();
    global_property_sets_.clear();
}

void LuaSceneScriptWrapper::step_script_parts(float elapsed)
{
    update_renderable_effects(elapsed);
    step_script_controllers(elapsed);
    // Last, so that renderables removed during the two steps above go within the same update.
    // LuaSceneMiniGameWrapper also calls this alone, to keep parts moving without the script's
    // on_update.
    drop_removed_renderables();
}

void LuaSceneScriptWrapper::on_update(float elapsed)
{
    LuaScriptWrapperBase::on_update(elapsed);
    step_script_parts(elapsed);
    if (!pending_button_.empty()) {
        // Moved out and cleared before the call: a button opened while on_button runs is then kept
        // for the next update, not wiped. The clear is needed because a moved-from string has no
        // promised content.
        const std::string button = std::move(pending_button_);
        pending_button_.clear();
        on_button(button);
    }
}

void LuaSceneScriptWrapper::on_button(const std::string& button) { LuaScriptWrapperBase::on_button(button); }

void LuaSceneScriptWrapper::on_use_inventory_item(const std::string& item, const std::string& target)
{
    LuaScriptWrapperBase::on_use_inventory_item(item, target);
}

void LuaSceneScriptWrapper::on_event(const std::string& action)
{
    // Tested first, so a script may leave the callback out.
    if (has_callback("on_event"))
        invoke(nullptr, "on_event", action);
}

void LuaSceneScriptWrapper::on_custom_event(const NamedProperties& record)
{
    if (has_callback("on_custom_event"))
        invoke(nullptr, "on_custom_event", LuaNamedProperties(record));
}

namespace {

// A script's failing event handler is no failure of the action: the other handlers still run.
template <class Call>
void guarded(const std::string& script, const char* callback, const std::string& action, Call&& call)
{
    try {
        call();
    } catch (const std::exception& e) {
        // The stream can be empty, in which case the message is not built.
        if (auto s = logs::error().stream())
            s << "the script \"" << script << "\" failed in " << callback << " of \"" << action << "\": " << e.what()
              << std::endl;
    } catch (...) {
        // Lua bindings can throw types outside std::exception; without this branch they would
        // escape to the dispatcher.
        if (auto s = logs::error().stream())
            s << "the script \"" << script << "\" failed in " << callback << " of \"" << action << "\"" << std::endl;
    }
}

} // namespace

void LuaSceneScriptWrapper::handle(const logic::BaseAction& action)
{
    if (action.id == logic::actions::custom_action()) {
        // The cast rests on the id just tested. All custom actions share that one id, so the
        // script's own list of names decides here which of them it hears.
        const NamedProperties& record = static_cast<const logic::CustomActionEvent&>(action).properties;
        const std::string custom = record.name.str();
        if (listened_custom_events_.count(custom))
            guarded(name_, "on_custom_event", custom, [&] { on_custom_event(record); });
    } else {
        // A button or item action comes through here as well as below, so on_event hears those two
        // even when the script never listened for them.
        guarded(name_, "on_event", action.id.name(), [&] { on_event(action.id.name()); });
    }
    if (action.id == ids::game_button_open) {
        // The button waits for the next update, while an item use is passed on at once. Of two
        // buttons between updates only the later is delivered; last_button_ keeps it after
        // delivery.
        pending_button_ = static_cast<const logic::TextEvent&>(action).text;
        last_button_ = pending_button_;
    } else if (action.id == ids::use_inventory_item) {
        const auto& use = static_cast<const UseInventoryItemAction&>(action);
        on_use_inventory_item(name_of(use.item.get()), name_of(use.target.get()));
    }
}

void LuaSceneScriptWrapper::listen_event(const std::string& name)
{
    // Only while attached with events on; the script listens from its "on_attach".
    if (listened_events_.count(name) || !event_connections_)
        return;
    // Recorded before the test below, so a repeated call for a built-in action ends at the first
    // check as well.
    listened_events_.insert(name);
    const logic::ActionId id(name);
    if (id == ids::game_button_open || id == ids::use_inventory_item)
        return; // connected at the attach already
    event_connections_->add(id, [this](const logic::BaseAction& action) { handle(action); });
}

void LuaSceneScriptWrapper::listen_custom_event(const std::string& name)
{
    // One connection serves every name, as handle does the sorting. That is why on_attach needs to
    // pass only the first kept name to connect them all.
    if (!custom_event_connections_)
        if (logic::ActionDispatcher* d = dispatcher()) {
            custom_event_connections_ = std::make_unique<logic::PacketActionRegistrator>(d);
            custom_event_connections_->add(logic::actions::custom_action(),
                                           [this](const logic::BaseAction& action) { handle(action); });
        }
    // Kept even when there was no dispatcher to connect to; on_attach makes up for it later.
    listened_custom_events_.insert(name);
    show_custom_event_names(&listened_custom_events_);
}

void LuaSceneScriptWrapper::stop_events()
{
    // With the connections gone, listen_event also returns at once from now on. Custom actions
    // have their own registrator and still arrive.
    events_enabled_ = false;
    event_connections_.reset();
}

std::shared_ptr<LuaScriptWrapperBase::ObjectController>
LuaSceneScriptWrapper::create_object_controller(const std::shared_ptr<RenderableSceneObject>& object)
{
    KestrelRoadScene* scene = engine_scene();
    // The object's name must be found in this script's scene; the test goes by name and not by
    // pointer. An empty result tells the script that it got no controller.
    if (!object || !scene || !find_scene_object<RenderableSceneObject>(*scene, object->name()))
        return {};
    return create_controller(object);
}

std::shared_ptr<LuaScriptWrapperBase::RenderableController>
LuaSceneScriptWrapper::create_own_renderable_controller(const std::shared_ptr<LuaRenderableWrapperBase>& renderable)
{
    return create_renderable_controller(renderable);
}

std::shared_ptr<LuaProperties> LuaSceneScriptWrapper::properties(const std::string& set)
{
    // Each set is made once and shared until the next release, so a later change of the script's
    // name does not move a set already handed out.
    if (const auto found = property_sets_.find(set); found != property_sets_.end())
        return found->second;
    KestrelRoadScene* scene = engine_scene();
    const std::string scene_name = scene ? scene->name() : std::string();
    // In scene "attic", script "vault" of class "Lock" asking for "hard" reads
    // root/scenes/attic/lua_scripts/vault/hard, with root/common/lua_scripts/Lock/hard given as
    // the overload. An empty set name drops the last part from both.
    const std::string suffix = set.empty() ? std::string() : "/" + set;
    auto made =
        std::make_shared<LuaProperties>("root/scenes/" + scene_name + "/lua_scripts/" + name_ + suffix, scene_name);
    made->set_node_type("lua_minigame/" + class_name_);
    made->set_overload("root/common/lua_scripts/" + class_name_ + suffix, popcap::common_property_manager_id);
    property_sets_[set] = made;
    return made;
}

std::shared_ptr<LuaProperties> LuaSceneScriptWrapper::global_properties(const std::string& path,
                                                                        const std::string& manager_id)
{
    // The key holds the manager id as the script gave it. An empty one stands for the common
    // manager but keeps its own entry.
    const auto key = std::make_pair(path, manager_id);
    if (const auto found = global_property_sets_.find(key); found != global_property_sets_.end())
        return found->second;
    auto made =
        std::make_shared<LuaProperties>(path, manager_id.empty() ? popcap::common_property_manager_id : manager_id);
    global_property_sets_[key] = made;
    return made;
}

std::string LuaSceneScriptWrapper::way_map_path(const std::string& map) const
{
    KestrelRoadScene* scene = engine_scene();
    // The graph and its editor both take their path from here, so they must agree on it to work on
    // the same points.
    return "root/scenes/" + (scene ? scene->name() : std::string()) + "/lua_scripts/" + name_ + "/way_maps/" + map;
}

void LuaSceneScriptWrapper::rebuild(LuaWayNodesMap& map, const gui::SubjectPointsHolder& points) const
{
    // Emptied in place and not replaced, so a script that holds the shared map sees the new nodes
    // and links.
    map.clear();
    std::map<std::string, LuaWayNode> nodes;
    std::vector<std::shared_ptr<gui::SubjectPoint>> all;
    points.points(all);
    for (const std::shared_ptr<gui::SubjectPoint>& p : all) {
        LuaWayNode node(ScriptPosition(float(p->center().x()), float(p->center().y())));
        node.set_name(p->name());
        map.add_node(node);
        // Links are found by point name, so when two points share a name, the later one takes the
        // links.
        nodes.insert_or_assign(p->name(), node);
    }
    // link() keeps one link per pair; a link to a point that is not there is left out.
    std::vector<std::shared_ptr<gui::SubjectPoint>> linked;
    // A second pass, because a link needs both of its nodes to be in the map already.
    for (const auto& [name, node] : nodes) {
        points.linked_points(name, linked);
        for (const std::shared_ptr<gui::SubjectPoint>& other : linked) {
            auto to = nodes.find(other->name());
            if (to != nodes.end())
                map.link(node, to->second);
        }
    }
}

std::shared_ptr<LuaWayNodesMap> LuaSceneScriptWrapper::create_way_map(const std::string& map)
{
    // A reference into the table: a first request fills the new entry, and a later one returns the
    // same graph with its content read again.
    std::shared_ptr<LuaWayNodesMap>& graph = way_maps_[map];
    if (!graph)
        graph = std::make_shared<LuaWayNodesMap>();
    KestrelRoadScene* scene = engine_scene();
    const gui::SubjectPointsHolder points(way_map_path(map), scene ? scene->name() : std::string());
    rebuild(*graph, points);
    return graph;
}

void LuaSceneScriptWrapper::begin_edit_way_map(const std::string& map)
{
    // One edit at a time: a second request is ignored, even for another map, until
    // end_edit_way_map.
    if (way_map_editor_)
        return;
    editing_way_map_name_ = map;
    // The graph the script may already hold. The editor changes editing_points_ instead, and the
    // graph follows when the edit ends.
    editing_way_map_ = create_way_map(map);
    KestrelRoadScene* scene = engine_scene();
    editing_points_ =
        std::make_shared<gui::SubjectPointsHolder>(way_map_path(map), scene ? scene->name() : std::string());
    way_map_editor_ = std::make_shared<gui::DesignSubjectWaysControl>(editing_points_);
    // The action carries a bare pointer, so way_map_editor_ must own the control for as long as it
    // is in use.
    if (logic::ActionDispatcher* d = dispatcher())
        d->dispatch(AttachControlAction(way_map_editor_.get(), 2, 1));
}

void LuaSceneScriptWrapper::end_edit_way_map()
{
    if (!way_map_editor_)
        return;
    // Must run before the resets below, as it copies the edited points into the script's graph. A
    // detach or release in mid-edit comes through here too, so those edits also reach the graph.
    if (editing_way_map_ && editing_points_)
        rebuild(*editing_way_map_, *editing_points_);
    editing_way_map_name_.clear();
    way_map_editor_.reset();
    editing_points_.reset();
    editing_way_map_.reset();
}

bool LuaSceneScriptWrapper::save(LuaIOStreamWrapper& stream)
{
    io::OStream& out = *stream.output();
    // The version goes before the base class's block, and load must read in the same order. A
    // derived wrapper writes its own version ahead of all this.
    out.write_i32_le(version);
    LuaScriptWrapperBase::save(stream);
    out.write_bool(events_enabled_);
    return true;
}

void LuaSceneScriptWrapper::load(LuaIOStreamWrapper& stream)
{
    io::IStream& in = *stream.input();
    int32_t stored = 0;
    in.read_i32_le(stored); // every version reads alike
    LuaScriptWrapperBase::load(stream);
    in.read_bool(events_enabled_);
}

namespace {

// A negative value leaves the choice to the configuration, 1 turns design mode on, and 0 or any
// larger number turns it off.
int design_override = -1;

bool in_design_mode() { return design_override >= 0 ? design_override == 1 : popcap::config::design_mode.value(); }

// True means stop. Callers test it last, so the warning appears only in design mode and for a
// picture that is really absent.
bool refuse_placeholder(const std::string& name)
{
    if (placeholder_name_is_safe(name))
        return false;
    if (auto s = logs::warning().stream())
        s << "no placeholder picture for \"" << name << "\": the name leaves its folder" << std::endl;
    return true;
}

} // namespace

std::shared_ptr<LuaRenderableWrapperBase>
LuaGameScriptWrapper::add_renderable_create_default(const std::string& resource)
{
    std::shared_ptr<LuaRenderableWrapperBase> made = add_renderable(resource);
    if (!in_design_mode() || made->exist() || refuse_placeholder(resource))
        return made;
    write_placeholder_picture(popcap::Skin::data_path("gui/" + resource + ".png"), resource);
    // The resources are cleared after the file is written, so that the second add_renderable looks
    // the picture up anew.
    logic::BaseGameSession* session = game_ ? game_->session() : nullptr;
    if (session && session->resources())
        session->resources()->clear();
    // The first wrapper found no picture; it is dropped so that the script's list does not hold
    // both.
    forget_renderable(made);
    return add_renderable(resource);
}

std::shared_ptr<LuaRenderableWrapperBase>
LuaSceneScriptWrapper::add_game_renderable_create_default(const std::string& resource)
{
    std::shared_ptr<LuaRenderableWrapperBase> made = add_game_renderable(resource);
    if (!in_design_mode() || made->exist() || refuse_placeholder(resource))
        return made;
    write_placeholder_picture(popcap::Skin::data_path("gui/" + resource + ".png"), resource);
    // Same steps as the game script's version, but the session is reached through the scene and
    // may be missing.
    if (logic::BaseGameSession* s = session(); s && s->resources())
        s->resources()->clear();
    forget_renderable(made);
    return add_game_renderable(resource);
}

std::shared_ptr<LuaRenderableWrapperBase>
LuaSceneScriptWrapper::add_renderable_create_default(const std::string& resource)
{
    std::shared_ptr<LuaRenderableWrapperBase> made = add_renderable(resource);
    KestrelRoadScene* scene = engine_scene();
    // A scene is required here, since its name picks the folder that the picture is written to.
    if (!in_design_mode() || made->exist() || !scene || refuse_placeholder(resource))
        return made;
    write_placeholder_picture(sub_scene_objects_path(scene->name(), "") + "/" + resource + ".png", resource);
    // The scene's own resources are reloaded, where the game variants clear those of the session.
    if (scene->resources())
        scene->resources()->reload_resources();
    forget_renderable(made);
    return add_renderable(resource);
}

void override_placeholder_design_mode(int value) { design_override = value; }

bool placeholder_name_is_safe(const std::string& name)
{
    // An absolute path or a drive letter would take the file out of the folder that the callers
    // put in front of the name.
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    // After a trailing slash start equals the size; substr then gives an empty part and the loop
    // ends.
    while (start <= name.size()) {
        const size_t end = name.find_first_of("/\\", start);
        const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // Only a whole part counts: "a/../b" is refused, "a..b" passes. Both kinds of slash
        // separate parts.
        if (part == "..")
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

bool write_placeholder_picture(const std::string& path, const std::string& name)
{
    // Checked here as well, because this function can be called without the add methods' own test.
    if (!placeholder_name_is_safe(name))
        return false;
    std::shared_ptr<Sexy::SysFont> font = popcap::get_sys_font("Courier New", 12);
    const std::wstring text = widen_utf8(name);
    // With no font both sizes are 0, and the result is a plain 100 by 100 picture without text.
    const int text_width = font ? font->StringWidth(text) : 0;
    const int font_height = font ? font->GetHeight() : 0;
    // At least 100 each way, and wider for a long name. A text 140 wide and 15 high gives 140 by
    // 100, with the text starting at x = 0 and its top at (100 - 15) / 2 = 42.
    const int w = std::max(text_width, 100);
    const int h = std::max(font_height, 100);
    Sexy::ExtendedMemoryImage picture;
    picture.Create(w, h);
    uint32_t* bits = picture.GetBits();
    std::fill(bits, bits + w * h, 0xFF6464FFu);
    picture.BitsChanged();
    if (font) {
        Sexy::Graphics g(&picture);
        // The y passed is the baseline, hence the ascent added to the top of the text.
        font->DrawString(&g, (w - text_width) / 2, (h - font_height) / 2 + font->GetAscent(), text,
                         Sexy::Color(255, 255, 255), Sexy::Rect());
    }
    return save_image_png(path, picture);
}

// Makes an object of a Lua class and returns it as a bare pointer. The object belongs to Lua, so
// the caller must keep instance for as long as it uses the pointer, or the garbage collector may
// take the object.
template <class T>
T* create_script_instance(lua_State* L, const std::string& class_name, luabind::object& instance)
{
    // Emptied first and set only on success, so a null return always comes with an empty instance.
    instance = luabind::object();
    if (!L || class_name.empty())
        return nullptr;
    const int top = lua_gettop(L);
    const luabind::object maker = luabind::globals(L)[class_name];
    const int kind = luabind::type(maker);
    // Anything that might be called is let through: a bound class, a factory function or a table
    // with a call metamethod. An undefined name is nil and stops here with a warning.
    if (kind != LUA_TUSERDATA && kind != LUA_TFUNCTION && kind != LUA_TTABLE) {
        if (auto s = logs::warning().stream())
            s << "script class \"" << class_name << "\" is not defined" << std::endl;
        return nullptr;
    }
    try {
        ScriptCallBudget budget(class_name);
        luabind::object made = luabind::call_function<luabind::object>(maker);
        // The call can succeed and still give something else, such as a number or another class;
        // the cast then yields null instead of throwing.
        T* script = luabind::object_cast_nothrow<T*>(made).get_value_or(nullptr);
        if (!script) {
            if (auto s = logs::warning().stream())
                s << "script class \"" << class_name << "\" makes no script object" << std::endl;
            return nullptr;
        }
        instance = made;
        return script;
    } catch (...) { // the error handler has shown a failing constructor too
        if (auto s = logs::warning().stream())
            s << "script class \"" << class_name << "\" failed to make its object: " << current_exception_text()
              << std::endl;
        // Drops whatever the failed call left on the Lua stack, so that repeated failures do not
        // pile up.
        lua_settop(L, top);
    }
    return nullptr;
}

// The template's body is visible only in this source file, so each script type used elsewhere
// needs its instantiation here or the program will not link.
template LuaSceneScriptWrapper* create_script_instance<LuaSceneScriptWrapper>(lua_State*, const std::string&,
                                                                              luabind::object&);
template LuaGameScriptWrapper* create_script_instance<LuaGameScriptWrapper>(lua_State*, const std::string&,
                                                                            luabind::object&);

} // namespace tovak::popcap_game::kr_engine
