#pragma once
// A widget: a rectangle of the window that is updated and drawn every frame and receives mouse
// and keyboard input from the widget manager. Mouse positions are in the widget's own
// coordinates; button 0 is the primary, 1 the secondary and 2 the middle button.
#include "sexy/KeyCodes.h"
#include "sexy/WidgetContainer.h"

namespace Sexy {

class Widget : public WidgetContainer {
public:
    Widget();
    ~Widget() override;

    virtual void Resize(int x, int y, int width, int height);
    void Resize(const Rect& rect) { Resize(rect.mX, rect.mY, rect.mWidth, rect.mHeight); }
    virtual void Move(int x, int y) { Resize(x, y, mWidth, mHeight); }
    virtual void SetVisible(bool visible);
    virtual void SetDisabled(bool disabled);

    // Whether a point in the parent's coordinates lies in the widget.
    bool Contains(int x, int y) const { return GetRect().Contains(x, y); }
    // Refines hit testing at a point inside the rectangle (own coordinates).
    virtual bool IsPointVisible(int, int) { return true; }

    virtual void Draw(Graphics*) {}
    void DrawAll(ModalFlags* flags, Graphics* g) override;
    void UpdateAll(ModalFlags* flags) override;
    void UpdateFAll(ModalFlags* flags, float frac) override;

    virtual void MouseEnter() {}
    virtual void MouseLeave() {}
    virtual void MouseMove(int, int) {}
    virtual void MouseDrag(int, int) {} // moves while a button pressed on this widget is held
    virtual void MouseDown(int, int, int /*button*/, int /*clickCount: 1 or 2*/) {}
    virtual void MouseUp(int, int, int /*button*/, int /*clickCount of the press*/) {}
    virtual void MouseWheel(int) {}
    virtual void KeyDown(KeyCode) {}
    virtual void KeyUp(KeyCode) {}
    virtual void KeyChar(wchar_t) {}
    virtual void GotFocus() {}
    virtual void LostFocus() {}

    // The shown protocol: every update and every draw of the widget marks it shown (calling
    // ShownHook when the flag was clear) and then calls the ShownHook of each child, whatever
    // their flags. MarkHidden is the counterpart, run only when asked.
    virtual void ShownHook() {}
    virtual void HiddenHook() {}
    void MarkShown();
    void MarkHidden();

    bool mVisible = true;
    bool mDisabled = false;
    bool mHasFocus = false;
    bool mIsOver = false;
    bool mIsDown = false;
    bool mDoFinger = false; // the hand cursor is shown over the widget
    bool mShown = false;
};

} // namespace Sexy
