/*
 * Counts down the objects of one type still to be found, and saves and restores that state. load
 * must read the fields in exactly the order save writes them.
 */
#include "game/engine/base/data/ItemsByType.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::popcap_game::kr_engine {

// With total 5, configured 3 needs 3, while 0 or 8 needs all 5. left_ copies needed_, so needed_
// must stay declared before it.
ItemsByType::ItemsByType(const std::string& type, uint32_t total, uint32_t configured)
    : type_(type), total_(total), needed_(configured == 0 || total < configured ? total : configured), left_(needed_)
{}

void ItemsByType::save(io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_string(type_.str());
    out.write_u32_le(total_);
    out.write_u32_le(needed_);
    out.write_u32_le(left_);
}

void ItemsByType::load(io::IStream& in)
{
    int32_t ignored = 0; // the leading word is no version: whatever it holds is read past
    std::string type;
    in.read_i32_le(ignored);
    in.read_string(type);
    in.read_u32_le(total_);
    in.read_u32_le(needed_);
    in.read_u32_le(left_);
    type_ = BasicStrDup(type);
}

void ItemsByType::take_one()
{
    // The count is unsigned: going below 0 would wrap to a huge number.
    if (left_ > 0)
        --left_;
}

} // namespace tovak::popcap_game::kr_engine
