// The player list "user_names.dat": read, written back and read again, which must give the same
// entries; every entry read has a safe folder name.
#include "game/logic/Paths.h"
#include "game/logic/User.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using tovak::popcap_game::logic::UserEntry;
    std::vector<UserEntry> entries;
    std::stringbuf buf(std::string(reinterpret_cast<const char*>(data), size), std::ios::in | std::ios::binary);
    try {
        tovak::io::IStream in(&buf);
        // The mask is set before the first read, so the failures it covers reach the catch below
        // as exceptions.
        in.set_exception_mask(tovak::io::Stream::usual_mask);
        tovak::popcap_game::logic::read_user_entries(in, entries);
    } catch (const tovak::Exception&) {
    }
    // Runs after a failed read too, on whatever the vector holds by then, so entries that came
    // before a fault are held to the same rule.
    for (const UserEntry& entry : entries)
        if (!tovak::popcap_game::kr_engine::is_safe_path_name(entry.folder))
            std::abort();
    std::stringbuf out_buf(std::ios::out | std::ios::binary);
    {
        // The inner block ends this stream's life before out_buf.str() is taken, so nothing it
        // still holds can be missed.
        tovak::io::OStream out(&out_buf);
        tovak::popcap_game::logic::write_user_entries(out, entries);
    }
    std::vector<UserEntry> back;
    std::stringbuf back_buf(out_buf.str(), std::ios::in | std::ios::binary);
    tovak::io::IStream back_in(&back_buf);
    // Nothing is caught here: a list the program wrote itself has to read back without fault.
    if (!tovak::popcap_game::logic::read_user_entries(back_in, back) || back != entries)
        std::abort();
    return 0;
}
