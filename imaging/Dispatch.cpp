/*
 * Picks the operation entry that fits an image's format, and cuts rectangles so that pixel loops
 * stay inside their images. A copy or draw onto a direct-colour target passes through dispatch
 * twice, first for the target and then for the source, before its loop asks clip_blit which area
 * to touch. Nothing here keeps state between calls.
 */
#include "imaging/Dispatch_local.h"

#include <algorithm>
#include <cstring>

#include "tovak/Exception.h"

namespace tovak::g::detail {

void not_implemented() { tovak::throw_exception("NOT IMPLEMENTED"); }

void dispatch(const Image& image, Op& op)
{
    // The palette is tested before the id, so an image that carries a palette never reaches
    // run(Index8*).
    if (image.format.palette()) {
        op.run_palette();
        return;
    }
    switch (image.format.id()) {
    // The null pointers are only tags: their static type selects the overload and nothing reads
    // through them.
    case fmt::rgb888: op.run(static_cast<Rgb888*>(nullptr)); break;
    case fmt::rgbx8888: op.run(static_cast<Rgbx8888*>(nullptr)); break;
    case fmt::rgba8888: op.run(static_cast<Rgba8888*>(nullptr)); break;
    case fmt::rgb565: op.run(static_cast<Rgb565*>(nullptr)); break;
    case fmt::rgbx5551: op.run(static_cast<Rgbx5551*>(nullptr)); break;
    case fmt::rgba5551: op.run(static_cast<Rgba5551*>(nullptr)); break;
    case fmt::rgbx4444: op.run(static_cast<Rgbx4444*>(nullptr)); break;
    case fmt::rgba4444: op.run(static_cast<Rgba4444*>(nullptr)); break;
    case fmt::index8: op.run(static_cast<Index8*>(nullptr)); break;
    case fmt::raw16: op.run(static_cast<Raw16*>(nullptr)); break;
    case fmt::raw32: op.run(static_cast<Raw32*>(nullptr)); break;
    case fmt::raw88: op.run(static_cast<Raw88*>(nullptr)); break;
    default: break;
    }
}

Rect clip_to_image(const Rect& r, const Image& image)
{
    Rect out{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, image.width), std::min(r.bottom, image.height)};
    // At width 100, a rectangle from 120 to 130 is cut to 120 to 100; this raises right to 120, so
    // the result is empty, not negative.
    out.right = std::max(out.right, out.left);
    out.bottom = std::max(out.bottom, out.top);
    return out;
}

bool clip_blit(const Image& target, int32_t x, int32_t y, const Image& source, const Rect& source_rect,
               Rect& target_out, Rect& source_out)
{
    // The sums use 64 bits because the width of a rectangle from -2000000000 to 2000000000 does
    // not fit in 32.
    int64_t sx = source_rect.left, sy = source_rect.top;
    int64_t w = int64_t(source_rect.right) - sx, h = int64_t(source_rect.bottom) - sy;
    int64_t dx = x, dy = y;
    if (w <= 0 || h <= 0)
        return false;
    if (sx < 0) {
        dx -= sx;
        w += sx;
        sx = 0;
    }
    if (sy < 0) {
        dy -= sy;
        h += sy;
        sy = 0;
    }
    // Cutting one side moves the other by the same amount. With x = -3 and a source from 0 to 10,
    // sx becomes 3, w 7 and dx 0. This step only raises sx, so the source start stays
    // non-negative.
    if (dx < 0) {
        sx -= dx;
        w += dx;
        dx = 0;
    }
    if (dy < 0) {
        sy -= dy;
        h += dy;
        dy = 0;
    }
    w = std::min({w, int64_t(source.width) - sx, int64_t(target.width) - dx});
    h = std::min({h, int64_t(source.height) - sy, int64_t(target.height) - dy});
    if (w <= 0 || h <= 0)
        return false;
    source_out = Rect{int32_t(sx), int32_t(sy), int32_t(sx + w), int32_t(sy + h)};
    target_out = Rect{int32_t(dx), int32_t(dy), int32_t(dx + w), int32_t(dy + h)};
    return true;
}

void padded_palette(Image& source, int32_t target_id, uint8_t out[256 * 4])
{
    // Clearing first means that a missing palette, missing entries or a short palette leave zeros
    // in the rest of the table.
    std::memset(out, 0, 256 * 4);
    Palette* palette = source.format.palette();
    if (!palette)
        return;
    const uint8_t* entries = palette->entries_in(target_id);
    const uint32_t n = std::min<uint32_t>(palette->count(), 256);
    if (entries)
        std::memcpy(out, entries, size_t(n) * size_t(pixel_bytes(target_id)));
}

} // namespace tovak::g::detail
