// The present's AVX-512 kernel: the AVX2 kernel's formulas (see PresentAvx2.cpp), sixteen pixels a
// vector. A block of sixteen destination columns reads one window of sixteen texels, and two byte
// permutes across the whole vector (VBMI) pick each column's left and right texel for the
// multiply-adds in the order the signed pack leaves them, the zeroing mask of the permutes clearing
// the channels a whole-byte mask sets. A stretch whose blocks need more than sixteen texels (a
// shrink) is left to the AVX2 kernel.
//
// Where the AVX2 kernel mixes bands of whole source rows into memory and lerps them back, this one
// walks down the destination a few blocks wide: with thirty-two vector registers a block's plan and
// the two mixed rows it lerps stay in registers for the whole walk, so that the mixed rows never
// go through the caches and the mixes overlap the destination's stores (measured a quarter faster
// than bands of rows).
//
// Nothing here is shared with files built for other instruction sets: the plan lives in this
// file's own types, and its few loops are written out rather than taken from <algorithm>, so that
// no template instance built for AVX-512 can stand in for one that other files call.
#include "d3d9/Present_local.h"

#if defined(__AVX512F__) && defined(__AVX512BW__) && defined(__AVX512VBMI__)
#include <cstddef>
#include <vector>

#include <immintrin.h>

#include "d3d9/PresentBands_local.h"

namespace d3d9::detail {

namespace {

// One block of sixteen destination columns: the byte permutes of its window (the columns of the
// low and the high words of each lane, in the order the pack leaves them), their weights (256 - f,
// f) and where its window starts.
struct Block {
    __m512i pick_lo, pick_hi, w_lo, w_hi;
    int32_t at;
};

// The plan of a row mix, kept while the stretch and the cleared channels stay the same; fits is
// false where some block's columns spread over more than sixteen texels.
struct Plan {
    int32_t w = 0, du = 0, dw = 0;
    uint32_t cleared = 0;
    bool fits = false;
    std::vector<Block> blocks;
};

int32_t clamped(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

void plan_blocks(Plan& plan, int32_t w, int32_t du, int32_t dw, uint32_t cleared)
{
    if (plan.w == w && plan.du == du && plan.dw == dw && plan.cleared == cleared && !plan.blocks.empty())
        return;
    plan.w = w;
    plan.du = du;
    plan.dw = dw;
    plan.cleared = cleared;
    plan.fits = true;
    const int32_t blocks = (dw + 15) / 16;
    plan.blocks.resize(size_t(blocks));
    const int32_t u0 = du / 2;
    for (int32_t b = 0; b < blocks; ++b) {
        int32_t left[16], right[16];
        uint8_t g[16], f[16];
        int32_t lo = w, hi = 0;
        for (int32_t j = 0; j < 16; ++j) {
            const int32_t k = 16 * b + j < dw ? 16 * b + j : dw - 1;
            const int32_t t = int32_t(int64_t(u0) + int64_t(k) * du) - 32768;
            const int32_t x0 = t >> 16;
            const uint32_t fx = uint32_t(t >> 8) & 255;
            left[j] = clamped(x0, 0, w - 1);
            right[j] = fx ? clamped(x0 + 1, 0, w - 1) : left[j];
            g[j] = fx ? uint8_t(256 - fx) : 128;
            f[j] = fx ? uint8_t(fx) : 128;
            lo = left[j] < lo ? left[j] : lo;
            hi = right[j] > hi ? right[j] : hi;
        }
        Block& block = plan.blocks[size_t(b)];
        block.at = clamped(lo, 0, w - 16);
        plan.fits = plan.fits && hi - block.at <= 15;
        // Lane q of the pack holds columns 4q, 4q + 1 (from the low words) and 4q + 2, 4q + 3 (from
        // the high words), each word a channel's pair of texels.
        alignas(64) uint8_t pick[2][64], weight[2][64];
        for (int half = 0; half < 2; ++half)
            for (int q = 0; q < 4; ++q)
                for (int c = 0; c < 8; ++c) {
                    const int column = 4 * q + 2 * half + c / 4, channel = c % 4, at = 16 * q + 2 * c;
                    pick[half][at] = uint8_t((4 * (left[column] - block.at) + channel) & 63);
                    pick[half][at + 1] = uint8_t((4 * (right[column] - block.at) + channel) & 63);
                    weight[half][at] = g[column];
                    weight[half][at + 1] = f[column];
                }
        block.pick_lo = _mm512_load_si512(pick[0]);
        block.pick_hi = _mm512_load_si512(pick[1]);
        block.w_lo = _mm512_load_si512(weight[0]);
        block.w_hi = _mm512_load_si512(weight[1]);
    }
}

enum class Mask { none, ored, cleared };

// The words of lo and hi, sums less 32768, rounded and shifted by 8 and packed to signed bytes.
inline __m512i round_pack(__m512i lo, __m512i hi)
{
    const __m512i half = _mm512_set1_epi16(128);
    return _mm512_packs_epi16(_mm512_mulhrs_epi16(lo, half), _mm512_mulhrs_epi16(hi, half));
}

// What a destination row does in the walks down the columns: the source rows it mixes anew into
// the two held mixed rows (shift: the second becomes the first, then load0 into the first and
// load1 into the second, where set), its weights (256 - f, f) as a word, and whether it is the
// first held row alone.
struct Step {
    const uint32_t* load0;
    const uint32_t* load1;
    int16_t w;
    bool shift, single;
};

// The steps of the dh destination rows of a stretch by dv of h source rows from src (pitch apart).
void plan_steps(std::vector<Step>& steps, int32_t dh, const uint32_t* src, int32_t pitch, int32_t h, int32_t dv)
{
    steps.resize(size_t(dh));
    int32_t first = -1, second = -1; // the source rows held
    for (int32_t y = 0; y < dh; ++y) {
        int32_t y0, y1;
        uint32_t fy;
        present_rows_of(y, dv, h, y0, y1, fy);
        Step s{nullptr, nullptr, int16_t((256 - fy) | fy << 8), false, y1 < 0};
        const uint32_t* row0 = src + size_t(y0) * size_t(pitch);
        if (y1 < 0) {
            if (y0 == second && y0 != first)
                s.shift = true;
            else if (y0 != first)
                s.load0 = row0;
            first = y0;
        } else if (first != y0 || second != y1) {
            if (second == y0)
                s.shift = true;
            else
                s.load0 = row0;
            s.load1 = src + size_t(y1) * size_t(pitch);
            first = y0;
            second = y1;
        }
        steps[size_t(y)] = s;
    }
}

// The blocks [b0, b0 + W) of every destination row, walked down the columns: each block's plan and
// its two held mixed rows stay in registers from the top row to the bottom, each source row is
// mixed where a row first needs it and nothing goes through memory but the source and the
// destination. A Tail walk is of the row's partial last block alone, written through a mask.
template <Mask M, int W, bool Tail>
void walk(uint32_t* out, int32_t out_pitch, int32_t dh, const Step* steps, const Plan& plan, int32_t b0, __m512i mask,
          __mmask64 keep, __m512i flip, __mmask16 tail)
{
    static_assert(!Tail || W == 1);
    const __m512i bias = _mm512_set1_epi8(char(0x80));
    __m512i pick_lo[W], pick_hi[W], w_lo[W], w_hi[W], first[W], second[W];
    int32_t at[W];
    for (int j = 0; j < W; ++j) {
        const Block& block = plan.blocks[size_t(b0 + j)];
        pick_lo[j] = block.pick_lo;
        pick_hi[j] = block.pick_hi;
        w_lo[j] = block.w_lo;
        w_hi[j] = block.w_hi;
        at[j] = block.at;
        first[j] = second[j] = _mm512_setzero_si512();
    }
    // The block's mix of a source row, the cleared channels' bytes of the permutes cleared by keep.
    auto mix = [&](const uint32_t* row, int j) {
        __m512i t = _mm512_loadu_si512(row + at[j]);
        if (M == Mask::ored)
            t = _mm512_or_si512(t, mask);
        t = _mm512_xor_si512(t, bias);
        const __m512i lo = M == Mask::cleared ? _mm512_maskz_permutexvar_epi8(keep, pick_lo[j], t)
                                              : _mm512_permutexvar_epi8(pick_lo[j], t);
        const __m512i hi = M == Mask::cleared ? _mm512_maskz_permutexvar_epi8(keep, pick_hi[j], t)
                                              : _mm512_permutexvar_epi8(pick_hi[j], t);
        return round_pack(_mm512_maddubs_epi16(w_lo[j], lo), _mm512_maddubs_epi16(w_hi[j], hi));
    };
    uint32_t* o = out + size_t(b0) * 16;
    for (int32_t y = 0; y < dh; ++y, o += out_pitch) {
        // Each choice once a row, for all the blocks.
        const Step s = steps[y];
        if (s.shift)
            for (int j = 0; j < W; ++j)
                first[j] = second[j];
        if (s.load0)
            for (int j = 0; j < W; ++j)
                first[j] = mix(s.load0, j);
        if (s.load1)
            for (int j = 0; j < W; ++j)
                second[j] = mix(s.load1, j);
        // The lerp by (256 - f, f) of the held rows (or the first alone), back to bytes and
        // flipped by flip.
        __m512i v[W];
        if (s.single)
            for (int j = 0; j < W; ++j)
                v[j] = _mm512_xor_si512(first[j], flip);
        else
            for (int j = 0; j < W; ++j)
                v[j] = _mm512_xor_si512(
                    round_pack(_mm512_maddubs_epi16(_mm512_set1_epi16(s.w), _mm512_unpacklo_epi8(first[j], second[j])),
                               _mm512_maddubs_epi16(_mm512_set1_epi16(s.w), _mm512_unpackhi_epi8(first[j], second[j]))),
                    flip);
        // A row starting half way into a cache line (a pitch of an odd number of eight pixels) is
        // written in halves, so that no store straddles two lines.
        if (Tail)
            _mm512_mask_storeu_epi32(o, tail, v[0]);
        else if (reinterpret_cast<uintptr_t>(o) & 63)
            for (int j = 0; j < W; ++j) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 16 * j), _mm512_castsi512_si256(v[j]));
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(o + 16 * j + 8), _mm512_extracti64x4_epi64(v[j], 1));
            }
        else
            for (int j = 0; j < W; ++j)
                _mm512_storeu_si512(o + 16 * j, v[j]);
    }
}

// Blocks walked at once: four blocks' plans and held rows fill most of the registers; more measured
// far slower, their registers spilled.
constexpr int walk_width = 4;

template <Mask M>
void walk_all(uint32_t* out, int32_t out_pitch, int32_t dw, int32_t dh, const Step* steps, const Plan& plan,
              __m512i mask, __mmask64 keep, __m512i flip)
{
    const int32_t whole = dw / 16;
    const __mmask16 tail = __mmask16((1u << (dw % 16)) - 1);
    int32_t b = 0;
    for (; b + walk_width <= whole; b += walk_width)
        walk<M, walk_width, false>(out, out_pitch, dh, steps, plan, b, mask, keep, flip, tail);
    for (; b < whole; ++b)
        walk<M, 1, false>(out, out_pitch, dh, steps, plan, b, mask, keep, flip, tail);
    if (tail)
        walk<M, 1, true>(out, out_pitch, dh, steps, plan, whole, mask, keep, flip, tail);
}

} // namespace

bool present_linear_avx512(uint32_t* out, int32_t out_pitch, int32_t dw, int32_t dh, const uint32_t* src, int32_t pitch,
                           int32_t w, int32_t h, uint32_t m, int32_t du, int32_t dv)
{
    if (w < 16 || dw < 1 || dh < 1)
        return false;
    thread_local Plan plan;
    thread_local std::vector<Step> steps;
    // A mask of whole bytes is cleared in the mixes and set by the lerps' flip.
    const uint32_t cleared = whole_bytes(m) ? m : 0;
    plan_blocks(plan, w, du, dw, cleared);
    if (!plan.fits)
        return false;
    plan_steps(steps, dh, src, pitch, h, dv);
    // The bytes of the permutes that hold a cleared channel: byte 2c and 2c + 1 hold channel c % 4.
    uint64_t keep = 0;
    for (int byte = 0; byte < 64; ++byte)
        if (!(cleared >> (8 * (byte / 2 % 4)) & 255))
            keep |= uint64_t(1) << byte;
    const __m512i mask = _mm512_set1_epi32(int32_t(m));
    const __m512i flip = _mm512_set1_epi32(int32_t((0x80808080u & ~cleared) | cleared));
    if (!m)
        walk_all<Mask::none>(out, out_pitch, dw, dh, steps.data(), plan, mask, __mmask64(keep), flip);
    else if (cleared)
        walk_all<Mask::cleared>(out, out_pitch, dw, dh, steps.data(), plan, mask, __mmask64(keep), flip);
    else
        walk_all<Mask::ored>(out, out_pitch, dw, dh, steps.data(), plan, mask, __mmask64(keep), flip);
    return true;
}

} // namespace d3d9::detail

#else

namespace d3d9::detail {

bool present_linear_avx512(uint32_t*, int32_t, int32_t, int32_t, const uint32_t*, int32_t, int32_t, int32_t, uint32_t,
                           int32_t, int32_t)
{
    return false;
}

} // namespace d3d9::detail

#endif
