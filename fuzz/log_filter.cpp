// The log filter file: sections, class words and levels.
#include "tovak/Exception.h"
#include "tovak/LogChannel.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        tovak::parse_log_config(fuzzsupport::text(data, size));
    } catch (const tovak::Exception&) {
        // "+=" is refused with an exception
    }
    return 0;
}
