#pragma once
// Textured triangles drawn into a memory image's pixels through a render target of its size.
#include "media/MeshVertex.h"
#include "sexy/Color.h"
#include "sexy/Rect.h"

namespace Sexy {

class D3DInterface;
class ExtendedMemoryImage;
class Image;

// Only for an image with pixels and a renderer with a device: the image is drawn into a render
// target, the triangles over it (translated by (x, y), clipped, with the colour, draw mode and
// filter), and the result read back into the image's pixels. False when nothing was drawn.
bool draw_triangles_tex(ExtendedMemoryImage& image, Image* texture, const MeshTriVertex (*triangles)[3], int count,
                        const Rect& clip, const Color& color, int draw_mode, float x, float y, bool linear_filter,
                        D3DInterface* renderer = nullptr);

} // namespace Sexy
