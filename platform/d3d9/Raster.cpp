// The rasterizer: vertex fetch and transform, clipping, triangle coverage in 28.4 fixed point
// under the top-left rule, attribute planes, and the pixel pipeline run on spans of up to 256
// pixels (texture sampling, texture-stage combination, alpha test, blending, store).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "d3d9/Formats_local.h"
#include "d3d9/RasterKernels.h"
#include "d3d9/Raster_local.h"

namespace d3d9::detail {

namespace {

constexpr int32_t chunk = 256;
constexpr double guard = 16384.0;     // screen coordinates beyond this are clipped away
std::atomic<bool> row_mixes_on{true}; // set_row_mixes
std::atomic<bool> shortcuts_on{true}; // set_span_shortcuts

// ---- Vertex layout ----------------------------------------------------------------------------

struct Layout {
    uint32_t size = 0;
    bool rhw = false;
    int32_t diffuse = -1, specular = -1;
    uint32_t tex_count = 0;
    uint32_t tex_off[8]{};
    uint32_t tex_dims[8]{};
};

bool decode_fvf(DWORD fvf, Layout& l)
{
    uint32_t off = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ: off = 12; break;
    case D3DFVF_XYZRHW:
        off = 16;
        l.rhw = true;
        break;
    case D3DFVF_XYZB1: off = 16; break;
    case D3DFVF_XYZB2: off = 20; break;
    case D3DFVF_XYZB3: off = 24; break;
    case D3DFVF_XYZB4: off = 28; break;
    case D3DFVF_XYZB5: off = 32; break;
    default: return false;
    }
    if (fvf & D3DFVF_NORMAL)
        off += 12;
    if (fvf & D3DFVF_PSIZE)
        off += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        l.diffuse = int32_t(off);
        off += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        l.specular = int32_t(off);
        off += 4;
    }
    l.tex_count = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (l.tex_count > 8)
        return false;
    for (uint32_t i = 0; i < l.tex_count; ++i) {
        const uint32_t f = (fvf >> (16 + 2 * i)) & 3;
        const uint32_t dims = f == 0 ? 2 : f == 1 ? 3 : f == 2 ? 4 : 1;
        l.tex_off[i] = off;
        l.tex_dims[i] = dims;
        off += 4 * dims;
    }
    l.size = off;
    return true;
}

inline float rd_f(const uint8_t* p)
{
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

inline uint32_t rd_u(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// ---- Vertices ---------------------------------------------------------------------------------

// A vertex with its position in clip space (untransformed input) or on screen (x, y, z, rhw).
struct Vtx {
    double x, y, z, w;
    uint32_t diffuse, specular;
    float t[max_stages][2];
};

inline uint32_t lerp_colour(uint32_t a, uint32_t b, double t)
{
    if (a == b)
        return a;
    uint32_t r = 0;
    for (int sh = 0; sh < 32; sh += 8) {
        const double ca = double((a >> sh) & 255), cb = double((b >> sh) & 255);
        const double v = std::nearbyint(ca + (cb - ca) * t);
        r |= uint32_t(std::clamp(v, 0.0, 255.0)) << sh;
    }
    return r;
}

Vtx lerp_vtx(const Vtx& a, const Vtx& b, double t, int32_t stages)
{
    Vtx r;
    r.x = a.x + (b.x - a.x) * t;
    r.y = a.y + (b.y - a.y) * t;
    r.z = a.z + (b.z - a.z) * t;
    r.w = a.w + (b.w - a.w) * t;
    r.diffuse = lerp_colour(a.diffuse, b.diffuse, t);
    r.specular = lerp_colour(a.specular, b.specular, t);
    for (int32_t s = 0; s < stages; ++s)
        for (int k = 0; k < 2; ++k)
            r.t[s][k] = float(a.t[s][k] + (b.t[s][k] - a.t[s][k]) * t);
    return r;
}

// Sutherland-Hodgman against dist(v) >= 0; the polygon stays in `poly`.
template <class Dist>
void clip_poly(Vtx* poly, int32_t& n, Vtx* scratch, Dist dist, int32_t stages)
{
    if (n < 3)
        return;
    int32_t m = 0;
    for (int32_t i = 0; i < n; ++i) {
        const Vtx& p = poly[(i + n - 1) % n];
        const Vtx& c = poly[i];
        const double dp = dist(p), dc = dist(c);
        if (dc >= 0) {
            if (dp < 0)
                scratch[m++] = lerp_vtx(p, c, dp / (dp - dc), stages);
            scratch[m++] = c;
        } else if (dp >= 0) {
            scratch[m++] = lerp_vtx(p, c, dp / (dp - dc), stages);
        }
    }
    std::copy(scratch, scratch + m, poly);
    n = m;
}

// ---- Attribute planes -------------------------------------------------------------------------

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

struct PlaneBuilder {
    double x0, y0, ex1, ey1, ex2, ey2, det;
    PlaneBuilder(double ax, double ay, double bx, double by, double cx, double cy)
        : x0(ax), y0(ay), ex1(bx - ax), ey1(by - ay), ex2(cx - ax), ey2(cy - ay), det(ex1 * ey2 - ex2 * ey1)
    {}
    Plane make(double f0, double f1, double f2) const
    {
        Plane p;
        p.x0 = x0;
        p.y0 = y0;
        p.f0 = f0;
        p.dx = 0;
        p.dy = 0;
        if (det != 0) {
            p.dx = ((f1 - f0) * ey2 - (f2 - f0) * ey1) / det;
            p.dy = ((f2 - f0) * ex1 - (f1 - f0) * ex2) / det;
        }
        return p;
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

// to_fixed(p.at(x[i], y[i])) for i < n, two at a time where the processor has SSE2: the floor
// through the nearest integer, 1.5 * 2^52 added leaving v (|v| < 2^51) rounded to an integer in
// the low bits of the sum's mantissa.
inline void to_fixed_at(const Plane& p, const int32_t* x, const int32_t* y, int32_t n, int64_t* out)
{
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128d f0 = _mm_set1_pd(p.f0), dx = _mm_set1_pd(p.dx), dy = _mm_set1_pd(p.dy), x0 = _mm_set1_pd(p.x0),
                  y0 = _mm_set1_pd(p.y0);
    const __m128d scale = _mm_set1_pd(65536.0), hi = _mm_set1_pd(1e15), lo = _mm_set1_pd(-1e15),
                  half = _mm_set1_pd(0.5), magic = _mm_set1_pd(6755399441055744.0);
    for (; i + 2 <= n; i += 2) {
        const __m128d xs = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(x + i)));
        const __m128d ys = _mm_cvtepi32_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(y + i)));
        __m128d v = _mm_add_pd(_mm_add_pd(f0, _mm_mul_pd(dx, _mm_sub_pd(xs, x0))), _mm_mul_pd(dy, _mm_sub_pd(ys, y0)));
        v = _mm_and_pd(v, _mm_cmpord_pd(v, v));
        // min(v, 1e15) and max(that, -1e15) as std::min and std::max take them.
        v = _mm_add_pd(_mm_max_pd(_mm_min_pd(_mm_mul_pd(v, scale), hi), lo), half);
        const __m128d sum = _mm_add_pd(v, magic);
        const __m128i whole = _mm_sub_epi64(_mm_castpd_si128(sum), _mm_castpd_si128(magic));
        const __m128i above = _mm_castpd_si128(_mm_cmpgt_pd(_mm_sub_pd(sum, magic), v));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_add_epi64(whole, above));
    }
#endif
    for (; i < n; ++i)
        out[i] = to_fixed(p.at(x[i], y[i]));
}

// ---- Stage configuration -----------------------------------------------------------------------

enum AddrKind { AddrClamp, AddrWrap, AddrOther };

// Set by Raster::setup for the stages in use, and read for those only.
struct StageCfg {
    uint32_t cop, carg1, carg2, carg0;
    uint32_t aop, aarg1, aarg2, aarg0;
    uint32_t result;
    uint32_t constant;
    bool uses_tex;
    const StageTexture* tex; // null: reads as opaque white
    uint32_t addr_u, addr_v;
    uint32_t mag, min, mip;
    uint32_t max_mip;
    float lod_bias;
    uint32_t border;
};

// Per primitive: the chosen level and filter of a stage and its coordinate planes in texels.
// (Set up by reset, for the stages in use.)
struct StagePlanes {
    const TexLevelView* level;
    bool linear;
    Plane u, v;     // texel units (times q under perspective)
    int64_t du, dv; // 16.16 steps along x (affine planes)

    void reset()
    {
        level = nullptr;
        linear = false;
        du = dv = 0;
        ux_ = INT32_MIN;
        vy_ = INT32_MIN;
        uy_ = vx_ = 0;
        u0_ = v0_ = 0;
    }

    // 16.16 u and v at a pixel, kept for the next span when the value is the same: u with no
    // slope along y is one value down a column, v with no slope along x one value along a row.
    int64_t u_at(int32_t x, int32_t y) const
    {
        if (x != ux_ || (y != uy_ && u.dy != 0)) {
            u0_ = to_fixed(u.at(x, y));
            ux_ = x;
            uy_ = y;
        }
        return u0_;
    }
    int64_t v_at(int32_t x, int32_t y) const
    {
        if (y != vy_ || (x != vx_ && v.dx != 0)) {
            v0_ = to_fixed(v.at(x, y));
            vx_ = x;
            vy_ = y;
        }
        return v0_;
    }

private:
    // Spans start at x, y >= 0: the minimum marks "nothing kept".
    mutable int32_t ux_, uy_, vx_, vy_;
    mutable int64_t u0_, v0_;
};

struct Planes {
    bool persp = false;
    Plane q;
    bool gouraud = false;
    uint32_t flat_diffuse = 0xFFFFFFFFu, flat_specular = 0;
    Plane dif[4], spc[4];
    StagePlanes st[max_stages];
};

bool arg_reads(uint32_t arg, uint32_t what) { return (arg & D3DTA_SELECTMASK) == what; }

uint32_t op_arg_count(uint32_t op)
{
    switch (op) {
    case D3DTOP_DISABLE: return 0;
    case D3DTOP_SELECTARG1: return 1;
    case D3DTOP_MULTIPLYADD:
    case D3DTOP_LERP: return 3;
    default: return 2;
    }
}

// ---- Sampling ---------------------------------------------------------------------------------

inline uint64_t spread(uint32_t c)
{
    return uint64_t(c & 0xFF) | (uint64_t(c & 0xFF00) << 8) | (uint64_t(c & 0xFF0000) << 16) |
           (uint64_t(c & 0xFF000000u) << 24);
}

inline uint32_t compact(uint64_t v)
{
    return uint32_t(v & 0xFF) | uint32_t((v >> 8) & 0xFF00) | uint32_t((v >> 16) & 0xFF0000) |
           uint32_t((v >> 24) & 0xFF000000u);
}

// (a * (256 - f) + b * f + 128) >> 8 on each channel.
inline uint64_t lerp8(uint64_t a, uint64_t b, uint32_t f)
{
    return ((a * (256 - f) + b * f + 0x0080008000800080ull) >> 8) & 0x00FF00FF00FF00FFull;
}

inline uint32_t bilerp(uint32_t c00, uint32_t c10, uint32_t c01, uint32_t c11, uint32_t fx, uint32_t fy)
{
    const uint64_t top = lerp8(spread(c00), spread(c10), fx);
    const uint64_t bottom = lerp8(spread(c01), spread(c11), fx);
    return compact(lerp8(top, bottom, fy));
}

inline int64_t wrap_index(int64_t i, int32_t n)
{
    if ((n & (n - 1)) == 0)
        return i & (n - 1);
    const int64_t m = i % n;
    return m < 0 ? m + n : m;
}

// A texel index under any address mode; -1 for the border colour.
inline int64_t address(int64_t i, int32_t n, uint32_t mode)
{
    switch (mode) {
    case D3DTADDRESS_WRAP: return wrap_index(i, n);
    case D3DTADDRESS_MIRROR: {
        const int64_t m = wrap_index(i, 2 * n);
        return m < n ? m : 2 * n - 1 - m;
    }
    case D3DTADDRESS_BORDER: return i < 0 || i >= n ? -1 : i;
    case D3DTADDRESS_MIRRORONCE: {
        const int64_t j = i < 0 ? -i - 1 : i;
        return j >= n ? n - 1 : j;
    }
    default: return i < 0 ? 0 : i >= n ? n - 1 : i;
    }
}

template <int K>
inline int64_t addr_k(int64_t i, int32_t n, uint32_t mode)
{
    if constexpr (K == AddrClamp)
        return i < 0 ? 0 : i >= n ? n - 1 : i;
    else if constexpr (K == AddrWrap)
        return wrap_index(i, n);
    else
        return address(i, n, mode);
}

struct SampleJob {
    const TexLevelView* l;
    uint32_t mode_u, mode_v, border;
};

template <bool Linear, int KU, int KV>
void sample_loop(const SampleJob& j, const int64_t* U, const int64_t* V, int32_t n, uint32_t* out)
{
    const TexLevelView& l = *j.l;
    const uint32_t* tx = l.texels;
    const int32_t w = l.width, h = l.height, pitch = l.pitch;
    const uint32_t orm = l.or_mask;
    for (int32_t i = 0; i < n; ++i) {
        if constexpr (!Linear) {
            const int64_t iu = addr_k<KU>(U[i] >> 16, w, j.mode_u);
            const int64_t iv = addr_k<KV>(V[i] >> 16, h, j.mode_v);
            out[i] = (iu < 0 || iv < 0) ? j.border : (tx[iv * pitch + iu] | orm);
        } else {
            const int64_t su = U[i] - 32768, sv = V[i] - 32768;
            const int64_t u0 = su >> 16, v0 = sv >> 16;
            const uint32_t fx = uint32_t(su >> 8) & 255, fy = uint32_t(sv >> 8) & 255;
            const int64_t a0 = addr_k<KU>(u0, w, j.mode_u), a1 = addr_k<KU>(u0 + 1, w, j.mode_u);
            const int64_t b0 = addr_k<KV>(v0, h, j.mode_v), b1 = addr_k<KV>(v0 + 1, h, j.mode_v);
            auto texel = [&](int64_t a, int64_t b) { return (a < 0 || b < 0) ? j.border : (tx[b * pitch + a] | orm); };
            out[i] = bilerp(texel(a0, b0), texel(a1, b0), texel(a0, b1), texel(a1, b1), fx, fy);
        }
    }
}

using SampleFn = void (*)(const SampleJob&, const int64_t*, const int64_t*, int32_t, uint32_t*);

template <bool Linear>
SampleFn pick_sampler(uint32_t mu, uint32_t mv)
{
    auto kind = [](uint32_t m) {
        return m == D3DTADDRESS_CLAMP ? AddrClamp : m == D3DTADDRESS_WRAP ? AddrWrap : AddrOther;
    };
    const int ku = kind(mu), kv = kind(mv);
    static constexpr SampleFn table[3][3] = {
        {&sample_loop<Linear, 0, 0>, &sample_loop<Linear, 0, 1>, &sample_loop<Linear, 0, 2>},
        {&sample_loop<Linear, 1, 0>, &sample_loop<Linear, 1, 1>, &sample_loop<Linear, 1, 2>},
        {&sample_loop<Linear, 2, 0>, &sample_loop<Linear, 2, 1>, &sample_loop<Linear, 2, 2>},
    };
    return table[ku][kv];
}

// a mod m in [0, m) for m > 0, without a division when a is in range already.
inline int64_t wrap_coordinate(int64_t a, int64_t m)
{
    if (a >= 0 && a < m)
        return a;
    const int64_t r = a % m;
    return r < 0 ? r + m : r;
}

// What point_piece_from tests of the spans of one primitive under point sampling, worked out once
// for all of them: the sizes of its level and its steps in 16.16, whether they are within what
// the point kernels step in 32 bits, and whether the coordinates wrap.
struct PieceBounds {
    bool wrap, fits;
    int64_t hu, hv, du, dv;

    // The piece of n samples from u0, v0 (16.16), false when one of them falls outside the texture.
    bool piece(int64_t u0, int64_t v0, int32_t n, PointPiece& piece) const
    {
        if (wrap) {
            // Brought into the texture (point_wrapped's start): a span that wraps nowhere is one run.
            u0 = wrap_coordinate(u0, hu);
            v0 = wrap_coordinate(v0, hv);
        }
        const int64_t last = n - 1;
        auto inside = [](int64_t a, int64_t hi) { return uint64_t(a) < uint64_t(hi); };
        if (!fits || !inside(u0, hu) || !inside(u0 + du * last, hu) || !inside(v0, hv) || !inside(v0 + dv * last, hv))
            return false;
        piece = PointPiece{uint32_t(u0), uint32_t(int32_t(du)), uint32_t(v0), uint32_t(int32_t(dv)), n};
        return true;
    }
};

// ---- Texture-stage operations ----------------------------------------------------------------

inline uint32_t sat(int32_t v) { return v < 0 ? 0u : v > 255 ? 255u : uint32_t(v); }

inline uint32_t mul8(uint32_t a, uint32_t b) { return div255r(a * b); }

// One channel of an operation; la is the lerp alpha of the BLEND* operations.
template <uint32_t Op>
inline uint32_t op_channel(uint32_t a, uint32_t b, uint32_t z, uint32_t la, uint32_t aa)
{
    switch (Op) {
    case D3DTOP_SELECTARG1: return a;
    case D3DTOP_SELECTARG2: return b;
    case D3DTOP_MODULATE2X: return div255r(std::min(2 * a * b, 65025u));
    case D3DTOP_MODULATE4X: return div255r(std::min(4 * a * b, 65025u));
    case D3DTOP_ADD: return std::min(a + b, 255u);
    case D3DTOP_ADDSIGNED: return sat(int32_t(a + b) - 128);
    case D3DTOP_ADDSIGNED2X: return sat(2 * (int32_t(a + b) - 128));
    case D3DTOP_SUBTRACT: return a > b ? a - b : 0;
    case D3DTOP_ADDSMOOTH: return std::min(a + mul8(b, 255 - a), 255u);
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDFACTORALPHA:
    case D3DTOP_BLENDCURRENTALPHA: return div255r(a * la + b * (255 - la));
    case D3DTOP_BLENDTEXTUREALPHAPM: return std::min(a + mul8(b, 255 - la), 255u);
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return std::min(a + mul8(aa, b), 255u);
    case D3DTOP_MODULATECOLOR_ADDALPHA: return std::min(mul8(a, b) + aa, 255u);
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return std::min(a + mul8(255 - aa, b), 255u);
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return std::min(mul8(255 - a, b) + aa, 255u);
    case D3DTOP_MULTIPLYADD: return std::min(z + mul8(a, b), 255u);
    case D3DTOP_LERP: return div255r(z * a + (255 - z) * b);
    default: return mul8(a, b); // MODULATE, and the bump and dot-product operations
    }
}

template <uint32_t Op>
void op_loop(uint32_t* out, const uint32_t* a, const uint32_t* b, const uint32_t* z, const uint32_t* la, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t av = a[i], bv = b[i], zv = z[i], l = la[i] >> 24, aa = av >> 24;
        uint32_t r = 0;
        for (int sh = 0; sh < 32; sh += 8)
            r |= op_channel<Op>((av >> sh) & 255, (bv >> sh) & 255, (zv >> sh) & 255, l, aa) << sh;
        out[i] = r;
    }
}

using OpFn = void (*)(uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, const uint32_t*, int32_t);

OpFn pick_op(uint32_t op)
{
    switch (op) {
    case D3DTOP_SELECTARG1: return &op_loop<D3DTOP_SELECTARG1>;
    case D3DTOP_SELECTARG2: return &op_loop<D3DTOP_SELECTARG2>;
    case D3DTOP_MODULATE2X: return &op_loop<D3DTOP_MODULATE2X>;
    case D3DTOP_MODULATE4X: return &op_loop<D3DTOP_MODULATE4X>;
    case D3DTOP_ADD: return &op_loop<D3DTOP_ADD>;
    case D3DTOP_ADDSIGNED: return &op_loop<D3DTOP_ADDSIGNED>;
    case D3DTOP_ADDSIGNED2X: return &op_loop<D3DTOP_ADDSIGNED2X>;
    case D3DTOP_SUBTRACT: return &op_loop<D3DTOP_SUBTRACT>;
    case D3DTOP_ADDSMOOTH: return &op_loop<D3DTOP_ADDSMOOTH>;
    case D3DTOP_BLENDDIFFUSEALPHA:
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDFACTORALPHA:
    case D3DTOP_BLENDCURRENTALPHA: return &op_loop<D3DTOP_BLENDDIFFUSEALPHA>;
    case D3DTOP_BLENDTEXTUREALPHAPM: return &op_loop<D3DTOP_BLENDTEXTUREALPHAPM>;
    case D3DTOP_MODULATEALPHA_ADDCOLOR: return &op_loop<D3DTOP_MODULATEALPHA_ADDCOLOR>;
    case D3DTOP_MODULATECOLOR_ADDALPHA: return &op_loop<D3DTOP_MODULATECOLOR_ADDALPHA>;
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR: return &op_loop<D3DTOP_MODULATEINVALPHA_ADDCOLOR>;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA: return &op_loop<D3DTOP_MODULATEINVCOLOR_ADDALPHA>;
    case D3DTOP_MULTIPLYADD: return &op_loop<D3DTOP_MULTIPLYADD>;
    case D3DTOP_LERP: return &op_loop<D3DTOP_LERP>;
    default: return &op_loop<D3DTOP_MODULATE>;
    }
}

inline bool alpha_passes(uint32_t a, uint32_t func, uint32_t ref)
{
    switch (func) {
    case D3DCMP_NEVER: return false;
    case D3DCMP_LESS: return a < ref;
    case D3DCMP_EQUAL: return a == ref;
    case D3DCMP_LESSEQUAL: return a <= ref;
    case D3DCMP_GREATER: return a > ref;
    case D3DCMP_NOTEQUAL: return a != ref;
    case D3DCMP_GREATEREQUAL: return a >= ref;
    default: return true;
    }
}

// ---- Integer helpers of the coverage ------------------------------------------------------------

inline int64_t floor_div(int64_t n, int64_t d)
{
    int64_t q = n / d;
    if ((n % d) != 0 && (n < 0))
        --q;
    return q;
}

inline int64_t ceil_div(int64_t n, int64_t d) { return -floor_div(-n, d); }

// One edge's bound on X along successive rows, stepped exactly without division.
struct EdgeStep {
    int kind = 0; // 0: X >= q, 1: X <= q, 2: whole row when q >= 0
    int64_t q = 0, r = 0, d = 1, bq = 0, br = 0;
    int64_t sign = 0; // q's step: bq plus the carry (kind 1), less both (kind 0), b (kind 2)

    // E(X, Y) = a X + b Y + c >= t, at row y.
    void init(int64_t a, int64_t bb, int64_t c, int64_t t, int64_t y)
    {
        if (a > 0) {
            kind = 0;
            d = a;
            const int64_t nn = t - c - bb * y; // X >= nn / a
            q = ceil_div(nn, a);
            r = q * a - nn;
            const int64_t steps = floor_div(bb, a);
            br = bb - steps * a;
            bq = -steps;
            sign = -1;
        } else if (a < 0) {
            kind = 1;
            d = -a;
            const int64_t m = bb * y + c - t; // X <= m / d
            q = floor_div(m, d);
            r = m - q * d;
            bq = floor_div(bb, d);
            br = bb - bq * d;
            sign = 0;
        } else {
            // q is E - t along the row, stepped by b with no remainder (d never reached).
            kind = 2;
            q = bb * y + c - t;
            bq = bb;
            r = br = 0;
            d = INT64_MAX;
            sign = 0;
        }
    }

    // On to the next row, the same steps for every kind without a branch: the carry of the
    // remainder falls either way row by row.
    void next()
    {
        r += br;
        const int64_t carry = r >= d ? 1 : 0;
        r -= d & -carry;
        q += bq + ((carry ^ sign) - sign);
    }
};

// ---- The rasterizer of one draw call ------------------------------------------------------------

enum class Combine { PassDiffuse, Texture, TextureModDiffuse, Generic };
enum class BlendKind { Replace, SrcAlpha, SrcAlphaSep, Premul, Additive, Generic };

// Spans that may read whole texels along one texture row in place (the first case of sampling).
inline bool whole_texels(const StagePlanes& sp, int32_t n)
{
    return (sp.dv == 0 || n == 1) && (sp.du == 65536 || n == 1);
}

const uint32_t* white_span()
{
    static const auto w = [] {
        static uint32_t buf[chunk];
        std::fill(buf, buf + chunk, 0xFFFFFFFFu);
        return buf;
    }();
    return w;
}

// A row's span between x0 and x1 under edges that bound a convex polygon (false when it is
// empty), the edges then stepped on to the next row.
template <int N>
bool edges_span(EdgeStep (&e)[N], int64_t x0, int64_t x1, int64_t& l, int64_t& r)
{
    l = x0;
    r = x1;
    bool empty = false;
    for (EdgeStep& edge : e) {
        l = std::max(l, edge.kind == 0 ? edge.q : INT64_MIN);
        r = std::min(r, edge.kind == 1 ? edge.q + 1 : INT64_MAX);
        empty |= edge.kind == 2 && edge.q < 0;
        edge.next();
    }
    return !empty && l < r;
}

// An edge from (x0, y0) to (x1, y1) (28.4) as E = a X + b Y + c >= t under the top-left rule, the
// pixel (X, Y) on the edge's right (clockwise on screen) inside.
struct EdgeLine {
    int64_t a, b, c, t;
    EdgeLine(int64_t x0, int64_t y0, int64_t x1, int64_t y1)
    {
        const int64_t dx = x1 - x0, dy = y1 - y0;
        // E(p) = dx (py - y0) - dy (px - x0) with px = 16 X, py = 16 Y.
        a = -dy * 16;
        b = dx * 16;
        c = -dx * y0 + dy * x0;
        t = dy < 0 || (dy == 0 && dx > 0) ? 0 : 1;
    }
    void start(EdgeStep& e, int64_t y) const { e.init(a, b, c, t, y); }
};

// One triangle set up to be drawn row by row: its planes, blend and edges, the next row and the
// columns it may cover.
struct Scan {
    Planes p;
    BlendKind blend;
    EdgeStep e[3];
    int64_t y, y_end, x0, x1;
    double cx[3], cy[3];  // the corners, pixels
    int64_t vx[3], vy[3]; // the corners, 28.4; edge i runs from corner i to the next

    EdgeLine edge(int i) const { return EdgeLine(vx[i], vy[i], vx[(i + 1) % 3], vy[(i + 1) % 3]); }

    // The current row's span (false when it is empty), then on to the next row.
    bool row_span(int64_t& l, int64_t& r)
    {
        ++y;
        return edges_span(e, x0, x1, l, r);
    }
};

class Raster {
public:
    Raster(const DrawState& st, const TargetView& tg) : st_(st), tg_(tg), k_(raster_kernels()) { setup(); }

    bool ok() const { return ok_; }
    void draw(D3DPRIMITIVETYPE type, const uint8_t* data, uint32_t count, uint32_t stride, const Layout& l);

private:
    void setup();
    void fetch(const uint8_t* p, const Layout& l, Vtx& v) const;
    void triangle(const Vtx& a, const Vtx& b, const Vtx& c);
    void screen_triangle(const Vtx& a, const Vtx& b, const Vtx& c);
    void draw_scan(Scan& s);
    void draw_pair(Scan& a, Scan& b);
    bool same_planes(const Scan& a, const Scan& b) const;
    void draw_quad(Scan& a, Scan& b);
    bool pair_runs(const Scan& a, const Scan& b) const;
    bool run_pair(const Scan& a, int64_t la, int64_t ra, const Scan& b, int64_t lb, int64_t rb, int64_t y, bool same_v);
    void flush();
    bool try_rect(const Vtx* v, D3DPRIMITIVETYPE type, uint32_t count);
    void line(const Vtx& a, const Vtx& b, bool last);
    void point(const Vtx& a);
    void to_screen(Vtx& v) const;
    bool unclipped(const Vtx& v) const; // untransformed, inside every clip plane and the guard band
    bool finite_on_screen(const Vtx& v) const;
    void build_planes(Planes& p, const Vtx& a, const Vtx& b, const Vtx& c, double ax, double ay, double bx, double by,
                      double cx, double cy, bool flat_first) const;
    void choose_levels(Planes& p) const;
    void span(const Planes& p, int32_t x, int32_t y, int32_t n);
    void run(const Planes& p, int32_t x, int32_t y, int32_t n);
    BlendKind blend_for(const Planes& p) const;
    const uint32_t* texel_row(const Planes& p, int32_t s, int32_t x, int32_t y, int32_t n, uint32_t& or_mask) const;
    const uint32_t* sample(const Planes& p, int32_t s, int32_t x, int32_t y, int32_t n, uint32_t* buf);
    const uint32_t* sample_general(const Planes& p, int32_t s, int32_t x, int32_t y, int32_t n, uint32_t* buf);
    void colours(const Plane* ch, const Planes& p, uint32_t flat, int32_t x, int32_t y, int32_t n, uint32_t* out);
    const uint32_t* combine_generic(const Planes& p, int32_t x, int32_t y, int32_t n);
    void write(const uint32_t* src, const uint8_t* mask, int32_t x, int32_t y, int32_t n);
    void blend_into(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n);
    const uint32_t* row_mix(const TexLevelView& l, int32_t y, int32_t u0, int32_t du, int32_t n);
    bool scaled_rows(const Planes& p, int32_t x, int32_t n, int32_t y0, int32_t y1);
    bool point_rows(const Planes& p, int32_t x, int32_t n, int32_t y0, int32_t y1);
    bool row_mix_pair(const Planes& p, int32_t s, int32_t x, int32_t y, int32_t n, const uint32_t*& a,
                      const uint32_t*& b, uint32_t& fy);
    void point_clamped(const TexLevelView& l, int64_t u0, int64_t du, int64_t v0, int64_t dv, int32_t n, uint32_t* out);
    void point_wrapped(const TexLevelView& l, int64_t u0, int64_t du, int64_t v0, int64_t dv, int32_t n, uint32_t* out);
    bool point_stage(const Planes& p) const;
    bool point_piece(const Planes& p, int32_t x, int32_t y, int32_t n, PointPiece& piece,
                     const int64_t* v_at = nullptr) const;
    bool point_piece_from(const Planes& p, int64_t u0, int64_t v0, int32_t n, PointPiece& piece) const;
    PieceBounds piece_bounds(const Planes& p) const;
    bool point_direct(const Planes& p, int32_t x, int32_t y, int32_t n);
    void point_direct_piece(const Planes& p, const PointPiece& piece, int32_t x, int32_t y);
    const uint32_t* apply_op(uint32_t op, const uint32_t* a1, const uint32_t* a2, const uint32_t* a0,
                             const uint32_t* la, int32_t n, uint32_t* out);

    const DrawState& st_;
    const TargetView& tg_;
    const RasterKernels& k_;
    const bool row_mixes_ = row_mixes_on.load(std::memory_order_relaxed);
    const bool shortcuts_ = shortcuts_on.load(std::memory_order_relaxed);
    bool ok_ = true;

    int32_t cx0_ = 0, cy0_ = 0, cx1_ = 0, cy1_ = 0; // clip rectangle, pixels, right and bottom open
    int32_t stages_ = 0;
    StageCfg stage_[max_stages];
    uint32_t tfactor_ = 0xFFFFFFFFu;
    bool specular_add_ = false;
    bool flat_ = false;
    uint32_t cull_ = D3DCULL_CCW, fill_ = D3DFILL_SOLID;
    bool last_pixel_ = true;
    Combine combine_ = Combine::Generic;
    bool alpha_test_ = false;
    uint32_t alpha_func_ = D3DCMP_ALWAYS, alpha_ref_ = 0;
    BlendKind blend_ = BlendKind::Replace;
    BlendKind cur_blend_ = BlendKind::Replace; // blend_, or a copy for an opaque primitive
    BlendSetup bs_;
    uint32_t store_or_ = 0;
    int32_t target_bytes_ = 4;
    bool target_direct_ = true; // A8R8G8B8 or X8R8G8B8 storage
    bool untransformed_ = false;
    double mvp_[4][4]; // set by draw for untransformed vertices
    struct {
        double gl, gr, gt, gb; // the guard band's sides in clip space, x left and right, y top and bottom
    } band_{};

    // Triangles are drawn in pairs, row by row: the halves of an affine quad as one polygon along
    // one plane (draw_quad); others (with the shortcuts) the first one's span of a row before the
    // second one's, the same writes to every pixel in the same order, the two halves meeting in one
    // pass over the row. scans_[0] waits for its partner while pending_.
    Scan scans_[2];
    bool pending_ = false;

    // Span buffers.
    uint32_t dif_[chunk], spc_[chunk], cur_[chunk], tmp_[chunk], tmp2_[chunk], tmpc_[chunk];
    uint32_t tfac_[chunk], cst_[chunk], arg_[3][chunk], texbuf_[max_stages][chunk], dstbuf_[chunk];
    uint8_t mask_[chunk];
    int64_t uu_[chunk], vv_[chunk];
    PointRowPlan point_plan_; // point_rows' samples along a texture row
    int32_t u32_[chunk], v32_[chunk];

    // Row mixes of texture rows, for the screen rows below that sample the same rows (magnified
    // and minified spans), by column: the coordinates of one chunk of a span, the plan of its mix
    // and the rows last mixed at them. They live for one draw call, in which the texels cannot
    // change.
    static constexpr int32_t mix_columns = 8, column_rows = 3; // the chunks of a 2048-pixel span
    struct MixColumn {
        int32_t w, u0, du, n;
        uint32_t or_mask;
        uint64_t used;
        const uint32_t* row[column_rows];
        uint64_t row_used[column_rows];
    };
    MixColumn column_[mix_columns];
    int32_t column_count_ = 0;
    uint32_t mix_px_[mix_columns][column_rows][chunk];
    alignas(32) unsigned char plan_[mix_columns][row_mix_plan_bytes];
    uint64_t mix_clock_ = 0;
};

void Raster::setup()
{
    const DWORD* rs = st_.rs;
    // Clip rectangle: target, viewport, scissor.
    cx0_ = 0;
    cy0_ = 0;
    cx1_ = tg_.width;
    cy1_ = tg_.height;
    const D3DVIEWPORT9& vp = st_.viewport;
    cx0_ = std::max<int64_t>(cx0_, vp.X);
    cy0_ = std::max<int64_t>(cy0_, vp.Y);
    cx1_ = int32_t(std::min<int64_t>(cx1_, int64_t(vp.X) + vp.Width));
    cy1_ = int32_t(std::min<int64_t>(cy1_, int64_t(vp.Y) + vp.Height));
    if (rs[D3DRS_SCISSORTESTENABLE]) {
        cx0_ = std::max<int32_t>(cx0_, st_.scissor.left);
        cy0_ = std::max<int32_t>(cy0_, st_.scissor.top);
        cx1_ = std::min<int32_t>(cx1_, st_.scissor.right);
        cy1_ = std::min<int32_t>(cy1_, st_.scissor.bottom);
    }
    if (cx0_ >= cx1_ || cy0_ >= cy1_)
        ok_ = false;

    target_bytes_ = format_bytes(tg_.format);
    uint32_t orm = 0;
    target_direct_ = is_direct_argb(tg_.format, &orm);
    store_or_ = orm;
    if (!is_writable_colour_format(tg_.format))
        ok_ = false;

    // Texture stages, up to the first disabled colour operation.
    stages_ = 0;
    for (int32_t s = 0; s < max_stages; ++s) {
        const DWORD* t = st_.tss[s];
        if (t[D3DTSS_COLOROP] == D3DTOP_DISABLE || t[D3DTSS_COLOROP] == 0 || t[D3DTSS_COLOROP] > D3DTOP_LERP)
            break;
        StageCfg& c = stage_[s];
        c.cop = t[D3DTSS_COLOROP];
        c.carg1 = t[D3DTSS_COLORARG1];
        c.carg2 = t[D3DTSS_COLORARG2];
        c.carg0 = t[D3DTSS_COLORARG0];
        c.aop = t[D3DTSS_ALPHAOP];
        c.aarg1 = t[D3DTSS_ALPHAARG1];
        c.aarg2 = t[D3DTSS_ALPHAARG2];
        c.aarg0 = t[D3DTSS_ALPHAARG0];
        c.result = t[D3DTSS_RESULTARG];
        c.constant = t[D3DTSS_CONSTANT];
        auto reads_tex = [](uint32_t op, uint32_t a1, uint32_t a2, uint32_t a0) {
            const uint32_t n = op_arg_count(op);
            return (n >= 1 && arg_reads(a1, D3DTA_TEXTURE)) || (n >= 2 && arg_reads(a2, D3DTA_TEXTURE)) ||
                   (n >= 3 && arg_reads(a0, D3DTA_TEXTURE)) || op == D3DTOP_BLENDTEXTUREALPHA ||
                   op == D3DTOP_BLENDTEXTUREALPHAPM;
        };
        c.uses_tex = reads_tex(c.cop, c.carg1, c.carg2, c.carg0) || reads_tex(c.aop, c.aarg1, c.aarg2, c.aarg0);
        c.tex = st_.tex[s].levels > 0 ? &st_.tex[s] : nullptr;
        const DWORD* sm = st_.samp[s];
        c.addr_u = sm[D3DSAMP_ADDRESSU];
        c.addr_v = sm[D3DSAMP_ADDRESSV];
        c.mag = sm[D3DSAMP_MAGFILTER];
        c.min = sm[D3DSAMP_MINFILTER];
        c.mip = sm[D3DSAMP_MIPFILTER];
        c.max_mip = sm[D3DSAMP_MAXMIPLEVEL];
        std::memcpy(&c.lod_bias, &sm[D3DSAMP_MIPMAPLODBIAS], 4);
        c.border = sm[D3DSAMP_BORDERCOLOR];
        ++stages_;
    }
    tfactor_ = rs[D3DRS_TEXTUREFACTOR];
    specular_add_ = rs[D3DRS_SPECULARENABLE] != 0;
    flat_ = rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT;
    cull_ = rs[D3DRS_CULLMODE];
    fill_ = rs[D3DRS_FILLMODE];
    last_pixel_ = rs[D3DRS_LASTPIXEL] != 0;

    // The common combinations get their own paths.
    combine_ = Combine::Generic;
    if (!specular_add_) {
        if (stages_ == 0) {
            combine_ = Combine::PassDiffuse;
        } else if (stages_ == 1) {
            const StageCfg& c = stage_[0];
            const bool res_current = (c.result & D3DTA_SELECTMASK) == D3DTA_CURRENT;
            auto is = [](uint32_t a, uint32_t what) { return a == what; };
            const bool tex_mod_dif_c =
                c.cop == D3DTOP_MODULATE &&
                ((is(c.carg1, D3DTA_TEXTURE) && (is(c.carg2, D3DTA_DIFFUSE) || is(c.carg2, D3DTA_CURRENT))) ||
                 (is(c.carg2, D3DTA_TEXTURE) && (is(c.carg1, D3DTA_DIFFUSE) || is(c.carg1, D3DTA_CURRENT))));
            const bool tex_mod_dif_a =
                c.aop == D3DTOP_MODULATE &&
                ((is(c.aarg1, D3DTA_TEXTURE) && (is(c.aarg2, D3DTA_DIFFUSE) || is(c.aarg2, D3DTA_CURRENT))) ||
                 (is(c.aarg2, D3DTA_TEXTURE) && (is(c.aarg1, D3DTA_DIFFUSE) || is(c.aarg1, D3DTA_CURRENT))));
            const bool sel_tex_c = c.cop == D3DTOP_SELECTARG1 && is(c.carg1, D3DTA_TEXTURE);
            const bool sel_tex_a = c.aop == D3DTOP_SELECTARG1 && is(c.aarg1, D3DTA_TEXTURE);
            if (res_current && tex_mod_dif_c && tex_mod_dif_a)
                combine_ = Combine::TextureModDiffuse;
            else if (res_current && sel_tex_c && sel_tex_a)
                combine_ = Combine::Texture;
        }
    }

    alpha_test_ = rs[D3DRS_ALPHATESTENABLE] != 0;
    alpha_func_ = rs[D3DRS_ALPHAFUNC];
    alpha_ref_ = rs[D3DRS_ALPHAREF] & 0xFF;

    blend_ = BlendKind::Replace;
    if (rs[D3DRS_ALPHABLENDENABLE]) {
        bs_.src = rs[D3DRS_SRCBLEND];
        bs_.dst = rs[D3DRS_DESTBLEND];
        bs_.op = rs[D3DRS_BLENDOP];
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
            bs_.src_alpha = rs[D3DRS_SRCBLENDALPHA];
            bs_.dst_alpha = rs[D3DRS_DESTBLENDALPHA];
            bs_.op_alpha = rs[D3DRS_BLENDOPALPHA];
        } else {
            bs_.src_alpha = bs_.src;
            bs_.dst_alpha = bs_.dst;
            bs_.op_alpha = bs_.op;
        }
        bs_.factor = rs[D3DRS_BLENDFACTOR];
        bs_.or_mask = store_or_;
        auto norm = [](uint32_t& s, uint32_t& d) {
            if (s == D3DBLEND_BOTHSRCALPHA) {
                s = D3DBLEND_SRCALPHA;
                d = D3DBLEND_INVSRCALPHA;
            } else if (s == D3DBLEND_BOTHINVSRCALPHA) {
                s = D3DBLEND_INVSRCALPHA;
                d = D3DBLEND_SRCALPHA;
            }
        };
        norm(bs_.src, bs_.dst);
        norm(bs_.src_alpha, bs_.dst_alpha);
        const bool add = bs_.op == D3DBLENDOP_ADD && bs_.op_alpha == D3DBLENDOP_ADD;
        const bool same = bs_.src == bs_.src_alpha && bs_.dst == bs_.dst_alpha;
        blend_ = BlendKind::Generic;
        if (add && same) {
            if (bs_.src == D3DBLEND_SRCALPHA && bs_.dst == D3DBLEND_INVSRCALPHA)
                blend_ = BlendKind::SrcAlpha;
            else if (bs_.src == D3DBLEND_ONE && bs_.dst == D3DBLEND_INVSRCALPHA)
                blend_ = BlendKind::Premul;
            else if (bs_.src == D3DBLEND_SRCALPHA && bs_.dst == D3DBLEND_ONE)
                blend_ = BlendKind::Additive;
            else if (bs_.src == D3DBLEND_ONE && bs_.dst == D3DBLEND_ZERO)
                blend_ = BlendKind::Replace;
        } else if (add && bs_.src == D3DBLEND_SRCALPHA && bs_.dst == D3DBLEND_INVSRCALPHA &&
                   bs_.src_alpha == D3DBLEND_ONE && bs_.dst_alpha == D3DBLEND_INVSRCALPHA) {
            blend_ = BlendKind::SrcAlphaSep;
        }
    }
    // "alpha > 0" is implied by blends that leave the target unchanged at alpha 0.
    if (alpha_test_ &&
        ((alpha_func_ == D3DCMP_GREATER && alpha_ref_ == 0) ||
         (alpha_func_ == D3DCMP_GREATEREQUAL && alpha_ref_ == 1)) &&
        (blend_ == BlendKind::SrcAlpha || blend_ == BlendKind::SrcAlphaSep || blend_ == BlendKind::Additive))
        alpha_test_ = false;
    if (alpha_test_ && alpha_func_ == D3DCMP_ALWAYS)
        alpha_test_ = false;
    if (alpha_test_ && alpha_func_ == D3DCMP_NEVER)
        ok_ = false;
}

void Raster::fetch(const uint8_t* p, const Layout& l, Vtx& v) const
{
    const double x = rd_f(p), y = rd_f(p + 4), z = rd_f(p + 8);
    if (l.rhw) {
        v.x = x;
        v.y = y;
        v.z = z;
        v.w = rd_f(p + 12); // rhw
    } else {
        double c[4];
        for (int k = 0; k < 4; ++k)
            c[k] = x * mvp_[0][k] + y * mvp_[1][k] + z * mvp_[2][k] + mvp_[3][k];
        v.x = c[0];
        v.y = c[1];
        v.z = c[2];
        v.w = c[3];
    }
    v.diffuse = l.diffuse >= 0 ? rd_u(p + l.diffuse) : 0xFFFFFFFFu;
    v.specular = l.specular >= 0 ? rd_u(p + l.specular) : 0;
    for (int32_t s = 0; s < stages_; ++s) {
        const uint32_t set = st_.tss[s][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
        float u = 0, w = 0, r = 0;
        uint32_t dims = 2;
        if (set < l.tex_count) {
            const uint8_t* t = p + l.tex_off[set];
            dims = l.tex_dims[set];
            u = rd_f(t);
            w = dims >= 2 ? rd_f(t + 4) : 0.0f;
            r = dims >= 3 ? rd_f(t + 8) : 0.0f;
        }
        const uint32_t ttf = st_.tss[s][D3DTSS_TEXTURETRANSFORMFLAGS];
        if (!l.rhw && (ttf & 0xFF) != 0) {
            // Missing components: the one after the last given is 1, the rest 0.
            const float in[4] = {u, dims >= 2 ? w : 1.0f, dims >= 3 ? r : (dims == 2 ? 1.0f : 0.0f),
                                 dims >= 3 ? 1.0f : 0.0f};
            const D3DMATRIX& m = st_.texture[s];
            float o[4];
            for (int k = 0; k < 4; ++k)
                o[k] = in[0] * m.m[0][k] + in[1] * m.m[1][k] + in[2] * m.m[2][k] + in[3] * m.m[3][k];
            const uint32_t count = std::min<uint32_t>(ttf & 0xFF, 4);
            if ((ttf & D3DTTFF_PROJECTED) && count >= 2 && o[count - 1] != 0) {
                o[0] /= o[count - 1];
                o[1] /= o[count - 1];
            }
            u = o[0];
            w = o[1];
        }
        v.t[s][0] = u;
        v.t[s][1] = w;
    }
}

void Raster::to_screen(Vtx& v) const
{
    const D3DVIEWPORT9& vp = st_.viewport;
    const double iw = 1.0 / v.w;
    v.x = vp.X + (1.0 + v.x * iw) * vp.Width * 0.5;
    v.y = vp.Y + (1.0 - v.y * iw) * vp.Height * 0.5;
    v.z = vp.MinZ + v.z * iw * (vp.MaxZ - vp.MinZ);
    v.w = iw;
}

bool Raster::unclipped(const Vtx& v) const
{
    return v.z >= 0 && (!st_.rs[D3DRS_CLIPPING] || v.z <= v.w) && v.w > 1e-9 && v.x >= band_.gl * v.w &&
           v.x <= band_.gr * v.w && v.y <= band_.gt * v.w && v.y >= band_.gb * v.w;
}

bool Raster::finite_on_screen(const Vtx& v) const
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::fabs(v.x) <= guard && std::fabs(v.y) <= guard &&
           std::isfinite(v.w) && v.w > 0;
}

void Raster::draw(D3DPRIMITIVETYPE type, const uint8_t* data, uint32_t count, uint32_t stride, const Layout& l)
{
    if (!ok_ || count == 0)
        return;
    untransformed_ = !l.rhw;
    if (untransformed_) {
        // p' = p * world * view * projection, row vectors.
        double a[4][4], b[4][4];
        auto mul = [](double r[4][4], const double x[4][4], const D3DMATRIX& y) {
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    double s = 0;
                    for (int k = 0; k < 4; ++k)
                        s += x[i][k] * double(y.m[k][j]);
                    r[i][j] = s;
                }
        };
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                a[i][j] = st_.world.m[i][j];
        mul(b, a, st_.view);
        mul(mvp_, b, st_.projection);
        // The guard band in clip space.
        const D3DVIEWPORT9& vp = st_.viewport;
        const double hw = std::max(1.0, vp.Width * 0.5), hh = std::max(1.0, vp.Height * 0.5);
        band_ = {(-guard - vp.X) / hw - 1.0, (guard - vp.X) / hw - 1.0, 1.0 - (-guard - vp.Y) / hh,
                 1.0 - (guard - vp.Y) / hh};
    }

    // Vertices are fetched in small groups, so any count streams through fixed storage; the
    // group of a quad tried as a rectangle is kept for its triangles.
    Vtx v[6];
    bool kept = false;
    auto get = [&](uint32_t i, Vtx& out) {
        if (kept)
            out = v[i];
        else
            fetch(data + size_t(i) * stride, l, out);
    };

    switch (type) {
    case D3DPT_TRIANGLELIST:
        if (count == 6) {
            for (uint32_t i = 0; i < 6; ++i)
                get(i, v[i]);
            if (try_rect(v, type, count))
                return;
            triangle(v[0], v[1], v[2]);
            triangle(v[3], v[4], v[5]);
            flush();
            return;
        }
        for (uint32_t i = 0; i + 2 < count; i += 3) {
            get(i, v[0]);
            get(i + 1, v[1]);
            get(i + 2, v[2]);
            triangle(v[0], v[1], v[2]);
        }
        flush();
        return;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: {
        if (count == 4) {
            for (uint32_t i = 0; i < 4; ++i)
                get(i, v[i]);
            if (try_rect(v, type, count))
                return;
            kept = true;
        }
        Vtx first, a, b;
        get(0, first);
        get(1, b);
        a = first;
        for (uint32_t i = 2; i < count; ++i) {
            Vtx c;
            get(i, c);
            if (type == D3DPT_TRIANGLEFAN) {
                triangle(first, b, c);
                b = c;
            } else {
                // Odd triangles of a strip keep the winding of the even ones.
                if ((i & 1) == 0)
                    triangle(a, b, c);
                else
                    triangle(b, a, c);
                a = b;
                b = c;
            }
        }
        flush();
        return;
    }
    case D3DPT_LINELIST:
        for (uint32_t i = 0; i + 1 < count; i += 2) {
            get(i, v[0]);
            get(i + 1, v[1]);
            line(v[0], v[1], last_pixel_);
        }
        return;
    case D3DPT_LINESTRIP:
        get(0, v[0]);
        for (uint32_t i = 1; i < count; ++i) {
            get(i, v[1]);
            line(v[0], v[1], last_pixel_ && i + 1 == count);
            v[0] = v[1];
        }
        return;
    case D3DPT_POINTLIST:
        for (uint32_t i = 0; i < count; ++i) {
            get(i, v[0]);
            point(v[0]);
        }
        return;
    default: return;
    }
}

void Raster::triangle(const Vtx& a, const Vtx& b, const Vtx& c)
{
    Vtx poly[16], scratch[16];
    int32_t n = 3;
    poly[0] = a;
    poly[1] = b;
    poly[2] = c;
    if (untransformed_) {
        const double gl = band_.gl, gr = band_.gr, gt = band_.gt, gb = band_.gb;
        bool inside = true;
        for (int32_t i = 0; i < 3; ++i)
            if (!unclipped(poly[i]))
                inside = false;
        if (!inside) {
            for (int32_t i = 0; i < 3; ++i)
                if (!std::isfinite(poly[i].x) || !std::isfinite(poly[i].y) || !std::isfinite(poly[i].z) ||
                    !std::isfinite(poly[i].w))
                    return;
            const int32_t st = stages_;
            clip_poly(
                poly, n, scratch, [](const Vtx& v) { return v.w - 1e-9; }, st);
            clip_poly(
                poly, n, scratch, [](const Vtx& v) { return v.z; }, st);
            if (st_.rs[D3DRS_CLIPPING])
                clip_poly(
                    poly, n, scratch, [](const Vtx& v) { return v.w - v.z; }, st);
            clip_poly(
                poly, n, scratch, [gl](const Vtx& v) { return v.x - gl * v.w; }, st);
            clip_poly(
                poly, n, scratch, [gr](const Vtx& v) { return gr * v.w - v.x; }, st);
            clip_poly(
                poly, n, scratch, [gt](const Vtx& v) { return gt * v.w - v.y; }, st);
            clip_poly(
                poly, n, scratch, [gb](const Vtx& v) { return v.y - gb * v.w; }, st);
        }
        for (int32_t i = 0; i < n; ++i)
            to_screen(poly[i]);
    } else {
        bool inside = true;
        for (int32_t i = 0; i < 3; ++i) {
            if (!std::isfinite(poly[i].x) || !std::isfinite(poly[i].y))
                return;
            if (!std::isfinite(poly[i].w) || !(poly[i].w > 0))
                poly[i].w = 1.0;
            if (std::fabs(poly[i].x) > guard || std::fabs(poly[i].y) > guard)
                inside = false;
        }
        if (!inside) {
            const int32_t st = stages_;
            clip_poly(
                poly, n, scratch, [](const Vtx& v) { return v.x + guard; }, st);
            clip_poly(
                poly, n, scratch, [](const Vtx& v) { return guard - v.x; }, st);
            clip_poly(
                poly, n, scratch, [](const Vtx& v) { return v.y + guard; }, st);
            clip_poly(
                poly, n, scratch, [](const Vtx& v) { return guard - v.y; }, st);
        }
    }
    for (int32_t i = 2; i < n; ++i)
        screen_triangle(poly[0], poly[i - 1], poly[i]);
}

void Raster::build_planes(Planes& p, const Vtx& a, const Vtx& b, const Vtx& c, double ax, double ay, double bx,
                          double by, double cx, double cy, bool flat_first) const
{
    const PlaneBuilder pb(ax, ay, bx, by, cx, cy);
    p.persp = !(a.w == b.w && a.w == c.w);
    const double qa = p.persp ? a.w : 1.0, qb = p.persp ? b.w : 1.0, qc = p.persp ? c.w : 1.0;
    if (p.persp)
        p.q = pb.make(qa, qb, qc);
    const bool same_dif = a.diffuse == b.diffuse && a.diffuse == c.diffuse;
    const bool same_spc = a.specular == b.specular && a.specular == c.specular;
    p.gouraud = !flat_first && !(same_dif && same_spc);
    p.flat_diffuse = a.diffuse;
    p.flat_specular = a.specular;
    if (p.gouraud) {
        for (int k = 0; k < 4; ++k) {
            const int sh = 8 * k;
            p.dif[k] = pb.make(double((a.diffuse >> sh) & 255) * qa, double((b.diffuse >> sh) & 255) * qb,
                               double((c.diffuse >> sh) & 255) * qc);
            p.spc[k] = pb.make(double((a.specular >> sh) & 255) * qa, double((b.specular >> sh) & 255) * qb,
                               double((c.specular >> sh) & 255) * qc);
        }
    }
    for (int32_t s = 0; s < stages_; ++s) {
        p.st[s].reset();
        p.st[s].u = pb.make(a.t[s][0] * qa, b.t[s][0] * qb, c.t[s][0] * qc);
        p.st[s].v = pb.make(a.t[s][1] * qa, b.t[s][1] * qb, c.t[s][1] * qc);
    }
}

void Raster::choose_levels(Planes& p) const
{
    for (int32_t s = 0; s < stages_; ++s) {
        const StageCfg& c = stage_[s];
        StagePlanes& sp = p.st[s];
        sp.level = nullptr;
        if (!c.uses_tex || !c.tex)
            continue;
        const StageTexture& t = *c.tex;
        if (t.levels == 1 && c.min == c.mag) {
            // One level and one filter: no level of detail to work out.
            sp.level = &t.level[0];
            sp.linear = c.mag != D3DTEXF_POINT && c.mag != D3DTEXF_NONE;
            sp.u.scale(sp.level->width);
            sp.v.scale(sp.level->height);
            sp.du = to_fixed(sp.u.dx);
            sp.dv = to_fixed(sp.v.dx);
            continue;
        }
        const double w0 = t.level[0].width, h0 = t.level[0].height;
        // Texels per pixel at the reference point of the planes.
        double dudx = sp.u.dx, dudy = sp.u.dy, dvdx = sp.v.dx, dvdy = sp.v.dy;
        if (p.persp) {
            const double q = p.q.f0 != 0 ? p.q.f0 : 1.0;
            const double u = sp.u.f0 / q, v = sp.v.f0 / q;
            dudx = (sp.u.dx - u * p.q.dx) / q;
            dudy = (sp.u.dy - u * p.q.dy) / q;
            dvdx = (sp.v.dx - v * p.q.dx) / q;
            dvdy = (sp.v.dy - v * p.q.dy) / q;
        }
        const double rx = std::hypot(dudx * w0, dvdx * h0), ry = std::hypot(dudy * w0, dvdy * h0);
        const double rho = std::max(rx, ry);
        const double lod = (rho > 0 ? std::log2(rho) : -100.0) + c.lod_bias;
        const bool minify = lod > 0;
        const uint32_t filter = minify ? c.min : c.mag;
        int32_t level = int32_t(std::min<uint32_t>(c.max_mip, uint32_t(t.levels - 1)));
        if (c.mip != D3DTEXF_NONE && minify)
            level = std::min<int32_t>(t.levels - 1, level + int32_t(std::floor(lod + 0.5)));
        sp.level = &t.level[level];
        sp.linear = filter != D3DTEXF_POINT && filter != D3DTEXF_NONE;
        sp.u.scale(sp.level->width);
        sp.v.scale(sp.level->height);
        sp.du = to_fixed(sp.u.dx);
        sp.dv = to_fixed(sp.v.dx);
    }
}

void Raster::screen_triangle(const Vtx& a0, const Vtx& b0, const Vtx& c0)
{
    // Clipping keeps vertices in the guard band; what rounding pushed far out is not drawn.
    for (const Vtx* v : {&a0, &b0, &c0})
        if (!(std::fabs(v->x) <= 2 * guard && std::fabs(v->y) <= 2 * guard))
            return;
    // 28.4 fixed point.
    auto fx = [](double v) { return int64_t(std::nearbyint(v * 16.0)); };
    int64_t x[3] = {fx(a0.x), fx(b0.x), fx(c0.x)};
    int64_t y[3] = {fx(a0.y), fx(b0.y), fx(c0.y)};
    const int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
    if (area == 0)
        return;
    // area > 0: clockwise on screen (y down), the front face of the default culling.
    if ((cull_ == D3DCULL_CCW && area < 0) || (cull_ == D3DCULL_CW && area > 0))
        return;
    if (fill_ == D3DFILL_WIREFRAME) {
        flush();
        line(a0, b0, false);
        line(b0, c0, false);
        line(c0, a0, false);
        return;
    }
    if (fill_ == D3DFILL_POINT) {
        flush();
        point(a0);
        point(b0);
        point(c0);
        return;
    }
    const Vtx* v[3] = {&a0, &b0, &c0};
    if (area < 0) {
        std::swap(x[1], x[2]);
        std::swap(y[1], y[2]);
        std::swap(v[1], v[2]);
    }
    Scan& s = scans_[pending_ ? 1 : 0];
    Planes& p = s.p;
    build_planes(p, *v[0], *v[1], *v[2], x[0] / 16.0, y[0] / 16.0, x[1] / 16.0, y[1] / 16.0, x[2] / 16.0, y[2] / 16.0,
                 flat_);
    if (flat_) {
        p.flat_diffuse = a0.diffuse;
        p.flat_specular = a0.specular;
    }
    choose_levels(p);
    s.blend = blend_for(p);

    const int64_t minx = std::min({x[0], x[1], x[2]}), maxx = std::max({x[0], x[1], x[2]});
    const int64_t miny = std::min({y[0], y[1], y[2]}), maxy = std::max({y[0], y[1], y[2]});
    const int64_t px0 = std::max<int64_t>(cx0_, ceil_div(minx, 16)),
                  px1 = std::min<int64_t>(cx1_, floor_div(maxx, 16) + 1);
    const int64_t py0 = std::max<int64_t>(cy0_, ceil_div(miny, 16)),
                  py1 = std::min<int64_t>(cy1_, floor_div(maxy, 16) + 1);
    if (px0 >= px1 || py0 >= py1)
        return;

    for (int i = 0; i < 3; ++i) {
        s.vx[i] = x[i];
        s.vy[i] = y[i];
    }
    for (int i = 0; i < 3; ++i)
        s.edge(i).start(s.e[i], py0);
    s.y = py0;
    s.y_end = py1;
    s.x0 = px0;
    s.x1 = px1;
    for (int i = 0; i < 3; ++i) {
        s.cx[i] = double(x[i]) / 16.0;
        s.cy[i] = double(y[i]) / 16.0;
    }
    if (!pending_) {
        pending_ = true;
        return;
    }
    pending_ = false;
    Scan &a = scans_[0], &b = scans_[1];
    if (a.blend == b.blend && same_planes(a, b)) {
        draw_quad(a, b);
    } else if (shortcuts_) {
        draw_pair(a, b);
    } else {
        draw_scan(a);
        draw_scan(b);
    }
}

// Whether two triangles' planes agree over both to within a quarter of a pixel's step (a 64th of
// a texel at least): the halves of an affine quad, each plane fitted to its corners on the grid of
// 16ths of a pixel. Flat colours, one level and filter a stage.
bool Raster::same_planes(const Scan& a, const Scan& b) const
{
    const Planes &pa = a.p, &pb = b.p;
    if (pa.persp || pb.persp || pa.gouraud || pb.gouraud || pa.flat_diffuse != pb.flat_diffuse ||
        pa.flat_specular != pb.flat_specular)
        return false;
    // Two affine functions differ the most over the triangles at one of their corners.
    auto same = [&](const Plane& p, const Plane& q) {
        const double within = std::max(1.0 / 64, (std::fabs(p.dx) + std::fabs(p.dy)) / 4);
        for (const Scan* t : {&a, &b})
            for (int i = 0; i < 3; ++i)
                if (!(std::fabs(p.at(t->cx[i], t->cy[i]) - q.at(t->cx[i], t->cy[i])) <= within))
                    return false;
        return true;
    };
    for (int32_t s = 0; s < stages_; ++s) {
        const StagePlanes &sa = pa.st[s], &sb = pb.st[s];
        if (sa.level != sb.level || sa.linear != sb.linear || !same(sa.u, sb.u) || !same(sa.v, sb.v))
            return false;
    }
    return true;
}

// The four outer edges of two triangles that split a strictly convex quad along its diagonal
// (one's edge is the other's, the other way), stepped from row y0: the pixels under the four are
// the pixels of the two triangles. (The top-left rule takes a pixel whose centre is on an edge as
// if it sat a little to the right and a hair below: each pixel inside the quad, on its diagonal
// or at a corner, goes to just one triangle.) False for other pairs.
bool outer_edges(const Scan& a, const Scan& b, int64_t y0, EdgeStep (&out)[4])
{
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int i1 = (i + 1) % 3, j1 = (j + 1) % 3;
            if (a.vx[i] != b.vx[j1] || a.vy[i] != b.vy[j1] || a.vx[i1] != b.vx[j] || a.vy[i1] != b.vy[j])
                continue;
            // The diagonal from s to t; p and q the corners off it.
            const int64_t sx = a.vx[i], sy = a.vy[i], tx = a.vx[i1], ty = a.vy[i1];
            const int64_t px = a.vx[(i + 2) % 3], py = a.vy[(i + 2) % 3];
            const int64_t qx = b.vx[(j + 2) % 3], qy = b.vy[(j + 2) % 3];
            auto side = [&](int64_t x, int64_t y) { return (qx - px) * (y - py) - (qy - py) * (x - px); };
            const int64_t ss = side(sx, sy), st = side(tx, ty);
            // Both turn one way (they were set up so), so p and q lie either side of the diagonal;
            // the quad is strictly convex when s and t lie either side of the other diagonal.
            if (!((ss > 0 && st < 0) || (ss < 0 && st > 0)))
                return false;
            a.edge(i1).start(out[0], y0);
            a.edge((i + 2) % 3).start(out[1], y0);
            b.edge(j1).start(out[2], y0);
            b.edge((j + 2) % 3).start(out[3], y0);
            return true;
        }
    return false;
}

// Two triangles of one plane drawn as one polygon along the first one's plane: where their spans
// of a row meet, one span (the same pixels, sampled on without a restart where the halves meet).
void Raster::draw_quad(Scan& a, Scan& b)
{
    cur_blend_ = a.blend;
    const Planes& p = a.p;
    const StagePlanes& sp = p.st[0];
    // Spans that run would draw by point_direct: their rows first, then their coordinates (each
    // row's independent of the last), then their samples.
    const bool direct = shortcuts_ && target_direct_ && !alpha_test_ &&
                        (cur_blend_ == BlendKind::SrcAlpha || cur_blend_ == BlendKind::Replace) &&
                        (combine_ == Combine::Texture ||
                         (combine_ == Combine::TextureModDiffuse && !p.gouraud && p.flat_diffuse == 0xFFFFFFFFu)) &&
                        point_stage(p) && !(sp.du == 65536 && sp.dv == 0);
    constexpr int32_t batch = 64;
    int32_t xs[batch], ys[batch], ns[batch];
    int64_t us[batch], vs[batch];
    int32_t count = 0;
    PointRow rows[batch];
    const PieceBounds bounds = direct ? piece_bounds(p) : PieceBounds{};
    auto drain = [&] {
        to_fixed_at(sp.u, xs, ys, count, us);
        to_fixed_at(sp.v, xs, ys, count, vs);
        // The rows inside the texture in one call of the kernel (their pixels are apart).
        int32_t inside = 0;
        uint8_t* const bits = tg_.bits;
        const size_t pitch = size_t(tg_.pitch);
        for (int32_t i = 0; i < count; ++i) {
            PointPiece piece;
            if (!bounds.piece(us[i], vs[i], ns[i], piece)) {
                span(p, xs[i], ys[i], ns[i]);
                continue;
            }
            uint32_t* d = reinterpret_cast<uint32_t*>(bits + size_t(ys[i]) * pitch + size_t(xs[i]) * 4);
            rows[inside++] = PointRow{d, piece.u0, piece.v0, piece.n};
        }
        if (inside > 0) {
            const TexLevelView& l = *sp.level;
            k_.point_rows(rows, inside, l.texels, l.pitch, l.width, l.or_mask, uint32_t(int32_t(sp.du)),
                          uint32_t(int32_t(sp.dv)), store_or_, cur_blend_ != BlendKind::Replace);
        }
        count = 0;
    };
    auto row = [&](int64_t l, int64_t y, int64_t n) {
        if (!direct || n > chunk) {
            span(p, int32_t(l), int32_t(y), int32_t(n));
            return;
        }
        xs[count] = int32_t(l);
        ys[count] = int32_t(y);
        ns[count] = int32_t(n);
        if (++count == batch)
            drain();
    };
    const int64_t y_end = std::max(a.y_end, b.y_end);
    EdgeStep outer[4];
    if (outer_edges(a, b, std::min(a.y, b.y), outer)) {
        // A convex quad: each row's one span under its four outer edges.
        const int64_t x0 = std::min(a.x0, b.x0), x1 = std::max(a.x1, b.x1);
        for (int64_t y = std::min(a.y, b.y); y < y_end; ++y) {
            int64_t l, r;
            if (edges_span(outer, x0, x1, l, r))
                row(l, y, r - l);
        }
        drain();
        return;
    }
    for (int64_t y = std::min(a.y, b.y); y < y_end; ++y) {
        int64_t la = 0, ra = 0, lb = 0, rb = 0;
        const bool in_a = a.y == y && y < a.y_end && a.row_span(la, ra);
        const bool in_b = b.y == y && y < b.y_end && b.row_span(lb, rb);
        if (in_a && in_b && (ra == lb || rb == la)) {
            const int64_t l = std::min(la, lb), r = std::max(ra, rb);
            row(l, y, r - l);
            continue;
        }
        if (in_a && in_b) {
            // Spans that overlap on one row, in their order.
            drain();
            span(p, int32_t(la), int32_t(y), int32_t(ra - la));
            span(p, int32_t(lb), int32_t(y), int32_t(rb - lb));
            continue;
        }
        if (in_a)
            row(la, y, ra - la);
        if (in_b)
            row(lb, y, rb - lb);
    }
    drain();
}

void Raster::draw_scan(Scan& s)
{
    cur_blend_ = s.blend;
    while (s.y < s.y_end) {
        const int64_t y = s.y;
        int64_t l, r;
        if (s.row_span(l, r))
            span(s.p, int32_t(l), int32_t(y), int32_t(r - l));
    }
}

void Raster::flush()
{
    if (pending_) {
        pending_ = false;
        draw_scan(scans_[0]);
    }
}

void Raster::draw_pair(Scan& a, Scan& b)
{
    const bool runs = pair_runs(a, b);
    // The halves of a quad often share their v plane, one value along each row.
    const Plane &va = a.p.st[0].v, &vb = b.p.st[0].v;
    const bool same_v =
        runs && va.dx == 0 && va.x0 == vb.x0 && va.y0 == vb.y0 && va.f0 == vb.f0 && va.dx == vb.dx && va.dy == vb.dy;
    const int64_t y_end = std::max(a.y_end, b.y_end);
    for (int64_t y = std::min(a.y, b.y); y < y_end; ++y) {
        int64_t la = 0, ra = 0, lb = 0, rb = 0;
        const bool in_a = a.y == y && y < a.y_end && a.row_span(la, ra);
        const bool in_b = b.y == y && y < b.y_end && b.row_span(lb, rb);
        if (runs && in_a && in_b && run_pair(a, la, ra, b, lb, rb, y, same_v))
            continue;
        if (in_a) {
            cur_blend_ = a.blend;
            span(a.p, int32_t(la), int32_t(y), int32_t(ra - la));
        }
        if (in_b) {
            cur_blend_ = b.blend;
            span(b.p, int32_t(lb), int32_t(y), int32_t(rb - lb));
        }
    }
}

// Whether the spans of two triangles that meet on a row may be drawn in one pass: both point
// samples of one texture level that run's point_direct would draw.
bool Raster::pair_runs(const Scan& a, const Scan& b) const
{
    if (a.blend != b.blend || !target_direct_ || alpha_test_ ||
        (a.blend != BlendKind::SrcAlpha && a.blend != BlendKind::Replace))
        return false;
    auto texture_alone = [&](const Planes& p) {
        return combine_ == Combine::Texture ||
               (combine_ == Combine::TextureModDiffuse && !p.gouraud && p.flat_diffuse == 0xFFFFFFFFu);
    };
    return texture_alone(a.p) && texture_alone(b.p) && a.p.st[0].level == b.p.st[0].level && point_stage(a.p) &&
           point_stage(b.p);
}

// The spans of two triangles that meet on a row in one pass (pair_runs holds); false for spans that
// do not meet or that point_direct would not draw, drawn span by span. same_v: the two share
// their v plane, constant along the row.
bool Raster::run_pair(const Scan& a, int64_t la, int64_t ra, const Scan& b, int64_t lb, int64_t rb, int64_t y,
                      bool same_v)
{
    const bool a_left = ra == lb;
    if ((!a_left && rb != la) || ra - la > chunk || rb - lb > chunk)
        return false;
    const Scan& left = a_left ? a : b;
    const Scan& right = a_left ? b : a;
    const int64_t lx = a_left ? la : lb, rx = a_left ? lb : la;
    const int64_t ln = a_left ? ra - la : rb - lb, rn = a_left ? rb - lb : ra - la;
    PointPiece pl, pr;
    if (!point_piece(left.p, int32_t(lx), int32_t(y), int32_t(ln), pl))
        return false;
    const int64_t v = left.p.st[0].v_at(int32_t(lx), int32_t(y));
    if (!point_piece(right.p, int32_t(rx), int32_t(y), int32_t(rn), pr, same_v ? &v : nullptr))
        return false;
    const TexLevelView& l = *left.p.st[0].level;
    uint32_t* d = reinterpret_cast<uint32_t*>(tg_.bits + size_t(y) * size_t(tg_.pitch) + size_t(lx) * 4);
    k_.point_step_pair(d, l.texels, l.pitch, l.width, l.or_mask, pl, pr, store_or_, a.blend != BlendKind::Replace);
    return true;
}

// Two triangles that make an axis-aligned screen rectangle with matching attributes are drawn as
// one rectangle of spans: the same pixels as the two triangles under the top-left rule.
bool Raster::try_rect(const Vtx* given, D3DPRIMITIVETYPE type, uint32_t count)
{
    if (fill_ != D3DFILL_SOLID)
        return false;
    // Untransformed vertices that need no clipping, on the screen.
    Vtx projected[6];
    const Vtx* v = given;
    if (untransformed_) {
        for (uint32_t i = 0; i < count; ++i) {
            if (!unclipped(given[i]))
                return false;
            projected[i] = given[i];
            to_screen(projected[i]);
        }
        v = projected;
    }
    int t0[3], t1[3];
    if (type == D3DPT_TRIANGLELIST && count == 6) {
        for (int i = 0; i < 3; ++i) {
            t0[i] = i;
            t1[i] = i + 3;
        }
    } else if (type == D3DPT_TRIANGLESTRIP && count == 4) {
        t0[0] = 0, t0[1] = 1, t0[2] = 2;
        t1[0] = 2, t1[1] = 1, t1[2] = 3;
    } else if (type == D3DPT_TRIANGLEFAN && count == 4) {
        t0[0] = 0, t0[1] = 1, t0[2] = 2;
        t1[0] = 0, t1[1] = 2, t1[2] = 3;
    } else {
        return false;
    }
    const int n = int(count);
    for (int i = 0; i < n; ++i) {
        if (!std::isfinite(v[i].x) || !std::isfinite(v[i].y) || std::fabs(v[i].x) > guard ||
            std::fabs(v[i].y) > guard || v[i].w != v[0].w || v[i].diffuse != v[0].diffuse ||
            v[i].specular != v[0].specular)
            return false;
    }
    auto fx = [](double a) { return int64_t(std::nearbyint(a * 16.0)); };
    int64_t xs[6], ys[6];
    for (int i = 0; i < n; ++i) {
        xs[i] = fx(v[i].x);
        ys[i] = fx(v[i].y);
    }
    const int64_t xa = *std::min_element(xs, xs + n), xb = *std::max_element(xs, xs + n);
    const int64_t ya = *std::min_element(ys, ys + n), yb = *std::max_element(ys, ys + n);
    if (xa == xb || ya == yb)
        return false;
    // Every vertex on a corner; the two triangles' areas add up to the rectangle's, same sign.
    for (int i = 0; i < n; ++i) {
        if ((xs[i] != xa && xs[i] != xb) || (ys[i] != ya && ys[i] != yb))
            return false;
        // u and v follow x and y alone on every stage (each pair of vertices compared once).
        for (int j = i + 1; j < n; ++j)
            for (int32_t s = 0; s < stages_; ++s) {
                if (xs[i] == xs[j] && v[i].t[s][0] != v[j].t[s][0])
                    return false;
                if (ys[i] == ys[j] && v[i].t[s][1] != v[j].t[s][1])
                    return false;
            }
    }
    // The two triangles split the rectangle along a diagonal: each takes three corners, and the
    // corners they leave out are opposite ones.
    auto left_out = [&](const int* t) {
        int seen = 0;
        for (int i = 0; i < 3; ++i)
            seen |= 1 << ((xs[t[i]] == xb ? 1 : 0) + (ys[t[i]] == yb ? 2 : 0));
        return seen == 0b1110 ? 0 : seen == 0b1101 ? 1 : seen == 0b1011 ? 2 : seen == 0b0111 ? 3 : -1;
    };
    const int out0 = left_out(t0), out1 = left_out(t1);
    if (out0 < 0 || out1 < 0 || (out0 ^ out1) != 3)
        return false;
    auto tri_area = [&](const int* t) {
        return (xs[t[1]] - xs[t[0]]) * (ys[t[2]] - ys[t[0]]) - (xs[t[2]] - xs[t[0]]) * (ys[t[1]] - ys[t[0]]);
    };
    // Twice a triangle's area is the cross product; culling takes both halves or neither only when
    // they turn the same way.
    const int64_t a0 = tri_area(t0), a1 = tri_area(t1);
    auto culled = [&](int64_t a) { return (cull_ == D3DCULL_CCW && a < 0) || (cull_ == D3DCULL_CW && a > 0); };
    if (culled(a0) != culled(a1))
        return false;
    if (culled(a0))
        return true;

    const Vtx& p0 = v[t0[0]];
    const Vtx& p1 = v[t0[1]];
    const Vtx& p2 = v[t0[2]];
    Planes p;
    build_planes(p, p0, p1, p2, xs[t0[0]] / 16.0, ys[t0[0]] / 16.0, xs[t0[1]] / 16.0, ys[t0[1]] / 16.0,
                 xs[t0[2]] / 16.0, ys[t0[2]] / 16.0, false);
    choose_levels(p);
    cur_blend_ = blend_for(p);
    const int64_t px0 = std::max<int64_t>(cx0_, ceil_div(xa, 16)), px1 = std::min<int64_t>(cx1_, ceil_div(xb, 16));
    const int64_t py0 = std::max<int64_t>(cy0_, ceil_div(ya, 16)), py1 = std::min<int64_t>(cy1_, ceil_div(yb, 16));
    if (px0 >= px1)
        return true;
    const int32_t x = int32_t(px0), width = int32_t(px1 - px0);
    if (point_rows(p, x, width, int32_t(py0), int32_t(py1)))
        return true;
    if (scaled_rows(p, x, width, int32_t(py0), int32_t(py1)))
        return true;
    if (width <= chunk && target_direct_ && !alpha_test_ &&
        (combine_ == Combine::Texture ||
         (combine_ == Combine::TextureModDiffuse && !p.gouraud && p.flat_diffuse == 0xFFFFFFFFu))) {
        // Small blits of whole texels (glyphs, 1:1 sprites): each row is the texture row, blended
        // or copied straight onto the target row; what run would do, without its dispatch.
        for (int64_t yy = py0; yy < py1; ++yy) {
            uint32_t orm = 0;
            const uint32_t* row = texel_row(p, 0, x, int32_t(yy), width, orm);
            if (!row || orm != 0) {
                span(p, x, int32_t(yy), width);
                continue;
            }
            uint32_t* d = reinterpret_cast<uint32_t*>(tg_.bits + size_t(yy) * size_t(tg_.pitch) + size_t(x) * 4);
            blend_into(d, d, row, width);
        }
        return true;
    }
    if (shortcuts_ && target_direct_ && !alpha_test_ && !p.gouraud && cur_blend_ == BlendKind::SrcAlpha &&
        (combine_ == Combine::PassDiffuse ||
         (combine_ == Combine::TextureModDiffuse && !p.st[0].level && p.flat_diffuse != 0xFFFFFFFFu))) {
        // A flat colour over the target (a darkening): what run blends chunk by chunk, along whole rows.
        for (int64_t yy = py0; yy < py1; ++yy) {
            uint32_t* d = reinterpret_cast<uint32_t*>(tg_.bits + size_t(yy) * size_t(tg_.pitch) + size_t(x) * 4);
            k_.blend_src_alpha_colour(d, d, width, store_or_, p.flat_diffuse);
        }
        return true;
    }
    for (int64_t yy = py0; yy < py1; ++yy)
        span(p, x, int32_t(yy), width);
    return true;
}

// A picture scaled along the rectangle's rows by point samples (what point_direct does row by
// row): u follows x alone, so every row samples the same columns of its texture row, planned once.
// False, drawing nothing, for other rectangles.
bool Raster::point_rows(const Planes& p, int32_t x, int32_t n, int32_t y0, int32_t y1)
{
    const StagePlanes& sp = p.st[0];
    if (!shortcuts_ || !sp.level || !target_direct_ || alpha_test_ || n > point_row_plan_most ||
        (cur_blend_ != BlendKind::SrcAlpha && cur_blend_ != BlendKind::Replace) || sp.u.dy != 0 || sp.v.dx != 0 ||
        !(combine_ == Combine::Texture ||
          (combine_ == Combine::TextureModDiffuse && !p.gouraud && p.flat_diffuse == 0xFFFFFFFFu)))
        return false;
    const TexLevelView& l = *sp.level;
    PointPiece piece;
    if (!point_piece(p, x, y0, n, piece))
        return false;
    plan_point_row(point_plan_, l.width, piece.u0, piece.du, n);
    // Each row's v worked out ahead of its samples, a batch of rows at a time, and the rows inside
    // the texture drawn in one call of the kernel.
    const int64_t u0 = sp.u_at(x, y0);
    const PieceBounds bounds = piece_bounds(p);
    constexpr int32_t batch = 64;
    int64_t vs[batch];
    int32_t xs[batch], ys[batch];
    std::fill(xs, xs + batch, x);
    PlannedRow rows[batch];
    uint8_t* const bits = tg_.bits;
    const size_t pitch = size_t(tg_.pitch);
    for (int32_t y = y0; y < y1; y += batch) {
        const int32_t count = std::min(batch, y1 - y);
        for (int32_t i = 0; i < count; ++i)
            ys[i] = y + i;
        to_fixed_at(sp.v, xs, ys, count, vs);
        int32_t inside = 0;
        for (int32_t i = 0; i < count; ++i) {
            if (!bounds.piece(u0, vs[i], n, piece)) {
                span(p, x, y + i, n);
                continue;
            }
            rows[inside++] = PlannedRow{reinterpret_cast<uint32_t*>(bits + size_t(y + i) * pitch + size_t(x) * 4),
                                        l.texels + size_t(piece.v0 >> 16) * size_t(l.pitch)};
        }
        if (inside > 0)
            k_.planned_point_rows(rows, inside, point_plan_, l.or_mask, store_or_, cur_blend_ != BlendKind::Replace);
    }
    return true;
}

// A picture scaled along the rectangle's rows through shared row mixes (what run does chunk by
// chunk: row_mix_pair, then the lerp tinted and blended onto the target), over whole rows: each
// chunk's plan worked out once (u follows x alone), each texture row mixed once across all the
// chunks, and one lerp and blend along the whole row. The picture faded or tinted by a flat colour,
// or alone (the texture, or times white: a product by white changes no channel, so the tint is
// white). False, drawing nothing, for other rectangles.
bool Raster::scaled_rows(const Planes& p, int32_t x, int32_t n, int32_t y0, int32_t y1)
{
    const StagePlanes& sp = p.st[0];
    const StageCfg& c = stage_[0];
    const bool tinted = combine_ == Combine::TextureModDiffuse && !p.gouraud;
    if (!tinted && combine_ != Combine::Texture)
        return false;
    const uint32_t colour = tinted ? p.flat_diffuse : 0xFFFFFFFFu;
    if (!shortcuts_ || !row_mixes_ || cur_blend_ != BlendKind::SrcAlpha || alpha_test_ || !target_direct_ ||
        !sp.level || p.persp || !sp.linear || c.addr_u != D3DTADDRESS_CLAMP || c.addr_v != D3DTADDRESS_CLAMP ||
        sp.dv != 0 || sp.du == 65536 || sp.u.dy != 0 || sp.v.dx != 0 || !(std::fabs(sp.v.dy) < 2.0) ||
        n > mix_columns * chunk || n % chunk == 1)
        return false;
    const TexLevelView& l = *sp.level;
    if (l.width >= 16384 || l.height >= 16384)
        return false;
    const int64_t wu = (int64_t(l.width) + 1) << 16, wv = (int64_t(l.height) + 1) << 16;
    auto in = [](int64_t v, int64_t hi) { return v >= -65536 && v <= hi; };
    const int32_t chunks = (n + chunk - 1) / chunk;
    for (int32_t k = 0; k < chunks; ++k) {
        const int32_t m = std::min(chunk, n - k * chunk);
        const int64_t u0 = sp.u_at(x + k * chunk, y0);
        if (!in(u0, wu) || !in(u0 + sp.du * (m - 1), wu))
            return false;
        k_.plan_row_mix(plan_[k], l.width, int32_t(u0), int32_t(sp.du), m);
    }
    // The chunks' columns now hold these plans: run's row mixes start again.
    column_count_ = 0;
    uint32_t* const mixes[2] = {&mix_px_[0][0][0], &mix_px_[0][0][0] + mix_columns * chunk};
    TwoMixedRows mixed(mixes[0], mixes[1], [&](uint32_t* buffer, int32_t r) {
        const uint32_t* row = l.texels + size_t(r) * size_t(l.pitch);
        for (int32_t k = 0; k < chunks; ++k)
            k_.planned_row_mix(buffer + k * chunk, row, plan_[k], l.or_mask);
    });
    for (int32_t y = y0; y < y1; ++y) {
        const int64_t v0 = sp.v_at(x, y);
        if (!in(v0, wv)) {
            // Sampled as run samples rows past the picture, without row mixes: the plans and mixes
            // above stay as they are.
            span(p, x, y, n);
            continue;
        }
        const int32_t t = int32_t(v0) - 32768;
        const int32_t r0 = std::clamp(t >> 16, 0, l.height - 1);
        const int32_t r1 = std::clamp((t >> 16) + 1, 0, l.height - 1);
        const uint32_t fy = uint32_t(t >> 8) & 255;
        uint32_t* d = reinterpret_cast<uint32_t*>(tg_.bits + size_t(y) * size_t(tg_.pitch) + size_t(x) * 4);
        const uint32_t* a = mixed.row(r0, -1);
        if (fy == 0)
            k_.blend_src_alpha_tinted(d, d, a, n, store_or_, colour);
        else
            k_.lerp_blend_tinted(d, a, mixed.row(r1, r0), fy, n, store_or_, colour);
    }
    return true;
}

void Raster::line(const Vtx& a0, const Vtx& b0, bool last)
{
    Vtx a = a0, b = b0;
    if (untransformed_) {
        if (!(a.w > 1e-9) || !(b.w > 1e-9) || a.z < 0 || b.z < 0)
            return;
        to_screen(a);
        to_screen(b);
    } else {
        if (!std::isfinite(a.w) || !(a.w > 0))
            a.w = 1;
        if (!std::isfinite(b.w) || !(b.w > 0))
            b.w = 1;
    }
    if (!finite_on_screen(a) || !finite_on_screen(b))
        return;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    if (len2 == 0)
        return;
    // Planes along the line: attribute = a + t (b - a) with t the projection onto the segment.
    Vtx c = a;
    c.x = a.x - dy;
    c.y = a.y + dx;
    Planes p;
    build_planes(p, a, b, c, a.x, a.y, b.x, b.y, c.x, c.y, flat_);
    choose_levels(p);
    cur_blend_ = blend_for(p);
    const bool xmajor = std::fabs(dx) >= std::fabs(dy);
    const double s0 = xmajor ? a.x : a.y, s1 = xmajor ? b.x : b.y;
    const int64_t i0 = int64_t(std::floor(s0 + 0.5)), i1 = int64_t(std::floor(s1 + 0.5));
    const int64_t step = i1 >= i0 ? 1 : -1;
    const int64_t end = last ? i1 + step : i1;
    for (int64_t i = i0; i != end; i += step) {
        const double t = (double(i) - s0) / (s1 - s0);
        const double other = xmajor ? a.y + t * dy : a.x + t * dx;
        const int64_t o = int64_t(std::floor(other + 0.5));
        const int64_t px = xmajor ? i : o, py = xmajor ? o : i;
        if (px >= cx0_ && px < cx1_ && py >= cy0_ && py < cy1_)
            span(p, int32_t(px), int32_t(py), 1);
    }
}

void Raster::point(const Vtx& a0)
{
    Vtx a = a0;
    if (untransformed_) {
        if (!(a.w > 1e-9) || a.z < 0)
            return;
        to_screen(a);
    } else if (!std::isfinite(a.w) || !(a.w > 0)) {
        a.w = 1;
    }
    if (!finite_on_screen(a))
        return;
    const int64_t px = int64_t(std::ceil(a.x - 0.5)), py = int64_t(std::ceil(a.y - 0.5));
    if (px < cx0_ || px >= cx1_ || py < cy0_ || py >= cy1_)
        return;
    Vtx b = a, c = a;
    b.x += 1;
    c.y += 1;
    Planes p;
    build_planes(p, a, b, c, a.x, a.y, b.x, b.y, c.x, c.y, true);
    choose_levels(p);
    cur_blend_ = blend_for(p);
    span(p, int32_t(px), int32_t(py), 1);
}

void Raster::span(const Planes& p, int32_t x, int32_t y, int32_t n)
{
    while (n > 0) {
        const int32_t m = std::min(n, chunk);
        run(p, x, y, m);
        x += m;
        n -= m;
    }
}

void Raster::colours(const Plane* chp, const Planes& p, uint32_t flat, int32_t x, int32_t y, int32_t n, uint32_t* out)
{
    if (!p.gouraud) {
        std::fill(out, out + n, flat);
        return;
    }
    if (!p.persp) {
        int64_t acc[4], step[4];
        for (int k = 0; k < 4; ++k) {
            acc[k] = to_fixed(chp[k].at(x, y));
            step[k] = to_fixed(chp[k].dx);
        }
        for (int32_t i = 0; i < n; ++i) {
            uint32_t c = 0;
            for (int k = 0; k < 4; ++k) {
                const int64_t v = (acc[k] + 32768) >> 16;
                c |= uint32_t(v < 0 ? 0 : v > 255 ? 255 : v) << (8 * k);
                acc[k] += step[k];
            }
            out[i] = c;
        }
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        const double q = p.q.at(x + i, y);
        uint32_t c = 0;
        for (int k = 0; k < 4; ++k) {
            const double v = std::nearbyint(chp[k].at(x + i, y) / q);
            c |= uint32_t(std::clamp(v == v ? v : 0.0, 0.0, 255.0)) << (8 * k);
        }
        out[i] = c;
    }
}

inline const uint32_t* Raster::sample(const Planes& p, int32_t s, int32_t x, int32_t y, int32_t n, uint32_t* buf)
{
    if (!p.st[s].level)
        return white_span();
    uint32_t orm = 0;
    if (const uint32_t* row = texel_row(p, s, x, y, n, orm)) {
        if (orm == 0)
            return row;
        k_.copy_or(buf, row, n, orm);
        return buf;
    }
    return sample_general(p, s, x, y, n, buf);
}

// Point samples of whole texels along one row (1:1 quads): the texture row itself, before its
// OR mask; null for other spans.
inline const uint32_t* Raster::texel_row(const Planes& p, int32_t s, int32_t x, int32_t y, int32_t n,
                                         uint32_t& or_mask) const
{
    const StagePlanes& sp = p.st[s];
    if (!sp.level || p.persp || sp.linear || sp.dv != 0 || sp.du != 65536)
        return nullptr;
    const TexLevelView& l = *sp.level;
    const int64_t first = sp.u_at(x, y) >> 16, row = sp.v_at(x, y) >> 16;
    if (first < 0 || first + n > l.width || row < 0 || row >= l.height)
        return nullptr;
    or_mask = l.or_mask;
    return l.texels + row * l.pitch + first;
}

// Blends that give the source itself where its alpha is 255 copy the primitives whose every
// source pixel is opaque: an opaque texture (or none, white) without a border colour, times an
// opaque flat colour.
BlendKind Raster::blend_for(const Planes& p) const
{
    if (blend_ != BlendKind::SrcAlpha && blend_ != BlendKind::SrcAlphaSep && blend_ != BlendKind::Premul)
        return blend_;
    const bool opaque_diffuse = !p.gouraud && (p.flat_diffuse >> 24) == 255;
    if (combine_ == Combine::PassDiffuse)
        return opaque_diffuse ? BlendKind::Replace : blend_;
    if (combine_ != Combine::Texture && (combine_ != Combine::TextureModDiffuse || !opaque_diffuse))
        return blend_;
    const StageCfg& c = stage_[0];
    const TexLevelView* l = p.st[0].level;
    if (l && (!l->opaque || c.addr_u == D3DTADDRESS_BORDER || c.addr_v == D3DTADDRESS_BORDER))
        return blend_;
    return BlendKind::Replace;
}

const uint32_t* Raster::sample_general(const Planes& p, int32_t s, int32_t x, int32_t y, int32_t n, uint32_t* buf)
{
    const StageCfg& c = stage_[s];
    const StagePlanes& sp = p.st[s];
    const TexLevelView& l = *sp.level;
    if (!p.persp) {
        const int64_t u0 = sp.u_at(x, y), du = sp.du;
        const int64_t v0 = sp.v_at(x, y), dv = sp.dv;
        // A run of whole texels in one row: read the texture row itself.
        if (whole_texels(sp, n)) {
            bool aligned = !sp.linear;
            if (sp.linear)
                aligned = (((u0 - 32768) >> 8) & 255) == 0 && (((v0 - 32768) >> 8) & 255) == 0;
            if (aligned) {
                const int64_t first = sp.linear ? (u0 - 32768) >> 16 : u0 >> 16;
                const int64_t row = sp.linear ? (v0 - 32768) >> 16 : v0 >> 16;
                if (first >= 0 && first + n <= l.width && row >= 0 && row < l.height) {
                    const uint32_t* src = l.texels + row * l.pitch + first;
                    if (l.or_mask == 0)
                        return src;
                    k_.copy_or(buf, src, n, l.or_mask);
                    return buf;
                }
            }
        }
        if (sp.linear && c.addr_u == D3DTADDRESS_CLAMP && c.addr_v == D3DTADDRESS_CLAMP && l.width < 32768 &&
            l.height < 32768) {
            // Clamped coordinates step in 32 bits when the whole span stays in range.
            const int64_t wu = (int64_t(l.width) + 1) << 16, wv = (int64_t(l.height) + 1) << 16;
            const int64_t u1 = u0 + du * (n - 1), v1 = v0 + dv * (n - 1);
            auto in = [](int64_t a, int64_t hi) { return a >= -65536 && a <= hi; };
            if (in(u0, wu) && in(u1, wu) && in(v0, wv) && in(v1, wv)) {
                const uint32_t *a, *b;
                uint32_t fy;
                if (row_mix_pair(p, s, x, y, n, a, b, fy)) {
                    if (!b)
                        return a;
                    k_.lerp_spans(buf, a, b, fy, n);
                    return buf;
                }
                if (l.width < 16384 && l.height < 16384) {
                    k_.bilinear_step(buf, l.texels, l.pitch, l.width, l.height, l.or_mask, int32_t(u0), int32_t(du),
                                     int32_t(v0), int32_t(dv), n);
                    return buf;
                }
                int32_t u = int32_t(u0), v = int32_t(v0);
                const int32_t su = int32_t(du), sv = int32_t(dv);
                for (int32_t i = 0; i < n; ++i) {
                    u32_[i] = u;
                    v32_[i] = v;
                    u += su;
                    v += sv;
                }
                k_.bilinear(buf, l.texels, l.pitch, l.width, l.height, l.or_mask, u32_, v32_, n, 0);
                return buf;
            }
        }
        if (shortcuts_ && !sp.linear && c.addr_u == D3DTADDRESS_CLAMP && c.addr_v == D3DTADDRESS_CLAMP) {
            point_clamped(l, u0, du, v0, dv, n, buf);
            return buf;
        }
        if (shortcuts_ && !sp.linear && c.addr_u == D3DTADDRESS_WRAP && c.addr_v == D3DTADDRESS_WRAP &&
            l.width < 32768 && l.height < 32768) {
            point_wrapped(l, u0, du, v0, dv, n, buf);
            return buf;
        }
        int64_t u = u0, v = v0;
        for (int32_t i = 0; i < n; ++i) {
            uu_[i] = u;
            vv_[i] = v;
            u += du;
            v += dv;
        }
    } else {
        for (int32_t i = 0; i < n; ++i) {
            const double q = p.q.at(x + i, y);
            uu_[i] = to_fixed(sp.u.at(x + i, y) / q);
            vv_[i] = to_fixed(sp.v.at(x + i, y) / q);
        }
    }
    const bool wrap = c.addr_u == D3DTADDRESS_WRAP && c.addr_v == D3DTADDRESS_WRAP;
    const bool clamp = c.addr_u == D3DTADDRESS_CLAMP && c.addr_v == D3DTADDRESS_CLAMP;
    if (sp.linear && (wrap || clamp) && l.width < 32768 && l.height < 32768) {
        // Coordinates brought into 32-bit range without changing any sample, then the kernel.
        const int64_t wu = int64_t(l.width) << 16, wv = int64_t(l.height) << 16;
        for (int32_t i = 0; i < n; ++i) {
            if (wrap) {
                int64_t a = uu_[i] % wu, b = vv_[i] % wv;
                u32_[i] = int32_t(a < 0 ? a + wu : a);
                v32_[i] = int32_t(b < 0 ? b + wv : b);
            } else {
                u32_[i] = int32_t(std::clamp<int64_t>(uu_[i], -65536, wu + 65536));
                v32_[i] = int32_t(std::clamp<int64_t>(vv_[i], -65536, wv + 65536));
            }
        }
        k_.bilinear(buf, l.texels, l.pitch, l.width, l.height, l.or_mask, u32_, v32_, n, wrap ? 1 : 0);
        return buf;
    }
    const SampleJob job{&l, c.addr_u, c.addr_v, c.border};
    const SampleFn f = sp.linear ? pick_sampler<true>(c.addr_u, c.addr_v) : pick_sampler<false>(c.addr_u, c.addr_v);
    f(job, uu_, vv_, n, buf);
    return buf;
}

// Magnified rows, and rows minified less than twice (below that no screen row shares a texture row
// with the next), linear and clamped along one texture row inside its range: lerp(mix(row y0),
// mix(row y1), fy), the bilinear formula with each texture row's mix shared by the screen rows that
// sample it. Gives the two mixes (b null where fy is 0, the sample being a itself); false for other
// spans.
inline bool Raster::row_mix_pair(const Planes& p, int32_t s, int32_t x, int32_t y, int32_t n, const uint32_t*& a,
                                 const uint32_t*& b, uint32_t& fy)
{
    const StageCfg& c = stage_[s];
    const StagePlanes& sp = p.st[s];
    const TexLevelView& l = *sp.level;
    if (!row_mixes_ || p.persp || !sp.linear || c.addr_u != D3DTADDRESS_CLAMP || c.addr_v != D3DTADDRESS_CLAMP ||
        sp.dv != 0 || !(std::fabs(sp.v.dy) < 2.0) || l.width >= 16384 || l.height >= 16384)
        return false;
    const int64_t u0 = sp.u_at(x, y), du = sp.du, v0 = sp.v_at(x, y);
    const int64_t wu = (int64_t(l.width) + 1) << 16, wv = (int64_t(l.height) + 1) << 16;
    auto in = [](int64_t v, int64_t hi) { return v >= -65536 && v <= hi; };
    if (!in(u0, wu) || !in(u0 + du * (n - 1), wu) || !in(v0, wv))
        return false;
    const int32_t t = int32_t(v0) - 32768;
    const int32_t y0 = std::clamp(t >> 16, 0, l.height - 1);
    const int32_t y1 = std::clamp((t >> 16) + 1, 0, l.height - 1);
    fy = uint32_t(t >> 8) & 255;
    a = row_mix(l, y0, int32_t(u0), int32_t(du), n);
    b = fy == 0 ? nullptr : row_mix(l, y1, int32_t(u0), int32_t(du), n);
    return true;
}

// Point samples of clamped affine coordinates u0 + i du, v0 + i dv, stepped in place. Along one
// row at one texel per pixel the span is the row's first texel, a run of the row, its last texel.
void Raster::point_clamped(const TexLevelView& l, int64_t u0, int64_t du, int64_t v0, int64_t dv, int32_t n,
                           uint32_t* out)
{
    const int32_t w = l.width, h = l.height;
    const uint32_t orm = l.or_mask;
    auto clamp_to = [](int64_t i, int32_t size) { return i < 0 ? 0 : i >= size ? int64_t(size) - 1 : i; };
    if (dv == 0) {
        const uint32_t* row = l.texels + clamp_to(v0 >> 16, h) * l.pitch;
        if (du == 65536) {
            const int64_t first = u0 >> 16;
            const int32_t left = int32_t(std::clamp<int64_t>(-first, 0, n));
            const int32_t mid_end = int32_t(std::clamp<int64_t>(int64_t(w) - first, left, n));
            std::fill(out, out + left, row[0] | orm);
            if (mid_end > left)
                k_.copy_or(out + left, row + first + left, mid_end - left, orm);
            std::fill(out + mid_end, out + n, row[w - 1] | orm);
            return;
        }
        // A row scaled along itself: the clamped ends stepped one by one, the run that stays inside
        // the row stepped in 32 bits without clamping.
        const int64_t hi = int64_t(w) << 16;
        int64_t u = u0;
        int32_t i = 0;
        for (; i < n && (u < 0 || u >= hi); ++i, u += du)
            out[i] = row[clamp_to(u >> 16, w)] | orm;
        int32_t inside = n - i;
        // The rest of the span inside the row (the common case) needs no division.
        const int64_t end = u + du * (inside - 1);
        if (inside > 0 && (end < 0 || end >= hi)) {
            if (du > 0)
                inside = int32_t(std::min<int64_t>(inside, (hi - 1 - u) / du + 1));
            else if (du < 0)
                inside = int32_t(std::min<int64_t>(inside, u / -du + 1));
        }
        if (inside > 0 && hi <= (int64_t(1) << 31) && du > -(int64_t(1) << 30) && du < (int64_t(1) << 30)) {
            uint32_t at = uint32_t(u);
            const uint32_t step = uint32_t(int32_t(du));
            uint32_t* o = out + i;
            k_.point_step(o, row, 0, w, orm, at, step, 0, 0, inside);
            i += inside;
            u += du * inside;
        }
        for (; i < n; ++i, u += du)
            out[i] = row[clamp_to(u >> 16, w)] | orm;
        return;
    }
    // A span that stays inside the picture at both ends stays inside all along: stepped in 32 bits
    // without clamping.
    const int64_t hu = int64_t(w) << 16, hv = int64_t(h) << 16, last = n - 1;
    const int64_t u1 = u0 + du * last, v1 = v0 + dv * last;
    auto inside = [](int64_t a, int64_t hi) { return a >= 0 && a < hi; };
    if (hu <= (int64_t(1) << 31) && hv <= (int64_t(1) << 31) && inside(u0, hu) && inside(u1, hu) && inside(v0, hv) &&
        inside(v1, hv) && du > -(int64_t(1) << 30) && du < (int64_t(1) << 30) && dv > -(int64_t(1) << 30) &&
        dv < (int64_t(1) << 30)) {
        k_.point_step(out, l.texels, l.pitch, w, orm, uint32_t(u0), uint32_t(int32_t(du)), uint32_t(v0),
                      uint32_t(int32_t(dv)), n);
        return;
    }
    int64_t u = u0, v = v0;
    for (int32_t i = 0; i < n; ++i, u += du, v += dv)
        out[i] = l.texels[clamp_to(v >> 16, h) * l.pitch + clamp_to(u >> 16, w)] | orm;
}

// Whether a primitive's stage 0 takes point samples under clamping or wrapping, affine.
bool Raster::point_stage(const Planes& p) const
{
    const StagePlanes& sp = p.st[0];
    const StageCfg& c = stage_[0];
    const bool clamp = c.addr_u == D3DTADDRESS_CLAMP && c.addr_v == D3DTADDRESS_CLAMP;
    const bool wrap = c.addr_u == D3DTADDRESS_WRAP && c.addr_v == D3DTADDRESS_WRAP;
    return sp.level && !p.persp && !sp.linear && (clamp || wrap);
}

// Point samples of stage 0 under clamping, or wrapping without a wrap inside the span, that stay
// inside the texture, scaled or turned: the span's coordinates as a piece for the point kernels.
// False for other spans (and for whole texels along a row, which texel_row reads in place). v_at:
// v at the span's start when known (the same plane's value).
bool Raster::point_piece(const Planes& p, int32_t x, int32_t y, int32_t n, PointPiece& piece, const int64_t* v_at) const
{
    const StagePlanes& sp = p.st[0];
    if (!point_stage(p) || (sp.du == 65536 && sp.dv == 0))
        return false;
    return point_piece_from(p, sp.u_at(x, y), v_at ? *v_at : sp.v_at(x, y), n, piece);
}

// point_piece's test and piece for a span whose coordinates at its start are u0 and v0 (point_stage
// holds, and the span does not read whole texels in place).
bool Raster::point_piece_from(const Planes& p, int64_t u0, int64_t v0, int32_t n, PointPiece& piece) const
{
    return piece_bounds(p).piece(u0, v0, n, piece);
}

PieceBounds Raster::piece_bounds(const Planes& p) const
{
    const StagePlanes& sp = p.st[0];
    const TexLevelView& l = *sp.level;
    const int64_t hu = int64_t(l.width) << 16, hv = int64_t(l.height) << 16, big = int64_t(1) << 30;
    const bool fits = hu <= 2 * big && hv <= 2 * big && sp.du > -big && sp.du < big && sp.dv > -big && sp.dv < big;
    return PieceBounds{stage_[0].addr_u == D3DTADDRESS_WRAP, fits, hu, hv, sp.du, sp.dv};
}

// The point samples of point_piece written or blended straight onto the target row: what sample
// and write do, without the span buffer.
bool Raster::point_direct(const Planes& p, int32_t x, int32_t y, int32_t n)
{
    PointPiece piece;
    if (!point_piece(p, x, y, n, piece))
        return false;
    point_direct_piece(p, piece, x, y);
    return true;
}

void Raster::point_direct_piece(const Planes& p, const PointPiece& piece, int32_t x, int32_t y)
{
    const TexLevelView& l = *p.st[0].level;
    uint32_t* d = reinterpret_cast<uint32_t*>(tg_.bits + size_t(y) * size_t(tg_.pitch) + size_t(x) * 4);
    if (cur_blend_ == BlendKind::Replace)
        k_.point_step(d, l.texels, l.pitch, l.width, l.or_mask | store_or_, piece.u0, piece.du, piece.v0, piece.dv,
                      piece.n);
    else
        k_.point_step_blend(d, l.texels, l.pitch, l.width, l.or_mask, piece.u0, piece.du, piece.v0, piece.dv, piece.n,
                            store_or_);
}

// Point samples of wrapped affine coordinates u0 + i du, v0 + i dv (sizes below 32768). Each is
// kept in [0, size << 16) as it steps: floor(u / 65536) mod w is floor((u mod (w << 16)) / 65536),
// the wrapped texel, without a division per pixel. A span that wraps nowhere is stepped in place.
void Raster::point_wrapped(const TexLevelView& l, int64_t u0, int64_t du, int64_t v0, int64_t dv, int32_t n,
                           uint32_t* out)
{
    const int64_t wu = int64_t(l.width) << 16, wv = int64_t(l.height) << 16;
    auto mod = [](int64_t a, int64_t m) { return wrap_coordinate(a, m); };
    const int64_t u = mod(u0, wu), v = mod(v0, wv), last = n - 1;
    auto inside = [](int64_t a, int64_t hi) { return a >= 0 && a < hi; };
    if (du > -wu && du < wu && dv > -wv && dv < wv && inside(u + du * last, wu) && inside(v + dv * last, wv)) {
        k_.point_step(out, l.texels, l.pitch, l.width, l.or_mask, uint32_t(u), uint32_t(int32_t(du)), uint32_t(v),
                      uint32_t(int32_t(dv)), n);
        return;
    }
    const uint32_t hu = uint32_t(wu), hv = uint32_t(wv);
    const uint32_t su = uint32_t(mod(du, wu)), sv = uint32_t(mod(dv, wv));
    uint32_t uu = uint32_t(u), vv = uint32_t(v);
    for (int32_t i = 0; i < n; ++i) {
        out[i] = l.texels[size_t(vv >> 16) * size_t(l.pitch) + (uu >> 16)] | l.or_mask;
        uu += su;
        uu -= uu >= hu ? hu : 0;
        vv += sv;
        vv -= vv >= hv ? hv : 0;
    }
}

// One texture-stage operation on n pixels: the selected argument itself, the product by the
// kernels, or the general loop into out.
const uint32_t* Raster::apply_op(uint32_t op, const uint32_t* a1, const uint32_t* a2, const uint32_t* a0,
                                 const uint32_t* la, int32_t n, uint32_t* out)
{
    if (shortcuts_) {
        if (op == D3DTOP_SELECTARG1)
            return a1;
        if (op == D3DTOP_SELECTARG2)
            return a2;
        if (op == D3DTOP_MODULATE) {
            k_.modulate(out, a1, a2, n);
            return out;
        }
    }
    pick_op(op)(out, a1, a2, a0, la, n);
    return out;
}

const uint32_t* Raster::row_mix(const TexLevelView& l, int32_t y, int32_t u0, int32_t du, int32_t n)
{
    const uint32_t* row = l.texels + size_t(y) * size_t(l.pitch);
    int32_t c = 0;
    for (; c < column_count_; ++c) {
        const MixColumn& m = column_[c];
        if ((m.w == l.width) & (m.u0 == u0) & (m.du == du) & (m.n == n) & (m.or_mask == l.or_mask))
            break;
    }
    if (c == column_count_) {
        // A new column takes the least recently used one's place, and its plan.
        if (column_count_ < mix_columns)
            ++column_count_;
        else
            for (int32_t i = c = 0; i < mix_columns; ++i)
                c = column_[i].used < column_[c].used ? i : c;
        column_[c] = MixColumn{l.width, u0, du, n, l.or_mask, 0, {}, {}};
        k_.plan_row_mix(plan_[c], l.width, u0, du, n);
    }
    MixColumn& m = column_[c];
    m.used = ++mix_clock_;
    for (int32_t r = 0; r < column_rows; ++r)
        if (m.row[r] == row) {
            m.row_used[r] = mix_clock_;
            return mix_px_[c][r];
        }
    // The column's least recently used row goes: never the other row of the span being drawn,
    // which was the last one used.
    int32_t victim = 0;
    for (int32_t r = 1; r < column_rows; ++r)
        victim = m.row_used[r] < m.row_used[victim] ? r : victim;
    m.row[victim] = row;
    m.row_used[victim] = mix_clock_;
    k_.planned_row_mix(mix_px_[c][victim], row, plan_[c], l.or_mask);
    return mix_px_[c][victim];
}

const uint32_t* Raster::combine_generic(const Planes& p, int32_t x, int32_t y, int32_t n)
{
    colours(p.dif, p, p.flat_diffuse, x, y, n, dif_);
    bool have_spc = false;
    auto spc = [&]() -> const uint32_t* {
        if (!have_spc) {
            Plane sp[4];
            for (int k = 0; k < 4; ++k)
                sp[k] = p.spc[k];
            colours(sp, p, p.flat_specular, x, y, n, spc_);
            have_spc = true;
        }
        return spc_;
    };
    // The factor and the temporary register (zero at first) are filled when first read; the
    // current colour is the diffuse one until a stage writes it.
    bool have_tfac = false, have_tmp = false;
    const uint32_t* cur = dif_;
    for (int32_t s = 0; s < stages_; ++s) {
        const StageCfg& c = stage_[s];
        const uint32_t* tex = c.uses_tex ? sample(p, s, x, y, n, texbuf_[s]) : white_span();
        bool have_cst = false;
        auto tfac = [&]() -> const uint32_t* {
            if (!have_tfac) {
                std::fill(tfac_, tfac_ + n, tfactor_);
                have_tfac = true;
            }
            return tfac_;
        };
        auto resolve = [&](uint32_t arg, int slot) -> const uint32_t* {
            const uint32_t* src;
            switch (arg & D3DTA_SELECTMASK) {
            case D3DTA_DIFFUSE: src = dif_; break;
            case D3DTA_CURRENT: src = cur; break;
            case D3DTA_TEXTURE: src = tex; break;
            case D3DTA_TFACTOR: src = tfac(); break;
            case D3DTA_SPECULAR: src = spc(); break;
            case D3DTA_TEMP:
                if (!have_tmp) {
                    std::fill(tmp2_, tmp2_ + n, 0u);
                    have_tmp = true;
                }
                src = tmp2_;
                break;
            case D3DTA_CONSTANT:
                if (!have_cst) {
                    std::fill(cst_, cst_ + n, c.constant);
                    have_cst = true;
                }
                src = cst_;
                break;
            default: src = cur; break;
            }
            if (!(arg & (D3DTA_COMPLEMENT | D3DTA_ALPHAREPLICATE)))
                return src;
            uint32_t* o = arg_[slot];
            for (int32_t i = 0; i < n; ++i) {
                uint32_t v = src[i];
                if (arg & D3DTA_ALPHAREPLICATE)
                    v = (v >> 24) * 0x01010101u;
                if (arg & D3DTA_COMPLEMENT)
                    v = ~v;
                o[i] = v;
            }
            return o;
        };
        auto lerp_source = [&](uint32_t op) -> const uint32_t* {
            switch (op) {
            case D3DTOP_BLENDDIFFUSEALPHA: return dif_;
            case D3DTOP_BLENDTEXTUREALPHA:
            case D3DTOP_BLENDTEXTUREALPHAPM: return tex;
            case D3DTOP_BLENDFACTORALPHA: return tfac();
            default: return cur;
            }
        };
        // One value over the whole span: the flat diffuse colour, the factor, the constant, white.
        auto uniform = [&](const uint32_t* a, uint32_t& v) {
            if (a == dif_ && !p.gouraud)
                v = p.flat_diffuse;
            else if (a == tfac_)
                v = tfactor_;
            else if (a == cst_)
                v = c.constant;
            else if (a == white_span())
                v = 0xFFFFFFFFu;
            else
                return false;
            return true;
        };
        auto op = [&](uint32_t o, const uint32_t* a1, const uint32_t* a2, const uint32_t* a0, uint32_t* out) {
            uint32_t v = 0;
            const uint32_t* other = nullptr;
            if (shortcuts_ && o == D3DTOP_MODULATE)
                other = uniform(a2, v) ? a1 : uniform(a1, v) ? a2 : nullptr;
            if (other) {
                if (v == 0xFFFFFFFFu) // x 255 / 255 is x itself
                    return other;
                k_.modulate_const(out, other, n, v);
                return static_cast<const uint32_t*>(out);
            }
            return apply_op(o, a1, a2, a0, lerp_source(o), n, out);
        };
        const bool to_temp = (c.result & D3DTA_SELECTMASK) == D3DTA_TEMP;
        uint32_t* dest = to_temp ? tmp2_ : cur_;
        // Colour: all four channels computed, the alpha channel replaced below.
        const uint32_t* a1 = resolve(c.carg1, 0);
        const uint32_t* a2 = resolve(c.carg2, 1);
        const uint32_t* a0 = resolve(c.carg0, 2);
        const uint32_t* col = op(c.cop, a1, a2, a0, tmpc_);
        if (c.aop == D3DTOP_DISABLE) {
            const uint32_t* keep = cur;
            for (int32_t i = 0; i < n; ++i)
                dest[i] = (col[i] & 0xFFFFFFu) | (keep[i] & 0xFF000000u);
        } else if (c.aop == c.cop && c.aarg1 == c.carg1 && c.aarg2 == c.carg2 && c.aarg0 == c.carg0) {
            // A result that no later stage overwrites (the diffuse colour, this stage's samples,
            // the texture itself) becomes the current colour as it is.
            const bool scratch = col == tmpc_ || col == tmp_ || col == arg_[0] || col == arg_[1] || col == arg_[2];
            if (shortcuts_ && !to_temp && !scratch && col != tmp2_ && col != cst_ && col != tfac_) {
                cur = col;
                continue;
            }
            if (col != dest)
                std::copy(col, col + n, dest);
        } else {
            if (col == arg_[0] || col == arg_[1] || col == arg_[2]) {
                // The alpha's arguments reuse those buffers.
                std::copy(col, col + n, tmpc_);
                col = tmpc_;
            }
            const uint32_t* b1 = resolve(c.aarg1, 0);
            const uint32_t* b2 = resolve(c.aarg2, 1);
            const uint32_t* b0 = resolve(c.aarg0, 2);
            if (shortcuts_ && c.aop == D3DTOP_MODULATE) {
                // The product of the alpha channels alone.
                k_.modulate_alpha(dest, col, b1, b2, n);
            } else {
                const uint32_t* al = op(c.aop, b1, b2, b0, tmp_);
                for (int32_t i = 0; i < n; ++i)
                    dest[i] = (col[i] & 0xFFFFFFu) | (al[i] & 0xFF000000u);
            }
        }
        if (to_temp)
            have_tmp = true;
        else
            cur = cur_;
    }
    if (specular_add_) {
        const uint32_t* sp = spc();
        for (int32_t i = 0; i < n; ++i) {
            uint32_t r = cur[i] & 0xFF000000u;
            for (int sh = 0; sh < 24; sh += 8)
                r |= std::min(((cur[i] >> sh) & 255) + ((sp[i] >> sh) & 255), 255u) << sh;
            cur_[i] = r;
        }
        return cur_;
    }
    return cur;
}

void Raster::blend_into(uint32_t* out, const uint32_t* dst, const uint32_t* src, int32_t n)
{
    switch (cur_blend_) {
    case BlendKind::Replace: k_.copy_or(out, src, n, store_or_); return;
    case BlendKind::SrcAlpha: k_.blend_src_alpha(out, dst, src, n, store_or_); return;
    case BlendKind::SrcAlphaSep: k_.blend_src_alpha_sep(out, dst, src, n, store_or_); return;
    case BlendKind::Premul: k_.blend_premul(out, dst, src, n, store_or_); return;
    case BlendKind::Additive: k_.blend_additive(out, dst, src, n, store_or_); return;
    case BlendKind::Generic:
        if (store_or_ && dst != dstbuf_) {
            // The target has no alpha: it reads as opaque.
            k_.copy_or(dstbuf_, dst, n, store_or_);
            dst = dstbuf_;
        }
        k_.blend_generic(out, dst, src, n, bs_);
        return;
    }
}

void Raster::write(const uint32_t* src, const uint8_t* mask, int32_t x, int32_t y, int32_t n)
{
    uint8_t* row = tg_.bits + size_t(y) * size_t(tg_.pitch) + size_t(x) * size_t(target_bytes_);
    if (target_direct_) {
        uint32_t* d = reinterpret_cast<uint32_t*>(row);
        if (!mask) {
            blend_into(d, d, src, n);
            return;
        }
        blend_into(tmp_, d, src, n);
        for (int32_t i = 0; i < n; ++i)
            if (mask[i])
                d[i] = tmp_[i];
        return;
    }
    decode_row(tg_.format, row, dstbuf_, n, nullptr);
    blend_into(tmp_, dstbuf_, src, n);
    if (mask) {
        for (int32_t i = 0; i < n; ++i)
            if (!mask[i])
                tmp_[i] = dstbuf_[i];
    }
    encode_row(tg_.format, tmp_, row, n);
}

void Raster::run(const Planes& p, int32_t x, int32_t y, int32_t n)
{
    if (cur_blend_ == BlendKind::Replace && target_direct_ && !alpha_test_ &&
        (combine_ == Combine::Texture ||
         (combine_ == Combine::TextureModDiffuse && !p.gouraud && p.flat_diffuse == 0xFFFFFFFFu))) {
        // A copy of whole texels along one texture row: straight from the texture to the target.
        uint32_t orm = 0;
        if (const uint32_t* row = texel_row(p, 0, x, y, n, orm)) {
            uint32_t* d = reinterpret_cast<uint32_t*>(tg_.bits + size_t(y) * size_t(tg_.pitch) + size_t(x) * 4);
            k_.copy_or(d, row, n, store_or_ | orm);
            return;
        }
    }
    if (shortcuts_ && target_direct_ && !alpha_test_ &&
        (cur_blend_ == BlendKind::SrcAlpha || cur_blend_ == BlendKind::Replace) &&
        (combine_ == Combine::Texture ||
         (combine_ == Combine::TextureModDiffuse && !p.gouraud && p.flat_diffuse == 0xFFFFFFFFu)) &&
        point_direct(p, x, y, n))
        return;
    const uint32_t* src;
    switch (combine_) {
    case Combine::PassDiffuse:
        if (!p.gouraud && shortcuts_ && cur_blend_ == BlendKind::SrcAlpha && !alpha_test_ && target_direct_) {
            uint32_t* d = reinterpret_cast<uint32_t*>(tg_.bits + size_t(y) * size_t(tg_.pitch) + size_t(x) * 4);
            k_.blend_src_alpha_colour(d, d, n, store_or_, p.flat_diffuse);
            return;
        }
        if (!p.gouraud) {
            std::fill(cur_, cur_ + n, p.flat_diffuse);
            src = cur_;
        } else {
            colours(p.dif, p, p.flat_diffuse, x, y, n, cur_);
            src = cur_;
        }
        break;
    case Combine::Texture: src = sample(p, 0, x, y, n, texbuf_[0]); break;
    case Combine::TextureModDiffuse: {
        if (shortcuts_ && !p.gouraud && p.flat_diffuse != 0xFFFFFFFFu && cur_blend_ == BlendKind::SrcAlpha &&
            !alpha_test_ && target_direct_ && p.st[0].level && !whole_texels(p.st[0], n)) {
            // A faded picture scaled through shared row mixes: the lerp of the two mixes tinted
            // and blended straight onto the target.
            const uint32_t *a, *b;
            uint32_t fy;
            if (row_mix_pair(p, 0, x, y, n, a, b, fy)) {
                uint32_t* d = reinterpret_cast<uint32_t*>(tg_.bits + size_t(y) * size_t(tg_.pitch) + size_t(x) * 4);
                if (b)
                    k_.lerp_blend_tinted(d, a, b, fy, n, store_or_, p.flat_diffuse);
                else
                    k_.blend_src_alpha_tinted(d, d, a, n, store_or_, p.flat_diffuse);
                return;
            }
        }
        const uint32_t* t = sample(p, 0, x, y, n, texbuf_[0]);
        if (!p.gouraud) {
            if (p.flat_diffuse == 0xFFFFFFFFu) {
                src = t;
            } else if (cur_blend_ == BlendKind::SrcAlpha && !alpha_test_ && target_direct_) {
                // The common tinted blit: product and blend in one pass over the target; without a
                // texture (white) the colour itself.
                uint32_t* d = reinterpret_cast<uint32_t*>(tg_.bits + size_t(y) * size_t(tg_.pitch) + size_t(x) * 4);
                if (shortcuts_ && t == white_span())
                    k_.blend_src_alpha_colour(d, d, n, store_or_, p.flat_diffuse);
                else
                    k_.blend_src_alpha_tinted(d, d, t, n, store_or_, p.flat_diffuse);
                return;
            } else {
                k_.modulate_const(cur_, t, n, p.flat_diffuse);
                src = cur_;
            }
        } else {
            colours(p.dif, p, p.flat_diffuse, x, y, n, dif_);
            k_.modulate(cur_, t, dif_, n);
            src = cur_;
        }
        break;
    }
    default: src = combine_generic(p, x, y, n); break;
    }
    const uint8_t* mask = nullptr;
    if (alpha_test_) {
        int32_t pass = 0;
        for (int32_t i = 0; i < n; ++i) {
            mask_[i] = alpha_passes(src[i] >> 24, alpha_func_, alpha_ref_) ? 1 : 0;
            pass += mask_[i];
        }
        if (pass == 0)
            return;
        if (pass < n)
            mask = mask_;
    }
    write(src, mask, x, y, n);
}

} // namespace

void set_row_mixes(bool on) { row_mixes_on.store(on, std::memory_order_relaxed); }

void set_span_shortcuts(bool on) { shortcuts_on.store(on, std::memory_order_relaxed); }

uint32_t fvf_size(DWORD fvf)
{
    Layout l;
    return decode_fvf(fvf, l) ? l.size : 0;
}

void rasterize(const DrawState& state, const TargetView& target, D3DPRIMITIVETYPE type, const uint8_t* vertices,
               uint32_t vertex_count, uint32_t stride, DWORD fvf)
{
    Layout l;
    if (!decode_fvf(fvf, l) || stride < l.size || !target.bits)
        return;
    // The rasterizer holds about 85 KB of span buffers, row mixes and their plans: keep it off the stack.
    thread_local std::unique_ptr<unsigned char[]> storage(new unsigned char[sizeof(Raster) + alignof(Raster)]);
    void* mem = storage.get();
    size_t space = sizeof(Raster) + alignof(Raster);
    mem = std::align(alignof(Raster), sizeof(Raster), mem, space);
    Raster* r = new (mem) Raster(state, target);
    if (r->ok())
        r->draw(type, vertices, vertex_count, stride, l);
    r->~Raster();
}

namespace {

// Linear stretches row by row (the kernels' stretch_linear): each destination row is the mix of
// two source rows' horizontal mixes, and each source row is mixed once for the destination rows
// that sample it. The bytes of the general sampler: lerp(lerp(c00, c10, fx), lerp(c01, c11, fx), fy)
// at the same coordinates. Alpha forced by an X8 target is forced on the texels first; a mix of
// opaque texels stays opaque. Targets of other formats get the rows encoded from a whole buffer.
void stretch_rows(const TexLevelView& sub, const TargetView& dst, const RECT& dr, int32_t du, int32_t dv)
{
    const RasterKernels& k = raster_kernels();
    const int32_t dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    uint32_t store_or = 0;
    const bool direct = is_direct_argb(dst.format, &store_or);
    const uint32_t m = sub.or_mask | store_or;
    std::unique_ptr<uint32_t[]> scratch(new uint32_t[size_t(stretch_scratch(dw))]);
    const int32_t bytes = format_bytes(dst.format);
    uint8_t* first = dst.bits + size_t(dr.top) * size_t(dst.pitch) + size_t(dr.left) * size_t(bytes);
    if (direct) {
        k.stretch_linear(reinterpret_cast<uint32_t*>(first), dst.pitch / 4, dw, dh, sub.texels, sub.pitch, sub.width,
                         sub.height, m, du, dv, scratch.get());
        return;
    }
    std::unique_ptr<uint32_t[]> lines(new uint32_t[size_t(dw) * size_t(dh)]);
    k.stretch_linear(lines.get(), dw, dw, dh, sub.texels, sub.pitch, sub.width, sub.height, m, du, dv, scratch.get());
    for (int32_t y = 0; y < dh; ++y)
        encode_row(dst.format, lines.get() + size_t(y) * size_t(dw), first + size_t(y) * size_t(dst.pitch), dw);
}

} // namespace

void stretch(const TexLevelView& src, const RECT& sr, const TargetView& dst, const RECT& dr, bool linear)
{
    TexLevelView sub = src;
    sub.texels = src.texels + size_t(sr.top) * size_t(src.pitch) + size_t(sr.left);
    sub.width = sr.right - sr.left;
    sub.height = sr.bottom - sr.top;
    const int32_t dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    if (linear && row_mixes_on.load(std::memory_order_relaxed) && sub.width < 16384 && sub.height < 16384) {
        // Every coordinate lies in [0, size << 16]: 32 bits and the row-mix kernel's range.
        stretch_rows(sub, dst, dr, int32_t((int64_t(sub.width) << 16) / dw), int32_t((int64_t(sub.height) << 16) / dh));
        return;
    }
    const int32_t bytes = format_bytes(dst.format);
    const SampleJob job{&sub, D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP, 0};
    const SampleFn f = linear ? pick_sampler<true>(D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP)
                              : pick_sampler<false>(D3DTADDRESS_CLAMP, D3DTADDRESS_CLAMP);
    // Destination pixel centres mapped into the source rectangle, in 16.16 texels.
    const int64_t du = (int64_t(sub.width) << 16) / dw, dv = (int64_t(sub.height) << 16) / dh;
    std::unique_ptr<int64_t[]> uu(new int64_t[size_t(dw)]);
    std::unique_ptr<int64_t[]> vv(new int64_t[size_t(dw)]);
    std::unique_ptr<uint32_t[]> row(new uint32_t[size_t(dw)]);
    for (int32_t i = 0; i < dw; ++i)
        uu[i] = du / 2 + du * i;
    for (int32_t y = 0; y < dh; ++y) {
        const int64_t v = dv / 2 + dv * y;
        std::fill(vv.get(), vv.get() + dw, v);
        f(job, uu.get(), vv.get(), dw, row.get());
        uint8_t* out = dst.bits + size_t(dr.top + y) * size_t(dst.pitch) + size_t(dr.left) * size_t(bytes);
        encode_row(dst.format, row.get(), out, dw);
    }
}

} // namespace d3d9::detail
