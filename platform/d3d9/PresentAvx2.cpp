// The present's AVX2 kernel: source rows mixed a band at a time into rows of bytes, two mixed rows
// lerped into each destination row eight pixels at a time. The plain formulas exactly, on each
// channel: lerp(a, b, f) = (a (256 - f) + b f + 128) >> 8 for the row mix (f the column's weight)
// and again for the lerp of two mixed rows (f the row's weight). Both are one multiply-add of
// byte pairs: with the channels less 128 (signed bytes) and the weights 256 - f and f (unsigned
// bytes), the sum is a (256 - f) + b f - 32768, which a signed word holds exactly; adding 128 and
// shifting by 8 (a rounding multiply-high by 128) gives the channel less 128 again, which a signed
// pack and a flip of the top bit turn back into the channel. A weight of 0 (256 - f = 256) reads
// the same texel twice with the weights 128 and 128. The mask is or-ed into the texels, so that a
// destination row is its lerp alone; where its bytes are whole (the alpha of an X8 target), its
// channels are cleared instead (0, the channel less 128, stays 0 through the mixes and lerps) and
// set by the last flip, the byte shuffles clearing them for nothing.
//
// The whole width is mixed and lerped at once, not in column strips that would keep a strip's
// plan and mixed rows in the first-level cache: the kernel is bound by its arithmetic (with the
// source and destination held in the caches it takes nearly as long), and strips measured slower,
// each strip of a row paying the row's set-up again, and its reads and writes broken into runs too
// short for the hardware prefetch to follow. Mixed rows kept as words (so that a lerp is a
// subtract, a multiply-high and an add, unpacked never) measured a quarter slower, their twice the
// bytes read back from the second-level cache; so did lerping a band's destination rows block by
// block as the band is mixed, the stores of a dozen rows at once slowing the mixes.
#include "d3d9/Present_local.h"

#if defined(__AVX2__)
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include <immintrin.h>

#include "d3d9/PresentBands_local.h"

namespace d3d9::detail {

namespace {

// How one block of eight destination columns reads a source row: the window of eight texels at
// `at` and, for each column, the places in it of its left and right texel; or, where the columns
// spread wider (`at` -1), their indices gathered; or (`at` -2, the most blocks of an up-scale) the
// byte shuffles that make the unpacks from the lanes of Lanes. The weights (256 - f, f) of each channel
// in the order the byte unpacks leave the columns in: 0, 1, 4, 5 (lo) and 2, 3, 6, 7 (hi).
struct Block {
    __m256i left, right, w_lo, w_hi;
};

// Where a block whose unpacks are each one byte shuffle within the lanes reads a source row: lo
// (columns 0, 1 | 4, 5) from lane 0 of the eight texels at lo[0] and lane 1 of those at lo[1], hi
// (columns 2, 3 | 6, 7) alike. Two lane-crossing permutes cost more than the rest of a block's mix,
// and most blocks need only one load for each half.
struct Lanes {
    int32_t lo[2], hi[2];
};

// The plan of a row mix, kept while the stretch (source width, step, destination width) and the
// cleared channels stay the same, as they do from one present to the next.
struct Plan {
    int32_t w = 0, du = 0, dw = 0;
    uint32_t cleared = 0;
    std::vector<Block> blocks;
    std::vector<int32_t> at;
    std::vector<Lanes> lanes;
};

// Where eight texels read at s hold, in lane `lane`, the texels first..last of a column pair: the
// lowest such s in [0, w - 8], or -1.
int32_t lane_window(int32_t first, int32_t last, int lane, int32_t w)
{
    const int32_t s = std::max(last - 3 - 4 * lane, 0);
    return s <= std::min(first - 4 * lane, w - 8) ? s : -1;
}

// The blocks of u = du / 2 + i du over dw columns (lanes past the end repeat the last column), the
// coordinates clamped as the row mix clamps them; the byte shuffles clear the channels of cleared.
void plan_blocks(Plan& plan, int32_t w, int32_t du, int32_t dw, uint32_t cleared)
{
    if (plan.w == w && plan.du == du && plan.dw == dw && plan.cleared == cleared && !plan.blocks.empty())
        return;
    plan.w = w;
    plan.du = du;
    plan.dw = dw;
    plan.cleared = cleared;
    const int32_t blocks = (dw + 7) / 8;
    plan.blocks.resize(size_t(blocks));
    plan.at.resize(size_t(blocks));
    plan.lanes.resize(size_t(blocks));
    const int32_t u0 = du / 2;
    for (int32_t b = 0; b < blocks; ++b) {
        alignas(32) int32_t left[8], right[8];
        alignas(32) uint8_t w_lo[32], w_hi[32];
        uint8_t g[8], f[8];
        for (int32_t j = 0; j < 8; ++j) {
            const int32_t k = std::min(8 * b + j, dw - 1);
            const int32_t t = int32_t(int64_t(u0) + int64_t(k) * du) - 32768;
            const int32_t x0 = t >> 16;
            left[j] = std::clamp(x0, 0, w - 1);
            right[j] = std::clamp(x0 + 1, 0, w - 1);
            const uint32_t fx = uint32_t(t >> 8) & 255;
            g[j] = fx ? uint8_t(256 - fx) : 128;
            f[j] = fx ? uint8_t(fx) : 128;
            if (!fx)
                right[j] = left[j];
        }
        constexpr int lo_columns[4] = {0, 1, 4, 5}, hi_columns[4] = {2, 3, 6, 7};
        for (int q = 0; q < 4; ++q)
            for (int c = 0; c < 4; ++c) {
                w_lo[8 * q + 2 * c] = g[lo_columns[q]];
                w_lo[8 * q + 2 * c + 1] = f[lo_columns[q]];
                w_hi[8 * q + 2 * c] = g[hi_columns[q]];
                w_hi[8 * q + 2 * c + 1] = f[hi_columns[q]];
            }
        // Each pair's texels in one lane, a load shared by both lanes where one fits them.
        Lanes lanes;
        alignas(32) uint8_t pick[2][32];
        bool in_lanes = true;
        for (int half = 0; half < 2; ++half) {
            int32_t* at = half ? lanes.hi : lanes.lo;
            const int c0 = 2 * half, c1 = 4 + 2 * half;
            for (int lane = 0; lane < 2; ++lane) {
                at[lane] = lane_window(left[c0 + 4 * lane], right[c0 + 4 * lane + 1], lane, w);
                in_lanes = in_lanes && at[lane] >= 0;
            }
            const int32_t shared = std::max({right[c0 + 1] - 3, right[c1 + 1] - 7, 0});
            if (shared <= std::min({left[c0], left[c1] - 4, w - 8}))
                at[0] = at[1] = shared;
            for (int lane = 0; lane < 2 && in_lanes; ++lane)
                for (int s = 0; s < 2; ++s) {
                    const int c = 4 * lane + 2 * half + s;
                    const int32_t base = at[lane] + 4 * lane;
                    for (int ch = 0; ch < 4; ++ch) {
                        const bool clear = (cleared >> (8 * ch) & 255) != 0;
                        pick[half][16 * lane + 8 * s + 2 * ch] = clear ? 0x80 : uint8_t(4 * (left[c] - base) + ch);
                        pick[half][16 * lane + 8 * s + 2 * ch + 1] = clear ? 0x80 : uint8_t(4 * (right[c] - base) + ch);
                    }
                }
        }
        plan.lanes[size_t(b)] = lanes;
        const int32_t lo = *std::min_element(left, left + 8), hi = *std::max_element(right, right + 8);
        const int32_t at = in_lanes ? -2 : hi - lo <= 7 ? std::min(lo, w - 8) : -1;
        if (in_lanes) {
            std::memcpy(left, pick[0], 32);
            std::memcpy(right, pick[1], 32);
        }
        if (at >= 0)
            for (int32_t j = 0; j < 8; ++j) {
                left[j] -= at;
                right[j] -= at;
            }
        plan.at[size_t(b)] = at;
        Block& block = plan.blocks[size_t(b)];
        block.left = _mm256_load_si256(reinterpret_cast<const __m256i*>(left));
        block.right = _mm256_load_si256(reinterpret_cast<const __m256i*>(right));
        block.w_lo = _mm256_load_si256(reinterpret_cast<const __m256i*>(w_lo));
        block.w_hi = _mm256_load_si256(reinterpret_cast<const __m256i*>(w_hi));
    }
}

// What the row mix does with the mask: nothing (no mask), or it into the texels, or clear its
// channels (its bytes whole).
enum class Mask { none, ored, cleared };

// lerp of the channels less 128 of c0 and c1 by the weights of the unpacks, less 128.
inline __m256i mix_block(__m256i c0, __m256i c1, __m256i w_lo, __m256i w_hi)
{
    const __m256i half = _mm256_set1_epi16(128);
    const __m256i lo = _mm256_maddubs_epi16(w_lo, _mm256_unpacklo_epi8(c0, c1));
    const __m256i hi = _mm256_maddubs_epi16(w_hi, _mm256_unpackhi_epi8(c0, c1));
    return _mm256_packs_epi16(_mm256_mulhrs_epi16(lo, half), _mm256_mulhrs_epi16(hi, half));
}

// One block of the rows row + i * step (i < count) from its lanes into o + i * stride: each unpack
// one byte shuffle of eight texels (or, where the lanes need two loads, of two blended), which
// clears the cleared channels.
template <Mask M, bool LoTwo, bool HiTwo>
void mix_lanes(__m256i* o, size_t stride, const uint32_t* row, std::ptrdiff_t step, int32_t count, const Lanes& lanes,
               const Block& block, __m256i mask)
{
    const __m256i bias = _mm256_set1_epi8(char(0x80)), half = _mm256_set1_epi16(128);
    const __m256i pick_lo = block.left, pick_hi = block.right, w_lo = block.w_lo, w_hi = block.w_hi;
    const int32_t lo0 = lanes.lo[0], lo1 = lanes.lo[1], hi0 = lanes.hi[0], hi1 = lanes.hi[1];
    auto texels = [mask, bias](const uint32_t* row, int32_t at0, int32_t at1, bool two) {
        __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + at0));
        if (two)
            t = _mm256_blend_epi32(t, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + at1)), 0xF0);
        return _mm256_xor_si256(M == Mask::ored ? _mm256_or_si256(t, mask) : t, bias);
    };
    for (int32_t i = 0; i < count; ++i, o += stride, row += step) {
        const __m256i lo = _mm256_maddubs_epi16(w_lo, _mm256_shuffle_epi8(texels(row, lo0, lo1, LoTwo), pick_lo));
        const __m256i hi = _mm256_maddubs_epi16(w_hi, _mm256_shuffle_epi8(texels(row, hi0, hi1, HiTwo), pick_hi));
        *o = _mm256_packs_epi16(_mm256_mulhrs_epi16(lo, half), _mm256_mulhrs_epi16(hi, half));
    }
}

// Source rows[0..count), evenly spaced, mixed into out + i * stride, block after block so that a
// block's plan stays in registers for all the rows, the mask's channels or-ed into the texels or
// cleared as M says. The most blocks read the rows through one pointer stepping from the first.
template <Mask M>
void mix_rows(__m256i* out, size_t stride, const uint32_t* const* rows, int32_t count, const Plan& plan, __m256i mask)
{
    const __m256i bias = _mm256_set1_epi8(char(0x80));
    const int32_t blocks = int32_t(plan.blocks.size());
    const std::ptrdiff_t step = count > 1 ? rows[1] - rows[0] : 0;
    for (int32_t b = 0; b < blocks; ++b) {
        const Block& block = plan.blocks[size_t(b)];
        const __m256i left = block.left, right = block.right, w_lo = block.w_lo, w_hi = block.w_hi;
        const int32_t at = plan.at[size_t(b)];
        __m256i* o = out + b;
        if (at == -2) {
            const Lanes lanes = plan.lanes[size_t(b)];
            const bool lo_shared = lanes.lo[0] == lanes.lo[1], hi_shared = lanes.hi[0] == lanes.hi[1];
            if (lo_shared && hi_shared)
                mix_lanes<M, false, false>(o, stride, rows[0], step, count, lanes, block, mask);
            else if (lo_shared)
                mix_lanes<M, false, true>(o, stride, rows[0], step, count, lanes, block, mask);
            else if (hi_shared)
                mix_lanes<M, true, false>(o, stride, rows[0], step, count, lanes, block, mask);
            else
                mix_lanes<M, true, true>(o, stride, rows[0], step, count, lanes, block, mask);
        } else if (at >= 0)
            for (int32_t i = 0; i < count; ++i, o += stride) {
                const __m256i texels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[i] + at));
                __m256i window = _mm256_xor_si256(M == Mask::ored ? _mm256_or_si256(texels, mask) : texels, bias);
                if (M == Mask::cleared)
                    window = _mm256_andnot_si256(mask, window);
                *o = mix_block(_mm256_permutevar8x32_epi32(window, left), _mm256_permutevar8x32_epi32(window, right),
                               w_lo, w_hi);
            }
        else
            for (int32_t i = 0; i < count; ++i, o += stride) {
                const int* row = reinterpret_cast<const int*>(rows[i]);
                __m256i c0 = _mm256_i32gather_epi32(row, left, 4), c1 = _mm256_i32gather_epi32(row, right, 4);
                if (M == Mask::ored) {
                    c0 = _mm256_or_si256(c0, mask);
                    c1 = _mm256_or_si256(c1, mask);
                }
                c0 = _mm256_xor_si256(c0, bias);
                c1 = _mm256_xor_si256(c1, bias);
                if (M == Mask::cleared) {
                    c0 = _mm256_andnot_si256(mask, c0);
                    c1 = _mm256_andnot_si256(mask, c1);
                }
                *o = mix_block(c0, c1, w_lo, w_hi);
            }
    }
}

// A destination row of n pixels, block by block, the last partial block masked. The rows go
// through the caches: their lines are written back while the next band is mixed, where rows
// streamed past the caches leave the mixes waiting on the stores.
template <class Block8>
inline void store_row(uint32_t* out, int32_t n, Block8 block)
{
    const int32_t whole = n / 8;
    for (int32_t i = 0; i < whole; ++i)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8 * i), block(i));
    if (whole * 8 < n)
        _mm256_maskstore_epi32(
            reinterpret_cast<int*>(out + 8 * whole),
            _mm256_cmpgt_epi32(_mm256_set1_epi32(n - 8 * whole), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7)),
            block(whole));
}

// The lerp by w = (256 - f, f) of the channels less 128 of two mixed rows, unpacked into lo and hi,
// back to bytes: the sum less 32768 rounded and shifted by a multiply-high, as in the row mix, and
// the signed pack of that flipped by flip (the bias, and the cleared channels set).
inline __m256i lerp_pixels(__m256i w, __m256i lo, __m256i hi, __m256i flip)
{
    const __m256i half = _mm256_set1_epi16(128);
    return _mm256_xor_si256(_mm256_packs_epi16(_mm256_mulhrs_epi16(_mm256_maddubs_epi16(w, lo), half),
                                               _mm256_mulhrs_epi16(_mm256_maddubs_epi16(w, hi), half)),
                            flip);
}

// n pixels of a destination row: the lerp of two mixed rows by f (f > 0), or the first one alone,
// flipped by flip.
void lerp_row(uint32_t* out, const __m256i* a, const __m256i* b, uint32_t f, int32_t n, __m256i flip)
{
    if (!b) {
        store_row(out, n, [a, flip](int32_t i) { return _mm256_xor_si256(a[i], flip); });
        return;
    }
    const __m256i w = _mm256_set1_epi16(int16_t((256 - f) | f << 8));
    store_row(out, n, [a, b, w, flip](int32_t i) {
        return lerp_pixels(w, _mm256_unpacklo_epi8(a[i], b[i]), _mm256_unpackhi_epi8(a[i], b[i]), flip);
    });
}

// Two destination rows that lerp the same two mixed rows (by f0 and f1, both > 0), which are read
// and unpacked once for both.
void lerp_rows(uint32_t* out0, uint32_t* out1, const __m256i* a, const __m256i* b, uint32_t f0, uint32_t f1, int32_t n,
               __m256i flip)
{
    const __m256i w0 = _mm256_set1_epi16(int16_t((256 - f0) | f0 << 8));
    const __m256i w1 = _mm256_set1_epi16(int16_t((256 - f1) | f1 << 8));
    const int32_t whole = n / 8;
    for (int32_t i = 0; i < whole; ++i) {
        const __m256i lo = _mm256_unpacklo_epi8(a[i], b[i]), hi = _mm256_unpackhi_epi8(a[i], b[i]);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out0 + 8 * i), lerp_pixels(w0, lo, hi, flip));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out1 + 8 * i), lerp_pixels(w1, lo, hi, flip));
    }
    if (whole * 8 < n) {
        const __m256i lo = _mm256_unpacklo_epi8(a[whole], b[whole]), hi = _mm256_unpackhi_epi8(a[whole], b[whole]);
        const __m256i keep =
            _mm256_cmpgt_epi32(_mm256_set1_epi32(n - 8 * whole), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out0 + 8 * whole), keep, lerp_pixels(w0, lo, hi, flip));
        _mm256_maskstore_epi32(reinterpret_cast<int*>(out1 + 8 * whole), keep, lerp_pixels(w1, lo, hi, flip));
    }
}

// Eight mixed pixels, kept in a vector.
struct Mixed8 {
    __m256i pixels;
};

// The mixes and lerps of one present, for the walk down its rows.
struct Kernel {
    using Mixed = Mixed8;
    const Plan& plan;
    uint32_t m, cleared;
    __m256i mask, flip;
    int32_t dw;

    int32_t blocks() const { return int32_t(plan.blocks.size()); }
    void mix(Mixed* into, size_t stride, const uint32_t* const* rows, int32_t n) const
    {
        // Evenly spaced rows (every band but those of the steepest shrinks) are mixed as a band, one
        // row pointer stepping; others row by row.
        bool even = true;
        for (int32_t i = 2; i < n; ++i)
            even = even && rows[i] - rows[i - 1] == rows[1] - rows[0];
        if (even)
            mix_band(&into->pixels, stride, rows, n);
        else
            for (int32_t i = 0; i < n; ++i)
                mix_band(&into->pixels + size_t(i) * stride, stride, rows + i, 1);
    }
    void mix_band(__m256i* into, size_t stride, const uint32_t* const* rows, int32_t n) const
    {
        if (!m)
            mix_rows<Mask::none>(into, stride, rows, n, plan, mask);
        else if (cleared)
            mix_rows<Mask::cleared>(into, stride, rows, n, plan, mask);
        else
            mix_rows<Mask::ored>(into, stride, rows, n, plan, mask);
    }
    void lerp_row(uint32_t* out, const Mixed* a, const Mixed* b, uint32_t f) const
    {
        d3d9::detail::lerp_row(out, &a->pixels, b ? &b->pixels : nullptr, f, dw, flip);
    }
    void lerp_rows(uint32_t* out0, uint32_t* out1, const Mixed* a, const Mixed* b, uint32_t f0, uint32_t f1) const
    {
        d3d9::detail::lerp_rows(out0, out1, &a->pixels, &b->pixels, f0, f1, dw, flip);
    }
};

} // namespace

bool present_linear_avx2(uint32_t* out, int32_t out_pitch, int32_t dw, int32_t dh, const uint32_t* src, int32_t pitch,
                         int32_t w, int32_t h, uint32_t m, int32_t du, int32_t dv)
{
    if (w < 8 || dw < 1 || dh < 1)
        return false;
    thread_local Plan plan;
    // A mask of whole bytes is cleared in the mixes and set by the lerps' flip.
    const uint32_t cleared = whole_bytes(m) ? m : 0;
    plan_blocks(plan, w, du, dw, cleared);
    const Kernel kernel{
        plan, m, cleared, _mm256_set1_epi32(int32_t(m)), _mm256_set1_epi32(int32_t((0x80808080u & ~cleared) | cleared)),
        dw};
    present_bands(kernel, out, out_pitch, dh, src, pitch, h, dv);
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
