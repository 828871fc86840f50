#pragma once
// The stack of screens the application runs. A screen is pushed as a full screen; every update the
// queued pushes are applied, then the screens are updated from the top.
#include <cstdint>
#include <memory>
#include <vector>

namespace tovak::screens {

class Screen {
public:
    virtual ~Screen() = default;
    virtual void update(float seconds) { (void)seconds; }
    virtual void attached() {}
    virtual void detached() {}
};

class ScreenSystem {
public:
    virtual ~ScreenSystem();

    // Queues the screen to be pushed as a full screen and attaches it.
    virtual void push(std::shared_ptr<Screen> screen);
    // Runs the queued requests, then updates the active screens from the top.
    virtual void update(float seconds);
    // The main window was (re)created.
    virtual void window_changed() {}
    // Sees every window message after the application's developer keys.
    virtual void handle_message(uint32_t message, uintptr_t wparam, intptr_t lparam)
    {
        (void)message;
        (void)wparam;
        (void)lparam;
    }
    // Removes every screen (before the system is destroyed).
    virtual void drop_all();
    // True once the system has nothing more to run; the application then ends.
    virtual bool finished() const { return finished_; }
    void set_finished(bool on) { finished_ = on; }

    const std::vector<std::shared_ptr<Screen>>& screens() const { return screens_; }

private:
    std::vector<std::shared_ptr<Screen>> screens_;
    std::vector<std::shared_ptr<Screen>> queued_;
    bool finished_ = false;
};

} // namespace tovak::screens
