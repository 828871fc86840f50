#include "game/engine/scripting/LuaScriptWrapperBase.h"

#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/LuaGraphicsWrapper.h"

#include "game/scripting/LuaIOStreamWrapper.h"
#include "game/scripting/LuaNamedProperties.h"

namespace tovak::popcap_game::kr_engine {

LuaScriptWrapperBase::~LuaScriptWrapperBase() { release_script_parts(); }

luabind::object LuaScriptWrapperBase::script() const
{
    const luabind::wrapped_self_t& self = luabind::detail::wrap_access::ref(*this);
    if (lua_State* L = derived_ ? self.state() : nullptr) {
        self.get(L);
        luabind::object instance(luabind::from_stack(L, -1));
        lua_pop(L, 1);
        return instance;
    }
    return script_;
}

void LuaScriptWrapperBase::on_create() { call("on_create"); }
void LuaScriptWrapperBase::on_attach() { call("on_attach"); }
void LuaScriptWrapperBase::on_detach() { call("on_detach"); }
void LuaScriptWrapperBase::on_update(float elapsed) { call("on_update", elapsed); }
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
void LuaScriptWrapperBase::on_debug_draw(LuaGraphicsWrapper& graphics) { call("on_debug_draw", &graphics); }

namespace {

bool said_yes(const luabind::object& answer)
{
    return answer.is_valid() && luabind::type(answer) == LUA_TBOOLEAN && luabind::object_cast<bool>(answer);
}

} // namespace

bool LuaScriptWrapperBase::on_bot_step()
{
    luabind::object answer;
    return call_for(&answer, "on_bot_step") && said_yes(answer);
}

bool LuaScriptWrapperBase::on_hint_step()
{
    luabind::object answer;
    return call_for(&answer, "on_hint_step") && said_yes(answer);
}

bool LuaScriptWrapperBase::save(LuaIOStreamWrapper& stream)
{
    // A script that failed before runs no more: it cannot write its values either.
    if (failed_)
        return false;
    call("save", &stream);
    return !failed_;
}

void LuaScriptWrapperBase::load(LuaIOStreamWrapper& stream) { call("load", &stream); }
void LuaScriptWrapperBase::on_button(const std::string& button) { call("on_button", button); }
void LuaScriptWrapperBase::on_use_inventory_item(const std::string& item, const std::string& target)
{
    call("on_use_inventory_item", item, target);
}

void LuaScriptWrapperBase::listen_event(const std::string& name)
{
    const logic::ActionId id(name); // interned now, if no one did before
    if (!events_.insert(id).second || answers_itself(id))
        return;
    if (registrator_)
        connect_event(id);
}

void LuaScriptWrapperBase::listen_custom_event(const std::string& name)
{
    custom_events_.insert(name);
    if (registrator_)
        connect_custom_events();
}

void LuaScriptWrapperBase::start_listening(logic::ActionDispatcher* dispatcher)
{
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
    custom_connected_ = false;
    dispatcher_ = nullptr;
}

void LuaScriptWrapperBase::connect_event(const logic::ActionId& id)
{
    registrator_->add(id, [this](const logic::BaseAction& action) { send_event(action.id); });
}

void LuaScriptWrapperBase::connect_custom_events()
{
    if (custom_connected_)
        return;
    custom_connected_ = true;
    registrator_->add(logic::actions::custom_action(), [this](const logic::BaseAction& action) {
        const auto& record = static_cast<const logic::CustomActionEvent&>(action).properties;
        if (custom_events_.count(record.name.str()))
            call("on_custom_event", LuaNamedProperties(record));
    });
}

void LuaScriptWrapperBase::update(float elapsed)
{
    step_controllers(renderable_controllers_, elapsed);
    step_controllers(object_controllers_, elapsed);
    on_update(elapsed);
}

void LuaScriptWrapperBase::release_script_parts()
{
    stop_listening();
    object_controllers_.clear();
    renderable_controllers_.clear();
    for (const auto& renderable : renderables_)
        renderable->remove();
    renderables_.clear();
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
    if (!renderable)
        return {};
    auto controller = std::make_shared<RenderableController>(renderable);
    renderable_controllers_.push_back(controller);
    return controller;
}

std::shared_ptr<LuaRenderableWrapperBase>
LuaScriptWrapperBase::keep_renderable(std::shared_ptr<LuaRenderableWrapperBase> renderable)
{
    if (renderable)
        renderables_.push_back(renderable);
    return renderable;
}

void LuaScriptWrapperBase::forget_renderable(const std::shared_ptr<LuaRenderableWrapperBase>& renderable)
{
    if (!renderable)
        return;
    renderable->remove();
    renderables_.remove(renderable);
}

} // namespace tovak::popcap_game::kr_engine
