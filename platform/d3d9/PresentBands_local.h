#pragma once
// Private to the present's SIMD kernels (PresentAvx2.cpp, PresentAvx512.cpp): which source rows a
// destination row lerps, and the walk down the destination rows of a kernel that mixes source rows
// a band at a time into rows of vectors and lerps each destination row from two of them (or one
// alone); the kernel supplies the vector, the mixes and the lerps. Everything here sits in an
// unnamed namespace, so that each kernel's file, compiled for its own instruction set, has its own
// copy and no function built for one instruction set is ever linked in place of another's.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace d3d9::detail {
namespace {

// Whether each byte of m is 0 or 255.
inline bool whole_bytes(uint32_t m)
{
    for (int i = 0; i < 4; ++i)
        if (const uint32_t b = m >> (8 * i) & 255; b != 0 && b != 255)
            return false;
    return true;
}

// Source rows mixed per band (two bands: the rows the next destination rows need, and the last
// one before them, which a destination row may still lerp with).
constexpr int32_t present_band = 8;

// The source rows a destination row y lerps: y0 and y1 by fy, y1 -1 where the row is y0's mix
// alone; dv the step, h the source's height.
inline void present_rows_of(int32_t y, int32_t dv, int32_t h, int32_t& y0, int32_t& y1, uint32_t& fy)
{
    const int32_t t = dv / 2 + dv * y - 32768;
    auto clamped = [h](int32_t r) { return r < 0 ? 0 : r > h - 1 ? h - 1 : r; };
    y0 = clamped(t >> 16);
    y1 = clamped((t >> 16) + 1);
    fy = uint32_t(t >> 8) & 255;
    if (fy == 0 || y1 == y0)
        y1 = -1;
}

// The dh destination rows from out (out_pitch apart) of the source rows from src (pitch apart, h
// of them), through kernel K:
//   K::Mixed             a vector of mixed pixels, stored as the kernel's vector of bytes;
//   k.blocks()           the vectors of a mixed row;
//   k.mix(into, stride, rows, n)
//                        the n source rows rows[0..n) (rising) mixed into into + i * stride;
//   k.lerp_row(out, a, b, f)        one destination row, of mixed rows a and b by f (b null: a alone);
//   k.lerp_rows(out0, out1, a, b, f0, f1)
//                        two destination rows that lerp the same two mixed rows.
template <class K>
void present_bands(K& k, uint32_t* out, int32_t out_pitch, int32_t dh, const uint32_t* src, int32_t pitch, int32_t h,
                   int32_t dv)
{
    using Mixed = typename K::Mixed;
    thread_local std::vector<Mixed> storage;
    const int32_t blocks = k.blocks();
    storage.resize(size_t(2 * present_band) * size_t(blocks));
    Mixed* const mixed = storage.data();
    // The source rows each band holds, in rising order; top is the last one mixed.
    int32_t held[2][present_band], count[2] = {0, 0}, filling = 1, top = -1;
    auto find = [&](int32_t r) {
        for (int32_t s = 0; s < 2; ++s)
            for (int32_t i = 0; i < count[s]; ++i)
                if (held[s][i] == r)
                    return mixed + size_t(s * present_band + i) * size_t(blocks);
        return static_cast<Mixed*>(nullptr);
    };
    for (int32_t y = 0; y < dh; ++y) {
        int32_t y0, y1;
        uint32_t fy;
        present_rows_of(y, dv, h, y0, y1, fy);
        if ((y1 > y0 ? y1 : y0) > top) {
            // The rows needed from here on, up to a band, into the band that does not hold y0
            // (rows only rise, so a held y0 is the last row of the other band).
            filling ^= 1;
            const uint32_t* rows[present_band];
            int32_t n = 0;
            for (int32_t next = y; next < dh && n < present_band; ++next) {
                int32_t r[2];
                uint32_t unused;
                present_rows_of(next, dv, h, r[0], r[1], unused);
                for (int32_t row : r)
                    if (row > top && n < present_band) {
                        held[filling][n] = row;
                        rows[n++] = src + size_t(row) * size_t(pitch);
                        top = row;
                    }
            }
            count[filling] = n;
            k.mix(mixed + size_t(filling * present_band) * size_t(blocks), size_t(blocks), rows, n);
        }
        int32_t next0 = -1, next1 = -1;
        uint32_t next_fy = 0;
        if (y1 >= 0 && y + 1 < dh)
            present_rows_of(y + 1, dv, h, next0, next1, next_fy);
        if (y1 >= 0 && next0 == y0 && next1 == y1) {
            k.lerp_rows(out + size_t(y) * size_t(out_pitch), out + size_t(y + 1) * size_t(out_pitch), find(y0),
                        find(y1), fy, next_fy);
            ++y;
        } else
            k.lerp_row(out + size_t(y) * size_t(out_pitch), find(y0), y1 < 0 ? nullptr : find(y1), fy);
    }
}

} // namespace
} // namespace d3d9::detail
