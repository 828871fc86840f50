#pragma once
// A value slider: a track image and a thumb image dragged along it horizontally, the value a
// double from 0 to 1. A change made with the mouse is told to the listener with the slider's id.
#include "sexy/Widget.h"

namespace Sexy {

class Image;

class SliderListener {
public:
    virtual ~SliderListener() = default;
    virtual void SliderVal(int id, double value) = 0;
};

class Slider : public Widget {
public:
    Slider(Image* trackImage, Image* thumbImage, int id, SliderListener* listener);
    ~Slider() override;

    // Kept within 0 to 1; the listener is not told.
    virtual void SetValue(double value);
    double GetValue() const { return mVal; }

    void Draw(Graphics* g) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseDrag(int x, int y) override;
    void MouseUp(int x, int y, int button, int clickCount) override;

    int mId;
    SliderListener* mListener;
    Image* mTrackImage;
    Image* mThumbImage;
    double mVal = 0;
    bool mDragging = false;
    int mRelX = 0;

private:
    int ThumbWidth() const;
    int ThumbX() const;
    void SetFromThumbX(int x);
};

} // namespace Sexy
