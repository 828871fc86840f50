/*
 * Hands drawing calls on an image to the renderer's paths. A call finds the graphics drawing on
 * the target, replaces a sub-image source by its atlas with the coordinates moved to match, and
 * opens a begin_draw/end_draw pair if none is open. Blits move a pixel rectangle with
 * resolve_source, while triangles scale their texture coordinates with map_texture. Without a
 * renderer the calls draw nothing.
 */
#include "media/D3DDrawTarget.h"

#include <algorithm>
#include <cmath>

#include "media/D3DInterface.h"
#include "media/ExactCast_local.h"
#include "media/Graphics3D.h"
#include "sexy/Image.h"

namespace Sexy {

namespace {

// Opens the target's drawing for one call when nobody opened it.
class DrawBracket {
public:
    // Remembers whether it opened the drawing itself, so the destructor leaves a bracket opened by
    // the caller alone.
    DrawBracket(D3DDrawTarget& target, Graphics3D* g, bool open) : target_(target), opened_(!open)
    {
        if (opened_)
            target_.begin_draw(g);
    }
    ~DrawBracket()
    {
        if (opened_)
            target_.end_draw();
    }

private:
    D3DDrawTarget& target_;
    bool opened_;
};

// A coordinate u becomes su + u * ku, and v likewise; the defaults leave coordinates as they are.
struct Mapping {
    float su = 0, sv = 0, ku = 1, kv = 1;
};

// The atlas root of a texture for the triangle paths, with the texture-coordinate mapping into it.
Image* map_texture(Image* image, Mapping& m)
{
    if (!image)
        return nullptr;
    image->mUsed = true;
    Image* parent = image->mParent;
    // Without a parent of positive size the image is its own texture and the mapping stays the
    // identity, which also avoids dividing by zero.
    if (!parent || parent->mWidth <= 0 || parent->mHeight <= 0)
        return image;
    const float pw = static_cast<float>(parent->mWidth), ph = static_cast<float>(parent->mHeight);
    // A 64-pixel-wide image at offset 128 in a 256-pixel-wide atlas gives su = 0.5 and ku = 0.25,
    // so its middle, u = 0.5, is read at 0.625.
    m.su = static_cast<float>(image->mOffsetX) / pw;
    m.sv = static_cast<float>(image->mOffsetY) / ph;
    m.ku = static_cast<float>(image->mWidth) / pw;
    m.kv = static_cast<float>(image->mHeight) / ph;
    parent->mUsed = true;
    return parent;
}

// Whether a coordinate lies on a whole pixel (within the range where an int holds it).
bool whole_pixel(float v) { return std::fabs(v) < 1e8f && v == std::floor(v); }

} // namespace

Image* resolve_source(Image* image, Rect& src)
{
    if (!image)
        return nullptr;
    image->mUsed = true;
    for (int depth = 0; image->mParent; ++depth) {
        // A chain deeper than the limit, or one that loops, yields null, and the callers then draw
        // nothing.
        if (depth == Image::MAX_PARENT_DEPTH)
            return nullptr;
        // Offsets add up level by level: the rectangle (4, 4, 8, 8) in a sub-image at (32, 16)
        // becomes (36, 20, 8, 8) in its parent.
        src = src.Offset(image->mOffsetX, image->mOffsetY);
        image = image->mParent;
        image->mUsed = true;
    }
    return image;
}

Graphics3D* D3DDrawTarget::current_graphics()
{
    // Null when nothing draws on the target or when its graphics is not a Graphics3D; the
    // renderer's paths then fall back on default states.
    return detail::exact_or_dynamic_cast<Graphics3D>(target_image().mGraphics);
}

bool D3DDrawTarget::linear_blend()
{
    const Graphics3D* g = current_graphics();
    return g && g->mLinearBlend;
}

// Shared frame of the blits that leave clipping to the renderer: the source is resolved first, so
// that no bracket is opened for a draw that cannot happen.
template <class Draw>
void D3DDrawTarget::draw_from(Image* image, const Rect& src_rect, Draw&& draw)
{
    // The source is drawn from its atlas root with the rectangle moved into it.
    D3DInterface* r = renderer();
    Rect src = src_rect;
    Image* source = resolve_source(image, src);
    if (!r || !source)
        return;
    Graphics3D* g = current_graphics();
    DrawBracket bracket(*this, g, drawing_open());
    draw(*r, source, src, g);
}

void D3DDrawTarget::draw_fill_rect(const Rect& rect, const Color& color, int draw_mode)
{
    D3DInterface* r = renderer();
    if (!r)
        return;
    Graphics3D* g = current_graphics();
    DrawBracket bracket(*this, g, drawing_open());
    r->fill_rect(rect, color, draw_mode, g);
}

void D3DDrawTarget::draw_line(double x1, double y1, double x2, double y2, const Color& color, int draw_mode)
{
    D3DInterface* r = renderer();
    if (!r)
        return;
    Graphics3D* g = current_graphics();
    DrawBracket bracket(*this, g, drawing_open());
    r->draw_line(x1, y1, x2, y2, color, draw_mode, g);
}

void D3DDrawTarget::draw_blt(Image* image, int x, int y, const Rect& src_rect, const Color& color, int draw_mode)
{
    D3DInterface* r = renderer();
    Rect src = src_rect;
    Image* source = resolve_source(image, src);
    if (!r || !source)
        return;
    Image& self = target_image();
    const Rect dest(x, y, src_rect.mWidth, src_rect.mHeight);
    const Rect visible = dest.Intersection(Rect(0, 0, self.mWidth, self.mHeight));
    if (visible.IsEmpty())
        return;
    // The part cut off the destination is cut off the source too. A 32-pixel-wide image at x = -10
    // shows 22 pixels from x = 0, read from 10 pixels further into the source.
    src = Rect(src.mX + visible.mX - x, src.mY + visible.mY - y, visible.mWidth, visible.mHeight);
    Graphics3D* g = current_graphics();
    DrawBracket bracket(*this, g, drawing_open());
    r->blt(source, static_cast<float>(visible.mX), static_cast<float>(visible.mY), src, color, draw_mode, g, false);
}

void D3DDrawTarget::draw_blt_f(Image* image, float x, float y, const Rect& src_rect, const FRect& clip,
                               const Color& color, int draw_mode)
{
    D3DInterface* r = renderer();
    Rect src = src_rect;
    Image* source = resolve_source(image, src);
    if (!r || !source)
        return;
    const FRect dest(x, y, src_rect.mWidth, src_rect.mHeight);
    const FRect visible = dest.Intersection(clip);
    if (visible.IsEmpty())
        return;
    Graphics3D* g = current_graphics();
    DrawBracket bracket(*this, g, drawing_open());
    // Intersection can only shrink the rectangle, so equal sizes mean that the clip cut nothing
    // away.
    if (visible.mWidth == dest.mWidth && visible.mHeight == dest.mHeight) {
        r->blt(source, x, y, src, color, draw_mode, g, true);
        return;
    }
    const Rect int_clip(static_cast<int>(clip.mX), static_cast<int>(clip.mY), static_cast<int>(clip.mWidth),
                        static_cast<int>(clip.mHeight));
    if (whole_pixel(x) && whole_pixel(y)) {
        // On whole pixels the clipped blit copies its texels: the visible part of the source is
        // blitted where it shows, not resampled through the transformed path.
        const Rect placed(static_cast<int>(x), static_cast<int>(y), src_rect.mWidth, src_rect.mHeight);
        const Rect shown = placed.Intersection(int_clip);
        // The clip is cut to whole numbers above, so it can miss an image that the float clip
        // still touched: a clip 0.5 wide becomes 0 wide.
        if (shown.IsEmpty())
            return;
        // With the image at x = 10, 32 wide, and a clip starting at 20, shown begins at 20 and is
        // 22 wide, and part begins 10 texels into the source.
        const Rect part(src.mX + shown.mX - placed.mX, src.mY + shown.mY - placed.mY, shown.mWidth, shown.mHeight);
        r->blt(source, static_cast<float>(shown.mX), static_cast<float>(shown.mY), part, color, draw_mode, g, true);
        return;
    }
    r->blt_clip_f(source, x, y, src, int_clip, color, draw_mode, g);
}

void D3DDrawTarget::draw_blt_rotated(Image* image, float x, float y, const Rect& src_rect, const Rect& clip,
                                     const Color& color, int draw_mode, double angle, float centre_x, float centre_y)
{
    draw_from(image, src_rect, [&](D3DInterface& r, Image* source, const Rect& src, Graphics3D* g) {
        r.blt_rotated(source, x, y, src, &clip, color, draw_mode, angle, centre_x, centre_y, g);
    });
}

void D3DDrawTarget::draw_stretch_blt(Image* image, const Rect& dest, const Rect& src_rect, const Rect& clip,
                                     const Color& color, int draw_mode, bool fast_stretch, bool mirror)
{
    draw_from(image, src_rect, [&](D3DInterface& r, Image* source, const Rect& src, Graphics3D* g) {
        r.stretch_blt(source, dest, src, &clip, color, draw_mode, fast_stretch, g, mirror);
    });
}

void D3DDrawTarget::draw_blt_matrix(Image* image, float x, float y, const SexyMatrix3& matrix, const Rect& clip,
                                    const Color& color, int draw_mode, const Rect& src_rect, bool blend)
{
    draw_from(image, src_rect, [&](D3DInterface& r, Image* source, const Rect& src, Graphics3D* g) {
        r.blt_transformed(source, &clip, color, draw_mode, src, matrix, blend, g, x, y, true);
    });
}

void D3DDrawTarget::draw_blt_mirror(Image* image, int x, int y, const Rect& src_rect, const Color& color, int draw_mode)
{
    draw_from(image, src_rect, [&](D3DInterface& r, Image* source, const Rect& src, Graphics3D* g) {
        r.blt_mirror(source, static_cast<float>(x), static_cast<float>(y), src, color, draw_mode, g,
                     g && g->mLinearBlend);
    });
}

void D3DDrawTarget::draw_triangles_2d(Image* texture, const MeshTriVertex (*triangles)[3], int count,
                                      const Color& color, int draw_mode, float x, float y, bool blend)
{
    D3DInterface* r = renderer();
    if (!r || !triangles || count <= 0)
        return;
    Graphics3D* g = current_graphics();
    std::unique_ptr<Graphics3D> own;
    // The triangle path takes its matrices from a graphics, so a temporary one is made for this
    // call when none draws on the target.
    if (!g) {
        own = std::make_unique<Graphics3D>(&target_image());
        g = own.get();
    }
    const float w = g->mViewport[2] - g->mViewport[0], h = g->mViewport[3] - g->mViewport[1];
    // Written as a negated test so that a NaN size is refused as well; the size is a divisor
    // below.
    if (!(w > 0) || !(h > 0))
        return;
    // View and projection together map pixels to clip space with y turned over. For an 800 x 600
    // viewport, pixel (0, 0) goes to view (-400, 300) and clip (-1, 1), and pixel (800, 600) ends
    // at (1, -1). The matrices stay set in g after the call.
    D3DMATRIX view = identity_matrix();
    view._22 = -1;
    view._41 = -w / 2;
    view._42 = h / 2;
    g->mView = view;
    D3DMATRIX projection = identity_matrix();
    projection._11 = 2 / w;
    projection._22 = 2 / h;
    projection._33 = 1.0f / 1000000.0f;
    g->mProjection = projection;
    g->mWorld = g->mTexture0 = g->mTexture1 = identity_matrix();
    draw_mapped_triangles(r, g, texture, triangles, count, color, draw_mode, x, y, blend);
}

void D3DDrawTarget::draw_triangles_mesh(Image* texture, const MeshTriVertex (*triangles)[3], int count,
                                        const Color& color, int draw_mode, float x, float y, bool blend)
{
    D3DInterface* r = renderer();
    Graphics3D* g = current_graphics();
    // The caller's matrices place the mesh, so there is nothing to draw with when no graphics is
    // present. An empty triangle list is turned away later, in draw_triangles_tex.
    if (!r || !g || !ready_to_draw())
        return;
    draw_mapped_triangles(r, g, texture, triangles, count, color, draw_mode, x, y, blend);
}

void D3DDrawTarget::draw_mapped_triangles(D3DInterface* r, Graphics3D* g, Image* texture,
                                          const MeshTriVertex (*triangles)[3], int count, const Color& color,
                                          int draw_mode, float x, float y, bool blend)
{
    // Both textures are drawn from their atlas roots, the second one only for this call.
    Mapping m0, m1;
    Image* source = map_texture(texture, m0);
    // setup_draw_state binds the second texture from g, so the atlas has to be put there for the
    // draw and the caller's image put back afterwards.
    Image* saved_second = g->mSecondTexture;
    if (g->mSecondTexture)
        g->mSecondTexture = map_texture(g->mSecondTexture, m1);
    {
        DrawBracket bracket(*this, g, drawing_open());
        r->draw_triangles_tex(triangles, count, color, draw_mode, source, g, x, y, blend, m0.su, m0.sv, m0.ku, m0.kv,
                              m1.su, m1.sv, m1.ku, m1.kv);
    }
    g->mSecondTexture = saved_second;
}

void D3DDrawTarget::draw_fill_poly(const Point* points, int count, const Rect& clip, const Color& color, int draw_mode,
                                   int tx, int ty)
{
    D3DInterface* r = renderer();
    if (!r)
        return;
    Graphics3D* g = current_graphics();
    DrawBracket bracket(*this, g, drawing_open());
    r->fill_poly(points, count, &clip, color, draw_mode, tx, ty, g);
}

} // namespace Sexy
