/*
 * Exercises groups of resources and the manager that keeps them: how keys and delays are formed,
 * how groups are published or merged, how requests are ordered, and which loads are recorded
 * where. Loads go through a fake loader whose hook can load further resources or throw. Recording
 * depends on the group stack, so tests push a group, load, then look at what the group holds.
 * Delays depend on a fake clock that tests advance by hand.
 */
#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace restest;
using tovak::resources::Group;
using tovak::resources::ResourceDesc;

namespace {

// The key of a load with empty options, as the load calls in these tests make it; a key with other
// options would name a different resource.
BasicStrDup key(const std::string& path) { return ResourceDesc::make_key(S("img"), S(path), S("")); }

} // namespace

TEST(ResourceDesc, KeyJoinsTypePathAndOptions)
{
    EXPECT_STREQ(ResourceDesc(S("img"), S("data/a.png"), S("premultiply")).key.c_str(),
                 "img_f?_data/a.png_o?_premultiply");
    EXPECT_STREQ(ResourceDesc().key.c_str(), "");
}

TEST(Group, DelaysFollowTheStopwatchUnlessManual)
{
    FakeClock clock;
    Group g(S("g"));
    g.start_timing();
    clock.advance_ms(40);
    EXPECT_TRUE(g.add_resource(S("img"), S("a"), S("")));
    EXPECT_EQ(g.delay_of(key("a")), 40u);
    clock.advance_ms(10);
    EXPECT_FALSE(g.add_resource(S("img"), S("a"), S(""))); // again: not new, delay moves
    // 40 ms plus 10 ms: the delay is that of the latest add, not of the first.
    EXPECT_EQ(g.delay_of(key("a")), 50u);
    EXPECT_EQ(g.delay_of(key("never")), Group::no_delay);
    g.remove_resource(key("a"));
    EXPECT_EQ(g.resource_count(), 0u);
    // Removal takes the delay along with the resource, so the answer is the same as for a key that
    // was never added.
    EXPECT_EQ(g.delay_of(key("a")), Group::no_delay);

    Group m(S("m"));
    m.set_manual(true);
    EXPECT_TRUE(m.add_resource(S("img"), S("a"), S("")));
    EXPECT_TRUE(m.delays().empty());
}

TEST(Group, StopwatchStandsStillUntilTimingStarts)
{
    FakeClock clock;
    Group g(S("g"));
    clock.advance_ms(500);
    g.add_resource(S("img"), S("a"), S(""));
    // The clock moved 500 ms, but without start_timing the group measures nothing and the delay is
    // 0.
    EXPECT_EQ(g.delay_of(key("a")), 0u);
}

TEST(Group, AssignCopiesEverything)
{
    Group from(S("g"));
    from.add_resource(S("img"), S("a"), S(""));
    from.set_ignores({key("a")});
    from.set_manual(true);
    Group to(S("g"));
    to.add_resource(S("img"), S("b"), S(""));
    to.assign(from);
    // Assigning a group to itself must leave it intact; clearing the target before copying would
    // lose the resource checked below.
    to.assign(to);
    EXPECT_TRUE(to.is_manual());
    // Assign replaces instead of adding: b was in the target before and is gone.
    ASSERT_EQ(to.resource_count(), 1u);
    EXPECT_EQ(to.resources().begin()->key, key("a"));
    EXPECT_TRUE(to.is_ignored(key("a")));
}

TEST(Groups, GetCreatesFindDoesNotAndPublishAssigns)
{
    Started s;
    EXPECT_FALSE(s.grm->find_group(S("menu")));
    // Requesting a group by name creates it, empty, so a request may come before its contents are
    // published.
    s.grm->request(S("menu"), 2);
    ASSERT_TRUE(s.grm->find_group(S("menu")));
    EXPECT_EQ(s.grm->find_group(S("menu"))->resource_count(), 0u);

    Group built(S("menu"));
    built.add_resource(S("img"), S("data/bg.png"), S(""));
    s.grm->publish_group(built);
    EXPECT_EQ(s.grm->find_group(S("menu"))->resource_count(), 1u);
    // The argument is matched as the start of the path: "data/b" finds "data/bg.png".
    EXPECT_EQ(s.grm->groups_using_path("data/b").count("menu"), 1u);
    EXPECT_TRUE(s.grm->groups_using_path("gui/").empty());
}

// What a caller names joins a learned group: the group keeps its members and their delays, gains
// the ones it lacks (none excluded) and stays a recording group.
TEST(Groups, MergeAddsWhatTheGroupLacksAndKeepsWhatItLearned)
{
    FakeClock clock;
    Started s;
    // Timing starts before the first load, so both loads below are stamped 30 ms after it.
    auto learned = s.grm->get_group(S("menu"));
    learned->start_timing();
    s.grm->push_group(S("menu"));
    clock.advance_ms(30);
    s.grm->load(S("img"), "learned.png", "");
    s.grm->load(S("img"), "named.png", "");
    s.grm->pop_group();
    // Excluded before the merge, so shared.png must be missing from the merged group although the
    // caller names it.
    s.grm->exclude(S("img"), S("shared.png"), S(""));

    Group named(S("menu"));
    // Manual on purpose: merge must take over the resources but not this flag, or the learned
    // group would stop recording.
    named.set_manual(true);
    for (const char* path : {"named.png", "new.png", "shared.png"})
        named.add_resource(S("img"), S(path), S(""));
    clock.advance_ms(20);
    s.grm->merge_group(named);
    s.grm->merge_group(*s.grm->get_group(S("menu"))); // a group merged into itself changes nothing

    const auto group = s.grm->find_group(S("menu"));
    // The merge works on the existing object, so pointers handed out earlier still see the group.
    EXPECT_EQ(group, learned);
    std::vector<std::string> paths;
    for (const ResourceDesc& d : group->resources())
        paths.push_back(d.path.str());
    EXPECT_EQ(paths, (std::vector<std::string>{"learned.png", "named.png", "new.png"}));
    EXPECT_FALSE(group->is_manual());
    EXPECT_EQ(group->delay_of(key("learned.png")), 30u);
    EXPECT_EQ(group->delay_of(key("named.png")), 30u);
    // 30 ms plus 20 ms: an added resource gets the time of the merge, while named.png keeps its
    // 30.
    EXPECT_EQ(group->delay_of(key("new.png")), 50u);

    // Into a group nobody has asked for yet: it is made.
    Group other(S("fresh"));
    other.add_resource(S("img"), S("a.png"), S(""));
    s.grm->merge_group(other);
    ASSERT_TRUE(s.grm->find_group(S("fresh")));
    EXPECT_EQ(s.grm->find_group(S("fresh"))->resource_count(), 1u);
}

TEST(Requests, SameGroupKeepsOneRequest)
{
    Started s;
    const int32_t before = s.grm->request_counter();
    s.grm->request(S("g"), 2, 7);
    s.grm->request(S("g"), 2, 7); // the same: nothing changes
    EXPECT_EQ(s.grm->request_counter(), before + 1);
    EXPECT_EQ(s.grm->request_of(S("g")), (GroupResourceManager::Order{2, 7}));

    s.grm->request(S("g"), 2); // a fresh sequence replaces the request
    s.grm->request(S("g"), 2);
    const auto order = s.grm->request_of(S("g"));
    ASSERT_TRUE(order);
    EXPECT_EQ(order->first, 2);
    EXPECT_EQ(order->second, 2); // "#not_load#" took 0 at start, the first fresh one 1
    // One step for the request with sequence 7, none for its repeat, and one for each of the two
    // without a sequence, which are never equal to the last one.
    EXPECT_EQ(s.grm->request_counter(), before + 3);

    // Two groups with the same priority and sequence both keep their request.
    s.grm->request(S("h"), 2, 2);
    EXPECT_TRUE(s.grm->request_of(S("h")));
    EXPECT_TRUE(s.grm->request_of(S("g")));

    s.grm->request_unload(S("g"));
    // An unload is itself a request, with priority 0, so the group still has an order afterwards.
    EXPECT_EQ(s.grm->request_of(S("g"))->first, 0);
    EXPECT_EQ(s.grm->request_of(S(GroupResourceManager::not_load_name)), (GroupResourceManager::Order{0, 0}));
}

TEST(Requests, LogTheirLines)
{
    const std::string log = log_of([] {
        Started s;
        s.grm->request(S("g"), 2);
        s.grm->request(S("g"), 2);
        s.grm->request_unload(S("g"));
        s.grm->wait_for(S("g"));
        if (!s.grm->request_of(S("g")))
            throw 1;
    });
    EXPECT_NE(log.find("[grm] unload: #not_load#, 0, Priority:0, 0\n"), std::string::npos) << log;
    // The same call twice gives two lines because each takes a fresh sequence: 0 went to
    // "#not_load#", then 1 and 2, which leaves 3 for the unload.
    EXPECT_NE(log.find("[grm] load: g, 0, Priority:2, 1\n[grm] load: g, 0, Priority:2, 2\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[grm] unload: g, 0, Priority:0, 3\n"), std::string::npos) << log;
    EXPECT_NE(log.find("[grm] wait: g, 0\n"), std::string::npos) << log;
    // 838860800 bytes is 800 * 1024 * 1024.
    EXPECT_NE(log.find("grm memory limit: 838860800\n"), std::string::npos) << log;
}

TEST(Recording, OnlyTheThreadThatPushedTheGroupRecords)
{
    Started s;
    s.grm->push_group(S("scene"));
    s.grm->load(S("img"), "main.png", "");
    // Joined at once, so the worker's load is complete before the groups are examined.
    std::thread([&] { s.grm->load(S("img"), "worker.png", ""); }).join();

    const auto scene = s.grm->find_group(S("scene"))->resources();
    ASSERT_EQ(scene.size(), 1u);
    EXPECT_EQ(scene.begin()->key, key("main.png"));
    // This group takes both loads, whichever thread made them.
    EXPECT_EQ(s.grm->find_group(S(GroupResourceManager::not_load_name))->resource_count(), 2u);
    EXPECT_TRUE(s.grm->is_loaded(key("worker.png")));

    s.grm->pop_group(); // back to the empty-named group, which records nothing
    s.grm->load(S("img"), "after.png", "");
    EXPECT_EQ(s.grm->find_group(S("scene"))->resource_count(), 1u);
    EXPECT_EQ(s.grm->find_group(S(""))->resource_count(), 0u);
    s.grm->pop_group();
    s.grm->pop_group(); // popping an empty stack is harmless
    EXPECT_FALSE(s.grm->current_group());
}

TEST(Recording, ManualGroupsAndExcludedKeysRecordNothing)
{
    Started s;
    s.grm->exclude(S("img"), S("x.png"), S(""));
    s.grm->push_group(S("scene"));
    s.grm->load(S("img"), "x.png", "");
    s.grm->get_group(S("manual"))->set_manual(true);
    s.grm->push_group(S("manual"));
    s.grm->load(S("img"), "y.png", "");
    EXPECT_EQ(s.grm->find_group(S("scene"))->resource_count(), 0u);
    EXPECT_EQ(s.grm->find_group(S("manual"))->resource_count(), 0u);
    // Neither an excluded key nor a manual current group keeps a load out of the "#not_load#"
    // group.
    EXPECT_EQ(s.grm->find_group(S(GroupResourceManager::not_load_name))->resource_count(), 2u);
}

TEST(Recording, LoadsInsideALoaderBecomeDependencies)
{
    Started s;
    // The hook runs inside the loader, so atlas.png is loaded while atlas.ilnk is still in
    // progress. That nesting is what makes it a dependency and keeps it out of the scene.
    s.loader->during = [&](const std::string& path) {
        if (path == "atlas.ilnk")
            s.grm->load(S("img"), "atlas.png", "");
    };
    s.grm->push_group(S("scene"));
    auto link = s.grm->load(S("img"), "atlas.ilnk", "");
    ASSERT_TRUE(link);

    const auto scene = s.grm->find_group(S("scene"))->resources();
    ASSERT_EQ(scene.size(), 1u);
    EXPECT_EQ(scene.begin()->key, key("atlas.ilnk"));
    EXPECT_TRUE(s.grm->is_dependency(key("atlas.png")));
    EXPECT_FALSE(s.grm->is_dependency(key("atlas.ilnk")));
    EXPECT_EQ(s.grm->dependencies_of(key("atlas.ilnk")).count(key("atlas.png")), 1u);
    // 100 bytes for the link itself and 100 for the atlas it depends on.
    EXPECT_EQ(s.grm->dependency_size(key("atlas.ilnk")), 200u);
    EXPECT_EQ(s.grm->known_size(key("atlas.ilnk")), 200u);
    EXPECT_EQ(s.grm->find_group(S(GroupResourceManager::not_load_name))->resource_count(), 2u);
}

TEST(Recording, ALoadedKeyIsNotCreatedAgainAndAThrowingLoaderGivesNothing)
{
    Started s;
    auto a = s.grm->load(S("img"), "a.png", "");
    EXPECT_EQ(s.grm->load(S("img"), "a.png", ""), a);
    EXPECT_EQ(s.loader->call_count(), 1u);

    s.loader->during = [](const std::string&) { throw std::runtime_error("broken"); };
    // The exception does not reach the caller; it becomes an empty pointer. The key must not stay
    // marked as being loaded either, since no load is running any more.
    EXPECT_FALSE(s.grm->load(S("img"), "b.png", ""));
    EXPECT_FALSE(s.grm->is_loaded(key("b.png")));
    EXPECT_FALSE(s.grm->is_being_loaded(key("b.png")));
    EXPECT_FALSE(s.grm->load(S("nothing"), "c", "")); // no loader: reported, not loaded
}

TEST(Groups, LoadedMeansEveryResourceNotIgnored)
{
    Started s;
    EXPECT_FALSE(s.grm->is_group_loaded(S("missing")));
    auto g = s.grm->get_group(S("g"));
    // An existing group without resources counts as loaded, whereas an unknown name does not.
    EXPECT_TRUE(s.grm->is_group_loaded(S("g")));
    g->add_resource(S("img"), S("a"), S(""));
    g->add_resource(S("img"), S("b"), S(""));
    EXPECT_FALSE(s.grm->is_group_loaded(S("g")));
    g->set_ignores({key("a"), key("b")});
    EXPECT_TRUE(s.grm->is_group_loaded(S("g")));
    g->set_ignores({key("a")});
    // a is ignored and b is now loaded, which completes the group. The returned pointer is
    // dropped, as the manager keeps the resource itself.
    s.grm->load(S("img"), "b", "");
    EXPECT_TRUE(s.grm->is_group_loaded(S("g")));
}
