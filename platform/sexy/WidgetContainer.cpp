/*
 * Keeps the child list, parent link and widget manager of each node consistent and walks the
 * children for updates and drawing. AddWidget and RemoveWidget change all three together and pass
 * the manager down the subtree. Walks go through ForEachChild, whose open iterators RemoveWidget
 * moves along, so callbacks may remove widgets.
 */
#include "sexy/WidgetContainer.h"

#include "sexy/Graphics.h"
#include "sexy/Widget.h"
#include "sexy/WidgetManager.h"

#include <algorithm>

namespace Sexy {

WidgetContainer::WidgetContainer() = default;

WidgetContainer::~WidgetContainer()
{
    // Children stay alive, detached.
    while (!mWidgets.empty())
        RemoveWidget(mWidgets.front());
}

void WidgetContainer::AddWidget(Widget* widget)
{
    if (!widget || widget == this)
        return;
    // Adding an existing child again moves it to the end, on top of its siblings.
    if (widget->mParent)
        widget->mParent->RemoveWidget(widget);
    mWidgets.push_back(widget);
    widget->mParent = this;
    SetWidgetManagerRecursive(widget, ManagerOfChildren());
}

void WidgetContainer::RemoveWidget(Widget* widget)
{
    auto it = std::find(mWidgets.begin(), mWidgets.end(), widget);
    if (it == mWidgets.end())
        return;
    // A walk already points to the next child and must step on before erase invalidates that
    // iterator: in A, B, C, when A's callback removes B, the walk goes on with C.
    for (auto* walk : mWalks)
        if (*walk == it)
            ++*walk;
    // Must come before the parent link is cut: the manager finds references into this subtree by
    // following mParent upwards.
    if (widget->mWidgetManager)
        widget->mWidgetManager->DisableWidget(widget);
    mWidgets.erase(it);
    widget->mParent = nullptr;
    SetWidgetManagerRecursive(widget, nullptr);
}

bool WidgetContainer::HasWidget(const Widget* widget) const
{
    return std::find(mWidgets.begin(), mWidgets.end(), widget) != mWidgets.end();
}

void WidgetContainer::RemoveAllWidgets(bool doDelete)
{
    while (!mWidgets.empty()) {
        Widget* w = mWidgets.front();
        RemoveWidget(w);
        if (doDelete)
            delete w;
    }
}

Point WidgetContainer::GetAbsPos() const
{
    if (!mParent)
        return Point(mX, mY);
    return mParent->GetAbsPos() + Point(mX, mY);
}

WidgetManager* WidgetContainer::ManagerOfChildren() { return mWidgetManager; }

void WidgetContainer::UpdateAll(ModalFlags* flags)
{
    ForEachChild([flags](Widget* w) { w->UpdateAll(flags); });
}

void WidgetContainer::UpdateFAll(ModalFlags* flags, float frac)
{
    ForEachChild([flags, frac](Widget* w) { w->UpdateFAll(flags, frac); });
}

void WidgetContainer::DrawAll(ModalFlags* flags, Graphics* g) { DrawChildren(flags, g); }

void WidgetContainer::DrawChildren(ModalFlags* flags, Graphics* g)
{
    WidgetManager* manager = mWidgetManager;
    ForEachChild([flags, g, manager](Widget* w) {
        if (!w->mVisible)
            return;
        g->PushState();
        g->Translate(w->mX, w->mY);
        // With a fader set, the manager decides how the child is drawn; without one the child
        // draws itself.
        if (manager && manager->GetFaderEffect())
            manager->DrawWidget(w, flags, g);
        else
            w->DrawAll(flags, g);
        g->PopState();
    });
}

void SetWidgetManagerRecursive(WidgetContainer* node, WidgetManager* manager)
{
    node->mWidgetManager = manager;
    for (Widget* child : node->mWidgets)
        SetWidgetManagerRecursive(child, manager);
}

} // namespace Sexy
