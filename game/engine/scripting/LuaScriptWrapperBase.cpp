#include "game/engine/scripting/LuaScriptWrapperBase.h"

#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/LuaGraphicsWrapper.h"

#include "game/scripting/LuaIOStreamWrapper.h"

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
void LuaScriptWrapperBase::on_debug_draw(LuaGraphicsWrapper& graphics) { call("on_debug_draw", &graphics); }
void LuaScriptWrapperBase::save(LuaIOStreamWrapper& stream) { call("save", &stream); }
void LuaScriptWrapperBase::load(LuaIOStreamWrapper& stream) { call("load", &stream); }

void LuaScriptWrapperBase::update(float elapsed)
{
    step_controllers(renderable_controllers_, elapsed);
    step_controllers(object_controllers_, elapsed);
    on_update(elapsed);
}

void LuaScriptWrapperBase::release_script_parts()
{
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
