/*
 * Carries out drawing calls by joining the framework's state (translation, clip, colour, draw
 * mode) with the 3-D state and handing the result to the destination image. What the destination
 * is decides the route: a D3DDrawTarget gets the float, rotated, mirrored and mesh operations,
 * while another image gets a framework call, a memory routine or nothing. While a call draws, a
 * CurrentScope holds this graphics in the image's mGraphics. PushState and PopState save both
 * halves of the state and have to be paired.
 */
#include "media/Graphics3D.h"

#include <cmath>

#include "media/D3DDrawTarget.h"
#include "media/ExtendedMemoryImage.h"
#include "media/MemoryImageTriangles.h"
#include "sexy/Image.h"

namespace Sexy {

namespace {

// Makes the graphics the destination's current graphics for one call.
class CurrentScope {
public:
    // A graphics without a destination makes the scope do nothing, so opening one needs no null
    // check.
    CurrentScope(Graphics* g) : image_(g->mDestImage)
    {
        if (image_) {
            previous_ = image_->mGraphics;
            image_->mGraphics = g;
        }
    }
    // Putting back the earlier pointer rather than null lets scopes nest: if B draws on an image
    // while A is current there, A is current again when B's call ends. Early returns are covered
    // too.
    ~CurrentScope()
    {
        if (image_)
            image_->mGraphics = previous_;
    }

private:
    Image* image_;
    Graphics* previous_ = nullptr;
};

// Gives null both for a null image and for one that is not a D3DDrawTarget, so callers test a
// single result.
D3DDrawTarget* target_of(Image* image) { return dynamic_cast<D3DDrawTarget*>(image); }

Rect whole(Image* image) { return Rect(0, 0, image->mWidth, image->mHeight); }

} // namespace

// A 640 by 480 destination gives the viewport {0, 0, 640, 480}; without one it stays all zero. The
// size is read once, so a later resize does not reach mViewport.
Graphics3D::Graphics3D(Image* destImage) : Graphics(destImage)
{
    if (destImage) {
        mViewport[2] = static_cast<float>(destImage->mWidth);
        mViewport[3] = static_cast<float>(destImage->mHeight);
    }
}

void Graphics3D::PushState()
{
    Graphics::PushState();
    // Stores just the Graphics3DState part of this object.
    m3DStack.push(*this);
}

void Graphics3D::PopState()
{
    Graphics::PopState();
    // A pop without a matching push keeps the current 3-D state instead of reading an empty stack.
    if (m3DStack.empty())
        return;
    // The qualified call assigns the 3-D half alone; the assignment of Graphics3D as a whole is
    // deleted.
    Graphics3DState::operator=(m3DStack.top());
    m3DStack.pop();
}

void Graphics3D::FillRect(int x, int y, int width, int height)
{
    CurrentScope scope(this);
    // The qualified name matters: a plain FillRect here would call this method again without end.
    // The same goes for the wrappers below.
    Graphics::FillRect(x, y, width, height);
}

void Graphics3D::ClearRect(int x, int y, int width, int height)
{
    CurrentScope scope(this);
    Graphics::ClearRect(x, y, width, height);
}

void Graphics3D::DrawImage(Image* image, int x, int y)
{
    CurrentScope scope(this);
    Graphics::DrawImage(image, x, y);
}

void Graphics3D::DrawImage(Image* image, int x, int y, const Rect& srcRect)
{
    CurrentScope scope(this);
    Graphics::DrawImage(image, x, y, srcRect);
}

void Graphics3D::DrawImage(Image* image, int x, int y, int width, int height)
{
    CurrentScope scope(this);
    Graphics::DrawImage(image, x, y, width, height);
}

void Graphics3D::DrawImage(Image* image, const Rect& destRect, const Rect& srcRect)
{
    CurrentScope scope(this);
    Graphics::DrawImage(image, destRect, srcRect);
}

void Graphics3D::DrawImageF(Image* image, float x, float y)
{
    // whole() reads the image's size, so a null image has to be dropped first.
    if (image)
        DrawImageF(image, x, y, whole(image));
}

void Graphics3D::DrawImageF(Image* image, float x, float y, const Rect& srcRect)
{
    D3DDrawTarget* target = target_of(mDestImage);
    if (!image)
        return;
    if (!target || Scaling()) { // a scaled draw lands on whole pixels
        // floor keeps the rounding direction the same on both sides of zero: -0.5 goes to -1,
        // where a bare cast would give 0. The position is passed on without the translation, and
        // DrawImage opens its own scope.
        DrawImage(image, static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), srcRect);
        return;
    }
    CurrentScope scope(this);
    const FRect clip(mClipRect.mX, mClipRect.mY, mClipRect.mWidth, mClipRect.mHeight);
    target->draw_blt_f(image, x + mTransX, y + mTransY, srcRect, clip, image_color(), mDrawMode);
}

void Graphics3D::DrawImageRotatedF(Image* image, float x, float y, double angle, float rotCenterX, float rotCenterY,
                                   const Rect* srcRect)
{
    D3DDrawTarget* target = target_of(mDestImage);
    if (!image || !target)
        return;
    CurrentScope scope(this);
    target->draw_blt_rotated(image, x + mTransX, y + mTransY, srcRect ? *srcRect : whole(image), mClipRect,
                             image_color(), mDrawMode, angle, rotCenterX, rotCenterY);
}

void Graphics3D::DrawImageMirror(Image* image, int x, int y, const Rect& srcRect, bool mirror)
{
    DrawImageMirror(image, Rect(x, y, srcRect.mWidth, srcRect.mHeight), srcRect, mirror);
}

void Graphics3D::DrawImageMirror(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror)
{
    if (!mirror) {
        DrawImage(image, destRect, srcRect);
        return;
    }
    D3DDrawTarget* target = target_of(mDestImage);
    if (!image || !target)
        return;
    CurrentScope scope(this);
    // The destination rectangle holds whole pixels, so a fractional translation is rounded down
    // before it is added.
    const Rect dest = destRect.Offset(static_cast<int>(std::floor(mTransX)), static_cast<int>(std::floor(mTransY)));
    const bool same_size = dest.mWidth == srcRect.mWidth && dest.mHeight == srcRect.mHeight;
    // draw_blt_mirror receives no clip rectangle, so it is used just for an unscaled image that
    // lies wholly inside the clip. With a clip of (0, 0, 100, 100), a 20 by 20 image at (90, 0)
    // sticks out and takes the stretch path, which does get the clip. An image entirely outside
    // draws nothing.
    if (same_size && dest.Intersection(mClipRect) == dest)
        target->draw_blt_mirror(image, dest.mX, dest.mY, srcRect, image_color(), mDrawMode);
    else if (!dest.Intersection(mClipRect).IsEmpty())
        target->draw_stretch_blt(image, dest, srcRect, mClipRect, image_color(), mDrawMode, mFastStretch, true);
}

void Graphics3D::DrawImageMatrix(Image* image, const SexyMatrix3& matrix, float x, float y, const Rect* srcRect)
{
    D3DDrawTarget* target = target_of(mDestImage);
    if (!image || !target)
        return;
    CurrentScope scope(this);
    target->draw_blt_matrix(image, x + mTransX, y + mTransY, matrix, mClipRect, image_color(), mDrawMode,
                            srcRect ? *srcRect : whole(image), mLinearBlend);
}

void Graphics3D::DrawTrianglesTex(Image* texture, const MeshTriVertex (*triangles)[3], int count)
{
    if (!mDestImage || !triangles || count <= 0)
        return;
    CurrentScope scope(this);
    if (D3DDrawTarget* target = target_of(mDestImage)) {
        target->draw_triangles_2d(texture, triangles, count, image_color(), mDrawMode, mTransX, mTransY, mLinearBlend);
    } else if (auto* memory = dynamic_cast<ExtendedMemoryImage*>(mDestImage)) {
        // The memory routine is given the clip rectangle as an argument, unlike the target's call
        // above.
        draw_triangles_tex(*memory, texture, triangles, count, mClipRect, image_color(), mDrawMode, mTransX, mTransY,
                           mLinearBlend);
    }
}

void Graphics3D::DrawMeshTriangles(Image* texture, const MeshTriVertex (*triangles)[3], int count)
{
    D3DDrawTarget* target = target_of(mDestImage);
    if (!target || !triangles || count <= 0)
        return;
    // The matrices and the mesh placement are not among the arguments below; the target can reach
    // them just through its current graphics, so the scope must be open before the call.
    CurrentScope scope(this);
    target->draw_triangles_mesh(texture, triangles, count, image_color(), mDrawMode, mTransX, mTransY, mLinearBlend);
}

void Graphics3D::DrawLine(int x1, int y1, int x2, int y2)
{
    if (!mDestImage)
        return;
    CurrentScope scope(this);
    // Uses mColor itself, not image_color(), so a line takes the colour even while mColorizeImages
    // is off.
    mDestImage->DrawLine(x1 + mTransX, y1 + mTransY, x2 + mTransX, y2 + mTransY, mColor, mDrawMode);
}

void Graphics3D::DrawLineAA(int x1, int y1, int x2, int y2)
{
    if (!mDestImage)
        return;
    CurrentScope scope(this);
    mDestImage->DrawLineAA(x1 + mTransX, y1 + mTransY, x2 + mTransX, y2 + mTransY, mColor, mDrawMode);
}

void Graphics3D::PolyFill(const Point* points, int count)
{
    D3DDrawTarget* target = target_of(mDestImage);
    // Fewer than three points enclose no area.
    if (!target || !points || count < 3)
        return;
    CurrentScope scope(this);
    target->draw_fill_poly(points, count, mClipRect, mColor, mDrawMode, static_cast<int>(std::floor(mTransX)),
                           static_cast<int>(std::floor(mTransY)));
}

} // namespace Sexy
