#pragma once
// On-screen editing of an object's deep level: while the listener is active (Ctrl held, the flag the
// editing manager keeps on every listener), the up and down arrow keys raise and lower the
// "deep_level" key of the selected holder's node, and the object follows the key.
#include "properties/popcap/PopCapVisualHoldersManager.h"

#include <cstdint>

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game::kr_engine {

class DeepLevelListener : public popcap::PopCapVisualHoldersEventListener {
public:
    static constexpr int32_t key_up = 0x26;
    static constexpr int32_t key_down = 0x28;

    void on_key_down(popcap::RectanglePropertyHolderBase& holder, int32_t key) override;
    // The step on the holder's node: nothing for another key or a node without "deep_level".
    static void step(popcap::PopCapPropertyHolder& holder, int32_t key);
};

} // namespace tovak::popcap_game::kr_engine
