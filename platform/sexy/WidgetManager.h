#pragma once
// The root of the widget tree: its children are the top-level widgets of the window. Once per
// tick it updates and draws the tree; it routes mouse input to the topmost widget under the
// cursor that accepts mouse input (and holds it for the pressed widget until the release),
// keyboard input to the focus widget, and then every input to the input processor when one is
// installed. Coordinates are those of the application's screen (0, 0 to width, height).
#include <memory>

#include "sexy/InputProcessorBase.h"
#include "sexy/KeyCodes.h"
#include "sexy/WidgetContainer.h"
#include "sexy/WidgetsFaderEffect.h"

namespace Sexy {

class SexyAppBase;

class WidgetManager : public WidgetContainer {
public:
    explicit WidgetManager(SexyAppBase* app); // the application may be null
    ~WidgetManager() override;

    // Forgets a widget and everything below it as the focus, hovered, pressed or popup widget.
    void DisableWidget(Widget* widget);

    void SetFocus(Widget* widget); // null clears the focus
    // The topmost widget at a point that takes mouse input, with the point in its coordinates.
    Widget* GetWidgetAt(int x, int y, int* widgetX = nullptr, int* widgetY = nullptr);
    // The flags in effect for a widget of this tree.
    int GetWidgetFlags(const Widget* widget) const;
    void InitModalFlags(ModalFlags* flags) const;

    // The one popup widget (a tooltip, a menu): setting it adds it on top, replacing the last one.
    void SetPopupCommandWidget(Widget* widget);
    void RemovePopupCommandWidget();

    void SetInputProcessor(std::shared_ptr<InputProcessorBase> processor) { mInputProcessor = std::move(processor); }
    const std::shared_ptr<InputProcessorBase>& GetInputProcessor() const { return mInputProcessor; }

    // The manager's area and the rectangle of the window's client area that maps onto it.
    void Resize(const Rect& area, const Rect& mouseSourceRect);
    // Maps a client-area point into the area, clamped inside it.
    void RemapMouse(int& x, int& y) const;
    // The client-area point that RemapMouse maps onto a point of the area.
    void UnmapMouse(int& x, int& y) const;

    // The fader: the widgets drawn before the faded-over widget go through the effect. Letting go
    // of the faded-over widget forgets it and keeps the effect.
    void SetFader(Widget* widget, std::shared_ptr<WidgetsFaderEffect> effect);
    Widget* GetFadedWidget() const { return mFadedWidget; }
    const std::shared_ptr<WidgetsFaderEffect>& GetFaderEffect() const { return mFaderEffect; }
    // Draws a widget of the drawing in progress as usual (for fader effects).
    void DrawWidgetPlain(Widget* widget, Graphics* g);
    // Draws one widget at the graphics' current translation, through the fader when it applies.
    void DrawWidget(Widget* widget, ModalFlags* flags, Graphics* g);

    // Hover tracking: after the cursor rested for the given time (counted in update ticks), the
    // input processor's MouseHover receives its position once. A new request restarts the time.
    void RequestHover(int hoverMs);

    void UpdateFrame();
    void UpdateFrameF(float frac);
    void DrawScreen(Graphics* g);

    // Input in the manager's coordinates; click counts as InputProcessorBase describes them.
    void MouseMove(int x, int y);
    void MouseDown(int x, int y, int clickCount);
    void MouseUp(int x, int y, int clickCount);
    void MouseWheel(int amount);
    void MouseExit(); // the cursor left the window
    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    void KeyChar(wchar_t ch);
    // Touch contacts, handed to the input processor.
    void TouchDown(int x, int y, int contactId);
    void TouchMove(int x, int y, int contactId);
    void TouchUp(int x, int y, int contactId);
    void GotFocus();
    void LostFocus(); // releases every key still down
    bool IsKeyDown(KeyCode key) const;

    SexyAppBase* mApp;
    int mWidgetFlags = WIDGETFLAGS_UPDATE | WIDGETFLAGS_MARK_DIRTY | WIDGETFLAGS_DRAW | WIDGETFLAGS_CLIP;
    Widget* mFocusWidget = nullptr;
    Widget* mOverWidget = nullptr;
    Widget* mLastDownWidget = nullptr;
    Widget* mPopupCommandWidget = nullptr;
    int mDownButtons = 0; // bit per button held
    int mLastMouseX = 0;
    int mLastMouseY = 0;
    bool mMouseIn = false;
    bool mHasFocus = true;
    bool mKeyDown[KEYCODE_COUNT] = {};
    Rect mMouseDestRect;
    Rect mMouseSourceRect;

protected:
    WidgetManager* ManagerOfChildren() override { return this; }

private:
    void UpdateOver(int x, int y);
    std::shared_ptr<InputProcessorBase> mInputProcessor;
    Widget* mFadedWidget = nullptr;
    std::shared_ptr<WidgetsFaderEffect> mFaderEffect;
    ModalFlags* mDrawingFlags = nullptr;
    int mHoverRemainingMs = 0;
    int mPressClicks[3] = {1, 1, 1};
};

} // namespace Sexy
