// The AVX2 span kernels: eight pixels at a time in 16-bit lanes, the plain formulas exactly; the
// remainder of a span goes through the scalar kernels of this build.
#include <type_traits>

#define D3D9_KERNEL_NS avx2
#include "d3d9/Spans_local.h"

#if defined(__AVX2__)
#include "d3d9/SpansAvx2_local.h"

namespace d3d9::detail::avx2 {

namespace {

template <Mode M>
void blend_rows(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n, uint32_t m)
{
    const __m256i mask = _mm256_set1_epi32(int32_t(m));
    if constexpr (M == Mode::SrcAlpha) {
        if (n >= 16) {
            rows_of_block_pairs(out, dst, src, n, SrcAlphaBlend(m));
            return;
        }
        // Short rows (glyphs) take their constants as the compiler builds them, without the set-up
        // of the pairs' loop.
        rows_of_blocks(out, dst, src, n, [&](__m256i s, __m256i d) {
            if (alphas_0_or_255(alphas_plus_one(s)))
                return _mm256_or_si256(source_where_alpha_top(s, d), mask);
            return blend8<Mode::SrcAlpha>(s, d, mask);
        });
        return;
    }
    const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u));
    rows_of_blocks(out, dst, src, n, [&](__m256i s, __m256i d) {
        if constexpr (M == Mode::SrcAlphaSep || M == Mode::Premul) {
            // Eight opaque source pixels: the formulas give the source itself.
            if (all_opaque(s))
                return _mm256_or_si256(s, mask);
            // Eight transparent ones leave the target (premultiplied sources may still add).
            if (M != Mode::Premul && _mm256_testz_si256(s, alpha))
                return _mm256_or_si256(d, mask);
            // Alphas of 0 and 255 alone: each pixel is its source or its target, as the
            // alpha's top bit picks. An alpha is one of the two when it reads the same as a signed
            // byte as its top bit spread.
            if (M != Mode::Premul) {
                const __m256i top = _mm256_srai_epi32(s, 31);
                if (_mm256_testc_si256(_mm256_cmpeq_epi32(_mm256_srai_epi32(s, 24), top), _mm256_set1_epi32(-1)))
                    return _mm256_or_si256(_mm256_blendv_epi8(d, s, top), mask);
            }
        }
        return blend8<M>(s, d, mask);
    });
}

// The tinted blend of a picture faded as a whole (times white of alpha a below 255), two blocks at
// a time, its constants held (opaque_value). An opaque texel times the colour is its colour
// channels with alpha a: less 128 for lerp255_biased, one xor of the texel (its alpha 255 turned
// into a - 128). Other blocks take TintedBlend's.
struct FadedWhiteBlend {
    FadedWhiteBlend(uint32_t c, uint32_t m)
        : mask(opaque_value(_mm256_set1_epi32(int32_t(m)))),
          opaque_flip(opaque_value(_mm256_set1_epi32(int32_t(((0x7Fu ^ (c >> 24)) << 24) | 0x808080u)))),
          weights(opaque_value(_mm256_set1_epi16(int16_t((c >> 24) | (255 - (c >> 24)) << 8)))), any(c, m)
    {}
    __m256i opaque(__m256i s, __m256i d) const
    {
        return _mm256_or_si256(held.lerp255_biased(_mm256_xor_si256(s, opaque_flip), d, weights, weights), mask);
    }
    __m256i operator()(__m256i s, __m256i d) const { return all_opaque(s) ? opaque(s, d) : any(s, d); }
    void pair(uint32_t* out, __m256i s0, __m256i s1, const uint32_t* dst) const
    {
        const __m256i d0 = load8(dst), d1 = load8(dst + 8);
        if (all_opaque(_mm256_and_si256(s0, s1))) {
            store8(out, opaque(s0, d0));
            store8(out + 8, opaque(s1, d1));
            return;
        }
        store8(out, (*this)(s0, d0));
        store8(out + 8, (*this)(s1, d1));
    }

    __m256i mask, opaque_flip, weights;
    HeldBlend held;
    TintedBlend any;
};

// Long spans (a faded panel, a picture of the screen's width) read their texels and target ahead
// of the blocks being blended, one line of each 1 KB ahead: fresh from a capture they are seldom
// in the cache.
template <class Block>
void rows_of_block_pairs_ahead(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n, const Block& block)
{
    if (n < 512) {
        rows_of_block_pairs(out, dst, src, n, block);
        return;
    }
    const int32_t e = n - 8;
    const __m256i last = block(load8(src + e), load8(dst + e));
    int32_t i = 0;
    for (; i + 16 <= e; i += 16) {
        _mm_prefetch(reinterpret_cast<const char*>(src + i + 256), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(dst + i + 256), _MM_HINT_T0);
        block.pair(out + i, load8(src + i), load8(src + i + 8), dst + i);
    }
    for (; i < e; i += 8)
        store8(out + i, block(load8(src + i), load8(dst + i)));
    store8(out + e, last);
}

// TintedBlend's blocks, two of them at a time for the loop that reads ahead.
struct TintedPairs {
    explicit TintedPairs(const TintedBlend& b) : b(b) {}
    __m256i operator()(__m256i s, __m256i d) const { return b(s, d); }
    void pair(uint32_t* out, __m256i s0, __m256i s1, const uint32_t* dst) const
    {
        store8(out, b(s0, load8(dst)));
        store8(out + 8, b(s1, load8(dst + 8)));
    }
    const TintedBlend& b;
};

void blend_src_alpha_tinted_rows(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n, uint32_t m,
                                 uint32_t c)
{
    if ((c & 0xFFFFFFu) == 0xFFFFFFu && c >> 24 != 255 && n >= 16) {
        rows_of_block_pairs_ahead(out, dst, src, n, FadedWhiteBlend(c, m));
        return;
    }
    const TintedBlend blend(c, m);
    if (n < 512) {
        rows_of_blocks(out, dst, src, n, blend);
        return;
    }
    rows_of_block_pairs_ahead(out, dst, src, n, TintedPairs(blend));
}

// blend_src_alpha of one colour c: its channels times its alpha (and the rounding's 128) are worked
// out once, so that each pixel takes one product of its own.
void blend_src_alpha_colour_rows(uint32_t* out, const uint32_t* dst, int32_t n, uint32_t m, uint32_t c)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i mask = _mm256_set1_epi32(int32_t(m));
    const int16_t a = int16_t(c >> 24);
    const __m256i c16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int32_t(c)), zero);
    const __m256i sa = _mm256_add_epi16(_mm256_mullo_epi16(c16, _mm256_set1_epi16(a)), _mm256_set1_epi16(128));
    const __m256i ia = _mm256_set1_epi16(int16_t(255 - a)), k257 = _mm256_set1_epi16(257);
    auto half = [&](__m256i d16) {
        return _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_mullo_epi16(d16, ia), sa), k257);
    };
    auto block = [&](__m256i, __m256i d) {
        const __m256i lo = half(_mm256_unpacklo_epi8(d, zero)), hi = half(_mm256_unpackhi_epi8(d, zero));
        return _mm256_or_si256(_mm256_packus_epi16(lo, hi), mask);
    };
    if (n < 32) {
        rows_of_blocks(out, dst, dst, n, block);
        return;
    }
    // Long spans (a darkened screen) read ahead of the blocks being blended.
    const int32_t e = n - 8;
    const __m256i last = block(zero, load8(dst + e));
    for (int32_t i = 0; i < e; i += 8) {
        _mm_prefetch(reinterpret_cast<const char*>(dst + i + 256), _MM_HINT_T0);
        store8(out + i, block(zero, load8(dst + i)));
    }
    store8(out + e, last);
}

// Point samples stepped in 32 bits, eight at a time: block(i, k) gives samples i to i + k - 1
// (k <= 8; the texels before their OR mask; the lanes past k repeat the last sample). Along one
// texture row a block whose texels lie within a window of eight or sixteen inside the row reads
// the window and permutes it; other blocks gather.
class PointSamples {
public:
    PointSamples(const uint32_t* tx, int32_t pitch, int32_t w, uint32_t u0, uint32_t du, uint32_t v0, uint32_t dv)
        : tx_(tx), w_(w), u0_(u0), du_(du), v0_(v0), dv_(dv), vdu_(_mm256_set1_epi32(int32_t(du))),
          vdv_(_mm256_set1_epi32(int32_t(dv))), vp_(_mm256_set1_epi32(pitch)), su_(_mm256_mullo_epi32(lanes(), vdu_)),
          sv_(_mm256_mullo_epi32(lanes(), vdv_)), narrow_(_mm256_setzero_si256())
    {
        if (dv == 0) {
            row_ = tx + size_t(v0 >> 16) * size_t(pitch);
            // A row of eight texels or fewer is one window, read with a masked load.
            if (w < 8)
                narrow_ = _mm256_maskload_epi32(reinterpret_cast<const int*>(row_), tail_mask(w));
        }
    }

    static __m256i lanes() { return _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7); }

    __m256i block(int32_t i, int32_t k) const
    {
        const __m256i kept = _mm256_min_epi32(lanes(), _mm256_set1_epi32(k - 1));
        if (dv_ == 0) {
            const uint32_t first = u0_ + uint32_t(i) * du_, last = first + uint32_t(k - 1) * du_;
            const __m256i steps = k == 8 ? su_ : _mm256_mullo_epi32(kept, vdu_);
            const __m256i x = _mm256_srli_epi32(_mm256_add_epi32(_mm256_set1_epi32(int32_t(first)), steps), 16);
            const int32_t xf = int32_t((first < last ? first : last) >> 16);
            const int32_t xl = int32_t((first < last ? last : first) >> 16);
            if (w_ < 8)
                return _mm256_permutevar8x32_epi32(narrow_, x);
            if (const int32_t s8 = xf < w_ - 8 ? xf : w_ - 8; xl - s8 <= 7) {
                // The window starts at the block's first texel, or ends at the row's last.
                return _mm256_permutevar8x32_epi32(load8(row_ + s8), _mm256_sub_epi32(x, _mm256_set1_epi32(s8)));
            }
            if (const int32_t s16 = xf < w_ - 16 ? xf : w_ - 16; w_ >= 16 && xl - s16 <= 15) {
                const __m256i idx = _mm256_sub_epi32(x, _mm256_set1_epi32(s16));
                const __m256i lo = _mm256_permutevar8x32_epi32(load8(row_ + s16), idx);
                const __m256i hi = _mm256_permutevar8x32_epi32(load8(row_ + s16 + 8), idx);
                return _mm256_blendv_epi8(lo, hi, _mm256_cmpgt_epi32(idx, _mm256_set1_epi32(7)));
            }
            return _mm256_i32gather_epi32(reinterpret_cast<const int*>(row_), x, 4);
        }
        const __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(int32_t(u0_ + uint32_t(i) * du_)),
                                            k == 8 ? su_ : _mm256_mullo_epi32(kept, vdu_));
        const __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(int32_t(v0_ + uint32_t(i) * dv_)),
                                            k == 8 ? sv_ : _mm256_mullo_epi32(kept, vdv_));
        const __m256i idx =
            _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(vv, 16), vp_), _mm256_srli_epi32(uu, 16));
        return load_texels(tx_, idx);
    }

    // put(i, block(i, 8)) for the whole blocks from sample i to end (a multiple of eight further).
    // Forward along a row at one texel a pixel or less (magnified) every block lies in the window
    // of eight from its first texel, or the row's last eight: the coordinates step eight at a time,
    // without the tests.
    template <class Put>
    void whole_blocks(int32_t i, int32_t end, Put put) const
    {
        if (dv_ == 0 && w_ >= 8 && int32_t(du_) > 0 && int32_t(du_) <= 65536) {
            uint32_t first = u0_ + uint32_t(i) * du_;
            __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(int32_t(first)), su_);
            const __m256i step = _mm256_set1_epi32(int32_t(8 * du_));
            const int32_t last_window = w_ - 8;
            for (; i < end; i += 8, first += 8 * du_) {
                const int32_t xf = int32_t(first >> 16), s8 = xf < last_window ? xf : last_window;
                const __m256i x = _mm256_sub_epi32(_mm256_srli_epi32(uu, 16), _mm256_set1_epi32(s8));
                put(i, _mm256_permutevar8x32_epi32(load8(row_ + s8), x));
                uu = _mm256_add_epi32(uu, step);
            }
            return;
        }
        for (; i < end; i += 8)
            put(i, block(i, 8));
    }

private:
    const uint32_t* tx_;
    const uint32_t* row_ = nullptr;
    int32_t w_;
    uint32_t u0_, du_, v0_, dv_;
    __m256i vdu_, vdv_, vp_, su_, sv_, narrow_;
};

// k samples (their lanes past k repeat the last one) written at out, | or_mask.
inline void store_samples(uint32_t* out, __m256i r, int32_t k, __m256i or_mask)
{
    if (k == 8)
        store8(out, _mm256_or_si256(r, or_mask));
    else
        store_n(out, tail_mask(k), _mm256_or_si256(r, or_mask));
}

// Eight samples, | texel_or, blended onto the eight target pixels at out as blend_rows<SrcAlpha>
// blends them, | mask: the pixels to store. Eight opaque lanes are the samples themselves, eight
// transparent ones the target.
inline __m256i blended_samples(const uint32_t* out, __m256i r, __m256i texel_or, __m256i mask)
{
    const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u));
    const __m256i s = _mm256_or_si256(r, texel_or);
    if (all_opaque(s))
        return _mm256_or_si256(s, mask);
    if (_mm256_testz_si256(s, alpha))
        return _mm256_or_si256(load8(out), mask);
    return blend8<Mode::SrcAlpha>(s, load8(out), mask);
}

// k samples, | texel_or, blended onto the target at out as blended_samples blends them (the lanes
// past k repeat a sample, so a short block's test is its own).
inline void blend_samples(uint32_t* out, __m256i r, int32_t k, __m256i texel_or, __m256i mask)
{
    if (k == 8) {
        store8(out, blended_samples(out, r, texel_or, mask));
        return;
    }
    const __m256i s = _mm256_or_si256(r, texel_or);
    const bool opaque = all_opaque(s);
    const __m256i t = tail_mask(k);
    store_n(out, t, opaque ? _mm256_or_si256(s, mask) : blend8<Mode::SrcAlpha>(s, load_n(out, t), mask));
}

// k samples written as point_step writes them (| or_mask | store_or) or blended as
// point_step_blend blends them.
template <bool Blend>
struct PutSamples {
    PutSamples(uint32_t or_mask, uint32_t store_or)
        : texel_or(_mm256_set1_epi32(int32_t(or_mask))), mask(_mm256_set1_epi32(int32_t(store_or))),
          both(_mm256_or_si256(texel_or, mask))
    {}
    void operator()(uint32_t* out, __m256i r, int32_t k) const
    {
        if constexpr (Blend)
            blend_samples(out, r, k, texel_or, mask);
        else
            store_samples(out, r, k, both);
    }
    // The pixels eight samples put at out would store, nothing stored.
    __m256i pixels(const uint32_t* out, __m256i r) const
    {
        if constexpr (Blend)
            return blended_samples(out, r, texel_or, mask);
        else
            return _mm256_or_si256(r, both);
    }
    // The end of a row of n samples (n >= 8, not a multiple of eight) from the last whole block on
    // (at whole - 8): that block, and a whole block over the row's last eight samples in place of a
    // masked part one, both worked out from the target before either is stored. Where they
    // overlap they hold the same samples over the same target pixels: the same pixels.
    void row_end(uint32_t* out, int32_t whole, int32_t n, __m256i last_whole, __m256i last_eight) const
    {
        const __m256i a = pixels(out + whole - 8, last_whole), b = pixels(out + n - 8, last_eight);
        store8(out + whole - 8, a);
        store8(out + n - 8, b);
    }
    __m256i texel_or, mask, both;
};

// The whole blocks of a row of n samples that go straight to the target: all of them, or all but
// the last when the row ends in a part block that PutSamples::row_end puts with it.
inline int32_t blocks_stored(int32_t n)
{
    const int32_t whole = n & ~7;
    return whole < n && n >= 8 ? whole - 8 : whole;
}

void point_step_rows(uint32_t* out, const uint32_t* tx, int32_t pitch, int32_t w, uint32_t m, uint32_t u0, uint32_t du,
                     uint32_t v0, uint32_t dv, int32_t n)
{
    const __m256i mask = _mm256_set1_epi32(int32_t(m));
    const PointSamples samples(tx, pitch, w, u0, du, v0, dv);
    const int32_t whole = n & ~7;
    samples.whole_blocks(0, whole, [&](int32_t i, __m256i r) { store_samples(out + i, r, 8, mask); });
    if (whole < n)
        store_samples(out + whole, samples.block(whole, n - whole), n - whole, mask);
}

// The samples blended onto the target as blend_rows<SrcAlpha> blends them, block by block (the
// last one masked).
void point_step_blend_rows(uint32_t* target, const uint32_t* tx, int32_t pitch, int32_t w, uint32_t m, uint32_t u0,
                           uint32_t du, uint32_t v0, uint32_t dv, int32_t n, uint32_t store_or)
{
    const __m256i texel_or = _mm256_set1_epi32(int32_t(m)), mask = _mm256_set1_epi32(int32_t(store_or));
    const PointSamples samples(tx, pitch, w, u0, du, v0, dv);
    const int32_t whole = n & ~7;
    samples.whole_blocks(0, whole, [&](int32_t i, __m256i r) { blend_samples(target + i, r, 8, texel_or, mask); });
    if (whole < n)
        blend_samples(target + whole, samples.block(whole, n - whole), n - whole, texel_or, mask);
}

// The two pieces as one run of blocks: the block across their meeting point takes a's last
// samples and b's first ones.
template <bool Blend>
void point_pair(uint32_t* target, const uint32_t* tx, int32_t pitch, int32_t w, uint32_t m, const PointPiece a,
                const PointPiece b, uint32_t store_or)
{
    const PutSamples<Blend> put(m, store_or);
    const PointSamples sa(tx, pitch, w, a.u0, a.du, a.v0, a.dv), sb(tx, pitch, w, b.u0, b.du, b.v0, b.dv);
    const int32_t na = a.n, nb = b.n, whole_a = na & ~7;
    sa.whole_blocks(0, whole_a, [&](int32_t i, __m256i r) { put(target + i, r, 8); });
    int32_t j = 0; // b's samples already put
    if (whole_a < na) {
        const int32_t rest = na - whole_a, taken = 8 - rest < nb ? 8 - rest : nb;
        const __m256i lanes = PointSamples::lanes();
        const __m256i from_b = _mm256_cmpgt_epi32(lanes, _mm256_set1_epi32(rest - 1));
        const __m256i at_b = _mm256_max_epi32(_mm256_sub_epi32(lanes, _mm256_set1_epi32(rest)), _mm256_setzero_si256());
        const __m256i head = _mm256_permutevar8x32_epi32(sb.block(0, taken), at_b);
        put(target + whole_a, _mm256_blendv_epi8(sa.block(whole_a, rest), head, from_b), rest + taken);
        j = taken;
    }
    uint32_t* const second = target + na;
    const int32_t whole_b = j + ((nb - j) & ~7);
    sb.whole_blocks(j, whole_b, [&](int32_t i, __m256i r) { put(second + i, r, 8); });
    if (whole_b < nb)
        put(second + whole_b, sb.block(whole_b, nb - whole_b), nb - whole_b);
}

void point_step_pair_rows(uint32_t* target, const uint32_t* tx, int32_t pitch, int32_t w, uint32_t m,
                          const PointPiece& a, const PointPiece& b, uint32_t store_or, bool blend)
{
    if (blend)
        point_pair<true>(target, tx, pitch, w, m, a, b, store_or);
    else
        point_pair<false>(target, tx, pitch, w, m, a, b, store_or);
}

// The planned samples of each row block by block: each whole block from its window of eight
// texels by its lanes (or loaded texel by texel without windows); a part block at the end of a
// row of eight or more as the block of its last eight samples, masked in a shorter row.
template <bool Blend>
void planned_point(const PlannedRow* rows, int32_t count, const PointRowPlan& plan, uint32_t m, uint32_t store_or)
{
    const PutSamples<Blend> put(m, store_or);
    const int32_t n = plan.n, whole = n & ~7, stored = blocks_stored(n);
    for (int32_t r = 0; r < count; ++r) {
        uint32_t* const target = rows[r].target;
        const uint32_t* const row = rows[r].row;
        auto windowed = [&](int32_t window, uint64_t lanes) {
            return _mm256_permutevar8x32_epi32(load8(row + window),
                                               _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(int64_t(lanes))));
        };
        auto block = [&](int32_t i) {
            return plan.windows ? windowed(plan.window[i / 8], plan.lanes[i / 8]) : texels_at(row, plan.texel + i);
        };
        for (int32_t i = 0; i < stored; i += 8)
            put(target + i, block(i), 8);
        if (stored < whole) {
            put.row_end(target, whole, n, block(whole - 8),
                        plan.windows ? windowed(plan.end_window, plan.end_lanes) : texels_at(row, plan.texel + n - 8));
        } else if (whole < n) {
            // Lanes past n repeat the last sample.
            int32_t t[8];
            for (int32_t j = 0; j < 8; ++j)
                t[j] = plan.texel[whole + (j < n - whole ? j : n - whole - 1)];
            put(target + whole, texels_at(row, t), n - whole);
        }
    }
}

void planned_point_rows_rows(const PlannedRow* rows, int32_t count, const PointRowPlan& plan, uint32_t m,
                             uint32_t store_or, bool blend)
{
    if (blend)
        planned_point<true>(rows, count, plan, m, store_or);
    else
        planned_point<false>(rows, count, plan, m, store_or);
}

// Rows of one primitive: along a texture row each row as point_step_rows draws it; turned rows by
// their coordinates stepped eight pixels at a time from the row's start, the steps worked out once.
template <bool Blend>
void point_rows_of(const PointRow* rows, int32_t count, const uint32_t* tx, int32_t pitch, int32_t w, uint32_t m,
                   uint32_t du, uint32_t dv, uint32_t store_or)
{
    const PutSamples<Blend> put(m, store_or);
    if (dv == 0) {
        for (int32_t r = 0; r < count; ++r) {
            const PointRow& row = rows[r];
            const PointSamples samples(tx, pitch, w, row.u0, du, row.v0, 0);
            const int32_t whole = row.n & ~7, stored = blocks_stored(row.n);
            samples.whole_blocks(0, stored, [&](int32_t i, __m256i px) { put(row.target + i, px, 8); });
            if (stored < whole)
                put.row_end(row.target, whole, row.n, samples.block(whole - 8, 8), samples.block(row.n - 8, 8));
            else if (whole < row.n)
                put(row.target + whole, samples.block(whole, row.n - whole), row.n - whole);
        }
        return;
    }
    const __m256i lanes = PointSamples::lanes(), vdu = _mm256_set1_epi32(int32_t(du)),
                  vdv = _mm256_set1_epi32(int32_t(dv)), vp = _mm256_set1_epi32(pitch);
    const __m256i su = _mm256_mullo_epi32(lanes, vdu), sv = _mm256_mullo_epi32(lanes, vdv);
    const __m256i step_u = _mm256_set1_epi32(int32_t(8 * du)), step_v = _mm256_set1_epi32(int32_t(8 * dv));
    auto sample = [&](__m256i uu, __m256i vv) {
        return load_texels(
            tx, _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srli_epi32(vv, 16), vp), _mm256_srli_epi32(uu, 16)));
    };
    // The samples from the i-th on (the lanes past k repeat the last one).
    auto from = [&](const PointRow& row, int32_t i, __m256i steps_u, __m256i steps_v) {
        const uint32_t u = row.u0 + uint32_t(i) * du, v = row.v0 + uint32_t(i) * dv;
        return sample(_mm256_add_epi32(_mm256_set1_epi32(int32_t(u)), steps_u),
                      _mm256_add_epi32(_mm256_set1_epi32(int32_t(v)), steps_v));
    };
    for (int32_t r = 0; r < count; ++r) {
        const PointRow& row = rows[r];
        __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(int32_t(row.u0)), su);
        __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(int32_t(row.v0)), sv);
        const int32_t whole = row.n & ~7, stored = blocks_stored(row.n);
        for (int32_t i = 0; i < stored; i += 8) {
            put(row.target + i, sample(uu, vv), 8);
            uu = _mm256_add_epi32(uu, step_u);
            vv = _mm256_add_epi32(vv, step_v);
        }
        if (stored < whole) {
            put.row_end(row.target, whole, row.n, sample(uu, vv), from(row, row.n - 8, su, sv));
        } else if (whole < row.n) {
            const __m256i kept = _mm256_min_epi32(lanes, _mm256_set1_epi32(row.n - whole - 1));
            put(row.target + whole, from(row, whole, _mm256_mullo_epi32(kept, vdu), _mm256_mullo_epi32(kept, vdv)),
                row.n - whole);
        }
    }
}

void point_rows_rows(const PointRow* rows, int32_t count, const uint32_t* tx, int32_t pitch, int32_t w, uint32_t m,
                     uint32_t du, uint32_t dv, uint32_t store_or, bool blend)
{
    if (blend)
        point_rows_of<true>(rows, count, tx, pitch, w, m, du, dv, store_or);
    else
        point_rows_of<false>(rows, count, tx, pitch, w, m, du, dv, store_or);
}

// The plane's values four at a time, each lane as to_fixed rounds it: NaN taken as 0, min and max,
// then the floor through the nearest integer: 1.5 * 2^52 added leaves v (|v| < 2^51) rounded to an
// integer in the low bits of the sum's mantissa, less one where that rounded up.
void plane_fixed_rows(const Plane& p, const int32_t* x, const int32_t* y, int32_t n, int64_t* out)
{
    const __m256d f0 = _mm256_set1_pd(p.f0), dx = _mm256_set1_pd(p.dx), dy = _mm256_set1_pd(p.dy),
                  x0 = _mm256_set1_pd(p.x0), y0 = _mm256_set1_pd(p.y0);
    const __m256d scale = _mm256_set1_pd(65536.0), hi = _mm256_set1_pd(1e15), lo = _mm256_set1_pd(-1e15),
                  half = _mm256_set1_pd(0.5), magic = _mm256_set1_pd(6755399441055744.0);
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d xs = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + i)));
        const __m256d ys = _mm256_cvtepi32_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(y + i)));
        __m256d v = _mm256_add_pd(_mm256_add_pd(f0, _mm256_mul_pd(dx, _mm256_sub_pd(xs, x0))),
                                  _mm256_mul_pd(dy, _mm256_sub_pd(ys, y0)));
        v = _mm256_and_pd(v, _mm256_cmp_pd(v, v, _CMP_ORD_Q));
        // min(v, 1e15) and max(that, -1e15) as std::min and std::max take them.
        v = _mm256_add_pd(_mm256_max_pd(_mm256_min_pd(_mm256_mul_pd(v, scale), hi), lo), half);
        const __m256d sum = _mm256_add_pd(v, magic);
        const __m256i whole = _mm256_sub_epi64(_mm256_castpd_si256(sum), _mm256_castpd_si256(magic));
        const __m256i above = _mm256_castpd_si256(_mm256_cmp_pd(_mm256_sub_pd(sum, magic), v, _CMP_GT_OQ));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_add_epi64(whole, above));
    }
    plane_fixed_row(p, x + i, y + i, n - i, out + i);
}

void modulate_const_rows(uint32_t* out, const uint32_t* src, int32_t n, uint32_t c)
{
    const __m256i k = _mm256_set1_epi32(int32_t(c));
    span_blocks(out, src, src, n, [&](__m256i s, __m256i) {
        return per_half(s, k, [](__m256i x, __m256i y) { return div255r_16(_mm256_mullo_epi16(x, y)); });
    });
}

void modulate_rows(uint32_t* out, const uint32_t* a, const uint32_t* b, int32_t n)
{
    span_blocks(out, a, b, n, [](__m256i x, __m256i y) {
        return per_half(x, y, [](__m256i p, __m256i q) { return div255r_16(_mm256_mullo_epi16(p, q)); });
    });
}

// Each lane's weight (up to 256) in its pixel's four words, for the byte unpacks' lo and hi halves.
inline void weight_words(__m256i f32, __m256i& lo, __m256i& hi)
{
    const __m256i fw = _mm256_or_si256(f32, _mm256_slli_epi32(f32, 16));
    lo = _mm256_unpacklo_epi32(fw, fw);
    hi = _mm256_unpackhi_epi32(fw, fw);
}

// Eight bilinear mixes lerp(lerp(c00, c10, fx), lerp(c01, c11, fx), fy), one weight per 32-bit
// lane; the row mixes stay in words.
inline __m256i bilerp8(__m256i c00, __m256i c10, __m256i c01, __m256i c11, __m256i fx, __m256i fy)
{
    const __m256i zero = _mm256_setzero_si256();
    __m256i xl, xh, yl, yh;
    weight_words(fx, xl, xh);
    weight_words(fy, yl, yh);
    auto lo8 = [zero](__m256i c) { return _mm256_unpacklo_epi8(c, zero); };
    auto hi8 = [zero](__m256i c) { return _mm256_unpackhi_epi8(c, zero); };
    const __m256i lo = lerp_16(lerp_16(lo8(c00), lo8(c10), xl), lerp_16(lo8(c01), lo8(c11), xl), yl);
    const __m256i hi = lerp_16(lerp_16(hi8(c00), hi8(c10), xh), lerp_16(hi8(c01), hi8(c11), xh), yh);
    return _mm256_packus_epi16(lo, hi);
}

inline void axis8(__m256i s, __m256i size, bool wrap, __m256i& i0, __m256i& i1, __m256i& f)
{
    const __m256i t = _mm256_sub_epi32(s, _mm256_set1_epi32(32768));
    const __m256i one = _mm256_set1_epi32(1);
    i0 = _mm256_srai_epi32(t, 16);
    i1 = _mm256_add_epi32(i0, one);
    f = _mm256_and_si256(_mm256_srli_epi32(t, 8), _mm256_set1_epi32(255));
    if (wrap) {
        i0 = _mm256_add_epi32(i0, _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_setzero_si256(), i0), size));
        i1 = _mm256_sub_epi32(i1, _mm256_andnot_si256(_mm256_cmpgt_epi32(size, i1), size));
    } else {
        const __m256i top = _mm256_sub_epi32(size, one);
        i0 = _mm256_min_epi32(_mm256_max_epi32(i0, _mm256_setzero_si256()), top);
        i1 = _mm256_min_epi32(_mm256_max_epi32(i1, _mm256_setzero_si256()), top);
    }
}

// Eight samples with single-texel gathers: any coordinates.
inline __m256i bilinear8_dd(const int* base, __m256i u, __m256i v, __m256i vw, __m256i vh, __m256i vp, bool wrap,
                            __m256i mask)
{
    __m256i x0, x1, fx, y0, y1, fy;
    axis8(u, vw, wrap, x0, x1, fx);
    axis8(v, vh, wrap, y0, y1, fy);
    const __m256i r0 = _mm256_mullo_epi32(y0, vp), r1 = _mm256_mullo_epi32(y1, vp);
    const __m256i c00 = _mm256_or_si256(_mm256_i32gather_epi32(base, _mm256_add_epi32(r0, x0), 4), mask);
    const __m256i c10 = _mm256_or_si256(_mm256_i32gather_epi32(base, _mm256_add_epi32(r0, x1), 4), mask);
    const __m256i c01 = _mm256_or_si256(_mm256_i32gather_epi32(base, _mm256_add_epi32(r1, x0), 4), mask);
    const __m256i c11 = _mm256_or_si256(_mm256_i32gather_epi32(base, _mm256_add_epi32(r1, x1), 4), mask);
    return bilerp8(c00, c10, c01, c11, fx, fy);
}

// The four texels of eight clamped samples, read as texel pairs with plain loads (width 2 or more),
// and their weights: a pair starts at clamp(x0, 0, w - 2); at the edges its weight 0 or 256 picks
// the clamped texel exactly.
struct Corners {
    __m256i c00, c10, c01, c11, fx, fy;
};

inline Corners pair_corners(const uint32_t* tx, __m256i u, __m256i v, __m256i vw, __m256i vh, __m256i vp, __m256i mask)
{
    Corners c;
    __m256i y0, y1;
    axis8(v, vh, false, y0, y1, c.fy);
    const __m256i t = _mm256_sub_epi32(u, _mm256_set1_epi32(32768));
    const __m256i x0 = _mm256_srai_epi32(t, 16);
    __m256i fx = _mm256_and_si256(_mm256_srli_epi32(t, 8), _mm256_set1_epi32(255));
    const __m256i last = _mm256_sub_epi32(vw, _mm256_set1_epi32(2));
    const __m256i below = _mm256_cmpgt_epi32(_mm256_setzero_si256(), x0);
    const __m256i above = _mm256_cmpgt_epi32(x0, last);
    fx = _mm256_andnot_si256(below, fx);
    c.fx = _mm256_blendv_epi8(fx, _mm256_set1_epi32(256), above);
    const __m256i x1 = _mm256_min_epi32(_mm256_max_epi32(x0, _mm256_setzero_si256()), last);
    const Lanes i0(_mm256_add_epi32(_mm256_mullo_epi32(y0, vp), x1));
    const Lanes i1(_mm256_add_epi32(_mm256_mullo_epi32(y1, vp), x1));
    // Pairs of pixels {0, 1, 4, 5} and {2, 3, 6, 7}, so that the even and odd halves come out in order.
    auto gather = [tx](const Lanes& i, int a, int b, int e, int d) {
        return _mm256_inserti128_si256(_mm256_castsi128_si256(load_pairs(tx, i[a], i[b])), load_pairs(tx, i[e], i[d]),
                                       1);
    };
    const __m256i p0a = gather(i0, 0, 1, 4, 5), p0b = gather(i0, 2, 3, 6, 7);
    const __m256i p1a = gather(i1, 0, 1, 4, 5), p1b = gather(i1, 2, 3, 6, 7);
    auto evens = [](__m256i a, __m256i b) {
        return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0x88));
    };
    auto odds = [](__m256i a, __m256i b) {
        return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), 0xDD));
    };
    c.c00 = _mm256_or_si256(evens(p0a, p0b), mask);
    c.c10 = _mm256_or_si256(odds(p0a, p0b), mask);
    c.c01 = _mm256_or_si256(evens(p1a, p1b), mask);
    c.c11 = _mm256_or_si256(odds(p1a, p1b), mask);
    return c;
}

// Eight clamped samples from texel pairs (pair_corners).
inline __m256i bilinear8_pairs(const uint32_t* tx, __m256i u, __m256i v, __m256i vw, __m256i vh, __m256i vp,
                               __m256i mask)
{
    const Corners c = pair_corners(tx, u, v, vw, vh, vp, mask);
    return bilerp8(c.c00, c.c10, c.c01, c.c11, c.fx, c.fy);
}

// Eight samples on one row pair whose texels lie within a window of nine: two loads and
// permutes per row instead of gathers (magnified or 1:1 spans of axis-aligned quads). False when
// the block does not fit the window.
inline bool bilinear8_window(const uint32_t* tx, int32_t pitch, int32_t w, int32_t h, __m256i uu, __m256i vv,
                             int32_t u_first, int32_t v_first, bool wrap, __m256i mask, __m256i& result)
{
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(vv, _mm256_set1_epi32(v_first))) != -1)
        return false;
    const int32_t xf = (u_first - 32768) >> 16;
    if (xf < 0 || xf + 9 > w)
        return false;
    const __m256i t = _mm256_sub_epi32(uu, _mm256_set1_epi32(32768));
    const __m256i idx = _mm256_sub_epi32(_mm256_srai_epi32(t, 16), _mm256_set1_epi32(xf));
    if (_mm256_movemask_epi8(_mm256_or_si256(_mm256_cmpgt_epi32(idx, _mm256_set1_epi32(7)),
                                             _mm256_cmpgt_epi32(_mm256_setzero_si256(), idx))) != 0)
        return false;
    const __m256i fx = _mm256_and_si256(_mm256_srli_epi32(t, 8), _mm256_set1_epi32(255));
    const int32_t tv = v_first - 32768;
    int32_t y0 = tv >> 16, y1 = y0 + 1;
    if (wrap) {
        y0 = y0 < 0 ? y0 + h : y0;
        y1 = y1 >= h ? y1 - h : y1;
    } else {
        y0 = y0 < 0 ? 0 : y0 >= h ? h - 1 : y0;
        y1 = y1 < 0 ? 0 : y1 >= h ? h - 1 : y1;
    }
    const __m256i fy = _mm256_set1_epi32((tv >> 8) & 255);
    const uint32_t* r0 = tx + size_t(y0) * size_t(pitch) + xf;
    const uint32_t* r1 = tx + size_t(y1) * size_t(pitch) + xf;
    const __m256i c00 = _mm256_or_si256(_mm256_permutevar8x32_epi32(load8(r0), idx), mask);
    const __m256i c10 = _mm256_or_si256(_mm256_permutevar8x32_epi32(load8(r0 + 1), idx), mask);
    const __m256i c01 = _mm256_or_si256(_mm256_permutevar8x32_epi32(load8(r1), idx), mask);
    const __m256i c11 = _mm256_or_si256(_mm256_permutevar8x32_epi32(load8(r1 + 1), idx), mask);
    result = bilerp8(c00, c10, c01, c11, fx, fy);
    return true;
}

// Eight samples whose texel pairs and both rows lie inside the texture, given their coordinates
// less half a texel (t = s - 32768) with 0 <= t < (size - 1) << 16 in each lane: nothing is
// clamped, so x1 = x0 + 1 and the second row is a pitch further. The index x0 + y0 pitch is one
// multiply-add of the words x0 and y0 (`pitch_one` holds the words 1 and pitch, the pitch below
// 32768); byte shuffles take each pair apart into the words of its two texels, and the weights
// (below 256) go to every channel of their pixel as f << 7.
class InnerBilinear {
public:
    InnerBilinear(const uint32_t* tx, int32_t pitch, uint32_t m)
        : tx_(tx), below_(tx + pitch), pitch_one_(_mm256_set1_epi32(1 | pitch << 16)),
          mask_(_mm256_set1_epi32(int32_t(m))), masked_(m != 0)
    {}

    // The four texels of the samples as pairs (x0, x1) of pixels {0, 1, 4, 5} and {2, 3, 6, 7} on
    // each of the two rows.
    struct Pairs {
        __m256i a0, b0, a1, b1;
    };

    // (Unmasked: the texture has no OR mask, known where the pairs are loaded.)
    template <bool Unmasked = false>
    Pairs pairs(__m256i tu, __m256i tv) const
    {
        return pairs_at<Unmasked>(_mm256_blend_epi16(_mm256_srli_epi32(tu, 16), tv, 0xAA));
    }

    // The pairs at the texels x0 + y0 pitch, given as the words x0 (low) and y0 (high) of each lane.
    template <bool Unmasked = false>
    Pairs pairs_at(__m256i xy) const
    {
        const Lanes i(_mm256_madd_epi16(xy, pitch_one_));
        auto load = [&i](const uint32_t* base, int a, int b, int e, int d) {
            return _mm256_inserti128_si256(_mm256_castsi128_si256(load_pairs(base, i[a], i[b])),
                                           load_pairs(base, i[e], i[d]), 1);
        };
        const Pairs p{load(tx_, 0, 1, 4, 5), load(tx_, 2, 3, 6, 7), load(below_, 0, 1, 4, 5), load(below_, 2, 3, 6, 7)};
        // Textures with an alpha channel have no OR mask.
        if (Unmasked || !masked_)
            return p;
        return Pairs{_mm256_or_si256(p.a0, mask_), _mm256_or_si256(p.b0, mask_), _mm256_or_si256(p.a1, mask_),
                     _mm256_or_si256(p.b1, mask_)};
    }

    // The samples of the pairs.
    static __m256i mix(const Pairs& p, __m256i tu, __m256i tv)
    {
        // The weight byte of each lane (bits 8-15) to the high byte of its pixel's four words.
        const __m256i weight_lo = _mm256_setr_epi8(-1, 1, -1, 1, -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5, -1, 1, -1, 1,
                                                   -1, 1, -1, 1, -1, 5, -1, 5, -1, 5, -1, 5);
        const __m256i weight_hi = _mm256_add_epi8(weight_lo, _mm256_set1_epi16(8 << 8));
        auto weights = [](__m256i t, __m256i order) { return _mm256_srli_epi16(_mm256_shuffle_epi8(t, order), 1); };
        return mix_by(p, weights(tu, weight_lo), weights(tu, weight_hi), weights(tv, weight_lo), weights(tv, weight_hi),
                      [](__m256i a, __m256i b, __m256i f) { return lerp_16_shifted(a, b, f); });
    }

    // The samples of the pairs by the weights of each pixel's channels (x and y, for pixels
    // {0, 1, 4, 5} and {2, 3, 6, 7}), as lerp takes them.
    template <class Lerp>
    static __m256i mix_by(const Pairs& p, __m256i fxl, __m256i fxh, __m256i fyl, __m256i fyh, Lerp lerp)
    {
        // The words of the first and the second texel of each pair.
        const __m256i first = _mm256_setr_epi8(0, -1, 1, -1, 2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1, 0, -1, 1, -1,
                                               2, -1, 3, -1, 8, -1, 9, -1, 10, -1, 11, -1);
        const __m256i second = _mm256_add_epi8(first, _mm256_set1_epi16(4));
        auto row = [&](__m256i pairs, __m256i f) {
            return lerp(_mm256_shuffle_epi8(pairs, first), _mm256_shuffle_epi8(pairs, second), f);
        };
        const __m256i lo = lerp(row(p.a0, fxl), row(p.a1, fxl), fyl);
        const __m256i hi = lerp(row(p.b0, fxh), row(p.b1, fxh), fyh);
        return _mm256_packus_epi16(lo, hi);
    }

private:
    const uint32_t* tx_;
    const uint32_t* below_;
    __m256i pitch_one_, mask_;
    bool masked_;
};

// The coordinates of a span's samples i to i + 7 as a stepping gives them, from (uf, vf) at sample i;
// lanes past the span's n samples repeat the last one's.
struct SpanSteps {
    __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i vdu, vdv, su, sv;
    SpanSteps(int32_t du, int32_t dv)
        : vdu(_mm256_set1_epi32(du)), vdv(_mm256_set1_epi32(dv)), su(_mm256_mullo_epi32(lanes, vdu)),
          sv(_mm256_mullo_epi32(lanes, vdv))
    {}
    void at(int32_t uf, int32_t vf, int32_t i, int32_t n, __m256i& uu, __m256i& vv) const
    {
        if (i + 8 <= n) {
            uu = _mm256_add_epi32(_mm256_set1_epi32(uf), su);
            vv = _mm256_add_epi32(_mm256_set1_epi32(vf), sv);
        } else {
            const __m256i k = _mm256_min_epi32(lanes, _mm256_set1_epi32(n - 1 - i));
            uu = _mm256_add_epi32(_mm256_set1_epi32(uf), _mm256_mullo_epi32(k, vdu));
            vv = _mm256_add_epi32(_mm256_set1_epi32(vf), _mm256_mullo_epi32(k, vdv));
        }
    }
};

// Clamped samples at u0 + i du, v0 + i dv; lanes past the end repeat the last coordinates.
void bilinear_step_rows(uint32_t* out, const uint32_t* tx, int32_t pitch, int32_t w, int32_t h, uint32_t m, int32_t u0,
                        int32_t du, int32_t v0, int32_t dv, int32_t n)
{
    const __m256i vw = _mm256_set1_epi32(w), vh = _mm256_set1_epi32(h), vp = _mm256_set1_epi32(pitch);
    const __m256i mask = _mm256_set1_epi32(int32_t(m));
    const SpanSteps steps(du, dv);
    for (int32_t i = 0; i < n; i += 8) {
        const int32_t uf = coordinate_at(u0, i, du), vf = coordinate_at(v0, i, dv);
        __m256i uu, vv;
        steps.at(uf, vf, i, n, uu, vv);
        // Spans along one texture row may fit the texel window; others never do.
        __m256i r;
        if (dv != 0 || !bilinear8_window(tx, pitch, w, h, uu, vv, uf, vf, false, mask, r))
            r = w >= 2 ? bilinear8_pairs(tx, uu, vv, vw, vh, vp, mask)
                       : bilinear8_dd(reinterpret_cast<const int*>(tx), uu, vv, vw, vh, vp, false, mask);
        if (i + 8 <= n)
            store8(out + i, r);
        else
            store_n(out + i, tail_mask(n - i), r);
    }
}

// Clamped on each axis as pair_corners clamps x, the texture two texels wide and high or more: the
// pair (or the pair of rows) from i0 = clamp(t >> 16, 0, size - 2), its weight 0 below the start
// and 256 past the end, so that the second row is a pitch further as in InnerBilinear.
inline void clamped_axis(__m256i t, __m256i last, __m256i& i0, __m256i& f)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i i = _mm256_srai_epi32(t, 16);
    f = _mm256_andnot_si256(_mm256_cmpgt_epi32(zero, i),
                            _mm256_and_si256(_mm256_srli_epi32(t, 8), _mm256_set1_epi32(255)));
    f = _mm256_blendv_epi8(f, _mm256_set1_epi32(256), _mm256_cmpgt_epi32(i, last));
    i0 = _mm256_min_epi32(_mm256_max_epi32(i, zero), last);
}

// The k samples (up to eight) at the coordinates tu, tv less half a texel (the lanes past k
// clamped as the others and not stored), of the clamped texel pairs, blended onto the target at
// o: the blocks of bilinear_step_blend_rows at the texture's edges and at a span's end, kept out
// of its loop over the inner blocks.
[[gnu::noinline]] void clamped_blend_block(uint32_t* o, const uint32_t* tx, int32_t pitch, int32_t w, int32_t h,
                                           uint32_t m, __m256i tu, __m256i tv, int32_t k, const TintedBlend& blend)
{
    const __m256i alpha = _mm256_set1_epi32(int32_t(0xFF000000u)), half = _mm256_set1_epi32(32768);
    const bool whole = k == 8;
    const __m256i t = whole ? _mm256_set1_epi32(-1) : tail_mask(k);
    const __m256i d = whole ? load8(o) : load_n(o, t);
    __m256i r;
    if (h >= 2 && pitch < 32768) {
        __m256i x0, y0, fx, fy;
        clamped_axis(tu, _mm256_set1_epi32(w - 2), x0, fx);
        clamped_axis(tv, _mm256_set1_epi32(h - 2), y0, fy);
        const InnerBilinear::Pairs p =
            InnerBilinear(tx, pitch, m).pairs_at(_mm256_or_si256(x0, _mm256_slli_epi32(y0, 16)));
        const __m256i any = _mm256_or_si256(_mm256_or_si256(p.a0, p.b0), _mm256_or_si256(p.a1, p.b1));
        if (_mm256_testz_si256(any, alpha)) {
            r = _mm256_or_si256(d, blend.mask);
        } else {
            __m256i fxl, fxh, fyl, fyh;
            weight_words(fx, fxl, fxh);
            weight_words(fy, fyl, fyh);
            auto lerp = [](__m256i a, __m256i b, __m256i f) { return lerp_16(a, b, f); };
            r = blend(InnerBilinear::mix_by(p, fxl, fxh, fyl, fyh, lerp), d);
        }
    } else {
        const __m256i vw = _mm256_set1_epi32(w), vh = _mm256_set1_epi32(h), vp = _mm256_set1_epi32(pitch);
        const Corners c = pair_corners(tx, _mm256_add_epi32(tu, half), _mm256_add_epi32(tv, half), vw, vh, vp,
                                       _mm256_set1_epi32(int32_t(m)));
        const __m256i any = _mm256_or_si256(_mm256_or_si256(c.c00, c.c10), _mm256_or_si256(c.c01, c.c11));
        r = _mm256_testz_si256(any, alpha) ? _mm256_or_si256(d, blend.mask)
                                           : blend(bilerp8(c.c00, c.c10, c.c01, c.c11, c.fx, c.fy), d);
    }
    if (whole)
        store8(o, r);
    else
        store_n(o, t, r);
}

// bilinear_step_rows' samples blended onto the target block by block as
// blend_src_alpha_tinted_rows blends texels, without a span buffer. A block whose every texel has
// alpha 0 gives samples of alpha 0, which leave the target as it is: it is not mixed at all.
// Spans along one texture row and pictures one texel wide are sampled into a buffer first.
void bilinear_step_blend_rows(uint32_t* target, const uint32_t* tx, int32_t pitch, int32_t w, int32_t h, uint32_t m,
                              int32_t u0, int32_t du, int32_t v0, int32_t dv, int32_t n, uint32_t store_or, uint32_t c)
{
    const TintedBlend blend(c, store_or);
    if (dv == 0 || w < 2) {
        alignas(32) uint32_t buf[256];
        for (int32_t i = 0; i < n; i += 256) {
            const int32_t k = std::min<int32_t>(256, n - i);
            bilinear_step_rows(buf, tx, pitch, w, h, m, coordinate_at(u0, i, du), du, coordinate_at(v0, i, dv), dv, k);
            rows_of_blocks(target + i, target + i, buf, k, blend);
        }
        return;
    }
    const __m256i kept = _mm256_set1_epi32(int32_t(store_or)), alpha = _mm256_set1_epi32(int32_t(0xFF000000u));
    const InnerBilinear inner(tx, pitch, m);
    // A whole block is inside when the first and the last of its coordinates are, the last one
    // worked out without wrapping (seven long steps may wrap 32 bits back into the texture).
    const uint32_t inside_u = uint32_t(w - 1) << 16, inside_v = uint32_t(h - 1) << 16;
    auto inside = [](uint32_t t, int32_t step, uint32_t end) {
        const int64_t last = int64_t(int32_t(t)) + 7 * int64_t(step);
        return t < end && last >= 0 && last < int64_t(end);
    };
    const int32_t whole_blocks = pitch < 32768 ? n / 8 : 0;
    // Coordinates step in 32 bits, wrapping as the lanes do.
    const uint32_t step8_u = 8u * uint32_t(du), step8_v = 8u * uint32_t(dv);
    const uint32_t start_u = uint32_t(u0) - 32768u, start_v = uint32_t(v0) - 32768u;
    auto block_inside = [&](int32_t b) {
        return inside(start_u + uint32_t(b) * step8_u, du, inside_u) &&
               inside(start_v + uint32_t(b) * step8_v, dv, inside_v);
    };
    // The blocks from `first_inner` to `end_inner` lie inside, those before it do not: that run is
    // sampled with no test per block; the blocks after it are tested one by one.
    int32_t first_inner = 0;
    while (first_inner < whole_blocks && !block_inside(first_inner))
        ++first_inner;
    int32_t end_inner = first_inner;
    // Coordinates that step without wrapping 32 bits lie inside over one run of blocks (each
    // axis's bounds hold from one block to another): its end is found from the span's end.
    auto unwrapped = [n](int32_t c0, int32_t step) {
        const int64_t first = int64_t(c0) - 32768, last = first + int64_t(n - 1) * step;
        return first >= INT32_MIN && last >= INT32_MIN && last <= INT32_MAX;
    };
    if (first_inner < whole_blocks && unwrapped(u0, du) && unwrapped(v0, dv)) {
        end_inner = whole_blocks;
        while (!block_inside(end_inner - 1))
            --end_inner;
    } else {
        while (end_inner < whole_blocks && block_inside(end_inner))
            ++end_inner;
    }
    const __m256i step_u = _mm256_set1_epi32(int32_t(step8_u)), step_v = _mm256_set1_epi32(int32_t(step8_v));
    auto coordinates = [](uint32_t first, int32_t step, __m256i lanes) {
        return _mm256_add_epi32(_mm256_set1_epi32(int32_t(first)), _mm256_mullo_epi32(lanes, _mm256_set1_epi32(step)));
    };
    // The steps of a block's lanes from its first coordinates, for the clamped blocks: their lanes
    // past the span's end step on, clamped into the texture as the others and not stored.
    const __m256i lane_u = coordinates(0, du, PointSamples::lanes()),
                  lane_v = coordinates(0, dv, PointSamples::lanes());
    auto clamped = [&](int32_t i) {
        const uint32_t first_u = start_u + uint32_t(i) * uint32_t(du), first_v = start_v + uint32_t(i) * uint32_t(dv);
        clamped_blend_block(
            target + i, tx, pitch, w, h, m, _mm256_add_epi32(_mm256_set1_epi32(int32_t(first_u)), lane_u),
            _mm256_add_epi32(_mm256_set1_epi32(int32_t(first_v)), lane_v), std::min<int32_t>(8, n - i), blend);
    };
    auto inner_block = [&](uint32_t* o, __m256i tu, __m256i tv) {
        const InnerBilinear::Pairs p = inner.pairs(tu, tv);
        const __m256i d = load8(o);
        const __m256i any = _mm256_or_si256(_mm256_or_si256(p.a0, p.b0), _mm256_or_si256(p.a1, p.b1));
        store8(o, _mm256_testz_si256(any, alpha) ? _mm256_or_si256(d, kept) : blend(InnerBilinear::mix(p, tu, tv), d));
    };
    for (int32_t b = 0; b < first_inner; ++b)
        clamped(8 * b);
    // The run's blocks in a pipeline: the texel pairs of the next block are loaded before the
    // samples of this one are mixed and blended, so that the loads, waiting on their indices, do
    // not hold back the mixes.
    // (Without an OR mask, the run knows it where it loads each block's pairs.)
    auto inner_run = [&](auto finish) {
        if (first_inner == end_inner)
            return;
        auto run = [&](auto unmasked) {
            __m256i tu = coordinates(start_u + uint32_t(first_inner) * step8_u, du, PointSamples::lanes());
            __m256i tv = coordinates(start_v + uint32_t(first_inner) * step8_v, dv, PointSamples::lanes());
            InnerBilinear::Pairs p = inner.pairs<decltype(unmasked)::value>(tu, tv);
            for (int32_t i = 8 * first_inner; i + 8 < 8 * end_inner; i += 8) {
                const __m256i next_u = _mm256_add_epi32(tu, step_u), next_v = _mm256_add_epi32(tv, step_v);
                const InnerBilinear::Pairs next = inner.pairs<decltype(unmasked)::value>(next_u, next_v);
                finish(target + i, p, tu, tv);
                p = next;
                tu = next_u;
                tv = next_v;
            }
            finish(target + 8 * (end_inner - 1), p, tu, tv);
        };
        if (m == 0)
            run(std::true_type{});
        else
            run(std::false_type{});
    };
    if (blend.opaque_white) {
        // Times opaque white the samples are blended as they are, without a test: the blend of an
        // opaque sample gives the sample, of a transparent one the target.
        inner_run([&](uint32_t* o, const InnerBilinear::Pairs& p, __m256i tu, __m256i tv) {
            store8(o, blend8<Mode::SrcAlpha>(InnerBilinear::mix(p, tu, tv), load8(o), kept));
        });
    } else {
        inner_run([&](uint32_t* o, const InnerBilinear::Pairs& p, __m256i tu, __m256i tv) {
            const __m256i d = load8(o);
            const __m256i any = _mm256_or_si256(_mm256_or_si256(p.a0, p.b0), _mm256_or_si256(p.a1, p.b1));
            store8(o,
                   _mm256_testz_si256(any, alpha) ? _mm256_or_si256(d, kept) : blend(InnerBilinear::mix(p, tu, tv), d));
        });
    }
    for (int32_t b = end_inner; 8 * b < n; ++b) {
        const int32_t i = 8 * b;
        if (b < whole_blocks && block_inside(b)) {
            inner_block(target + i, coordinates(start_u + uint32_t(b) * step8_u, du, PointSamples::lanes()),
                        coordinates(start_v + uint32_t(b) * step8_v, dv, PointSamples::lanes()));
        } else {
            clamped(i);
        }
    }
}

void bilinear_rows(uint32_t* out, const uint32_t* tx, int32_t pitch, int32_t w, int32_t h, uint32_t m, const int32_t* u,
                   const int32_t* v, int32_t n, int32_t wrap)
{
    const __m256i vw = _mm256_set1_epi32(w), vh = _mm256_set1_epi32(h), vp = _mm256_set1_epi32(pitch);
    const __m256i mask = _mm256_set1_epi32(int32_t(m));
    const bool pairs = !wrap && w >= 2;
    auto sample8 = [&](__m256i uu, __m256i vv) {
        return pairs ? bilinear8_pairs(tx, uu, vv, vw, vh, vp, mask)
                     : bilinear8_dd(reinterpret_cast<const int*>(tx), uu, vv, vw, vh, vp, wrap != 0, mask);
    };
    int32_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i uu = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u + i));
        const __m256i vv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i));
        __m256i r;
        if (!bilinear8_window(tx, pitch, w, h, uu, vv, u[i], v[i], wrap != 0, mask, r))
            r = sample8(uu, vv);
        store8(out + i, r);
    }
    if (i < n) {
        // The last coordinates repeated into the unused lanes keep every read inside the texture.
        int32_t uu[8], vv[8];
        for (int k = 0; k < 8; ++k) {
            uu[k] = u[i + (k < n - i ? k : n - i - 1)];
            vv[k] = v[i + (k < n - i ? k : n - i - 1)];
        }
        store_n(out + i, tail_mask(n - i),
                sample8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(uu)),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(vv))));
    }
}

} // namespace

} // namespace d3d9::detail::avx2

namespace d3d9::detail {

extern const RasterKernels avx2_kernel_table;
const RasterKernels avx2_kernel_table{
    "avx2",
    &avx2::blend_rows<avx2::Mode::SrcAlpha>,
    &avx2::blend_rows<avx2::Mode::SrcAlphaSep>,
    &avx2::blend_rows<avx2::Mode::Premul>,
    &avx2::blend_rows<avx2::Mode::Additive>,
    &avx2::blend_src_alpha_tinted_rows,
    &avx2::blend_src_alpha_colour_rows,
    &avx2::blend_generic_row,
    &avx2::modulate_const_rows,
    &avx2::modulate_rows,
    &avx2::copy_or_row,
    &avx2::bilinear_rows,
    &avx2::bilinear_step_rows,
    &avx2::bilinear_step_blend_rows,
    &avx2::bilinear_row_mix_rows,
    &avx2::lerp_spans_rows,
    &avx2::lerp_blend_tinted_rows,
    &avx2::lerp_blend_tinted_pair_rows,
    &avx2::stretch_linear_rows_avx2,
    &avx2::modulate_alpha_row,
    &avx2::plan_row_mixes,
    &avx2::planned_row_mixes,
    &avx2::point_step_rows,
    &avx2::point_step_blend_rows,
    &avx2::point_step_pair_rows,
    &avx2::planned_point_rows_rows,
    &avx2::point_rows_rows,
    &avx2::plane_fixed_rows,
};

} // namespace d3d9::detail

#else

namespace d3d9::detail {
// Built without AVX2: the table repeats the scalar kernels and is never chosen.
extern const RasterKernels avx2_kernel_table;
const RasterKernels avx2_kernel_table{
    "avx2-unavailable",
    &avx2::blend_src_alpha_row,
    &avx2::blend_src_alpha_sep_row,
    &avx2::blend_premul_row,
    &avx2::blend_additive_row,
    &avx2::blend_src_alpha_tinted_row,
    &avx2::blend_src_alpha_colour_row,
    &avx2::blend_generic_row,
    &avx2::modulate_const_row,
    &avx2::modulate_row,
    &avx2::copy_or_row,
    &avx2::bilinear_row,
    &avx2::bilinear_step_row,
    &avx2::bilinear_step_blend_row,
    &avx2::bilinear_row_mix_row,
    &avx2::lerp_spans_row,
    &avx2::lerp_blend_tinted_row,
    &avx2::lerp_blend_tinted_pair_row,
    &avx2::stretch_linear_plain,
    &avx2::modulate_alpha_row,
    &avx2::plan_row_mix_plain,
    &avx2::planned_row_mix_plain,
    &avx2::point_step_row,
    &avx2::point_step_blend_row,
    &avx2::point_step_pair_row,
    &avx2::planned_point_rows_row,
    &avx2::point_rows_row,
    &avx2::plane_fixed_row,
};
} // namespace d3d9::detail

#endif
