/*
 * Clamps and packs colours; -5 becomes 0 and 300 becomes 255, so no channel spills into its
 * neighbour's bits.
 */
#include "sexy/Color.h"

namespace Sexy {

namespace {
uint32_t channel(int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); }
} // namespace

const Color Color::Black(0, 0, 0);
const Color Color::White(255, 255, 255);

uint32_t Color::ToInt() const
{
    return channel(mAlpha) << 24 | channel(mRed) << 16 | channel(mGreen) << 8 | channel(mBlue);
}

} // namespace Sexy
