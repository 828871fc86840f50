#pragma once
// One page of the interface on the screen system's stack. The screen system calls the hooks;
// the screen never calls them itself. Nothing changes the stack directly: close queues a pop.
#include <memory>

namespace tovak::screens {

class ScreenSystem;

class Screen {
public:
    Screen();
    virtual ~Screen();
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

    virtual void on_enter() {}
    virtual void on_leave() {}
    virtual void on_pushed() {}
    virtual void on_popped() {}
    virtual void on_activated() {}
    virtual void on_deactivated() {}
    virtual void on_input_enabled() {}
    virtual void on_input_disabled() {}
    virtual void update() {}

    ScreenSystem* system() const;
    bool is_attached() const { return system() != nullptr; }
    bool is_active() const;
    bool is_input_enabled() const;
    bool is_popup() const;
    bool is_entered() const;
    bool is_top() const;
    // Queues a pop of this screen; nothing for a screen that is not attached.
    void close();
    void set_leave_on_deactivate(bool on);
    // While set, a leave the screen would get (it was covered) stays pending; clearing it runs a
    // pending leave when the screen is still not shown. Showing the screen again drops it.
    void defer_leave(bool on);
    bool is_leave_deferred() const;
    bool is_leave_pending() const;

    // For the screen system only.
    void enter();
    void set_active(bool on);
    void enable_input();
    void disable_input();
    void set_popup(bool on);
    void set_system(ScreenSystem* system);

private:
    void leave();
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace tovak::screens
