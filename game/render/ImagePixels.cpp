/*
 * Works on image pixels in two ways: it rewrites colour or alpha, and it compares the alpha of two
 * shapes placed on the screen. The comparisons first cut the placed rectangles down to their
 * common box, which settles many cases without touching a pixel, then walk that box and stop at
 * the first pixel that decides the answer. Pixel readers count from the corner of the rectangle
 * they lock, so each caller converts its box into that picture's own coordinates first.
 */
#include "game/render/ImagePixels.h"

#include "game/render/ImagePixelAccess.h"

#include "animation/render/AnimationRender.h"
#include "media/AlphaRunMap.h"
#include "media/ExtendedMemoryImage.h"
#include "sexy/SexyAppBase.h"
#include "tovak/File.h"
#include "tovak/FilePlacement.h"
#include "tovak/Math.h"
#include "tovak/io/OFStream.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game {

namespace {

// A half-open rectangle: right and bottom are the first column and row outside it, so width is a
// plain difference.
struct Box {
    int left, top, right, bottom;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool empty() const { return width() <= 0 || height() <= 0; }
    bool operator==(const Box&) const = default;
};

// Boxes that don't meet give a negative width or height, which empty() reports as empty; callers
// must test that before they lock pixels.
Box intersect(const Box& a, const Box& b)
{
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}

} // namespace

std::shared_ptr<Sexy::MemoryImage> create_grayscale_image(Sexy::Image& source, float amount)
{
    const int w = stored_width(source), h = stored_height(source);
    auto result = std::make_shared<Sexy::ExtendedMemoryImage>();
    result->Create(w, h);
    // An image without pixels goes back before its bits are fetched or the source is locked.
    if (w <= 0 || h <= 0)
        return result;
    uint32_t* out = result->GetBits();
    PixelReader pixels(source, Sexy::Rect(0, 0, w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixels.at(x, y);
            const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
            // The 0.5 and floor round to nearest: channels 10, 20 and 31 sum to 61, a third is
            // 20.33, and the grey is 20.
            const int gray = static_cast<int>(std::floor(float(r + g + b) / 3.0f + 0.5f));
            uint32_t q;
            // The full amount needs no rounding or clamping per channel, as the grey is already
            // within 0..255.
            if (amount == 1.0f) {
                q = (p & 0xFF000000u) | (uint32_t(gray) << 16) | (uint32_t(gray) << 8) | uint32_t(gray);
            } else {
                // A channel of 200 with grey 100 and amount 0.5 moves by -50 to 150. Amounts
                // outside 0..1 overshoot, which is why the clamp is there: amount -1 would give
                // 300 and is held at 255.
                auto move = [&](int c) {
                    return uint32_t(std::clamp(c + math::round_to_int(float(gray - c) * amount), 0, 255));
                };
                q = (p & 0xFF000000u) | (move(r) << 16) | (move(g) << 8) | move(b);
            }
            out[size_t(y) * w + x] = q;
        }
    result->BitsChanged();
    return result;
}

// The match is exact, and the -1 for an unknown name can be passed on, because apply_alpha_mask
// returns at once for a mode outside its range.
int alpha_mask_mode(const std::string& name)
{
    if (name == "mul")
        return alpha_mask_mul;
    if (name == "add")
        return alpha_mask_add;
    if (name == "sub")
        return alpha_mask_sub;
    return name == "rep" ? alpha_mask_rep : -1;
}

void apply_alpha_mask(Sexy::Image& target, Sexy::Image& mask, const math::Point2<int>& at, int mode)
{
    if (mode < alpha_mask_mul || mode > alpha_mask_rep)
        return;
    const int tw = stored_width(target), th = stored_height(target);
    const Box overlap =
        intersect({0, 0, tw, th}, {at.x(), at.y(), at.x() + stored_width(mask), at.y() + stored_height(mask)});
    if (overlap.empty())
        return;
    Sexy::Image::Lock lock(target, Sexy::Rect(overlap.left, overlap.top, overlap.width(), overlap.height()),
                           Sexy::LOCK_READ_WRITE);
    // The mask is locked in its own coordinates: placed at x = -5, it meets the target from column
    // 0, which is the mask's column 5. After this both locks count from the same overlap corner,
    // so one (x, y) serves both.
    PixelReader m(mask, Sexy::Rect(overlap.left - at.x(), overlap.top - at.y(), overlap.width(), overlap.height()));
    for (int y = 0; y < overlap.height(); ++y)
        for (int x = 0; x < overlap.width(); ++x) {
            uint32_t p = lock.locked() ? lock.row(y)[x] : target.get_pixel(overlap.left + x, overlap.top + y).ToInt();
            const int t = int(p >> 24), a = m.alpha(x, y);
            int n = t;
            switch (mode) {
            // Scales the target's alpha by the mask's share of 255, rounded to nearest: 200 under
            // a mask of 128 becomes 100, and a mask of 255 leaves it as it was.
            case alpha_mask_mul: n = static_cast<int>(std::floor(float(a) / 255.0f * float(t) + 0.5f)); break;
            case alpha_mask_add: n = std::min(t + a, 255); break;
            case alpha_mask_sub: n = std::max(t - a, 0); break;
            default: n = a; break;
            }
            p = (p & 0x00FFFFFFu) | (uint32_t(n) << 24);
            if (lock.locked())
                lock.row(y)[x] = p;
        }
}

bool images_overlap(Sexy::Image& a, const math::Point2<int>& a_at, float asx, float asy, Sexy::Image& b,
                    const math::Point2<int>& b_at, float bsx, float bsy, uint8_t threshold, uint8_t step_in)
{
    // The scales are divisors further down, so zero and negative ones are turned away here.
    if (asx <= 0 || asy <= 0 || bsx <= 0 || bsy <= 0)
        return false;
    const Box ra{a_at.x(), a_at.y(), a_at.x() + int(float(a.mWidth) * asx), a_at.y() + int(float(a.mHeight) * asy)};
    const Box rb{b_at.x(), b_at.y(), b_at.x() + int(float(b.mWidth) * bsx), b_at.y() + int(float(b.mHeight) * bsy)};
    const Box i = intersect(ra, rb);
    if (i.empty())
        return false;
    // A step of 0 would keep the loops below from advancing.
    const int step = step_in == 0 ? 1 : step_in;
    // Turns the common screen box into a picture's own pixels by dividing by its scale. At scale
    // 2, a box starting 10 pixels right of the picture and 30 wide becomes column 5, 15 wide. At
    // least one pixel is kept, so a strongly enlarged picture still has something to read.
    auto local = [&](const Box& r, float sx, float sy) {
        const int l = int(float(i.left - r.left) / sx), t = int(float(i.top - r.top) / sy);
        return Sexy::Rect(l, t, std::max(1, int(float(i.width()) / sx)), std::max(1, int(float(i.height()) / sy)));
    };
    const Sexy::Rect la = local(ra, asx, asy), lb = local(rb, bsx, bsy);
    PixelReader pa(a, la), pb(b, lb);
    for (int v = 0; v < i.height(); v += step)
        for (int u = 0; u < i.width(); u += step) {
            // Truncating the box size can leave the last samples past the locked rectangle. At
            // scale 4 a box 7 wide locks one column, yet u = 4 divides to column 1, so the index
            // is held at the last one.
            const int ax = std::min(int(float(u) / asx), la.mWidth - 1),
                      ay = std::min(int(float(v) / asy), la.mHeight - 1);
            const int bx = std::min(int(float(u) / bsx), lb.mWidth - 1),
                      by = std::min(int(float(v) / bsy), lb.mHeight - 1);
            if (pa.alpha(ax, ay) >= threshold && pb.alpha(bx, by) >= threshold)
                return true;
        }
    return false;
}

bool image_covers_image(Sexy::Image& a, const math::Point2<int>& a_at, Sexy::Image& b, const math::Point2<int>& b_at,
                        uint8_t threshold, bool clip_to_screen)
{
    const Box ra{a_at.x(), a_at.y(), a_at.x() + a.mWidth, a_at.y() + a.mHeight};
    const Box rb{b_at.x(), b_at.y(), b_at.x() + b.mWidth, b_at.y() + b.mHeight};
    Box i = intersect(ra, rb);
    if (!clip_to_screen) {
        // The common box equals B's only when no part of B sticks out of A.
        if (!(i == rb))
            return false;
    } else {
        const int sw = Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mWidth : 0;
        const int sh = Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mHeight : 0;
        const Box screen{0, 0, sw, sh};
        i = intersect(i, screen);
        // Both sides are cut to the screen before comparing, so a part of B that sticks out of A
        // beyond the screen's edge does no harm.
        if (!(i == intersect(rb, screen)))
            return false;
        if (i.empty())
            return true;
    }
    // A picture B of no width or height inside A has no pixel left to cover.
    if (i.empty())
        return true;
    PixelReader pa(a, Sexy::Rect(i.left - ra.left, i.top - ra.top, i.width(), i.height()));
    PixelReader pb(b, Sexy::Rect(i.left - rb.left, i.top - rb.top, i.width(), i.height()));
    // Samples start at the common box's corner: a box 20 wide is read at columns 0, 8 and 16, and
    // an uncovered spot between samples goes unnoticed.
    for (int y = 0; y < i.height(); y += 8)
        for (int x = 0; x < i.width(); x += 8)
            if (pb.alpha(x, y) >= threshold && pa.alpha(x, y) < threshold)
                return false;
    return true;
}

bool image_hits_animation(Sexy::Image& image, const math::Point2<int>& at,
                          const popcap::a3d::AnimationRender& animation, uint8_t threshold)
{
    if (!animation.has_animation())
        return false;
    const popcap::a3d::Bounds bounds = animation.bounds();
    const int left = math::round_to_int(bounds.left), top = math::round_to_int(bounds.top);
    // The size is rounded by itself, not as a difference of rounded edges: 10.4 to 20.6 gives left
    // 10 and width 10.
    const Box rb{left, top, left + math::round_to_int(bounds.right - bounds.left),
                 top + math::round_to_int(bounds.bottom - bounds.top)};
    const Box ri{at.x(), at.y(), at.x() + image.mWidth, at.y() + image.mHeight};
    const Box i = intersect(ri, rb);
    if (i.empty())
        return false;
    PixelReader pixels(image, Sexy::Rect(i.left - ri.left, i.top - ri.top, i.width(), i.height()));
    // The cheap alpha test comes first, so the animation is asked only about opaque samples. It
    // takes screen coordinates, hence the box's corner is added back.
    for (int y = 0; y < i.height(); y += 8)
        for (int x = 0; x < i.width(); x += 8)
            if (pixels.alpha(x, y) >= threshold && animation.hit_test(float(i.left + x), float(i.top + y)))
                return true;
    return false;
}

void save_opacity_map(const std::string& path, const Sexy::AlphaRunMap& map)
{
    // The folders have to exist before the stream opens the path.
    create_parent_folders(path);
    io::OFStream out(path, file_write | file_create, io::Stream::usual_mask);
    map.save(out);
}

} // namespace tovak::popcap_game
