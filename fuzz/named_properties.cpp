// Named property records of the resource layer, as object streams hold them.
#include "FuzzSupport.h"
#include "resources/NamedProperties.h"

#include "tovak/io/IStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

// Reads one record by value, then up to eight through shared pointers, all from the same stream in
// turn.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::read_object_stream(data, size, [&](tovak::io::IStream& in) {
        tovak::popcap_game::NamedProperties record;
        tovak::popcap_game::read_named_properties(in, record);
        // A stream that is no longer good ends the loop, so after a failed first record no pointer
        // is read.
        for (int i = 0; i < 8 && in.good(); ++i) {
            std::shared_ptr<tovak::popcap_game::NamedProperties> p;
            tovak::popcap_game::read_named_properties_ptr(in, p);
        }
    });
    return 0;
}
