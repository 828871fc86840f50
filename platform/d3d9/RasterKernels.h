#pragma once
// The span kernels of the rasterizer as one table with two backends,
// the plain build and an AVX2 build. Every kernel works on 0xAARRGGBB pixels; out may equal dst.
// The rounding rule everywhere: an 8-bit product x / 255 is rounded to nearest, div255r.
#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace d3d9::detail {

// The blend of one draw call: D3DBLEND factors and D3DBLENDOP operations for colour and alpha,
// the blend factor colour, and the bits OR-ed into every result (0xFF000000 for X8 targets).
struct BlendSetup {
    uint32_t src = 2, dst = 1, op = 1;
    uint32_t src_alpha = 2, dst_alpha = 1, op_alpha = 1;
    uint32_t factor = 0xFFFFFFFFu;
    uint32_t or_mask = 0;
};

// An attribute plane over the screen: its value at x, y is f0 + dx (x - x0) + dy (y - y0).
// (No member initializers: a primitive's planes are set up for the stages and colours it uses,
// without clearing the rest.)
struct Plane {
    double x0, y0, f0, dx, dy;
    double at(double x, double y) const { return f0 + dx * (x - x0) + dy * (y - y0); }
    void scale(double k)
    {
        f0 *= k;
        dx *= k;
        dy *= k;
    }
};

// v in 16.16 fixed point, rounded half up; NaN gives 0.
inline int64_t to_fixed(double v)
{
    // Without branches (spans take two of these each): NaN taken as 0, min and max, then the
    // truncation brought down to the floor.
    v = v == v ? v : 0.0;
    v = std::max(std::min(v * 65536.0, 1e15), -1e15) + 0.5;
    const int64_t t = int64_t(v);
    return t - int64_t(double(t) > v);
}

// One piece of a row of point samples at the affine coordinates u0 + i du, v0 + i dv (16.16
// texels), i below n.
struct PointPiece {
    uint32_t u0, du, v0, dv;
    int32_t n;
};

// Two buffers of mixed source rows for destination rows that each take one row or two neighbours
// in turn: each source row mixed once, mix(buffer, row), for all the rows that take it.
template <class Mix>
class TwoMixedRows {
public:
    TwoMixedRows(uint32_t* first, uint32_t* second, Mix mix) : buffers_{first, second}, mix_(mix) {}
    // The mix of row r, keeping the buffer that holds row `keep`.
    const uint32_t* row(int32_t r, int32_t keep)
    {
        for (int i = 0; i < 2; ++i)
            if (rows_[i] == r)
                return buffers_[i];
        const int i = rows_[0] == keep ? 1 : 0;
        mix_(buffers_[i], r);
        rows_[i] = r;
        return buffers_[i];
    }

private:
    uint32_t* buffers_[2];
    int32_t rows_[2] = {-1, -1};
    Mix mix_;
};

// The point samples of n pixels along one texture row of w texels, at u0 + i du (16.16), the same
// for every row of a scaled rectangle: worked out once, then read by planned_point_rows for each row.
// windows: every whole block of eight pixels reads within eight texels of the row (w >= 8), from
// window[b] on, its lanes' texels less that start a byte a lane in lanes[b]; so does the block of
// the last eight pixels (n >= 8), from end_window by end_lanes.
inline constexpr int32_t point_row_plan_most = 2048;
struct PointRowPlan {
    int32_t n;
    bool windows;
    int32_t texel[point_row_plan_most];
    int32_t window[point_row_plan_most / 8];
    uint64_t lanes[point_row_plan_most / 8];
    int32_t end_window;
    uint64_t end_lanes;
};

// The window of the eight samples from t on within the row of w texels, false when they spread
// wider than eight texels.
inline bool plan_window(const int32_t* t, int32_t w, int32_t& window, uint64_t& lanes)
{
    // The texels of a block run one way: its ends are its least and greatest.
    const int32_t lo = t[0] < t[7] ? t[0] : t[7], hi = t[0] < t[7] ? t[7] : t[0];
    if (hi - lo > 7)
        return false;
    const int32_t start = lo < w - 8 ? lo : w - 8;
#if defined(__SSE2__)
    // Each lane's texel less the start (0 to 7) packed to a byte.
    const __m128i s = _mm_set1_epi32(start);
    const __m128i a = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t)), s);
    const __m128i b = _mm_sub_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(t + 4)), s);
    const __m128i words = _mm_packs_epi32(a, b);
    lanes = uint64_t(_mm_cvtsi128_si64(_mm_packus_epi16(words, words)));
#else
    lanes = 0;
    for (int32_t j = 0; j < 8; ++j)
        lanes |= uint64_t(t[j] - start) << (8 * j);
#endif
    window = start;
    return true;
}

// The plan of n samples (n at most point_row_plan_most, every one inside the row).
inline void plan_point_row(PointRowPlan& plan, int32_t w, uint32_t u0, uint32_t du, int32_t n)
{
    plan.n = n;
    int32_t i = 0;
#if defined(__SSE2__)
    __m128i uu =
        _mm_add_epi32(_mm_set1_epi32(int32_t(u0)), _mm_setr_epi32(0, int32_t(du), int32_t(2 * du), int32_t(3 * du)));
    const __m128i step = _mm_set1_epi32(int32_t(4 * du));
    for (; i + 4 <= n; i += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(plan.texel + i), _mm_srli_epi32(uu, 16));
        uu = _mm_add_epi32(uu, step);
    }
#endif
    for (; i < n; ++i)
        plan.texel[i] = int32_t((u0 + uint32_t(i) * du) >> 16);
    plan.windows = w >= 8;
    for (int32_t b = 0; plan.windows && b < n / 8; ++b)
        plan.windows = plan_window(plan.texel + 8 * b, w, plan.window[b], plan.lanes[b]);
    if (plan.windows && n >= 8)
        plan.windows = plan_window(plan.texel + n - 8, w, plan.end_window, plan.end_lanes);
}

// A row of a scaled rectangle drawn by its plan: where it goes, and the texture row it samples.
struct PlannedRow {
    uint32_t* target;
    const uint32_t* row;
};

// One row of point samples among the rows of one primitive, which share their steps.
struct PointRow {
    uint32_t* target;
    uint32_t u0, v0;
    int32_t n;
};

struct RasterKernels {
    const char* name;
    // SRCALPHA / INVSRCALPHA, ADD, on all four channels.
    void (*blend_src_alpha)(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n, uint32_t or_mask);
    // SRCALPHA / INVSRCALPHA on colour, ONE / INVSRCALPHA on alpha (separate alpha), ADD.
    void (*blend_src_alpha_sep)(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n, uint32_t or_mask);
    // ONE / INVSRCALPHA (premultiplied source), ADD, all channels.
    void (*blend_premul)(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n, uint32_t or_mask);
    // SRCALPHA / ONE (additive), ADD, all channels.
    void (*blend_additive)(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n, uint32_t or_mask);
    // blend_src_alpha of src modulated by one colour (modulate_const), in one pass.
    void (*blend_src_alpha_tinted)(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n, uint32_t or_mask,
                                   uint32_t colour);
    // blend_src_alpha of a span of one colour: the tinted blend of white texels.
    void (*blend_src_alpha_colour)(uint32_t* out, const uint32_t* dst, int32_t n, uint32_t or_mask, uint32_t colour);
    // Any factors and operations.
    void (*blend_generic)(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n, const BlendSetup& b);
    // Channel-wise products: with one colour, and of two spans.
    void (*modulate_const)(uint32_t* out, const uint32_t* src, int32_t n, uint32_t colour);
    void (*modulate)(uint32_t* out, const uint32_t* a, const uint32_t* b, int32_t n);
    // out = src | or_mask.
    void (*copy_or)(uint32_t* out, const uint32_t* src, int32_t n, uint32_t or_mask);
    // Bilinear samples at 16.16 texel coordinates u, v, already brought into range: for wrap in
    // [0, size << 16), for clamp in [-1 << 16, (size + 1) << 16]. Weights of 8 bits, rows mixed
    // first: lerp(lerp(c00, c10, fx), lerp(c01, c11, fx), fy), lerp(a, b, f) = (a (256 - f) + b f + 128) >> 8.
    void (*bilinear)(uint32_t* out, const uint32_t* texels, int32_t pitch, int32_t w, int32_t h, uint32_t or_mask,
                     const int32_t* u, const int32_t* v, int32_t n, int32_t wrap);
    // bilinear with clamped coordinates u0 + i du, v0 + i dv, all of them in range and w, h < 16384.
    void (*bilinear_step)(uint32_t* out, const uint32_t* texels, int32_t pitch, int32_t w, int32_t h, uint32_t or_mask,
                          int32_t u0, int32_t du, int32_t v0, int32_t dv, int32_t n);
    // bilinear_step's samples blended onto the target in place as blend_src_alpha_tinted blends
    // texels: target[i] = blend_src_alpha(target[i], modulate(sample i, colour)) | store_or.
    void (*bilinear_step_blend)(uint32_t* target, const uint32_t* texels, int32_t pitch, int32_t w, int32_t h,
                                uint32_t or_mask, int32_t u0, int32_t du, int32_t v0, int32_t dv, int32_t n,
                                uint32_t store_or, uint32_t colour);
    // The row mix of bilinear on one texture row, clamped: lerp(row[x0], row[x1], fx) at
    // u = u0 + i du, every u in [-1 << 16, (w + 1) << 16] and w < 16384.
    void (*bilinear_row_mix)(uint32_t* out, const uint32_t* row, int32_t w, uint32_t or_mask, int32_t u0, int32_t du,
                             int32_t n);
    // lerp(a[i], b[i], f) on each channel, f in [0, 255]: the column mix of bilinear.
    void (*lerp_spans)(uint32_t* out, const uint32_t* a, const uint32_t* b, uint32_t f, int32_t n);
    // lerp_spans of a and b blended onto the target as blend_src_alpha_tinted blends its texels,
    // in one pass: target[i] = blend_src_alpha(target[i], modulate(lerp(a[i], b[i], f), colour)) | or_mask.
    void (*lerp_blend_tinted)(uint32_t* target, const uint32_t* a, const uint32_t* b, uint32_t f, int32_t n,
                              uint32_t or_mask, uint32_t colour);
    // lerp_blend_tinted onto two target rows (apart from each other) that lerp the same a and b,
    // by f0 and by f1: two rows of a magnified picture between the same two texture rows.
    void (*lerp_blend_tinted_pair)(uint32_t* target0, uint32_t* target1, const uint32_t* a, const uint32_t* b,
                                   uint32_t f0, uint32_t f1, int32_t n, uint32_t or_mask, uint32_t colour);
    // A linear stretch of w x h texels (pitch in texels, w, h < 16384) onto dw x dh pixels (out_pitch
    // in pixels): destination row y is lerp_spans of the bilinear_row_mix (u0 = du / 2) of the two
    // clamped source rows at v = dv / 2 + y dv, or the first one's mix where fy is 0. scratch holds
    // stretch_scratch(dw) values.
    void (*stretch_linear)(uint32_t* out, int32_t out_pitch, int32_t dw, int32_t dh, const uint32_t* src, int32_t pitch,
                           int32_t w, int32_t h, uint32_t or_mask, int32_t du, int32_t dv, uint32_t* scratch);
    // The colour channels of colour with the product of the alpha channels of a and b; out may
    // equal any of them.
    void (*modulate_alpha)(uint32_t* out, const uint32_t* colour, const uint32_t* a, const uint32_t* b, int32_t n);
    // Point samples of affine coordinates u0 + i du, v0 + i dv (16.16 texels) stepped in 32 bits,
    // every one of them inside the texture of width w: texels[(v >> 16) pitch + (u >> 16)] | or_mask.
    // bilinear_row_mix in two steps, for the many rows a span mixes at the same coordinates: the
    // plan of u = u0 + i du on rows of width w (n up to 256, in row_mix_plan_bytes of storage on a
    // 32-byte boundary), then the mix of one row by it.
    void (*plan_row_mix)(void* plan, int32_t w, int32_t u0, int32_t du, int32_t n);
    void (*planned_row_mix)(uint32_t* out, const uint32_t* row, const void* plan, uint32_t or_mask);
    void (*point_step)(uint32_t* out, const uint32_t* texels, int32_t pitch, int32_t w, uint32_t or_mask, uint32_t u0,
                       uint32_t du, uint32_t v0, uint32_t dv, int32_t n);
    // point_step blended onto the target in place, as blend_src_alpha blends: target[i] =
    // blend_src_alpha of target[i] and the sample, | store_or.
    void (*point_step_blend)(uint32_t* target, const uint32_t* texels, int32_t pitch, int32_t w, uint32_t or_mask,
                             uint32_t u0, uint32_t du, uint32_t v0, uint32_t dv, int32_t n, uint32_t store_or);
    // Two pieces of one row side by side (b's first pixel right after a's last, each n at least 1),
    // each written as point_step writes it (blend false: texel | or_mask | store_or) or blended as
    // point_step_blend blends it: the two triangles of a quad in one pass over the row.
    void (*point_step_pair)(uint32_t* target, const uint32_t* texels, int32_t pitch, int32_t w, uint32_t or_mask,
                            const PointPiece& a, const PointPiece& b, uint32_t store_or, bool blend);
    // Rows of the same planned samples, each along its texture row, written as point_step writes
    // them (blend false: texel | or_mask | store_or) or blended as point_step_blend blends them.
    void (*planned_point_rows)(const PlannedRow* rows, int32_t count, const PointRowPlan& plan, uint32_t or_mask,
                               uint32_t store_or, bool blend);
    // Rows stepped by the same du and dv, each written as point_step writes it (blend false) or
    // blended as point_step_blend blends it.
    void (*point_rows)(const PointRow* rows, int32_t count, const uint32_t* texels, int32_t pitch, int32_t w,
                       uint32_t or_mask, uint32_t du, uint32_t dv, uint32_t store_or, bool blend);
    // The plane's values at n pixels in 16.16: out[i] = to_fixed(p.at(x[i], y[i])).
    void (*plane_fixed)(const Plane& p, const int32_t* x, const int32_t* y, int32_t n, int64_t* out);
};

inline constexpr int32_t row_mix_plan_bytes = 32 + 33 * 160;

const RasterKernels& raster_kernels();
const RasterKernels& plain_raster_kernels();
const RasterKernels* avx2_raster_kernels(); // null without AVX2

// Scratch values stretch_linear needs for dw destination columns: two row mixes and the plans
// of their blocks.
inline int32_t stretch_scratch(int32_t dw) { return 2 * (dw + 8) + (dw / 8 + 1) * 40 + 8; }

inline uint32_t div255r(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

} // namespace d3d9::detail
