/*
 * Stores a script object as a version number followed by the base block, and reads them back in
 * the same order.
 */
#include "game/engine/objects/ScriptSceneObject.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap_game::kr_engine {

void ScriptSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(version);
    save_block(out);
}

void ScriptSceneObject::load(io::IStream& in)
{
    int32_t ignored = 0;
    // Has to be consumed so that load_block() starts at the block.
    in.read_i32_le(ignored);
    load_block(in);
}

const ScriptSceneObject::Renderables& ScriptSceneObject::created_renderables() const
{
    // Static because a reference is returned; all callers share this one empty list.
    static const Renderables none;
    return none;
}

} // namespace tovak::popcap_game::kr_engine
