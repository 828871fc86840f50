/*
 * Applies one widget's part of the update and draw walks and keeps the widget manager in step with
 * its state. On each walk the widget adapts the flags it is handed, acts if they allow it, and
 * passes the adapted copy to its children. Hiding, disabling or destroying a widget makes the
 * manager drop its references to it.
 */
#include "sexy/Widget.h"

#include "sexy/Graphics.h"
#include "sexy/WidgetManager.h"

namespace Sexy {

namespace {
// Works on a copy, so siblings still get the parent's flags.
ModalFlags modded(const ModalFlags& flags, const FlagsMod& mod)
{
    ModalFlags out = flags;
    out.mOverFlags = GetModFlags(flags.mOverFlags, mod);
    out.mUnderFlags = GetModFlags(flags.mUnderFlags, mod);
    return out;
}
} // namespace

Widget::Widget() = default;

Widget::~Widget()
{
    if (mParent)
        mParent->RemoveWidget(this); // also forgets this subtree in the widget manager
    else if (mWidgetManager)
        mWidgetManager->DisableWidget(this);
}

void Widget::Resize(int x, int y, int width, int height)
{
    mX = x;
    mY = y;
    mWidth = width;
    mHeight = height;
}

void Widget::SetVisible(bool visible)
{
    if (mVisible == visible)
        return;
    mVisible = visible;
    if (!visible && mWidgetManager)
        mWidgetManager->DisableWidget(this);
}

void Widget::SetDisabled(bool disabled)
{
    if (mDisabled == disabled)
        return;
    mDisabled = disabled;
    if (disabled && mWidgetManager)
        mWidgetManager->DisableWidget(this);
}

void Widget::MarkShown()
{
    if (!mShown) {
        mShown = true;
        ShownHook();
    }
    // The children's own mShown is not touched, so a child's ShownHook can run many times while it
    // stays shown.
    ForEachChild([](Widget* w) { w->ShownHook(); });
}

void Widget::MarkHidden()
{
    if (mShown) {
        mShown = false;
        HiddenHook();
    }
    ForEachChild([](Widget* w) { w->HiddenHook(); });
}

void Widget::UpdateAll(ModalFlags* flags)
{
    ModalFlags mine = modded(*flags, mWidgetFlagsMod);
    if (mine.GetFlags() & WIDGETFLAGS_UPDATE) {
        ++mUpdateCnt;
        MarkShown();
        Update();
    }
    // Children are walked even when this widget's own update is off; their own flags decide.
    WidgetContainer::UpdateAll(&mine);
}

void Widget::UpdateFAll(ModalFlags* flags, float frac)
{
    ModalFlags mine = modded(*flags, mWidgetFlagsMod);
    if (mine.GetFlags() & WIDGETFLAGS_UPDATE)
        UpdateF(frac);
    WidgetContainer::UpdateFAll(&mine, frac);
}

void Widget::DrawAll(ModalFlags* flags, Graphics* g)
{
    if (!mVisible)
        return;
    ModalFlags mine = modded(*flags, mWidgetFlagsMod);
    int f = mine.GetFlags();
    g->PushState();
    if (f & WIDGETFLAGS_CLIP)
        g->ClipRect(0, 0, mWidth, mHeight);
    if (f & WIDGETFLAGS_DRAW) {
        MarkShown();
        // The inner state undoes what Draw changes, so children start from the outer state with
        // its clip.
        g->PushState();
        Draw(g);
        g->PopState();
    }
    DrawChildren(&mine, g);
    g->PopState();
}

} // namespace Sexy
