// A stand-in for the external module "actions_debugger": its window records every call it gets,
// in order, shows and hides as told, and lets the test reach the program's callback.
#include "game/engine/base/app/ActionsDebuggerInterface.h"

#include <string>
#include <vector>

namespace kr = tovak::popcap_game::kr_engine;

namespace {

// Shared by the window, which appends to it, and by the test, which gets its address from
// fake_calls. Nothing in the module clears it, so entries pile up until the test empties it.
std::vector<std::string> g_calls;
kr::actions_debugger::ActionsDebuggerCallbackInterface* g_callback = nullptr;
int g_loads = 0;

// The constructor runs with the module's static initialization, so loading alone raises the count,
// before any function is called.
struct LoadCount {
    LoadCount() { ++g_loads; }
} g_load_count;

class FakeWindow : public kr::ActionsDebuggerWindow {
public:
    void set_callback(kr::actions_debugger::ActionsDebuggerCallbackInterface* callback) override
    {
        // Only the latest pointer is kept, and null clears it. The module does not own the
        // callback.
        g_callback = callback;
        g_calls.push_back(callback ? "set_callback" : "set_callback(null)");
    }
    void show() override
    {
        shown_ = true;
        g_calls.push_back("show");
    }
    void hide() override
    {
        shown_ = false;
        g_calls.push_back("hide");
    }
    void log_action(const tovak::popcap_game::NamedProperties& record) override
    {
        g_calls.push_back("log_action " + record.name.str());
    }
    void add_option_name(const std::string& name) override { g_calls.push_back("add_option_name " + name); }
    // Leaves no entry in the record, so polling the window does not disturb the expected list of
    // calls.
    bool is_shown() override { return shown_; }
    void set_string_pool(const std::shared_ptr<tovak::BasicStrDup::StaticData>& pool) override
    {
        g_calls.push_back(pool ? "set_string_pool" : "set_string_pool(null)");
    }

private:
    bool shown_ = false;
};

// The window lives as long as the loaded module; callers get its address and must not delete it.
FakeWindow g_window;

} // namespace

// C linkage keeps the names unmangled for lookup by name, and default visibility exports them even
// from a build that hides symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

FAKE_EXPORT kr::ActionsDebuggerWindow* actions_debugger_interface() { return &g_window; }
FAKE_EXPORT std::vector<std::string>* fake_calls() { return &g_calls; }
FAKE_EXPORT kr::actions_debugger::ActionsDebuggerCallbackInterface* fake_callback() { return g_callback; }
FAKE_EXPORT int fake_loads() { return g_loads; }
