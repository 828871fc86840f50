/*
 * Draws a one pixel wide line by clipping it in floating point, locking a box around what is left
 * and stepping along the longer axis with a constant slope. A direct format's run wraps the
 * operation in a typed copy, which the image's apply sends on to draw_line. draw_line orders the
 * ends for clip_segment, then orders the clipped ends again for the stepping.
 */
#include "imaging/UOpLineStd.h"

#include <cmath>

#include "imaging/Dispatch_local.h"

namespace tovak::g {

namespace {

struct FPoint {
    float x, y;
};

// Clips the segment (x0 <= x1) to the clip rectangle: an end point inside it stays, otherwise it
// moves to a crossing with the border rows t, b and columns l, r (the last row and column inside).
// False when the segment misses the rectangle.
bool clip_segment(FPoint p0, FPoint p1, const Rect& clip, FPoint& entry, FPoint& exit)
{
    // Crossings are put on the last row or column, while inside accepts anything below the
    // exclusive edge. With left 0 and right 10, an end at x = 9.5 stays as it is, but a crossing
    // on the right lands on 9.
    const float l = float(clip.left), t = float(clip.top), r = float(clip.right - 1), b = float(clip.bottom - 1);
    auto inside = [&](FPoint p) { return l <= p.x && p.x < float(clip.right) && t <= p.y && p.y < float(clip.bottom); };
    // For a vertical segment this divides by zero; both lambdas test p0.x == p1.x before they
    // would use s.
    const float s = (p1.y - p0.y) / (p1.x - p0.x);
    auto cross_row = [&](float e, FPoint& out) {
        // A positive product means both ends lie on the same side of the row. Zero, an end exactly
        // on it, counts as a crossing.
        if ((e - p1.y) * (e - p0.y) > 0)
            return false;
        float x;
        if (p0.x == p1.x) {
            x = p0.x;
        } else {
            if (s == 0)
                return false;
            const float d = (e - p0.y) / s;
            x = p0.x + d;
        }
        if (!(l <= x && x <= r))
            return false;
        out = FPoint{x, e};
        return true;
    };
    auto cross_col = [&](float e, FPoint& out) {
        if (p0.x == p1.x || (e - p0.x) * (e - p1.x) > 0)
            return false;
        const float d = s * (e - p0.x);
        const float y = p0.y + d;
        if (!(t <= y && y <= b))
            return false;
        out = FPoint{e, y};
        return true;
    };
    bool has_entry = false, has_exit = false;
    if (inside(p0)) {
        entry = p0;
        has_entry = true;
    } else {
        // p0 is the left end, so the line can come in through column l, or through the top row
        // when it descends and the bottom row when it rises. Both tests run, and they succeed
        // together just at a corner, where they give the same point.
        has_entry |= cross_row(p0.y < p1.y ? t : b, entry);
        has_entry |= cross_col(l, entry);
    }
    if (inside(p1)) {
        exit = p1;
        has_exit = true;
    } else {
        has_exit |= cross_row(p0.y < p1.y ? b : t, exit);
        has_exit |= cross_col(r, exit);
    }
    return has_entry && has_exit;
}

template <int Bytes>
void draw_line(Image& image, const Rect& requested, Segment seg, uint32_t colour)
{
    const Rect clip = detail::clip_to_image(requested, image);
    if (clip.width() <= 0 || clip.height() <= 0)
        return;
    FPoint p0{seg.x0, seg.y0}, p1{seg.x1, seg.y1};
    // clip_segment looks for the entry on the left column and the exit on the right one, so the
    // ends must be in ascending x.
    if (p1.x < p0.x) {
        const FPoint tmp = p0;
        p0 = p1;
        p1 = tmp;
    }
    FPoint a, z;
    if (!clip_segment(p0, p1, clip, a, z))
        return;
    const float left_f = std::fmin(a.x, z.x), top_f = std::fmin(a.y, z.y);
    // Right and bottom are exclusive, hence the + 1: ends at x = 2.5 and 6.25 give left 2 and
    // right 7, which is columns 2 to 6.
    const Rect box{int32_t(left_f), int32_t(top_f), int32_t(left_f + std::fabs(z.x - a.x) + 1),
                   int32_t(top_f + std::fabs(z.y - a.y) + 1)};
    // The stepping may reach one pixel past the clipped end; only pixels of the clip are written.
    const Rect locked = detail::clip_to_image(
        Rect{box.left, box.top, std::max(box.right, box.left + 1) + 1, std::max(box.bottom, box.top + 1) + 1}, image);
    // Writing needs both limits: clip keeps pixels within the requested rectangle, and locked
    // keeps the address within the locked bits.
    const Rect allowed{std::max(clip.left, locked.left), std::max(clip.top, locked.top),
                       std::min(clip.right, locked.right), std::min(clip.bottom, locked.bottom)};
    if (allowed.width() <= 0 || allowed.height() <= 0)
        return;
    Image::Lock lock(image, &locked, lock_read_write);
    if (!lock.bits)
        return;
    auto plot = [&](int64_t x, int64_t y) {
        if (x < allowed.left || x >= allowed.right || y < allowed.top || y >= allowed.bottom)
            return;
        // lock.bits is the top left pixel of the locked box, not of the image, so both coordinates
        // are taken relative to that box.
        plain::store_px<Bytes>(lock.bits + intptr_t(y - locked.top) * lock.pitch + intptr_t(x - locked.left) * Bytes,
                               colour);
    };
    const int32_t dx = int32_t(std::fabs(a.x - z.x)), dy = int32_t(std::fabs(a.y - z.y));
    // The spans are already cut to whole pixels, so 3.2 by 3.9 compares as 3 by 3. Ties, single
    // points included, go to the column loop.
    if (dx < dy) {
        if (z.y < a.y) {
            const FPoint tmp = a;
            a = z;
            z = tmp;
        }
        // The loop starts at the rounded-up row, so for a.y = 2.5 it begins at 3 and row 2 would
        // stay empty without this pixel. For a whole a.y the same raw value may be written twice.
        plot(int64_t(a.x), int64_t(a.y));
        const float slope = z.y == a.y ? 0.0f : (z.x - a.x) / (z.y - a.y);
        const float first = std::ceil(a.y), last = std::ceil(z.y);
        // Moves x from the end point to the first whole row, relative to the box. The floor in the
        // loop keeps rounding to the left when a falling u drops below zero.
        float u = a.x + (first - a.y) * slope - float(box.left);
        for (int64_t row = int64_t(first); row <= int64_t(last); ++row, u += slope)
            plot(box.left + int64_t(std::floor(u)), row);
    } else {
        if (z.x < a.x) {
            const FPoint tmp = a;
            a = z;
            z = tmp;
        }
        plot(int64_t(a.x), int64_t(a.y));
        const float slope = z.x == a.x ? 0.0f : (z.y - a.y) / (z.x - a.x);
        const float first = std::ceil(a.x), last = std::ceil(z.x);
        // Clipped ends (0, 4) and (4, 6) give slope 0.5 and v = 0 with box.top 4, so columns 0 to
        // 4 get rows 4, 4, 5, 5, 6.
        float v = a.y + (first - a.x) * slope - float(box.top);
        for (int64_t col = int64_t(first); col <= int64_t(last); ++col, v += slope)
            plot(col, box.top + int64_t(std::floor(v)));
    }
}

template <class T>
class UOpLineStdImplementation final : public UOpLineStd {
public:
    explicit UOpLineStdImplementation(const UOpLineStd& op) { static_cast<UOpLineStd&>(*this) = op; }
    void run(T*) override { draw_line<detail::Px<T>::bytes>(*image, *rect, segment, colour); }
};

} // namespace

void UOpLineStd::run_palette() { detail::not_implemented(); }
void UOpLineStd::run(Raw88*) { detail::not_implemented(); }
void UOpLineStd::run(Index8*) { detail::not_implemented(); }
void UOpLineStd::run(Raw16*) { detail::not_implemented(); }
void UOpLineStd::run(Raw32*) { detail::not_implemented(); }

#define TOVAK_G_TARGET(T)                                                                                              \
    void UOpLineStd::run(T*)                                                                                           \
    {                                                                                                                  \
        UOpLineStdImplementation<T> impl(*this);                                                                       \
        image->apply(impl);                                                                                            \
    }
TOVAK_G_DIRECT_FORMATS(TOVAK_G_TARGET)
#undef TOVAK_G_TARGET

} // namespace tovak::g
