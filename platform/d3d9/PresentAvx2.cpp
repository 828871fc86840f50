// The present's AVX2 kernel: each source row mixed once into 16-bit channels (the row mix's
// bytes, kept unpacked), two mixed rows lerped into each destination row eight pixels at a time.
// The plain formulas exactly: lerp(a, b, f) = (a (256 - f) + b f + 128) >> 8 = a + ((b - a) f + 128) >> 8,
// the latter a multiply-high with rounding of b - a by f << 7. The channels of eight pixels are
// kept as two registers of words, red and blue (pixel & 0x00FF00FF) and alpha and green
// ((pixel >> 8) & 0x00FF00FF), so that they need no unpacking and pack back with a shift and an or.
#include "d3d9/Present_local.h"

#if defined(__AVX2__)
#include <algorithm>
#include <vector>

#include <immintrin.h>

namespace d3d9::detail {

namespace {

// How one block of eight destination columns reads a source row: the window of eight texels at
// `at` and, for each column, the places in it of its left texel (bits 0-2) and its right one
// (bits 8-10), the row mix's clamped indices; or, where the columns spread wider (`at` negative),
// their indices gathered. The weight f << 7 of each column in both words of its lane.
struct Block {
    __m256i places, weights;
};

struct Plan {
    std::vector<Block> blocks;
    std::vector<int32_t> at;
    std::vector<Block> gathered; // per block: the left indices in places, the right ones in weights
};

// The blocks of u = du / 2 + i du over dw columns (lanes past the end repeat the last column), the
// coordinates clamped as the row mix clamps them.
void plan_blocks(Plan& plan, int32_t w, int32_t du, int32_t dw)
{
    const int32_t blocks = (dw + 7) / 8;
    plan.blocks.resize(size_t(blocks));
    plan.at.resize(size_t(blocks));
    plan.gathered.resize(size_t(blocks));
    const int32_t u0 = du / 2;
    for (int32_t b = 0; b < blocks; ++b) {
        alignas(32) int32_t left[8], right[8], places[8], weights[8];
        for (int32_t j = 0; j < 8; ++j) {
            const int32_t k = std::min(8 * b + j, dw - 1);
            const int32_t t = int32_t(int64_t(u0) + int64_t(k) * du) - 32768;
            const int32_t x0 = t >> 16;
            left[j] = std::clamp(x0, 0, w - 1);
            right[j] = std::clamp(x0 + 1, 0, w - 1);
            const uint32_t f7 = (uint32_t(t >> 8) & 255) << 7;
            weights[j] = int32_t(f7 | f7 << 16);
        }
        const int32_t lo = *std::min_element(left, left + 8), hi = *std::max_element(right, right + 8);
        int32_t at = -1;
        if (hi - lo <= 7)
            at = std::min(lo, w - 8);
        for (int32_t j = 0; j < 8; ++j)
            places[j] = at < 0 ? 0 : (left[j] - at) | (right[j] - at) << 8;
        plan.at[size_t(b)] = at;
        plan.blocks[size_t(b)].places = _mm256_load_si256(reinterpret_cast<const __m256i*>(places));
        plan.blocks[size_t(b)].weights = _mm256_load_si256(reinterpret_cast<const __m256i*>(weights));
        plan.gathered[size_t(b)].places = _mm256_load_si256(reinterpret_cast<const __m256i*>(left));
        plan.gathered[size_t(b)].weights = _mm256_load_si256(reinterpret_cast<const __m256i*>(right));
    }
}

// Eight mixed pixels as words: red and blue, alpha and green.
struct Words {
    __m256i rb, ag;
};

inline __m256i load8(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }

// One source row mixed over its n blocks.
void mix_row(Words* out, const uint32_t* row, const Plan& plan, int32_t n, __m256i mask)
{
    const __m256i low = _mm256_set1_epi16(0x00FF);
    const Block* blocks = plan.blocks.data();
    const int32_t* at = plan.at.data();
    for (int32_t b = 0; b < n; ++b) {
        __m256i c0, c1;
        if (at[b] >= 0) {
            const __m256i window = _mm256_or_si256(load8(row + at[b]), mask);
            c0 = _mm256_permutevar8x32_epi32(window, blocks[b].places);
            c1 = _mm256_permutevar8x32_epi32(window, _mm256_srli_epi32(blocks[b].places, 8));
        } else {
            const Block& g = plan.gathered[size_t(b)];
            c0 = _mm256_or_si256(_mm256_i32gather_epi32(reinterpret_cast<const int*>(row), g.places, 4), mask);
            c1 = _mm256_or_si256(_mm256_i32gather_epi32(reinterpret_cast<const int*>(row), g.weights, 4), mask);
        }
        const __m256i f = blocks[b].weights;
        const __m256i rb0 = _mm256_and_si256(c0, low), rb1 = _mm256_and_si256(c1, low);
        const __m256i ag0 = _mm256_srli_epi16(c0, 8), ag1 = _mm256_srli_epi16(c1, 8);
        out[b].rb = _mm256_add_epi16(rb0, _mm256_mulhrs_epi16(_mm256_sub_epi16(rb1, rb0), f));
        out[b].ag = _mm256_add_epi16(ag0, _mm256_mulhrs_epi16(_mm256_sub_epi16(ag1, ag0), f));
    }
}

inline __m256i pack(__m256i rb, __m256i ag) { return _mm256_or_si256(rb, _mm256_slli_epi16(ag, 8)); }

inline void store_block(uint32_t* out, int32_t n, __m256i v)
{
    if (n >= 8)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), v);
    else
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out),
                               _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)), v);
}

// A destination row of n pixels, block by block, the next destination row (when there is one)
// fetched for writing meanwhile, so that its stores find their lines in the cache.
template <class Block8>
inline void store_row(uint32_t* out, const uint32_t* next, int32_t n, Block8 block)
{
    const int32_t whole = n / 8;
    if (next)
        for (int32_t i = 0; i < whole; ++i) {
            if ((i & 1) == 0)
                __builtin_prefetch(next + 8 * i, 1, 3);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * i), block(i));
        }
    else
        for (int32_t i = 0; i < whole; ++i)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * i), block(i));
    if (whole * 8 < n)
        store_block(out + 8 * whole, n - 8 * whole, block(whole));
}

// n pixels of a destination row: the lerp of two mixed rows by f (f > 0), or the first one alone.
void lerp_row(uint32_t* out, const uint32_t* next, const Words* a, const Words* b, uint32_t f, int32_t n)
{
    if (!b) {
        store_row(out, next, n, [a](int32_t i) { return pack(a[i].rb, a[i].ag); });
        return;
    }
    const __m256i f7 = _mm256_set1_epi16(int16_t(f << 7));
    store_row(out, next, n, [a, b, f7](int32_t i) {
        const __m256i rb = _mm256_add_epi16(a[i].rb, _mm256_mulhrs_epi16(_mm256_sub_epi16(b[i].rb, a[i].rb), f7));
        const __m256i ag = _mm256_add_epi16(a[i].ag, _mm256_mulhrs_epi16(_mm256_sub_epi16(b[i].ag, a[i].ag), f7));
        return pack(rb, ag);
    });
}

} // namespace

bool present_linear_avx2(uint32_t* out, int32_t out_pitch, int32_t dw, int32_t dh, const uint32_t* src, int32_t pitch,
                         int32_t w, int32_t h, uint32_t m, int32_t du, int32_t dv)
{
    if (w < 8 || dw < 1 || dh < 1)
        return false;
    thread_local Plan plan;
    thread_local std::vector<Words> words;
    plan_blocks(plan, w, du, dw);
    const int32_t blocks = int32_t(plan.blocks.size());
    words.resize(size_t(2 * blocks));
    // Two mixed rows and the source rows they hold.
    Words* const rows[2] = {words.data(), words.data() + blocks};
    int32_t held[2] = {-1, -1};
    const __m256i mask = _mm256_set1_epi32(int32_t(m));
    auto mixed = [&](int32_t y, int32_t keep) {
        if (held[0] == y)
            return rows[0];
        if (held[1] == y)
            return rows[1];
        const int32_t slot = held[0] == keep ? 1 : 0;
        mix_row(rows[slot], src + size_t(y) * size_t(pitch), plan, blocks, mask);
        held[slot] = y;
        return rows[slot];
    };
    for (int32_t y = 0; y < dh; ++y) {
        const int32_t t = dv / 2 + dv * y - 32768;
        auto clamped = [h](int32_t r) { return r < 0 ? 0 : r > h - 1 ? h - 1 : r; };
        const int32_t y0 = clamped(t >> 16), y1 = clamped((t >> 16) + 1);
        const uint32_t fy = uint32_t(t >> 8) & 255;
        const Words* a = mixed(y0, -1);
        uint32_t* row = out + size_t(y) * size_t(out_pitch);
        lerp_row(row, y + 1 < dh ? row + out_pitch : nullptr, a, fy == 0 || y1 == y0 ? nullptr : mixed(y1, y0), fy, dw);
    }
    return true;
}

} // namespace d3d9::detail

#else

namespace d3d9::detail {

bool present_linear_avx2(uint32_t*, int32_t, int32_t, int32_t, const uint32_t*, int32_t, int32_t, int32_t, uint32_t,
                         int32_t, int32_t)
{
    return false;
}

} // namespace d3d9::detail

#endif
