#pragma once
// Private to imaging/: what every operation family shares: the list of direct formats, the
// "NOT IMPLEMENTED" raise, and the clipping of loop rectangles to the images they touch.
#include <cstdint>

#include "imaging/BOp.h"
#include "imaging/Image.h"
#include "imaging/PixelRules_local.h"

// X(F) for each of the eight direct-colour pixel types.
#define TOVAK_G_DIRECT_FORMATS(X)                                                                                      \
    X(Rgbx4444) X(Rgba4444) X(Rgbx5551) X(Rgba5551) X(Rgb565) X(Rgb888) X(Rgba8888) X(Rgbx8888)

namespace tovak::g::detail {

using plain::Px;

[[noreturn]] void not_implemented();

// Calls op's entry for the image's palette or pixel type; nothing for an id outside 1-12.
void dispatch(const Image& image, Op& op);

// r limited to the image (0, 0, width, height); may come out empty.
Rect clip_to_image(const Rect& r, const Image& image);

// The two rectangles a two-image loop touches: the source rectangle and the same size at (x, y) in
// the target, both cut to their images so that no pixel outside either is read or written.
// False when nothing is left.
bool clip_blit(const Image& target, int32_t x, int32_t y, const Image& source, const Rect& source_rect,
               Rect& target_out, Rect& source_out);

// Locks the clipped pair (target for read and write, then source for reading) and calls
// row(target_row, source_row, width) for every row from the top.
template <class Row>
void blit_rows(Image& target, int32_t x, int32_t y, Image& source, const Rect& source_rect, Row&& row)
{
    Rect t, s;
    if (!clip_blit(target, x, y, source, source_rect, t, s))
        return;
    Image::Lock tl(target, &t, lock_read_write);
    Image::Lock sl(source, &s, lock_read);
    if (!tl.bits || !sl.bits)
        return;
    const int32_t w = t.width(), h = t.height();
    for (int32_t r = 0; r < h; ++r)
        row(tl.bits + intptr_t(r) * tl.pitch, sl.bits + intptr_t(r) * sl.pitch, w);
}

// The position and source rectangle of a two-image operation as the loops read them.
struct BlitArgs {
    Image& target;
    int32_t x, y;
    Image& source;
    Rect source_rect;
};

inline BlitArgs blit_args(const BOp& op)
{
    const Rect sr = op.source_rect ? *op.source_rect : op.source->rect();
    return BlitArgs{*op.image, op.rect ? op.rect->left : 0, op.rect ? op.rect->top : 0, *op.source, sr};
}

// The palette of a palette source in T's format, padded to 256 entries with zeros, so that an index
// past the palette's end reads 0 instead of memory beyond it.
void padded_palette(Image& source, int32_t target_id, uint8_t out[256 * 4]);

} // namespace tovak::g::detail
