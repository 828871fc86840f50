/*
 * Implements what all images share: the colour key, the clip rectangle, resizing of the pixel
 * memory and the running of operations. Pixels are reached through Lock, which calls the virtual
 * lock and unlock of the concrete image. fill and assign take an operation from the ImageContext,
 * run it through apply and release it. The two-image apply prepares both rectangles and then hands
 * over to the one-image apply, which clips and dispatches on the target's format.
 */
#include "imaging/Image.h"

#include <limits>

#include "imaging/BOp.h"
#include "imaging/Dispatch_local.h"
#include "imaging/ImageContext.h"
#include "imaging/OpAssignStd.h"
#include "imaging/UOpFillStd.h"
#include "tovak/Exception.h"
#include "win32/LittleEndian.h"

namespace tovak::g {

namespace {

// Restores an operation's pointers when an apply ends, so that none is left pointing at a local.
struct SavedPointers {
    explicit SavedPointers(Op& op) : op(op), rect(op.rect) {}
    // Runs on every way out of apply, including an exception thrown by an entry such as
    // not_implemented.
    ~SavedPointers() { op.rect = rect; }
    Op& op;
    Rect* rect;
};

template <class Visible>
void scan_bounds(const Image::Lock& lock, int32_t w, int32_t h, int32_t bytes, Rect& out, Visible&& visible)
{
    // The bounds start inside out, so the first visible pixel sets all four. Visible pixels at (2,
    // 1) and (5, 3) give left 2, top 1, right 6, bottom 4. If none is found, right stays 0 and out
    // is not written.
    int32_t left = w, right = 0, top = h, bottom = 0;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = lock.bits + intptr_t(y) * lock.pitch;
        for (int32_t x = 0; x < w; ++x) {
            if (!visible(row + intptr_t(x) * bytes))
                continue;
            left = std::min(left, x);
            right = std::max(right, x + 1);
            top = std::min(top, y);
            bottom = std::max(bottom, y + 1);
        }
    }
    if (right > 0)
        out = Rect{left, top, right, bottom};
}

} // namespace

Image::Lock::Lock(Image& image, const Rect* rect, int32_t mode) : image(&image), rect(), mode(mode)
{
    // The virtual call fills the lock. If it leaves bits null, the lock was not granted and the
    // destructor skips unlock.
    image.lock(*this, rect, mode);
}

Image::Lock::~Lock()
{
    if (bits)
        image->unlock(*this);
}

Image::~Image() = default;

void Image::set_color_key(uint32_t value)
{
    key_on = true;
    key = value;
    key_rgb = format.convert(value, fmt::rgbx8888);
}

void Image::clear_color_key() { key_on = false; }

void Image::set_color_key_rgba(uint32_t colour)
{
    set_color_key(format.from_rgba(colour));
    // Must follow set_color_key, which derives key_rgb from the stored key. Overwriting it keeps
    // the exact colour given, without the bits lost in a 16-bit format.
    key_rgb = colour;
}

void Image::set_clip(const Rect& clip_rect)
{
    clip = clip_rect;
    clip_on = true;
}

void Image::clear_clip() { clip_on = false; }

uint32_t Image::get_pixel(int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    // The lock covers just this pixel, so lock.bits points straight at it.
    const Rect r{x, y, x + 1, y + 1};
    Lock lock(*this, &r, lock_read);
    if (!lock.bits)
        return 0;
    switch (format.id()) {
    case fmt::rgb888:
    // Three bytes are read for Rgbx8888 too, which leaves its unused fourth byte out of the
    // result.
    case fmt::rgbx8888: return win32::read_uint_le(lock.bits, 3);
    case fmt::rgba8888: return win32::read_uint_le(lock.bits, 4);
    case fmt::rgb565:
    case fmt::rgbx5551:
    case fmt::rgba5551:
    case fmt::rgbx4444:
    case fmt::rgba4444: return win32::read_uint_le(lock.bits, 2);
    case fmt::index8: return lock.bits[0];
    default: return 0;
    }
}

Rect Image::rect() const { return Rect{0, 0, width, height}; }

void Image::opaque_bounds(Rect& out)
{
    const int32_t id = format.id();
    // An id outside this range leaves out untouched; past this point out is at least set to an
    // empty rectangle.
    if (id < fmt::rgb888 || id >= fmt::count)
        return;
    Lock lock(*this, nullptr, lock_read);
    out = Rect{};
    if (!lock.bits)
        return;
    const int32_t bytes = bytes_per_pixel[id];
    uint32_t mask;
    switch (id) {
    case fmt::rgb888:
    case fmt::rgbx8888: mask = 0xFFFFFF; break;
    case fmt::rgbx5551: mask = 0x7FFF; break;
    case fmt::rgbx4444: mask = 0x0FFF; break;
    case fmt::index8: mask = 0xFF; break;
    case fmt::raw32: mask = 0xFFFFFFFF; break;
    default: mask = 0xFFFF; break;
    }
    if (id == fmt::rgba8888) {
        // Here alpha alone decides; the colour key is not consulted.
        scan_bounds(lock, width, height, bytes, out, [](const uint8_t* p) { return p[3] != 0; });
        return;
    }
    // Key and pixel are both masked so that unused bits cannot make them differ. In Rgbx5551 a key
    // of 0x8001 becomes 0x0001 and matches the stored values 0x0001 and 0x8001.
    const uint32_t k = key & mask;
    const int32_t read = id == fmt::rgbx8888 ? 3 : bytes;
    scan_bounds(lock, width, height, bytes, out,
                [&](const uint8_t* p) { return (win32::read_uint_le(p, read) & mask) != k; });
}

ImageContext& Image::context() const { return ImageContext::instance(); }

void Image::reset(int32_t w, int32_t h, const PelFmt& fmt_)
{
    // A format with no pixel size counts as 4 bytes, as in ImageRow::alloc_pixels. An image of
    // 30000 x 30000 at 4 bytes needs 3600000000 bytes and is refused.
    const int64_t bytes = int64_t(pixel_bytes(fmt_.id()) ? pixel_bytes(fmt_.id()) : 4) * w * h;
    if (w < 0 || h < 0 || bytes > std::numeric_limits<int32_t>::max())
        TOVAK_RAISE("tovak::g::Image::reset", tovak::Exception("image size out of range"));
    // The old pixels go first, and the new size and format are set before alloc_pixels, which
    // computes the block from them.
    free_pixels();
    width = w;
    height = h;
    format = fmt_;
    alloc_pixels();
    if (clip_on)
        clip = Rect{0, 0, w, h};
}

void Image::apply(Op& op)
{
    SavedPointers saved(op);
    Rect r = op.rect ? *op.rect : rect();
    if (clip_on) {
        if (r.width() < 1 || r.height() < 1)
            return;
        r.left = std::max(r.left, clip.left);
        r.top = std::max(r.top, clip.top);
        // A rectangle wholly outside the clip becomes empty, and the entry still runs with it. For
        // 0 to 10 against a clip of 20 to 30, left becomes 20 and right is raised from 10 to 20.
        r.right = std::max(std::min(r.right, clip.right), r.left);
        r.bottom = std::max(std::min(r.bottom, clip.bottom), r.top);
    }
    // The operation sees the clipped copy, so the caller's rectangle is not changed. op.image is
    // not set here; the caller must have done that.
    op.rect = &r;
    detail::dispatch(*this, op);
}

void Image::apply(const Rect& dst_rect, Image& source, const Rect* source_rect, BOp& op)
{
    Rect s = source_rect ? *source_rect : source.rect();
    if (clip_on) {
        const Rect d{std::max(dst_rect.left, clip.left), std::max(dst_rect.top, clip.top),
                     std::min(dst_rect.right, clip.right), std::min(dst_rect.bottom, clip.bottom)};
        const int32_t w = std::max(d.right, d.left) - d.left, h = std::max(d.bottom, d.top) - d.top;
        if (w == 0 || h == 0)
            return;
        // The source has to shift with the target here, because the one-image apply cuts only
        // op.rect. With a target from 10 to 30, a clip from 15 to 40 and a source starting at 0, w
        // is 15 and the source becomes 5 to 20.
        s.left += d.left - dst_rect.left;
        s.top += d.top - dst_rect.top;
        s.right = s.left + w;
        s.bottom = s.top + h;
    }
    Rect d = dst_rect;
    Rect* const old_rect = op.rect;
    Image* const old_source = op.source;
    Rect* const old_source_rect = op.source_rect;
    // The operation is about to point at the locals s and d, so its old pointers are put back even
    // when an entry throws.
    struct Restore {
        BOp& op;
        Rect* rect;
        Image* source;
        Rect* source_rect;
        ~Restore()
        {
            op.rect = rect;
            op.source = source;
            op.source_rect = source_rect;
        }
    } restore{op, old_rect, old_source, old_source_rect};
    op.rect = &d;
    op.image = this;
    op.source = &source;
    op.source_rect = &s;
    apply(op);
}

void Image::fill(uint32_t value, const Rect* r)
{
    ImageContext& ctx = context();
    UOpFillStd* op = ctx.make_fill(value);
    struct Release {
        ImageContext& ctx;
        Op* op;
        ~Release() { ctx.release(op); }
    } release{ctx, op};
    op->image = this;
    // The cast is harmless to the caller's rectangle: apply copies it and points the operation at
    // the copy before any entry runs.
    op->rect = const_cast<Rect*>(r);
    apply(*op);
}

void Image::assign(int32_t x, int32_t y, Image& source, const Rect* source_rect)
{
    const Rect s = source_rect ? *source_rect : source.rect();
    // The destination takes its size from the source rectangle, so the copy does not scale.
    const Rect d{x, y, x + s.width(), y + s.height()};
    ImageContext& ctx = context();
    OpAssignStd* op = ctx.make_assign();
    struct Release {
        ImageContext& ctx;
        Op* op;
        ~Release() { ctx.release(op); }
    } release{ctx, op};
    apply(d, source, &s, *op);
}

} // namespace tovak::g
