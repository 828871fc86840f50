#pragma once
// The plain loading bar: the screen filled with the current colour, a white bar of up to 200 x 20
// pixels in the middle of the application's screen and a red outline around its full length.
#include "game/render/BaseProgressRenderable.h"

namespace tovak::popcap_game::gui {

class DefaultLoadProgressRenderable : public BaseProgressRenderable {
public:
    // Leaves the graphics' colour as it found it.
    void draw(Sexy::Graphics& g) override;
};

} // namespace tovak::popcap_game::gui
