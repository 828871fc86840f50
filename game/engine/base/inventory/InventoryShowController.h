#pragma once
// How the inventory and the game objects that need the inventory panel open, close and hold it
// open. Each inventory makes one for its panel when it makes the panel, and drives it every frame.
// Holds nest: each show wants one hide, and a timed show ends its own hold.
#include "tovak/Point2.h"

#include <cstdint>

namespace tovak::popcap_game::kr_engine {

class InventoryShowController {
public:
    enum State : int32_t { closed = 0, opening = 1, opened = 2, closing = 3 };

    virtual ~InventoryShowController() = default;
    virtual void update(float dt) = 0;
    virtual void activate() = 0;   // opens the panel, holds untouched
    virtual void deactivate() = 0; // closes it, unless a hold is active
    // One more hold, opening the panel far enough for that many slots; with delay > 0 the hold ends
    // by itself after that many seconds.
    virtual void show(int32_t slots, float delay) = 0;
    // Ends one hold (nothing without one); with none left the panel closes unless the pointer is
    // over it.
    virtual void hide() = 0;
    // Where the panel is when open far enough for that many slots.
    virtual math::Point2<int> panel_position(int32_t slots) const = 0;
    virtual int32_t state() const = 0;
    virtual bool is_shown() const = 0; // at least one hold is active
};

} // namespace tovak::popcap_game::kr_engine
