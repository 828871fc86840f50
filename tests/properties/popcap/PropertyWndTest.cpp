#include "support/TestSupport.h"

#include "properties/popcap/PropertyWnd.h"

#include "win32/Library.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

using namespace tovak::popcap;

namespace {

// The link over the fake module of the test build, or over an empty folder.
class LinkFixture {
public:
    explicit LinkFixture(const std::string& folder) : previous_(win32::set_library_folder(folder))
    {
        PropertyWnd::destroy_instance();
    }
    ~LinkFixture()
    {
        PropertyWnd::destroy_instance();
        win32::set_library_folder(previous_);
    }

private:
    std::string previous_;
};

std::vector<std::string>& fake_calls()
{
    void* module = dlopen((std::string(VELMORA_TEST_MODULES) + "/libproperty_wnd.so").c_str(), RTLD_NOW);
    auto fn = reinterpret_cast<std::vector<std::string>* (*)()>(dlsym(module, "fake_calls"));
    return *fn();
}

} // namespace

TEST(PropertyWnd, WithoutTheModuleEverythingIsQuiet)
{
    testsupport::TempDir empty;
    LinkFixture link(empty.path());
    PropertyWnd& wnd = PropertyWnd::instance();
    EXPECT_FALSE(wnd.is_available());
    EXPECT_EQ(wnd.show(), nullptr);
    EXPECT_FALSE(wnd.is_shown());
    std::list<tovak::properties::Properties*> nodes{nullptr};
    EXPECT_FALSE(wnd.selection(nodes));
    EXPECT_EQ(nodes.size(), 1u);
    wnd.select(nullptr);
    wnd.set_text("ignored");
    EXPECT_EQ(wnd.register_handlers(nullptr, nullptr), 0);
    EXPECT_EQ(wnd.register_handlers(nullptr, nullptr), 1);
    EXPECT_EQ(wnd.register_handlers(nullptr, nullptr), 2);
    EXPECT_EQ(wnd.register_handlers_ex(nullptr, nullptr), 0);
}

TEST(PropertyWnd, LoadsTheModuleAndDrivesIt)
{
    LinkFixture link(VELMORA_TEST_MODULES);
    std::vector<std::string>& calls = fake_calls();
    calls.clear();
    PropertyWnd& wnd = PropertyWnd::instance();
    wnd.set_text("level 3");    // before the load: kept
    wnd.manager_added(nullptr); // never loads
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(wnd.is_available());
    EXPECT_EQ(calls, (std::vector<std::string>{"set_callback", "set_string_pool", "set_text level 3"}));
    EXPECT_NE(wnd.show(), nullptr);
    EXPECT_TRUE(wnd.is_shown());
    wnd.popup(nullptr, 10, 20);
    wnd.set_text("");
    wnd.hide();
    EXPECT_FALSE(wnd.is_shown());
    EXPECT_EQ(calls.back(), "hide");
    EXPECT_EQ(calls[calls.size() - 2], "popup 1 10,20");

    // The window's list requests reach the handlers in id order.
    const int32_t first = wnd.register_handlers(
        [](const std::string& key, std::vector<std::string>& out) { out.push_back("a:" + key); }, nullptr);
    std::string commands;
    wnd.register_handlers([](const std::string&, std::vector<std::string>& out) { out.push_back("b"); },
                          [&](const std::string& key, const std::string& value) { commands += key + "=" + value; });
    std::vector<std::string> out{"stale"};
    wnd.callback().list("k", out);
    EXPECT_EQ(out, (std::vector<std::string>{"a:k", "b"}));
    wnd.unregister_handlers(first);
    wnd.unregister_handlers(99);
    wnd.callback().list("k", out);
    EXPECT_EQ(out, (std::vector<std::string>{"b"}));
    wnd.callback().command("go", "1");
    EXPECT_EQ(commands, "go=1");

    PropertyWnd::destroy_instance();
    EXPECT_EQ(calls.back(), "set_callback(null)");
}
