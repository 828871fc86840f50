/*
 * Routes window input to widgets and runs the frame walks over the tree. Mouse positions are
 * hit-tested, and the results are remembered as the widget under the mouse, the pressed widget and
 * the focus, which later events go to. These pointers own nothing, so DisableWidget must clear
 * them when a widget is removed, hidden or disabled. Callbacks may change the tree, so state is
 * often updated before a call and the widget checked again after one. The input processor, when
 * set, is told after the widgets.
 */
#include "sexy/WidgetManager.h"

#include "sexy/Graphics.h"
#include "sexy/SexyAppBase.h"
#include "sexy/Widget.h"

#include <algorithm>

namespace Sexy {

namespace {

bool is_within(const WidgetContainer* node, const Widget* root)
{
    for (; node; node = node->mParent)
        if (node == root)
            return true;
    return false;
}

// Searches the topmost child first and descends before testing the widget itself, so a child wins
// over its parent. x and y are in node's coordinates: with x = 120, a child at mX = 100 is tested
// at 20. A hidden or disabled widget takes its whole subtree out of the search.
Widget* find_at(WidgetContainer* node, int x, int y, int flags, int* wx, int* wy)
{
    for (auto it = node->mWidgets.rbegin(); it != node->mWidgets.rend(); ++it) {
        Widget* w = *it;
        if (!w->mVisible || w->mDisabled)
            continue;
        int f = GetModFlags(flags, w->mWidgetFlagsMod);
        int lx = x - w->mX, ly = y - w->mY;
        bool inside = lx >= 0 && ly >= 0 && lx < w->mWidth && ly < w->mHeight;
        // Without clipping, children may reach outside their parent's rectangle and must still be
        // found.
        if (!inside && (f & WIDGETFLAGS_CLIP))
            continue;
        if (Widget* hit = find_at(w, lx, ly, f, wx, wy))
            return hit;
        if (inside && (f & WIDGETFLAGS_ALLOW_MOUSE) && w->IsPointVisible(lx, ly)) {
            *wx = lx;
            *wy = ly;
            return w;
        }
    }
    return nullptr;
}

// Button of a click count: 1 and 2 primary, -1 and -2 secondary, 3 middle; -1 for others.
int button_of(int clickCount)
{
    switch (clickCount) {
    case 1:
    case 2: return 0;
    case -1:
    case -2: return 1;
    case 3: return 2;
    default: return -1;
    }
}

} // namespace

// Set to itself so that DrawChildren, run on this object, finds the fader.
WidgetManager::WidgetManager(SexyAppBase* app) : mApp(app) { mWidgetManager = this; }

WidgetManager::~WidgetManager()
{
    mFocusWidget = mOverWidget = mLastDownWidget = mPopupCommandWidget = nullptr;
    // The children leave here because RemoveWidget calls DisableWidget, which needs the manager's
    // members; the base destructor runs after those are gone.
    while (!mWidgets.empty())
        RemoveWidget(mWidgets.front());
}

// Forgets the widget and everything below it, without calling MouseLeave or LostFocus. The parent
// links must still be intact.
void WidgetManager::DisableWidget(Widget* widget)
{
    if (!widget)
        return;
    if (is_within(mOverWidget, widget)) {
        mOverWidget->mIsOver = false;
        mOverWidget = nullptr;
    }
    if (is_within(mLastDownWidget, widget)) {
        mLastDownWidget->mIsDown = false;
        mLastDownWidget = nullptr;
    }
    if (is_within(mFocusWidget, widget)) {
        mFocusWidget->mHasFocus = false;
        mFocusWidget = nullptr;
    }
    if (is_within(mPopupCommandWidget, widget))
        mPopupCommandWidget = nullptr;
    if (is_within(mFadedWidget, widget))
        mFadedWidget = nullptr;
}

void WidgetManager::SetFader(Widget* widget, std::shared_ptr<WidgetsFaderEffect> effect)
{
    mFadedWidget = widget;
    mFaderEffect = std::move(effect);
}

void WidgetManager::DrawWidgetPlain(Widget* widget, Graphics* g)
{
    ModalFlags flags;
    // During a draw_widget call the flags of the running walk are used, so the widget draws as it
    // would without the effect.
    if (mDrawingFlags)
        flags = *mDrawingFlags;
    else
        InitModalFlags(&flags);
    widget->DrawAll(&flags, g);
}

void WidgetManager::DrawWidget(Widget* widget, ModalFlags* flags, Graphics* g)
{
    WidgetsFaderEffect* effect = mFaderEffect.get();
    if (effect && effect->is_pending() && widget == mFadedWidget && widget->mVisible) {
        g->PushState();
        effect->draw_fade(g);
        g->PopState();
    }
    // While the effect is pending and its widget visible, every widget that comes through here is
    // drawn by the effect, not just the faded one.
    if (effect && effect->is_pending() && mFadedWidget && mFadedWidget->mVisible) {
        // Saved and restored because drawing a widget can lead to nested DrawWidget calls for its
        // children.
        ModalFlags* outer = mDrawingFlags;
        mDrawingFlags = flags;
        effect->draw_widget(widget, g);
        mDrawingFlags = outer;
        return;
    }
    widget->DrawAll(flags, g);
}

// A delay of zero or less becomes 1, because UpdateFrame takes 0 to mean no request.
void WidgetManager::RequestHover(int hoverMs) { mHoverRemainingMs = hoverMs > 0 ? hoverMs : 1; }

void WidgetManager::SetFocus(Widget* widget)
{
    if (widget == mFocusWidget)
        return;
    if (Widget* old = mFocusWidget) {
        // Cleared before the callback, so code run by LostFocus sees no focused widget.
        mFocusWidget = nullptr;
        old->mHasFocus = false;
        old->LostFocus();
    }
    // A widget outside this manager's tree only ends the old focus. While the manager has no focus
    // itself, the widget is remembered and its GotFocus waits for the manager's.
    if (widget && widget->mWidgetManager == this) {
        mFocusWidget = widget;
        widget->mHasFocus = mHasFocus;
        if (mHasFocus)
            widget->GotFocus();
    }
}

Widget* WidgetManager::GetWidgetAt(int x, int y, int* widgetX, int* widgetY)
{
    ModalFlags flags;
    InitModalFlags(&flags);
    int lx = 0, ly = 0;
    Widget* w = find_at(this, x, y, flags.GetFlags(), &lx, &ly);
    if (widgetX)
        *widgetX = lx;
    if (widgetY)
        *widgetY = ly;
    return w;
}

int WidgetManager::GetWidgetFlags(const Widget* widget) const
{
    if (!widget)
        return 0;
    const Widget* chain[64];
    int n = 0;
    const WidgetContainer* node = widget;
    for (; node && node != this; node = node->mParent)
        if (n < 64)
            chain[n++] = static_cast<const Widget*>(node);
    if (node != this)
        return 0; // not in this tree
    ModalFlags flags;
    InitModalFlags(&flags);
    int f = flags.GetFlags();
    // The chain was collected from the widget upwards, so it is applied backwards: flags pass from
    // the root down, as in the draw walk.
    while (n > 0)
        f = GetModFlags(f, chain[--n]->mWidgetFlagsMod);
    return f;
}

void WidgetManager::InitModalFlags(ModalFlags* flags) const
{
    flags->mIsOver = true;
    flags->mOverFlags = mWidgetFlags;
    flags->mUnderFlags = mWidgetFlags;
}

void WidgetManager::SetPopupCommandWidget(Widget* widget)
{
    RemovePopupCommandWidget();
    if (!widget)
        return;
    AddWidget(widget);
    // Set last: if AddWidget takes the widget from a former parent, DisableWidget would clear the
    // pointer.
    mPopupCommandWidget = widget;
}

void WidgetManager::RemovePopupCommandWidget()
{
    if (Widget* w = mPopupCommandWidget) {
        mPopupCommandWidget = nullptr;
        RemoveWidget(w);
    }
}

void WidgetManager::Resize(const Rect& area, const Rect& mouseSourceRect)
{
    mX = area.mX;
    mY = area.mY;
    mWidth = area.mWidth;
    mHeight = area.mHeight;
    mMouseDestRect = area;
    mMouseSourceRect = mouseSourceRect;
}

void WidgetManager::UnmapMouse(int& x, int& y) const
{
    const Rect& s = mMouseSourceRect;
    const Rect& d = mMouseDestRect;
    if (s.mWidth > 0 && s.mHeight > 0 && d.mWidth > 0 && d.mHeight > 0) {
        // The product is taken in 64 bits so that it cannot overflow. With a source 800 wide at 0
        // and a destination 1600 wide at 100, x = 500 gives 400 * 800 / 1600 = 200.
        x = static_cast<int>(s.mX + static_cast<int64_t>(x - d.mX) * s.mWidth / d.mWidth);
        y = static_cast<int>(s.mY + static_cast<int64_t>(y - d.mY) * s.mHeight / d.mHeight);
    }
}

void WidgetManager::RemapMouse(int& x, int& y) const
{
    const Rect& s = mMouseSourceRect;
    const Rect& d = mMouseDestRect;
    if (s.mWidth > 0 && s.mHeight > 0) {
        x = static_cast<int>(d.mX + static_cast<int64_t>(x - s.mX) * d.mWidth / s.mWidth);
        y = static_cast<int>(d.mY + static_cast<int64_t>(y - s.mY) * d.mHeight / s.mHeight);
    }
    // Keeps the result on a pixel of the destination: 1600 wide at 100 allows 100 to 1699.
    if (d.mWidth > 0)
        x = std::clamp(x, d.mX, d.mX + d.mWidth - 1);
    if (d.mHeight > 0)
        y = std::clamp(y, d.mY, d.mY + d.mHeight - 1);
}

void WidgetManager::UpdateFrame()
{
    ModalFlags flags;
    InitModalFlags(&flags);
    ++mUpdateCnt;
    const int frameMs = mApp ? mApp->mFrameTime : 10;
    if (mFaderEffect)
        mFaderEffect->update(static_cast<float>(frameMs) / 1000.0f);
    // With 10 ms frames a request of 25 fires on the third: 15, 5, then -5.
    if (mHoverRemainingMs > 0) {
        mHoverRemainingMs -= frameMs;
        if (mHoverRemainingMs <= 0) {
            mHoverRemainingMs = 0;
            if (mInputProcessor && mMouseIn)
                mInputProcessor->MouseHover(mLastMouseX, mLastMouseY);
        }
    }
    UpdateAll(&flags);
}

void WidgetManager::UpdateFrameF(float frac)
{
    ModalFlags flags;
    InitModalFlags(&flags);
    UpdateFAll(&flags, frac);
}

void WidgetManager::DrawScreen(Graphics* g)
{
    ModalFlags flags;
    InitModalFlags(&flags);
    if (mFaderEffect)
        mFaderEffect->arm();
    DrawChildren(&flags, g);
}

void WidgetManager::UpdateOver(int x, int y)
{
    int lx = 0, ly = 0;
    Widget* w = mMouseIn ? GetWidgetAt(x, y, &lx, &ly) : nullptr;
    if (w != mOverWidget) {
        if (Widget* old = mOverWidget) {
            mOverWidget = nullptr;
            old->mIsOver = false;
            old->MouseLeave();
        }
        // A widget that the leave took out of the tree is not entered.
        if (w && w->mWidgetManager == this && GetWidgetAt(x, y, &lx, &ly) == w) {
            mOverWidget = w;
            w->mIsOver = true;
            w->MouseEnter();
        }
    }
    // Switches only between hand and pointer, so another cursor set by the application stays while
    // no hand is wanted.
    if (mApp) {
        bool finger = mOverWidget && mOverWidget->mDoFinger;
        if (finger && mApp->mCursorNum != CURSOR_HAND)
            mApp->SetCursor(CURSOR_HAND);
        else if (!finger && mApp->mCursorNum == CURSOR_HAND)
            mApp->SetCursor(CURSOR_POINTER);
    }
}

void WidgetManager::MouseMove(int x, int y)
{
    mLastMouseX = x;
    mLastMouseY = y;
    mMouseIn = true;
    UpdateOver(x, y);
    // A press captures the mouse: drags go to the pressed widget even outside its rectangle, and
    // no widget gets MouseMove meanwhile.
    if (mDownButtons && mLastDownWidget) {
        Point p = mLastDownWidget->GetAbsPos();
        mLastDownWidget->MouseDrag(x - p.mX, y - p.mY);
    } else if (mOverWidget) {
        Point p = mOverWidget->GetAbsPos();
        mOverWidget->MouseMove(x - p.mX, y - p.mY);
    }
    if (mInputProcessor)
        mInputProcessor->MouseMove(x, y);
}

void WidgetManager::MouseDown(int x, int y, int clickCount)
{
    int button = button_of(clickCount);
    if (button < 0)
        return;
    mLastMouseX = x;
    mLastMouseY = y;
    mMouseIn = true;
    mDownButtons |= 1 << button;
    // Kept for the release, whose MouseUp gets the same count: -2 stores 2, and 3 stores 1.
    mPressClicks[button] = clickCount == 2 || clickCount == -2 ? 2 : 1;
    int lx = 0, ly = 0;
    Widget* w = GetWidgetAt(x, y, &lx, &ly);
    // A second button pressed over empty space leaves the capture with the widget pressed first.
    if (!mLastDownWidget || w)
        mLastDownWidget = w;
    if (w) {
        if (GetWidgetFlags(w) & WIDGETFLAGS_ALLOW_FOCUS)
            SetFocus(w);
        // SetFocus runs callbacks that may have taken the widget out of the tree.
        if (w->mWidgetManager == this) {
            w->mIsDown = true;
            w->MouseDown(lx, ly, button, mPressClicks[button]);
        }
    }
    if (mInputProcessor)
        mInputProcessor->MouseDown(x, y, clickCount);
}

void WidgetManager::MouseUp(int x, int y, int clickCount)
{
    int button = button_of(clickCount);
    if (button < 0)
        return;
    mLastMouseX = x;
    mLastMouseY = y;
    bool wasDown = mDownButtons & (1 << button);
    mDownButtons &= ~(1 << button);
    if (Widget* w = mLastDownWidget; w && wasDown) {
        // The capture ends with the last button, and before MouseUp is called, so the handler sees
        // the press as finished.
        if (!mDownButtons) {
            w->mIsDown = false;
            mLastDownWidget = nullptr;
        }
        Point p = w->GetAbsPos();
        w->MouseUp(x - p.mX, y - p.mY, button, mPressClicks[button]);
    }
    UpdateOver(x, y);
    if (mInputProcessor)
        mInputProcessor->MouseUp(x, y, button == 0 ? 1 : button == 1 ? -1 : 3);
}

void WidgetManager::MouseWheel(int amount)
{
    // The wheel goes to the focused widget, not to the one under the mouse.
    if (mFocusWidget)
        mFocusWidget->MouseWheel(amount);
    if (mInputProcessor)
        mInputProcessor->MouseWheel(amount);
}

void WidgetManager::MouseExit()
{
    // With the mouse out, UpdateOver finds no widget, and the one last entered gets MouseLeave.
    mMouseIn = false;
    UpdateOver(mLastMouseX, mLastMouseY);
}

void WidgetManager::KeyDown(KeyCode key)
{
    if (key <= 0 || key >= KEYCODE_COUNT)
        return;
    mKeyDown[key] = true;
    if (mFocusWidget && (GetWidgetFlags(mFocusWidget) & WIDGETFLAGS_ALLOW_FOCUS))
        mFocusWidget->KeyDown(key);
    if (mInputProcessor)
        mInputProcessor->KeyDown(key);
}

void WidgetManager::KeyUp(KeyCode key)
{
    if (key <= 0 || key >= KEYCODE_COUNT)
        return;
    mKeyDown[key] = false;
    if (mFocusWidget && (GetWidgetFlags(mFocusWidget) & WIDGETFLAGS_ALLOW_FOCUS))
        mFocusWidget->KeyUp(key);
    // Ctrl+Tab belongs to the widgets only.
    if (mInputProcessor && !(key == KEYCODE_TAB && mKeyDown[KEYCODE_CONTROL]))
        mInputProcessor->KeyUp(key);
}

void WidgetManager::KeyChar(wchar_t ch)
{
    if (mFocusWidget && (GetWidgetFlags(mFocusWidget) & WIDGETFLAGS_ALLOW_FOCUS))
        mFocusWidget->KeyChar(ch);
    if (mInputProcessor && !(ch == L'\t' && mKeyDown[KEYCODE_CONTROL]))
        mInputProcessor->KeyChar(ch);
}

void WidgetManager::TouchDown(int x, int y, int contactId)
{
    // Touches go to the input processor, not to widgets; the position is stored for a later hover
    // or MouseExit.
    mLastMouseX = x;
    mLastMouseY = y;
    if (mInputProcessor)
        mInputProcessor->TouchDown(x, y, contactId);
}

void WidgetManager::TouchMove(int x, int y, int contactId)
{
    mLastMouseX = x;
    mLastMouseY = y;
    if (mInputProcessor)
        mInputProcessor->TouchMove(x, y, contactId);
}

void WidgetManager::TouchUp(int x, int y, int contactId)
{
    if (mInputProcessor)
        mInputProcessor->TouchUp(x, y, contactId);
}

void WidgetManager::GotFocus()
{
    if (mHasFocus)
        return;
    mHasFocus = true;
    // Also reaches a widget chosen by SetFocus while the manager had no focus.
    if (mFocusWidget) {
        mFocusWidget->mHasFocus = true;
        mFocusWidget->GotFocus();
    }
}

void WidgetManager::LostFocus()
{
    if (!mHasFocus)
        return;
    // Held keys are released first, while the focused widget still has the focus, so that it sees
    // a KeyUp for them.
    for (int k = 1; k < KEYCODE_COUNT; ++k)
        if (mKeyDown[k])
            KeyUp(static_cast<KeyCode>(k));
    mHasFocus = false;
    if (mFocusWidget) {
        mFocusWidget->mHasFocus = false;
        mFocusWidget->LostFocus();
    }
}

bool WidgetManager::IsKeyDown(KeyCode key) const { return key > 0 && key < KEYCODE_COUNT && mKeyDown[key]; }

} // namespace Sexy
