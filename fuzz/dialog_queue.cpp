// The dialog queue of a saved scene: any bytes load as requests or fail with an exception; a
// count is never trusted beyond the bytes left, and what loaded saves again.
#include "game/gui/base/dialogs/DialogManager.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::stringbuf buf(std::string(reinterpret_cast<const char*>(data), size), std::ios::in | std::ios::binary);
    tovak::popcap_game::gui::DialogManager manager({}, {}, {}, false);
    try {
        tovak::io::IStream in(&buf);
        in.set_exception_mask(tovak::io::Stream::usual_mask);
        manager.load(in);
    } catch (const tovak::Exception&) {
        return 0;
    }
    std::stringbuf out_buf;
    tovak::io::OStream out(&out_buf);
    manager.save(out);
    return 0;
}
