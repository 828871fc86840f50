/*
 * Gives the pixel code its shifts, widths and masks as compile-time constants, through one
 * PixelLayout specialisation per direct-colour type. Shifts count from the least significant bit
 * of the loaded pixel value, so they must agree with the records in PixelFormat.h.
 */
#pragma once
// The channel layout of each direct-colour pixel type: widths (b) and shifts (s) of red, green,
// blue and alpha, the unused bits, and the bits that a colour-key comparison looks at.
#include <cstdint>

#include "pixels/PixelFormat.h"

namespace pixels {

// A width of 32 is handled apart because shifting a 32-bit 1 by 32 is undefined; bit_mask(5) is
// 0x1F and bit_mask(0) is 0.
consteval uint32_t bit_mask(int bits) { return bits >= 32 ? 0xFFFFFFFFu : ((1u << bits) - 1u); }

// Declared without a body, so that a type with no layout below, such as Index8, fails to compile
// when its constants are used.
template <class F>
struct PixelLayout;

#define PIXELS_LAYOUT(F, ID, BYTES, RB, RS, GB, GS, BB, BS, AB, AS, UNUSED, KEYMASK)                                   \
    template <>                                                                                                        \
    struct PixelLayout<F> {                                                                                            \
        static constexpr int32_t id = ID, bytes = BYTES;                                                               \
        static constexpr int rb = RB, rs = RS, gb = GB, gs = GS, bb = BB, bs = BS, ab = AB, as = AS;                   \
        static constexpr uint32_t unused = UNUSED, key_mask = KEYMASK;                                                 \
        static constexpr uint32_t colour_mask = (bit_mask(RB) << RS) | (bit_mask(GB) << GS) | (bit_mask(BB) << BS);    \
        static constexpr uint32_t alpha_mask = AB ? (bit_mask(AB) << AS) : 0u;                                         \
    };
// Key masks drop unused bits but keep alpha: 0x8000 and 0x0000 match as Rgbx5551 keys, yet differ
// as Rgba5551 keys.
PIXELS_LAYOUT(Rgb888, 1, 3, 8, 16, 8, 8, 8, 0, 0, 0, 0u, 0xFFFFFFu)
PIXELS_LAYOUT(Rgbx8888, 2, 4, 8, 16, 8, 8, 8, 0, 0, 0, 0xFF000000u, 0xFFFFFFu)
PIXELS_LAYOUT(Rgba8888, 3, 4, 8, 16, 8, 8, 8, 0, 8, 24, 0u, 0xFFFFFFFFu)
PIXELS_LAYOUT(Rgb565, 4, 2, 5, 11, 6, 5, 5, 0, 0, 0, 0u, 0xFFFFu)
PIXELS_LAYOUT(Rgbx5551, 5, 2, 5, 10, 5, 5, 5, 0, 0, 0, 0x8000u, 0x7FFFu)
PIXELS_LAYOUT(Rgba5551, 6, 2, 5, 10, 5, 5, 5, 0, 1, 15, 0u, 0xFFFFu)
PIXELS_LAYOUT(Rgbx4444, 7, 2, 4, 8, 4, 4, 4, 0, 0, 0, 0xF000u, 0x0FFFu)
PIXELS_LAYOUT(Rgba4444, 8, 2, 4, 8, 4, 4, 4, 0, 4, 12, 0u, 0xFFFFu)
#undef PIXELS_LAYOUT

} // namespace pixels
