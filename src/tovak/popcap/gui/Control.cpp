/*
 * Ties each control to the framework widget it owns: framework calls enter through the widget,
 * which applies a running visibility effect and then passes them to the control's virtual methods.
 * The tree is kept twice, as the framework's widget links and as control parent pointers, so
 * attaching, detaching and destruction change both. Moves, resizes and changes of state compare
 * with the present value first, then write to the widget, then call a hook. A named control also
 * registers its position and dimensions as properties, whose updaters come back through the same
 * setters.
 */
#include "tovak/popcap/gui/Control.h"

#include "animation/render/AnimationRender.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/BasicScreen.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/ControlVisibilityChangeEffect.h"
#include "tovak/popcap/gui/GuiHost.h"
#include "tovak/popcap/gui/ScreenControl.h"
#include "tovak/popcap/gui/SkinAccess.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <typeinfo>

namespace tovak::popcap {

namespace {

bool g_editable_mode = false;

// No effect counts as one that does not run, so callers may pass the pointer unchecked.
bool effect_runs(const ControlVisibilityChangeEffect* e) { return e && e->is_running(); }

// Left and top edges belong to the box, right and bottom do not: with a.x() 10 and w 5, x from 10
// to 14 is inside and 15 is outside.
bool in_box(const math::Point2<int>& p, const math::Point2<int>& a, int w, int h)
{
    return p.x() >= a.x() && p.y() >= a.y() && p.x() < a.x() + w && p.y() < a.y() + h;
}

// Takes a widget out of the widget manager's top level when it lies there.
void leave_top_level(Sexy::Widget* w)
{
    if (w->mParent && w->mParent == w->mWidgetManager)
        w->mWidgetManager->RemoveWidget(w);
}

} // namespace

void set_editable_mode(bool on) { g_editable_mode = on; }
bool editable_mode() { return g_editable_mode; }

// ---- the widget ----

Control_Impl_::Control_Impl_(Control* owner) : owner(owner) {}

Control_Impl_::~Control_Impl_()
{
    // The effect and the property holder go first, while the rest of the widget's state still
    // exists; both are tied to the control.
    visibility_effect.reset();
    property_holder.reset();
    interest_hook = nullptr;
    process_hook = nullptr;
    hit_animation.reset();
    input_mask.reset();
    tooltip.reset();
}

void Control_Impl_::Update()
{
    // Milliseconds become seconds: an interval of 10 gives 0.01.
    const float dt = static_cast<float>(GuiHost::get().update_interval_ms()) / 1000.0f;
    if (ControlVisibilityChangeEffect* e = visibility_effect.get(); effect_runs(e)) {
        e->update(dt);
        if (e->is_done()) {
            // The order matters to on_finished: a hidden control is already invisible by then, but
            // showing and hiding still tell which way the effect went. They are cleared
            // afterwards.
            if (e->hiding)
                mVisible = false; // without on_visibility_changed
            e->on_finished();
            e->showing = e->hiding = false;
        }
        // An effect may hold the control still while it runs; then neither the framework's update
        // nor the control's own takes place, including the step on which the effect ends.
        if (!e->updates_control())
            return;
    }
    Widget::Update();
    owner->update(dt);
}

void Control_Impl_::Draw(Sexy::Graphics* g)
{
    if (ControlVisibilityChangeEffect* e = visibility_effect.get(); effect_runs(e)) {
        e->draw(*g);
        if (!e->draws_control())
            return;
    } else if (owner->has_running_visibility_effect()) {
        // Without a running effect of its own, the control obeys the nearest ancestor that has
        // one. The break keeps effects farther up from being asked.
        for (Control* a = parent; a; a = a->parent()) {
            ControlVisibilityChangeEffect* ae = a->visibility_effect().get();
            if (effect_runs(ae)) {
                if (!ae->draws_control())
                    return;
                break;
            }
        }
    }
    owner->draw(*g);
}

void Control_Impl_::MouseEnter() { owner->on_cursor_enter(); }
void Control_Impl_::MouseLeave() { owner->on_cursor_leave(); }
void Control_Impl_::MouseMove(int x, int y) { owner->on_cursor_move(x, y); }

void Control_Impl_::MouseDown(int x, int y, int button, int clickCount)
{
    // Button 0 selects and button 1 opens the context action. Other buttons, and click counts
    // other than 1 and 2, are dropped.
    if (button == 0 && clickCount == 1)
        owner->on_select_press(x, y);
    else if (button == 0 && clickCount == 2)
        owner->on_select_double_click(x, y);
    else if (button == 1 && clickCount == 1)
        owner->on_context_press(x, y);
    else if (button == 1 && clickCount == 2)
        owner->on_context_double_click(x, y);
}

void Control_Impl_::MouseUp(int x, int y, int button, int clickCount)
{
    // The release that ends a double click is not passed on, so a double click gives one select
    // release, from its first click.
    if (clickCount != 1)
        return;
    if (button == 0)
        owner->on_select_release(x, y);
    else if (button == 1)
        owner->on_context_release(x, y);
}

void Control_Impl_::ShownHook()
{
    if (!shown) {
        // The flag is set before the call, so a nested or repeated notice does not run on_shown
        // twice for one transition.
        shown = true;
        owner->on_shown();
    }
}

void Control_Impl_::HiddenHook()
{
    if (shown) {
        shown = false;
        owner->on_hidden();
    }
}

// ---- the control ----

Control::Control() : impl_(std::make_unique<Control_Impl_>(this)) {}

Control::Control(const std::string& name, const std::string& manager_id) : Control()
{
    // The name and manager id must be stored before register_properties, which reads both.
    impl_->name = name;
    impl_->manager_id = manager_id;
    register_properties();
}

Control::Control(Control* parent, const std::string& name, const std::string& manager_id) : Control(name, manager_id)
{
    // During construction the new control's on_attached resolves to the version here, not to a
    // derived class's override; the parent's on_child_added is dispatched as usual.
    if (parent)
        parent->add_child(this);
}

Control::~Control()
{
    Control_Impl_* w = impl_.get();
    // Both ways a widget can hang in the tree are undone before it is destroyed, so neither the
    // manager nor the parent keeps a pointer to it.
    leave_top_level(w);
    if (impl_->parent) {
        impl_->parent->widget()->RemoveWidget(w);
        impl_->parent = nullptr;
        Control::on_detached();
    }
    // Children are detached, not deleted. Each pass takes the front widget out, which ends the
    // loop, and a child that is a control loses its parent pointer before its on_detached runs.
    // Plain framework widgets are just removed.
    while (!w->mWidgets.empty()) {
        Sexy::Widget* child = w->mWidgets.front();
        w->RemoveWidget(child);
        if (Control* c = control_of_widget(child)) {
            c->impl_->parent = nullptr;
            c->on_detached();
        }
    }
    impl_.reset();
}

// Runs inside the constructor, so the setters below reach this class's moving and resizing hooks,
// not a derived class's. A control without a name gets no holder, and property_holder() then
// returns null.
void Control::register_properties()
{
    if (impl_->name.empty())
        return;
    {
        // The "multi_instances" attribute of the node in the common manager (in the control's own
        // when that is not the language manager) gets the link flag.
        const std::string id =
            impl_->manager_id == lang_property_manager_id ? std::string(common_property_manager_id) : impl_->manager_id;
        PopCapPropertyHolder flags(impl_->name, id);
        if (properties::Properties* node = flags.properties())
            if (const std::shared_ptr<properties::Property> p = node->find_property("multi_instances"))
                p->set_link_flag(true);
    }
    impl_->property_holder = std::make_unique<ControlPropertyHolder>(this, impl_->name, impl_->manager_id);
    ControlPropertyHolder& h = *impl_->property_holder;
    // The present position serves as the default, the value returned is applied at once, and the
    // updater applies later edits. Dimensions follow the same pattern.
    set_position(
        h.position_value("position", position(),
                         properties::make_point_updater([this](const math::Point2<int>& p) { set_position(p); })));
    set_dimensions(h.dimensions_value(
        "dimensions", dimensions(),
        properties::make_dimensions_updater([this](const math::Dimensions2<int>& d) { set_dimensions(d); })));
}

// Takes window coordinates. The point must lie in the widget's box, then on a pixel with nonzero
// alpha when there is an input mask or, failing that, a hit animation.
bool Control::hit_test(const math::Point2<int>& p) const
{
    const math::Point2<int> a = absolute_position();
    if (!in_box(p, a, impl_->mWidth, impl_->mHeight))
        return false;
    bool result = true;
    if (const Sexy::MemoryImage* mask = impl_->input_mask.get()) {
        if (!in_box(p, a, mask->mWidth, mask->mHeight))
            return false;
        const uint32_t* bits = const_cast<Sexy::MemoryImage*>(mask)->GetBits();
        // The top byte is the alpha. With a mask 4 pixels wide, a point 2 right of and 1 below the
        // control's corner reads index 1 * 4 + 2 = 6. A mask without bits is never hit.
        result = bits && (bits[(p.y() - a.y()) * mask->mWidth + (p.x() - a.x())] >> 24) != 0;
    } else if (const a3d::AnimationRender* r = impl_->hit_animation.get()) {
        const a3d::Bounds b = r->bounds();
        // Adding 0.5 before the cast rounds to the nearest whole pixel: a width of 10.6 becomes
        // 11, and 10.4 becomes 10.
        const int w = static_cast<int>(b.right - b.left + 0.5f), h = static_cast<int>(b.bottom - b.top + 0.5f);
        if (!in_box(p, a, w, h))
            return false;
        result = (r->pixel_at(p.x() - a.x(), p.y() - a.y()) >> 24) != 0;
    }
    // Each ancestor must accept the point too, so the part of a child that sticks out of its
    // parent cannot be hit.
    if (result && impl_->parent)
        return impl_->parent->hit_test(p);
    return result;
}

std::shared_ptr<Control> Control::tooltip() const { return impl_->tooltip; }
bool Control::is_flagged() const { return impl_->flagged; }
EventInterest Control::wants_event(const events::Event&) { return {}; }
EventResult Control::process_event(const events::Event&) { return {}; }
void Control::update(float) {}
void Control::draw(Sexy::Graphics&) {}
// An override that leaves out this call does not pass the transition on to the children; the same
// holds for on_hidden.
void Control::on_shown() { impl_->MarkShown(); }
void Control::on_hidden() { impl_->MarkHidden(); }
void Control::on_cursor_move(int, int) {}
void Control::on_select_press(int, int) {}
void Control::on_select_release(int, int) {}
void Control::on_select_double_click(int, int) {}
void Control::on_context_press(int, int) {}
void Control::on_context_release(int, int) {}
void Control::on_context_double_click(int, int) {}

// Returns null for a null pointer and for a plain framework widget, so callers can walk a mixed
// widget tree with it.
Control* Control::control_of_widget(const Sexy::Widget* widget)
{
    // The widget class is final: comparing the exact type is enough, and much cheaper than a
    // cast through the hierarchy on every dispatch.
    if (!widget || typeid(*widget) != typeid(Control_Impl_))
        return nullptr;
    return static_cast<const Control_Impl_*>(widget)->owner;
}

void Control::set_widget_names(const std::string& section, const std::string& name)
{
    impl_->section_label = section;
    impl_->name_label = name;
}

// Moves the child here from wherever it was; null and the control itself are ignored. The child
// leaves the top level or its old parent first, and its on_detached runs with no parent set. After
// the new link is made, the parent's on_child_added comes before the child's on_attached.
// Ownership does not change.
void Control::add_child(Control* child)
{
    if (!child || child == this)
        return;
    Control_Impl_* cw = child->widget();
    leave_top_level(cw);
    if (Control* old = child->impl_->parent) {
        old->widget()->RemoveWidget(cw);
        child->impl_->parent = nullptr;
        child->on_detached();
    }
    impl_->AddWidget(cw);
    child->impl_->parent = this;
    on_child_added();
    child->on_attached();
}

void Control::remove_from_parent()
{
    leave_top_level(impl_.get());
    if (impl_->parent) {
        impl_->parent->widget()->RemoveWidget(impl_.get());
        impl_->parent = nullptr;
        on_detached();
    }
}

math::Point2<int> Control::absolute_position() const
{
    // The sum of the positions up to the widget manager, as the framework's GetAbsPos gives it.
    int x = 0, y = 0;
    for (const Sexy::WidgetContainer* n = impl_.get(); n; n = n->mParent) {
        x += n->mX;
        y += n->mY;
    }
    return {x, y};
}

void Control::set_position(const math::Point2<int>& p)
{
    if (p == position())
        return;
    // on_moving may alter the copy, hence the second comparison: at (10, 10), a request for (20,
    // 10) that the hook turns back to (10, 10) moves nothing and skips on_moved.
    math::Point2<int> copy = p;
    on_moving(copy);
    if (copy == position())
        return;
    impl_->Move(copy.x(), copy.y());
    on_moved();
}

void Control::set_dimensions(const math::Dimensions2<int>& d)
{
    // Negative sizes become zero before on_resizing sees them: (-5, 20) is treated as (0, 20).
    math::Dimensions2<int> copy(d.width() < 0 ? 0 : d.width(), d.height() < 0 ? 0 : d.height());
    if (copy == dimensions())
        return;
    on_resizing(copy);
    if (copy == dimensions())
        return;
    impl_->Resize(impl_->mX, impl_->mY, copy.width(), copy.height());
    on_resized();
}

void Control::center_in_parent()
{
    // A parent 800 wide and a control 300 wide give x = 250; a control wider than its parent gets
    // a negative x. Without a parent nothing moves.
    if (Control* p = impl_->parent)
        set_position({(p->impl_->mWidth - impl_->mWidth) / 2, (p->impl_->mHeight - impl_->mHeight) / 2});
}

void Control::align_from_skin(const std::string& path)
{
    const SkinAccess& skin = SkinAccess::skin();
    if (!skin.has_value(path, "align") || !skin.has_value(path, "position"))
        return;
    int x = 0, y = 0;
    // The blanks in the format match any amount of white space, even none, so "10;20" and "10 ;
    // 20" both parse. Without two numbers the control stays where it is.
    if (std::sscanf(skin.value(path, "position").c_str(), "%d ; %d", &x, &y) != 2)
        return;
    const std::string align = skin.value(path, "align");
    if (align == "center")
        x += impl_->mWidth / -2;
    else if (align == "right")
        x -= impl_->mWidth;
    set_position({x, y});
}

bool Control::is_visible_in_tree() const
{
    for (const Control* c = this; c; c = c->parent())
        if (!c->is_visible())
            return false;
    return true;
}

// Without an effect, or with one that is done, the flag changes at once. Otherwise a show sets it
// before the effect starts, while a hide leaves it true until Control_Impl_::Update sees the
// effect end, so that the control can still be drawn meanwhile. A request in the direction already
// running does not restart the effect.
void Control::set_visible(bool v)
{
    const bool was = impl_->mVisible;
    ControlVisibilityChangeEffect* e = impl_->visibility_effect.get();
    if (!e || e->is_done()) {
        impl_->mVisible = v;
    } else if (v) {
        if (!e->showing) {
            impl_->mVisible = true;
            start_show();
        }
    } else if (!e->hiding) {
        start_hide();
    }
    // Compares the request with the flag as it was on entry, so for a hide with an effect the hook
    // runs at the start, while is_visible() is still true.
    if (v != was)
        on_visibility_changed();
}

void Control::start_show()
{
    // Needs an effect to be set; set_visible checks that. The direction flags are in place before
    // on_started runs. Showing also enables the control, which undoes the disabling done by
    // start_hide.
    ControlVisibilityChangeEffect& e = *impl_->visibility_effect;
    e.prepare(true);
    e.showing = true;
    e.hiding = false;
    e.on_started();
    if (impl_->mDisabled) {
        impl_->mDisabled = false;
        on_enabled_changed();
    }
}

void Control::start_hide()
{
    ControlVisibilityChangeEffect& e = *impl_->visibility_effect;
    e.prepare(false);
    e.showing = false;
    e.hiding = true;
    e.on_started();
    // The control is disabled for as long as it fades out, and stays so until it is shown with an
    // effect or enabled by a caller.
    if (!impl_->mDisabled) {
        impl_->SetDisabled(true);
        on_enabled_changed();
    }
}

void Control::notify_shown()
{
    // Shares the flag with ShownHook, so a transition reported by both routes reaches on_shown
    // once.
    if (!impl_->shown) {
        impl_->shown = true;
        on_shown();
    }
}

void Control::notify_hidden()
{
    if (impl_->shown) {
        impl_->shown = false;
        on_hidden();
    }
}

bool Control::is_enabled_in_tree() const
{
    for (const Sexy::WidgetContainer* n = impl_.get(); n; n = n->mParent) {
        // The climb ends at the widget manager, whose own state does not count; a disabled widget
        // below it, this one included, makes the answer false.
        if (n == n->mWidgetManager)
            break;
        if (const auto* w = dynamic_cast<const Sexy::Widget*>(n); w && w->mDisabled)
            return false;
    }
    return true;
}

void Control::set_enabled(bool enabled)
{
    if (enabled == is_enabled())
        return;
    impl_->SetDisabled(!enabled);
    on_enabled_changed();
}

void Control::disable()
{
    if (!is_enabled())
        return;
    impl_->SetDisabled(true);
    on_enabled_changed();
}

void Control::set_visibility_effect(std::shared_ptr<ControlVisibilityChangeEffect> effect)
{
    impl_->visibility_effect = std::move(effect);
    if (impl_->visibility_effect)
        impl_->visibility_effect->control = this;
}

bool Control::has_running_visibility_effect() const
{
    for (const Control* c = this; c; c = c->parent())
        if (effect_runs(c->impl_->visibility_effect.get()))
            return true;
    return false;
}

bool Control::is_on_current_screen() const
{
    for (const Sexy::WidgetContainer* n = impl_.get(); n; n = n->mParent) {
        const auto* w = dynamic_cast<const Sexy::Widget*>(n);
        if (!w)
            break;
        // The nearest screen control up the tree decides, starting with this control itself. Plain
        // widgets on the way are passed over, and a container that is not a widget ends the search
        // with false.
        if (const auto* sc = dynamic_cast<const ScreenControl*>(control_of_widget(w)))
            return sc->screen() && sc->screen()->is_top();
    }
    return false;
}

void Control::set_input_mask(const Sexy::MemoryImage* image)
{
    if (!image) {
        impl_->input_mask.reset();
        return;
    }
    // The mask is a copy of its own, so later changes to the caller's image do not affect hit
    // tests.
    auto copy = std::make_shared<Sexy::MemoryImage>();
    copy->Create(image->mWidth, image->mHeight);
    const uint32_t* src = const_cast<Sexy::MemoryImage*>(image)->GetBits();
    if (src)
        std::memcpy(copy->GetBits(), src, sizeof(uint32_t) * size_t(image->mWidth) * size_t(image->mHeight));
    // Must follow the direct write to the pixels, to tell the image that they changed.
    copy->BitsChanged();
    impl_->input_mask = std::move(copy);
}

void Control::request_redraw() {} // every frame is drawn whole

EventInterest Control::query_interest(const events::Event& e)
{
    // A hook replaces wants_event altogether; it is not asked in addition. deliver treats
    // process_event the same way.
    return impl_->interest_hook ? impl_->interest_hook(e, *this) : wants_event(e);
}

EventResult Control::deliver(const events::Event& e)
{
    return impl_->process_hook ? impl_->process_hook(e, *this) : process_event(e);
}

void Control::set_interest_hook(std::function<EventInterest(const events::Event&, Control&)> f)
{
    impl_->interest_hook = std::move(f);
}

void Control::set_process_hook(std::function<EventResult(const events::Event&, Control&)> f)
{
    impl_->process_hook = std::move(f);
}

void Control::draw_to(Sexy::Graphics& g, int x, int y)
{
    Sexy::ModalFlags flags;
    if (Sexy::WidgetManager* wm = impl_->mWidgetManager) {
        wm->InitModalFlags(&flags);
        const int f = wm->GetWidgetFlags(impl_.get());
        // Flags of zero from the manager would draw nothing, so the modal flags are kept in that
        // case.
        flags.mOverFlags = flags.mUnderFlags = f ? f : flags.mOverFlags;
    } else {
        flags.mOverFlags = flags.mUnderFlags =
            Sexy::WIDGETFLAGS_UPDATE | Sexy::WIDGETFLAGS_DRAW | Sexy::WIDGETFLAGS_CLIP;
    }
    // The DRAW flag is forced on for this one call by adding it and by taking it out of the
    // removed flags; the saved set is put back at the end.
    const Sexy::FlagsMod saved = impl_->mWidgetFlagsMod;
    impl_->mWidgetFlagsMod.mAddFlags |= Sexy::WIDGETFLAGS_DRAW;
    impl_->mWidgetFlagsMod.mRemoveFlags &= ~Sexy::WIDGETFLAGS_DRAW;
    g.PushState();
    // The translation is replaced, not added to, so x and y do not depend on where g stood.
    g.mTransX = static_cast<float>(x);
    g.mTransY = static_cast<float>(y);
    // The subtree gets its shown notice before its first drawing. The flag stays set afterwards,
    // so repeated calls do not notify again.
    if (!impl_->shown) {
        impl_->shown = true;
        on_shown();
    }
    impl_->DrawAll(&flags, &g);
    g.PopState();
    impl_->mWidgetFlagsMod = saved;
}

} // namespace tovak::popcap
