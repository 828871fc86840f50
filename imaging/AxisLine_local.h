#pragma once
// Private to imaging/: the patterned axis-aligned line shared by the horizontal and vertical ops.
#include <algorithm>

#include "imaging/Dispatch_local.h"

namespace tovak::g::detail {

// Vertical: the line runs down a column. Coordinates along the axis are c, across it fixed.
template <int Bytes, bool Vertical>
void axis_line(Image& image, const Rect& requested, Point start, int32_t length, uint32_t pattern, uint32_t colour)
{
    const Rect clip = clip_to_image(requested, image);
    const int64_t s = Vertical ? start.y : start.x;
    const int64_t across = Vertical ? start.x : start.y;
    const int64_t lo_clip = Vertical ? clip.top : clip.left, hi_clip = Vertical ? clip.bottom : clip.right;
    const int64_t lo_across = Vertical ? clip.left : clip.top, hi_across = Vertical ? clip.right : clip.bottom;
    if (across < lo_across || across >= hi_across)
        return;
    const int64_t e = s + length;
    const int64_t a = std::max(std::min(s, e), lo_clip);
    const int64_t b = std::min(std::max(s, e), hi_clip - 1);
    if (a > b)
        return;
    const Rect r = Vertical ? Rect{int32_t(across), int32_t(a), int32_t(across + 1), int32_t(b + 1)}
                            : Rect{int32_t(a), int32_t(across), int32_t(b + 1), int32_t(across + 1)};
    Image::Lock lock(image, &r, lock_read_write);
    if (!lock.bits)
        return;
    const intptr_t step = Vertical ? lock.pitch : Bytes;
    uint8_t* p = lock.bits;
    // The phase depends on the start point only: bit (c - start) mod 32 decides pixel c.
    uint32_t bit = uint32_t(a - s) & 31u;
    for (int64_t c = a; c <= b; ++c, p += step) {
        if ((pattern >> bit) & 1u)
            plain::store_px<Bytes>(p, colour);
        bit = (bit + 1) & 31u;
    }
}

} // namespace tovak::g::detail
