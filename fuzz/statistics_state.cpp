// The usage-statistics state file "ws/ws.dat": queue, sent-once values, user id and counters.
// No service address is set, so nothing is posted.
#include "FuzzSupport.h"

#include "app/WebStatistics.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::write_input("ws/ws.dat", data, size);
    tovak::popcap::WebStatistics client;
    client.start(path);
    return 0;
}
