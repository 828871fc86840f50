#pragma once
// The stack of screens and its queue of requests. Pushes, popup pushes, pops and clears are
// queued and run at the start of the next update (or by run_requests), never in the middle of a
// screen's own update. The top full screen and the popups above it are entered and active; only
// the top screen has input. Every active screen is updated at most once per update, bottom first.
#include <memory>
#include <vector>

namespace tovak::screens {

class Screen;
class ScreenSystem_Impl_;

class ScreenSystem {
public:
    using ScreenPtr = std::shared_ptr<Screen>;

    ScreenSystem();
    // Empties the queue and the stack without a screen hook; no screen keeps a pointer to it.
    virtual ~ScreenSystem();
    ScreenSystem(const ScreenSystem&) = delete;
    ScreenSystem& operator=(const ScreenSystem&) = delete;

    virtual void on_push_requested(const ScreenPtr& screen) { (void)screen; }
    virtual void on_popup_requested(const ScreenPtr& screen) { (void)screen; }
    virtual void on_pop_requested() {}
    virtual void on_requests_done() {}
    virtual void on_screen_pushed(const ScreenPtr& screen) { (void)screen; }
    virtual void on_popup_pushed(const ScreenPtr& screen) { (void)screen; }
    virtual void on_screen_popped() {} // the screen is still the top during the call
    virtual void after_update() {}
    virtual bool can_run_requests() { return true; }
    virtual void on_reset() {}

    void push(ScreenPtr screen);
    void push_popup(ScreenPtr screen);
    void pop(Screen* screen); // null: whatever is on top when the request runs
    void pop_top() { pop(nullptr); }
    void clear();
    // Pops the top screen now and leaves the other pending requests for later.
    void pop_top_now();

    void update();
    void run_requests();

    const ScreenPtr& top() const;
    bool is_empty() const;
    bool has_pending_requests() const;
    const std::vector<ScreenPtr>& screens() const;
    // Removes every screen and request at once, calling no screen hook; the screens are
    // detached, so a later close of one of them does nothing.
    void reset();

private:
    std::unique_ptr<ScreenSystem_Impl_> impl_;
};

} // namespace tovak::screens
