// The present's AVX-512 kernel: the AVX2 kernel's formulas and bands (see PresentAvx2.cpp), sixteen
// pixels a vector. A block of sixteen destination columns reads one window of sixteen texels, and
// two byte permutes across the whole vector (VBMI) pick each column's left and right texel for the
// multiply-adds in the order the signed pack leaves them, the zeroing mask of the permutes clearing
// the channels a whole-byte mask sets. A stretch whose blocks need more than sixteen texels (a
// shrink) is left to the AVX2 kernel.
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

// Source rows[0..count) mixed into out + i * stride, block after block so that a block's plan stays
// in registers for all the rows; keep clears the cleared channels' bytes of the permutes.
template <Mask M>
void mix_rows(__m512i* out, size_t stride, const uint32_t* const* rows, int32_t count, const Plan& plan, __m512i mask,
              __mmask64 keep)
{
    const __m512i bias = _mm512_set1_epi8(char(0x80));
    const int32_t blocks = int32_t(plan.blocks.size());
    for (int32_t b = 0; b < blocks; ++b) {
        const Block& block = plan.blocks[size_t(b)];
        const __m512i pick_lo = block.pick_lo, pick_hi = block.pick_hi, w_lo = block.w_lo, w_hi = block.w_hi;
        const int32_t at = block.at;
        __m512i* o = out + b;
        for (int32_t i = 0; i < count; ++i, o += stride) {
            __m512i t = _mm512_loadu_si512(rows[i] + at);
            if (M == Mask::ored)
                t = _mm512_or_si512(t, mask);
            t = _mm512_xor_si512(t, bias);
            const __m512i lo = M == Mask::cleared ? _mm512_maskz_permutexvar_epi8(keep, pick_lo, t)
                                                  : _mm512_permutexvar_epi8(pick_lo, t);
            const __m512i hi = M == Mask::cleared ? _mm512_maskz_permutexvar_epi8(keep, pick_hi, t)
                                                  : _mm512_permutexvar_epi8(pick_hi, t);
            *o = round_pack(_mm512_maddubs_epi16(w_lo, lo), _mm512_maddubs_epi16(w_hi, hi));
        }
    }
}

// Sixteen destination pixels at p. A destination row starting half way into a cache line (a pitch
// of an odd number of eight pixels) is written in halves, so that no store straddles two lines.
inline void put(uint32_t* p, __m512i v)
{
    if (reinterpret_cast<uintptr_t>(p) & 63) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm512_castsi512_si256(v));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(p + 8), _mm512_extracti64x4_epi64(v, 1));
    } else
        _mm512_storeu_si512(p, v);
}

// The lerp by w = (256 - f, f) of two mixed rows' pixels, unpacked into lo and hi, back to bytes and
// flipped by flip.
inline __m512i lerp_pixels(__m512i w, __m512i lo, __m512i hi, __m512i flip)
{
    return _mm512_xor_si512(round_pack(_mm512_maddubs_epi16(w, lo), _mm512_maddubs_epi16(w, hi)), flip);
}

// Sixteen mixed pixels, kept in a vector.
struct Mixed16 {
    __m512i pixels;
};

// The mixes and lerps of one present, for the walk down its rows.
struct Kernel {
    using Mixed = Mixed16;
    const Plan& plan;
    uint32_t m, cleared;
    __m512i mask, flip;
    __mmask64 keep;
    int32_t dw;

    int32_t blocks() const { return int32_t(plan.blocks.size()); }
    void mix(Mixed* into, size_t stride, const uint32_t* const* rows, int32_t n) const
    {
        if (!m)
            mix_rows<Mask::none>(&into->pixels, stride, rows, n, plan, mask, keep);
        else if (cleared)
            mix_rows<Mask::cleared>(&into->pixels, stride, rows, n, plan, mask, keep);
        else
            mix_rows<Mask::ored>(&into->pixels, stride, rows, n, plan, mask, keep);
    }
    // The last, partial block of a row is written through a mask.
    __mmask16 tail() const { return __mmask16((1u << (dw % 16)) - 1); }
    void lerp_row(uint32_t* out, const Mixed* ma, const Mixed* mb, uint32_t f) const
    {
        const __m512i* a = &ma->pixels;
        const int32_t whole = dw / 16;
        if (!mb) {
            for (int32_t i = 0; i < whole; ++i)
                put(out + 16 * i, _mm512_xor_si512(a[i], flip));
            if (tail())
                _mm512_mask_storeu_epi32(out + 16 * whole, tail(), _mm512_xor_si512(a[whole], flip));
            return;
        }
        const __m512i* b = &mb->pixels;
        const __m512i w = _mm512_set1_epi16(int16_t((256 - f) | f << 8));
        for (int32_t i = 0; i < whole; ++i)
            put(out + 16 * i, lerp_pixels(w, _mm512_unpacklo_epi8(a[i], b[i]), _mm512_unpackhi_epi8(a[i], b[i]), flip));
        if (tail())
            _mm512_mask_storeu_epi32(out + 16 * whole, tail(),
                                     lerp_pixels(w, _mm512_unpacklo_epi8(a[whole], b[whole]),
                                                 _mm512_unpackhi_epi8(a[whole], b[whole]), flip));
    }
    void lerp_rows(uint32_t* out0, uint32_t* out1, const Mixed* ma, const Mixed* mb, uint32_t f0, uint32_t f1) const
    {
        const __m512i *a = &ma->pixels, *b = &mb->pixels;
        const __m512i w0 = _mm512_set1_epi16(int16_t((256 - f0) | f0 << 8));
        const __m512i w1 = _mm512_set1_epi16(int16_t((256 - f1) | f1 << 8));
        const int32_t whole = dw / 16;
        for (int32_t i = 0; i < whole; ++i) {
            const __m512i lo = _mm512_unpacklo_epi8(a[i], b[i]), hi = _mm512_unpackhi_epi8(a[i], b[i]);
            put(out0 + 16 * i, lerp_pixels(w0, lo, hi, flip));
            put(out1 + 16 * i, lerp_pixels(w1, lo, hi, flip));
        }
        if (tail()) {
            const __m512i lo = _mm512_unpacklo_epi8(a[whole], b[whole]), hi = _mm512_unpackhi_epi8(a[whole], b[whole]);
            _mm512_mask_storeu_epi32(out0 + 16 * whole, tail(), lerp_pixels(w0, lo, hi, flip));
            _mm512_mask_storeu_epi32(out1 + 16 * whole, tail(), lerp_pixels(w1, lo, hi, flip));
        }
    }
};

} // namespace

bool present_linear_avx512(uint32_t* out, int32_t out_pitch, int32_t dw, int32_t dh, const uint32_t* src, int32_t pitch,
                           int32_t w, int32_t h, uint32_t m, int32_t du, int32_t dv)
{
    if (w < 16 || dw < 1 || dh < 1)
        return false;
    thread_local Plan plan;
    // A mask of whole bytes is cleared in the mixes and set by the lerps' flip.
    const uint32_t cleared = whole_bytes(m) ? m : 0;
    plan_blocks(plan, w, du, dw, cleared);
    if (!plan.fits)
        return false;
    // The bytes of the permutes that hold a cleared channel: byte 2c and 2c + 1 hold channel c % 4.
    uint64_t keep = 0;
    for (int byte = 0; byte < 64; ++byte)
        if (!(cleared >> (8 * (byte / 2 % 4)) & 255))
            keep |= uint64_t(1) << byte;
    const Kernel kernel{plan,
                        m,
                        cleared,
                        _mm512_set1_epi32(int32_t(m)),
                        _mm512_set1_epi32(int32_t((0x80808080u & ~cleared) | cleared)),
                        __mmask64(keep),
                        dw};
    present_bands(kernel, out, out_pitch, dh, src, pitch, h, dv);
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
