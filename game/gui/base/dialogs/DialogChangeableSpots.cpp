/*
 * Holds four tables of spot name to value, hands their entries to a page one by one, and writes
 * them to or reads them from a stream. The table order in save and load must stay the same, as
 * save writes nothing that tells the tables apart.
 */
#include "game/gui/base/dialogs/DialogChangeableSpots.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/StringSetIo.h"

namespace tovak::popcap_game::gui {

namespace {
constexpr int32_t current_version = 1;
}

ChangeableSpotsPage::~ChangeableSpotsPage() = default;

bool DialogChangeableSpots::empty() const
{
    return balloons_.empty() && texts_.empty() && images_.empty() && animations_.empty();
}

void DialogChangeableSpots::apply_to(ChangeableSpotsPage& page) const
{
    using Kind = ChangeableSpotsPage::SpotKind;
    // The result of change_spot is ignored: the same record goes to each page of a dialog, and a
    // page need not have the named spot.
    for (const auto& [table, kind] : {std::pair{&balloons_, Kind::balloon}, std::pair{&texts_, Kind::text},
                                      std::pair{&images_, Kind::image}, std::pair{&animations_, Kind::animation}})
        for (const auto& [name, value] : *table)
            page.change_spot(name, kind, value);
}

void DialogChangeableSpots::save(io::OStream& out) const
{
    out.write_i32_le(current_version);
    io::write_string_map(out, balloons_);
    io::write_string_map(out, texts_);
    io::write_string_map(out, images_);
    io::write_string_map(out, animations_);
}

void DialogChangeableSpots::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    // A failed version read leaves the tables as they were.
    if (!in.good())
        return;
    // Refused before any table is read, so the record keeps its content when this raises.
    if (version > current_version)
        TOVAK_RAISE("tovak::popcap_game::gui::DialogChangeableSpots::load",
                    io::IOVersionException("changeable dialog spots version " + std::to_string(version) +
                                           " is newer than " + std::to_string(current_version)));
    io::read_string_map(in, balloons_);
    io::read_string_map(in, texts_);
    io::read_string_map(in, images_);
    // Older data ends after the images; clearing stops animations set before the load from mixing
    // with the loaded tables.
    if (version >= 1)
        io::read_string_map(in, animations_);
    else
        animations_.clear();
}

} // namespace tovak::popcap_game::gui
