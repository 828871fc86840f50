/*
 * Connects the screen stack to the widget manager and routes input and tooltips to the controls.
 * Pushing a screen adds its root widget, popping removes it, and both event dispatch and the
 * tooltip search walk the manager's top widgets from last to first. An event is handled in two
 * passes: collect first lists the interested controls, then dispatch_event delivers to those still
 * alive. The tooltip on show is remembered weakly and mirrored in the manager's popup widget, so
 * the two are set and cleared together.
 */
#include "tovak/popcap/gui/PopCapScreenSystem.h"

#include "sexy/WidgetManager.h"
#include "tovak/LogChannel.h"
#include "tovak/popcap/gui/BasicScreen.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/ScreenControl.h"
#include "tovak/popcap/gui/SexyInputProcessor.h"
#include "tovak/popcap/gui/Tooltip.h"

#include <deque>

namespace tovak::popcap {

class ScreenSystem_Impl_ {
public:
    // The pointer may be followed only while alive says so, because handling the event in one
    // control can destroy another that is still waiting in the list.
    struct Entry {
        Control* control;
        VitalityRef alive;
    };

    ScreenSystem_Impl_(ScreenSystem* owner, Sexy::WidgetManager& wm) : widget_manager(wm), owner(owner) {}
    ~ScreenSystem_Impl_()
    {
        tooltip.reset();
        // Takes out the processor only if it is still this one, so that one installed later by
        // somebody else stays.
        if (widget_manager.GetInputProcessor() == input_processor)
            widget_manager.SetInputProcessor(nullptr);
        input_processor.reset();
        if (auto s = logs::info().stream())
            s << "popcap::~ScreenSystem_Impl_" << std::endl;
    }

    void collect(Control* c);
    Tooltip* find_tooltip(Control* c, const math::Point2<int>& p, std::shared_ptr<Control>& holder);
    void show_tooltip(const std::shared_ptr<Control>& t, int x, int y);
    void take_tooltip_away();
    std::shared_ptr<Control> live_tooltip() const { return tooltip.lock(); }

    Sexy::WidgetManager& widget_manager;
    std::shared_ptr<SexyInputProcessor> input_processor;
    std::deque<Entry> dispatch_list;
    // Set only while dispatch_event runs; collect reads it, so it cannot be called at another
    // time.
    const events::Event* current_event = nullptr;
    std::weak_ptr<Control> tooltip;
    ScreenSystem* owner;
};

// Lists the control's subtree for the current event. A disabled or hidden control cuts off all its
// descendants. Children come before their parent and later siblings before earlier ones, but those
// that ask to be first go to the front, the last collected foremost. For a parent P with children
// A and B the order is B, A, P; if A and P ask to be first, it is P, A, B.
void ScreenSystem_Impl_::collect(Control* c)
{
    Control_Impl_* w = c->widget();
    if (w->mDisabled || !w->mVisible)
        return;
    for (auto it = w->mWidgets.rbegin(); it != w->mWidgets.rend(); ++it)
        if (Control* child = Control::control_of_widget(*it))
            collect(child);
    const EventInterest interest = c->query_interest(*current_event);
    if (!interest.interested)
        return;
    if (interest.first)
        dispatch_list.push_front({c, VitalityRef(*c)});
    else
        dispatch_list.push_back({c, VitalityRef(*c)});
}

// Returns the tooltip of the deepest control under the point, trying later siblings first; a
// parent's own is used only when no child yields one. The raw pointer is kept alive by holder.
// After a null answer holder may still contain a control that is not a Tooltip, so it counts only
// with a non-null result.
Tooltip* ScreenSystem_Impl_::find_tooltip(Control* c, const math::Point2<int>& p, std::shared_ptr<Control>& holder)
{
    if (!c->is_enabled() || !c->is_visible() || !c->hit_test(p))
        return nullptr;
    Control_Impl_* w = c->widget();
    for (auto it = w->mWidgets.rbegin(); it != w->mWidgets.rend(); ++it)
        if (Control* child = Control::control_of_widget(*it))
            if (Tooltip* t = find_tooltip(child, p, holder))
                return t;
    holder = c->tooltip();
    return dynamic_cast<Tooltip*>(holder.get());
}

void ScreenSystem_Impl_::show_tooltip(const std::shared_ptr<Control>& t, int x, int y)
{
    tooltip = t;
    widget_manager.RemovePopupCommandWidget();
    widget_manager.SetPopupCommandWidget(t->widget());
    const int app_width = GuiHost::get().width();
    const math::Dimensions2<int> d = t->dimensions();
    // Centred on the cursor and kept within the window's width. With a width of 800, a cursor at
    // 790 and a tooltip 100 wide, left is 740 at first and then 700.
    int left = x - d.width() / 2;
    if (left < 0)
        left = 0;
    if (left + d.width() > app_width)
        left = app_width - d.width();
    // The bottom edge lies 2 below the cursor's y, and the top is not let above the window.
    int top = y + 2 - d.height();
    if (top < 0)
        top = 0;
    const math::Point2<int> offset = static_cast<Tooltip*>(t.get())->offset();
    t->set_position({left - offset.x(), top - offset.y()});
}

void ScreenSystem_Impl_::take_tooltip_away()
{
    // on_closed is called only if the tooltip still exists; the popup widget is taken out in
    // either case.
    if (std::shared_ptr<Control> t = live_tooltip())
        static_cast<Tooltip*>(t.get())->on_closed();
    tooltip.reset();
    widget_manager.RemovePopupCommandWidget();
}

ScreenSystem::ScreenSystem(Sexy::WidgetManager& widget_manager, resources::ResourceManager*)
    : impl_(std::make_unique<ScreenSystem_Impl_>(this, widget_manager))
{
    impl_->input_processor = std::make_shared<SexyInputProcessor>(this);
    widget_manager.SetInputProcessor(impl_->input_processor);
}

ScreenSystem::~ScreenSystem()
{
    // The stack goes first, so that no screen outlives the system attached to it.
    reset();
    // The pop handler works through impl_, so this has to come after the stack has been emptied.
    impl_.reset();
}

Sexy::WidgetManager& ScreenSystem::widget_manager() const { return impl_->widget_manager; }
const std::shared_ptr<SexyInputProcessor>& ScreenSystem::input_processor() const { return impl_->input_processor; }

void ScreenSystem::set_cursor(int cursor)
{
    GuiHost& host = GuiHost::get();
    if (host.cursor() != cursor)
        host.set_cursor(cursor);
}

// A screen that is not a BasicScreen has no widget to add and is passed over. before_attach runs
// before the widget enters the manager, and the show effect starts only once it is in.
void ScreenSystem::on_screen_pushed(const ScreenPtr& screen)
{
    auto* basic = dynamic_cast<BasicScreen*>(screen.get());
    if (!basic)
        return;
    basic->before_attach();
    impl_->widget_manager.AddWidget(basic->control().widget());
    basic->start_show_effect();
}

void ScreenSystem::on_popup_pushed(const ScreenPtr& screen) { on_screen_pushed(screen); }

// Detaches whatever top() returns, so it must run while the leaving screen is still on the stack.
void ScreenSystem::on_screen_popped()
{
    auto* basic = dynamic_cast<BasicScreen*>(top().get());
    if (!basic)
        return;
    impl_->widget_manager.RemoveWidget(basic->control().widget());
    basic->after_detach();
}

void ScreenSystem::relayout_screens()
{
    for (const ScreenPtr& s : screens())
        if (auto* basic = dynamic_cast<BasicScreen*>(s.get()))
            basic->layout();
}

void ScreenSystem::on_window_message(uint32_t, uintptr_t, intptr_t) {}

void ScreenSystem::dispatch_event(const events::Event& event)
{
    // While screen changes are pending events reach nobody, except releases: those are delivered
    // as already handled, so that a pressed control ends its press without acting on it.
    bool release_while_pending = false;
    if (has_pending_requests()) {
        if (!dynamic_cast<const SelectReleaseEvent*>(&event) && !dynamic_cast<const ContextReleaseEvent*>(&event) &&
            !dynamic_cast<const MiddleReleaseEvent*>(&event))
            return;
        release_while_pending = true;
    }
    ScreenSystem_Impl_& d = *impl_;
    d.current_event = &event;
    const auto& tops = d.widget_manager.mWidgets;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Control* c = Control::control_of_widget(*it);
        // Top widgets whose added flags include neither mouse nor focus are left out with all
        // their children.
        if (c && ((*it)->mWidgetFlagsMod.mAddFlags & (Sexy::WIDGETFLAGS_ALLOW_MOUSE | Sexy::WIDGETFLAGS_ALLOW_FOCUS)))
            d.collect(c);
    }
    // Zero means not handled yet. For a release during pending changes, this system's own address
    // serves as the non-zero mark.
    event.set_handled(release_while_pending ? reinterpret_cast<uintptr_t>(this) : 0);
    // The list is complete before the first delivery, so widgets added or removed by a handler do
    // not disturb the walk, and a control added meanwhile does not get this event.
    while (!d.dispatch_list.empty()) {
        ScreenSystem_Impl_::Entry entry = std::move(d.dispatch_list.front());
        d.dispatch_list.pop_front();
        if (!entry.alive.alive())
            continue;
        const EventResult r = entry.control->deliver(event);
        // Delivery goes on after a control has handled the event. The later ones can see that from
        // handled(), and the first handler stays recorded.
        if (r.handled && event.handled() == 0)
            event.set_handled(reinterpret_cast<uintptr_t>(entry.control));
    }
    d.dispatch_list.clear();
    d.current_event = nullptr;
}

void ScreenSystem::on_cursor_moved(int x, int y)
{
    if (std::shared_ptr<Control> t = impl_->live_tooltip(); t && !t->hit_test({x, y}))
        impl_->take_tooltip_away();
    track_hover();
}

void ScreenSystem::on_cursor_hover(int x, int y)
{
    if (SexyInputProcessor::is_on_screen_editing_on())
        return;
    ScreenSystem_Impl_& d = *impl_;
    std::shared_ptr<Control> shown = d.live_tooltip();
    // The popup was removed from the manager by other means, so the remembered tooltip no longer
    // counts as shown.
    if (shown && !d.widget_manager.mPopupCommandWidget) {
        d.tooltip.reset();
        shown.reset();
    }
    const math::Point2<int> p(x, y);
    if (shown && shown->hit_test(p))
        return;
    std::shared_ptr<Control> found;
    const auto& tops = d.widget_manager.mWidgets;
    for (auto it = tops.rbegin(); it != tops.rend() && !found; ++it) {
        Control* c = Control::control_of_widget(*it);
        if (!c)
            continue;
        std::shared_ptr<Control> holder;
        // The first top widget that yields a tooltip wins. A ScreenControl that yields none ends
        // the search, so that tooltips of screens beneath it do not come through; other top
        // widgets let the search go on.
        if (d.find_tooltip(c, p, holder))
            found = holder;
        else if (dynamic_cast<ScreenControl*>(c))
            break;
    }
    if (found)
        d.show_tooltip(found, x, y);
    else if (shown)
        d.take_tooltip_away();
    else {
        d.tooltip.reset();
        d.widget_manager.RemovePopupCommandWidget();
    }
}

// Asks for a new hover after the host's hover time; each cursor move makes the request again.
void ScreenSystem::track_hover() { impl_->widget_manager.RequestHover(GuiHost::get().mouse_hover_time_ms()); }

void ScreenSystem::handle_window_message(uint32_t message, uintptr_t wparam, intptr_t lparam)
{
    if (!has_pending_requests() && message == 0xA0) {
        // The position is packed as two signed 16-bit halves, x in the low one. The casts keep
        // negative values: 0x0014FFF6 gives x -10 and y 20.
        int x = static_cast<int16_t>(lparam & 0xFFFF);
        int y = static_cast<int16_t>((lparam >> 16) & 0xFFFF);
        impl_->widget_manager.RemapMouse(x, y);
        if (std::shared_ptr<Control> t = impl_->live_tooltip(); t && !t->hit_test({x, y}))
            impl_->take_tooltip_away();
    }
    // Runs for every message, including those that arrive while screen changes are pending.
    on_window_message(message, wparam, lparam);
}

} // namespace tovak::popcap
