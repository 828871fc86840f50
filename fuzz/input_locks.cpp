// The scene input handler's stored input locks: what loads is a count a lock can be added to and
// removed from, and saves a form that loads again as it was.
#include "FuzzSupport.h"

#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {
using Handler = tovak::popcap_game::kr_engine::KestrelRoadSceneInputHandler;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes = fuzzsupport::text(data, size);
    Handler h;
    fuzzsupport::load_from(h, bytes);
    if (h.saved_locks() < 0 || h.saved_locks() > Handler::most_locks)
        __builtin_trap();
    h.lock_input(false, true);
    h.lock_input(true, true);
    h.lock_input(true, true);
    fuzzsupport::expect_round_trip(
        bytes, [] { return std::make_unique<Handler>(); }, "input lock record");
    return 0;
}
