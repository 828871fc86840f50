// A stand-in for the Lua debugger window module: it records the calls it receives.
#include "tovak/LuaDebugWnd.h"

#include <string>
#include <vector>

namespace {

// Filled by the window and handed to the test by address through fake_calls.
std::vector<std::string> g_calls;

class FakeWindow : public tovak::luadebug_wnd::LuaDebugWindow {
public:
    void set_callback(tovak::luadebug_wnd::LuaDebugCallback* callback) override
    {
        // Only whether the pointer was null is recorded; the callback itself is not kept.
        g_calls.push_back(callback ? "set_callback" : "set_callback(null)");
    }
    void show() override { g_calls.push_back("show"); }
    void hide() override { g_calls.push_back("hide"); }
    void clear() override { g_calls.push_back("clear"); }
    // The text is appended to a std::string, so it must be a non-null, terminated string.
    void print(const char* text) override { g_calls.push_back(std::string("print ") + text); }
    void print_html(const char* text) override { g_calls.push_back(std::string("html ") + text); }
};

// Static, so the pointer handed out is valid only while the module stays loaded.
FakeWindow g_window;

} // namespace

extern "C" __attribute__((visibility("default"))) tovak::luadebug_wnd::LuaDebugWindow* lua_debug_interface()
{
    return &g_window;
}

extern "C" __attribute__((visibility("default"))) std::vector<std::string>* fake_calls() { return &g_calls; }
