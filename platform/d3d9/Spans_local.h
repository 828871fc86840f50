/*
 * Works out spans of 32-bit pixels one at a time in integer arithmetic: blends, products, point
 * sampling and linear sampling. The functions on single pixels split them into four 8-bit
 * channels, and the row functions loop over those, many of them or-ing a mask into what they
 * store. Sampling coordinates are 16.16 fixed point; for linear sampling bilinear_axis turns each
 * into two texel indices and a weight of 0 to 255. The stretch is built from the row mix and the
 * row lerp, with two buffers of the caller's holding mixed rows. No state is kept between calls,
 * apart from the plan a caller stores for the planned row mix.
 */
#pragma once
// Private to platform/d3d9/: the scalar span kernels. Included by the plain and the AVX2 kernel
// files inside their own namespace (D3D9_KERNEL_NS), so that the two builds never merge.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "d3d9/RasterKernels.h"

#ifndef D3D9_KERNEL_NS
// Inline functions of one name are merged by the linker, which could leave a body compiled for
// AVX2 in the plain table; a file built for AVX2 therefore defines another name before it includes
// this.
#define D3D9_KERNEL_NS plain
#endif

namespace d3d9::detail::D3D9_KERNEL_NS {

// The 8-bit channel at bit shift s, one of 0, 8, 16 and 24 (alpha).
inline uint32_t ch(uint32_t v, int s) { return (v >> s) & 255u; }

// 65025 is 255 * 255, the product that stands for full intensity. A sum of two products can reach
// 130050, so it is cut there and gives 255 instead of spilling into the next channel.
inline uint32_t clamp_div(uint32_t x) { return div255r(x > 65025u ? 65025u : x); }

// The weights a and 255 - a add up to 255, so no sum passes 65025 and no clamp is needed. A
// channel of 200 at alpha 128 over 100 gives 200 * 128 + 100 * 127 = 38300, divided to 150. Alpha
// is weighted like the colours: 128 over 255 gives 191, so an opaque target does not stay opaque
// unless the caller's mask restores it.
inline uint32_t blend_src_alpha_px(uint32_t d, uint32_t s)
{
    const uint32_t a = s >> 24, ia = 255 - a;
    uint32_t r = 0;
    for (int sh = 0; sh < 32; sh += 8)
        r |= div255r(ch(s, sh) * a + ch(d, sh) * ia) << sh;
    return r;
}

// Colours blend as in blend_src_alpha_px, but the source alpha has weight 255 instead of itself:
// 128 over 255 gives 128 * 255 + 255 * 127 = 65025, which is 255, so an opaque target stays
// opaque.
inline uint32_t blend_src_alpha_sep_px(uint32_t d, uint32_t s)
{
    const uint32_t a = s >> 24, ia = 255 - a;
    uint32_t r = 0;
    for (int sh = 0; sh < 24; sh += 8)
        r |= div255r(ch(s, sh) * a + ch(d, sh) * ia) << sh;
    return r | (clamp_div(a * 255 + ch(d, 24) * ia) << 24);
}

// The source colours count in full, as already multiplied by their alpha. A channel larger than
// its alpha can overshoot and is clamped: 200 at alpha 0 over 100 sums to 76500 and gives 255.
inline uint32_t blend_premul_px(uint32_t d, uint32_t s)
{
    const uint32_t ia = 255 - (s >> 24);
    uint32_t r = 0;
    for (int sh = 0; sh < 32; sh += 8)
        r |= clamp_div(ch(s, sh) * 255 + ch(d, sh) * ia) << sh;
    return r;
}

// The target keeps its full weight and the source is added by its alpha: 100 at alpha 128 over 200
// gives 12800 + 51000 = 63800, divided to 250. At alpha 255 the same pair would pass 65025 and
// saturate at 255.
inline uint32_t blend_additive_px(uint32_t d, uint32_t s)
{
    const uint32_t a = s >> 24;
    uint32_t r = 0;
    for (int sh = 0; sh < 32; sh += 8)
        r |= clamp_div(ch(s, sh) * a + ch(d, sh) * 255) << sh;
    return r;
}

// Multiplies all four channels, alpha included. 255 is neutral and 0 clears; 128 times 128 gives
// 64.
inline uint32_t modulate_px(uint32_t a, uint32_t b)
{
    uint32_t r = 0;
    for (int sh = 0; sh < 32; sh += 8)
        r |= div255r(ch(a, sh) * ch(b, sh)) << sh;
    return r;
}

// One blend factor for the channel at shift sh (24 = alpha).
inline uint32_t factor(uint32_t f, uint32_t s, uint32_t d, uint32_t k, int sh)
{
    const uint32_t sa = s >> 24, da = d >> 24;
    switch (f) {
    case 1: return 0;               // ZERO
    case 2: return 255;             // ONE
    case 3: return ch(s, sh);       // SRCCOLOR
    case 4: return 255 - ch(s, sh); // INVSRCCOLOR
    case 5:
    case 12: return sa; // SRCALPHA, BOTHSRCALPHA
    case 6:
    case 13: return 255 - sa;                                         // INVSRCALPHA, BOTHINVSRCALPHA
    case 7: return da;                                                // DESTALPHA
    case 8: return 255 - da;                                          // INVDESTALPHA
    case 9: return ch(d, sh);                                         // DESTCOLOR
    case 10: return 255 - ch(d, sh);                                  // INVDESTCOLOR
    // The smaller of the source alpha and the room left in the target's alpha: 200 over a target
    // alpha of 100 gives 155. The alpha channel itself takes 255.
    case 11: return sh == 24 ? 255 : (sa < 255 - da ? sa : 255 - da); // SRCALPHASAT
    case 14: return ch(k, sh);                                        // BLENDFACTOR
    case 15: return 255 - ch(k, sh);                                  // INVBLENDFACTOR
    // An unknown factor counts as ZERO, so its term drops out.
    default: return 0;
    }
}

inline uint32_t blend_channel(uint32_t op, uint32_t sv, uint32_t fs, uint32_t dv, uint32_t fd)
{
    switch (op) {
    case 2: { // SUBTRACT
        // The difference is taken signed, as each product is at most 65025. Left unsigned, a
        // negative result would wrap to a huge number and be clamped to 255 instead of 0.
        const int32_t x = int32_t(sv * fs) - int32_t(dv * fd);
        return x <= 0 ? 0 : clamp_div(uint32_t(x));
    }
    case 3: { // REVSUBTRACT
        const int32_t x = int32_t(dv * fd) - int32_t(sv * fs);
        return x <= 0 ? 0 : clamp_div(uint32_t(x));
    }
    // MIN and MAX compare the bare channels; the factors play no part.
    case 4: return sv < dv ? sv : dv; // MIN
    case 5: return sv > dv ? sv : dv; // MAX
    // Addition, and also the fallback for an unknown operation.
    default: return clamp_div(sv * fs + dv * fd);
    }
}

inline uint32_t blend_generic_px(uint32_t d, uint32_t s, const BlendSetup& b)
{
    // BOTHSRCALPHA and BOTHINVSRCALPHA as source factors fix the destination factor too.
    auto dest_of = [](uint32_t src, uint32_t dst) { return src == 12 ? 6u : src == 13 ? 5u : dst; };
    // Colour and alpha resolve their pairs separately: a source factor of 12 gives the destination
    // 255 - sa, and 13 gives it sa, whatever destination factor was set.
    const uint32_t fs_c = b.src, fd_c = dest_of(b.src, b.dst);
    const uint32_t fs_a = b.src_alpha, fd_a = dest_of(b.src_alpha, b.dst_alpha);
    uint32_t r = 0;
    for (int sh = 0; sh < 24; sh += 8)
        r |= blend_channel(b.op, ch(s, sh), factor(fs_c, s, d, b.factor, sh), ch(d, sh),
                           factor(fd_c, s, d, b.factor, sh))
             << sh;
    // Alpha has its own operation and factors, and is worked out from the unblended s and d, as
    // the colours are.
    r |= blend_channel(b.op_alpha, s >> 24, factor(fs_a, s, d, b.factor, 24), d >> 24, factor(fd_a, s, d, b.factor, 24))
         << 24;
    return r;
}

// Each pixel is read before its place is written, so out may equal dst or src. The mask m is or-ed
// in after the blend: 0xFF000000 forces the stored alpha to 255 without affecting the colours. An
// n of zero or less writes nothing.
inline void blend_src_alpha_row(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n, uint32_t m)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = blend_src_alpha_px(dst[i], src[i]) | m;
}

inline void blend_src_alpha_sep_row(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n, uint32_t m)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = blend_src_alpha_sep_px(dst[i], src[i]) | m;
}

inline void blend_premul_row(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n, uint32_t m)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = blend_premul_px(dst[i], src[i]) | m;
}

inline void blend_additive_row(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n, uint32_t m)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = blend_additive_px(dst[i], src[i]) | m;
}

// The tint multiplies the texel's alpha too, before the blend uses it as a weight: an opaque texel
// times a colour of alpha 128 is blended at 128.
inline void blend_src_alpha_tinted_row(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n, uint32_t m,
                                       uint32_t c)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = blend_src_alpha_px(dst[i], modulate_px(src[i], c)) | m;
}

inline void blend_src_alpha_colour_row(uint32_t* out, const uint32_t* dst, int32_t n, uint32_t m, uint32_t c)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = blend_src_alpha_px(dst[i], c) | m;
}

// The upper 16 bits of u and v are the texel's column and row, and pitch counts texels, not bytes.
// Nothing is clamped, so the caller must keep every sample inside the texture. Unsigned sums wrap
// by definition, which lets a step be negative: 0x00030000 plus a du of 0xFFFF0000 is 0x00020000,
// one texel to the left.
inline void point_step_row(uint32_t* out, const uint32_t* tx, int32_t pitch, int32_t, uint32_t m, uint32_t u,
                           uint32_t du, uint32_t v, uint32_t dv, int32_t n)
{
    for (int32_t i = 0; i < n; ++i, u += du, v += dv)
        out[i] = tx[size_t(v >> 16) * size_t(pitch) + (u >> 16)] | m;
}

// The two masks act at different points: m changes the texel before the blend, so 0xFF000000 makes
// it opaque and the blend a copy, while store_or changes only what is stored.
inline void point_step_blend_row(uint32_t* target, const uint32_t* tx, int32_t pitch, int32_t, uint32_t m, uint32_t u,
                                 uint32_t du, uint32_t v, uint32_t dv, int32_t n, uint32_t store_or)
{
    for (int32_t i = 0; i < n; ++i, u += du, v += dv)
        target[i] = blend_src_alpha_px(target[i], tx[size_t(v >> 16) * size_t(pitch) + (u >> 16)] | m) | store_or;
}

// Draws piece a and then piece b directly after it in the target, each with its own start, step
// and length. Without a blend nothing happens between the two masks, so they are joined into one.
inline void point_step_pair_row(uint32_t* target, const uint32_t* tx, int32_t pitch, int32_t w, uint32_t m,
                                const PointPiece& a, const PointPiece& b, uint32_t store_or, bool blend)
{
    for (const PointPiece* p : {&a, &b}) {
        if (blend)
            point_step_blend_row(target, tx, pitch, w, m, p->u0, p->du, p->v0, p->dv, p->n, store_or);
        else
            point_step_row(target, tx, pitch, w, m | store_or, p->u0, p->du, p->v0, p->dv, p->n);
        target += p->n;
    }
}

// The texel columns are listed once in the plan and reused for each row, which brings its own
// source row and target. The indices are used unchecked, so each must lie within all the source
// rows.
inline void planned_point_rows_row(const PlannedRow* rows, int32_t count, const PointRowPlan& plan, uint32_t m,
                                   uint32_t store_or, bool blend)
{
    for (int32_t r = 0; r < count; ++r) {
        uint32_t* const target = rows[r].target;
        for (int32_t i = 0; i < plan.n; ++i) {
            const uint32_t s = rows[r].row[plan.texel[i]] | m;
            target[i] = (blend ? blend_src_alpha_px(target[i], s) : s) | store_or;
        }
    }
}

// The rows share their steps, but each has its own start, length and target, so the shape they
// cover need not be a rectangle.
inline void point_rows_row(const PointRow* rows, int32_t count, const uint32_t* tx, int32_t pitch, int32_t w,
                           uint32_t m, uint32_t du, uint32_t dv, uint32_t store_or, bool blend)
{
    for (int32_t r = 0; r < count; ++r) {
        const PointRow& row = rows[r];
        if (blend)
            point_step_blend_row(row.target, tx, pitch, w, m, row.u0, du, row.v0, dv, row.n, store_or);
        else
            point_step_row(row.target, tx, pitch, w, m | store_or, row.u0, du, row.v0, dv, row.n);
    }
}

// Evaluates the plane afresh at each position instead of adding a step, so rounding errors do not
// build up along the span and the positions may come in any order.
inline void plane_fixed_row(const Plane& p, const int32_t* x, const int32_t* y, int32_t n, int64_t* out)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = to_fixed(p.at(x[i], y[i]));
}

// The mask comes from the setup, and is or-ed in after the blend.
inline void blend_generic_row(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n, const BlendSetup& b)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = blend_generic_px(dst[i], src[i], b) | b.or_mask;
}

inline void modulate_const_row(uint32_t* out, const uint32_t* src, int32_t n, uint32_t c)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = modulate_px(src[i], c);
}

inline void modulate_row(uint32_t* out, const uint32_t* a, const uint32_t* b, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = modulate_px(a[i], b[i]);
}

// Takes the colours from one span and the product of the alphas of two others; the alpha of colour
// itself is dropped.
inline void modulate_alpha_row(uint32_t* out, const uint32_t* colour, const uint32_t* a, const uint32_t* b, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = (colour[i] & 0xFFFFFFu) | div255r((a[i] >> 24) * (b[i] >> 24)) << 24;
}

inline void copy_or_row(uint32_t* out, const uint32_t* src, int32_t n, uint32_t m)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = src[i] | m;
}

// The weights 256 - f and f add up to 256, and 128 rounds to nearest: 10 and 20 at f = 64 give
// (1920 + 1280 + 128) >> 8 = 13. Equal inputs come back unchanged, as does a at f = 0. f must not
// exceed 256, or 256 - f would wrap.
inline uint32_t lerp_px(uint32_t a, uint32_t b, uint32_t f)
{
    uint32_t r = 0;
    for (int sh = 0; sh < 32; sh += 8)
        r |= ((ch(a, sh) * (256 - f) + ch(b, sh) * f + 128) >> 8) << sh;
    return r;
}

inline void bilinear_axis(int32_t s, int32_t size, int32_t wrap, int32_t& i0, int32_t& i1, uint32_t& f)
{
    // Texel centres lie at half coordinates, so half a texel comes off first. A coordinate of 1.75
    // (114688) becomes 81920: texels 1 and 2 with f = 64, a quarter of the way.
    const int32_t t = s - 32768;
    // The shift rounds down for negative values too: s = 0 gives i0 = -1, i1 = 0 and f = 128.
    i0 = t >> 16;
    i1 = i0 + 1;
    f = uint32_t(t >> 8) & 255;
    // Wrapping corrects by a single period, so s must already lie within the texture, from 0 to
    // below size in 16.16. With size 4, s = 0 then mixes texels 3 and 0 half and half.
    if (wrap) {
        i0 = i0 < 0 ? i0 + size : i0;
        i1 = i1 >= size ? i1 - size : i1;
    } else {
        // Clamping takes indices from any distance. Past an edge both become the border texel, and
        // the weight no longer matters.
        i0 = i0 < 0 ? 0 : i0 >= size ? size - 1 : i0;
        i1 = i1 < 0 ? 0 : i1 >= size ? size - 1 : i1;
    }
}

// Each sample has its own pair of coordinates. The mask goes into the texels before the lerps; an
// alpha forced to 255 in all four comes through them as 255.
inline void bilinear_row(uint32_t* out, const uint32_t* tx, int32_t pitch, int32_t w, int32_t h, uint32_t m,
                         const int32_t* u, const int32_t* v, int32_t n, int32_t wrap)
{
    for (int32_t i = 0; i < n; ++i) {
        int32_t x0, x1, y0, y1;
        uint32_t fx, fy;
        bilinear_axis(u[i], w, wrap, x0, x1, fx);
        bilinear_axis(v[i], h, wrap, y0, y1, fy);
        const uint32_t* r0 = tx + y0 * pitch;
        const uint32_t* r1 = tx + y1 * pitch;
        // Mixes along the two rows first and between them last. Each lerp rounds to eight bits, so
        // the other order could give slightly different results.
        out[i] = lerp_px(lerp_px(r0[x0] | m, r0[x1] | m, fx), lerp_px(r1[x0] | m, r1[x1] | m, fx), fy);
    }
}

inline void bilinear_step_row(uint32_t* out, const uint32_t* tx, int32_t pitch, int32_t w, int32_t h, uint32_t m,
                              int32_t u0, int32_t du, int32_t v0, int32_t dv, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        int32_t x0, x1, y0, y1;
        uint32_t fx, fy;
        // Each coordinate is worked out from the start in 64 bits, since i * du can pass 32: 3000
        // steps of 1048576 make 3145728000. The cast keeps the low 32 bits, and the 0 asks
        // bilinear_axis to clamp.
        bilinear_axis(int32_t(int64_t(u0) + int64_t(i) * du), w, 0, x0, x1, fx);
        bilinear_axis(int32_t(int64_t(v0) + int64_t(i) * dv), h, 0, y0, y1, fy);
        const uint32_t* r0 = tx + y0 * pitch;
        const uint32_t* r1 = tx + y1 * pitch;
        out[i] = lerp_px(lerp_px(r0[x0] | m, r0[x1] | m, fx), lerp_px(r1[x0] | m, r1[x1] | m, fx), fy);
    }
}

// bilinear_step's samples blended onto the target as blend_src_alpha_tinted blends texels.
inline void bilinear_step_blend_row(uint32_t* target, const uint32_t* tx, int32_t pitch, int32_t w, int32_t h,
                                    uint32_t m, int32_t u0, int32_t du, int32_t v0, int32_t dv, int32_t n,
                                    uint32_t store_or, uint32_t c)
{
    for (int32_t i = 0; i < n; ++i) {
        uint32_t s;
        // One sample at a time with steps of 0, its coordinates already advanced by i, so that it
        // equals the sample bilinear_step_row would give there.
        bilinear_step_row(&s, tx, pitch, w, h, m, int32_t(int64_t(u0) + int64_t(i) * du), 0,
                          int32_t(int64_t(v0) + int64_t(i) * dv), 0, 1);
        target[i] = blend_src_alpha_px(target[i], modulate_px(s, c)) | store_or;
    }
}

// The horizontal half of bilinear sampling, on a single row; the stretch lerps two such results
// for the vertical half. Columns past either end repeat the border texel.
inline void bilinear_row_mix_row(uint32_t* out, const uint32_t* row, int32_t w, uint32_t m, int32_t u0, int32_t du,
                                 int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        int32_t x0, x1;
        uint32_t fx;
        bilinear_axis(int32_t(int64_t(u0) + int64_t(i) * du), w, 0, x0, x1, fx);
        out[i] = lerp_px(row[x0] | m, row[x1] | m, fx);
    }
}

// The plan of the scalar row mix is its coordinates.
struct RowMixCoordinates {
    int32_t w, u0, du, n;
};

// The caller owns the plan's memory, which must be large enough and aligned for a
// RowMixCoordinates. No source row is stored in it, so one plan serves many rows of the same
// width.
inline void plan_row_mix_plain(void* plan, int32_t w, int32_t u0, int32_t du, int32_t n)
{
    *static_cast<RowMixCoordinates*>(plan) = RowMixCoordinates{w, u0, du, n};
}

inline void planned_row_mix_plain(uint32_t* out, const uint32_t* row, const void* plan, uint32_t m)
{
    // The plan is read back without a check of its type, so it must have been written by
    // plan_row_mix_plain and not by another backend's planner.
    const RowMixCoordinates& c = *static_cast<const RowMixCoordinates*>(plan);
    bilinear_row_mix_row(out, row, c.w, m, c.u0, c.du, c.n);
}

inline void lerp_spans_row(uint32_t* out, const uint32_t* a, const uint32_t* b, uint32_t f, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        out[i] = lerp_px(a[i], b[i], f);
}

// Lerp, then tint, then blend, each rounded to eight bits, so the steps cannot be reordered or
// merged freely. Here m touches only the stored pixel, not the alpha that weighs the blend.
inline void lerp_blend_tinted_row(uint32_t* target, const uint32_t* a, const uint32_t* b, uint32_t f, int32_t n,
                                  uint32_t m, uint32_t c)
{
    for (int32_t i = 0; i < n; ++i)
        target[i] = blend_src_alpha_px(target[i], modulate_px(lerp_px(a[i], b[i], f), c)) | m;
}

// The first target is finished before the second begins, and both read a and b. The first target
// must therefore not overlap a or b, or the second would mix altered pixels.
inline void lerp_blend_tinted_pair_row(uint32_t* target0, uint32_t* target1, const uint32_t* a, const uint32_t* b,
                                       uint32_t f0, uint32_t f1, int32_t n, uint32_t m, uint32_t c)
{
    lerp_blend_tinted_row(target0, a, b, f0, n, m, c);
    lerp_blend_tinted_row(target1, a, b, f1, n, m, c);
}

// The rows of a linear stretch (see RasterKernels::stretch_linear), given how a backend mixes one
// source row into a buffer, mix(buffer, row), and lerps two of them, lerp(out, a, b, f, n): each
// destination row is the lerp of two source rows' mixes, and each source row is mixed once for
// the destination rows that sample it.
template <class Mix, class Lerp>
void stretch_linear_rows(uint32_t* out, int32_t out_pitch, int32_t dw, int32_t dh, const uint32_t* src, int32_t pitch,
                         int32_t h, int32_t dv, uint32_t* const buffers[2], Mix mix, Lerp lerp)
{
    // Each buffer must hold dw pixels. The row index is widened before it is multiplied by the
    // pitch, which counts pixels.
    TwoMixedRows mixes(buffers[0], buffers[1],
                       [&](uint32_t* buffer, int32_t y) { mix(buffer, src + size_t(y) * size_t(pitch)); });
    for (int32_t y = 0; y < dh; ++y) {
        // The centre of destination row y, less half a source row, as in bilinear_axis. At twice
        // the height dv is 32768: row 0 gives -16384, where both source rows clamp to 0, and row 1
        // gives 16384, which is rows 0 and 1 with fy = 64.
        const int32_t t = dv / 2 + dv * y - 32768;
        auto clamped = [h](int32_t r) { return r < 0 ? 0 : r > h - 1 ? h - 1 : r; };
        const int32_t y0 = clamped(t >> 16), y1 = clamped((t >> 16) + 1);
        const uint32_t fy = uint32_t(t >> 8) & 255;
        uint32_t* row = out + size_t(y) * size_t(out_pitch);
        const uint32_t* a = mixes.row(y0, -1);
        // In both cases the lerp would return a unchanged, so a copy gives the same pixels and the
        // second row need not be mixed. Otherwise y0 is passed along with y1, as a is still read
        // by the lerp.
        if (fy == 0 || y1 == y0)
            std::memcpy(row, a, size_t(dw) * 4);
        else
            lerp(row, a, mixes.row(y1, y0), fy, dw);
    }
}

inline void stretch_linear_plain(uint32_t* out, int32_t out_pitch, int32_t dw, int32_t dh, const uint32_t* src,
                                 int32_t pitch, int32_t w, int32_t h, uint32_t m, int32_t du, int32_t dv,
                                 uint32_t* scratch)
{
    // scratch must hold 2 * dw pixels, one mixed row in each half.
    uint32_t* const buffers[2] = {scratch, scratch + dw};
    // The mix starts at du / 2, the centre of the first destination pixel. At half the width du is
    // 131072, so the first sample lies at 65536 and averages texels 0 and 1 equally.
    stretch_linear_rows(
        out, out_pitch, dw, dh, src, pitch, h, dv, buffers,
        [&](uint32_t* b, const uint32_t* row) { bilinear_row_mix_row(b, row, w, m, du / 2, du, dw); }, &lerp_spans_row);
}

} // namespace d3d9::detail::D3D9_KERNEL_NS
