#include "game/engine/scripting/LuaSceneScriptWrapper.h"

#include "game/engine/core/data/SceneResourcesObject.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/SceneObjectRenderable.h"

#include "game/logic/Actions.h"

#include "tovak/LogChannel.h"

namespace tovak::popcap_game::kr_engine {

LuaSceneWrapper* LuaSceneScriptWrapper::scene() const { return scene_ ? &scene_->script_wrapper() : nullptr; }

std::shared_ptr<LuaRenderableWrapperBase> LuaSceneScriptWrapper::add_renderable(const std::string& resource)
{
    std::shared_ptr<SceneObjectRenderable> drawable;
    if (scene_ && scene_->resources())
        if (std::shared_ptr<Sexy::Image> image = scene_->resources()->image(resource))
            drawable = std::make_shared<SceneObjectRenderable>(std::move(image), 0);
    if (drawable && scene_->owner() && scene_->owner()->session())
        scene_->owner()->actions_dispatcher().dispatch(RenderableAction(drawable, 0, 0));
    return keep_renderable(std::make_shared<LuaRenderableWrapper>(resource, drawable));
}

std::shared_ptr<LuaRenderableWrapperBase> LuaGameScriptWrapper::add_renderable(const std::string& resource)
{
    // The game's own pictures come with its resources; until then the wrapper has no drawable.
    return keep_renderable(std::make_shared<LuaRenderableWrapper>(resource, nullptr));
}

template <class T>
T* create_script_instance(lua_State* L, const std::string& class_name, luabind::object& instance)
{
    instance = luabind::object();
    if (!L || class_name.empty())
        return nullptr;
    const int top = lua_gettop(L);
    const luabind::object maker = luabind::globals(L)[class_name];
    const int kind = luabind::type(maker);
    if (kind != LUA_TUSERDATA && kind != LUA_TFUNCTION && kind != LUA_TTABLE) {
        if (auto s = logs::warning().stream())
            s << "script class \"" << class_name << "\" is not defined" << std::endl;
        return nullptr;
    }
    try {
        luabind::object made = luabind::call_function<luabind::object>(maker);
        T* script = luabind::object_cast_nothrow<T*>(made).get_value_or(nullptr);
        if (!script) {
            if (auto s = logs::warning().stream())
                s << "script class \"" << class_name << "\" makes no script object" << std::endl;
            return nullptr;
        }
        instance = made;
        return script;
    } catch (...) {
        // The error handler has shown a failing constructor.
        lua_settop(L, top);
    }
    return nullptr;
}

template LuaSceneScriptWrapper* create_script_instance<LuaSceneScriptWrapper>(lua_State*, const std::string&,
                                                                              luabind::object&);
template LuaGameScriptWrapper* create_script_instance<LuaGameScriptWrapper>(lua_State*, const std::string&,
                                                                            luabind::object&);

} // namespace tovak::popcap_game::kr_engine
