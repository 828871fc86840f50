// Player profiles ("user.dat"): the flags and the profile objects (difficulty holder, game
// statistics, guide scenes) as object streams hold them.
#include "game/logic/Difficulty.h"
#include "game/logic/GameStat.h"
#include "game/logic/User.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::stringbuf buf(std::string(reinterpret_cast<const char*>(data), size), std::ios::in | std::ios::binary);
    try {
        tovak::io::IStream in(&buf);
        in.set_exception_mask(tovak::io::Stream::usual_mask);
        in.read_header();
        tovak::popcap_game::logic::User user(u"Fuzz", "1");
        user.load(in);
    } catch (const tovak::Exception&) {
    }
    return 0;
}
