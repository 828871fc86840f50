#pragma once
// Private to platform/d3d9/: the building blocks of the AVX2 span kernels, shared by their files,
// and the stretching kernels the kernel table takes from their file of their own. Included after
// the scalar kernels of the AVX2 build (Spans_local.h with D3D9_KERNEL_NS avx2), in AVX2 code only.
#include <algorithm>

#include <immintrin.h>

namespace d3d9::detail::avx2 {

// div255r of words up to 65025: ((x + 128) + ((x + 128) >> 8)) >> 8 equals ((x + 128) * 257) >> 16.
inline __m256i div255r_16(__m256i x)
{
    return _mm256_mulhi_epu16(_mm256_add_epi16(x, _mm256_set1_epi16(128)), _mm256_set1_epi16(257));
}

// Each pixel's alpha in all four of its 16-bit lanes.
inline __m256i alpha_words(__m256i px16) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(px16, 0xFF), 0xFF); }

enum class Mode { SrcAlpha, SrcAlphaSep, Premul, Additive };

// Whether every pixel of px has alpha 255: one test of the alpha bits that are clear.
inline bool all_opaque(__m256i px) { return _mm256_testc_si256(px, _mm256_set1_epi32(int32_t(0xFF000000u))); }

// The 16.16 coordinate of a span's sample i, u0 + i du wrapping 32 bits as the lanes' coordinates
// do (long steps of a large texture drawn small overflow a signed product).
inline int32_t coordinate_at(int32_t u0, int32_t i, int32_t du)
{
    return int32_t(uint32_t(u0) + uint32_t(i) * uint32_t(du));
}

// Lanes below n (0 < n < 8) of a masked load or store.
inline __m256i tail_mask(int32_t n)
{
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

inline __m256i load8(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline void store8(uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
inline __m256i load_n(const uint32_t* p, __m256i m)
{
    return _mm256_maskload_epi32(reinterpret_cast<const int*>(p), m);
}
inline void store_n(uint32_t* p, __m256i m, __m256i v) { _mm256_maskstore_epi32(reinterpret_cast<int*>(p), m, v); }

// out = f(a, b) over a span in whole blocks of eight and a masked remainder.
template <class F>
inline void span_blocks(uint32_t* out, const uint32_t* a, const uint32_t* b, int32_t n, F f)
{
    int32_t i = 0;
    for (; i + 8 <= n; i += 8)
        store8(out + i, f(load8(a + i), load8(b + i)));
    if (i < n) {
        const __m256i t = tail_mask(n - i);
        store_n(out + i, t, f(load_n(a + i, t), load_n(b + i, t)));
    }
}

// op on the two halves of eight pixels as 16-bit channels, packed back to bytes.
template <class Op>
inline __m256i per_half(__m256i x, __m256i y, Op op)
{
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_packus_epi16(op(_mm256_unpacklo_epi8(x, zero), _mm256_unpacklo_epi8(y, zero)),
                               op(_mm256_unpackhi_epi8(x, zero), _mm256_unpackhi_epi8(y, zero)));
}

template <Mode M>
inline __m256i blend_half(__m256i s, __m256i d)
{
    const __m256i k255 = _mm256_set1_epi16(255);
    const __m256i a = alpha_words(s);
    const __m256i ia = _mm256_sub_epi16(k255, a);
    if constexpr (M == Mode::SrcAlphaSep) {
        const __m256i fs = _mm256_blend_epi16(a, k255, 0x88);
        return div255r_16(_mm256_add_epi16(_mm256_mullo_epi16(s, fs), _mm256_mullo_epi16(d, ia)));
    } else if constexpr (M == Mode::Premul) {
        const __m256i x = _mm256_adds_epu16(_mm256_mullo_epi16(s, k255), _mm256_mullo_epi16(d, ia));
        return div255r_16(_mm256_min_epu16(x, _mm256_set1_epi16(int16_t(65025))));
    } else {
        const __m256i x = _mm256_adds_epu16(_mm256_mullo_epi16(s, a), _mm256_mullo_epi16(d, k255));
        return div255r_16(_mm256_min_epu16(x, _mm256_set1_epi16(int16_t(65025))));
    }
}

// div255r(a s + (255 - a) d) of each channel as one multiply-add of byte pairs per half: with the
// channels less 128 (signed bytes; sb, the source, given so) and the weights a and 255 - a
// (unsigned bytes) the sum is a s + (255 - a) d - 32640, which a signed word holds; flipping its
// sign bit adds 32768, the x + 128 that div255r_16 multiplies. `weights_lo` and `weights_hi` are
// the pairs (a, 255 - a) of pixels {0, 1, 4, 5} and {2, 3, 6, 7} for each of their channels. Its
// constants (bytes of 0x80, words of 0x8000 and of 257) are given, for loops that hold them.
inline __m256i lerp255_biased(__m256i sb, __m256i d, __m256i weights_lo, __m256i weights_hi, __m256i bias, __m256i sign,
                              __m256i k257)
{
    const __m256i db = _mm256_xor_si256(d, bias);
    const __m256i lo = _mm256_maddubs_epi16(weights_lo, _mm256_unpacklo_epi8(sb, db));
    const __m256i hi = _mm256_maddubs_epi16(weights_hi, _mm256_unpackhi_epi8(sb, db));
    return _mm256_packus_epi16(_mm256_mulhi_epu16(_mm256_xor_si256(lo, sign), k257),
                               _mm256_mulhi_epu16(_mm256_xor_si256(hi, sign), k257));
}

inline __m256i lerp255_biased(__m256i sb, __m256i d, __m256i weights_lo, __m256i weights_hi)
{
    return lerp255_biased(sb, d, weights_lo, weights_hi, _mm256_set1_epi8(int8_t(0x80)),
                          _mm256_set1_epi16(int16_t(0x8000)), _mm256_set1_epi16(257));
}

// lerp255_biased of source pixels as they are.
inline __m256i lerp255_8(__m256i s, __m256i d, __m256i weights_lo, __m256i weights_hi)
{
    return lerp255_biased(_mm256_xor_si256(s, _mm256_set1_epi8(int8_t(0x80))), d, weights_lo, weights_hi);
}

// The weight pairs of lerp255_8 of eight pixels' alphas: each pixel's alpha byte spread to its
// channels' pairs, xor-ed with `flip` (0xFF00 makes (a, 255 - a) of alphas as they are).
inline void alpha_weight_pairs(__m256i s, __m256i flip, __m256i& weights_lo, __m256i& weights_hi)
{
    const __m256i alpha_lo = _mm256_setr_epi8(3, 3, 3, 3, 3, 3, 3, 3, 7, 7, 7, 7, 7, 7, 7, 7, 3, 3, 3, 3, 3, 3, 3, 3, 7,
                                              7, 7, 7, 7, 7, 7, 7);
    const __m256i alpha_hi = _mm256_add_epi8(alpha_lo, _mm256_set1_epi8(8));
    weights_lo = _mm256_xor_si256(_mm256_shuffle_epi8(s, alpha_lo), flip);
    weights_hi = _mm256_xor_si256(_mm256_shuffle_epi8(s, alpha_hi), flip);
}

// blend_src_alpha of eight pixels: lerp255_8 by each source pixel's alpha, shuffled to the weight
// pairs of its channels (the second of each pair flipped: 255 - a).
inline __m256i blend8_src_alpha(__m256i s, __m256i d)
{
    __m256i weights_lo, weights_hi;
    alpha_weight_pairs(s, _mm256_set1_epi16(int16_t(0xFF00)), weights_lo, weights_hi);
    return lerp255_8(s, d, weights_lo, weights_hi);
}

template <Mode M>
inline __m256i blend8(__m256i s, __m256i d, __m256i mask)
{
    if constexpr (M == Mode::SrcAlpha)
        return _mm256_or_si256(blend8_src_alpha(s, d), mask);
    else
        return _mm256_or_si256(per_half(s, d, &blend_half<M>), mask);
}

// Spans of eight or more end with one block that overlaps the one before it; that block is worked
// out first, from the target as it was, so that out may equal dst.
template <class Block>
inline void rows_of_blocks(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n, Block block)
{
    if (n < 8) {
        const __m256i t = tail_mask(n);
        store_n(out, t, block(load_n(src, t), load_n(dst, t)));
        return;
    }
    const int32_t e = n - 8;
    const __m256i last = block(load8(src + e), load8(dst + e));
    for (int32_t i = 0; i < e; i += 8)
        store8(out + i, block(load8(src + i), load8(dst + i)));
    store8(out + e, last);
}

// rows_of_blocks two blocks at a time, for blocks that test sixteen texels at once: block.pair
// writes the blocks at out and out + 8 from their texels and target.
template <class Block>
inline void rows_of_block_pairs(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n, const Block& block)
{
    if (n < 16) {
        rows_of_blocks(out, dst, src, n, block);
        return;
    }
    const int32_t e = n - 8;
    const __m256i last = block(load8(src + e), load8(dst + e));
    int32_t i = 0;
    for (; i + 16 <= e; i += 16)
        block.pair(out + i, load8(src + i), load8(src + i + 8), dst + i);
    for (; i < e; i += 8)
        store8(out + i, block(load8(src + i), load8(dst + i)));
    store8(out + e, last);
}

// Each alpha plus one, in its byte: alphas of 0 and 255 alone give 0 and 1 (255 wraps, its carry
// lost past the lane's top), so that one test of the bits above finds them.
inline __m256i alphas_plus_one(__m256i s) { return _mm256_add_epi32(s, _mm256_set1_epi32(0x01000000)); }
inline bool alphas_0_or_255(__m256i plus_one)
{
    return _mm256_testz_si256(plus_one, _mm256_set1_epi32(int32_t(0xFE000000u)));
}

// Each pixel its source or its target, as the top bit of the source's alpha (its lane's sign) picks.
inline __m256i source_where_alpha_top(__m256i s, __m256i d)
{
    return _mm256_castps_si256(
        _mm256_blendv_ps(_mm256_castsi256_ps(d), _mm256_castsi256_ps(s), _mm256_castsi256_ps(s)));
}

// v as a value the compiler cannot see through: in a loop short of registers it stays in one or
// is spilled and read back, where a constant would be built again from an integer register at each
// use (three instructions).
inline __m256i opaque_value(__m256i v)
{
    __asm__("" : "+x"(v));
    return v;
}

// lerp255_biased, and the blend of source texels given less 128 by it (their alpha a - 128 gives
// the weights a and 255 - a by one flip of bits), with their constants held as values (opaque_value),
// for the loops of blocks that keep many other values at hand.
struct HeldBlend {
    HeldBlend()
        : bias(opaque_value(_mm256_set1_epi8(int8_t(0x80)))), flip(opaque_value(_mm256_set1_epi16(int16_t(0x7F80)))),
          sign(opaque_value(_mm256_set1_epi16(int16_t(0x8000)))), k257(opaque_value(_mm256_set1_epi16(257)))
    {}
    __m256i lerp255_biased(__m256i sb, __m256i d, __m256i weights_lo, __m256i weights_hi) const
    {
        return avx2::lerp255_biased(sb, d, weights_lo, weights_hi, bias, sign, k257);
    }
    __m256i src_alpha_biased(__m256i sb, __m256i d) const
    {
        __m256i weights_lo, weights_hi;
        alpha_weight_pairs(sb, flip, weights_lo, weights_hi);
        return lerp255_biased(sb, d, weights_lo, weights_hi);
    }

    __m256i bias, flip, sign, k257;
};

// The block of blend_rows<SrcAlpha>: blend_src_alpha of eight texels onto the target. Where every
// alpha is 0 or 255 (a sprite's opaque inside, its transparent corners, glyphs) the formulas give
// the source or the target pixel by pixel; a pair of blocks takes one test for it, after one for
// wholly opaque texels, which need no target.
struct SrcAlphaBlend {
    explicit SrcAlphaBlend(uint32_t m)
        : mask(_mm256_set1_epi32(int32_t(m))), flip(opaque_value(_mm256_set1_epi16(int16_t(0xFF00))))
    {}
    __m256i blend(__m256i s, __m256i d) const
    {
        __m256i weights_lo, weights_hi;
        alpha_weight_pairs(s, flip, weights_lo, weights_hi);
        return _mm256_or_si256(held.lerp255_biased(_mm256_xor_si256(s, held.bias), d, weights_lo, weights_hi), mask);
    }
    __m256i operator()(__m256i s, __m256i d) const
    {
        if (alphas_0_or_255(alphas_plus_one(s)))
            return _mm256_or_si256(source_where_alpha_top(s, d), mask);
        return blend(s, d);
    }
    void pair(uint32_t* out, __m256i s0, __m256i s1, const uint32_t* dst) const
    {
        // Opaque texels need no read of the target (under a sprite's inside, often not in cache yet).
        if (all_opaque(_mm256_and_si256(s0, s1))) {
            store8(out, _mm256_or_si256(s0, mask));
            store8(out + 8, _mm256_or_si256(s1, mask));
            return;
        }
        const __m256i d0 = load8(dst), d1 = load8(dst + 8);
        if (alphas_0_or_255(_mm256_or_si256(alphas_plus_one(s0), alphas_plus_one(s1)))) {
            store8(out, _mm256_or_si256(source_where_alpha_top(s0, d0), mask));
            store8(out + 8, _mm256_or_si256(source_where_alpha_top(s1, d1), mask));
            return;
        }
        // Other pairs blend both blocks: the formulas hold for alphas 0 and 255 too, and a test of
        // each block costs more than it saves (a panel's blocks are all true blends).
        store8(out, blend(s0, d0));
        store8(out + 8, blend(s1, d1));
    }

    __m256i mask, flip;
    HeldBlend held;
};

// The tinted blend of one block: blend_src_alpha of the texels times colour c onto the target.
struct TintedBlend {
    TintedBlend(uint32_t c, uint32_t m)
        : k(_mm256_set1_epi32(int32_t(c))), mask(_mm256_set1_epi32(int32_t(m))),
          alpha(_mm256_set1_epi32(int32_t(0xFF000000u))), ca(_mm256_set1_epi16(int16_t(c >> 24))),
          colour_alpha(_mm256_set1_epi32(int32_t(c & 0xFF000000u))),
          colour_weights(_mm256_set1_epi16(int16_t((c >> 24) | (255 - (c >> 24)) << 8))),
          white((c & 0xFFFFFFu) == 0xFFFFFFu), opaque_white(c == 0xFFFFFFFFu)
    {}
    __m256i tint(__m256i s) const
    {
        if (white) {
            // Times white only the alpha changes: each texel's alpha in the low word of its lane
            // (the high word's product is 0).
            const __m256i a = div255r_16(_mm256_mullo_epi16(_mm256_srli_epi32(s, 24), ca));
            return _mm256_or_si256(_mm256_andnot_si256(alpha, s), _mm256_slli_epi32(a, 24));
        }
        return per_half(s, k, [](__m256i x, __m256i y) { return div255r_16(_mm256_mullo_epi16(x, y)); });
    }
    __m256i operator()(__m256i s, __m256i d) const
    {
        // Transparent texels stay transparent after the product: the target is left as it is.
        if (_mm256_testz_si256(s, alpha))
            return _mm256_or_si256(d, mask);
        if (all_opaque(s)) {
            // Opaque texels times opaque white cover the target with themselves.
            if (opaque_white)
                return _mm256_or_si256(s, mask);
            // Times white the colour channels of an opaque texel are its own.
            const __m256i t = white ? _mm256_or_si256(_mm256_andnot_si256(alpha, s), colour_alpha) : tint(s);
            return _mm256_or_si256(lerp255_8(t, d, colour_weights, colour_weights), mask);
        }
        // Times opaque white the texels are their own.
        return blend8<Mode::SrcAlpha>(opaque_white ? s : tint(s), d, mask);
    }

    __m256i k, mask, alpha, ca, colour_alpha, colour_weights;
    bool white, opaque_white;
};

// The eight lanes of a register of indices (none negative), taken out of it two at a time:
// through memory the loads of the upper lanes would wait for the store (10 % of a turned
// picture's frame).
class Lanes {
public:
    explicit Lanes(__m256i idx)
    {
        const __m128i a = _mm256_castsi256_si128(idx), b = _mm256_extracti128_si256(idx, 1);
        pairs_[0] = uint64_t(_mm_cvtsi128_si64(a));
        pairs_[1] = uint64_t(_mm_extract_epi64(a, 1));
        pairs_[2] = uint64_t(_mm_cvtsi128_si64(b));
        pairs_[3] = uint64_t(_mm_extract_epi64(b, 1));
    }
    int32_t operator[](int i) const { return int32_t(uint32_t(pairs_[i >> 1] >> ((i & 1) * 32))); }

private:
    uint64_t pairs_[4];
};

// The texels at eight indices t[0..7] (an array or Lanes), loaded one by one.
template <class Indices>
inline __m256i texels_at(const uint32_t* tx, const Indices& t)
{
    const __m128i lo = _mm_setr_epi32(int(tx[t[0]]), int(tx[t[1]]), int(tx[t[2]]), int(tx[t[3]]));
    const __m128i hi = _mm_setr_epi32(int(tx[t[4]]), int(tx[t[5]]), int(tx[t[6]]), int(tx[t[7]]));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}

// Eight texels by the indices in a register, loaded one by one: quicker than the gather
// instruction on this machine's processors (13 % on a turned picture's frame).
inline __m256i load_texels(const uint32_t* tx, __m256i idx) { return texels_at(tx, Lanes(idx)); }

// (a (256 - f) + b f + 128) >> 8 = a + (((b - a) << 7) f + (1 << 14)) >> 15, the rounding multiply
// exactly: (b - a) << 7 fits 16 signed bits and f is at most 256.
inline __m256i lerp_16(__m256i a, __m256i b, __m256i f)
{
    return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 7), f));
}

// lerp_16 with weights below 256 given as f << 7: the same product, shifted once for many lerps.
inline __m256i lerp_16_shifted(__m256i a, __m256i b, __m256i f7)
{
    return _mm256_add_epi16(a, _mm256_mulhrs_epi16(_mm256_sub_epi16(b, a), f7));
}

// Two adjacent texels (64 bits) at texel index i.
inline __m128i load_pair(const uint32_t* tx, int32_t i)
{
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(tx + i));
}

inline __m128i load_pairs(const uint32_t* tx, int32_t i, int32_t j)
{
    return _mm_castpd_si128(_mm_loadh_pd(_mm_castsi128_pd(load_pair(tx, i)), reinterpret_cast<const double*>(tx + j)));
}

// The row mixes, lerps and stretches (SpansAvx2Stretch.cpp).
void bilinear_row_mix_rows(uint32_t* out, const uint32_t* row, int32_t w, uint32_t m, int32_t u0, int32_t du,
                           int32_t n);
void plan_row_mixes(void* plan, int32_t w, int32_t u0, int32_t du, int32_t n);
void planned_row_mixes(uint32_t* out, const uint32_t* row, const void* plan, uint32_t m);
void lerp_spans_rows(uint32_t* out, const uint32_t* a, const uint32_t* b, uint32_t f, int32_t n);
void lerp_blend_tinted_rows(uint32_t* target, const uint32_t* a, const uint32_t* b, uint32_t f, int32_t n, uint32_t m,
                            uint32_t c);
void lerp_blend_tinted_pair_rows(uint32_t* target0, uint32_t* target1, const uint32_t* a, const uint32_t* b,
                                 uint32_t f0, uint32_t f1, int32_t n, uint32_t m, uint32_t c);
void stretch_linear_rows_avx2(uint32_t* out, int32_t out_pitch, int32_t dw, int32_t dh, const uint32_t* src,
                              int32_t pitch, int32_t w, int32_t h, uint32_t m, int32_t du, int32_t dv,
                              uint32_t* scratch);

} // namespace d3d9::detail::avx2
