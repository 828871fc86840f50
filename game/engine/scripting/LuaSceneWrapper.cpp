#include "game/engine/scripting/LuaSceneWrapper.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap_game::kr_engine {

void LuaSceneWrapper::save(io::OStream& out) const { out.write_i32_le(0); }

void LuaSceneWrapper::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
}

} // namespace tovak::popcap_game::kr_engine
