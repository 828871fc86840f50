#pragma once
// A node of the widget tree: a rectangle in its parent's coordinates and an ordered list of child
// widgets, drawn and updated in list order (the last added lies on top). Containers do not own
// their children: destroying one detaches its children and leaves them alive.
#include <list>
#include <vector>

#include "sexy/Flags.h"
#include "sexy/Point.h"
#include "sexy/Rect.h"

namespace Sexy {

class Graphics;
class Widget;
class WidgetManager;

class WidgetContainer {
public:
    WidgetContainer();
    virtual ~WidgetContainer();
    WidgetContainer(const WidgetContainer&) = delete;
    WidgetContainer& operator=(const WidgetContainer&) = delete;

    // Appends a widget (taking it from its previous parent first).
    virtual void AddWidget(Widget* widget);
    // Takes a widget out of this container; nothing when it is not a child.
    virtual void RemoveWidget(Widget* widget);
    bool HasWidget(const Widget* widget) const;
    // Takes every child out; deletes them when asked.
    virtual void RemoveAllWidgets(bool doDelete = false);

    virtual Rect GetRect() const { return Rect(mX, mY, mWidth, mHeight); }
    // The position in the widget manager's (window) coordinates.
    virtual Point GetAbsPos() const;

    // Per tick: updates this node when its flags allow, then every child.
    virtual void UpdateAll(ModalFlags* flags);
    virtual void UpdateFAll(ModalFlags* flags, float frac);
    // Draws this node and its children at the graphics' current translation.
    virtual void DrawAll(ModalFlags* flags, Graphics* g);

    virtual void Update() {}
    virtual void UpdateF(float) {}

    std::list<Widget*> mWidgets;
    WidgetManager* mWidgetManager = nullptr;
    WidgetContainer* mParent = nullptr;
    int mX = 0;
    int mY = 0;
    int mWidth = 0;
    int mHeight = 0;
    FlagsMod mWidgetFlagsMod;
    int mUpdateCnt = 0;

protected:
    // Walks the children in order; a child removed during the walk is skipped safely.
    template <typename Fn>
    void ForEachChild(Fn&& fn);
    void DrawChildren(ModalFlags* flags, Graphics* g);
    // The manager that children added here belong to.
    virtual WidgetManager* ManagerOfChildren();

private:
    friend class WidgetManager;
    std::vector<std::list<Widget*>::iterator*> mWalks; // walks in progress
};

// Sets the widget manager of a widget and of everything below it.
void SetWidgetManagerRecursive(WidgetContainer* node, WidgetManager* manager);

template <typename Fn>
void WidgetContainer::ForEachChild(Fn&& fn)
{
    auto it = mWidgets.begin();
    mWalks.push_back(&it);
    struct Pop {
        std::vector<std::list<Widget*>::iterator*>& walks;
        ~Pop() { walks.pop_back(); }
    } pop{mWalks};
    while (it != mWidgets.end()) {
        Widget* w = *it;
        ++it;
        fn(w);
    }
}

} // namespace Sexy
