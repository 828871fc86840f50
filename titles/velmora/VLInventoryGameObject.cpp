/*
 * Puts a version word ahead of the base inventory's data and opens the inventory once the base has
 * dealt with joining the game.
 */
#include "titles/velmora/VLInventoryGameObject.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap_game::velmora {

VLInventoryGameObject::VLInventoryGameObject() = default;
VLInventoryGameObject::~VLInventoryGameObject() = default;

void VLInventoryGameObject::save(io::OStream& out) const
{
    out.write_u32_le(0);
    Ferrowick3InventoryGameObject::save(out);
}

void VLInventoryGameObject::load(io::IStream& in)
{
    uint32_t version = 0;
    in.read_u32_le(version);
    // Without a whole version word the base inventory is left as it was.
    if (!in.good())
        return;
    Ferrowick3InventoryGameObject::load(in);
}

void VLInventoryGameObject::added()
{
    Ferrowick3InventoryGameObject::added();
    open();
}

} // namespace tovak::popcap_game::velmora
