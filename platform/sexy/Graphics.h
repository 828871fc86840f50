#pragma once
// A drawing context on an image: translation, clip rectangle (in the image's pixels), colour,
// draw mode and colourising. Drawing calls are clipped and translated here and handed to the
// destination image's drawing operations. Copying a graphics copies its state (not its stack).
#include "sexy/Color.h"
#include "sexy/Rect.h"
#include "sexy/SexyMatrix3.h"
#include "sexy/StateStack.h"

namespace Sexy {

class Image;

struct GraphicsState {
    Image* mDestImage = nullptr;
    float mTransX = 0;
    float mTransY = 0;
    Rect mClipRect; // in destination pixels
    Color mColor = Color::White;
    int mDrawMode = 0;            // DRAWMODE_NORMAL
    bool mColorizeImages = false; // images are multiplied by the colour
    bool mFastStretch = false;
    // What is drawn is scaled by (mScaleX, mScaleY) about the point (mScaleOrigX, mScaleOrigY) of
    // the destination's pixels; 1, 1 draws unscaled.
    float mScaleX = 1;
    float mScaleY = 1;
    float mScaleOrigX = 0;
    float mScaleOrigY = 0;
};

class Graphics : public GraphicsState {
public:
    explicit Graphics(Image* destImage = nullptr); // clip: the whole image
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics& other);
    virtual ~Graphics();

    void PushState();
    void PopState(); // no-op on an empty stack

    void SetColor(const Color& color) { mColor = color; }
    const Color& GetColor() const { return mColor; }
    void SetDrawMode(int drawMode) { mDrawMode = drawMode; }
    int GetDrawMode() const { return mDrawMode; }
    void SetColorizeImages(bool on) { mColorizeImages = on; }
    bool GetColorizeImages() const { return mColorizeImages; }
    void SetFastStretch(bool on) { mFastStretch = on; }
    // Scales what the fills and image draws draw by (scaleX, scaleY) about the point (origX,
    // origY), given in translated coordinates: a point p lands at origin + (p - origin) * scale.
    // Rectangles keep their edges on whole pixels, so scaled neighbours still meet.
    void SetScale(float scaleX, float scaleY, float origX, float origY);
    bool Scaling() const { return mScaleX != 1 || mScaleY != 1; }

    void Translate(int x, int y);
    void TranslateF(float x, float y);
    // Clip rectangles are given in translated coordinates.
    void SetClipRect(int x, int y, int width, int height); // replaces the clip (kept inside the image)
    void SetClipRect(const Rect& rect) { SetClipRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    void ClipRect(int x, int y, int width, int height); // narrows the clip
    void ClipRect(const Rect& rect) { ClipRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    void ClearClipRect(); // the whole image

    // Fills with the colour and draw mode.
    void FillRect(int x, int y, int width, int height);
    void FillRect(const Rect& rect) { FillRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    // The outline of the rectangle with the colour and draw mode, as the framework draws it: its
    // edges run from x to x + width and from y to y + height, both ends included.
    void DrawRect(int x, int y, int width, int height);
    // Sets the pixels to the colour, alpha included.
    void ClearRect(int x, int y, int width, int height);
    void ClearRect(const Rect& rect) { ClearRect(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }

    // Images are drawn with the draw mode, multiplied by the colour while colourising is on.
    void DrawImage(Image* image, int x, int y);
    void DrawImage(Image* image, int x, int y, const Rect& srcRect);
    void DrawImage(Image* image, int x, int y, int width, int height); // the whole image stretched
    void DrawImage(Image* image, const Rect& destRect, const Rect& srcRect);
    // The same, flipped left to right.
    void DrawImageMirror(Image* image, int x, int y, const Rect& srcRect);
    void DrawImageMirror(Image* image, const Rect& destRect, const Rect& srcRect);
    // The source rectangle centred on the origin, transformed by the matrix (rotated, scaled,
    // sheared) and moved by (x, y).
    void DrawImageMatrix(Image* image, const SexyMatrix3& matrix, float x, float y, const Rect& srcRect);

private:
    Rect Translated(int x, int y, int width, int height) const;
    // A rectangle of destination pixels scaled about the scale origin.
    Rect Scaled(const Rect& rect) const;
    // The part of the source at (x, y), or stretched into the destination, that lies inside the
    // clip rectangle, handed to the image's blit, flipped left to right when mirrored.
    void BltClipped(Image* image, int x, int y, const Rect& srcRect, bool mirror);
    void StretchBltClipped(Image* image, const Rect& destRect, const Rect& srcRect, bool mirror);
    Color ImageColor() const { return mColorizeImages ? mColor : Color::White; }

    // Deep enough for the widget trees of the screens without taking memory in a frame.
    StateStack<GraphicsState, 24> mStateStack;
};

} // namespace Sexy
