#include "support/TestSupport.h"

#include "properties/PropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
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
    EXPECT_EQ(*wnd.callback().list_values("k"), (std::vector<std::string>{"a:k", "b"}));
    wnd.unregister_handlers(first);
    wnd.unregister_handlers(99);
    EXPECT_EQ(*wnd.callback().list_values("k"), (std::vector<std::string>{"b"}));
    wnd.callback().run_command("go", "1");
    EXPECT_EQ(commands, "go=1");

    PropertyWnd::destroy_instance();
    EXPECT_EQ(calls.back(), "set_callback(null)");
}

TEST(PropertyWnd, AHandlerMayUnregisterHandlersWhileTheWindowsRequestRuns)
{
    LinkFixture link(VELMORA_TEST_MODULES);
    PropertyWnd& wnd = PropertyWnd::instance();
    ASSERT_TRUE(wnd.is_available());
    std::string seen;
    int32_t second = -1;
    // The first command closes its own screen and the next one's; the third still runs.
    const int32_t first = wnd.register_handlers(nullptr, [&](const std::string& key, const std::string&) {
        seen += "1" + key;
        wnd.unregister_handlers(0);
        wnd.unregister_handlers(second);
    });
    second = wnd.register_handlers(nullptr, [&](const std::string& key, const std::string&) { seen += "2" + key; });
    wnd.register_handlers(nullptr, [&](const std::string& key, const std::string&) { seen += "3" + key; });
    EXPECT_EQ(first, 0);
    wnd.callback().run_command("a", "");
    wnd.callback().run_command("b", "");
    EXPECT_EQ(seen, "1a3a3b");

    int32_t list = -1;
    list = wnd.register_handlers_ex(
        [&](const std::string&, const std::string&, std::vector<std::string>& out) {
            out.push_back("once");
            wnd.unregister_handlers_ex(list);
        },
        nullptr);
    EXPECT_EQ(*wnd.callback().list_values_ex("k", "l"), (std::vector<std::string>{"once"}));
    EXPECT_TRUE(wnd.callback().list_values_ex("k", "l")->empty());
}

namespace {

// A selecter with one common manager over a small tree, the callback listening to it.
struct CallbackWorld {
    testsupport::TempDir dir;
    std::shared_ptr<PropertyManagerSelecter> selecter = std::make_shared<PropertyManagerSelecter>();
    CallbackWorld()
    {
        testsupport::write_file(dir.file("common.xml"),
                                "<root><a><b x=\"1\"><c y=\"2\"/></b><bc w=\"3\"/></a><z q=\"0\"/></root>");
        PropertyManagerSelecter::set_instance(selecter);
        selecter->add(common_property_manager_id, dir.file("common.xml"));
    }
    ~CallbackWorld() { PropertyManagerSelecter::set_instance(nullptr); }
    tovak::properties::PropertyManager& common() { return *selecter->manager(common_property_manager_id); }
};

} // namespace

TEST(PropertyWndCallback, CopiesASubtreeAndRemovesPaths)
{
    CallbackWorld w;
    {
        PropertyWndCallback callback;
        callback.refresh();
        ASSERT_EQ(callback.node_count(), static_cast<int32_t>(w.common().node_count()));
        EXPECT_THROW(callback.node_at(static_cast<uint32_t>(callback.node_count())), std::out_of_range);

        callback.copy_subtree("root/a/b", "root/z");
        auto copied = w.common().find("root/z");
        ASSERT_TRUE(copied);
        EXPECT_EQ(copied->find_property("x")->value().str(), "1");
        EXPECT_EQ(copied->find_property("q")->value().str(), "0");
        ASSERT_TRUE(w.common().find("root/z/c"));
        EXPECT_EQ(w.common().find("root/z/c")->find_property("y")->value().str(), "2");
        EXPECT_FALSE(copied->find_property("w")); // a/bc is not below a/b
        EXPECT_FALSE(w.common().find("root/zc"));

        const int32_t before = callback.node_count();
        callback.remove_path("root/nowhere");
        EXPECT_EQ(callback.node_count(), before);
        callback.remove_path("root/z");
        EXPECT_FALSE(w.common().find("root/z"));
        EXPECT_FALSE(w.common().find("root/z/c")); // the subtree goes with it
        EXPECT_TRUE(w.common().find("root/a/b"));
        // a/bc is no child of a/b; the window's list loses exactly the removed nodes.
        callback.remove_path("root/a/b");
        EXPECT_FALSE(w.common().find("root/a/b"));
        EXPECT_FALSE(w.common().find("root/a/b/c"));
        EXPECT_TRUE(w.common().find("root/a/bc"));
        EXPECT_EQ(callback.node_count(), static_cast<int32_t>(w.common().node_count()));
    }
}

TEST(PropertyWndCallback, CountsHoldersPerNode)
{
    CallbackWorld w;
    PropertyWndCallback callback;
    callback.refresh();
    auto node = w.common().find("root/a/b");
    ASSERT_TRUE(node);
    {
        tovak::properties::PropertyHolder first(w.common(), "root/a/b");
        {
            tovak::properties::PropertyHolder second(w.common(), "root/a/b");
            EXPECT_TRUE(callback.has_holders(node.get()));
        }
        EXPECT_TRUE(callback.has_holders(node.get()));
    }
    EXPECT_FALSE(callback.has_holders(node.get()));

    // Holders attached before the window was refreshed count too, and their detaching is seen.
    auto z = w.common().find("root/z");
    ASSERT_TRUE(z);
    PropertyWndCallback late;
    auto held = std::make_unique<tovak::properties::PropertyHolder>(w.common(), "root/z");
    EXPECT_FALSE(late.has_holders(z.get()));
    late.refresh();
    EXPECT_TRUE(late.has_holders(z.get()));
    EXPECT_FALSE(late.has_holders(node.get()));
    held.reset();
    EXPECT_FALSE(late.has_holders(z.get()));
}

TEST(PropertyWndCallback, OutsideDesignModeEveryLookUpIsEmpty)
{
    PropertyWndCallback callback;
    EXPECT_EQ(callback.get_value_selecter("root/a", "x"), nullptr);
    EXPECT_EQ(callback.get_property_view("root/a", "x"), nullptr);
    EXPECT_EQ(callback.get_path_style("root/a"), nullptr);
    EXPECT_EQ(callback.get_attribute_style("root/a", "x"), nullptr);
    int32_t width = -1, height = -1, stride = -1, format = -1;
    callback.get_preview_size("root/a", &width, &height, &stride, &format, 0);
    EXPECT_EQ(width, -1);
    char buffer[16];
    EXPECT_EQ(callback.get_preview_image("root/a", buffer, sizeof buffer, 0), 0);
    EXPECT_TRUE(callback.list_values("k")->empty());
    EXPECT_EQ(callback.node_count(), 0);
    EXPECT_FALSE(callback.is_widescreen());
}
