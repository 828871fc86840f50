// The AVX2 row mixes, lerps and stretches of the span kernels: the plain formulas exactly.
#define D3D9_KERNEL_NS avx2
#include "d3d9/Spans_local.h"

#if defined(__AVX2__)
#include <type_traits>

#include "d3d9/SpansAvx2_local.h"

namespace d3d9::detail::avx2 {

// lerp(c0, c1, f) on eight pixels, the weights (up to 256) as words: fl for pixels {0, 1, 4, 5}
// and fh for {2, 3, 6, 7}, the order of the unpacked halves.
inline __m256i lerp8_words(__m256i c0, __m256i c1, __m256i fl, __m256i fh)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = lerp_16(_mm256_unpacklo_epi8(c0, zero), _mm256_unpacklo_epi8(c1, zero), fl);
    const __m256i hi = lerp_16(_mm256_unpackhi_epi8(c0, zero), _mm256_unpackhi_epi8(c1, zero), fh);
    return _mm256_packus_epi16(lo, hi);
}

// How one block of eight row-mix samples reads its row: from a window of nine texels at xf
// (idx relative to it), or as texel pairs at the clamped starts idx; the weights as words (times
// 128 for windows, whose weights stay below 256). It depends on the coordinates alone, so a
// stretch works it out once for all of its rows. Worked out once for many rows, a block whose
// pairs of samples (0, 1), (2, 3), (4, 5) and (6, 7) each read within four texels (minified by up
// to two) takes them as byte pairs (`pairs`): the unpack of samples {0, 1, 4, 5} is one byte
// shuffle, idx, of the four texels at at[0] in its low lane and the four at at[1] in its high lane,
// and the unpack of {2, 3, 6, 7} is shuffle_hi of those at at[2] and at[3]; fl and fh hold the byte weights
// (256 - f, f) of their channels (128 and 128 where f is 0, with the one texel twice).
struct MixPlan {
    __m256i idx, fl, fh, shuffle_hi;
    int32_t xf, at[4];
    bool window, wide, pairs, shared;
};
static_assert(sizeof(MixPlan) <= 40 * sizeof(uint32_t), "stretch_scratch keeps 40 values per plan");

// The lowest start s in [0, w - 4] of four texels that hold texels first..last, or -1.
inline int32_t lane_window(int32_t first, int32_t last, int32_t w)
{
    const int32_t s = std::max(last - 3, 0);
    return s <= std::min(first, w - 4) ? s : -1;
}

// The byte pairs of a block at clamped texels x0 and x0 + 1 by weight fx (w >= 4), false where a
// pair of samples spreads wider than four texels.
inline bool plan_pairs(MixPlan& p, __m256i x0, __m256i fx, int32_t w)
{
    const __m256i zero = _mm256_setzero_si256(), last = _mm256_set1_epi32(w - 1);
    const __m256i none = _mm256_cmpeq_epi32(fx, zero);
    const __m256i left = _mm256_min_epi32(_mm256_max_epi32(x0, zero), last);
    const __m256i right = _mm256_blendv_epi8(
        _mm256_min_epi32(_mm256_max_epi32(_mm256_add_epi32(x0, _mm256_set1_epi32(1)), zero), last), left, none);
    alignas(32) int32_t l[8], r[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(l), left);
    _mm256_store_si256(reinterpret_cast<__m256i*>(r), right);
    // The texels of a pair run either way: the window of samples c and c + 1. Pairs (0, 1), (4, 5)
    // make the lanes of the first unpack, (2, 3), (6, 7) those of the second.
    constexpr int32_t pair_of[4] = {0, 4, 2, 6};
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t c = pair_of[k];
        p.at[k] = lane_window(std::min(l[c], l[c + 1]), std::max(r[c], r[c + 1]), w);
        if (p.at[k] < 0)
            return false;
    }
    // Both unpacks from one pair of windows where each lane's four samples fit one (most blocks
    // magnified by less than about 1.5).
    const int32_t lane0 = lane_window(*std::min_element(l, l + 4), *std::max_element(r, r + 4), w);
    const int32_t lane1 = lane_window(*std::min_element(l + 4, l + 8), *std::max_element(r + 4, r + 8), w);
    p.shared = lane0 >= 0 && lane1 >= 0;
    if (p.shared) {
        p.at[0] = p.at[2] = lane0;
        p.at[1] = p.at[3] = lane1;
    }
    // Sample j's texels less the first texel of its lane: the byte offsets 4 x + channel.
    const __m256i base = _mm256_setr_epi32(p.at[0], p.at[0], p.at[2], p.at[2], p.at[1], p.at[1], p.at[3], p.at[3]);
    __m256i pick = _mm256_or_si256(_mm256_slli_epi32(_mm256_sub_epi32(left, base), 2),
                                   _mm256_slli_epi32(_mm256_sub_epi32(right, base), 10));
    pick = _mm256_or_si256(pick, _mm256_slli_epi32(pick, 16));
    const __m256i channels = _mm256_set1_epi64x(0x0303020201010000);
    p.idx = _mm256_add_epi8(_mm256_unpacklo_epi32(pick, pick), channels);
    p.shuffle_hi = _mm256_add_epi8(_mm256_unpackhi_epi32(pick, pick), channels);
    const __m256i half = _mm256_set1_epi32(128);
    const __m256i f = _mm256_blendv_epi8(fx, half, none);
    const __m256i g = _mm256_blendv_epi8(_mm256_sub_epi32(_mm256_set1_epi32(256), fx), half, none);
    __m256i weights = _mm256_or_si256(g, _mm256_slli_epi32(f, 8));
    weights = _mm256_or_si256(weights, _mm256_slli_epi32(weights, 16));
    p.fl = _mm256_unpacklo_epi32(weights, weights);
    p.fh = _mm256_unpackhi_epi32(weights, weights);
    p.window = p.wide = false;
    p.pairs = true;
    return true;
}

// The plan of the block at sample i of u = u0 + i du (n samples, w >= 2); lanes past the end
// repeat the last coordinate, so that every read stays inside the row. Byte pairs only for plans
// kept for many rows (`shared`).
inline MixPlan plan_mix(int32_t w, int32_t u0, int32_t du, int32_t i, int32_t n, bool shared = false)
{
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i k = _mm256_min_epi32(_mm256_add_epi32(_mm256_set1_epi32(i), lanes), _mm256_set1_epi32(n - 1));
    const __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(u0), _mm256_mullo_epi32(k, _mm256_set1_epi32(du)));
    const __m256i t = _mm256_sub_epi32(uu, _mm256_set1_epi32(32768));
    const __m256i x0 = _mm256_srai_epi32(t, 16);
    __m256i fx = _mm256_and_si256(_mm256_srli_epi32(t, 8), _mm256_set1_epi32(255));
    MixPlan p;
    if (shared && w >= 4 && plan_pairs(p, x0, fx, w))
        return p;
    p.pairs = p.shared = false;
    p.xf = int32_t(uint32_t(coordinate_at(u0, i, du)) - 32768u) >> 16;
    p.idx = _mm256_sub_epi32(x0, _mm256_set1_epi32(p.xf));
    const bool from_xf = p.xf >= 0 && _mm256_movemask_epi8(_mm256_cmpgt_epi32(zero, p.idx)) == 0;
    p.window = from_xf && p.xf + 9 <= w && _mm256_movemask_epi8(_mm256_cmpgt_epi32(p.idx, _mm256_set1_epi32(7))) == 0;
    // Minified up to two texels a sample: a window of seventeen read as two.
    p.wide = !p.window && from_xf && p.xf + 17 <= w &&
             _mm256_movemask_epi8(_mm256_cmpgt_epi32(p.idx, _mm256_set1_epi32(15))) == 0;
    p.window = p.window || p.wide;
    if (!p.window) {
        // Texel pairs from clamp(x0, 0, w - 2); weight 0 or 256 picks the clamped texel.
        const __m256i last = _mm256_set1_epi32(w - 2);
        fx = _mm256_andnot_si256(_mm256_cmpgt_epi32(zero, x0), fx);
        fx = _mm256_blendv_epi8(fx, _mm256_set1_epi32(256), _mm256_cmpgt_epi32(x0, last));
        p.idx = _mm256_min_epi32(_mm256_max_epi32(x0, zero), last);
    }
    // Blocks read from windows have weights below 256, kept as f << 7.
    const __m256i fs = p.window ? _mm256_slli_epi32(fx, 7) : fx;
    const __m256i fw = _mm256_or_si256(fs, _mm256_slli_epi32(fs, 16));
    p.fl = _mm256_unpacklo_epi32(fw, fw);
    p.fh = _mm256_unpackhi_epi32(fw, fw);
    return p;
}

// A block planned as byte pairs: each unpack one byte shuffle of eight texels (their lanes from one
// load or two), less 128, multiplied and added by the weights, the lerp less 128 rounded by the
// rounding multiply by 128 and packed: lerp(a, b, f) - 128 = (a (256 - f) + b f - 32768 + 128) >> 8.
template <bool Masked, bool Shared = false>
inline __m256i mix_pairs(const uint32_t* row, const MixPlan& p, __m256i mask)
{
    const __m256i bias = _mm256_set1_epi8(int8_t(0x80)), half = _mm256_set1_epi16(128);
    auto texels = [row, mask, bias](int32_t a0, int32_t a1) {
        const __m256i t =
            _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(row + a1), reinterpret_cast<const __m128i*>(row + a0));
        return _mm256_xor_si256(Masked ? _mm256_or_si256(t, mask) : t, bias);
    };
    const __m256i first = texels(p.at[0], p.at[1]), second = Shared ? first : texels(p.at[2], p.at[3]);
    const __m256i lo = _mm256_maddubs_epi16(p.fl, _mm256_shuffle_epi8(first, p.idx));
    const __m256i hi = _mm256_maddubs_epi16(p.fh, _mm256_shuffle_epi8(second, p.shuffle_hi));
    return _mm256_xor_si256(_mm256_packs_epi16(_mm256_mulhrs_epi16(lo, half), _mm256_mulhrs_epi16(hi, half)), bias);
}

// Eight samples lerp(row[x0] | m, row[x1] | m, fx) of a planned block.
inline __m256i mix_block(const uint32_t* row, const MixPlan& p, __m256i mask)
{
    if (p.pairs)
        return mix_pairs<true>(row, p, mask);
    __m256i c0, c1;
    if (p.wide) {
        // Within seventeen: each texel from the first or the second eight (the permute reads the
        // index's low three bits).
        const __m256i second = _mm256_cmpgt_epi32(p.idx, _mm256_set1_epi32(7));
        c0 = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(load8(row + p.xf), p.idx),
                                _mm256_permutevar8x32_epi32(load8(row + p.xf + 8), p.idx), second);
        c1 = _mm256_blendv_epi8(_mm256_permutevar8x32_epi32(load8(row + p.xf + 1), p.idx),
                                _mm256_permutevar8x32_epi32(load8(row + p.xf + 9), p.idx), second);
    } else if (p.window) {
        // All texels within a window of nine: two loads and permutes.
        c0 = _mm256_permutevar8x32_epi32(load8(row + p.xf), p.idx);
        c1 = _mm256_permutevar8x32_epi32(load8(row + p.xf + 1), p.idx);
    } else {
        const Lanes q(p.idx);
        const __m256i a = _mm256_inserti128_si256(_mm256_castsi128_si256(load_pairs(row, q[0], q[1])),
                                                  load_pairs(row, q[4], q[5]), 1);
        const __m256i b = _mm256_inserti128_si256(_mm256_castsi128_si256(load_pairs(row, q[2], q[3])),
                                                  load_pairs(row, q[6], q[7]), 1);
        c0 = _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0x88));
        c1 = _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0xDD));
    }
    c0 = _mm256_or_si256(c0, mask);
    c1 = _mm256_or_si256(c1, mask);
    if (!p.window)
        return lerp8_words(c0, c1, p.fl, p.fh);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = lerp_16_shifted(_mm256_unpacklo_epi8(c0, zero), _mm256_unpacklo_epi8(c1, zero), p.fl);
    const __m256i hi = lerp_16_shifted(_mm256_unpackhi_epi8(c0, zero), _mm256_unpackhi_epi8(c1, zero), p.fh);
    return _mm256_packus_epi16(lo, hi);
}

void bilinear_row_mix_rows(uint32_t* out, const uint32_t* row, int32_t w, uint32_t m, int32_t u0, int32_t du, int32_t n)
{
    if (w < 2) {
        bilinear_row_mix_row(out, row, w, m, u0, du, n);
        return;
    }
    const __m256i mask = _mm256_set1_epi32(int32_t(m));
    for (int32_t i = 0; i < n; i += 8) {
        const __m256i r = mix_block(row, plan_mix(w, u0, du, i, n), mask);
        if (i + 8 <= n)
            store8(out + i, r);
        else
            store_n(out + i, tail_mask(n - i), r);
    }
}

// A plan: the coordinates, then the plans of the whole blocks on a 32-byte boundary and, for a
// span that ends inside a block, the plan of its last eight samples, a block that overlaps the one
// before it (rows of fewer than two texels take the scalar mix).
struct RowMixPlan {
    RowMixCoordinates at;
    int32_t pad[4];
    MixPlan blocks[32];
    MixPlan end;
};
static_assert(sizeof(RowMixPlan) <= size_t(row_mix_plan_bytes) && alignof(RowMixPlan) <= 32,
              "row_mix_plan_bytes holds a plan of 256 samples");

void plan_row_mixes(void* plan, int32_t w, int32_t u0, int32_t du, int32_t n)
{
    auto& p = *static_cast<RowMixPlan*>(plan);
    p.at = RowMixCoordinates{w, u0, du, n};
    if (w < 2)
        return;
    for (int32_t i = 0; i < n; i += 8)
        p.blocks[i / 8] = plan_mix(w, u0, du, i, n, true);
    if (n > 8 && n % 8 != 0)
        p.end = plan_mix(w, u0, du, n - 8, n, true);
}

void planned_row_mixes(uint32_t* out, const uint32_t* row, const void* plan, uint32_t m)
{
    const auto& p = *static_cast<const RowMixPlan*>(plan);
    const int32_t n = p.at.n;
    if (p.at.w < 2) {
        bilinear_row_mix_row(out, row, p.at.w, m, p.at.u0, p.at.du, n);
        return;
    }
    const __m256i mask = _mm256_set1_epi32(int32_t(m));
    auto mix = [&](auto masked, const MixPlan& b) {
        if (b.pairs)
            return b.shared ? mix_pairs<masked(), true>(row, b, mask) : mix_pairs<masked()>(row, b, mask);
        return mix_block(row, b, mask);
    };
    auto all = [&](auto masked) {
        const int32_t whole = n / 8;
        for (int32_t i = 0; i < whole; ++i)
            store8(out + 8 * i, mix(masked, p.blocks[i]));
        if (whole * 8 == n)
            return;
        if (whole > 0)
            store8(out + n - 8, mix(masked, p.end));
        else
            store_n(out, tail_mask(n), mix(masked, p.blocks[0]));
    };
    // Texels without a mask (A8R8G8B8 textures) skip the OR.
    if (m == 0)
        all(std::false_type{});
    else
        all(std::true_type{});
}

void lerp_spans_rows(uint32_t* out, const uint32_t* a, const uint32_t* b, uint32_t f, int32_t n)
{
    const __m256i f7 = _mm256_set1_epi16(int16_t(f << 7));
    span_blocks(out, a, b, n, [&](__m256i x, __m256i y) {
        return per_half(x, y, [&](__m256i p, __m256i q) { return lerp_16_shifted(p, q, f7); });
    });
}

// target = block(a, b, target) over a span, eight pixels at a time; the last block, overlapping the
// one before it, is worked out first from the target as it was.
template <class Block>
inline void lerp_blocks(uint32_t* target, const uint32_t* a, const uint32_t* b, int32_t n, Block block)
{
    if (n < 8) {
        const __m256i t = tail_mask(n);
        store_n(target, t, block(load_n(a, t), load_n(b, t), load_n(target, t)));
        return;
    }
    const int32_t e = n - 8;
    const __m256i last = block(load8(a + e), load8(b + e), load8(target + e));
    for (int32_t i = 0; i < e; i += 8)
        store8(target + i, block(load8(a + i), load8(b + i), load8(target + i)));
    store8(target + e, last);
}

// lerp(x, y, f) - 128 of each channel in signed bytes, the weights (256 - f, f) as byte pairs: the
// channels less 128 multiplied and added, (x - 128) (256 - f) + (y - 128) f, which is the lerp's
// sum less 32768, and rounded by the rounding multiply by 128, (sum + 128) >> 8.
inline __m256i lerp8_biased(__m256i x, __m256i y, __m256i weights)
{
    const __m256i bias = _mm256_set1_epi8(int8_t(0x80)), half = _mm256_set1_epi16(128);
    const __m256i xb = _mm256_xor_si256(x, bias), yb = _mm256_xor_si256(y, bias);
    const __m256i lo = _mm256_maddubs_epi16(weights, _mm256_unpacklo_epi8(xb, yb));
    const __m256i hi = _mm256_maddubs_epi16(weights, _mm256_unpackhi_epi8(xb, yb));
    return _mm256_packs_epi16(_mm256_mulhrs_epi16(lo, half), _mm256_mulhrs_epi16(hi, half));
}

// The tinted blend of a lerp given less 128 (sb) when the colour is white of alpha ca (a picture
// faded, or not at all): times white only the alpha changes, to ca a / 255, and is ca itself for
// opaque texels, whose blend then takes one pair of weights for the block. x and y are the rows
// lerped (both opaque, so is their lerp); the result takes the mask m.
template <bool Opaque>
struct WhiteLerpBlend {
    WhiteLerpBlend(uint32_t c, uint32_t m)
        : mask(_mm256_set1_epi32(int32_t(m))), alpha(_mm256_set1_epi32(int32_t(0xFF000000u))),
          ca(_mm256_set1_epi16(int16_t(c >> 24))), colour_alpha(_mm256_set1_epi32(int32_t(((c >> 24) ^ 0x80u) << 24))),
          colour_weights(_mm256_set1_epi16(int16_t((c >> 24) | (255 - (c >> 24)) << 8)))
    {}
    __m256i operator()(__m256i sb, __m256i x, __m256i y, __m256i d) const
    {
        const __m256i bias = _mm256_set1_epi8(int8_t(0x80)), low = _mm256_set1_epi32(0x80);
        if (all_opaque(_mm256_and_si256(x, y))) {
            if constexpr (Opaque)
                return _mm256_or_si256(_mm256_xor_si256(sb, bias), mask);
            const __m256i t = _mm256_or_si256(_mm256_andnot_si256(alpha, sb), colour_alpha);
            return _mm256_or_si256(held.lerp255_biased(t, d, colour_weights, colour_weights), mask);
        }
        if constexpr (!Opaque) {
            // Each texel's alpha in the low word of its lane (the high word's product is 0).
            const __m256i a = _mm256_xor_si256(_mm256_srli_epi32(sb, 24), low);
            const __m256i faded = div255r_16(_mm256_mullo_epi16(a, ca));
            sb = _mm256_or_si256(_mm256_andnot_si256(alpha, sb), _mm256_slli_epi32(_mm256_xor_si256(faded, low), 24));
        }
        return _mm256_or_si256(held.src_alpha_biased(sb, d), mask);
    }

    __m256i mask, alpha, ca, colour_alpha, colour_weights;
    HeldBlend held;
};

// f(white) with the WhiteLerpBlend of colour c (white of any alpha), each kind of it in a loop of
// its own.
template <class F>
inline void with_white_blend(uint32_t c, uint32_t m, F f)
{
    if (c >> 24 == 255)
        f(WhiteLerpBlend<true>(c, m));
    else
        f(WhiteLerpBlend<false>(c, m));
}

// The lerp of two row mixes blended straight onto the target: eight pixels at a time. Times white
// (the picture faded or not) the lerp, less 128, goes straight into the blend; other colours take
// the tinted blend of the packed lerp.
void lerp_blend_tinted_rows(uint32_t* target, const uint32_t* a, const uint32_t* b, uint32_t f, int32_t n, uint32_t m,
                            uint32_t c)
{
    if ((c & 0xFFFFFFu) == 0xFFFFFFu) {
        // A weight of 0 (256 - f = 256 holds no byte) lerps a with itself by 128.
        const __m256i weights = _mm256_set1_epi16(int16_t(f == 0 ? 0x8080 : (256 - f) | f << 8));
        if (f == 0)
            b = a;
        with_white_blend(c, m, [&](const auto& white) {
            lerp_blocks(target, a, b, n, [&](__m256i x, __m256i y, __m256i d) {
                // Both rows transparent: so is every lerp of them, which leaves the target as it is.
                if (_mm256_testz_si256(_mm256_or_si256(x, y), white.alpha))
                    return _mm256_or_si256(d, white.mask);
                return white(lerp8_biased(x, y, weights), x, y, d);
            });
        });
        return;
    }
    const TintedBlend blend(c, m);
    const __m256i f7 = _mm256_set1_epi16(int16_t(f << 7)), zero = _mm256_setzero_si256();
    lerp_blocks(target, a, b, n, [&](__m256i x, __m256i y, __m256i d) {
        // Both rows transparent: so is every lerp of them, which leaves the target as it is.
        if (_mm256_testz_si256(_mm256_or_si256(x, y), blend.alpha))
            return _mm256_or_si256(d, blend.mask);
        const __m256i lo = lerp_16_shifted(_mm256_unpacklo_epi8(x, zero), _mm256_unpacklo_epi8(y, zero), f7);
        const __m256i hi = lerp_16_shifted(_mm256_unpackhi_epi8(x, zero), _mm256_unpackhi_epi8(y, zero), f7);
        return blend(_mm256_packus_epi16(lo, hi), d);
    });
}

// Two target rows that lerp the same two row mixes (by f0 and f1), blended as lerp_blend_tinted_rows
// blends them: times white, each block of the mixes read, tested and unpacked once for both.
void lerp_blend_tinted_pair_rows(uint32_t* target0, uint32_t* target1, const uint32_t* a, const uint32_t* b,
                                 uint32_t f0, uint32_t f1, int32_t n, uint32_t m, uint32_t c)
{
    if ((c & 0xFFFFFFu) != 0xFFFFFFu || f0 == 0 || f1 == 0 || n < 8) {
        lerp_blend_tinted_rows(target0, a, b, f0, n, m, c);
        lerp_blend_tinted_rows(target1, a, b, f1, n, m, c);
        return;
    }
    const __m256i w0 = _mm256_set1_epi16(int16_t((256 - f0) | f0 << 8));
    const __m256i w1 = _mm256_set1_epi16(int16_t((256 - f1) | f1 << 8));
    const __m256i bias = _mm256_set1_epi8(int8_t(0x80)), half = _mm256_set1_epi16(128);
    with_white_blend(c, m, [&](const auto& white) {
        // The blocks at i of both rows.
        auto block = [&](int32_t i, __m256i& out0, __m256i& out1) {
            const __m256i x = load8(a + i), y = load8(b + i), d0 = load8(target0 + i), d1 = load8(target1 + i);
            // Both mixes transparent: so is every lerp of them, which leaves the targets as they are.
            if (_mm256_testz_si256(_mm256_or_si256(x, y), white.alpha)) {
                out0 = _mm256_or_si256(d0, white.mask);
                out1 = _mm256_or_si256(d1, white.mask);
                return;
            }
            const __m256i xb = _mm256_xor_si256(x, bias), yb = _mm256_xor_si256(y, bias);
            const __m256i lo = _mm256_unpacklo_epi8(xb, yb), hi = _mm256_unpackhi_epi8(xb, yb);
            auto lerp = [&](__m256i w) {
                return _mm256_packs_epi16(_mm256_mulhrs_epi16(_mm256_maddubs_epi16(w, lo), half),
                                          _mm256_mulhrs_epi16(_mm256_maddubs_epi16(w, hi), half));
            };
            out0 = white(lerp(w0), x, y, d0);
            out1 = white(lerp(w1), x, y, d1);
        };
        // The last block, overlapping the one before it, worked out first from the targets as they
        // were.
        const int32_t e = n - 8;
        __m256i last0, last1, r0, r1;
        block(e, last0, last1);
        for (int32_t i = 0; i < e; i += 8) {
            block(i, r0, r1);
            store8(target0 + i, r0);
            store8(target1 + i, r1);
        }
        store8(target0 + e, last0);
        store8(target1 + e, last1);
    });
}

// The stretch with the blocks' plans worked out once: every source row is mixed with the same plans.
void stretch_linear_rows_avx2(uint32_t* out, int32_t out_pitch, int32_t dw, int32_t dh, const uint32_t* src,
                              int32_t pitch, int32_t w, int32_t h, uint32_t m, int32_t du, int32_t dv,
                              uint32_t* scratch)
{
    if (w < 2) {
        stretch_linear_plain(out, out_pitch, dw, dh, src, pitch, w, h, m, du, dv, scratch);
        return;
    }
    // Mix buffers rounded up to whole blocks, then the plans on a 32-byte boundary.
    uint32_t* const buffers[2] = {scratch, scratch + dw + 8};
    const uintptr_t at = reinterpret_cast<uintptr_t>(scratch + 2 * (dw + 8));
    auto* plans = reinterpret_cast<MixPlan*>((at + 31) & ~uintptr_t(31));
    const int32_t blocks = (dw + 7) / 8;
    for (int32_t b = 0; b < blocks; ++b)
        plans[b] = plan_mix(w, du / 2, du, 8 * b, dw, true);
    const __m256i mask = _mm256_set1_epi32(int32_t(m));
    stretch_linear_rows(
        out, out_pitch, dw, dh, src, pitch, h, dv, buffers,
        [&](uint32_t* buf, const uint32_t* row) {
            for (int32_t b = 0; b < blocks; ++b)
                store8(buf + 8 * b, mix_block(row, plans[b], mask));
        },
        &lerp_spans_rows);
}

} // namespace d3d9::detail::avx2

#endif
