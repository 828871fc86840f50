// A linker's ".map" file that the crash reporter finds in the current folder: its symbol and line
// records, and the addresses of a report resolved against them.
#include "FuzzSupport.h"

#include "app/CrashReporter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tovak::popcap::MapFile map;
    map.parse(fuzzsupport::text(data, size));
    map.resolve("Logical Address: 0001:00000018\r\n0002:00000000 0001:FFFFFFFF 0000:00000000\r\n0001:0000001");
    return 0;
}
