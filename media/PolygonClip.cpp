#include "media/PolygonClip.h"

#include <cmath>

#include "d3d/Device.h"

namespace Sexy {

namespace {

template <typename V>
float coord(const V& v, int k)
{
    switch (k) {
    case 0: return v.x;
    case 1: return v.y;
    case 2: return v.z;
    case 3: return v.u;
    default: return v.v;
    }
}

uint32_t lerp_color(uint32_t a, uint32_t b, float t)
{
    if (a == b)
        return a;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF), cb = static_cast<float>((b >> shift) & 0xFF);
        const long c = std::lround(ca + t * (cb - ca));
        out |= static_cast<uint32_t>(c < 0 ? 0 : c > 255 ? 255 : c) << shift;
    }
    return out;
}

template <typename V, bool AtLeast>
void clip_edge(const ClipPolygon<V>& in, ClipPolygon<V>& out, int k, float b)
{
    out.clear();
    if (in.size() < 2)
        return;
    auto inside = [&](const V& v) { return AtLeast ? coord(v, k) >= b : coord(v, k) < b; };
    const V* p = &in.back();
    bool p_in = inside(*p);
    for (const V& c : in) {
        const bool c_in = inside(c);
        if (p_in != c_in) {
            const float pk = coord(*p, k), ck = coord(c, k);
            out.push_back(lerp_vertex(*p, c, (b - pk) / (ck - pk)));
        }
        if (c_in)
            out.push_back(c);
        p = &c;
        p_in = c_in;
    }
}

// a with the fields both vertex types have (position, both texture coordinates, colour) moved
// the fraction t towards b.
template <typename V>
V lerp_shared_fields(const V& a, const V& b, float t)
{
    V r = a;
    r.x = a.x + t * (b.x - a.x);
    r.y = a.y + t * (b.y - a.y);
    r.z = a.z + t * (b.z - a.z);
    r.u = a.u + t * (b.u - a.u);
    r.v = a.v + t * (b.v - a.v);
    r.u2 = a.u2 + t * (b.u2 - a.u2);
    r.v2 = a.v2 + t * (b.v2 - a.v2);
    r.diffuse = lerp_color(a.diffuse, b.diffuse, t);
    return r;
}

} // namespace

_D3DTLVERTEX lerp_vertex(const _D3DTLVERTEX& a, const _D3DTLVERTEX& b, float t)
{
    _D3DTLVERTEX r = lerp_shared_fields(a, b, t);
    r.rhw = a.rhw + t * (b.rhw - a.rhw);
    return r;
}

MeshVertex lerp_vertex(const MeshVertex& a, const MeshVertex& b, float t) { return lerp_shared_fields(a, b, t); }

void clip_polygon_edge_at_least(const ClipPolygon<_D3DTLVERTEX>& in, ClipPolygon<_D3DTLVERTEX>& out, int k, float b)
{
    clip_edge<_D3DTLVERTEX, true>(in, out, k, b);
}
void clip_polygon_edge_at_least(const ClipPolygon<MeshVertex>& in, ClipPolygon<MeshVertex>& out, int k, float b)
{
    clip_edge<MeshVertex, true>(in, out, k, b);
}
void clip_polygon_edge_below(const ClipPolygon<_D3DTLVERTEX>& in, ClipPolygon<_D3DTLVERTEX>& out, int k, float b)
{
    clip_edge<_D3DTLVERTEX, false>(in, out, k, b);
}
void clip_polygon_edge_below(const ClipPolygon<MeshVertex>& in, ClipPolygon<MeshVertex>& out, int k, float b)
{
    clip_edge<MeshVertex, false>(in, out, k, b);
}

void draw_clipped_fan(float left, float top, float width, float height, ClipPolygon<_D3DTLVERTEX>& polygon,
                      tovak::g::d3d::Device& device)
{
    thread_local ClipPolygon<_D3DTLVERTEX> scratch;
    scratch.reserve(100);
    clip_polygon_edge_at_least(polygon, scratch, 0, left);
    clip_polygon_edge_at_least(scratch, polygon, 1, top);
    clip_polygon_edge_below(polygon, scratch, 0, left + width);
    clip_polygon_edge_below(scratch, polygon, 1, top + height);
    if (polygon.size() > 2) {
        if (device.fvf() != tl_vertex_fvf)
            device.set_fvf(tl_vertex_fvf);
        device.draw_primitive_up(D3DPT_TRIANGLEFAN, static_cast<UINT>(polygon.size() - 2), polygon.data(),
                                 sizeof(_D3DTLVERTEX));
    }
}

void clip_to_unit_square(ClipPolygon<MeshVertex>& polygon)
{
    thread_local ClipPolygon<MeshVertex> scratch;
    scratch.reserve(100);
    clip_polygon_edge_at_least(polygon, scratch, 3, 0);
    clip_polygon_edge_at_least(scratch, polygon, 4, 0);
    clip_polygon_edge_below(polygon, scratch, 3, 1);
    clip_polygon_edge_below(scratch, polygon, 4, 1);
}

} // namespace Sexy
