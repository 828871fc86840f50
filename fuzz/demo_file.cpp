// Demo files of the recording mode: markers, recorded files, values and the input buffer.
#include "FuzzSupport.h"

#include "app/DemoFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tovak::popcap::DemoSession session;
    session.file_name = fuzzsupport::write_input("run.dmo", data, size);
    session.product_version = "1.000(409)";
    std::string error;
    tovak::popcap::read_demo_file(session, error);
    return 0;
}
