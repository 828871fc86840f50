/*
 * Covers the host's whole area with translucent black and clears the flag that arm sets; a single
 * widget is drawn through its own manager.
 */
#include "tovak/popcap/gui/BlackWidgetsFaderEffect.h"

#include "sexy/Graphics.h"
#include "sexy/Widget.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/GuiHost.h"

namespace Sexy {

void BlackWidgetsFaderEffect::draw_fade(Graphics* g)
{
    pending_ = false;
    g->PushState();
    // The caller's translation and clip would shift or cut the rectangle.
    g->mTransX = 0;
    g->mTransY = 0;
    g->ClearClipRect();
    g->SetColor(Color(0, 0, 0, alpha_));
    const tovak::popcap::GuiHost& host = tovak::popcap::GuiHost::get();
    g->FillRect(0, 0, host.width(), host.height());
    g->PopState();
}

void BlackWidgetsFaderEffect::draw_widget(Widget* widget, Graphics* g)
{
    if (widget->mWidgetManager)
        widget->mWidgetManager->DrawWidgetPlain(widget, g);
}

} // namespace Sexy
