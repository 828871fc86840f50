#pragma once
// The base of the engine's script objects: a script instance whose callbacks the system calls. A
// callback that fails stops every later callback of the same object.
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

#include <luabind/luabind.hpp>
#include <luabind/wrapper_base.hpp>

#include <list>
#include <memory>
#include <set>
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

    // The script's callbacks of these names; each runs only while no callback failed. The pointer
    // callbacks take no position (scripts ask their scene for it); touches give the contact and the
    // point, keys the key code; the steps answer whether the script took the step.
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
    virtual void on_debug_draw(LuaGraphicsWrapper& graphics);
    virtual bool on_bot_step();
    virtual bool on_hint_step();
    // The script's "save"; false when it failed (now or before), so that its values are missing or
    // cut short. A script without "save" saves nothing, which is no failure.
    virtual bool save(LuaIOStreamWrapper& stream);
    virtual void load(LuaIOStreamWrapper& stream);
    virtual void on_button(const std::string& button);
    virtual void on_use_inventory_item(const std::string& item, const std::string& target);

    // Listening by name: an action of the name reaches the script's "on_event" with the name; a
    // "custom_action" record of the type name reaches "on_custom_event" with a copy of the record.
    // One handler per name; the names stay while the script is not listening and are connected
    // again when it listens next.
    void listen_event(const std::string& name);
    void listen_custom_event(const std::string& name);
    // Connects every name on the dispatcher (the script's game session's); stop lets go of them.
    void start_listening(logic::ActionDispatcher* dispatcher);
    void stop_listening();
    bool listening() const { return registrator_ != nullptr; }

    // The frame: the controllers step, then the script's "on_update".
    void update(float elapsed);
    // Drops every controller and renderable the script made (the renderables are removed).
    void release_script_parts();

    // A controller over the object (or the renderable) from its state now, kept until it finishes;
    // empty for an empty argument.
    std::shared_ptr<ObjectController> create_controller(const std::shared_ptr<RenderableSceneObject>& object);
    std::shared_ptr<RenderableController>
    create_renderable_controller(const std::shared_ptr<LuaRenderableWrapperBase>& renderable);
    // Keeps a renderable the script made and answers it.
    std::shared_ptr<LuaRenderableWrapperBase> keep_renderable(std::shared_ptr<LuaRenderableWrapperBase> renderable);
    // Removes a renderable of the list and lets go of it.
    void forget_renderable(const std::shared_ptr<LuaRenderableWrapperBase>& renderable);

    const std::list<std::shared_ptr<ObjectController>>& object_controllers() const { return object_controllers_; }
    const std::list<std::shared_ptr<RenderableController>>& renderable_controllers() const
    {
        return renderable_controllers_;
    }
    const std::list<std::shared_ptr<LuaRenderableWrapperBase>>& renderables() const { return renderables_; }

    bool failed() const { return failed_; }
    // The script's Lua side: the derived instance or the table; nil when there is none.
    luabind::object script() const;

protected:
    // What a wrapper connects of its own while it listens (the scene scripts' buttons and items).
    virtual void listen_own(logic::PacketActionRegistrator& registrator) { (void)registrator; }
    // Whether the wrapper answers that action itself (it then reaches "on_event" from there).
    virtual bool answers_itself(const logic::ActionId& id) const { return (void)id, false; }
    void send_event(const logic::ActionId& id) { call("on_event", id.name()); }

    // Calls the script's method of that name (when it has one) with the script itself first; a
    // failure shows the script error and marks the object failed. False when nothing ran or it failed.
    template <class... Args>
    bool call(const char* name, Args&&... args)
    {
        return call_for(nullptr, name, std::forward<Args>(args)...);
    }
    // The same, keeping what the method answered.
    template <class... Args>
    bool call_for(luabind::object* answer, const char* name, Args&&... args);

private:
    void connect_event(const logic::ActionId& id);
    void connect_custom_events();

    logic::ActionDispatcher* dispatcher_ = nullptr;
    std::unique_ptr<logic::PacketActionRegistrator> registrator_;
    std::set<logic::ActionId> events_;
    std::set<std::string> custom_events_;
    bool custom_connected_ = false;
    luabind::object script_;
    bool derived_ = false;
    bool failed_ = false;
    std::list<std::shared_ptr<ObjectController>> object_controllers_;
    std::list<std::shared_ptr<RenderableController>> renderable_controllers_;
    std::list<std::shared_ptr<LuaRenderableWrapperBase>> renderables_;
};

template <class... Args>
inline bool LuaScriptWrapperBase::call_for(luabind::object* answer, const char* name, Args&&... args)
{
    if (failed_)
        return false;
    const luabind::object self = script();
    if (!self.is_valid() || luabind::type(self) == LUA_TNIL)
        return false;
    lua_State* L = self.interpreter();
    const int top = lua_gettop(L);
    luabind::object method;
    try {
        method = self[name];
    } catch (...) {
        lua_settop(L, top);
        return false;
    }
    if (luabind::type(method) != LUA_TFUNCTION)
        return false;
    try {
        ScriptCallBudget budget(name);
        luabind::object result = luabind::call_function<luabind::object>(method, self, std::forward<Args>(args)...);
        if (answer)
            *answer = result;
        return true;
    } catch (...) {
        // The binding library's error handler has shown the error; its value is left on the stack.
        lua_settop(L, top);
    }
    failed_ = true;
    return false;
}

} // namespace tovak::popcap_game::kr_engine
