// The dialog queue of a saved scene: any bytes load as requests or fail with an exception; a
// count is never trusted beyond the bytes left. A queue that loaded saves, that saved form loads
// into a new queue, and the new queue saves the same bytes again.
#include "FuzzSupport.h"

#include "game/gui/base/dialogs/DialogManager.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using tovak::popcap_game::gui::DialogManager;
    fuzzsupport::expect_round_trip(
        fuzzsupport::text(data, size), [] { return std::make_unique<DialogManager>(nullptr, nullptr, nullptr, false); },
        "dialog queue");
    return 0;
}
