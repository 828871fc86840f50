/*
 * Queues changes to a stack of screens, applies them in batches and then brings the state of the
 * screens up to date. A request travels from push, pop or clear through run_requests to execute,
 * which changes the stack and takes input and activity away; refresh then enters and activates the
 * screens in view and gives input to the last one. Hooks may queue further requests, so refresh
 * and update stop their walks once the queue is no longer empty. The enter, active and input hooks
 * of a Screen run only when the matching flag changes.
 */
#include "tovak/popcap/gui/ScreenSystem.h"

#include "tovak/LogChannel.h"
#include "tovak/popcap/gui/Screen.h"

#include <algorithm>
#include <set>

namespace tovak::screens {

// ---- Screen ----

struct Screen::State {
    // Not owned. Set as soon as a push is requested, cleared by the pop or by detach_all.
    ScreenSystem* system = nullptr;
    bool active = false;
    bool input_enabled = false;
    bool popup = false;
    bool entered = false;
    bool leave_on_deactivate = false;
    bool leave_deferred = false;
    // A leave that came due while leaving was deferred; activation or defer_leave(false) clears
    // it.
    bool leave_pending = false;
};

Screen::Screen() : state_(std::make_unique<State>()) {}
Screen::~Screen() = default;

ScreenSystem* Screen::system() const { return state_->system; }
bool Screen::is_active() const { return state_->active; }
bool Screen::is_input_enabled() const { return state_->input_enabled; }
bool Screen::is_popup() const { return state_->popup; }
bool Screen::is_entered() const { return state_->entered; }
bool Screen::is_top() const { return state_->system && state_->system->top().get() == this; }

// Only queues the pop: the screen goes when the request runs, and only if it is on top by then.
void Screen::close()
{
    if (state_->system)
        state_->system->pop(this);
}

void Screen::set_leave_on_deactivate(bool on)
{
    state_->leave_on_deactivate = on;
    if (!on && !state_->active && state_->entered)
        leave();
}

// Ending the deferral makes up for a leave that came due meanwhile, provided the screen is still
// inactive and entered.
void Screen::defer_leave(bool on)
{
    state_->leave_deferred = on;
    if (on || !state_->leave_pending)
        return;
    state_->leave_pending = false;
    if (!state_->active && state_->entered)
        leave();
}

bool Screen::is_leave_deferred() const { return state_->leave_deferred; }
bool Screen::is_leave_pending() const { return state_->leave_pending; }

// The flag is cleared first, so on_leave already sees is_entered() false. Callers check that the
// screen is entered.
void Screen::leave()
{
    state_->entered = false;
    on_leave();
}

// refresh calls this again for screens already in view, so the guard makes on_enter run once until
// the next leave. A screen that was covered without leaving is not entered again when uncovered.
void Screen::enter()
{
    if (state_->entered)
        return;
    state_->entered = true;
    on_enter();
}

void Screen::set_active(bool on)
{
    if (state_->active == on)
        return;
    state_->active = on;
    if (on) {
        state_->leave_pending = false;
        on_activated();
        return;
    }
    // on_leave comes before on_deactivated, unless it is deferred.
    if (state_->leave_on_deactivate && state_->entered) {
        if (state_->leave_deferred)
            state_->leave_pending = true;
        else
            leave();
    }
    on_deactivated();
}

void Screen::enable_input()
{
    if (state_->input_enabled)
        return;
    state_->input_enabled = true;
    on_input_enabled();
}

void Screen::disable_input()
{
    if (!state_->input_enabled)
        return;
    state_->input_enabled = false;
    on_input_disabled();
}

void Screen::set_popup(bool on) { state_->popup = on; }
void Screen::set_system(ScreenSystem* system) { state_->system = system; }

// ---- ScreenSystem ----

namespace {
const LogChannel& screens_log()
{
    static const LogChannel channel("ScreenSystem", 0, 0);
    return channel;
}
} // namespace

class ScreenSystem_Impl_ {
public:
    enum class Kind { push, popup, pop, clear };
    struct Request {
        // For a pop this is only compared with the top of the stack, never dereferenced.
        Kind kind;
        Screen* screen;
        // Keeps a pushed screen alive while its request waits; null for pop and clear.
        ScreenSystem::ScreenPtr hold;
    };

    explicit ScreenSystem_Impl_(ScreenSystem* owner) : owner(owner) {}
    ~ScreenSystem_Impl_()
    {
        if (auto s = screens_log().stream())
            s << "screens::~ScreenSystem_Impl_" << std::endl;
    }

    void execute(const Request& r);
    void push(const ScreenSystem::ScreenPtr& s, bool popup);
    void pop(Screen* s);
    void refresh();
    void detach_all();

    ScreenSystem* owner;
    std::vector<ScreenSystem::ScreenPtr> stack;
    std::vector<Request> requests;
    // Lets top() return a reference when the stack has no screen.
    const ScreenSystem::ScreenPtr empty;
};

void ScreenSystem_Impl_::execute(const Request& r)
{
    switch (r.kind) {
    case Kind::push: push(r.hold, false); break;
    case Kind::popup: push(r.hold, true); break;
    case Kind::pop: pop(r.screen); break;
    case Kind::clear:
        while (!stack.empty()) {
            // Called once per screen, as for single pops. The stack is checked again because the
            // hook may have changed it.
            owner->on_pop_requested();
            if (!stack.empty())
                pop(nullptr);
        }
        break;
    }
}

void ScreenSystem_Impl_::push(const ScreenSystem::ScreenPtr& s, bool popup)
{
    if (!popup) {
        // Walks down through the popups to the first full screen: with A under popups B and C, all
        // three are switched off, C first.
        for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
            const ScreenSystem::ScreenPtr keep = *it;
            keep->disable_input();
            keep->set_active(false);
            if (!keep->is_popup())
                break;
        }
    } else if (!stack.empty()) {
        // A popup takes only the input of the screen under it, which stays active and goes on
        // updating.
        stack.back()->disable_input();
    }
    // A screen already on the stack moves to the top, so it is never listed twice.
    stack.erase(std::remove(stack.begin(), stack.end(), s), stack.end());
    if (popup) {
        s->set_system(owner);
        s->set_popup(true);
        stack.push_back(s);
        owner->on_popup_pushed(s);
    } else {
        stack.push_back(s);
        s->set_system(owner);
        owner->on_screen_pushed(s);
    }
    s->on_pushed();
}

void ScreenSystem_Impl_::pop(Screen* s)
{
    // Null takes whatever is on top; a named screen that is not on top makes the request do
    // nothing.
    if (stack.empty() || (s && stack.back().get() != s))
        return;
    const ScreenSystem::ScreenPtr t = stack.back();
    t->disable_input();
    t->set_active(false);
    t->on_popped();
    t->set_system(nullptr);
    owner->on_screen_popped();
    stack.erase(std::find(stack.begin(), stack.end(), t));
}

// Does nothing while requests wait, because they will change the stack again and run_requests
// calls this after their batch.
void ScreenSystem_Impl_::refresh()
{
    if (!requests.empty())
        return;
    // The copy keeps the screens and the iterators valid while hooks run.
    const std::vector<ScreenSystem::ScreenPtr> copy = stack;
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
        (*it)->enter();
        if (!requests.empty() || !(*it)->is_popup())
            break;
    }
    if (!requests.empty())
        return;
    // Activation is a second walk, so no on_activated runs before the on_enter of another screen
    // in view.
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) {
        (*it)->set_active(true);
        if (!requests.empty() || !(*it)->is_popup())
            break;
    }
    if (requests.empty() && !stack.empty())
        stack.back()->enable_input();
}

void ScreenSystem_Impl_::detach_all()
{
    // A screen pushed to another system since then keeps its new owner.
    for (const auto& s : stack)
        if (s->system() == owner)
            s->set_system(nullptr);
    for (const auto& r : requests)
        if (r.hold && r.hold->system() == owner)
            r.hold->set_system(nullptr);
    stack.clear();
    requests.clear();
}

ScreenSystem::ScreenSystem() : impl_(std::make_unique<ScreenSystem_Impl_>(this)) {}

ScreenSystem::~ScreenSystem() { impl_->detach_all(); }

void ScreenSystem::push(ScreenPtr screen)
{
    if (!screen)
        return;
    // Set at request time, so a close() before the push has run is queued behind it.
    screen->set_system(this);
    on_push_requested(screen);
    Screen* raw = screen.get();
    impl_->requests.push_back({ScreenSystem_Impl_::Kind::push, raw, std::move(screen)});
}

void ScreenSystem::push_popup(ScreenPtr screen)
{
    if (!screen)
        return;
    screen->set_system(this);
    on_popup_requested(screen);
    Screen* raw = screen.get();
    impl_->requests.push_back({ScreenSystem_Impl_::Kind::popup, raw, std::move(screen)});
}

void ScreenSystem::pop(Screen* screen)
{
    on_pop_requested();
    impl_->requests.push_back({ScreenSystem_Impl_::Kind::pop, screen, nullptr});
}

void ScreenSystem::clear() { impl_->requests.push_back({ScreenSystem_Impl_::Kind::clear, nullptr, nullptr}); }

void ScreenSystem::pop_top_now()
{
    std::vector<ScreenSystem_Impl_::Request> aside;
    // With the queue set aside, run_requests sees just this pop and what its hooks add.
    aside.swap(impl_->requests);
    pop_top();
    run_requests();
    impl_->requests = std::move(aside);
}

void ScreenSystem::run_requests()
{
    if (impl_->requests.empty() || !can_run_requests())
        return;
    while (!impl_->requests.empty() && can_run_requests()) {
        std::vector<ScreenSystem_Impl_::Request> batch;
        // Swapping lets hooks queue into a fresh list while this batch is walked; their requests
        // form the next batch.
        batch.swap(impl_->requests);
        for (const auto& r : batch)
            impl_->execute(r);
        impl_->refresh();
    }
    on_requests_done();
}

void ScreenSystem::update()
{
    // Remembers across passes who was updated: if A queues a push in its update, the loop runs the
    // push and goes on with the others without updating A twice.
    std::set<Screen*> updated;
    for (;;) {
        run_requests();
        const std::vector<ScreenPtr> copy = impl_->stack;
        for (const auto& s : copy) {
            if (s->is_active() && updated.insert(s.get()).second)
                s->update();
            if (!impl_->requests.empty())
                break;
        }
        after_update();
        if (impl_->requests.empty() || !can_run_requests())
            break;
    }
}

const ScreenSystem::ScreenPtr& ScreenSystem::top() const
{
    return impl_->stack.empty() ? impl_->empty : impl_->stack.back();
}

bool ScreenSystem::is_empty() const { return impl_->stack.empty(); }
bool ScreenSystem::has_pending_requests() const { return !impl_->requests.empty(); }
const std::vector<ScreenSystem::ScreenPtr>& ScreenSystem::screens() const { return impl_->stack; }

void ScreenSystem::reset()
{
    impl_->detach_all();
    on_reset();
}

} // namespace tovak::screens
