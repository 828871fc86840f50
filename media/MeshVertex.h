#pragma once
// The vertex records of the renderer's drawing paths.
#include <cstdint>

namespace Sexy {

// A vertex of textured triangle lists as callers hand them in; three make a triangle. A colour
// of 0 means that the call's colour is used.
struct MeshTriVertex {
    float x = 0, y = 0, z = 0;
    uint32_t unused = 0;
    float u = 0, v = 0;   // stage 0
    float u2 = 0, v2 = 0; // stage 1
    uint32_t color = 0;   // A8R8G8B8
};
static_assert(sizeof(MeshTriVertex) == 36);

// An untransformed vertex (position, diffuse, specular, two texture-coordinate sets).
struct MeshVertex {
    float x, y, z;
    uint32_t diffuse;
    uint32_t specular;
    float u, v, u2, v2;
};
static_assert(sizeof(MeshVertex) == 36);
inline constexpr uint32_t mesh_vertex_fvf = 0x2C2;

} // namespace Sexy

// A transformed screen vertex (position with rhw, diffuse, specular, two texture-coordinate sets).
struct _D3DTLVERTEX {
    float x, y, z, rhw;
    uint32_t diffuse;
    uint32_t specular;
    float u, v, u2, v2;
};
static_assert(sizeof(_D3DTLVERTEX) == 40);
inline constexpr uint32_t tl_vertex_fvf = 0x2C4;
