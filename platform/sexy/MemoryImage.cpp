/*
 * Draws in software into an image's own 32-bit pixels. Each drawing method clips its area to the
 * image, walks the rows that are left and merges every source pixel into the destination through
 * the shared blend helpers. The image-drawing methods first multiply the source by a colour, and
 * skip that step when the colour is opaque white. Pixels are reached through the virtual GetBits,
 * and a null result ends the call. Drawing ends in BitsChanged, which marks the image as altered;
 * calls that clip away to nothing return before it.
 */
#include "sexy/MemoryImage.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace Sexy {

namespace {

// Product of two 0 to 255 values scaled back to that range and rounded to nearest: 10 * 90 / 255
// is 3.53 and gives 4. Multiplying by 255 returns the other value exactly.
inline uint32_t mul255(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

// The source pixel with its channels multiplied by the colour.
inline uint32_t modulate(uint32_t s, const uint32_t c[4])
{
    // The factors are in the order red, green, blue, alpha, as channels() fills them, while the
    // pixel keeps alpha in its top byte.
    return mul255(s >> 24, c[3]) << 24 | mul255((s >> 16) & 0xFF, c[0]) << 16 | mul255((s >> 8) & 0xFF, c[1]) << 8 |
           mul255(s & 0xFF, c[2]);
}

// Weighs the source by its alpha and the destination by the rest. 0x80FF0000 over 0xFF0000FF has
// weights 128 and 127 and gives 0xFF80007F.
inline uint32_t blend_normal(uint32_t d, uint32_t s)
{
    uint32_t a = s >> 24;
    if (a == 255)
        return s;
    if (a == 0)
        return d;
    uint32_t ia = 255 - a;
    uint32_t r = mul255((s >> 16) & 0xFF, a) + mul255((d >> 16) & 0xFF, ia);
    uint32_t g = mul255((s >> 8) & 0xFF, a) + mul255((d >> 8) & 0xFF, ia);
    uint32_t b = mul255(s & 0xFF, a) + mul255(d & 0xFF, ia);
    // Cannot pass 255: the second term is at most ia, which is 255 - a.
    uint32_t da = a + mul255(d >> 24, ia);
    return da << 24 | std::min(r, 255u) << 16 | std::min(g, 255u) << 8 | std::min(b, 255u);
}

// Adds the source, scaled by its alpha, to the destination and stops at 255 per channel. The
// destination keeps its own alpha, so adding onto a transparent pixel leaves it transparent.
inline uint32_t blend_additive(uint32_t d, uint32_t s)
{
    uint32_t a = s >> 24;
    uint32_t r = std::min(255u, ((d >> 16) & 0xFF) + mul255((s >> 16) & 0xFF, a));
    uint32_t g = std::min(255u, ((d >> 8) & 0xFF) + mul255((s >> 8) & 0xFF, a));
    uint32_t b = std::min(255u, (d & 0xFF) + mul255(s & 0xFF, a));
    return (d & 0xFF000000u) | r << 16 | g << 8 | b;
}

inline uint32_t blend(uint32_t d, uint32_t s, int mode)
{
    // Any mode other than DRAWMODE_ADDITIVE counts as normal.
    return mode == DRAWMODE_ADDITIVE ? blend_additive(d, s) : blend_normal(d, s);
}

// Normal blending that keeps the colours of a see-through destination unscaled: a pixel drawn onto
// transparent black takes the source colour with the source alpha, so the image can be drawn
// again with that alpha. On an opaque destination it is blend_normal.
inline uint32_t blend_over(uint32_t d, uint32_t s)
{
    const uint32_t a = s >> 24, da = d >> 24;
    // Also guards the division below: with a at least 1, out cannot be zero.
    if (a == 0)
        return d;
    if (a == 255 || da == 255)
        return blend_normal(d, s);
    // The colours are averaged by these shares and divided by the resulting alpha. For 0x80FF0000
    // over 0x800000FF, wd is 64 and out 192, so red is 170 and blue 85: 0xC0AA0055. blend_normal
    // would instead darken 0x80FF0000 on transparent black to 0x80800000.
    const uint32_t wd = mul255(da, 255 - a); // the destination's share
    const uint32_t out = a + wd;
    auto mix = [&](int shift) { return (((s >> shift) & 0xFF) * a + ((d >> shift) & 0xFF) * wd + out / 2) / out; };
    return out << 24 | mix(16) << 16 | mix(8) << 8 | mix(0);
}

void channels(const Color& color, uint32_t out[4])
{
    // Out-of-range components are clamped so that a product cannot spill into the neighbouring
    // channel when packed.
    auto clamp = [](int v) { return static_cast<uint32_t>(std::clamp(v, 0, 255)); };
    out[0] = clamp(color.mRed);
    out[1] = clamp(color.mGreen);
    out[2] = clamp(color.mBlue);
    out[3] = clamp(color.mAlpha);
}

bool is_white(const uint32_t c[4]) { return c[0] == 255 && c[1] == 255 && c[2] == 255 && c[3] == 255; }

} // namespace

uint64_t MemoryImage::NextSerial()
{
    // Atomic, so images made on different threads get different numbers; the first is 1.
    static std::atomic<uint64_t> last{0};
    return ++last;
}

MemoryImage::MemoryImage() = default;

// A virtual call from a constructor stays in this class: an override of Create in a derived class
// does not run here.
MemoryImage::MemoryImage(int width, int height) { Create(width, height); }

MemoryImage::~MemoryImage() = default;

void MemoryImage::Create(int width, int height)
{
    // Negative sizes become zero, which leaves mBits null.
    mWidth = std::max(width, 0);
    mHeight = std::max(height, 0);
    size_t count = static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight);
    // make_unique zeroes the array, which is transparent black. The old array is freed, so
    // pointers obtained earlier from GetBits become invalid.
    mBits = count ? std::make_unique<uint32_t[]>(count) : nullptr;
    BitsChanged();
}

uint32_t* MemoryImage::GetBits() { return mBits.get(); }

void MemoryImage::BitsChanged()
{
    mBitsChanged = true;
    // Rises even when the flag is already set, so a holder that remembers a count can detect later
    // changes.
    ++mChangeCount;
}

void MemoryImage::FillRect(const Rect& rect, const Color& color, int drawMode)
{
    uint32_t* bits = GetBits();
    Rect r = rect.Intersection(Rect(0, 0, mWidth, mHeight));
    if (!bits || r.IsEmpty())
        return;
    uint32_t s = color.ToInt();
    // An opaque normal fill simply overwrites, so ClearRect does the work and reports the change
    // itself.
    if (drawMode != DRAWMODE_ADDITIVE && (s >> 24) == 255) {
        ClearRect(r, color);
        return;
    }
    // Zero alpha leaves the pixels as they are in both modes, so no change is recorded.
    if ((s >> 24) == 0)
        return;
    for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
        uint32_t* row = bits + static_cast<size_t>(y) * mWidth;
        for (int x = r.mX; x < r.mX + r.mWidth; ++x)
            row[x] = blend(row[x], s, drawMode);
    }
    BitsChanged();
}

// Stores the colour as it is, alpha included, without blending; this is how an area can be made
// transparent again.
void MemoryImage::ClearRect(const Rect& rect, const Color& color)
{
    uint32_t* bits = GetBits();
    Rect r = rect.Intersection(Rect(0, 0, mWidth, mHeight));
    if (!bits || r.IsEmpty())
        return;
    uint32_t v = color.ToInt();
    for (int y = r.mY; y < r.mY + r.mHeight; ++y) {
        uint32_t* row = bits + static_cast<size_t>(y) * mWidth + r.mX;
        std::fill(row, row + r.mWidth, v);
    }
    BitsChanged();
}

void MemoryImage::Blt(Image* image, int x, int y, const Rect& srcRect, const Color& color, int drawMode)
{
    // Sources that are not MemoryImages are ignored here and in StretchBlt; BltMatrix accepts
    // them.
    auto* src = dynamic_cast<MemoryImage*>(image);
    uint32_t* dst = GetBits();
    if (!src || !dst || !src->GetBits())
        return;
    // Clip the source rectangle to the source image, then the destination to this image.
    Rect s = srcRect.Intersection(Rect(0, 0, src->mWidth, src->mHeight));
    // Moves the target by what was cut off the source's left and top. With srcRect.mX = -3, x
    // grows by 3 and the remaining pixels land where they would have anyway.
    x += s.mX - srcRect.mX;
    y += s.mY - srcRect.mY;
    Rect d = Rect(x, y, s.mWidth, s.mHeight).Intersection(Rect(0, 0, mWidth, mHeight));
    if (s.IsEmpty() || d.IsEmpty())
        return;
    // Skips the source pixels that fall left of or above this image: with x = -5 and s.mX = 0,
    // d.mX is 0 and reading starts at column 5.
    int sx0 = s.mX + d.mX - x, sy0 = s.mY + d.mY - y;
    uint32_t c[4];
    channels(color, c);
    bool white = is_white(c);
    const uint32_t* sbits = src->GetBits();
    for (int row = 0; row < d.mHeight; ++row) {
        const uint32_t* sp = sbits + static_cast<size_t>(sy0 + row) * src->mWidth + sx0;
        uint32_t* dp = dst + static_cast<size_t>(d.mY + row) * mWidth + d.mX;
        for (int col = 0; col < d.mWidth; ++col) {
            uint32_t p = white ? sp[col] : modulate(sp[col], c);
            dp[col] = blend(dp[col], p, drawMode);
        }
    }
    BitsChanged();
}

void MemoryImage::FillScanLinesWithCoverage(const Span* spans, int count, const Color& color, int drawMode,
                                            const uint8_t* coverage, int coverX, int coverY, int coverWidth,
                                            int coverHeight)
{
    uint32_t* bits = GetBits();
    // A null coverage means full coverage. Otherwise it is a coverWidth x coverHeight byte map
    // whose first entry lies at pixel (coverX, coverY), and pixels outside it are not drawn.
    if (!bits || !spans || count <= 0 || (coverage && (coverWidth <= 0 || coverHeight <= 0)))
        return;
    const uint32_t c = color.ToInt();
    const uint32_t rgb = c & 0xFFFFFFu, alpha = c >> 24;
    if (alpha == 0)
        return;
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        const Span& span = spans[i];
        if (span.mY < 0 || span.mY >= mHeight || span.mWidth <= 0)
            continue;
        // 64-bit arithmetic keeps mX + mWidth from overflowing on very long spans.
        const int64_t x0 = std::max<int64_t>(span.mX, 0);
        const int64_t x1 = std::min<int64_t>(int64_t(span.mX) + span.mWidth, mWidth);
        const int64_t row_in_cover = int64_t(span.mY) - coverY;
        if (coverage && (row_in_cover < 0 || row_in_cover >= coverHeight))
            continue;
        uint32_t* row = bits + static_cast<size_t>(span.mY) * mWidth;
        for (int64_t x = x0; x < x1; ++x) {
            uint32_t a = alpha;
            if (coverage) {
                const int64_t col = x - coverX;
                if (col < 0 || col >= coverWidth)
                    continue;
                // Coverage scales the alpha: 128 with coverage 64 gives 32.
                a = mul255(alpha, coverage[static_cast<size_t>(row_in_cover) * coverWidth + static_cast<size_t>(col)]);
                if (a == 0)
                    continue;
            }
            const uint32_t s = a << 24 | rgb;
            // Uses blend_over, unlike the other methods, so shapes drawn on a transparent image
            // keep their full colour.
            row[x] = drawMode == DRAWMODE_ADDITIVE ? blend_additive(row[x], s) : blend_over(row[x], s);
            changed = true;
        }
    }
    // Spans that touched no pixel do not count as a change.
    if (changed)
        BitsChanged();
}

void MemoryImage::StretchBlt(Image* image, const Rect& destRect, const Rect& srcRect, const Rect& clipRect,
                             const Color& color, int drawMode, bool)
{
    auto* src = dynamic_cast<MemoryImage*>(image);
    uint32_t* dst = GetBits();
    if (!src || !dst || !src->GetBits() || destRect.IsEmpty() || srcRect.IsEmpty())
        return;
    // Only the area visited is clipped; the sampling below still measures from destRect and
    // srcRect, so a clip does not shift the picture.
    Rect d = destRect.Intersection(clipRect).Intersection(Rect(0, 0, mWidth, mHeight));
    if (d.IsEmpty())
        return;
    uint32_t c[4];
    channels(color, c);
    bool white = is_white(c);
    const uint32_t* sbits = src->GetBits();
    // Nearest source pixel of each destination pixel centre; samples outside the source are skipped.
    // The source column of each destination column is the same on every row: found once.
    std::vector<int32_t> columns(static_cast<size_t>(d.mWidth));
    for (int x = d.mX; x < d.mX + d.mWidth; ++x) {
        // Doubling keeps the half-pixel centre in integers. Two source columns over four
        // destination columns give 0, 0, 1, 1; four over two give 1 and 3.
        const int64_t sx =
            srcRect.mX + (static_cast<int64_t>(x - destRect.mX) * 2 + 1) * srcRect.mWidth / (2 * destRect.mWidth);
        // -1 marks a column outside the source, whose destination pixels stay untouched.
        columns[static_cast<size_t>(x - d.mX)] = sx < 0 || sx >= src->mWidth ? -1 : static_cast<int32_t>(sx);
    }
    for (int y = d.mY; y < d.mY + d.mHeight; ++y) {
        int64_t sy =
            srcRect.mY + (static_cast<int64_t>(y - destRect.mY) * 2 + 1) * srcRect.mHeight / (2 * destRect.mHeight);
        if (sy < 0 || sy >= src->mHeight)
            continue;
        uint32_t* dp = dst + static_cast<size_t>(y) * mWidth + d.mX;
        const uint32_t* sp = sbits + static_cast<size_t>(sy) * src->mWidth;
        for (size_t i = 0; i < columns.size(); ++i) {
            const int32_t sx = columns[i];
            if (sx < 0)
                continue;
            uint32_t p = white ? sp[sx] : modulate(sp[sx], c);
            dp[i] = blend(dp[i], p, drawMode);
        }
    }
    BitsChanged();
}

void MemoryImage::BltMatrix(Image* image, float x, float y, const SexyMatrix3& matrix, const Rect& clipRect,
                            const Color& color, int drawMode, const Rect& srcRect)
{
    uint32_t* dst = GetBits();
    if (!image || !dst)
        return;
    const Rect s = srcRect.Intersection(Rect(0, 0, image->mWidth, image->mHeight));
    if (s.IsEmpty())
        return;
    const float a = matrix.m[0][0], b = matrix.m[0][1], c = matrix.m[1][0], d = matrix.m[1][1];
    const float det = a * d - b * c;
    // Written as a negated comparison so that a NaN determinant is rejected too.
    if (!(std::abs(det) > 1e-12f))
        return; // flattened to a line: nothing covers a pixel
    // The matrix works about the middle of srcRect, so x and y, added to its own translation,
    // place the centre of the picture rather than its corner.
    const float tx = matrix.m[0][2] + x, ty = matrix.m[1][2] + y;
    // The source rectangle's corners, centred on the origin, give the pixels to visit.
    const float hw = srcRect.mWidth / 2.0f, hh = srcRect.mHeight / 2.0f;
    float lo_x = 1e30f, lo_y = 1e30f, hi_x = -1e30f, hi_y = -1e30f;
    for (const float cx : {-hw, hw})
        for (const float cy : {-hh, hh}) {
            const float px = a * cx + b * cy + tx, py = c * cx + d * cy + ty;
            lo_x = std::min(lo_x, px);
            hi_x = std::max(hi_x, px);
            lo_y = std::min(lo_y, py);
            hi_y = std::max(hi_y, py);
        }
    const Rect area = clipRect.Intersection(Rect(0, 0, mWidth, mHeight));
    // Rounded outwards so that no partly covered pixel is missed; the test on u and v below
    // decides exactly.
    const int x0 = std::max(area.mX, static_cast<int>(std::floor(lo_x))),
              x1 = std::min(area.mX + area.mWidth, static_cast<int>(std::ceil(hi_x)));
    const int y0 = std::max(area.mY, static_cast<int>(std::floor(lo_y))),
              y1 = std::min(area.mY + area.mHeight, static_cast<int>(std::ceil(hi_y)));
    if (x0 >= x1 || y0 >= y1)
        return;
    uint32_t col[4];
    channels(color, col);
    const bool white = is_white(col);
    auto* memory = dynamic_cast<MemoryImage*>(image);
    // Pixels are read directly only from a MemoryImage without mParent; otherwise each one comes
    // from get_pixel.
    const uint32_t* bits = memory && !image->mParent ? memory->GetBits() : nullptr;
    // The inverse of the 2 x 2 part, used to go from destination back to source, so an enlarged
    // picture has no holes.
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    for (int py = y0; py < y1; ++py) {
        uint32_t* row = dst + static_cast<size_t>(py) * mWidth;
        for (int px = x0; px < x1; ++px) {
            // The pixel centre back in the source rectangle's own coordinates.
            const float rx = px + 0.5f - tx, ry = py + 0.5f - ty;
            // Without rotation or scaling, a 4-wide source at x = 10 has hw = 2: pixel 8 gives u =
            // 0.5 and pixel 11 gives 3.5, so columns 8 to 11 are drawn.
            const float u = ia * rx + ib * ry + hw, v = ic * rx + id * ry + hh;
            // Also skips NaN, and keeps u and v from being negative, so the casts below round
            // down.
            if (!(u >= 0 && v >= 0 && u < srcRect.mWidth && v < srcRect.mHeight))
                continue;
            const int sx = srcRect.mX + static_cast<int>(u), sy = srcRect.mY + static_cast<int>(v);
            // u and v are measured in the unclipped srcRect; parts of it beyond the image are left
            // out instead of shifting the rest.
            if (sx < s.mX || sy < s.mY || sx >= s.mX + s.mWidth || sy >= s.mY + s.mHeight)
                continue;
            const uint32_t p =
                bits ? bits[static_cast<size_t>(sy) * image->mWidth + sx] : image->get_pixel(sx, sy).ToInt();
            row[px] = blend(row[px], white ? p : modulate(p, col), drawMode);
        }
    }
    BitsChanged();
}

} // namespace Sexy
