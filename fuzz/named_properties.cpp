// Named property records of the resource layer, as object streams hold them.
#include "resources/NamedProperties.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::stringbuf buf(std::string(reinterpret_cast<const char*>(data), size), std::ios::in | std::ios::binary);
    try {
        tovak::io::IStream in(&buf);
        in.set_exception_mask(tovak::io::Stream::usual_mask);
        in.read_header();
        tovak::popcap_game::NamedProperties record;
        tovak::popcap_game::read_named_properties(in, record);
        for (int i = 0; i < 8 && in.good(); ++i) {
            std::shared_ptr<tovak::popcap_game::NamedProperties> p;
            tovak::popcap_game::read_named_properties_ptr(in, p);
        }
    } catch (const tovak::Exception&) {
    }
    return 0;
}
