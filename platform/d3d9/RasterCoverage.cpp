// Coverage: the pixels of triangles in 28.4 fixed point under the top-left rule, row by row; the
// halves of a quad as one polygon or in one pass a row; axis-aligned rectangles as rows; lines
// and points.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "d3d9/RasterStages_local.h"

namespace d3d9::detail::raster {

void Raster::screen_triangle(const Vtx& a0, const Vtx& b0, const Vtx& c0)
{
    // Clipping keeps vertices in the guard band; what rounding pushed far out is not drawn.
    for (const Vtx* v : {&a0, &b0, &c0})
        if (!(std::fabs(v->x) <= 2 * guard && std::fabs(v->y) <= 2 * guard))
            return;
    // 28.4 fixed point.
    auto fx = [](double v) { return to_28_4(v); };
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
    const int64_t px0 = std::max<int64_t>(cx0_, ceil_16(minx)), px1 = std::min<int64_t>(cx1_, floor_16(maxx) + 1);
    const int64_t py0 = std::max<int64_t>(cy0_, ceil_16(miny)), py1 = std::min<int64_t>(cy1_, floor_16(maxy) + 1);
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
    // So are the turned spans of more than one pixel that run would blend by bilinear_direct.
    const bool linear = !direct && shortcuts_ && target_direct_ && !alpha_test_ && cur_blend_ == BlendKind::SrcAlpha &&
                        (combine_ == Combine::Texture || (combine_ == Combine::TextureModDiffuse && !p.gouraud)) &&
                        bilinear_stage(p);
    constexpr int32_t batch = 64;
    int32_t xs[batch], ys[batch], ns[batch];
    int64_t us[batch], vs[batch];
    int32_t count = 0;
    PointRow rows[batch];
    const PieceBounds bounds = direct ? piece_bounds(p) : PieceBounds{};
    auto drain = [&] {
        k_->plane_fixed(sp.u, xs, ys, count, us);
        k_->plane_fixed(sp.v, xs, ys, count, vs);
        if (linear) {
            const uint32_t colour = combine_ == Combine::Texture ? 0xFFFFFFFFu : p.flat_diffuse;
            for (int32_t i = 0; i < count; ++i)
                if (!bilinear_direct_from(p, us[i], vs[i], xs[i], ys[i], ns[i], colour))
                    span(p, xs[i], ys[i], ns[i]);
            count = 0;
            return;
        }
        // The rows inside the texture in one call of the kernel (their pixels are apart).
        int32_t inside = 0;
        uint8_t* const bits = tg_->bits;
        const size_t pitch = size_t(tg_->pitch);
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
            k_->point_rows(rows, inside, l.texels, l.pitch, l.width, l.or_mask, uint32_t(int32_t(sp.du)),
                           uint32_t(int32_t(sp.dv)), store_or_, cur_blend_ != BlendKind::Replace);
        }
        count = 0;
    };
    auto row = [&](int64_t l, int64_t y, int64_t n) {
        if (!(direct || (linear && n > 1)) || n > chunk) {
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
    uint32_t* d = reinterpret_cast<uint32_t*>(tg_->bits + size_t(y) * size_t(tg_->pitch) + size_t(lx) * 4);
    k_->point_step_pair(d, l.texels, l.pitch, l.width, l.or_mask, pl, pr, store_or_, a.blend != BlendKind::Replace);
    return true;
}

namespace {

// The plane's 16.16 value at column x of row y as plane_fixed works it out, for a plane whose values
// down the column step by exactly 65536 a row from there: no slope along x and one texel a row along
// y, its value and reference point multiples of 1/16 well inside 2^30, so that every sum at() takes is
// exact and to_fixed keeps its whole value. False for other planes.
bool unit_rows(const Plane& p, int32_t x, int32_t y, int64_t& first)
{
    auto sixteenths = [](double a) { return std::fabs(a) < 0x1p30 && double(to_28_4(a)) == a * 16.0; };
    if (p.dx != 0 || p.dy != 1.0 || !sixteenths(p.f0) || !sixteenths(p.x0) || !sixteenths(p.y0))
        return false;
    first = to_fixed(p.at(x, y));
    return true;
}

} // namespace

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
    auto fx = [](double a) { return to_28_4(a); };
    int64_t xs[6], ys[6];
    for (int i = 0; i < n; ++i) {
        xs[i] = fx(v[i].x);
        ys[i] = fx(v[i].y);
    }
    // A strip of the corners row by row (top left, top right, bottom left, bottom right, or a mirror
    // of that), as blits send them: every vertex on a corner, the triangles splitting the rectangle
    // along a diagonal and turning the same way, and u and v one comparison a side.
    const bool row_strip = type == D3DPT_TRIANGLESTRIP && count == 4 && xs[0] == xs[2] && xs[1] == xs[3] &&
                           ys[0] == ys[1] && ys[2] == ys[3];
    const int64_t xa = row_strip ? std::min(xs[0], xs[1]) : *std::min_element(xs, xs + n);
    const int64_t xb = row_strip ? std::max(xs[0], xs[1]) : *std::max_element(xs, xs + n);
    const int64_t ya = row_strip ? std::min(ys[0], ys[2]) : *std::min_element(ys, ys + n);
    const int64_t yb = row_strip ? std::max(ys[0], ys[2]) : *std::max_element(ys, ys + n);
    if (xa == xb || ya == yb)
        return false;
    // Twice a triangle's area is the cross product; culling takes both halves or neither only when
    // they turn the same way.
    auto tri_area = [&](const int* t) {
        return (xs[t[1]] - xs[t[0]]) * (ys[t[2]] - ys[t[0]]) - (xs[t[2]] - xs[t[0]]) * (ys[t[1]] - ys[t[0]]);
    };
    auto culled = [&](int64_t a) { return (cull_ == D3DCULL_CCW && a < 0) || (cull_ == D3DCULL_CW && a > 0); };
    const int64_t a0 = tri_area(t0);
    if (row_strip) {
        for (int32_t s = 0; s < stages_; ++s)
            if (v[0].t[s][0] != v[2].t[s][0] || v[1].t[s][0] != v[3].t[s][0] || v[0].t[s][1] != v[1].t[s][1] ||
                v[2].t[s][1] != v[3].t[s][1])
                return false;
    } else {
        // Every vertex on a corner; the two triangles' areas add up to the rectangle's, same sign.
        for (int i = 0; i < n; ++i)
            if ((xs[i] != xa && xs[i] != xb) || (ys[i] != ya && ys[i] != yb))
                return false;
        // u and v follow x and y alone on every stage: each vertex's equal to those of the first vertex
        // on its side, which is every pair on a side equal (== is transitive, and a NaN equals nothing).
        int left = 0, top = 0;
        while (xs[left] != xa)
            ++left;
        while (ys[top] != ya)
            ++top;
        int right = 0, bottom = 0;
        while (xs[right] != xb)
            ++right;
        while (ys[bottom] != yb)
            ++bottom;
        for (int i = 0; i < n; ++i) {
            const int side_u = xs[i] == xa ? left : right, side_v = ys[i] == ya ? top : bottom;
            for (int32_t s = 0; s < stages_; ++s) {
                if ((i != side_u && v[i].t[s][0] != v[side_u].t[s][0]) ||
                    (i != side_v && v[i].t[s][1] != v[side_v].t[s][1]))
                    return false;
            }
        }
        // The two triangles split the rectangle along a diagonal: each takes three corners, and the
        // corners they leave out are opposite ones.
        int seen0 = 0, seen1 = 0;
        for (int i = 0; i < 3; ++i) {
            seen0 |= 1 << ((xs[t0[i]] == xb ? 1 : 0) + (ys[t0[i]] == yb ? 2 : 0));
            seen1 |= 1 << ((xs[t1[i]] == xb ? 1 : 0) + (ys[t1[i]] == yb ? 2 : 0));
        }
        auto left_out = [](int seen) {
            return seen == 0b1110 ? 0 : seen == 0b1101 ? 1 : seen == 0b1011 ? 2 : seen == 0b0111 ? 3 : -1;
        };
        const int out0 = left_out(seen0), out1 = left_out(seen1);
        if (out0 < 0 || out1 < 0 || (out0 ^ out1) != 3)
            return false;
        if (culled(a0) != culled(tri_area(t1)))
            return false;
    }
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
    // The first pixel centre at or past each side.
    const int64_t px0 = std::max<int64_t>(cx0_, ceil_16(xa)), px1 = std::min<int64_t>(cx1_, ceil_16(xb));
    const int64_t py0 = std::max<int64_t>(cy0_, ceil_16(ya)), py1 = std::min<int64_t>(cy1_, ceil_16(yb));
    if (px0 >= px1 || py0 >= py1)
        return true;
    const int32_t x = int32_t(px0), width = int32_t(px1 - px0);
    // Every pixel of the rectangle is written whatever it held where nothing blends with it or
    // tests it: what of a clear put off lies there need not be written.
    const RECT written{LONG(px0), LONG(py0), LONG(px1), LONG(py1)};
    settle_deferred(*tg_, cur_blend_ == BlendKind::Replace && !alpha_test_ ? &written : nullptr);
    // Whole texels under point sampling are neither of the scaled paths' (point_piece turns them
    // down, scaled_rows takes linear filtering only).
    const StagePlanes& sp0 = p.st[0];
    const bool whole_point = sp0.level && !sp0.linear && sp0.du == 65536 && sp0.dv == 0;
    if (!whole_point && point_rows(p, x, width, int32_t(py0), int32_t(py1)))
        return true;
    if (!whole_point && scaled_rows(p, x, width, int32_t(py0), int32_t(py1)))
        return true;
    // Faded or tinted by a flat colour and blended: run's product and blend in one pass.
    const bool tinted = shortcuts_ && combine_ == Combine::TextureModDiffuse && !p.gouraud &&
                        p.flat_diffuse != 0xFFFFFFFFu && cur_blend_ == BlendKind::SrcAlpha;
    if ((width <= chunk || (shortcuts_ && cur_blend_ != BlendKind::Generic)) && target_direct_ && !alpha_test_ &&
        (combine_ == Combine::Texture || tinted ||
         (combine_ == Combine::TextureModDiffuse && !p.gouraud && p.flat_diffuse == 0xFFFFFFFFu))) {
        // Blits of whole texels (glyphs, 1:1 sprites, faded ones, backgrounds): each row is the
        // texture row, blended or copied straight onto the target row along its whole width; what
        // run would do chunk by chunk, without its dispatch (the generic blend, which reads the
        // target through a chunk's buffer, on rows of a chunk at most). The rows' v (texel_row's)
        // worked out a batch at a time, and the texels and target of each short row read ahead of
        // the blend of the row before (not of the rows of glyphs, 16 pixels or fewer, which the
        // read-ahead slows).
        const StagePlanes& sp = p.st[0];
        const bool whole = sp.level && !p.persp && !sp.linear && sp.dv == 0 && sp.du == 65536;
        constexpr int32_t batch = 64;
        int64_t vs[batch];
        int32_t xs[batch], ys[batch];
        const size_t pitch = size_t(tg_->pitch);
        // A copy takes texels with their OR mask as run copies them; blends take them as they are.
        const bool copy = cur_blend_ == BlendKind::Replace;
        // u with no slope along y is one column for every row: its bounds are checked once.
        const bool one_column = whole && sp.u.dy == 0;
        const int64_t column = one_column ? sp.u_at(x, int32_t(py0)) >> 16 : 0;
        const bool column_inside = one_column && column >= 0 && column + width <= sp.level->width;
        const bool usable = whole && (sp.level->or_mask == 0 || copy);
        auto texels = [&](int32_t yy, int64_t v) -> const uint32_t* {
            const TexLevelView& l = *sp.level;
            const int64_t r = v >> 16;
            if (!usable || r < 0 || r >= l.height)
                return nullptr;
            if (one_column)
                return column_inside ? l.texels + r * l.pitch + column : nullptr;
            const int64_t first = sp.u_at(x, yy) >> 16;
            if (first < 0 || first + width > l.width)
                return nullptr;
            return l.texels + r * l.pitch + first;
        };
        // blend_into's kernel for the blends that need no buffer, chosen once for every row.
        using RowBlend = void (*)(uint32_t*, const uint32_t*, const uint32_t*, int32_t, uint32_t);
        const RowBlend row_blend = cur_blend_ == BlendKind::SrcAlpha      ? k_->blend_src_alpha
                                   : cur_blend_ == BlendKind::SrcAlphaSep ? k_->blend_src_alpha_sep
                                   : cur_blend_ == BlendKind::Premul      ? k_->blend_premul
                                   : cur_blend_ == BlendKind::Additive    ? k_->blend_additive
                                                                          : nullptr;
        // The blit of a texture row onto its target row, chosen once for every row: draw(blit) is
        // called with it.
        auto with_blit = [&](auto&& draw) {
            if (copy)
                draw([&](uint32_t* t, const uint32_t* r) { k_->copy_or(t, r, width, store_or_ | sp.level->or_mask); });
            else if (tinted)
                draw([&](uint32_t* t, const uint32_t* r) {
                    k_->blend_src_alpha_tinted(t, t, r, width, store_or_, p.flat_diffuse);
                });
            else if (row_blend)
                draw([&](uint32_t* t, const uint32_t* r) { row_blend(t, t, r, width, store_or_); });
            else
                draw([&](uint32_t* t, const uint32_t* r) { blend_into(t, t, r, width); });
        };
        // Short rows' texels and target read ahead of the blend of the row before.
        const bool ahead = width > 16 && width <= chunk;
        auto read_ahead = [&](const uint32_t* next, const uint32_t* d) {
            for (int32_t k = 0; k < width; k += 16) {
                __builtin_prefetch(next + k);
                __builtin_prefetch(d + pitch / 4 + k, 1);
            }
        };
        auto target_row = [&](int64_t yy) {
            return reinterpret_cast<uint32_t*>(tg_->bits + size_t(yy) * pitch + size_t(x) * 4);
        };
        int64_t top_row = 0;
        if (usable && column_inside && shortcuts_ && unit_rows(sp.v, x, int32_t(py0), top_row)) {
            // One texture row a row from the first (unit_rows' sums are exact on every row): the
            // rows inside the texture blitted straight, the others drawn as spans, top to bottom.
            const TexLevelView& l = *sp.level;
            const int64_t r0 = top_row >> 16;
            const int64_t in0 = std::clamp<int64_t>(py0 - r0, py0, py1);
            const int64_t in1 = std::clamp<int64_t>(int64_t(l.height) + py0 - r0, in0, py1);
            for (int64_t yy = py0; yy < in0; ++yy)
                span(p, x, int32_t(yy), width);
            with_blit([&](auto&& blit) {
                for (int64_t yy = in0; yy < in1; ++yy) {
                    const uint32_t* row = l.texels + (r0 + yy - py0) * l.pitch + column;
                    uint32_t* d = target_row(yy);
                    if (ahead && yy + 1 < in1)
                        read_ahead(row + l.pitch, d);
                    blit(d, row);
                }
            });
            for (int64_t yy = in1; yy < py1; ++yy)
                span(p, x, int32_t(yy), width);
            return true;
        }
        // Otherwise the rows' v a batch at a time, each row inside the texture blitted and the
        // others drawn as spans.
        with_blit([&](auto&& blit) {
            for (int32_t y = int32_t(py0); y < int32_t(py1); y += batch) {
                const int32_t count = std::min(batch, int32_t(py1) - y);
                const uint32_t* rows[batch];
                if (whole) {
                    for (int32_t i = 0; i < count; ++i) {
                        xs[i] = x;
                        ys[i] = y + i;
                    }
                    k_->plane_fixed(sp.v, xs, ys, count, vs);
                }
                for (int32_t i = 0; i < count; ++i)
                    rows[i] = whole ? texels(y + i, vs[i]) : nullptr;
                for (int32_t i = 0; i < count; ++i) {
                    const int32_t yy = y + i;
                    const uint32_t* row = rows[i];
                    const uint32_t* next = i + 1 < count ? rows[i + 1] : nullptr;
                    uint32_t* d = target_row(yy);
                    if (next && ahead)
                        read_ahead(next, d);
                    if (row)
                        blit(d, row);
                    else
                        span(p, x, yy, width);
                }
            }
        });
        return true;
    }
    if (shortcuts_ && target_direct_ && !alpha_test_ && !p.gouraud && cur_blend_ == BlendKind::Replace &&
        (combine_ == Combine::PassDiffuse || (combine_ == Combine::TextureModDiffuse && !p.st[0].level))) {
        // An opaque flat colour (or one written without blending): each row filled with it in one
        // pass over the target, the value run would copy (the colour, times white without a texture).
        uint32_t colour = p.flat_diffuse;
        if (combine_ == Combine::TextureModDiffuse)
            k_->modulate_const(&colour, white_span(), 1, p.flat_diffuse);
        fill_target(*tg_, written, colour | store_or_);
        return true;
    }
    if (shortcuts_ && target_direct_ && !alpha_test_ && !p.gouraud && cur_blend_ == BlendKind::SrcAlpha &&
        (combine_ == Combine::PassDiffuse ||
         (combine_ == Combine::TextureModDiffuse && !p.st[0].level && p.flat_diffuse != 0xFFFFFFFFu))) {
        // A flat colour over the target (a darkening): what run blends chunk by chunk, along whole rows.
        for (int64_t yy = py0; yy < py1; ++yy) {
            uint32_t* d = reinterpret_cast<uint32_t*>(tg_->bits + size_t(yy) * size_t(tg_->pitch) + size_t(x) * 4);
            k_->blend_src_alpha_colour(d, d, width, store_or_, p.flat_diffuse);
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
    uint8_t* const bits = tg_->bits;
    const size_t pitch = size_t(tg_->pitch);
    for (int32_t y = y0; y < y1; y += batch) {
        const int32_t count = std::min(batch, y1 - y);
        for (int32_t i = 0; i < count; ++i)
            ys[i] = y + i;
        k_->plane_fixed(sp.v, xs, ys, count, vs);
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
            k_->planned_point_rows(rows, inside, point_plan_, l.or_mask, store_or_, cur_blend_ != BlendKind::Replace);
    }
    return true;
}

// A picture scaled along the rectangle's rows through shared row mixes (what run does chunk by
// chunk: row_mix_pair, then the lerp tinted and blended onto the target), over whole rows: each
// chunk's plan worked out once (u follows x alone), each texture row mixed once across all the
// chunks, and one lerp and blend along the whole row, or one lerp and copy where the blend gives
// the texel itself (an opaque picture, or blending off). The picture faded or tinted by a flat
// colour, or alone (the texture, or times white: a product by white changes no channel, so the tint
// is white). False, drawing nothing, for other rectangles.
bool Raster::scaled_rows(const Planes& p, int32_t x, int32_t n, int32_t y0, int32_t y1)
{
    const StagePlanes& sp = p.st[0];
    const StageCfg& c = stage_[0];
    const bool tinted = combine_ == Combine::TextureModDiffuse && !p.gouraud;
    if (!tinted && combine_ != Combine::Texture)
        return false;
    const uint32_t colour = tinted ? p.flat_diffuse : 0xFFFFFFFFu;
    const bool copy = cur_blend_ == BlendKind::Replace;
    if (!shortcuts_ || !row_mixes_ || (cur_blend_ != BlendKind::SrcAlpha && !copy) || alpha_test_ || !target_direct_ ||
        !sp.level || p.persp || !sp.linear || c.addr_u != D3DTADDRESS_CLAMP || c.addr_v != D3DTADDRESS_CLAMP ||
        sp.dv != 0 || sp.du == 65536 || sp.u.dy != 0 || sp.v.dx != 0 || n > mix_columns * chunk || n % chunk == 1)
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
        plan_row_mix(k, PlanKey{k_, l.width, int32_t(u0), int32_t(sp.du), m});
    }
    // The chunks' columns now hold these plans: run's row mixes start again.
    column_count_ = 0;
    uint32_t* const mixes[2] = {&mix_px_[0][0][0], &mix_px_[0][0][0] + mix_columns * chunk};
    auto texture_row = [&](int32_t r) { return l.texels + size_t(r) * size_t(l.pitch); };
    TwoMixedRows mixed(mixes[0], mixes[1], [&](uint32_t* buffer, int32_t r) {
        for (int32_t k = 0; k < chunks; ++k)
            k_->planned_row_mix(buffer + k * chunk, texture_row(r), plan_[k], l.or_mask);
    });
    // Texture rows of the same texels mix alike: a run of equal rows (a flat picture, the sides of a
    // frame) is mixed once, as the row that stands for them all, and the lerp of two equal rows is
    // the row itself, lerp(a, a, f) = a. The texture's runs of equal rows give the first row of
    // each run where it keeps them; otherwise each row is compared with the last row that stood
    // for one.
    const int32_t* const runs = row_runs(l);
    struct Stand {
        int32_t row, as;
    } stands[2] = {{-1, -1}, {-1, -1}};
    int32_t newest = 0;
    const size_t row_bytes = size_t(l.width) * sizeof(uint32_t);
    auto stand_for = [&](int32_t r) {
        if (runs)
            return runs[r];
        for (const Stand& s : stands)
            if (s.row == r)
                return s.as;
        const int32_t last = stands[newest].as;
        // Most rows differ in their first texel already.
        const bool same = last >= 0 && texture_row(r)[0] == texture_row(last)[0] &&
                          std::memcmp(texture_row(r), texture_row(last), row_bytes) == 0;
        const int32_t as = same ? last : r;
        newest ^= 1;
        stands[newest] = Stand{r, as};
        return as;
    };
    // The rows' v (v_at's) worked out a batch of rows at a time.
    constexpr int32_t batch = 64;
    int64_t vs[batch];
    int32_t xs[batch], ys[batch];
    for (int32_t y = y0; y < y1; ++y) {
        const int32_t i = (y - y0) % batch;
        if (i == 0) {
            const int32_t count = std::min(batch, y1 - y);
            for (int32_t j = 0; j < count; ++j) {
                xs[j] = x;
                ys[j] = y + j;
            }
            k_->plane_fixed(sp.v, xs, ys, count, vs);
        }
        const int64_t v0 = vs[i];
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
        uint32_t* d = reinterpret_cast<uint32_t*>(tg_->bits + size_t(y) * size_t(tg_->pitch) + size_t(x) * 4);
        const int32_t s0 = stand_for(r0), s1 = fy == 0 ? s0 : stand_for(r1);
        const uint32_t* a = mixed.row(s0, -1);
        // The weight of the next row in this batch where it lerps the same two texture rows by
        // another weight than 0, else 0.
        auto next_weight = [&](int32_t at) {
            if (at + 1 >= batch || y + 1 >= y1 || !in(vs[at + 1], wv))
                return 0u;
            const int32_t next = int32_t(vs[at + 1]) - 32768;
            return next >> 16 == t >> 16 ? uint32_t(next >> 8) & 255 : 0u;
        };
        if (copy) {
            // Written as run copies its span: the lerp, times the colour, with the target's mask.
            const uint32_t* from = a;
            if (s1 != s0) {
                k_->lerp_spans(d, a, mixed.row(s1, s0), fy, n);
                from = d;
            }
            if (colour != 0xFFFFFFFFu) {
                k_->modulate_const(d, from, n, colour);
                from = d;
            }
            if (from != d || store_or_ != 0)
                k_->copy_or(d, from, n, store_or_);
        } else if (s1 == s0) {
            k_->blend_src_alpha_tinted(d, d, a, n, store_or_, colour);
        } else if (const uint32_t next_fy = next_weight(i); next_fy != 0) {
            // The next row lerps the same two texture rows (a picture magnified along its
            // columns): both rows in one pass over their mixes.
            k_->lerp_blend_tinted_pair(d, d + tg_->pitch / 4, a, mixed.row(s1, s0), fy, next_fy, n, store_or_, colour);
            ++y;
        } else {
            k_->lerp_blend_tinted(d, a, mixed.row(s1, s0), fy, n, store_or_, colour);
        }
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

} // namespace d3d9::detail::raster
