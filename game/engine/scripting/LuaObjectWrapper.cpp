/*
 * Saves a script's weak object reference and, on loading, steps over that record and gives back an
 * empty wrapper.
 */
#include "game/engine/scripting/LuaObjectWrapper.h"

#include "game/engine/objects/RenderableSceneObject.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/Object.h"

namespace tovak::popcap_game::kr_engine {

void write_object_wrapper(io::OStream& out, const LuaObjectWrapper& wrapper)
{
    out.write_u32_le(0);
    const auto object = wrapper.object();
    out.save_object(object.get());
}

LuaObjectWrapper read_object_wrapper(io::IStream& in)
{
    uint32_t reserved = 0;
    in.read_u32_le(reserved);
    if (!in.good())
        return {};
    io::Object* object = in.load_object();
    // An object met earlier in the stream is not new, so only one created by this read is handed
    // over.
    if (object && in.last_object_created())
        in.keep_orphan(object);
    return {};
}

} // namespace tovak::popcap_game::kr_engine
