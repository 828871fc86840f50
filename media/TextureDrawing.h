#pragma once
// The drawing walks over a texture record: one quad per texture piece under the source
// rectangle, and mesh triangles sorted into the pieces they cover.
#include "media/MeshVertex.h"
#include "media/SexyMatrix3.h"
#include "sexy/Rect.h"

namespace tovak::g::d3d {
class Device;
}

namespace Sexy {

class D3DInterface;
class Graphics3D;
class ImageTextures;

// The source rectangle with its top-left corner at (x, y), a strip of two triangles per piece.
void textures_blt(ImageTextures& textures, tovak::g::d3d::Device& device, float x, float y, const Rect& src,
                  uint32_t color);
// Each piece's quad through the matrix, moved by (x - 0.5, y - 0.5); quads leaving the clip are
// clipped as polygons.
void textures_blt_transformed(ImageTextures& textures, tovak::g::d3d::Device& device, const SexyMatrix3& matrix,
                              const Rect& src, const Rect* clip, uint32_t color, float x, float y, bool centre);
// Mesh triangles with untransformed vertices; a vertex colour of 0 takes the call's colour.
void textures_draw_triangles(ImageTextures& textures, D3DInterface& renderer, const MeshTriVertex (*triangles)[3],
                             int count, uint32_t color, float su0, float sv0, float ku0, float kv0, float su1,
                             float sv1, float ku1, float kv1);

} // namespace Sexy
