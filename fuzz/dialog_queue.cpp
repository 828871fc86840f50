// The dialog queue of a saved scene: any bytes load as requests or fail with an exception; a
// count is never trusted beyond the bytes left. A queue that loaded saves, that saved form loads
// into a new queue, and the new queue saves the same bytes again.
#include "game/gui/base/dialogs/DialogManager.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using tovak::popcap_game::gui::DialogManager;

bool load_queue(DialogManager& manager, const std::string& bytes)
{
    std::stringbuf buf(bytes, std::ios::in | std::ios::binary);
    try {
        tovak::io::IStream in(&buf);
        in.set_exception_mask(tovak::io::Stream::usual_mask);
        manager.load(in);
        return true;
    } catch (const tovak::Exception&) {
        return false;
    }
}

std::string saved_queue(const DialogManager& manager)
{
    std::stringbuf buf(std::ios::out | std::ios::binary);
    {
        tovak::io::OStream out(&buf);
        manager.save(out);
    }
    return buf.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DialogManager manager({}, {}, {}, false);
    if (!load_queue(manager, std::string(reinterpret_cast<const char*>(data), size)))
        return 0;
    const std::string first = saved_queue(manager);
    DialogManager again({}, {}, {}, false);
    if (!load_queue(again, first)) {
        std::fprintf(stderr, "a saved dialog queue of %zu bytes does not load\n", first.size());
        std::abort();
    }
    if (saved_queue(again) != first) {
        std::fprintf(stderr, "a dialog queue loaded from its saved form saves other bytes\n");
        std::abort();
    }
    return 0;
}
