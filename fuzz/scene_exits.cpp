// The block of a scene's exits in saved games: the exits with their records, actions and conditions.
#include "FuzzSupport.h"

#include "game/engine/support/SceneExitRectsHolder.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::read_object_stream(data, size, [&](tovak::io::IStream& in) {
        tovak::popcap_game::kr_engine::SceneExitRectsHolder exits(nullptr);
        exits.load(in);
        // What was read writes back.
        std::stringbuf buf;
        tovak::io::OStream out(&buf);
        exits.save(out);
        std::vector<std::string> names;
        exits.exit_names(names);
        for (const std::string& name : names)
            (void)exits.exit_at({0, 0}, false, true), (void)exits.exit_rect(name);
    });
    return 0;
}
