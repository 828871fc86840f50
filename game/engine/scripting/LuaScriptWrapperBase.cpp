/*
 * Finds a script's methods on its Lua side, calls them for the engine's events, and keeps the
 * handlers, controllers and renderables that belong to the script. A callback ends in invoke_kept,
 * which takes the Lua state from script_state, has push_method lay out the function and the
 * script, and makes the protected call. The Lua side is sought in one order: the held object, the
 * back reference of a derived instance, the constructor's table. Names listened to outlast
 * start_listening and stop_listening, while the connections live in registrator_.
 * release_script_parts undoes all this, at the owner's call or from the destructor.
 */
#include "game/engine/scripting/LuaScriptWrapperBase.h"

#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/LuaGraphicsWrapper.h"
#include "game/engine/scripting/LuaRenderableWrappers.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"

#include <luabind/detail/class_rep.hpp>
#include <luabind/detail/object_rep.hpp>
#include <luabind/make_function.hpp>

#include <algorithm>

#include "game/scripting/BaseScriptRegistration.h"
#include "game/scripting/LuaIOStreamWrapper.h"
#include "game/scripting/LuaNamedProperties.h"

#include "tovak/ExceptionText.h"
#include "tovak/LogChannel.h"

namespace tovak::popcap_game::kr_engine {

void LuaScriptWrapperBase::log_failure(const char* callback)
{
    if (auto s = logs::error().stream())
        s << "the script's " << callback << " failed: " << current_exception_text() << std::endl;
}

// By now the derived part is gone, so an override of release_script_parts does not run from here;
// a derived class with parts of its own has to let go of them in its own destructor.
LuaScriptWrapperBase::~LuaScriptWrapperBase() { LuaScriptWrapperBase::release_script_parts(); }

lua_State* LuaScriptWrapperBase::script_state() const
{
    if (held_.is_valid())
        return held_.interpreter();
    if (derived_)
        return luabind::detail::wrap_access::ref(*this).state();
    return script_.is_valid() ? script_.interpreter() : nullptr;
}

// Pushes exactly one value on every path, which callers count on. The order of the tests has to
// match script_state(), or the value could be pushed on a state it does not belong to.
void LuaScriptWrapperBase::push_script(lua_State* L) const
{
    if (held_.is_valid())
        held_.push(L);
    else if (derived_)
        luabind::detail::wrap_access::ref(*this).get(L);
    else if (script_.is_valid())
        script_.push(L);
    else
        lua_pushnil(L);
}

namespace {

// Where a look-up found the name.
enum class Found { own_table, class_table, elsewhere };

// Pushes the value of the name on the script at the top. A bound instance's function stands in
// its own table or its class's, which are read straight; anything else (a property, a value of
// another kind, a plain table) goes through the instance's look-up.
Found look_up(lua_State* L, const char* name)
{
    // An absolute index, since later pushes would shift a relative one. Every path below returns
    // with the script where it was and one value above it.
    const int script = lua_gettop(L);
    if (luabind::detail::object_rep* instance = luabind::detail::get_instance(L, script)) {
        lua_pushstring(L, name);
        const int key = lua_gettop(L);
        lua_getuservalue(L, script);
        // An instance without a table of its own gives another type here, and the search moves on
        // to the class.
        if (lua_type(L, -1) == LUA_TTABLE) {
            lua_pushvalue(L, key);
            lua_rawget(L, -2);
            if (lua_type(L, -1) == LUA_TFUNCTION) {
                // With the script at 1, the name at 2, the table at 3 and the function at 4, this
                // moves the function to 2 and the next line drops the table, leaving script and
                // function.
                lua_replace(L, key);
                lua_settop(L, key);
                return Found::own_table;
            }
        }
        lua_settop(L, key);
        // The class comes second, so a function set on one instance hides the class's method of
        // the same name.
        if (instance->crep()) {
            instance->crep()->get_table(L);
            lua_pushvalue(L, key);
            lua_rawget(L, -2);
            if (lua_type(L, -1) == LUA_TFUNCTION) {
                lua_replace(L, key);
                lua_settop(L, key);
                return Found::class_table;
            }
        }
        lua_settop(L, script);
    }
    // Unlike the raw reads above, this honours __index, so properties and inherited table entries
    // are found. If it gives anything but a function, push_method raises.
    lua_getfield(L, script, name);
    return Found::elsewhere;
}

// Whether the instance at the top holds a function of that name in its own table.
bool own_function(lua_State* L, const luabind::object& name)
{
    // Needs a userdata at the top. push_method ensures that, because it keeps only methods found
    // in the class table of a bound instance, and the kept method is emptied when the held script
    // changes. The stack is left as it was found.
    lua_getuservalue(L, -1);
    bool own = false;
    if (lua_type(L, -1) == LUA_TTABLE) {
        name.push(L);
        lua_rawget(L, -2);
        own = lua_type(L, -1) == LUA_TFUNCTION;
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return own;
}

} // namespace

bool LuaScriptWrapperBase::push_method(lua_State* L, const char* name, KeptMethod* kept) const
{
    const int top = lua_gettop(L);
    // Read before the look-up and stored with its result. If the count were 7 here and a class
    // write made it 8 during the look-up, the entry kept under 7 would be ignored at the next
    // call.
    const uint32_t class_writes = script_class_writes();
    // A kept method is one of the class of an instance: it stands unless the instance has its own.
    if (kept && kept->function.is_valid() && kept->class_writes == class_writes) {
        kept->function.push(L);
        push_script(L);
        // Function and script are already in calling order here, so when the instance has no
        // function of its own the kept method needs no further look-up.
        if (!own_function(L, kept->name)) {
            if (kept->binding) {
                lua_settop(L, top);
                return false;
            }
            return true;
        }
        // The instance's own function hides the kept one. Both values are dropped and the full
        // look-up runs; it finds the own table and so empties the kept method as well.
        lua_settop(L, top);
    }
    push_script(L);
    const int kind = lua_type(L, -1);
    // The nil that push_script gives for an absent script ends here too. The stack is put back
    // before the throw, so this method leaves nothing of its own behind.
    if (kind != LUA_TUSERDATA && kind != LUA_TTABLE) {
        lua_settop(L, top);
        throw std::runtime_error("Attempt to call nonexistent function");
    }
    const Found found = look_up(L, name);
    if (lua_type(L, -1) != LUA_TFUNCTION) {
        lua_settop(L, top);
        throw std::runtime_error("Attempt to call nonexistent function");
    }
    const bool binding = luabind::detail::is_luabind_function(L, -1);
    if (kept) {
        // Only an entry of the class table may be kept, and only if writes to classes are being
        // counted; otherwise nothing would show that it had gone stale. A function from the
        // instance's table or through __index is looked up anew at each call.
        if (found == Found::class_table && script_class_writes_counted(L))
            *kept = {luabind::object(luabind::from_stack(L, -1)), luabind::object(L, name), class_writes, binding};
        else
            *kept = {};
    }
    if (binding) {
        lua_settop(L, top);
        return false;
    }
    // look_up leaves script, function; the protected call wants function, script, with the
    // arguments pushed after them.
    lua_insert(L, -2);
    return true;
}

luabind::object LuaScriptWrapperBase::script() const
{
    if (held_.is_valid())
        return held_;
    const luabind::wrapped_self_t& self = luabind::detail::wrap_access::ref(*this);
    if (lua_State* L = derived_ ? self.state() : nullptr) {
        self.get(L);
        // The object takes a reference of its own, so the stack slot can be popped right after.
        luabind::object instance(luabind::from_stack(L, -1));
        lua_pop(L, 1);
        return instance;
    }
    return script_;
}

bool is_binding_function(const luabind::object& value)
{
    // An empty object has no interpreter, and there is no state to push it on; it counts as not
    // bound.
    lua_State* L = value.interpreter();
    if (!L)
        return false;
    value.push(L);
    const bool bound = luabind::detail::is_luabind_function(L, -1);
    lua_pop(L, 1);
    return bound;
}

bool LuaScriptWrapperBase::has_callback(const char* name) const
{
    const luabind::object self = script();
    if (!self.is_valid() || luabind::type(self) == LUA_TNIL)
        return false;
    lua_State* L = self.interpreter();
    const int top = lua_gettop(L);
    // Reading the name can run the script's __index code. A failure there is logged and counts as
    // no callback, with the stack put back to its old height.
    try {
        const luabind::object method = self[name];
        return luabind::type(method) == LUA_TFUNCTION;
    } catch (...) {
        log_failure(name);
        lua_settop(L, top);
    }
    return false;
}

bool LuaScriptWrapperBase::script_defines_method(const char* name) const
{
    const luabind::object self = script();
    if (!self.is_valid() || luabind::type(self) == LUA_TNIL)
        return false;
    lua_State* L = self.interpreter();
    const int top = lua_gettop(L);
    self.push(L);
    bool defined = false;
    if (luabind::detail::object_rep* instance = luabind::detail::get_instance(L, -1)) {
        // The class's own table, where the Lua class's methods stand next to the copies of the
        // bound ones.
        instance->crep()->get_table(L);
        lua_getfield(L, -1, name);
        luabind::object entry(luabind::from_stack(L, -1));
        // A Lua class that leaves "save" alone still has the binding's function under that name.
        // It is a function but a bound one, so the answer is false and save() goes on to
        // serialize().
        defined = luabind::type(entry) == LUA_TFUNCTION && !is_binding_function(entry);
    } else if (luabind::type(self) == LUA_TTABLE) {
        // A raw read: for a plain table only what it holds itself counts, not what a metatable
        // would supply.
        const luabind::object entry = luabind::rawget(self, name);
        defined = luabind::type(entry) == LUA_TFUNCTION && !is_binding_function(entry);
    }
    lua_settop(L, top);
    return defined;
}

// These callbacks have no built-in work to do, so the result of call() is ignored: a bound
// function standing there and a failure that was logged both let the engine carry on.
void LuaScriptWrapperBase::on_create() { call("on_create"); }
void LuaScriptWrapperBase::on_attach() { call("on_attach"); }
void LuaScriptWrapperBase::on_detach() { call("on_detach"); }

void LuaScriptWrapperBase::on_update(float elapsed)
{
    // Without this a broken script would fail again, box and log line included, on every frame.
    // Nothing in this class clears the flag.
    if (update_failed_)
        return;
    try {
        // Calls invoke_kept directly for two reasons: the method is kept between frames, and the
        // exception arrives here, where the flag can be set. call() would swallow it.
        invoke_kept(&update_method_, nullptr, "on_update", elapsed);
    } catch (...) {
        update_failed_ = true;
        log_failure("on_update");
    }
}

void LuaScriptWrapperBase::on_mouse_move() { call("on_mouse_move"); }
void LuaScriptWrapperBase::on_lb_down() { call("on_lb_down"); }
void LuaScriptWrapperBase::on_lb_up() { call("on_lb_up"); }
void LuaScriptWrapperBase::on_touch_down(int contact, const math::Point2<float>& position)
{
    call("on_touch_down", contact, position);
}
void LuaScriptWrapperBase::on_touch_move(int contact, const math::Point2<float>& position)
{
    call("on_touch_move", contact, position);
}
void LuaScriptWrapperBase::on_touch_up(int contact, const math::Point2<float>& position)
{
    call("on_touch_up", contact, position);
}
void LuaScriptWrapperBase::on_key_down(int key) { call("on_key_down", key); }
void LuaScriptWrapperBase::on_key_up(int key) { call("on_key_up", key); }

void LuaScriptWrapperBase::on_debug_draw(LuaGraphicsWrapper* graphics)
{
    // Has a flag of its own, so a failed debug drawing does not stop on_update, nor the other way
    // round.
    if (debug_draw_failed_)
        return;
    try {
        if (graphics) // a copy: one the script keeps draws nothing once the draw is over
            invoke(nullptr, "on_debug_draw", *graphics);
        else
            invoke(nullptr, "on_debug_draw", luabind::object());
    } catch (...) {
        debug_draw_failed_ = true;
        log_failure("on_debug_draw");
    }
}

bool LuaScriptWrapperBase::on_bot_step() { return ask("on_bot_step", false, false); }
bool LuaScriptWrapperBase::on_hint_step() { return ask("on_hint_step", false, false); }

bool LuaScriptWrapperBase::save(LuaIOStreamWrapper& stream)
{
    // Uses invoke and not call: call would catch the failure, and true would be returned for a
    // stream written only in part.
    if (script_defines_method("save"))
        invoke(nullptr, "save", &stream);
    else
        serialize(stream);
    return true;
}

void LuaScriptWrapperBase::load(LuaIOStreamWrapper& stream)
{
    if (script_defines_method("load"))
        invoke(nullptr, "load", &stream);
    else
        serialize(stream);
}

// The test matters for plain tables too: without a "serialize" of their own, invoke would raise a
// missing method, whereas here nothing is written or read.
void LuaScriptWrapperBase::serialize(LuaIOStreamWrapper& stream)
{
    // The built-in "serialize" writes and reads nothing.
    if (script_defines_method("serialize"))
        invoke(nullptr, "serialize", &stream);
}

void LuaScriptWrapperBase::on_button(const std::string& button) { call("on_button", button); }
void LuaScriptWrapperBase::on_use_inventory_item(const std::string& item, const std::string& target)
{
    call("on_use_inventory_item", item, target);
}

void LuaScriptWrapperBase::listen_event(const std::string& name)
{
    const logic::ActionId id(name); // interned now, if no one did before
    // The name is stored before either test can return. A repeated name stops here, so it never
    // gets a second handler; one the wrapper answers itself is remembered but not connected.
    if (!events_.insert(id).second || answers_itself(id))
        return;
    if (registrator_)
        connect_event(id);
}

void LuaScriptWrapperBase::listen_custom_event(const std::string& name)
{
    custom_events_.insert(name);
    // While not listening the name is only stored, and start_listening connects it later. If the
    // shared handler already stands, the new name takes effect at once, because the handler reads
    // the set at each record.
    if (registrator_)
        connect_custom_events();
}

void LuaScriptWrapperBase::start_listening(logic::ActionDispatcher* dispatcher)
{
    // Clears an earlier registration first, so starting twice does not leave two sets of handlers.
    // With a null dispatcher the whole call amounts to a stop.
    stop_listening();
    dispatcher_ = dispatcher;
    if (!dispatcher_)
        return;
    registrator_ = std::make_unique<logic::PacketActionRegistrator>(dispatcher_);
    listen_own(*registrator_);
    for (const logic::ActionId& id : events_)
        if (!answers_itself(id))
            connect_event(id);
    if (!custom_events_.empty())
        connect_custom_events();
}

void LuaScriptWrapperBase::stop_listening()
{
    registrator_.reset();
    // Has to be cleared along with the registrator; otherwise connect_custom_events would return
    // early at the next start and "on_custom_event" would stay silent.
    custom_connected_ = false;
    dispatcher_ = nullptr;
}

void LuaScriptWrapperBase::connect_event(const logic::ActionId& id)
{
    // The handler holds a bare this, so it must not outlast the wrapper. It belongs to
    // registrator_, which is reset at the latest when the destructor releases the script's parts.
    registrator_->add(id, [this](const logic::BaseAction& action) { send_event(action.id); });
}

void LuaScriptWrapperBase::connect_custom_events()
{
    if (custom_connected_)
        return;
    custom_connected_ = true;
    // One handler serves all custom names, however many are in the set. The cast relies on actions
    // with this id being CustomActionEvent.
    registrator_->add(logic::actions::custom_action(), [this](const logic::BaseAction& action) {
        const auto& record = static_cast<const logic::CustomActionEvent&>(action).properties;
        // With only "door_open" in the set, a record named "door_shut" is dropped here without
        // entering Lua.
        if (custom_events_.count(record.name.str()))
            call("on_custom_event", LuaNamedProperties(record));
    });
}

void LuaScriptWrapperBase::update(float elapsed)
{
    // Effects and controllers move first, so the script's "on_update" sees the state they have
    // reached in this frame.
    update_renderable_effects(elapsed);
    step_controllers(renderable_controllers_, elapsed);
    step_controllers(object_controllers_, elapsed);
    on_update(elapsed);
}

void LuaScriptWrapperBase::step_script_controllers(float elapsed)
{
    step_controllers(renderable_controllers_, elapsed);
    step_controllers(object_controllers_, elapsed);
}

void LuaScriptWrapperBase::drop_removed_renderables()
{
    for (auto it = renderables_.begin(); it != renderables_.end();) {
        if ((*it)->removed()) {
            (*it)->release();
            // erase gives the next element, as the old iterator is no longer valid. The script may
            // still share the wrapper, which is why it was released first and not merely dropped
            // from the list.
            it = renderables_.erase(it);
        } else {
            ++it;
        }
    }
}

void LuaScriptWrapperBase::release_script_parts()
{
    // Named with its class so that an override of stop_listening is not called; a derived wrapper
    // with handlers of its own has to drop them itself.
    LuaScriptWrapperBase::stop_listening();
    // The controllers the script kept stop; the renderables it kept are cut off.
    for (const auto& controller : object_controllers_)
        controller->remove();
    for (const auto& controller : renderable_controllers_)
        controller->remove();
    object_controllers_.clear();
    renderable_controllers_.clear();
    for (const auto& renderable : renderables_)
        renderable->release();
    renderables_.clear();
    // Replacing the pointer drops the old one, so the weak references in calls made by method_call
    // and draw_call expire and those calls do nothing. Renderables added after this get the new
    // pointer and work again.
    lifetime_ = std::make_shared<LuaScriptWrapperBase*>(this);
    // The Lua side is the collector's again.
    held_ = luabind::object();
    // The kept method holds references to Lua values as well, and it was looked up on the script
    // now being let go.
    update_method_ = {};
}

std::shared_ptr<LuaScriptWrapperBase::ObjectController>
LuaScriptWrapperBase::create_controller(const std::shared_ptr<RenderableSceneObject>& object)
{
    if (!object)
        return {};
    auto controller = std::make_shared<ObjectController>(object);
    object_controllers_.push_back(controller);
    return controller;
}

std::shared_ptr<LuaScriptWrapperBase::RenderableController>
LuaScriptWrapperBase::create_renderable_controller(const std::shared_ptr<LuaRenderableWrapperBase>& renderable)
{
    if (!renderable || std::find(renderables_.begin(), renderables_.end(), renderable) == renderables_.end())
        return {};
    auto controller = std::make_shared<RenderableController>(renderable);
    renderable_controllers_.push_back(controller);
    return controller;
}

std::shared_ptr<LuaRenderableWrapperBase>
LuaScriptWrapperBase::keep_renderable(std::shared_ptr<LuaRenderableWrapperBase> renderable)
{
    if (!renderable)
        return renderable;
    renderables_.push_back(renderable);
    // Set before attaching, so the renderable is already in the scene's sub-layer when it is
    // attached. Its own layer is passed back unchanged, and without a sub-layer nothing is
    // altered.
    if (const std::optional<int> sub_layer = renderables_sub_layer())
        renderable->set_render_layer(renderable->render_layer(), *sub_layer);
    renderable->attach();
    return renderable;
}

std::shared_ptr<LuaRenderableWrapperBase> LuaScriptWrapperBase::add_text_renderable()
{
    return keep_renderable(std::make_shared<LuaTextRenderableWrapper>(renderables_game()));
}

std::shared_ptr<LuaRenderableWrapperBase> LuaScriptWrapperBase::add_spots_panel_renderable(const std::string& name)
{
    return keep_renderable(std::make_shared<LuaSpotsPanelRenderableWrapper>(renderables_game(), name));
}

std::shared_ptr<LuaRenderableWrapperBase> LuaScriptWrapperBase::add_button_renderable(const std::string& path,
                                                                                      const std::string& method)
{
    return keep_renderable(std::make_shared<LuaButtonRenderableWrapper>(renderables_game(), path, method_call(method)));
}

std::shared_ptr<LuaRenderableWrapperBase> LuaScriptWrapperBase::add_primitive_renderable(const std::string& method)
{
    logic::BaseGame* game = renderables_game();
    // Without a game or a session the renderable is still made, with a null dispatcher.
    logic::ActionDispatcher* dispatcher = game && game->session() ? &game->session()->actions_dispatcher() : nullptr;
    return keep_renderable(std::make_shared<LuaPrimitiveRenderableWrapper>(dispatcher, draw_call(method)));
}

std::function<void()> LuaScriptWrapperBase::method_call(const std::string& method)
{
    // The call holds a weak reference and not this, since the button may outlast the wrapper or
    // its script; a click after that does nothing. The method is looked up by name at each click,
    // and a failure is raised to whoever runs the call.
    std::weak_ptr<LuaScriptWrapperBase*> alive = lifetime_;
    return [alive, method] {
        if (const auto self = alive.lock())
            (*self)->invoke(nullptr, method.c_str());
    };
}

std::function<void(LuaGraphicsWrapper&)> LuaScriptWrapperBase::draw_call(const std::string& method)
{
    std::weak_ptr<LuaScriptWrapperBase*> alive = lifetime_;
    return [alive, method](LuaGraphicsWrapper& graphics) {
        if (const auto self = alive.lock())
            (*self)->invoke(nullptr, method.c_str(), &graphics);
    };
}

void LuaScriptWrapperBase::attach_renderables()
{
    for (const auto& renderable : renderables_)
        renderable->attach();
}

void LuaScriptWrapperBase::detach_renderables()
{
    for (const auto& renderable : renderables_)
        renderable->finish_effects_and_detach();
}

void LuaScriptWrapperBase::update_renderable_effects(float elapsed)
{
    for (const auto& renderable : renderables_)
        renderable->update_effects(elapsed);
}

void LuaScriptWrapperBase::forget_renderable(const std::shared_ptr<LuaRenderableWrapperBase>& renderable)
{
    if (!renderable)
        return;
    // Runs even for a renderable that is not in the list; the removal after it then finds nothing.
    renderable->release();
    renderables_.remove(renderable);
}

} // namespace tovak::popcap_game::kr_engine
