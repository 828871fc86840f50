// The stored records of a scene's resources object (the ids unloaded on request) and of a group of
// objects to find by type, as saved games hold them; the first byte picks the record.
#include "FuzzSupport.h"

#include "game/engine/base/data/ItemsByType.h"
#include "game/engine/base/data/SceneResourcesObject.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const bool items = data[0] & 1;
    fuzzsupport::read_object_stream(data + 1, size - 1, [&](tovak::io::IStream& in) {
        std::stringbuf buf;
        tovak::io::OStream out(&buf);
        if (items) {
            tovak::popcap_game::kr_engine::ItemsByType record;
            record.load(in);
            record.take_one();
            record.save(out); // what was read writes back
        } else {
            tovak::popcap_game::kr_engine::SceneResourcesObject resources;
            resources.load(in);
            resources.unload_resource("a"); // no loader: changes nothing
            resources.save(out);
        }
    });
    return 0;
}
