// The AVX2 row mixes, lerps and stretches of the span kernels: the plain formulas exactly.
#define D3D9_KERNEL_NS avx2
#include "d3d9/Spans_local.h"

#if defined(__AVX2__)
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
// 128 for windows, whose weights stay below 256). It
// depends on the coordinates alone, so a stretch works it out once for all of its rows. Worked out
// once for many rows, a block wider than a window of nine whose two halves of four samples each
// read within eight texels (minified by less than two) takes them by byte shuffles inside each
// half's window of eight at xs
// (`lanes`): idx then holds, for each byte of the block's x0 texels, its place in the window plus
// 0x70, the shuffle of the window's texels 0-3 (a place of 16 or more gives 0x80 and up, nothing);
// with bit 7 flipped it shuffles texels 4-7, and 4 more picks the x1 texels.
struct MixPlan {
    __m256i idx, fl, fh;
    int32_t xf, xs[2];
    bool window, wide, lanes;
};
static_assert(sizeof(MixPlan) <= 32 * sizeof(uint32_t), "stretch_scratch keeps 32 values per plan");

// The byte shuffle of a block's halves from their windows of eight, when every x0 and x1 of a half
// lies within eight texels inside the row (worked out in registers: plans are made for every span
// whose coordinates differ from the kept ones).
inline bool plan_lanes(__m256i x0, int32_t w, __m256i& shuffle, int32_t xs[2])
{
    // The least and the greatest x0 of each half in all of its lanes.
    auto across = [](__m256i v, auto pick) {
        v = pick(v, _mm256_shuffle_epi32(v, 0x4E));
        return pick(v, _mm256_shuffle_epi32(v, 0xB1));
    };
    const __m256i lo = across(x0, [](__m256i a, __m256i b) { return _mm256_min_epi32(a, b); });
    const __m256i hi = across(x0, [](__m256i a, __m256i b) { return _mm256_max_epi32(a, b); });
    const __m256i outside = _mm256_or_si256(
        _mm256_cmpgt_epi32(_mm256_setzero_si256(), lo),
        _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_sub_epi32(hi, lo), _mm256_set1_epi32(6)),
                        _mm256_cmpgt_epi32(_mm256_add_epi32(lo, _mm256_set1_epi32(8)), _mm256_set1_epi32(w))));
    if (!_mm256_testz_si256(outside, outside))
        return false;
    xs[0] = _mm256_cvtsi256_si32(lo);
    xs[1] = _mm256_extract_epi32(lo, 4);
    // Byte b of sample j: 4 (x0 - lo) + b + 0x70.
    const __m256i first = _mm256_add_epi32(_mm256_slli_epi32(_mm256_sub_epi32(x0, lo), 2), _mm256_set1_epi32(0x70));
    shuffle = _mm256_add_epi32(_mm256_mullo_epi32(first, _mm256_set1_epi32(0x01010101)), _mm256_set1_epi32(0x03020100));
    return true;
}

// The plan of the block at sample i of u = u0 + i du (n samples, w >= 2); lanes past the end
// repeat the last coordinate, so that every read stays inside the row. Shuffles within windows of
// eight only for plans kept for many rows (`shared`).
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
    p.xf = int32_t(uint32_t(coordinate_at(u0, i, du)) - 32768u) >> 16;
    p.idx = _mm256_sub_epi32(x0, _mm256_set1_epi32(p.xf));
    const bool from_xf = p.xf >= 0 && _mm256_movemask_epi8(_mm256_cmpgt_epi32(zero, p.idx)) == 0;
    p.window = from_xf && p.xf + 9 <= w && _mm256_movemask_epi8(_mm256_cmpgt_epi32(p.idx, _mm256_set1_epi32(7))) == 0;
    // Minified up to two texels a sample: a window of seventeen read as two.
    p.wide = !p.window && from_xf && p.xf + 17 <= w &&
             _mm256_movemask_epi8(_mm256_cmpgt_epi32(p.idx, _mm256_set1_epi32(15))) == 0;
    // A window of nine takes two permutes; wider ones kept for many rows take the shuffles.
    __m256i shuffle = zero;
    p.lanes = shared && !p.window && plan_lanes(x0, w, shuffle, p.xs);
    p.window = p.window || p.wide;
    if (!p.window) {
        // Texel pairs from clamp(x0, 0, w - 2); weight 0 or 256 picks the clamped texel.
        const __m256i last = _mm256_set1_epi32(w - 2);
        fx = _mm256_andnot_si256(_mm256_cmpgt_epi32(zero, x0), fx);
        fx = _mm256_blendv_epi8(fx, _mm256_set1_epi32(256), _mm256_cmpgt_epi32(x0, last));
        p.idx = _mm256_min_epi32(_mm256_max_epi32(x0, zero), last);
    }
    // Blocks read from windows have weights below 256, kept as f << 7.
    const __m256i fs = p.window || p.lanes ? _mm256_slli_epi32(fx, 7) : fx;
    const __m256i fw = _mm256_or_si256(fs, _mm256_slli_epi32(fs, 16));
    p.fl = _mm256_unpacklo_epi32(fw, fw);
    p.fh = _mm256_unpackhi_epi32(fw, fw);
    if (p.lanes)
        p.idx = shuffle;
    return p;
}

// Eight samples lerp(row[x0] | m, row[x1] | m, fx) of a planned block.
inline __m256i mix_block(const uint32_t* row, const MixPlan& p, __m256i mask)
{
    __m256i c0, c1;
    if (p.lanes) {
        // Each half's window of eight as its texels 0-3 and 4-7, both halves in one register.
        auto two = [row](int32_t a, int32_t b) {
            return _mm256_loadu2_m128i(reinterpret_cast<const __m128i*>(row + b),
                                       reinterpret_cast<const __m128i*>(row + a));
        };
        const __m256i first = two(p.xs[0], p.xs[1]), second = two(p.xs[0] + 4, p.xs[1] + 4);
        const __m256i flip = _mm256_set1_epi8(int8_t(0x80));
        const __m256i s1 = _mm256_add_epi8(p.idx, _mm256_set1_epi8(4));
        c0 = _mm256_or_si256(_mm256_shuffle_epi8(first, p.idx),
                             _mm256_shuffle_epi8(second, _mm256_xor_si256(p.idx, flip)));
        c1 = _mm256_or_si256(_mm256_shuffle_epi8(first, s1), _mm256_shuffle_epi8(second, _mm256_xor_si256(s1, flip)));
    } else if (p.wide) {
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
    if (!p.window && !p.lanes)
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

// A plan: the coordinates, then the plans of the blocks on a 32-byte boundary (rows of fewer than
// two texels take the scalar mix).
struct RowMixPlan {
    RowMixCoordinates at;
    int32_t pad[4];
    MixPlan blocks[32];
};
static_assert(sizeof(RowMixPlan) <= size_t(row_mix_plan_bytes) && alignof(RowMixPlan) <= 32,
              "row_mix_plan_bytes holds a plan of 256 samples");

void plan_row_mixes(void* plan, int32_t w, int32_t u0, int32_t du, int32_t n)
{
    auto& p = *static_cast<RowMixPlan*>(plan);
    p.at = RowMixCoordinates{w, u0, du, n};
    if (w >= 2)
        for (int32_t i = 0; i < n; i += 8)
            p.blocks[i / 8] = plan_mix(w, u0, du, i, n, true);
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
    for (int32_t i = 0; i < n; i += 8) {
        const __m256i r = mix_block(row, p.blocks[i / 8], mask);
        if (i + 8 <= n)
            store8(out + i, r);
        else
            store_n(out + i, tail_mask(n - i), r);
    }
}

void lerp_spans_rows(uint32_t* out, const uint32_t* a, const uint32_t* b, uint32_t f, int32_t n)
{
    const __m256i f7 = _mm256_set1_epi16(int16_t(f << 7));
    span_blocks(out, a, b, n, [&](__m256i x, __m256i y) {
        return per_half(x, y, [&](__m256i p, __m256i q) { return lerp_16_shifted(p, q, f7); });
    });
}

// The lerp of two row mixes blended straight onto the target: eight pixels at a time, the lerp kept
// in words for opaque texels times white (a faded picture), packed for the tinted blend otherwise.
// The last block, overlapping the one before it, is worked out first from the target as it was.
void lerp_blend_tinted_rows(uint32_t* target, const uint32_t* a, const uint32_t* b, uint32_t f, int32_t n, uint32_t m,
                            uint32_t c)
{
    const TintedBlend blend(c, m);
    const __m256i f7 = _mm256_set1_epi16(int16_t(f << 7)), zero = _mm256_setzero_si256();
    auto block = [&](__m256i x, __m256i y, __m256i d) {
        // Both rows transparent: so is every lerp of them, which leaves the target as it is.
        if (_mm256_testz_si256(_mm256_or_si256(x, y), blend.alpha))
            return _mm256_or_si256(d, blend.mask);
        const __m256i lo = lerp_16_shifted(_mm256_unpacklo_epi8(x, zero), _mm256_unpacklo_epi8(y, zero), f7);
        const __m256i hi = lerp_16_shifted(_mm256_unpackhi_epi8(x, zero), _mm256_unpackhi_epi8(y, zero), f7);
        // Both rows opaque: so is every lerp of them.
        if (blend.white && all_opaque(_mm256_and_si256(x, y)))
            return blend.opaque_white_words(lo, hi, d);
        return blend(_mm256_packus_epi16(lo, hi), d);
    };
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
