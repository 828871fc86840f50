#include "game/engine/scripting/LuaScriptWrapperBase.h"

#include "game/engine/scripting/LuaGraphicsWrapper.h"

namespace tovak::popcap_game::kr_engine {

void LuaScriptWrapperBase::on_debug_draw(LuaGraphicsWrapper& graphics) { call("on_debug_draw", &graphics); }

} // namespace tovak::popcap_game::kr_engine
