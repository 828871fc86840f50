// A stand-in for the external property editor module: it records every call it receives, in order,
// and lets the test reach the program's callback.
#include "properties/popcap/PropertyWndInterface.h"

#include <string>
#include <vector>

namespace {

// Shared by the window and the exported functions below. Nothing here empties it, so entries build
// up for as long as the module stays loaded unless the test clears them through fake_calls().
std::vector<std::string> g_calls;
// Borrowed, not owned: holds the latest pointer passed to set_callback, and null again after
// set_callback(nullptr).
tovak::prop_wnd::PropertyWndCallback* g_callback = nullptr;
// Replaced by select() alone; add_to_selection() and clear_selection() are only recorded and leave
// it as it was.
std::vector<tovak::properties::Properties*> g_selection;

class FakeWindow : public tovak::prop_wnd::PropertyWndInterface {
public:
    void set_callback(tovak::prop_wnd::PropertyWndCallback* callback) override
    {
        g_callback = callback;
        g_calls.push_back(callback ? "set_callback" : "set_callback(null)");
    }
    void popup(const tovak::prop_wnd::NodeList& nodes, int x, int y) override
    {
        // Two nodes at x 10, y 20 are recorded as "popup 2 10,20"; tests compare this exact
        // spacing.
        g_calls.push_back("popup " + std::to_string(nodes.size()) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    const std::vector<tovak::properties::Properties*>* selection() override
    {
        // Queries are recorded too, so a program that reads the selection adds an entry to the
        // expected sequence.
        g_calls.push_back("selection");
        // Points at the live vector, so a later select() changes what an earlier caller sees
        // through it.
        return &g_selection;
    }
    void select(const tovak::prop_wnd::NodeList& nodes) override
    {
        g_calls.push_back("select " + std::to_string(nodes.size()));
        g_selection.assign(nodes.begin(), nodes.end());
    }
    void add_to_selection(const tovak::prop_wnd::NodeList& nodes) override
    {
        g_calls.push_back("add_to_selection " + std::to_string(nodes.size()));
    }
    void clear_selection() override { g_calls.push_back("clear_selection"); }
    void* show() override
    {
        g_calls.push_back("show");
        // A non-null result that needs no real window behind it.
        return this;
    }
    void hide() override { g_calls.push_back("hide"); }
    void pages_changed() override { g_calls.push_back("pages_changed"); }
    void page_changed(void*) override { g_calls.push_back("page_changed"); }
    void property_changed(tovak::properties::Property*) override { g_calls.push_back("property_changed"); }
    void node_added(tovak::properties::Properties*) override { g_calls.push_back("node_added"); }
    void node_removed(tovak::properties::Properties*) override { g_calls.push_back("node_removed"); }
    void holder_attached(tovak::properties::PropertyHolder*) override { g_calls.push_back("holder_attached"); }
    void holder_detached(tovak::properties::PropertyHolder*) override { g_calls.push_back("holder_detached"); }
    void manager_added(tovak::properties::PropertyManager*) override { g_calls.push_back("manager_added"); }
    void manager_removed(tovak::properties::PropertyManager*) override { g_calls.push_back("manager_removed"); }
    void style_changed(const std::string& path) override { g_calls.push_back("style_changed " + path); }
    // An empty text still leaves the trailing space: "set_text ".
    void set_text(const std::string& text) override { g_calls.push_back("set_text " + text); }
    // Records only whether a pool came; the reference is not kept, so the fake does not prolong
    // the pool's life.
    void set_string_pool(const std::shared_ptr<tovak::BasicStrDup::StaticData>& pool) override
    {
        g_calls.push_back(pool ? "set_string_pool" : "set_string_pool(null)");
    }
};

FakeWindow g_window;

} // namespace

// C linkage keeps the name unmangled and default visibility keeps it exported, so it can be looked
// up by name in the loaded module.
extern "C" __attribute__((visibility("default"))) tovak::prop_wnd::PropertyWndInterface* property_wnd_interface()
{
    return &g_window;
}

// Hands out the log itself, not a copy, so the test can clear it between steps.
extern "C" __attribute__((visibility("default"))) std::vector<std::string>* fake_calls() { return &g_calls; }

extern "C" __attribute__((visibility("default"))) tovak::prop_wnd::PropertyWndCallback* fake_callback()
{
    return g_callback;
}
