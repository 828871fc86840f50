#include "sexy/Graphics.h"

#include "sexy/Image.h"
#include "sexy/MemoryImage.h"

#include <cmath>
#include <memory>

namespace Sexy {

namespace {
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

void Graphics::PushState() { mStateStack.push_back(*this); }

void Graphics::PopState()
{
    if (mStateStack.empty())
        return;
    GraphicsState::operator=(mStateStack.back());
    mStateStack.pop_back();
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
    return Rect(x + static_cast<int>(std::floor(mTransX)), y + static_cast<int>(std::floor(mTransY)), width, height);
}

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
    Rect r = Translated(x, y, width, height).Intersection(mClipRect);
    if (!r.IsEmpty())
        mDestImage->FillRect(r, mColor, mDrawMode);
}

void Graphics::ClearRect(int x, int y, int width, int height)
{
    if (!mDestImage)
        return;
    Rect r = Translated(x, y, width, height).Intersection(mClipRect);
    if (!r.IsEmpty())
        mDestImage->ClearRect(r, mColor);
}

void Graphics::DrawImage(Image* image, int x, int y)
{
    if (image)
        DrawImage(image, x, y, Rect(0, 0, image->mWidth, image->mHeight));
}

void Graphics::DrawImage(Image* image, int x, int y, const Rect& srcRect)
{
    if (!mDestImage || !image)
        return;
    Rect dest = Translated(x, y, srcRect.mWidth, srcRect.mHeight);
    Rect visible = dest.Intersection(mClipRect);
    if (visible.IsEmpty())
        return;
    // Hand over only the part inside the clip rectangle.
    Rect src(srcRect.mX + visible.mX - dest.mX, srcRect.mY + visible.mY - dest.mY, visible.mWidth, visible.mHeight);
    mDestImage->Blt(image, visible.mX, visible.mY, src, ImageColor(), mDrawMode);
}

void Graphics::DrawImage(Image* image, int x, int y, int width, int height)
{
    if (image)
        DrawImage(image, Rect(x, y, width, height), Rect(0, 0, image->mWidth, image->mHeight));
}

void Graphics::DrawImage(Image* image, const Rect& destRect, const Rect& srcRect)
{
    if (!mDestImage || !image)
        return;
    if (destRect.mWidth == srcRect.mWidth && destRect.mHeight == srcRect.mHeight) {
        DrawImage(image, destRect.mX, destRect.mY, srcRect);
        return;
    }
    Rect dest = Translated(destRect.mX, destRect.mY, destRect.mWidth, destRect.mHeight);
    if (dest.Intersection(mClipRect).IsEmpty())
        return;
    mDestImage->StretchBlt(image, dest, srcRect, mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageMirror(Image* image, int x, int y, const Rect& srcRect)
{
    if (!mDestImage || !image)
        return;
    Rect dest = Translated(x, y, srcRect.mWidth, srcRect.mHeight);
    Rect visible = dest.Intersection(mClipRect);
    if (visible.IsEmpty())
        return;
    // The visible part's columns come from the other side of the source.
    Rect src(srcRect.mX + (dest.mX + dest.mWidth) - (visible.mX + visible.mWidth), srcRect.mY + visible.mY - dest.mY,
             visible.mWidth, visible.mHeight);
    mDestImage->BltMirror(image, visible.mX, visible.mY, src, ImageColor(), mDrawMode);
}

void Graphics::DrawImageMirror(Image* image, const Rect& destRect, const Rect& srcRect)
{
    if (!mDestImage || !image)
        return;
    if (destRect.mWidth == srcRect.mWidth && destRect.mHeight == srcRect.mHeight) {
        DrawImageMirror(image, destRect.mX, destRect.mY, srcRect);
        return;
    }
    Rect dest = Translated(destRect.mX, destRect.mY, destRect.mWidth, destRect.mHeight);
    if (dest.Intersection(mClipRect).IsEmpty())
        return;
    mDestImage->StretchBltMirror(image, dest, srcRect, mClipRect, ImageColor(), mDrawMode, mFastStretch);
}

void Graphics::DrawImageMatrix(Image* image, const SexyMatrix3& matrix, float x, float y, const Rect& srcRect)
{
    if (!mDestImage || !image)
        return;
    mDestImage->BltMatrix(image, x + mTransX, y + mTransY, matrix, mClipRect, ImageColor(), mDrawMode, srcRect);
}

} // namespace Sexy
