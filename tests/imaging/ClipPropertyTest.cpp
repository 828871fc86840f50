// Every operation, on random rectangles, writes only inside the target's clip rectangle and never
// outside any image's pixels. The images keep a guard margin around their pixels to catch strays.
#include <gtest/gtest.h>

#include <algorithm>

#include "ImagingTestUtil.h"
#include "imaging/BOpAlphaK.h"
#include "imaging/ImageContext.h"
#include "imaging/OpAssignStd.h"
#include "imaging/OpDrawStd.h"
#include "imaging/UOpFillStd.h"
#include "imaging/UOpHLineStd.h"
#include "imaging/UOpLineStd.h"
#include "imaging/UOpVLineStd.h"
#include "support/TestSupport.h"

using namespace imaging_test;

namespace {

constexpr int32_t guard = 8; // pixels of margin on every side
constexpr uint8_t guard_byte = 0xA5;

// An image whose pixels sit in the middle of a larger block, so a write slightly out of bounds
// lands in memory the test owns and can inspect. It cannot be cloned: clone() gives null.
class GuardedImage : public Image {
public:
    // reset runs in the constructor body, after pitch_ and bpp_ have had their initial zeros, so
    // those zeros cannot overwrite what alloc_pixels stores.
    GuardedImage(int32_t w, int32_t h, int32_t id) { reset(w, h, PelFmt(id)); }
    std::unique_ptr<Image> clone() override { return nullptr; }
    void alloc_pixels() override
    {
        bpp_ = pixel_bytes(format.id());
        // The pitch counts both side margins: 20 pixels of 2 bytes give (20 + 16) * 2 = 72 bytes a
        // row.
        pitch_ = (width + 2 * guard) * bpp_;
        // The inner pixels get the guard byte as well, so a test has to write its own values
        // before it draws.
        block_.assign(size_t(pitch_) * size_t(height + 2 * guard), guard_byte);
    }
    void free_pixels() override { block_.clear(); }
    void lock(Lock& lock, const Rect* rect, int32_t) override
    {
        lock.rect = rect ? *rect : Image::rect();
        // Rows and columns are shifted by the margin, so pixel (0, 0) of that 72-byte-pitch image
        // is at 8 * 72 + 8 * 2 = 592. The rectangle is not clipped here: one that starts at -3
        // points into the margin, where guards_intact finds the damage.
        lock.bits = block_.data() + intptr_t(lock.rect.top + guard) * pitch_ + intptr_t(lock.rect.left + guard) * bpp_;
        lock.pitch = pitch_;
    }
    // lock hands out the block itself, so there is nothing to copy back.
    void unlock(Lock&) override {}

    bool guards_intact() const
    {
        for (int32_t y = 0; y < height + 2 * guard; ++y)
            for (int32_t x = 0; x < (width + 2 * guard) * bpp_; ++x) {
                // y counts rows but x counts bytes, which is why only the horizontal limits are
                // multiplied by bpp_.
                const bool inner = y >= guard && y < height + guard && x >= guard * bpp_ && x < (width + guard) * bpp_;
                if (!inner && block_[size_t(y) * size_t(pitch_) + size_t(x)] != guard_byte)
                    return false;
            }
        return true;
    }

private:
    std::vector<uint8_t> block_;
    int32_t pitch_ = 0, bpp_ = 0;
};

// Both ends are included, and hi must not be below lo: with hi = lo - 1 the remainder would divide
// by zero.
int32_t rnd(uint32_t& s, int32_t lo, int32_t hi)
{
    return lo + int32_t(testsupport::random_u32(s) % uint32_t(hi - lo + 1));
}

// The rectangle may lie partly or wholly outside the image, be empty, or be turned inside out,
// since a width or height can be as low as -2.
Rect random_rect(uint32_t& s, int32_t w, int32_t h)
{
    const int32_t l = rnd(s, -w, 2 * w), t = rnd(s, -h, 2 * h);
    // Values in braces are evaluated left to right, so the width is drawn before the height and a
    // seed gives the same rectangle everywhere.
    return Rect{l, t, l + rnd(s, -2, 2 * w), t + rnd(s, -2, 2 * h)};
}

TEST(Clipping, NoOperationWritesOutsideTheClipOrTheImages)
{
    uint32_t seed = 4242;
    ImageContext& ctx = ImageContext::instance();
    for (int round = 0; round < 400; ++round) {
        const int32_t tid = direct_formats[rnd(seed, 0, 7)];
        const int32_t sid = direct_formats[rnd(seed, 0, 7)];
        GuardedImage target(rnd(seed, 1, 20), rnd(seed, 1, 20), tid);
        GuardedImage source(rnd(seed, 1, 20), rnd(seed, 1, 20), sid);
        for (int32_t y = 0; y < target.height; ++y)
            for (int32_t x = 0; x < target.width; ++x)
                set_raw(target, x, y, testsupport::random_u32(seed));
        for (int32_t y = 0; y < source.height; ++y)
            for (int32_t x = 0; x < source.width; ++x)
                set_raw(source, x, y, testsupport::random_u32(seed));
        // The key is taken from a real source pixel, so in about half the rounds at least one
        // pixel matches it.
        if (rnd(seed, 0, 1))
            source.set_color_key(raw_at(source, 0, 0));
        const bool clipped = rnd(seed, 0, 3) != 0;
        Rect clip{};
        if (clipped) {
            const int32_t l = rnd(seed, 0, target.width - 1), t = rnd(seed, 0, target.height - 1);
            // Right may equal left and bottom may equal top. The clip is then empty and no pixel
            // of the target may change.
            clip = Rect{l, t, rnd(seed, l, target.width), rnd(seed, t, target.height)};
            target.set_clip(clip);
        }
        // Taken after the clip is set and before the operation runs, so any difference found later
        // comes from the operation.
        const std::vector<uint32_t> before = pixels_of(target);
        Rect rect = random_rect(seed, target.width, target.height);
        Rect src_rect = random_rect(seed, source.width, source.height);
        const uint32_t colour = testsupport::random_u32(seed);
        // Going round by number gives each of the seven operations at least 57 of the 400 rounds.
        const int kind = round % 7;
        Op* op = nullptr;
        switch (kind) {
        case 0: op = ctx.make_fill(colour); break;
        case 1:
            op = ctx.make_hline(colour, Point{rect.left, rect.top}, rect.width(), testsupport::random_u32(seed));
            break;
        case 2:
            op = ctx.make_vline(colour, Point{rect.left, rect.top}, rect.height(), testsupport::random_u32(seed));
            break;
        case 3:
            op = ctx.make_line(
                colour,
                Segment{float(rect.left) + 0.3f, float(rect.top), float(rect.right) - 0.6f, float(rect.bottom) + 0.5f},
                ~0u);
            break;
        case 4: op = ctx.make_assign(); break;
        case 5: op = ctx.make_draw(); break;
        default: op = ctx.make_alpha_k(uint32_t(rnd(seed, 0, 255))); break;
        }
        // Kinds 0 to 3 work on the target alone and carry image and rectangle inside the
        // operation. The others need a source and are cast to BOp, so this limit must match the
        // order of the switch.
        if (kind < 4) {
            Rect op_rect = random_rect(seed, target.width, target.height);
            op->image = &target;
            op->rect = rnd(seed, 0, 3) ? &op_rect : nullptr;
            target.apply(*op);
        } else {
            target.apply(rect, source, rnd(seed, 0, 3) ? &src_rect : nullptr, static_cast<BOp&>(*op));
        }
        // Released before the checks, because a failing ASSERT returns from the test at once.
        ctx.release(op);
        ASSERT_TRUE(target.guards_intact()) << "round " << round;
        ASSERT_TRUE(source.guards_intact()) << "round " << round;
        // Without a clip the whole target may change, so the margins are all there is to check.
        if (!clipped)
            continue;
        const std::vector<uint32_t> after = pixels_of(target);
        for (int32_t y = 0; y < target.height; ++y)
            for (int32_t x = 0; x < target.width; ++x) {
                // The clip's right and bottom edges are exclusive: a clip from 2 to 5 allows x =
                // 2, 3 and 4.
                const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
                if (!inside) {
                    ASSERT_EQ(after[size_t(y * target.width + x)], before[size_t(y * target.width + x)])
                        << "round " << round << " kind " << kind << " at " << x << "," << y;
                }
            }
    }
}

} // namespace
