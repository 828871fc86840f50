/*
 * Scales an image into another, or in place, by nearest neighbour or by averaging. Image::resize
 * settles the simple cases, resets the destination, locks both images and calls one of two
 * dispatchers, which differ only in whether averages leave out key pixels. The dispatcher turns
 * the run-time format id and mode into one template instance, so the pixel loops themselves test
 * neither. Destination and source must share one format, as the loops copy or average raw channels
 * without converting; resize ensures this by resetting to the source's format.
 */
#include "imaging/Resample.h"

#include <cstring>

#include "imaging/ImageRow.h"
#include "imaging/PixelRules_local.h"
#include "imaging/ResampleAverage.h"
#include "imaging/Resample_local.h"
#include "tovak/Exception.h"

namespace tovak::g {

namespace {

// The layout decides at compile time whether alpha is averaged as a fourth channel. Without Keyed
// the key is dropped here, so pixels equal to it count like the rest.
template <class F, bool Keyed>
auto make_collector(uint32_t key)
{
    constexpr bool alpha = PixelLayout<F>::ab != 0;
    if constexpr (Keyed)
        return PixelCollector<F, alpha, true>(key);
    else
        return PixelCollector<F, alpha, false>();
}

template <class F, bool Keyed>
void average(int32_t mode, Image::Lock& dst, int32_t dw, int32_t dh, Image::Lock& src, int32_t sw, int32_t sh,
             uint32_t key)
{
    // The edge policy objects are passed only for their types, which choose the instance.
    auto run = [&](auto ex, auto ey, uint32_t k) {
        resample_average<F, decltype(ex), decltype(ey)>(dst.bits, dst.pitch, dw, dh, src.bits, src.pitch, sw, sh,
                                                        make_collector<F, Keyed>(k));
    };
    // The policy matters most at the borders. Enlarging 2 columns to 4, clamping samples at 0,
    // 0.25, 0.5 and 0.75, while wrapping samples at 0, 0.5, 1 and 1.5, the last blending column 1
    // with column 0.
    switch (mode) {
    case resample_clamp: run(EdgeClamp{}, EdgeClamp{}, key); break;
    case resample_wrap_x: run(EdgeWrap{}, EdgeClamp{}, key); break;
    case resample_wrap_y: run(EdgeClamp{}, EdgeWrap{}, key); break;
    // Both axes wrapping compares an Rgba8888 key as opaque.
    case resample_wrap_xy: run(EdgeWrap{}, EdgeWrap{}, std::is_same_v<F, Rgba8888> ? (key | 0xFF000000u) : key); break;
    default: break;
    }
}

// Shrinking 4 columns to 2 gives a step of 131072 and a start of 65536, so source columns 1 and 3
// are copied.
template <int Bytes>
void nearest(Image::Lock& dst, int32_t dw, int32_t dh, Image::Lock& src, int32_t sw, int32_t sh)
{
    scale_nearest<Bytes>(dst.bits, dst.pitch, dw, dh, src.bits, src.pitch, sw, sh);
}

template <bool Keyed>
void dispatch(int32_t dw, int32_t dh, int32_t mode, Image::Lock& dst, Image::Lock& src, uint32_t key,
              const PelFmt& dst_format, const Image& read)
{
    const int32_t sw = read.width, sh = read.height;
    // The loops divide by dw and dh and read at least one source pixel, so sizes below 1 must stop
    // here.
    if (!dst.bits || !src.bits || dw < 1 || dh < 1 || sw < 1 || sh < 1)
        return;
    const int32_t id = dst_format.id();
    // Index8 pixels are palette indices, whose mean would name an unrelated colour: 2 and 200
    // would give 101. Nearest neighbour takes no key, so key pixels are copied like any others.
    if (mode == resample_nearest || (mode >= resample_clamp && mode <= resample_wrap_xy && id == fmt::index8)) {
        switch (id) {
        case fmt::rgb888: nearest<3>(dst, dw, dh, src, sw, sh); break;
        case fmt::rgbx8888:
        case fmt::rgba8888: nearest<4>(dst, dw, dh, src, sw, sh); break;
        case fmt::rgb565:
        case fmt::rgbx5551:
        case fmt::rgba5551:
        case fmt::rgbx4444:
        case fmt::rgba4444: nearest<2>(dst, dw, dh, src, sw, sh); break;
        case fmt::index8: nearest<1>(dst, dw, dh, src, sw, sh); break;
        default: break;
        }
        return;
    }
    switch (id) {
    case fmt::rgb888: average<Rgb888, Keyed>(mode, dst, dw, dh, src, sw, sh, key); break;
    case fmt::rgbx8888: average<Rgbx8888, Keyed>(mode, dst, dw, dh, src, sw, sh, key); break;
    case fmt::rgba8888: average<Rgba8888, Keyed>(mode, dst, dw, dh, src, sw, sh, key); break;
    case fmt::rgb565: average<Rgb565, Keyed>(mode, dst, dw, dh, src, sw, sh, key); break;
    case fmt::rgbx5551: average<Rgbx5551, Keyed>(mode, dst, dw, dh, src, sw, sh, key); break;
    case fmt::rgba5551: average<Rgba5551, Keyed>(mode, dst, dw, dh, src, sw, sh, key); break;
    case fmt::rgbx4444: average<Rgbx4444, Keyed>(mode, dst, dw, dh, src, sw, sh, key); break;
    case fmt::rgba4444: average<Rgba4444, Keyed>(mode, dst, dw, dh, src, sw, sh, key); break;
    default: break;
    }
}

bool resample_supported(int32_t mode, int32_t id)
{
    // The range test relies on the format ids running without a gap from rgb888 to index8.
    return mode >= resample_nearest && mode <= resample_wrap_xy && id >= fmt::rgb888 && id <= fmt::index8;
}

void zero_fill(Image::Lock& lock, const Image& image)
{
    if (!lock.bits)
        return;
    const size_t row = size_t(pixel_bytes(image.format.id())) * size_t(image.width);
    for (int32_t y = 0; y < image.height; ++y)
        std::memset(lock.bits + intptr_t(y) * lock.pitch, 0, row);
}

// A copy of source at its own size: pixels, format and colour key (key pixels included).
void copy_keyed(Image& to, Image& source)
{
    to.reset(source.width, source.height, source.format);
    if (source.key_on) {
        // The key goes in first, so any pixel that assign leaves unwritten because it matches the
        // key still holds the key.
        detail::prefill(to, source.key);
        to.key_on = true;
        to.key = source.key;
        to.key_rgb = source.key_rgb;
    }
    to.assign(0, 0, source, nullptr);
}

} // namespace

namespace detail {

void prefill(Image& image, uint32_t value)
{
    Image::Lock lock(image, nullptr, lock_read_write);
    if (!lock.bits)
        return;
    const int32_t w = lock.rect.width();
    for (int32_t y = 0; y < lock.rect.height(); ++y) {
        uint8_t* row = lock.bits + intptr_t(y) * lock.pitch;
        // The value is raw, so only the pixel size selects the loop; a size outside 1 to 4 writes
        // nothing.
        switch (pixel_bytes(image.format.id())) {
        case 1: plain::fill_row<1>(row, w, value); break;
        case 2: plain::fill_row<2>(row, w, value); break;
        case 3: plain::fill_row<3>(row, w, value); break;
        case 4: plain::fill_row<4>(row, w, value); break;
        default: break;
        }
    }
}

} // namespace detail

void resample_keyed(int32_t dw, int32_t dh, int32_t mode, Image::Lock& dst, Image::Lock& src, uint32_t key,
                    const PelFmt& dst_format, const Image& read)
{
    dispatch<true>(dw, dh, mode, dst, src, key, dst_format, read);
}

void resample(int32_t dw, int32_t dh, int32_t mode, Image::Lock& dst, Image::Lock& src, uint32_t key,
              const PelFmt& dst_format, const Image& read)
{
    dispatch<false>(dw, dh, mode, dst, src, key, dst_format, read);
}

// The order of steps matters: an equal size returns before the length limit is checked, and the
// limit is checked before the destination is touched. A source length of 32768 shifted left by 16
// would be 2^31, one past the int32_t maximum, when scaled to a single pixel.
void Image::resize(Image& source, int32_t w, int32_t h, int32_t mode)
{
    if (source.width == w && source.height == h) {
        if (&source != this)
            copy_keyed(*this, source);
        return;
    }
    // The 16.16 steps hold source lengths below 32768 only.
    if (source.width > 32767 || source.height > 32767)
        TOVAK_RAISE("tovak::g::Image::resize", tovak::Exception("image size out of range"));
    // Declared ahead of the locks so that it is destroyed after them; src may refer to this image.
    std::unique_ptr<ImageRow> copy;
    Image* read = &source;
    // The reset below would otherwise replace the very pixels that are still to be read.
    if (&source == this) {
        copy = std::make_unique<ImageRow>();
        copy_keyed(*copy, source);
        read = copy.get();
    }
    reset(w, h, read->format);
    if (w < 1 || h < 1)
        return;
    Lock dst(*this, nullptr, lock_discard);
    Lock src(*read, nullptr, lock_read);
    // Unsupported modes and formats, and an empty source, leave zeros rather than stale memory.
    if (!resample_supported(mode, format.id()) || read->width < 1 || read->height < 1) {
        zero_fill(dst, *this);
        return;
    }
    if (read->key_on)
        resample_keyed(w, h, mode, dst, src, read->key, format, *read);
    else
        resample(w, h, mode, dst, src, read->key, format, *read);
}

} // namespace tovak::g
