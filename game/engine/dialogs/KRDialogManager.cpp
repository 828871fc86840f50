#include "game/engine/dialogs/KRDialogManager.h"

#include "game/logic/ObjectTree.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap_game::kr_engine {

namespace {
// A request: its version, two references (8 bytes each), two strings and the start page.
constexpr uint32_t min_request_bytes = 32;
} // namespace

void KRDialogManager::save(io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_u32_le(0);
    out.write_u8(0);
}

void KRDialogManager::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    const uint32_t queued = logic::read_list_count(in, min_request_bytes);
    if (queued > 0)
        throw Exception("KRDialogManager: queued dialog requests in a saved game cannot be read");
    uint8_t shown = 0;
    in.read_u8(shown);
    if (in.good() && shown != 0)
        throw Exception("KRDialogManager: a shown dialog in a saved game cannot be read");
}

} // namespace tovak::popcap_game::kr_engine
