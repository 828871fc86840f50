#include "media/MemoryImageTriangles.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "media/D3DInterface.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "media/RTImage.h"

namespace Sexy {

bool draw_triangles_tex(ExtendedMemoryImage& image, Image* texture, const MeshTriVertex (*triangles)[3], int count,
                        const Rect& clip, const Color& color, int draw_mode, float x, float y, bool linear_filter,
                        D3DInterface* renderer)
{
    if (!renderer)
        renderer = D3DInterface::current();
    if (!renderer || !renderer->has_device() || !triangles || count <= 0 || image.mWidth <= 0 || image.mHeight <= 0)
        return false;
    // Held for the whole drawing: drawing the image into the target makes its textures, and a
    // purgeable image packs and lets go of its pixel bits right then, so no raw address of them
    // outlives that step.
    std::shared_ptr<uint32_t[]> held = image.share_bits();
    if (!held)
        return false;
    RTImage target(renderer);
    target.set_size(image.mWidth, image.mHeight);
    if (!target.texture())
        return false;
    target.clear();
    {
        Graphics3D g(&target);
        g.PushState();
        target.begin_draw(&g);
        g.DrawImage(&image, 0, 0);
        g.mTransX = x;
        g.mTransY = y;
        g.mClipRect = clip.Intersection(Rect(0, 0, image.mWidth, image.mHeight));
        g.SetColor(color);
        g.SetColorizeImages(true);
        g.SetDrawMode(draw_mode);
        g.mLinearBlend = linear_filter;
        g.DrawTrianglesTex(texture, triangles, count);
        target.end_draw();
        g.PopState();
    }
    const uint32_t* read = target.get_bits();
    if (!read)
        return false;
    // The image's pixel bits as they are now (unpacked again when the drawing purged them).
    std::shared_ptr<uint32_t[]> bits = image.share_bits();
    if (!bits)
        return false;
    std::memcpy(bits.get(), read, static_cast<size_t>(image.mWidth) * image.mHeight * 4);
    image.bits_changed();
    image.analyze_pixels();
    return true;
}

} // namespace Sexy
