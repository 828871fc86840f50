/*
 * Checks what the resource manager reports about itself: the group log, the memory statistics and
 * the messages written at shutdown. Each test loads fake resources of 100 bytes, keeps or drops
 * the returned pointers to set which ones are in use, and compares the text or totals.
 */
#include "ResourceTestSupport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace restest;
using tovak::resources::Group;
using tovak::resources::MemoryStatistics;

TEST(Diagnostics, GroupLogShowsLoadedGroupsOnly)
{
    testsupport::TempDir dir;
    Started s;
    s.loader->during = [&](const std::string& path) {
        if (path == "a.ilnk")
            s.grm->load(S("img"), "atlas.png", "");
    };
    Group scene(S("scene"));
    scene.add_resource(S("img"), S("a.ilnk"), S(""));
    scene.add_resource(S("img"), S("b.png"), S(""));
    scene.add_resource(S("img"), S("never.png"), S(""));
    s.grm->publish_group(scene);
    Group idle(S("idle"));
    idle.add_resource(S("img"), S("never.png"), S(""));
    s.grm->publish_group(idle);
    s.grm->request(S("idle"), 1, 5);
    s.grm->request(S("scene"), 2, 9);
    s.grm->load(S("img"), "a.ilnk", "");
    auto held = s.grm->load(S("img"), "b.png", "");

    const std::string path = dir.file("grm_groups.log");
    s.grm->write_group_log(path);
    // The three loaded resources are a.ilnk, the atlas.png it pulls in and b.png, which makes 300
    // bytes; only b.png is still held, so usage is 100. never.png was not loaded, hence 2 / 3, and
    // the group "idle" is missing although it was requested.
    EXPECT_EQ(testsupport::read_file(path),
              "Total resources: 3\n"
              "Depended resources: 1\n"
              "scene\n"
              "Priority: 2, 9, Manual: 0\n"
              "  img: a.ilnk, delay:0, load_time: 1, mem: 100, mem with dependencies: 200\n"
              "  img: b.png, delay:0, load_time: 1, mem: 100, in usage\n"
              "Resources loaded: 2 / 3\n"
              "Total mem: 300\n"
              "Total mem usage: 100\n");

    MemoryStatistics m;
    s.grm->memory_statistics(m);
    EXPECT_EQ(m.total_bytes, 300u);
    EXPECT_EQ(m.in_use_bytes, 100u);
    EXPECT_EQ(m.wait_jobs, 0u);
}

TEST(Diagnostics, ShutdownReportsWhatIsStillHeld)
{
    const std::string log = log_of([] {
        Started s;
        auto held = s.grm->load(S("img"), "held.png", "");
        auto busy = std::static_pointer_cast<FakeResource>(s.grm->load(S("img"), "busy.png", ""));
        // busy.png has no outside pointer after the reset, so only this flag can make the report
        // name it. held.png is named for its reference count, and free.png for neither reason.
        busy->in_use = true;
        busy.reset();
        s.grm->load(S("img"), "free.png", "");
        s.grm->release_all();
    });
    EXPECT_NE(log.find("[resources] held.png ref counter: 2, size: 100\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[resources] busy.png data still using, size: 100\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("free.png ref"), std::string::npos) << log;
    EXPECT_EQ(log.find("free.png data"), std::string::npos) << log;
    EXPECT_NE(log.find("restest::FakeResource:300\n"), std::string::npos) << log;
}
