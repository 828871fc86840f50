#pragma once
// Receives every mouse, touch and keyboard input of the widget manager after the widgets have
// had it. Positions are in the widget manager's coordinates; click counts are 1 (primary), 2
// (primary double), 3 (middle), -1 (secondary), -2 (secondary double); releases carry 1, -1 or 3.
namespace Sexy {

class InputProcessorBase {
public:
    virtual ~InputProcessorBase() = default;
    virtual void MouseMove(int x, int y) = 0;
    virtual void MouseDown(int x, int y, int clickCount) = 0;
    virtual void MouseUp(int x, int y, int clickCount) = 0;
    virtual void MouseWheel(int amount) = 0; // notches, positive away from the user
    virtual void MouseHover(int x, int y) = 0;
    virtual void RequestHoverTracking() = 0;
    virtual void TouchDown(int x, int y, int contactId) = 0;
    virtual void TouchMove(int x, int y, int contactId) = 0;
    virtual void TouchUp(int x, int y, int contactId) = 0;
    virtual void KeyUp(int keyCode) = 0;
    virtual void KeyDown(int keyCode) = 0;
    virtual void KeyChar(wchar_t ch) = 0;
};

} // namespace Sexy
