// The resource manager's state file: load times, groups and sizes learned between runs.
#include "resources/GroupResourceManager.h"

#include "tovak/io/IStream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

// Feeds the input to the manager through its stream opener, which ignores the name it is given, so
// "grm.dat" picks no file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Kept across calls, so what one input loads can still be there for the next.
    static tovak::resources::GroupResourceManager* grm = new tovak::resources::GroupResourceManager();
    std::stringbuf buf(std::string(reinterpret_cast<const char*>(data), size), std::ios::in | std::ios::binary);
    // Refers to this call's buffer, so each call must set a new opener before loading.
    grm->set_state_opener([&buf](const std::string&) -> std::unique_ptr<tovak::io::IStream> {
        auto in = std::make_unique<tovak::io::IStream>(&buf);
        in->set_exception_mask(0);
        in->read_header();
        return in;
    });
    grm->load_state("grm.dat");
    return 0;
}
