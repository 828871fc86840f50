// Texture sampling of a span: whole texels read in place, bilinear samples through shared row
// mixes or the kernels, point samples stepped in place, and the general loops of every address
// mode.
#include <algorithm>

#include "d3d9/RasterStages_local.h"

namespace d3d9::detail::raster {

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
                    k_->copy_or(buf, src, n, l.or_mask);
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
                    k_->lerp_spans(buf, a, b, fy, n);
                    return buf;
                }
                if (l.width < 16384 && l.height < 16384) {
                    k_->bilinear_step(buf, l.texels, l.pitch, l.width, l.height, l.or_mask, int32_t(u0), int32_t(du),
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
                k_->bilinear(buf, l.texels, l.pitch, l.width, l.height, l.or_mask, u32_, v32_, n, 0);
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
        k_->bilinear(buf, l.texels, l.pitch, l.width, l.height, l.or_mask, u32_, v32_, n, wrap ? 1 : 0);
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
bool Raster::row_mix_pair(const Planes& p, int32_t s, int32_t x, int32_t y, int32_t n, const uint32_t*& a,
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
                k_->copy_or(out + left, row + first + left, mid_end - left, orm);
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
            k_->point_step(o, row, 0, w, orm, at, step, 0, 0, inside);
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
        k_->point_step(out, l.texels, l.pitch, w, orm, uint32_t(u0), uint32_t(int32_t(du)), uint32_t(v0),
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
    uint32_t* d = reinterpret_cast<uint32_t*>(tg_->bits + size_t(y) * size_t(tg_->pitch) + size_t(x) * 4);
    if (cur_blend_ == BlendKind::Replace)
        k_->point_step(d, l.texels, l.pitch, l.width, l.or_mask | store_or_, piece.u0, piece.du, piece.v0, piece.dv,
                       piece.n);
    else
        k_->point_step_blend(d, l.texels, l.pitch, l.width, l.or_mask, piece.u0, piece.du, piece.v0, piece.dv, piece.n,
                             store_or_);
}

// A turned span that sample_general samples through bilinear_step (linear and clamped, affine, v
// changing along the row, every coordinate in range), tinted by colour and blended (SrcAlpha)
// straight onto the target: what sample and the blend (or the tinted blend) do, without the span
// buffer. False, drawing nothing, for other spans.
bool Raster::bilinear_direct(const Planes& p, int32_t x, int32_t y, int32_t n, uint32_t colour)
{
    const StagePlanes& sp = p.st[0];
    if (!bilinear_stage(p) || whole_texels(sp, n))
        return false;
    return bilinear_direct_from(p, sp.u_at(x, y), sp.v_at(x, y), x, y, n, colour);
}

// Whether a primitive's stage 0 takes the samples of bilinear_direct: linear and clamped, affine, v
// changing along the rows, a texture below 16384 texels each way.
bool Raster::bilinear_stage(const Planes& p) const
{
    const StageCfg& c = stage_[0];
    const StagePlanes& sp = p.st[0];
    return sp.level && !p.persp && sp.linear && sp.dv != 0 && c.addr_u == D3DTADDRESS_CLAMP &&
           c.addr_v == D3DTADDRESS_CLAMP && sp.level->width < 16384 && sp.level->height < 16384;
}

// bilinear_direct for a span of more than one pixel whose coordinates at its start are u0 and v0
// (bilinear_stage holds).
bool Raster::bilinear_direct_from(const Planes& p, int64_t u0, int64_t v0, int32_t x, int32_t y, int32_t n,
                                  uint32_t colour)
{
    const StagePlanes& sp = p.st[0];
    const TexLevelView& l = *sp.level;
    const int64_t du = sp.du, dv = sp.dv;
    const int64_t wu = (int64_t(l.width) + 1) << 16, wv = (int64_t(l.height) + 1) << 16;
    auto in = [](int64_t a, int64_t hi) { return a >= -65536 && a <= hi; };
    if (!in(u0, wu) || !in(u0 + du * (n - 1), wu) || !in(v0, wv) || !in(v0 + dv * (n - 1), wv))
        return false;
    uint32_t* d = reinterpret_cast<uint32_t*>(tg_->bits + size_t(y) * size_t(tg_->pitch) + size_t(x) * 4);
    k_->bilinear_step_blend(d, l.texels, l.pitch, l.width, l.height, l.or_mask, int32_t(u0), int32_t(du), int32_t(v0),
                            int32_t(dv), n, store_or_, colour);
    return true;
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
        k_->point_step(out, l.texels, l.pitch, l.width, l.or_mask, uint32_t(u), uint32_t(int32_t(du)), uint32_t(v),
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

void Raster::plan_row_mix(int32_t c, const PlanKey& key)
{
    if (plan_key_[c] == key)
        return;
    key.kernels->plan_row_mix(plan_[c], key.w, key.u0, key.du, key.n);
    plan_key_[c] = key;
}

const uint32_t* Raster::row_mix(const TexLevelView& l, int32_t y, int32_t u0, int32_t du, int32_t n)
{
    const uint32_t* row = l.texels + size_t(y) * size_t(l.pitch);
    // A column's coordinates are those its plan was made for.
    const PlanKey key{k_, l.width, u0, du, n};
    int32_t c = 0;
    for (; c < column_count_; ++c)
        if (plan_key_[c] == key && column_[c].or_mask == l.or_mask)
            break;
    if (c == column_count_) {
        // A new column takes the least recently used one's place, and its plan.
        if (column_count_ < mix_columns)
            ++column_count_;
        else
            for (int32_t i = c = 0; i < mix_columns; ++i)
                c = column_[i].used < column_[c].used ? i : c;
        column_[c] = MixColumn{l.or_mask, 0, {}, {}};
        plan_row_mix(c, key);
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
    k_->planned_row_mix(mix_px_[c][victim], row, plan_[c], l.or_mask);
    return mix_px_[c][victim];
}

} // namespace d3d9::detail::raster
