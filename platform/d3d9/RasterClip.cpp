// Clipping: triangles of untransformed vertices against the clip volume and the guard band,
// transformed ones against the guard band (Sutherland-Hodgman), then drawn by coverage.
#include <algorithm>
#include <cmath>

#include "d3d9/RasterStages_local.h"

namespace d3d9::detail::raster {

namespace {

// Each byte is interpolated on its own as a double and rounded to nearest: from 16 to 32 at t =
// 0.25 gives 20. The clamp holds the result within a byte, so no channel spills into its neighbour
// when shifted.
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

// Positions are mixed linearly with w still undivided, so untransformed vertices must be clipped
// before to_screen. Only the first `stages` texture coordinate pairs are interpolated.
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
        // For i = 0 the index wraps to the last vertex, which closes the polygon.
        const Vtx& p = poly[(i + n - 1) % n];
        const Vtx& c = poly[i];
        const double dp = dist(p), dc = dist(c);
        if (dc >= 0) {
            // The crossing goes in before c, which keeps the winding. With dp = -1 and dc = 3 the
            // weight is -1 / -4 = 0.25. The two distances lie on different sides of the test, so
            // the divisor is never zero.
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

} // namespace

bool Raster::unclipped(const Vtx& v) const
{
    // The bounds are multiplied by w instead of dividing by it, and a NaN coordinate fails its
    // comparison, so it counts as not inside.
    return v.z >= 0 && (!st_->rs[D3DRS_CLIPPING] || v.z <= v.w) && v.w > 1e-9 && v.x >= band_.gl * v.w &&
           v.x <= band_.gr * v.w && v.y <= band_.gt * v.w && v.y >= band_.gb * v.w;
}

bool Raster::finite_on_screen(const Vtx& v) const
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::fabs(v.x) <= guard && std::fabs(v.y) <= guard &&
           std::isfinite(v.w) && v.w > 0;
}

void Raster::triangle(const Vtx& a, const Vtx& b, const Vtx& c)
{
    // A convex polygon gains at most one vertex a plane: 3 corners and 7 planes make at most 10,
    // within the 16.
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
            // An infinite or NaN coordinate would spoil the interpolated crossings, so the whole
            // triangle is dropped.
            for (int32_t i = 0; i < 3; ++i)
                if (!std::isfinite(poly[i].x) || !std::isfinite(poly[i].y) || !std::isfinite(poly[i].z) ||
                    !std::isfinite(poly[i].w))
                    return;
            const int32_t st = stages_;
            // w is cut first, at the limit unclipped uses, because the side planes below are
            // multiples of w and need it positive.
            clip_poly(
                poly, n, scratch, [](const Vtx& v) { return v.w - 1e-9; }, st);
            clip_poly(
                poly, n, scratch, [](const Vtx& v) { return v.z; }, st);
            // The z <= w plane depends on the render state, as in unclipped; z >= 0 is cut
            // regardless.
            if (st_->rs[D3DRS_CLIPPING])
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
            // A bad w does not drop a transformed triangle: it becomes 1 in the local copy.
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
    // A fan from poly[0]: five vertices give (0,1,2), (0,2,3), (0,3,4). Fewer than three draw
    // nothing.
    for (int32_t i = 2; i < n; ++i)
        screen_triangle(poly[0], poly[i - 1], poly[i]);
}

} // namespace d3d9::detail::raster
