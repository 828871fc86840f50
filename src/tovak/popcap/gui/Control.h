#pragma once
// The base of every control: a plain object whose presence on screen is a framework widget it
// owns (Control_Impl_). The widget forwards the framework's update, draw, mouse and shown/hidden
// calls to the control's virtual operations; input events reach controls through wants_event and
// process_event, offered by the screen system. A control does not own its children: destroying it
// detaches them. Positions are relative to the parent; hit tests are in window coordinates.
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Widget.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/popcap/gui/VitalityInformer.h"

#include <functional>
#include <memory>
#include <string>

namespace Sexy {
class MemoryImage;
}

namespace tovak::popcap {

namespace events {
class Event;
}
namespace a3d {
class AnimationRender;
}
class Control;
class ControlPropertyHolder;
class ControlVisibilityChangeEffect;

struct EventInterest {
    bool interested = false;
    bool first = false; // delivered before the controls collected without this flag
};

struct EventResult {
    bool handled = false;
};

// The control's framework widget; all of the control's state lives here.
class Control_Impl_ final : public Sexy::Widget {
public:
    explicit Control_Impl_(Control* owner);
    ~Control_Impl_() override;

    void Update() override;
    void Draw(Sexy::Graphics* g) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseMove(int x, int y) override;
    void MouseDown(int x, int y, int button, int clickCount) override;
    void MouseUp(int x, int y, int button, int clickCount) override;
    void ShownHook() override;
    void HiddenHook() override;

    Control* owner;
    bool shown = false;
    std::string name;
    std::string section_label; // the two names a screen labels its root control with
    std::string name_label;
    Control* parent = nullptr;
    bool flagged = false;
    std::shared_ptr<Control> tooltip;
    std::shared_ptr<Sexy::MemoryImage> input_mask;
    std::shared_ptr<a3d::AnimationRender> hit_animation;
    std::function<EventInterest(const events::Event&, Control&)> interest_hook;
    std::function<EventResult(const events::Event&, Control&)> process_hook;
    std::string manager_id = lang_property_manager_id;
    std::unique_ptr<ControlPropertyHolder> property_holder;
    std::shared_ptr<ControlVisibilityChangeEffect> visibility_effect;
};

class Control : public VitalityInformer {
public:
    Control();
    Control(const std::string& name, const std::string& manager_id = lang_property_manager_id);
    Control(Control* parent, const std::string& name, const std::string& manager_id = lang_property_manager_id);
    ~Control() override;

    virtual bool hit_test(const math::Point2<int>& p) const;
    virtual std::shared_ptr<Control> tooltip() const;
    virtual bool is_flagged() const;
    virtual EventInterest wants_event(const events::Event& e);
    virtual EventResult process_event(const events::Event& e);
    virtual void update(float seconds);
    virtual void draw(Sexy::Graphics& g);
    virtual void on_shown();  // passes the transition to the widget's subtree
    virtual void on_hidden(); // the same
    virtual void on_child_added() {}
    virtual void on_attached() {}
    virtual void on_detached() {}
    virtual void on_moving(math::Point2<int>& p) { (void)p; }
    virtual void on_moved() {}
    virtual void on_resizing(math::Dimensions2<int>& d) { (void)d; }
    virtual void on_resized() {}
    virtual void on_visibility_changed() {}
    virtual void on_enabled_changed() {}
    virtual void on_cursor_move(int x, int y);
    virtual void on_cursor_enter() {}
    virtual void on_cursor_leave() {}
    virtual void on_select_press(int x, int y);
    virtual void on_select_release(int x, int y);
    virtual void on_select_double_click(int x, int y);
    virtual void on_context_press(int x, int y);
    virtual void on_context_release(int x, int y);
    virtual void on_context_double_click(int x, int y);

    // The tree.
    void add_child(Control* child);
    void remove_from_parent();
    Control* parent() const { return impl_->parent; }
    Control_Impl_* widget() const { return impl_.get(); }
    static Control* control_of_widget(const Sexy::Widget* widget);
    const std::string& name() const { return impl_->name; }
    ControlPropertyHolder* property_holder() const { return impl_->property_holder.get(); }
    // Two names stored on the widget ("game" and the scene's name on the in-game screen).
    void set_widget_names(const std::string& section, const std::string& name);
    const std::string& widget_section() const { return impl_->section_label; }
    const std::string& widget_name() const { return impl_->name_label; }

    // Geometry.
    math::Point2<int> position() const { return {impl_->mX, impl_->mY}; }
    math::Point2<int> absolute_position() const;
    math::Dimensions2<int> dimensions() const { return {impl_->mWidth, impl_->mHeight}; }
    void set_position(const math::Point2<int>& p);
    void set_dimensions(const math::Dimensions2<int>& d);
    void center_in_parent();
    // The skin's "position" at the path, shifted left by half or all of the width for the skin's
    // "align" of "center" or "right"; nothing unless the skin has both. Without a path: the name.
    void align_from_skin(const std::string& path);
    void align_from_skin() { align_from_skin(name()); }

    // Visibility, shown and enabled state.
    bool is_visible() const { return impl_->mVisible; }
    bool is_visible_in_tree() const;
    void set_visible(bool visible);
    void hide() { set_visible(false); }
    void notify_shown();
    void notify_hidden();
    bool is_shown() const { return impl_->shown; }
    bool is_enabled() const { return !impl_->mDisabled; }
    bool is_enabled_in_tree() const;
    void set_enabled(bool enabled);
    void disable();
    void set_visibility_effect(std::shared_ptr<ControlVisibilityChangeEffect> effect);
    const std::shared_ptr<ControlVisibilityChangeEffect>& visibility_effect() const { return impl_->visibility_effect; }
    bool has_running_visibility_effect() const;
    bool is_on_current_screen() const;
    void set_flagged(bool on) { impl_->flagged = on; }

    // Pointer and cursor.
    void set_finger_cursor(bool on) { impl_->mDoFinger = on; }
    void clear_finger_cursor() { impl_->mDoFinger = false; }
    void set_tooltip(std::shared_ptr<Control> tooltip) { impl_->tooltip = std::move(tooltip); }
    void set_input_mask(const Sexy::MemoryImage* image); // copies; null clears
    void set_input_mask_shared(std::shared_ptr<Sexy::MemoryImage> image) { impl_->input_mask = std::move(image); }
    void set_hit_animation(std::shared_ptr<a3d::AnimationRender> render) { impl_->hit_animation = std::move(render); }
    void request_redraw();

    // The event contract with the screen system.
    EventInterest query_interest(const events::Event& e);
    EventResult deliver(const events::Event& e);
    void set_interest_hook(std::function<EventInterest(const events::Event&, Control&)> f);
    void set_process_hook(std::function<EventResult(const events::Event&, Control&)> f);

    // Draws the control and its subtree at (x, y) even where the framework would skip it.
    void draw_to(Sexy::Graphics& g, int x, int y);

private:
    friend class Control_Impl_;
    void register_properties();
    void detach_widget_from(Control* parent_control, Control* child);
    void start_show();
    void start_hide();

    std::unique_ptr<Control_Impl_> impl_;
};

// Process-wide editable mode (nothing in the program switches it on).
void set_editable_mode(bool on);
bool editable_mode();

} // namespace tovak::popcap
