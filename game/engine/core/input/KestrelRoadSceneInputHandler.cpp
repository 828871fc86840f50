#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap_game::kr_engine {

void KestrelRoadSceneInputHandler::save(io::OStream& out) const
{
    out.write_i32_le(1);
    out.write_i32_le(saved_locks_);
}

void KestrelRoadSceneInputHandler::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    if (version >= 1)
        in.read_i32_le(saved_locks_);
}

} // namespace tovak::popcap_game::kr_engine
