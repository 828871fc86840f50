#include "game/engine/support/ObjectMotionManagers.h"

#include "game/engine/objects/RenderableSceneObject.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

namespace tovak::popcap_game::kr_engine {

namespace {
constexpr uint32_t reference_bytes = 8;
constexpr uint32_t rotation_entry_bytes = 4 + reference_bytes + 6 * 4;
constexpr uint32_t drop_entry_bytes = 4 + reference_bytes + 2 * 4;
} // namespace

void RotateObjectsManager::save(io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_u32_le(0);
}

void RotateObjectsManager::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    for (uint32_t n = logic::read_list_count(in, rotation_entry_bytes); n > 0 && in.good(); --n) {
        int32_t entry_version = 0;
        std::weak_ptr<RenderableSceneObject> object;
        float values[6] = {};
        in.read_i32_le(entry_version);
        io::read_weak_ptr(in, object);
        for (float& v : values)
            in.read_f32_le(v);
    }
}

void DropObjectsManager::save(io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_u32_le(0);
}

void DropObjectsManager::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    for (uint32_t n = logic::read_list_count(in, drop_entry_bytes); n > 0 && in.good(); --n) {
        int32_t entry_version = 0, x = 0, y = 0;
        std::weak_ptr<RenderableSceneObject> object;
        in.read_i32_le(entry_version);
        io::read_weak_ptr(in, object);
        in.read_i32_le(x);
        in.read_i32_le(y);
        if (entry_version > 0) {
            uint8_t click_enabled = 0;
            in.read_u8(click_enabled);
        }
    }
}

} // namespace tovak::popcap_game::kr_engine
