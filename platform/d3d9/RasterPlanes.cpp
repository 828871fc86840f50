// Attribute planes: a primitive's colours and texture coordinates as planes over the screen, the
// texture levels chosen, and the colours along a span.
#include <algorithm>
#include <cmath>

#include "d3d9/RasterStages_local.h"

namespace d3d9::detail::raster {

namespace {

// Holds the corner a and the two edges leaving it, with their cross product det, so that one set
// of corners serves the planes of q, colours and texture coordinates.
struct PlaneBuilder {
    double x0, y0, ex1, ey1, ex2, ey2, det;
    PlaneBuilder(double ax, double ay, double bx, double by, double cx, double cy)
        : x0(ax), y0(ay), ex1(bx - ax), ey1(by - ay), ex2(cx - ax), ey2(cy - ay), det(ex1 * ey2 - ex2 * ey1)
    {}
    // Solves the two edge equations by Cramer's rule. Corners (0,0), (10,0), (0,5) with values 0,
    // 20, 10 give det 50, dx = 20 * 5 / 50 = 2 and dy = 10 * 10 / 50 = 2. Corners on one line (det
    // 0) give a constant plane at f0 instead of a division by zero.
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

} // namespace

void Raster::build_planes(Planes& p, const Vtx& a, const Vtx& b, const Vtx& c, double ax, double ay, double bx,
                          double by, double cx, double cy, bool flat_first) const
{
    const PlaneBuilder pb(ax, ay, bx, by, cx, cy);
    // With unequal w each attribute is multiplied by its corner's w and divided by the plane q
    // again at the pixel. With equal w the factors are 1 and q stays unset, so it may be read only
    // under persp.
    p.persp = !(a.w == b.w && a.w == c.w);
    const double qa = p.persp ? a.w : 1.0, qb = p.persp ? b.w : 1.0, qc = p.persp ? c.w : 1.0;
    if (p.persp)
        p.q = pb.make(qa, qb, qc);
    const bool same_dif = a.diffuse == b.diffuse && a.diffuse == c.diffuse;
    const bool same_spc = a.specular == b.specular && a.specular == c.specular;
    // One flag covers both colours: if either varies, both sets of planes are built; otherwise dif
    // and spc stay unset and the flat values serve.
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

// Scales the u and v planes in place to texels of the chosen level, so it must run once after each
// build_planes; a second run would scale them again.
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
        // Here the planes hold u q and v q, so the slopes come from the quotient rule, taken at
        // the first corner; one level serves the whole primitive.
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
        // Four texels per pixel give a lod of 2 before the bias. The -100 stands in for the
        // logarithm of zero when the coordinates don't change.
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

// Byte k of each pixel comes from chp[k]; chp is read only for gouraud primitives.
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
                // Adding half before the shift rounds to nearest: 127.5 is 8355840, which becomes
                // 8388608 >> 16 = 128. The clamp keeps a value beyond 0 to 255 from spilling into
                // neighbouring channels.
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
            // NaN, as from 0 / 0, becomes 0, and the clamp comes before the cast because
            // converting an out-of-range double to an integer is undefined.
            c |= uint32_t(std::clamp(v == v ? v : 0.0, 0.0, 255.0)) << (8 * k);
        }
        out[i] = c;
    }
}

} // namespace d3d9::detail::raster
