#pragma once
// Small helpers for the imaging tests: raw pixel access and images filled from lists.
#include <cstdint>
#include <vector>

#include "imaging/ImageRow.h"
#include "imaging/PixelFormat.h"

namespace imaging_test {

using namespace tovak::g;

inline uint32_t raw_at(Image& img, int32_t x, int32_t y)
{
    const Rect r{x, y, x + 1, y + 1};
    Image::Lock lock(img, &r, lock_read);
    uint32_t v = 0;
    for (int32_t i = 0; i < pixel_bytes(img.format.id()); ++i)
        v |= uint32_t(lock.bits[i]) << (8 * i);
    return v;
}

inline void set_raw(Image& img, int32_t x, int32_t y, uint32_t v)
{
    const Rect r{x, y, x + 1, y + 1};
    Image::Lock lock(img, &r, lock_read_write);
    for (int32_t i = 0; i < pixel_bytes(img.format.id()); ++i)
        lock.bits[i] = uint8_t(v >> (8 * i));
}

// An image of w x h pixels of the format, row by row from values (repeated when shorter).
struct TestImage : ImageRow {
    TestImage(int32_t id, int32_t w, int32_t h, const std::vector<uint32_t>& values) : ImageRow(w, h, PelFmt(id))
    {
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                set_raw(*this, x, y, values.empty() ? 0 : values[size_t(y * w + x) % values.size()]);
    }
};

inline std::vector<uint32_t> pixels_of(Image& img)
{
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < img.height; ++y)
        for (int32_t x = 0; x < img.width; ++x)
            out.push_back(raw_at(img, x, y));
    return out;
}

// The bytes of the whole pixel block, for byte-exact comparisons.
inline std::vector<uint8_t> bytes_of(ImageRow& img)
{
    return std::vector<uint8_t>(img.pixels(), img.pixels() + size_t(img.pitch()) * size_t(img.height));
}

inline const int32_t direct_formats[] = {fmt::rgb888,   fmt::rgbx8888, fmt::rgba8888, fmt::rgb565,
                                         fmt::rgbx5551, fmt::rgba5551, fmt::rgbx4444, fmt::rgba4444};

inline uint32_t format_mask(int32_t id)
{
    const int32_t b = pixel_bytes(id);
    return b >= 4 ? 0xFFFFFFFFu : ((1u << (8 * b)) - 1u);
}

} // namespace imaging_test
