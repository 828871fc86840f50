/*
 * Connects a game script written in Lua to the running game: its renderables, controllers,
 * property sets, dragged objects and events. Attaching opens the connection to the session's
 * action dispatcher, and actions then flow through handle() and send() into the script's
 * callbacks. Detaching undoes this, and the script has to listen again after the next attach. The
 * Lua instance owns the C++ object; the shared pointer handed to the registry merely calls
 * on_dropped() when its last owner goes. Teardown is therefore spread over on_detach(),
 * on_dropped() and the destructor, and each must cope with what another has already released.
 */
#include "game/engine/scripting/LuaGameScriptWrapper.h"
#include "game/engine/scripting/CustomEventListeners.h"

#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectRenderableInterface.h"
#include "game/engine/scripting/LuaDebugDrawRenderable.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/scripting/LuaIOStreamWrapper.h"
#include "game/scripting/LuaNamedProperties.h"
#include "game/scripting/LuaProperties.h"
#include "game/scripting/ScriptHost.h"

#include "app/App.h"
#include "app/ConfigValue.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/ErrorInfo.h"
#include "tovak/ExceptionText.h"
#include "tovak/HookSlot.h"
#include "tovak/LogChannel.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

constexpr int32_t script_version = 0;

// Initialised at compile time, so it is usable even from another file's static initialisers.
constinit tovak::HookSlot<LuaGameScriptWrapper::AreaSource> area_source;

LuaGameScriptWrapper::Area capture_area()
{
    // The first call fetches the stored source to test it, the second pair of parentheses runs it.
    // An installed source takes precedence over the application's screen.
    if (area_source())
        return area_source()();
    popcap::App* app = popcap::App::instance();
    if (!app)
        return {};
    return {app->screen_offset(), app->mWidth, app->mHeight};
}

// Rounds halves away from zero, 2.5 to 3 and -2.5 to -3, where a plain cast would cut the fraction
// off.
int rounded(float value) { return int(std::lround(value)); }

} // namespace

LuaGameScriptWrapper::AreaSource LuaGameScriptWrapper::set_capture_area_source(AreaSource source)
{
    return area_source.set(std::move(source));
}

LuaGameScriptWrapper::~LuaGameScriptWrapper()
{
    // listen_custom_event() handed out the address of this set, so it is withdrawn before the
    // member is destroyed.
    withdraw_custom_event_names(&listened_custom_events_);
    custom_event_connections_.reset();
    event_connections_.reset();
    release_property_sets();
    // Covers an object destroyed without on_dropped(); after on_dropped() the map is empty and
    // nothing happens here.
    for (const auto& [scene, controller] : scene_object_controllers_)
        controller->remove();
}

void LuaGameScriptWrapper::on_dropped()
{
    // The Lua instance can keep this object alive after the drop, so the connections, whose
    // handlers hold a bare this, are cut now and not left to the destructor.
    custom_event_connections_.reset();
    event_connections_.reset();
    captured_.clear();
    release_property_sets();
    for (const auto& [scene, controller] : scene_object_controllers_)
        controller->remove();
    scene_object_controllers_.clear();
    release_script_parts();
}

void LuaGameScriptWrapper::release_property_sets()
{
    // A set the script kept answers its defaults from now on.
    for (const auto& [name, set] : property_sets_)
        set->release();
    for (const auto& [key, set] : global_property_sets_)
        set->release();
    property_sets_.clear();
    global_property_sets_.clear();
}

std::string LuaGameScriptWrapper::current_scene_name() const
{
    const auto scene = game_ ? game_->current_scene() : nullptr;
    return scene ? scene->name() : std::string();
}

std::shared_ptr<LuaScriptWrapperBase::ObjectController>
LuaGameScriptWrapper::create_scene_controller(const std::shared_ptr<RenderableSceneObject>& object)
{
    const auto scene = game_ ? game_->current_scene() : nullptr;
    // Membership in the current scene is tested by the object's name. Without a game, scene or
    // match the script gets an empty pointer.
    if (!object || !scene || !find_scene_object<RenderableSceneObject>(*scene, object->name()))
        return {};
    auto controller = std::make_shared<ObjectController>(object);
    // One controller is kept per scene name. The reference points into the map, so the assignment
    // below replaces the entry after the old controller has been removed.
    std::shared_ptr<ObjectController>& kept = scene_object_controllers_[scene->name()];
    if (kept)
        kept->remove();
    kept = controller;
    return controller;
}

std::shared_ptr<LuaProperties> LuaGameScriptWrapper::properties(const std::string& set)
{
    // Repeated requests share one set, and the map is how release_property_sets() later reaches
    // the sets a script has kept.
    if (const auto found = property_sets_.find(set); found != property_sets_.end())
        return found->second;
    // An empty name gives ".../lua_scripts" with no trailing slash, while "door" gives
    // ".../lua_scripts/door".
    const std::string path = "root/scenes/common_scene/lua_scripts" + (set.empty() ? std::string() : "/" + set);
    auto made = std::make_shared<LuaProperties>(path, "common_scene");
    property_sets_[set] = made;
    return made;
}

std::shared_ptr<LuaProperties> LuaGameScriptWrapper::global_properties(const std::string& path,
                                                                       const std::string& manager_id)
{
    const auto key = std::make_pair(path, manager_id);
    if (const auto found = global_property_sets_.find(key); found != global_property_sets_.end())
        return found->second;
    popcap::PropertyManagerSelecter* managers = popcap::PropertyManagerSelecter::instance();
    // An empty or unknown manager id falls back to the common manager. The set is still cached
    // under the id that was asked for, so the fallback holds until the sets are released.
    const bool known = !manager_id.empty() && managers && managers->manager(manager_id);
    auto made = std::make_shared<LuaProperties>(path, known ? manager_id : popcap::common_property_manager_id);
    global_property_sets_[key] = made;
    return made;
}

logic::ActionDispatcher* LuaGameScriptWrapper::dispatcher() const
{
    // Null without a game or session, so each caller tests the result before using it.
    return game_ && game_->session() ? &game_->session()->actions_dispatcher() : nullptr;
}

math::Point2<int> LuaGameScriptWrapper::pointer() const
{
    const auto scene = game_ ? game_->current_scene() : nullptr;
    const auto handler = scene ? scene_input_handler(*scene) : nullptr;
    // Without a scene or input handler the pointer counts as being at (0, 0).
    return handler ? handler->current_position() : math::Point2<int>(0, 0);
}

void LuaGameScriptWrapper::on_attach()
{
    attach_renderables();
    // Old connections go before new ones are made, and the new ones exist before the base
    // on_attach(), so that a script listening from there finds them.
    event_connections_.reset();
    if (logic::ActionDispatcher* d = dispatcher())
        event_connections_ = std::make_shared<logic::PacketActionRegistrator>(d);
    LuaScriptWrapperBase::on_attach();
}

void LuaGameScriptWrapper::on_detach()
{
    // The base part runs first, while the renderables, connections and property sets are still in
    // place.
    LuaScriptWrapperBase::on_detach();
    detach_renderables();
    event_connections_.reset();
    custom_event_connections_.reset();
    // The names must go together with the connections: listen_event() skips a name it finds here,
    // so a leftover one would stay unconnected after the next attach.
    listened_events_.clear();
    listened_custom_events_.clear();
    release_property_sets();
}

void LuaGameScriptWrapper::on_update(float elapsed)
{
    LuaScriptWrapperBase::on_update(elapsed);
    update_renderable_effects(elapsed);
    step_script_controllers(elapsed);
    // Only the current scene's controller is stepped; those of other scenes wait until their scene
    // is current again.
    if (const auto found = scene_object_controllers_.find(current_scene_name());
        found != scene_object_controllers_.end()) {
        // A controller that finishes during step() is erased on the next update in its scene.
        if (found->second->finished())
            scene_object_controllers_.erase(found);
        else
            found->second->step(elapsed);
    }
    // Comes last, so renderables removed by the steps above are dropped in the same update.
    drop_removed_renderables();
}

void LuaGameScriptWrapper::listen_event(const std::string& name)
{
    // Before the first attach there is nothing to connect to; the script listens from on_attach.
    if (!event_connections_ || listened_events_.count(name))
        return;
    // Adding a name twice would deliver each action twice, which the check above prevents. The
    // name is recorded after the connection, so a failed add() can be tried again.
    event_connections_->add(logic::ActionId(name), [this](const logic::BaseAction& action) { handle(action); });
    listened_events_.insert(name);
}

void LuaGameScriptWrapper::listen_custom_event(const std::string& name)
{
    // One connection serves all custom names, and handle() filters by the set. With no dispatcher
    // the name is not recorded, and the script must ask again.
    if (!custom_event_connections_) {
        logic::ActionDispatcher* d = dispatcher();
        if (!d)
            return;
        custom_event_connections_ = std::make_shared<logic::PacketActionRegistrator>(d);
        custom_event_connections_->add(logic::actions::custom_action(),
                                       [this](const logic::BaseAction& action) { handle(action); });
    }
    listened_custom_events_.insert(name);
    show_custom_event_names(&listened_custom_events_);
}

void LuaGameScriptWrapper::handle(const logic::BaseAction& action)
{
    if (action.id == logic::actions::custom_action()) {
        // The id comparison is what justifies this static_cast: whatever is sent under that id has
        // to be a CustomActionEvent. Custom actions end in this branch, listened to or not, and do
        // not reach on_event.
        const auto& record = static_cast<const logic::CustomActionEvent&>(action).properties;
        if (listened_custom_events_.count(record.name.str()))
            send("on_custom_event", LuaNamedProperties(record));
        return;
    }
    send("on_event", action.id.name());
}

template <class... Args>
void LuaGameScriptWrapper::send(const char* callback, Args&&... args)
{
    // The host has shown a Lua error by now; the action goes on to its other handlers.
    try {
        // A callback the script does not define is skipped silently.
        if (has_callback(callback))
            invoke(nullptr, callback, std::forward<Args>(args)...);
    } catch (const std::exception& e) {
        if (auto s = logs::error().stream())
            s << "game script \"" << name_ << "\": " << callback << " failed: " << e.what() << std::endl;
    } catch (...) {
        if (auto s = logs::error().stream())
            s << "game script \"" << name_ << "\": " << callback << " failed" << std::endl;
    }
}

void LuaGameScriptWrapper::capture_object(const std::shared_ptr<LuaRenderableWrapperBase>& renderable)
{
    // A script can drag only its own renderables; anything else is ignored.
    const auto& own = renderables();
    if (!renderable || std::find(own.begin(), own.end(), renderable) == own.end())
        return;
    const math::Point2<float> at = renderable->position_f();
    const math::Point2<int> from = pointer();
    // Stores the distance from pointer to object, so the object does not jump to the pointer. At x
    // 100.6 with the pointer at 90 it is 101 - 90 = 11; moving the pointer to 95 puts the object
    // at 106.
    captured_[renderable] = math::Point2<int>(rounded(at.x()) - from.x(), rounded(at.y()) - from.y());
}

void LuaGameScriptWrapper::release_capture(const std::shared_ptr<LuaRenderableWrapperBase>& renderable)
{
    if (renderable)
        captured_.erase(renderable);
}

void LuaGameScriptWrapper::on_mouse_move()
{
    LuaScriptWrapperBase::on_mouse_move();
    if (captured_.empty())
        return;
    const math::Point2<int> at = pointer();
    const Area area = capture_area();
    for (auto it = captured_.begin(); it != captured_.end();) {
        const std::shared_ptr<LuaRenderableWrapperBase> renderable = it->first.lock();
        const auto drawable = renderable ? renderable->drawable() : nullptr;
        // erase() returns the next entry, so this path must skip the increment at the end of the
        // loop.
        if (!drawable || !renderable->exist()) {
            it = captured_.erase(it);
            continue;
        }
        const math::Dimensions2<int> size = drawable->dimensions();
        int x = at.x() + it->second.x();
        int y = at.y() + it->second.y();
        // In an area 800 wide starting at 0, an object 100 wide asked to go to 750 stops at 700.
        // The upper limit is applied last, so an object 1000 wide lands at -200, its right edge on
        // the area's.
        x = std::min(std::max(x, area.offset.x()), area.offset.x() + area.width - size.width());
        y = std::min(std::max(y, area.offset.y()), area.offset.y() + area.height - size.height());
        renderable->set_position(math::Point2<float>(float(x), float(y)));
        ++it;
    }
}

void LuaGameScriptWrapper::save_script(LuaIOStreamWrapper& stream)
{
    io::OStream& out = *stream.output();
    // load_script() reads in this same order: version, removed flag, then the script's own values.
    out.write_i32_le(script_version);
    out.write_bool(removed_);
    bool saved = false;
    std::string failure;
    try {
        // A false result and an exception both leave saved false; only the exception adds a reason
        // to the message.
        saved = LuaScriptWrapperBase::save(stream);
    } catch (...) { // a script error has gone through the host's box too
        failure = ": " + current_exception_text();
    }
    if (!saved) {
        // What the script wrote would be read back as its whole record: the stream fails.
        const std::string text = "the game script \"" + name_ + "\" could not save its values" + failure;
        const TextualErrorInfo info(text.c_str());
        out.setstate(io::Stream::fail, &info);
    }
}

void LuaGameScriptWrapper::load_script(LuaIOStreamWrapper& stream)
{
    io::IStream& in = *stream.input();
    int32_t version = 0;
    // Read to move past it; nothing below depends on its value.
    in.read_i32_le(version);
    in.read_bool(removed_);
    // A stream that has already failed carries its own error, so the script is not asked to read
    // from it.
    if (!in.good())
        return;
    try {
        LuaScriptWrapperBase::load(stream);
    } catch (...) { // shown by the host too; what follows the script's values cannot be found
        const std::string text =
            "the game script \"" + name_ + "\" could not read its values: " + current_exception_text();
        const TextualErrorInfo info(text.c_str());
        in.setstate(io::Stream::fail, &info);
    }
}

std::shared_ptr<BaseRenderable> LuaGameScriptWrapper::add_debug_drawing()
{
    const std::shared_ptr<LuaGameScriptWrapper> self = self_.lock();
    logic::ActionDispatcher* d = dispatcher();
    // Drawings are made only in design mode, and only once set_self() has supplied the shared
    // pointer to lock.
    if (!popcap::config::design_mode.value() || !self || !d)
        return nullptr;
    // The drawing refers to the script weakly and so does not prolong its life.
    auto drawing = std::make_shared<LuaDebugDrawRenderable>(std::weak_ptr<LuaScriptWrapperBase>(self));
    d->dispatch(RenderableAction(drawing, 2, 3));
    return drawing;
}

void LuaGameScriptWrapper::remove_debug_drawing(const std::shared_ptr<BaseRenderable>& drawing)
{
    if (drawing)
        drawing->kill();
}

void install_game_script_maker()
{
    LuaGameScripts::set_script_adopter([](lua_State* L, const std::string& creator) {
        luabind::object instance;
        LuaGameScriptWrapper* script = create_script_instance<LuaGameScriptWrapper>(L, creator, instance);
        if (!script)
            return std::shared_ptr<GameScript>();
        // The registry's entry keeps the Lua instance, which owns the script object.
        script->hold_script(instance);
        auto keep = std::make_shared<luabind::object>(std::move(instance));
        // The deleter does not delete. It holds the Lua instance through keep, so on_dropped()
        // runs on an object that still exists.
        std::shared_ptr<LuaGameScriptWrapper> owned(script, [keep](LuaGameScriptWrapper* s) { s->on_dropped(); });
        script->set_self(owned);
        return std::shared_ptr<GameScript>(owned);
    });
}

} // namespace tovak::popcap_game::kr_engine
