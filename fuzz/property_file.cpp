// XML property files read into a property tree.
#include "properties/popcap/PopCapPropertyManager.h"

#include "win32/MessageBox.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

// Stores the input as a file, opens it with a property manager and asks for the node tree.
// Standard exceptions are swallowed, so a refused file is a normal run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Set up once per process, before the first open.
    static const bool quiet = [] {
        win32::set_message_box_hook([](const win32::MessageBoxRequest&) { return 0; });
        return true;
    }();
    (void)quiet;
    const std::string path = fuzzsupport::write_input("props.xml", data, size);
    try {
        tovak::popcap::PopCapPropertyManager m;
        m.open(path);
        m.set_read_only(); // never written back
        m.nodes();
    } catch (const std::exception&) {
    }
    return 0;
}
