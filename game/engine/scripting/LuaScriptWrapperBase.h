#pragma once
// The base of the engine's script objects: a script instance whose callbacks the system calls.
//
// Every callback looks its name up on the script: a Lua function there (the script's class defines
// it) is called with the script first; the binding's own function of that name (the class leaves it
// to the built-in) runs the built-in default instead; nothing at all fails the call with "Attempt to
// call nonexistent function". A Lua error goes through the host's "Lua Error" box and fails the
// call. Failures are caught and passed over, except that "on_update" and "on_debug_draw" are not
// called again after their first failure, and that "save", "load" and "serialize" raise theirs.
//
// The instance is either a Lua class derived from one of the bound script classes ("Script",
// "GlobalScript"; the object then is the C++ part of that instance and reaches its Lua side through
// the binding's back reference) or, for plain tables, the table given to the constructor. Every
// frame the object steps the controllers its script made (finished ones are dropped first), then
// calls the script's "on_update". It keeps the renderables its script added.
#include "game/engine/scripting/LuaObjectController.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"
#include "game/logic/Actions.h"
#include "game/scripting/ScriptHost.h"

#include <luabind/detail/convert_to_lua.hpp>
#include <luabind/error.hpp>
#include <luabind/luabind.hpp>
#include <luabind/wrapper_base.hpp>

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

namespace tovak::popcap_game {
class LuaIOStreamWrapper;
}

namespace tovak::popcap_game::kr_engine {

class LuaGraphicsWrapper;
class RenderableSceneObject;

class LuaScriptWrapperBase : public luabind::wrap_base {
public:
    using ObjectController = LuaObjectController<RenderableSceneObject>;
    using RenderableController = LuaObjectController<LuaRenderableWrapperBase>;

    // The binding's constructor of the C++ part of a Lua-derived instance (the binding sets its back
    // reference right after); C++ code gives the script table, or nil for none.
    LuaScriptWrapperBase() : derived_(true) {}
    explicit LuaScriptWrapperBase(luabind::object script) : script_(std::move(script)) {}
    virtual ~LuaScriptWrapperBase();
    LuaScriptWrapperBase(const LuaScriptWrapperBase&) = delete;
    LuaScriptWrapperBase& operator=(const LuaScriptWrapperBase&) = delete;

    // The script's callbacks of these names. The pointer callbacks take no position (scripts ask
    // their scene for it); touches give the contact and the point, keys the key code; the steps
    // answer whether the script took the step (only a boolean true is a yes).
    virtual void on_create();
    virtual void on_attach();
    virtual void on_detach();
    virtual void on_update(float elapsed);
    virtual void on_mouse_move();
    virtual void on_lb_down();
    virtual void on_lb_up();
    virtual void on_touch_down(int contact, const math::Point2<float>& position);
    virtual void on_touch_move(int contact, const math::Point2<float>& position);
    virtual void on_touch_up(int contact, const math::Point2<float>& position);
    virtual void on_key_down(int key);
    virtual void on_key_up(int key);
    // Null gives the script nil.
    virtual void on_debug_draw(LuaGraphicsWrapper* graphics);
    void on_debug_draw(LuaGraphicsWrapper& graphics) { on_debug_draw(&graphics); }
    virtual bool on_bot_step();
    virtual bool on_hint_step();
    // The script's own "save" when its class defines one, else its "serialize" (the built-in one
    // writes nothing). A failure raises (after the box), so that no saved game is made of values
    // cut short; true otherwise.
    virtual bool save(LuaIOStreamWrapper& stream);
    // The same with "load".
    virtual void load(LuaIOStreamWrapper& stream);
    // The script's "serialize" (the built-in does nothing); a failure raises.
    void serialize(LuaIOStreamWrapper& stream);
    virtual void on_button(const std::string& button);
    virtual void on_use_inventory_item(const std::string& item, const std::string& target);

    // Listening by name: an action of the name reaches the script's "on_event" with the name; a
    // "custom_action" record of the type name reaches "on_custom_event" with a copy of the record.
    // One handler per name; the names stay while the script is not listening and are connected
    // again when it listens next.
    void listen_event(const std::string& name);
    void listen_custom_event(const std::string& name);
    // Connects every name on the dispatcher (the script's game session's); stop lets go of them.
    // Wrappers that connect their own handlers at their attach (the scene scripts') leave these be.
    virtual void start_listening(logic::ActionDispatcher* dispatcher);
    virtual void stop_listening();
    bool listening() const { return registrator_ != nullptr; }

    // The frame: the controllers step, then the script's "on_update" (a scene script's own order,
    // which steps them after the script, replaces it).
    virtual void update(float elapsed);
    // The owner lets go of the script: every controller and renderable the script made is dropped
    // (the renderables are removed) and every connection goes, while the session still stands.
    virtual void release_script_parts();

    // A controller over the object (or one of the script's own renderables) from its state now,
    // kept until it finishes; empty for an empty argument or a renderable the script did not add.
    std::shared_ptr<ObjectController> create_controller(const std::shared_ptr<RenderableSceneObject>& object);
    std::shared_ptr<RenderableController>
    create_renderable_controller(const std::shared_ptr<LuaRenderableWrapperBase>& renderable);
    // Keeps a renderable the script made and attaches it (a scene's script draws it in its scene's
    // sub-layer); answers it.
    std::shared_ptr<LuaRenderableWrapperBase> keep_renderable(std::shared_ptr<LuaRenderableWrapperBase> renderable);
    // The renderables of the game that owns the script: a text, a panel of spots
    // ("root/gui/lua_spots_panel/" + name), a button whose click calls the script's method of that
    // name, and a drawing that calls the script's method of that name with the graphics.
    std::shared_ptr<LuaRenderableWrapperBase> add_text_renderable();
    std::shared_ptr<LuaRenderableWrapperBase> add_spots_panel_renderable(const std::string& name);
    std::shared_ptr<LuaRenderableWrapperBase> add_button_renderable(const std::string& path, const std::string& method);
    std::shared_ptr<LuaRenderableWrapperBase> add_primitive_renderable(const std::string& method);
    // Every renderable attached (detached, the fades ended; advanced by the time), in list order.
    void attach_renderables();
    void detach_renderables();
    void update_renderable_effects(float elapsed);
    // Removes a renderable of the list and lets go of it.
    void forget_renderable(const std::shared_ptr<LuaRenderableWrapperBase>& renderable);

    const std::list<std::shared_ptr<ObjectController>>& object_controllers() const { return object_controllers_; }
    const std::list<std::shared_ptr<RenderableController>>& renderable_controllers() const
    {
        return renderable_controllers_;
    }
    const std::list<std::shared_ptr<LuaRenderableWrapperBase>>& renderables() const { return renderables_; }

    // Whether "on_update" (or "on_debug_draw") failed and is no longer called.
    bool failed() const { return update_failed_ || debug_draw_failed_; }
    bool update_failed() const { return update_failed_; }
    bool debug_draw_failed() const { return debug_draw_failed_; }
    // Whether the script's Lua class (not the instance) defines the method itself, rather than
    // leaving it to the binding's built-in; a plain table script: whether it holds a Lua function.
    bool script_defines_method(const char* name) const;
    // The script's Lua side: the derived instance or the table; nil when there is none.
    luabind::object script() const;
    // The owner that adopted the script holds its Lua side through the wrapper from now on, so a
    // call reaches it straight; released with the script's parts.
    void hold_script(luabind::object instance)
    {
        held_ = std::move(instance);
        update_method_ = {};
    }

protected:
    // The game that owns the script's renderables, and the sub-layer a scene hands its renderables
    // (none for a game's script).
    virtual logic::BaseGame* renderables_game() const { return nullptr; }
    virtual std::optional<int> renderables_sub_layer() const { return std::nullopt; }
    // Calls the script's method of that name (with the graphics, or nil): a missing method or a
    // Lua error (after the box) raises; nothing once the wrapper is gone.
    std::function<void()> method_call(const std::string& method);
    std::function<void(LuaGraphicsWrapper&)> draw_call(const std::string& method);

    // Both controller lists step (finished ones leave first); then the renderables the script
    // removed leave the list.
    void step_script_controllers(float elapsed);
    void drop_removed_renderables();

    // What a wrapper connects of its own while it listens (the scene scripts' buttons and items).
    virtual void listen_own(logic::PacketActionRegistrator& registrator) { (void)registrator; }
    // Whether the wrapper answers that action itself (it then reaches "on_event" from there).
    virtual bool answers_itself(const logic::ActionId& id) const { return (void)id, false; }
    void send_event(const logic::ActionId& id) { call("on_event", id.name()); }

    // Calls the script's method of that name with the script itself first and keeps its answer;
    // false when the binding's own function stands there (the caller runs the built-in default).
    // Raises a missing method ("Attempt to call nonexistent function"), a Lua error (after the box)
    // and a runaway call.
    template <class... Args>
    bool invoke(luabind::object* answer, const char* name, Args&&... args) const
    {
        return invoke_kept(nullptr, answer, name, std::forward<Args>(args)...);
    }
    // A method the script's class holds, kept from one call to the next: the class's entry stands
    // until any class is written to (the host counts those writes) or the script is let go, and the
    // instance's own table, where a script may give one object a method of its own, is read at
    // every call. Empty until a call looks the method up.
    struct KeptMethod {
        luabind::object function;
        luabind::object name; // the name as a Lua string, for the instance's own table
        uint32_t class_writes = 0;
        bool binding = false; // the binding's own function: the built-in default runs
    };
    // The same, keeping the method between calls.
    template <class... Args>
    bool invoke_kept(KeptMethod* kept, luabind::object* answer, const char* name, Args&&... args) const;
    // Whether the name stands for a function on the script, its own or the binding's.
    bool has_callback(const char* name) const;
    // The state of the script's Lua side; null when there is none.
    lua_State* script_state() const;
    // Pushes the script's method of that name and then the script; false with nothing pushed when
    // the binding's own function stands there. Raises a missing method (nothing pushed either).
    bool push_method(lua_State* L, const char* name, KeptMethod* kept = nullptr) const;
    // Pushes the script's Lua side (nil when there is none).
    void push_script(lua_State* L) const;
    // The same, catching every failure: true only when the script's own method ran through.
    template <class... Args>
    bool call(const char* name, Args&&... args)
    {
        return call_for(nullptr, name, std::forward<Args>(args)...);
    }
    template <class... Args>
    bool call_for(luabind::object* answer, const char* name, Args&&... args)
    {
        try {
            return invoke(answer, name, std::forward<Args>(args)...);
        } catch (...) {
            log_failure(name);
            return false;
        }
    }
    // A callback with a boolean answer: the default when the script leaves it to the built-in, the
    // fallback when it fails or answers anything but a boolean.
    template <class... Args>
    bool ask(const char* name, bool by_default, bool on_failure, Args&&... args)
    {
        luabind::object answer;
        try {
            if (!invoke(&answer, name, std::forward<Args>(args)...))
                return by_default;
        } catch (...) {
            log_failure(name);
            return on_failure;
        }
        if (luabind::type(answer) != LUA_TBOOLEAN)
            return on_failure;
        return luabind::object_cast<bool>(answer);
    }
    // Inside a handler: logs the failure of the script's callback (a Lua error has had its box too).
    static void log_failure(const char* callback);

private:
    void connect_event(const logic::ActionId& id);
    void connect_custom_events();

    logic::ActionDispatcher* dispatcher_ = nullptr;
    std::unique_ptr<logic::PacketActionRegistrator> registrator_;
    std::set<logic::ActionId> events_;
    std::set<std::string> custom_events_;
    bool custom_connected_ = false;
    luabind::object script_;
    luabind::object held_;
    mutable KeptMethod update_method_;
    bool derived_ = false;
    bool update_failed_ = false;
    bool debug_draw_failed_ = false;
    std::list<std::shared_ptr<ObjectController>> object_controllers_;
    std::list<std::shared_ptr<RenderableController>> renderable_controllers_;
    std::list<std::shared_ptr<LuaRenderableWrapperBase>> renderables_;
    // Held by the calls the renderables keep; they stop once it goes.
    std::shared_ptr<LuaScriptWrapperBase*> lifetime_ = std::make_shared<LuaScriptWrapperBase*>(this);
};

bool is_binding_function(const luabind::object& value);

template <class... Args>
inline bool LuaScriptWrapperBase::invoke_kept(KeptMethod* kept, luabind::object* answer, const char* name,
                                              Args&&... args) const
{
    lua_State* L = script_state();
    if (!L)
        throw std::runtime_error("Attempt to call nonexistent function");
    const int top = lua_gettop(L);
    // The binding's error handler under the method, then the script and the arguments, straight on
    // the stack (the binding's own protected call, without moving the handler in and out).
    const luabind::pcall_callback_fun handler = luabind::get_pcall_callback();
    if (handler)
        lua_pushcfunction(L, handler);
    if (!push_method(L, name, kept)) {
        lua_settop(L, top);
        return false;
    }
    (luabind::detail::convert_to_lua(L, args), ...);
    ScriptCallBudget budget(name);
    if (lua_pcall(L, int(1 + sizeof...(Args)), 1, handler ? top + 1 : 0) != 0) {
        // The host's error handler has shown the error; its value is left on the stack.
        lua_settop(L, top);
        throw luabind::error(L);
    }
    if (answer)
        *answer = luabind::object(luabind::from_stack(L, -1));
    lua_settop(L, top);
    return true;
}

} // namespace tovak::popcap_game::kr_engine
