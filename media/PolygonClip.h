#pragma once
// Clipping of convex polygons against one axis-aligned bound at a time, for screen and mesh
// vertices. Coordinates: 0 x, 1 y, 2 z, 3 u, 4 v.
#include <vector>

#include "media/MeshVertex.h"

namespace tovak::g::d3d {
class Device;
}

namespace Sexy {

template <typename Vertex>
using ClipPolygon = std::vector<Vertex>;

// Keeps the part where coordinate k >= bound.
void clip_polygon_edge_at_least(const ClipPolygon<_D3DTLVERTEX>& in, ClipPolygon<_D3DTLVERTEX>& out, int k,
                                float bound);
void clip_polygon_edge_at_least(const ClipPolygon<MeshVertex>& in, ClipPolygon<MeshVertex>& out, int k, float bound);
// Keeps the part where coordinate k < bound.
void clip_polygon_edge_below(const ClipPolygon<_D3DTLVERTEX>& in, ClipPolygon<_D3DTLVERTEX>& out, int k, float bound);
void clip_polygon_edge_below(const ClipPolygon<MeshVertex>& in, ClipPolygon<MeshVertex>& out, int k, float bound);

// The point at t of the edge a -> b: position and texture coordinates interpolated, the colour
// per channel (rounded) only when the ends differ, the specular value of a.
_D3DTLVERTEX lerp_vertex(const _D3DTLVERTEX& a, const _D3DTLVERTEX& b, float t);
MeshVertex lerp_vertex(const MeshVertex& a, const MeshVertex& b, float t);

// Clips the polygon to the rectangle and draws what remains as a triangle fan.
void draw_clipped_fan(float left, float top, float width, float height, ClipPolygon<_D3DTLVERTEX>& polygon,
                      tovak::g::d3d::Device& device);
// Clips mesh vertices to 0 <= u < 1, 0 <= v < 1, in place.
void clip_to_unit_square(ClipPolygon<MeshVertex>& polygon);

} // namespace Sexy
