// The last player file "last_logged_user.dat" and a player folder's "user_name.dat" (one reader)
// after their header: any bytes read as a name or as nothing, never more units than the bytes hold.
#include "game/logic/User.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::stringbuf buf(std::string(reinterpret_cast<const char*>(data), size), std::ios::in | std::ios::binary);
    std::u16string name;
    try {
        tovak::io::IStream in(&buf);
        in.set_exception_mask(tovak::io::Stream::usual_mask);
        name = tovak::popcap_game::logic::read_last_user_name(in);
    } catch (const tovak::Exception&) {
        return 0;
    }
    if (name.size() * 2 + 4 > size && !name.empty())
        std::abort();
    return 0;
}
