#pragma once
// Private to the rasterizer's files: the pieces of one draw call that its stages share, and the
// rasterizer of one draw call, whose members each stage's file defines. RasterFetch: the draw
// call's set-up, vertex fetch and transform; RasterClip: clipping; RasterCoverage: triangles,
// quads, rectangles, lines and points in 28.4 fixed point under the top-left rule; RasterPlanes:
// attribute planes; RasterSampling: texture sampling; RasterCombine: the texture-stage
// combination; RasterBlend: alpha test, blending and the store, on spans of up to 256 pixels.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "d3d9/RasterKernels.h"
#include "d3d9/Raster_local.h"

namespace d3d9::detail::raster {

inline constexpr int32_t chunk = 256;
inline constexpr double guard = 16384.0; // screen coordinates beyond this are clipped away
extern std::atomic<bool> row_mixes_on;   // set_row_mixes
extern std::atomic<bool> shortcuts_on;   // set_span_shortcuts

// A screen coordinate within twice the guard band in 28.4 fixed point, rounded as std::nearbyint
// rounds, without its library call (two of these per vertex of every draw): past 2^52 a double
// holds no fraction, so adding and taking away 1.5 * 2^52 rounds in the current mode.
inline int64_t to_28_4(double v)
{
    constexpr double shift = 6755399441055744.0; // 1.5 * 2^52
    return int64_t((v * 16.0 + shift) - shift);
}

// ---- Vertex layout ----------------------------------------------------------------------------

struct Layout {
    uint32_t size = 0;
    bool rhw = false;
    int32_t diffuse = -1, specular = -1;
    uint32_t tex_count = 0;
    uint32_t tex_off[8]{};
    uint32_t tex_dims[8]{};
};

// The layout of an FVF; false for one the rasterizer cannot read.
bool decode_fvf(DWORD fvf, Layout& l);

// ---- Vertices ---------------------------------------------------------------------------------

// A vertex with its position in clip space (untransformed input) or on screen (x, y, z, rhw).
struct Vtx {
    double x, y, z, w;
    uint32_t diffuse, specular;
    float t[max_stages][2];
};

// ---- Stage configuration -----------------------------------------------------------------------

enum AddrKind { AddrClamp, AddrWrap, AddrOther };

// Set by Raster::setup for the stages in use, and read for those only.
struct StageCfg {
    uint32_t cop, carg1, carg2, carg0;
    uint32_t aop, aarg1, aarg2, aarg0;
    uint32_t result;
    uint32_t constant;
    uint32_t coord_set, coord_transform; // TEXCOORDINDEX's set, TEXTURETRANSFORMFLAGS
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

// ---- Integer helpers of the coverage ------------------------------------------------------------

inline int64_t floor_div(int64_t n, int64_t d)
{
    int64_t q = n / d;
    if ((n % d) != 0 && (n < 0))
        --q;
    return q;
}

inline int64_t ceil_div(int64_t n, int64_t d) { return -floor_div(-n, d); }

// n / 16 rounded down and up (28.4 coordinates to whole pixels) by shifts: the arithmetic shift
// floors, where floor_div may be left a call that divides.
inline int64_t floor_16(int64_t n) { return n >> 4; }
inline int64_t ceil_16(int64_t n) { return (n + 15) >> 4; }

// One edge's bound on X along successive rows, stepped exactly without division.
// (No member initializers: init sets every one, and each draw call's rasterizer holds edges of
// two triangles that a rectangle never uses.)
struct EdgeStep {
    int kind; // 0: X >= q, 1: X <= q, 2: whole row when q >= 0
    int64_t q, r, d, bq, br;
    int64_t sign; // q's step: bq plus the carry (kind 1), less both (kind 0), b (kind 2)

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

inline const uint32_t* white_span()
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

// One thread's rasterizer, kept from one draw call to the next: a call whose state carries the
// set-up key of the call before (the device's state unchanged since) keeps that call's set-up.
class Raster {
public:
    // Readies the rasterizer for one draw call of the state onto the target; false when the call
    // draws nothing. Both must outlive the call's draw.
    bool begin(const DrawState& st, const TargetView& tg);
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
    bool bilinear_direct(const Planes& p, int32_t x, int32_t y, int32_t n, uint32_t colour);
    bool bilinear_stage(const Planes& p) const;
    bool bilinear_direct_from(const Planes& p, int64_t u0, int64_t v0, int32_t x, int32_t y, int32_t n,
                              uint32_t colour);
    void point_direct_piece(const Planes& p, const PointPiece& piece, int32_t x, int32_t y);
    const uint32_t* apply_op(uint32_t op, const uint32_t* a1, const uint32_t* a2, const uint32_t* a0,
                             const uint32_t* la, int32_t n, uint32_t* out);

    const DrawState* st_ = nullptr;
    const TargetView* tg_ = nullptr;
    const RasterKernels* k_ = nullptr;
    bool row_mixes_ = true, shortcuts_ = true;
    bool ok_ = true;
    // What setup worked out from: the state's key, and the target's size and format.
    uint64_t setup_key_ = 0;
    int32_t setup_width_ = 0, setup_height_ = 0;
    D3DFORMAT setup_format_ = D3DFMT_UNKNOWN;
    bool setup_ok_ = false;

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
    // and minified spans), by column: one chunk of a span (its coordinates those of the column's
    // plan, plan_key_), the texels' mask and the rows last mixed at them. They live for one draw
    // call, in which the texels cannot change.
    static constexpr int32_t mix_columns = 8, column_rows = 3; // the chunks of a 2048-pixel span
    struct MixColumn {
        uint32_t or_mask;
        uint64_t used;
        const uint32_t* row[column_rows];
        uint64_t row_used[column_rows];
    };
    MixColumn column_[mix_columns];
    int32_t column_count_ = 0;
    uint32_t mix_px_[mix_columns][column_rows][chunk];
    alignas(32) unsigned char plan_[mix_columns][row_mix_plan_bytes];
    // What each plan_ was made for, and by which kernels: a plan depends on these alone, not on the
    // texels, so that it serves the next draw of the same stretch (the same picture drawn in a row
    // of slots) as well.
    struct PlanKey {
        const RasterKernels* kernels = nullptr;
        int32_t w = 0, u0 = 0, du = 0, n = 0;
        bool operator==(const PlanKey&) const = default;
    };
    PlanKey plan_key_[mix_columns];
    // plan_[c] planned for key, unless it already holds that plan.
    void plan_row_mix(int32_t c, const PlanKey& key);
    uint64_t mix_clock_ = 0;
};

inline const uint32_t* Raster::sample(const Planes& p, int32_t s, int32_t x, int32_t y, int32_t n, uint32_t* buf)
{
    if (!p.st[s].level)
        return white_span();
    uint32_t orm = 0;
    if (const uint32_t* row = texel_row(p, s, x, y, n, orm)) {
        if (orm == 0)
            return row;
        k_->copy_or(buf, row, n, orm);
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

} // namespace d3d9::detail::raster
