/*
 * Draws a slider and turns mouse input into its value. A press stores how far the mouse is from
 * the thumb's left edge, and drags keep that distance. The edge's position gives the value, and
 * drawing derives the position back from it.
 */
#include "sexy/Slider.h"

#include "sexy/Graphics.h"
#include "sexy/Image.h"

#include <algorithm>

namespace Sexy {

Slider::Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener)
    : mId(id), mListener(listener), mTrackImage(trackImage), mThumbImage(thumbImage)
{}

Slider::~Slider() = default;

void Slider::SetValue(double value) { mVal = std::clamp(value, 0.0, 1.0); }

int Slider::ThumbWidth() const { return mThumbImage ? mThumbImage->mWidth : 0; }

// Rounds to the nearest pixel: width 200, thumb 20 and value 0.5 give 90.
int Slider::ThumbX() const { return static_cast<int>(mVal * (mWidth - ThumbWidth()) + 0.5); }

void Slider::Draw(Graphics* g)
{
    if (mTrackImage)
        g->DrawImage(mTrackImage, 0, (mHeight - mTrackImage->mHeight) / 2, mWidth, mTrackImage->mHeight);
    if (mThumbImage)
        g->DrawImage(mThumbImage, ThumbX(), (mHeight - mThumbImage->mHeight) / 2);
}

void Slider::SetFromThumbX(int x)
{
    const int range = mWidth - ThumbWidth();
    const double old = mVal;
    // A track no wider than the thumb has one position.
    SetValue(range > 0 ? static_cast<double>(x) / range : 0.0);
    // Compared after clamping, so dragging on past an end is not reported again.
    if (mVal != old && mListener)
        mListener->SliderVal(mId, mVal);
}

void Slider::MouseDown(int x, int, int, int)
{
    const int thumb = ThumbX();
    if (x >= thumb && x < thumb + ThumbWidth()) {
        mDragging = true;
        mRelX = x - thumb;
    } else {
        // A click on the track moves the thumb's centre there and starts a drag.
        mDragging = true;
        mRelX = ThumbWidth() / 2;
        SetFromThumbX(x - mRelX);
    }
}

void Slider::MouseDrag(int x, int)
{
    if (mDragging)
        SetFromThumbX(x - mRelX);
}

void Slider::MouseUp(int, int, int, int) { mDragging = false; }

} // namespace Sexy
