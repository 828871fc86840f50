#pragma once
// The drawing slots of the renderer's images (texture images, render targets, the screen),
// beyond the framework image's: each hands the call to the renderer's drawing paths with the
// graphics that currently draws on the image. A source that is an atlas sub-image draws its
// region of the atlas.
#include <memory>

#include "media/MeshVertex.h"
#include "media/SexyMatrix3.h"
#include "sexy/Color.h"
#include "sexy/Point.h"
#include "sexy/Rect.h"

namespace Sexy {

class D3DInterface;
class Graphics3D;
class Image;

class D3DDrawTarget {
public:
    virtual ~D3DDrawTarget() = default;

    virtual D3DInterface* renderer() const = 0;
    virtual Image& target_image() = 0;
    // The render-target bracket around a graphics' drawing; nothing by default.
    virtual void begin_draw(Graphics3D*) {}
    virtual void end_draw() {}
    // Whether drawing on the target reaches anything.
    virtual bool ready_to_draw() { return true; }
    // Whether a begin_draw is open; slots called outside one open and close one around them.
    virtual bool drawing_open() { return true; }

    void draw_fill_rect(const Rect& rect, const Color& color, int draw_mode);
    void draw_line(double x1, double y1, double x2, double y2, const Color& color, int draw_mode);
    // Clipped to the target's bounds, without filtering.
    void draw_blt(Image* image, int x, int y, const Rect& src, const Color& color, int draw_mode);
    // Whole inside the clip: filtered blit; partly: clipped through the matrix path.
    void draw_blt_f(Image* image, float x, float y, const Rect& src, const FRect& clip, const Color& color,
                    int draw_mode);
    void draw_blt_rotated(Image* image, float x, float y, const Rect& src, const Rect& clip, const Color& color,
                          int draw_mode, double angle, float centre_x, float centre_y);
    void draw_stretch_blt(Image* image, const Rect& dest, const Rect& src, const Rect& clip, const Color& color,
                          int draw_mode, bool fast_stretch, bool mirror);
    // Centred on the origin, through the matrix, moved by (x, y).
    void draw_blt_matrix(Image* image, float x, float y, const SexyMatrix3& matrix, const Rect& clip,
                         const Color& color, int draw_mode, const Rect& src, bool blend);
    void draw_blt_mirror(Image* image, int x, int y, const Rect& src, const Color& color, int draw_mode);
    // 2-D triangles in target pixels moved by (x, y); g's matrices are set for that.
    void draw_triangles_2d(Image* texture, const MeshTriVertex (*triangles)[3], int count, const Color& color,
                           int draw_mode, float x, float y, bool blend);
    // Mesh triangles through g's matrices.
    void draw_triangles_mesh(Image* texture, const MeshTriVertex (*triangles)[3], int count, const Color& color,
                             int draw_mode, float x, float y, bool blend);
    void draw_fill_poly(const Point* points, int count, const Rect& clip, const Color& color, int draw_mode, int tx,
                        int ty);

protected:
    Graphics3D* current_graphics();
    // Whether a graphics draws on the target and blends linearly.
    bool linear_blend();

private:
    template <class Draw>
    void draw_from(Image* image, const Rect& src_rect, Draw&& draw);
    void draw_mapped_triangles(D3DInterface* r, Graphics3D* g, Image* texture, const MeshTriVertex (*triangles)[3],
                               int count, const Color& color, int draw_mode, float x, float y, bool blend);
};

// The image a source draws from (the atlas root of a sub-image, its used flag set) and the
// source rectangle moved into it.
Image* resolve_source(Image* image, Rect& src);

} // namespace Sexy
