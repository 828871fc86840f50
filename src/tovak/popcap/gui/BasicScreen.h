#pragma once
// The screen every page derives from. It owns a root control that lies in the widget manager
// while the screen is on the stack, switches the root control's widget flags as the screen
// becomes active, covered or input-taking, loads its resource groups behind a loading screen
// before it shows the root control, and plays optional show and hide effects on an effect layer.
#include "tovak/Dimensions2.h"
#include "tovak/popcap/gui/Screen.h"

#include <memory>
#include <set>
#include <string>

namespace Sexy {
class Graphics;
}

namespace tovak::popcap {

class Control;
class GrmLoadingScreen;
class ScreenEffect;
class ScreenEffectControl;
class ScreenSystem;

class BasicScreen : public screens::Screen {
public:
    BasicScreen();
    explicit BasicScreen(const std::string& skin_path);
    ~BasicScreen() override;

    void on_enter() override;
    void on_leave() override;
    void on_pushed() override;
    void on_popped() override;
    void on_activated() override;
    void on_deactivated() override;
    void on_input_enabled() override;
    void on_input_disabled() override;
    void update() override;

    virtual void before_attach() {}
    virtual void start_show_effect();
    virtual void after_detach() {}
    virtual void layout();
    virtual void on_resources_ready();
    virtual std::shared_ptr<GrmLoadingScreen> make_loading_screen();
    virtual void collect_resource_groups(std::set<std::string>& groups);
    virtual void on_escape_key() {}
    virtual void on_enter_key() {}
    virtual void on_unhandled_click() {}
    virtual void draw(Sexy::Graphics& g) { (void)g; }
    virtual void on_cursor_move(int x, int y)
    {
        (void)x;
        (void)y;
    }
    virtual ScreenEffect* make_show_effect() { return nullptr; } // not owned by the screen
    virtual void on_show_effect_done() {}
    virtual ScreenEffect* make_hide_effect() { return nullptr; }
    virtual void on_hide_effect_done() {}

    // The root control; raises "There is no control installed." when there is none.
    Control& control() const;
    math::Dimensions2<int> dimensions() const;
    const std::string& skin_path() const;
    const std::string& resource_group() const;
    void set_resource_group(const std::string& name);
    // Starts the hide effect when the screen makes one; otherwise closes at once when asked.
    void close_with_effect(bool close_without_effect);
    // A hide effect runs, or it ended and the screen closes once it is on top again.
    bool is_closing_with_effect() const;
    // The framework screen system the screen is attached to, or null.
    ScreenSystem* popcap_system() const;
    ScreenEffectControl& effect_layer() const;

protected:
    // Replaces the root control (the screen owns it).
    void set_control(std::unique_ptr<Control> control);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace tovak::popcap
