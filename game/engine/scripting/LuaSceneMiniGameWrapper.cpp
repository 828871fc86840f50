#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"

#include "game/engine/core/data/EngineRuntimeHooks.h"
#include "game/engine/objects/ScriptSceneObject.h"
#include "game/logic/ActionNames.h"
#include "game/logic/GameSession.h"
#include "game/scripting/ScriptHost.h"
#include "properties/popcap/PopCapPropertyHolder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace tovak::popcap_game::kr_engine {

bool LuaSceneMiniGameWrapper::can_complete()
{
    if (!active_)
        return false;
    const luabind::object& self = script();
    if (!self.is_valid())
        return true;
    luabind::object method = self["can_complete"];
    if (luabind::type(method) != LUA_TFUNCTION)
        return true;
    lua_State* L = self.interpreter();
    const int top = lua_gettop(L);
    try {
        ScriptCallBudget budget("can_complete");
        const luabind::object answer = luabind::call_function<luabind::object>(method, self);
        const int type = luabind::type(answer);
        return type != LUA_TNIL && (type != LUA_TBOOLEAN || luabind::object_cast<bool>(answer));
    } catch (...) {
        // The binding library's error handler has shown the error.
        lua_settop(L, top);
    }
    return true;
}

namespace {

const std::string common_manager = "common_property_manager_id";

std::shared_ptr<NamedProperties> record(const char* name)
{
    return std::make_shared<NamedProperties>(BasicStrDup(std::string(name)));
}

std::string two_places(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0.2f", double(value));
    return text;
}

} // namespace

void LuaSceneMiniGameWrapper::activate(ScriptSceneObject& object)
{
    active_ = true;
    if (object.owner())
        try_to_enter(object);
}

void LuaSceneMiniGameWrapper::try_to_enter(ScriptSceneObject& object)
{
    logic::BaseScene* scene = object.owner();
    if (!scene || completed_ || block_entered_ || !can_complete())
        return;
    const std::string name = object.name();
    EngineRuntimeHooks::Actions actions;
    auto enter = record("enter_skipable_block");
    enter->set_text(BasicStrDup(std::string("name")), name);
    popcap::PopCapPropertyHolder block("root/common/skipable_block", common_manager);
    enter->set_text(BasicStrDup(std::string("time")), two_places(block.float_value("time", 120.0f)));
    actions.push_back(enter);
    if (!pan_zoom_enabled_)
        actions.push_back(record("disable_pan_zoom"));
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    auto info = record("set_game_info");
    info->set_text(BasicStrDup(std::string("text_key")), "root/game_info/@" + lower);
    actions.push_back(info);
    if (const auto& run = engine_runtime_hooks().run_actions)
        run(actions, *scene);
    block_entered_ = true;
    if (scene->owner() && scene->owner()->session())
        scene->owner()->session()->actions_dispatcher().dispatch(logic::TextEvent(ids::minigame_enter, name));
}

} // namespace tovak::popcap_game::kr_engine
