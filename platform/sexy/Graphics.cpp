/*
 * Turns drawing calls in local coordinates into calls on the destination image. A rectangle is
 * moved by the translation, then scaled about the scale origin, then held to the clip rectangle,
 * which is in destination pixels. Fills and plain copies are cut to the clip here, while stretched
 * and matrix draws hand the clip to the image. PushState and PopState save and restore the
 * GraphicsState part. Without a destination image nothing is drawn.
 */
#include "sexy/Graphics.h"

#include "sexy/Image.h"
#include "sexy/MemoryImage.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>

namespace Sexy {

namespace {

// std::floor of a translation as an int without the rounding sequence it compiles to on every
// draw; exact for any value an int holds (a float beyond 2^24 is whole already).
int floor_to_int(float v)
{
    const int t = static_cast<int>(v);
    // The cast cuts toward zero, so negative fractions need one less: -2.5 becomes -2, which is
    // greater, and gives -3.
    return t - (static_cast<float>(t) > v ? 1 : 0);
}

Rect image_rect(const Image* image) { return image ? Rect(0, 0, image->mWidth, image->mHeight) : Rect(); }
} // namespace

Graphics::Graphics(Image* destImage)
{
    mDestImage = destImage;
    mClipRect = image_rect(destImage);
}

Graphics::Graphics(const Graphics& other) : GraphicsState(other) {}

Graphics& Graphics::operator=(const Graphics& other)
{
    GraphicsState::operator=(other);
    return *this;
}

Graphics::~Graphics() = default;

void Graphics::PushState() { mStateStack.push(*this); }

void Graphics::PopState()
{
    // A pop without a matching push changes nothing.
    if (mStateStack.empty())
        return;
    GraphicsState::operator=(mStateStack.top());
    mStateStack.pop();
}

void Graphics::Translate(int x, int y)
{
    mTransX += static_cast<float>(x);
    mTransY += static_cast<float>(y);
}

void Graphics::TranslateF(float x, float y)
{
    mTransX += x;
    mTransY += y;
}

Rect Graphics::Translated(int x, int y, int width, int height) const
{
    return Rect(x + floor_to_int(mTransX), y + floor_to_int(mTransY), width, height);
}

// The origin is fixed with the translation of this moment. A later Translate moves what is drawn
// but not the origin, so translate first if the origin should follow.
void Graphics::SetScale(float scaleX, float scaleY, float origX, float origY)
{
    mScaleX = scaleX;
    mScaleY = scaleY;
    mScaleOrigX = origX + mTransX;
    mScaleOrigY = origY + mTransY;
}

// Scales the edges, not the size, so that neighbours still meet. At 1.5 from origin 0, the pixels
// 0 to 1 and 1 to 2 become 0 to 2 and 2 to 3, without gap or overlap.
Rect Graphics::Scaled(const Rect& rect) const
{
    auto edge = [](float origin, int at, float scale) {
        const double v = std::floor(double(origin) + (double(at) - double(origin)) * double(scale) + 0.5);
        // Limited while still a double, since converting a value an int cannot hold is undefined.
        return static_cast<int>(std::clamp(v, double(INT32_MIN), double(INT32_MAX)));
    };
    const int x0 = edge(mScaleOrigX, rect.mX, mScaleX), x1 = edge(mScaleOrigX, rect.mX + rect.mWidth, mScaleX);
    const int y0 = edge(mScaleOrigY, rect.mY, mScaleY), y1 = edge(mScaleOrigY, rect.mY + rect.mHeight, mScaleY);
    // A negative scale swaps the edges, so the smaller one is taken as the start.
    const int left = std::min(x0, x1), top = std::min(y0, y1);
    // The distance between two int edges can exceed an int, so it is taken in 64 bits and capped.
    return Rect(left, top, static_cast<int>(std::min<int64_t>(int64_t(std::max(x0, x1)) - left, INT32_MAX)),
                static_cast<int>(std::min<int64_t>(int64_t(std::max(y0, y1)) - top, INT32_MAX)));
}

// Replaces the clip and can widen it again up to the image's bounds, while ClipRect only narrows
// it. Both apply the translation but not the scale.
void Graphics::SetClipRect(int x, int y, int width, int height)
{
    mClipRect = Translated(x, y, width, height).Intersection(image_rect(mDestImage));
}

void Graphics::ClipRect(int x, int y, int width, int height)
{
    mClipRect = mClipRect.Intersection(Translated(x, y, width, height));
}

void Graphics::ClearClipRect() { mClipRect = image_rect(mDestImage); }

void Graphics::FillRect(int x, int y, int width, int height)
{
    if (!mDestImage)
        return;
    Rect r = Translated(x, y, width, height);
    // Scaling comes after the translation because the scale origin already contains it, and before
    // the clip because the clip is not scaled.
    if (Scaling())
        r = Scaled(r);
    r = r.Intersection(mClipRect);
    if (!r.IsEmpty())
        mDestImage->FillRect(r, mColor, mDrawMode);
}

// The outline covers width + 1 by height + 1 pixels. For 3 by 2 at the origin, rows 0 and 2 run
// from x = 0 to 3 and the sides fill only row 1, ten pixels in all.
void Graphics::DrawRect(int x, int y, int width, int height)
{
    if (width < 0 || height < 0)
        return;
    // Four fills that never overlap, so a blended outline is blended once at every pixel.
    FillRect(x, y, width + 1, 1);
    // With no height the top and bottom rows are the same, and a second fill would blend it twice.
    if (height == 0)
        return;
    FillRect(x, y + height, width + 1, 1);
    FillRect(x, y + 1, 1, height - 1);
    if (width > 0)
        FillRect(x + width, y + 1, 1, height - 1);
}

void Graphics::ClearRect(int x, int y, int width, int height)
{
    if (!mDestImage)
        return;
    Rect r = Translated(x, y, width, height);
    if (Scaling())
        r = Scaled(r);
    r = r.Intersection(mClipRect);
    if (!r.IsEmpty())
        mDestImage->ClearRect(r, mColor);
}

void Graphics::DrawImage(Image* image, int x, int y)
{
    if (image)
        DrawImage(image, x, y, Rect(0, 0, image->mWidth, image->mHeight));
}

void Graphics::DrawImage(Image* image, int x, int y, const Rect& srcRect) { BltClipped(image, x, y, srcRect, false); }

void Graphics::DrawImage(Image* image, int x, int y, int width, int height)
{
    if (image)
        DrawImage(image, Rect(x, y, width, height), Rect(0, 0, image->mWidth, image->mHeight));
}

void Graphics::DrawImage(Image* image, const Rect& destRect, const Rect& srcRect)
{
    StretchBltClipped(image, destRect, srcRect, false);
}

void Graphics::DrawImageMirror(Image* image, int x, int y, const Rect& srcRect)
{
    BltClipped(image, x, y, srcRect, true);
}

void Graphics::DrawImageMirror(Image* image, const Rect& destRect, const Rect& srcRect)
{
    StretchBltClipped(image, destRect, srcRect, true);
}

// Passes on to StretchBltClipped only while scaling, and that passes back only while not scaling,
// so the two cannot call each other forever.
void Graphics::BltClipped(Image* image, int x, int y, const Rect& srcRect, bool mirror)
{
    if (!mDestImage || !image)
        return;
    if (Scaling()) {
        StretchBltClipped(image, Rect(x, y, srcRect.mWidth, srcRect.mHeight), srcRect, mirror);
        return;
    }
    Rect dest = Translated(x, y, srcRect.mWidth, srcRect.mHeight);
    Rect visible = dest.Intersection(mClipRect);
    if (visible.IsEmpty())
        return;
    // Hand over only the part inside the clip rectangle; mirrored, the visible part's columns come
    // from the other side of the source.
    const int cut_x = mirror ? (dest.mX + dest.mWidth) - (visible.mX + visible.mWidth) : visible.mX - dest.mX;
    // For source columns 10 to 29 drawn at x = 0 with a clip starting at 5, the plain copy takes
    // columns 15 to 29. Mirrored, cut_x is 0 and it takes 10 to 24.
    Rect src(srcRect.mX + cut_x, srcRect.mY + visible.mY - dest.mY, visible.mWidth, visible.mHeight);
    if (mirror)
        mDestImage->BltMirror(image, visible.mX, visible.mY, src, ImageColor(), mDrawMode);
    else
        mDestImage->Blt(image, visible.mX, visible.mY, src, ImageColor(), mDrawMode);
}

void Graphics::StretchBltClipped(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror)
{
    if (!mDestImage || !image)
        return;
    // Equal sizes need no stretching, so the plain copy does.
    if (!Scaling() && destRect.mWidth == srcRect.mWidth && destRect.mHeight == srcRect.mHeight) {
        BltClipped(image, destRect.mX, destRect.mY, srcRect, mirror);
        return;
    }
    Rect dest = Translated(destRect.mX, destRect.mY, destRect.mWidth, destRect.mHeight);
    if (Scaling())
        dest = Scaled(dest);
    if (dest.IsEmpty())
        return;
    // The destination is only tested here, not cut: the image needs the full rectangle to keep the
    // stretch ratio, and gets the clip beside it.
    if (dest.Intersection(mClipRect).IsEmpty())
        return;
    if (mirror)
        mDestImage->StretchBltMirror(image, dest, srcRect, mClipRect, ImageColor(), mDrawMode, mFastStretch);
    else
        mDestImage->StretchBlt(image, dest, srcRect, mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageMatrix(Image* image, const SexyMatrix3& matrix, float x, float y, const Rect& srcRect)
{
    if (!mDestImage || !image)
        return;
    // The translation keeps its fraction here, unlike in Translated, which rounds it down to whole
    // pixels.
    float at_x = x + mTransX, at_y = y + mTransY;
    if (!Scaling()) {
        mDestImage->BltMatrix(image, at_x, at_y, matrix, mClipRect, ImageColor(), mDrawMode, srcRect);
        return;
    }
    // The position moves away from the scale origin: with the origin at 100 and a scale of 2, 110
    // becomes 120. The matrix is scaled as well, so the image grows along with its distance.
    at_x = mScaleOrigX + (at_x - mScaleOrigX) * mScaleX;
    at_y = mScaleOrigY + (at_y - mScaleOrigY) * mScaleY;
    mDestImage->BltMatrix(image, at_x, at_y, SexyMatrix3::scaling(mScaleX, mScaleY) * matrix, mClipRect, ImageColor(),
                          mDrawMode, srcRect);
}

} // namespace Sexy
