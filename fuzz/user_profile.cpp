// Player profiles ("user.dat"): the flags and the profile objects (difficulty holder, game
// statistics, guide scenes) as object streams hold them.
#include "FuzzSupport.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameStat.h"
#include "game/logic/User.h"

#include "tovak/io/IStream.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::read_object_stream(data, size, [&](tovak::io::IStream& in) {
        tovak::popcap_game::logic::User user(u"Fuzz", "1");
        user.load(in);
    });
    return 0;
}
