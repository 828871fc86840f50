// The application's loading bookkeeping over the group resource manager, and the developer keys
// that reach the manager.
#include "support/DataHome.h"
#include "support/TestSupport.h"

#include "app/App.h"
#include "app/AppPaths.h"

#include "resources/Group.h"
#include "resources/GroupResourceManager.h"
#include "resources/Resource.h"
#include "resources/ResourceLoader.h"
#include "tovak/popcap/gui/PopCapScreenSystem.h"

#include "sexy/KeyCodes.h"
#include "sexy/WidgetManager.h"
#include "sexy/WindowMessage.h"
#include "win32/Clock.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

using namespace tovak::popcap;
using tovak::BasicStrDup;

namespace {

class SizedResource : public tovak::resources::Resource {
public:
    SizedResource(const std::string& path, uint32_t size) : Resource(BasicStrDup(path), BasicStrDup("")), size_(size) {}
    uint32_t memory_size() const override { return size_; }
    bool is_empty() const override { return size_ == 0; }

private:
    uint32_t size_;
};

// Makes resources of 1000 bytes; holds each load until the test opens the gate.
class GatedLoader : public tovak::resources::ResourceLoader {
public:
    std::shared_ptr<tovak::resources::Resource> create(const std::string& path, const std::string&) override
    {
        while (!open.load())
            std::this_thread::yield();
        return std::make_shared<SizedResource>(path, path.rfind("gone/", 0) == 0 ? 0 : 1000);
    }
    std::atomic<bool> open{true};
};

// An application on a fake clock with its group resource manager, in a folder of its own.
class LoadingApp : public App {
public:
    LoadingApp()
    {
        previous_ = win32::set_time_source([this] { return now_ns.load(); });
        mWindowDriverName = "headless";
    }
    ~LoadingApp() override { win32::set_time_source(previous_); }
    bool should_quit() override { return false; }
    void SleepMs(uint32_t ms) override { now_ns += int64_t(ms) * 1000000; }
    void key(int code, bool ctrl)
    {
        if (ctrl)
            mWidgetManager->KeyDown(Sexy::KEYCODE_CONTROL);
        intptr_t result = 0;
        WindowMessage(Sexy::WM_KEYDOWN, static_cast<uintptr_t>(code), 0, result);
        if (ctrl)
            mWidgetManager->KeyUp(Sexy::KEYCODE_CONTROL);
    }

    std::atomic<int64_t> now_ns{1'000'000'000};

private:
    win32::TimeSource previous_;
};

struct Fixture {
    testsupport::TempDir dir;
    testsupport::DataHome data_home{dir.file("home")};
    std::string previous = win32::current_folder();
    Fixture()
    {
        // The product folder, where the manager keeps its group state, is this test's own: not the
        // one an earlier test worked out, which would hand over that test's groups.
        set_product_postfix("Velmora");
    }
    ~Fixture() { win32::set_current_folder(previous); }
    // After the application has made its folder the current one.
    void enter() { win32::set_current_folder(dir.path()); }
};

std::shared_ptr<tovak::resources::Group> group_of(const std::string& name, int count)
{
    auto g = std::make_shared<tovak::resources::Group>(BasicStrDup(name));
    for (int i = 0; i < count; ++i)
        g->add_resource(BasicStrDup("gated"), BasicStrDup(name + "/" + std::to_string(i)), BasicStrDup(""));
    return g;
}

} // namespace

TEST(AppLoading, ReportsOnlyLoadingsLongerThanFiftyMilliseconds)
{
    Fixture f;
    std::string log = testsupport::log_of([&] {
        LoadingApp app;
        f.enter();
        app.InitResourceManager();
        app.InitResourceLoaders();
        ASSERT_TRUE(app.group_resource_manager());
        EXPECT_TRUE(app.check_loading_finished()); // nothing under way

        // Quick: the empty groups are done at once; no report, and the names are forgotten.
        app.queue_resource_group("menu");
        app.queue_resource_group("common");
        tovak::resources::WaitEstimate estimate{1, 1, 1};
        app.start_loading(&estimate);
        EXPECT_EQ(estimate.has_jobs, 0);
        EXPECT_EQ(app.loading_progress(), 1.0f);
        app.now_ns += 50'000'000; // exactly 50 ms is not reported
        EXPECT_TRUE(app.check_loading_finished());

        // Slow: reported with only the groups queued since.
        app.queue_resource_group("level");
        app.start_loading();
        app.now_ns += 30'000'000;
        app.start_loading(); // a second start while under way keeps the stopwatch running
        app.now_ns += 40'000'000;
        EXPECT_TRUE(app.check_loading_finished());
        EXPECT_TRUE(app.check_loading_finished()); // reported once
    });
    // The manager and its loaders are made inside one memory scope.
    EXPECT_NE(log.find("sizeof(create_resource_manager) = "), std::string::npos) << log;
    EXPECT_EQ(log.find("usage event: loading_time&time=50"), std::string::npos) << log;
    EXPECT_EQ(log.find("groups=menu"), std::string::npos) << log;
    EXPECT_NE(log.find("usage event: loading_time&time=70&groups=level\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("usage event:"), log.rfind("usage event:")) << log;
}

TEST(AppLoading, NotFinishedWhileTheManagerStillLoadsAWaitedGroup)
{
    Fixture f;
    LoadingApp app;
    f.enter();
    app.InitResourceManager();
    tovak::resources::GroupResourceManager& grm = *app.group_resource_manager();
    auto loader = std::make_shared<GatedLoader>();
    loader->open = false;
    grm.register_loader(BasicStrDup("gated"), loader);
    grm.publish_group(*group_of("level", 3));

    app.queue_resource_group("level");
    tovak::resources::WaitEstimate estimate;
    app.start_loading(&estimate);
    EXPECT_EQ(estimate.job_count, 3u);
    // The per-update step asks too, and must not end the loading early.
    app.mUpdateDuration = 16;
    app.UpdateFrames();
    EXPECT_EQ(app.frame_time_ms(), 16u);
    EXPECT_FALSE(app.check_loading_finished());

    loader->open = true;
    bool done = false;
    for (int i = 0; i < 10'000'000 && !done; ++i) {
        done = app.check_loading_finished();
        if (!done)
            std::this_thread::yield();
    }
    EXPECT_TRUE(done);
    EXPECT_EQ(app.loading_progress(), 1.0f);
    EXPECT_TRUE(grm.is_group_loaded(BasicStrDup("level")));
}

TEST(AppLoading, DeveloperKeysReachTheManager)
{
    Fixture f;
    std::string log = testsupport::log_of([&] {
        LoadingApp app;
        f.enter();
        app.InitResourceManager();
        tovak::resources::GroupResourceManager& grm = *app.group_resource_manager();
        grm.register_loader(BasicStrDup("gated"), std::make_shared<GatedLoader>());
        grm.publish_group(*group_of("level", 2));
        auto held = grm.load(BasicStrDup("gated"), "level/0", "");
        grm.load(BasicStrDup("gated"), "level/1", "");

        app.key('M', true);
        // Without the debug keys Ctrl+G and Ctrl+C do nothing.
        app.key('G', true);
        EXPECT_FALSE(testsupport::exists("grm_groups.log"));
        app.key('C', true);
        EXPECT_EQ(grm.loaded_count(), 2u);

        app.mDebugKeysEnabled = true;
        app.key('G', true);
        EXPECT_TRUE(testsupport::exists("grm_groups.log"));
        app.key('C', true); // frees what nobody holds
        EXPECT_EQ(grm.loaded_count(), 1u);
        app.key('G', false); // no Ctrl: nothing
        app.key('M', true);

        // F2 lets the manager drop what became empty.
        grm.load(BasicStrDup("gated"), "gone/1", "");
        EXPECT_EQ(grm.loaded_count(), 2u);
        app.key(Sexy::KEYCODE_F2, false);
        EXPECT_EQ(grm.loaded_count(), 1u);
    });
    EXPECT_NE(log.find("Total resources memory: 2000\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Using resources memory: 1000\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Total resources memory: 1000\n"), std::string::npos) << log;
}
