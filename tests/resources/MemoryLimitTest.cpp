/*
 * Checks how the group resource manager derives its memory limit and what it unloads to get back
 * below it. The limit and the low-water level are set while the manager is built, from the meter's
 * total and probe; over_limit later compares them with the current figures. Unloading spares
 * resources that are held elsewhere or in use, and a pass walks the requests from the lowest
 * upwards. Nearly all figures come from fake meters, and the test of the pass order leaves its
 * manager unstarted so that passes run only when called.
 */
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

using namespace restest;
using tovak::resources::Group;
using tovak::resources::ResourceDesc;

namespace {

constexpr uint64_t MiB = 1048576;

// Type, path and options form the key, so this finds only resources loaded as "img" with empty
// options.
BasicStrDup key(const std::string& path) { return ResourceDesc::make_key(S("img"), S(path), S("")); }

} // namespace

TEST(MemoryLimit, FromTheMachineAndTheProbe)
{
    // The total less 200 MiB is capped at 800 MiB and rounded down to blocks of 50 MiB, and the
    // probe is asked for one block more. One granted block is then kept back. For 512 MiB, 312
    // remain, which makes 6 blocks: 7 are asked for and the limit is 300. With 3 granted it is 2
    // blocks, 100 MiB. Low water lies one block below the limit, but not below zero.
    const struct {
        uint64_t total; // 0: the query fails
        uint32_t grant; // blocks the probe grants at most
        uint32_t tried; // blocks asked for
        uint64_t limit;
        uint64_t low;
    } cases[] = {
        {4096 * MiB, 99, 17, 800 * MiB, 750 * MiB},
        {1024 * MiB, 99, 17, 800 * MiB, 750 * MiB}, // a cap of 824 MiB clamps to 800
        {512 * MiB, 99, 7, 300 * MiB, 250 * MiB},
        {0, 99, 17, 800 * MiB, 750 * MiB},
        {100 * MiB, 99, 17, 800 * MiB, 750 * MiB}, // below the reserve: the ceiling
        {64ull << 30, 99, 17, 800 * MiB, 750 * MiB},
        {4096 * MiB, 3, 17, 100 * MiB, 50 * MiB},
        {4096 * MiB, 1, 17, 0, 0}, // nothing to spare: no wrap-around
        {4096 * MiB, 0, 17, 0, 0},
    };
    for (const auto& c : cases) {
        uint32_t asked = 0;
        tovak::resources::MemoryMeter m;
        // A total of 0 leaves total_physical unassigned.
        if (c.total)
            m.total_physical = [&] { return std::optional<uint64_t>(c.total); };
        m.probe = [&](uint32_t count, uint64_t block) {
            asked = count;
            EXPECT_EQ(block, 50 * MiB);
            return std::min(count, c.grant) * block;
        };
        // The probe runs inside the constructor, so asked is already set on the next line.
        GroupResourceManager grm(m);
        EXPECT_EQ(asked, c.tried) << c.total;
        EXPECT_EQ(grm.memory_limit(), c.limit) << c.total << " " << c.grant;
        EXPECT_EQ(grm.low_water_level(), c.low) << c.total << " " << c.grant;
    }
}

TEST(MemoryLimit, OverWhenPrivateMemoryExceedsItOrCommitRunsShort)
{
    FakeMemory memory;
    std::optional<uint64_t> commit;
    auto m = memory.meter();
    m.available_commit = [&] { return commit; };
    GroupResourceManager grm(m);
    EXPECT_FALSE(grm.over_limit()); // nothing measurable
    memory.used = 800 * MiB;
    EXPECT_FALSE(grm.over_limit());
    // One byte more than the limit: reaching it exactly is still allowed.
    memory.used = 800 * MiB + 1;
    EXPECT_TRUE(grm.over_limit());
    // Private memory is now far below the limit, so only the commit figure can decide the next two
    // checks.
    memory.used = 10 * MiB;
    commit = 99 * MiB;
    EXPECT_TRUE(grm.over_limit());
    commit = 200 * MiB;
    EXPECT_FALSE(grm.over_limit());
}

TEST(MemoryLimit, TheSystemMeterAnswers)
{
    const auto m = tovak::resources::MemoryMeter::system();
    const auto total = m.total_physical();
    ASSERT_TRUE(total);
    EXPECT_GT(*total, 64 * MiB);
    const auto used = m.process_private();
    // This figure may be unavailable, so it is compared only when given; the other two are
    // required.
    if (used) {
        EXPECT_LT(*used, *total);
    }
    EXPECT_TRUE(m.available_commit());
}

namespace {

// Each fake resource counts 1000 bytes, so the result of an unload shows how many were freed.
struct Unloading : ::testing::Test {
    Started s;
    void SetUp() override { s.loader->size = 1000; }
};

} // namespace

TEST_F(Unloading, FreesOnlyWhatNobodyHolds)
{
    auto held = s.grm->load(S("img"), "held.png", "");
    // The returned pointer is dropped at once, which leaves the manager as the only holder.
    s.grm->load(S("img"), "free.png", "");
    auto busy = std::static_pointer_cast<FakeResource>(s.grm->load(S("img"), "busy.png", ""));
    busy->in_use = true;
    const std::weak_ptr<Resource> watch = busy;
    // With the test's pointer gone, only the in_use flag still protects busy.png.
    busy.reset();

    EXPECT_EQ(s.grm->unload_resource(key("held.png")), 0u);
    EXPECT_EQ(s.grm->unload_resource(key("busy.png")), 0u);
    EXPECT_EQ(s.grm->unload_resource(key("missing.png")), 0u);
    EXPECT_EQ(s.grm->unload_resource(key("free.png")), 1000u);
    EXPECT_FALSE(s.grm->is_loaded(key("free.png")));
    // Loads made outside any published group belong to this one. Unloading free.png also took it
    // out, leaving held.png and busy.png.
    EXPECT_EQ(s.grm->find_group(S(GroupResourceManager::not_load_name))->resource_count(), 2u);

    s.grm->load(S("img"), "free.png", "");
    s.grm->free_memory_now();
    EXPECT_TRUE(s.grm->is_loaded(key("held.png")));
    EXPECT_TRUE(s.grm->is_loaded(key("busy.png")));
    EXPECT_FALSE(s.grm->is_loaded(key("free.png")));
    EXPECT_FALSE(s.grm->over_limit()); // the limit is back
    EXPECT_EQ(s.grm->memory_limit(), 800 * MiB);
}

TEST_F(Unloading, DependenciesGoWithTheirResourceUnlessHeld)
{
    // Loading "x.ilnk" loads "x.png" from within the loader, which is how the manager learns that
    // the second depends on the first.
    s.loader->during = [&](const std::string& path) {
        if (path.ends_with(".ilnk"))
            s.grm->load(S("img"), path.substr(0, path.size() - 5) + ".png", "");
    };
    s.grm->load(S("img"), "a.ilnk", "");
    // The pointer to b.ilnk is only tested and then dropped, so the atlas alone stays held.
    auto b_atlas = s.grm->load(S("img"), "b.ilnk", "") ? s.grm->find_loaded(key("b.png")) : nullptr;
    ASSERT_TRUE(b_atlas);
    // The link and its picture, 1000 each. For b.ilnk below only the link counts, because b_atlas
    // still holds the picture.
    EXPECT_EQ(s.grm->unload_resource(key("a.ilnk")), 2000u);
    EXPECT_FALSE(s.grm->is_loaded(key("a.png")));
    EXPECT_EQ(s.grm->unload_resource(key("b.ilnk")), 1000u);
    EXPECT_TRUE(s.grm->is_loaded(key("b.png")));
}

TEST_F(Unloading, UnderTheLimitAPassDoesNothing)
{
    s.grm->load(S("img"), "a.png", "");
    EXPECT_EQ(s.grm->unload_pass(), (GroupResourceManager::Order{0, 0}));
    EXPECT_TRUE(s.grm->is_loaded(key("a.png")));
}

TEST(UnloadPass, FreesTheLowestRequestsFirstUntilUnderLowWater)
{
    // No start: no planning thread runs passes of its own.
    GroupResourceManager* grm = nullptr;
    FakeMemory memory;
    auto m = memory.meter();
    // Usage follows what is loaded, so each unload lowers it by 200 MiB as the pass runs: 1100,
    // 900, 700. The lambda reads grm by reference, so nothing may ask for used memory before grm
    // is set below.
    m.process_private = [&] {
        // 500 MiB plus 200 MiB for each loaded picture.
        uint64_t used = 500 * MiB;
        for (const char* p : {"l.png", "h.png", "s.png"})
            used += grm->is_loaded(key(p)) ? 200 * MiB : 0;
        return std::optional<uint64_t>(used);
    };
    GroupResourceManager manager(m);
    grm = &manager;
    auto loader = std::make_shared<FakeLoader>();
    manager.register_loader(S("img"), loader);

    Group low(S("low"));
    low.add_resource(S("img"), S("l.png"), S(""));
    low.add_resource(S("img"), S("s.png"), S(""));
    Group high(S("high"));
    high.add_resource(S("img"), S("h.png"), S(""));
    high.add_resource(S("img"), S("s.png"), S("")); // shared: sits with the higher request
    manager.publish_group(low);
    manager.publish_group(high);
    manager.request(S("low"), 1, 10);
    manager.request(S("high"), 2, 20);
    // Nothing is loaded for this group, so the pass finds the request already fulfilled.
    manager.request_unload(S("empty"));
    for (const char* p : {"l.png", "h.png", "s.png"})
        manager.load(S("img"), p, "");
    ASSERT_TRUE(manager.over_limit()); // 1100 MiB

    // l.png (of the lower request) goes first; 900 MiB is still above low water, so the walk
    // goes on into the higher request, whose keys come in reverse order: s.png, leaving 700 MiB.
    EXPECT_EQ(manager.unload_pass(), (GroupResourceManager::Order{2, 20}));
    EXPECT_FALSE(manager.is_loaded(key("l.png")));
    EXPECT_FALSE(manager.is_loaded(key("s.png")));
    EXPECT_TRUE(manager.is_loaded(key("h.png")));
    EXPECT_FALSE(manager.request_of(S("empty"))); // a fulfilled unload request is removed
    // A load request outlives the unloading of its pictures.
    EXPECT_TRUE(manager.request_of(S("low")));

    // Under the limit now: the next pass neither rebuilds nor unloads.
    EXPECT_EQ(manager.unload_pass(), (GroupResourceManager::Order{0, 0}));
    EXPECT_TRUE(manager.is_loaded(key("h.png")));
}

// stray.png belongs to no published group but can still be freed, and the built-in group keeps its
// request {0, 0} afterwards.
TEST(UnloadPass, NotLoadKeepsItsRequestAndEveryLoadIsACandidate)
{
    Started s;
    s.grm->load(S("img"), "stray.png", "");
    s.grm->free_memory_now();
    EXPECT_FALSE(s.grm->is_loaded(key("stray.png")));
    EXPECT_EQ(s.grm->request_of(S(GroupResourceManager::not_load_name)), (GroupResourceManager::Order{0, 0}));
}
