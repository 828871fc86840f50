/*
 * Checks the skipable blocks of a scene, the scenario that finds and builds scenes, the preparer
 * that builds the next scene on a thread of its own, and the links that routes between scenes
 * follow. The fixtures set up the process-wide state the code reads, a current session or a
 * current folder, and put it back afterwards. Small scene builders stand at the end of the
 * building path, so that a test can count builds, make one fail, or hold one back until it is told
 * to go. The stored form of the links is compared byte by byte, whole and damaged.
 */
#include "DemoPackages.h"
#include "TestObjects.h"
#include "Watchdog.h"

#include "game/logic/Difficulty.h"
#include "game/logic/Lock.h"
#include "game/logic/Paths.h"
#include "game/logic/Scenario.h"
#include "game/logic/SkipableBlocks.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/xml/Document.h"
#include "win32/ThreadPriority.h"

#include "support/AllocationWatch.h"
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <thread>

using namespace logictest;
using namespace tovak::popcap_game::kr_engine;

namespace {

// The members depend on their order. The session is made from the folder's path, and the manager,
// declared last, is destroyed first, while the scene it was bound to by plain pointer still lives.
struct SkipableBlocks : ::testing::Test {
    std::vector<std::string> events;
    testsupport::TempDir dir;
    KestrelRoadGameSession session{dir.path()};
    std::shared_ptr<User> user = std::make_shared<User>(u"Ann", "1");
    std::shared_ptr<BaseGame> game = std::make_shared<BaseGame>();
    std::shared_ptr<BaseScene> scene = std::make_shared<BaseScene>("sc");
    SkipableBlocksManager blocks;

    void SetUp() override
    {
        set_statistics_poster([this](const std::string& e) { events.push_back(e); });
        set_current_game_session(&session);
        auto holder = std::make_shared<DifficultHolderProfileObject>();
        // Every skip time expected below rests on these rules: with them, enter("b", 10) gives a
        // skip time of 20.
        holder->set_rules(std::make_shared<KRGameDifficultRules>(KRGameDifficultRules::advanced));
        user->add_profile_object(holder);
        session.set_user(user);
        game->add_game_object(scene);
        session.attach_game(game, false);
        blocks.bind_scene(scene.get());
        // Drops whatever the set-up itself posted, so that a test finds only its own events in the
        // list.
        events.clear();
    }
    // The session pointer, the poster and the definition reader are global and outlast a test. The
    // session and the event list go with the fixture, and a reader may refer to locals of a test
    // body that has already returned, so all three are cleared here.
    void TearDown() override
    {
        set_current_game_session(nullptr);
        set_statistics_poster(nullptr);
        SkipableBlocksManager::set_definition_reader(nullptr);
    }
};

} // namespace

TEST_F(SkipableBlocks, WaitingTimeRunsAndStopsAtTheSkipTime)
{
    blocks.enter("b", 10);
    EXPECT_EQ(blocks.skip_time("b"), 20.f);
    EXPECT_EQ(events, std::vector<std::string>{"skipable_block:b&action=enter"});
    // Entering an open block again posts no second event, and its skip time stays 20: the later
    // 0.5 is 10 of 20, not a share based on 99.
    blocks.enter("b", 99); // already open
    EXPECT_EQ(events.size(), 1u);
    blocks.update(5);
    blocks.update(5);
    EXPECT_EQ(blocks.progress("b"), 0.5f);
    EXPECT_FALSE(blocks.can_skip("b"));
    // The time passed is now 25 against a skip time of 20, and the progress stops at 1 instead of
    // reading 1.25.
    blocks.update(15);
    EXPECT_EQ(blocks.progress("b"), 1.0f);
    EXPECT_TRUE(blocks.can_skip("b"));
    // Asking for a block that was never entered is allowed and gives zero.
    EXPECT_EQ(blocks.progress("unknown"), 0.f);
}

TEST_F(SkipableBlocks, CompleteRunsActionsLeavesAndFires)
{
    std::string log;
    // The reader is set before the block is entered, so that the block can get its actions. It
    // receives the scene's name and the block's name, which the finish action writes to the log as
    // "sc/b".
    SkipableBlocksManager::set_definition_reader(
        [&](const std::string& s, const std::string& b, SkipableBlocksManager::BlockData& block) {
            block.on_finish = {[&, s, b](BaseScene&) { log += "finish(" + s + "/" + b + ") "; }};
            block.on_complete = {[&](BaseScene&) { log += "complete "; }};
            block.on_skip = {[&](BaseScene&) { log += "skip "; }};
        });
    std::string fired;
    // The cast is unchecked. It relies on this action id being sent with a TextEvent, whose text
    // is the block's name.
    session.actions_dispatcher().connect(ActionId("skipable_block_completed"),
                                         [&](const BaseAction& a) { fired = static_cast<const TextEvent&>(a).text; });
    blocks.enter("b", 10);
    // Forgets the enter event, which leaves the two events of completing: leave first, then
    // complete.
    events.clear();
    blocks.complete("b");
    // The finish action runs before the complete action, and the skip action does not run at all
    // when a block is completed.
    EXPECT_EQ(log, "finish(sc/b) complete ");
    EXPECT_EQ(fired, "b");
    EXPECT_EQ(events, (std::vector<std::string>{"skipable_block:b&action=leave", "skipable_block:b&action=complete"}));
    EXPECT_TRUE(blocks.blocks().empty());
    log.clear();
    // Skipping a block that is not there runs no action, although the reader would supply some for
    // any name.
    blocks.skip("never");
    EXPECT_EQ(log, "");
}

TEST_F(SkipableBlocks, NestingLeavingAndClosing)
{
    blocks.enter("a", 10);
    blocks.enter("b", 10);
    blocks.update(4);
    blocks.leave("b");
    // Leaving the inner block makes the outer one current again, without entering it anew.
    EXPECT_EQ(blocks.current_block_name(), "a");
    // Leaving keeps the time a block has gathered. The 4 from before and the 2 after coming back
    // make 6 of 20, which is 0.3.
    blocks.enter("b", 10);
    EXPECT_EQ(blocks.current_block_name(), "b");
    blocks.update(2);
    EXPECT_EQ(blocks.progress("b"), 0.3f); // 6 of 20
    blocks.close("b");
    // With a skip time of 0 the block counts as fully waited for before any update. A plain
    // division of 0 by 0 would give no usable number here.
    blocks.enter("b", 0);
    EXPECT_EQ(blocks.progress("b"), 1.0f); // skip time 0
}

TEST_F(SkipableBlocks, SaveAndLoadKeepTimesAndFlags)
{
    blocks.enter("a", 10);
    blocks.enter("b", 5);
    blocks.update(3);
    // The outer block is left while the inner one stays open, so blocks need not be left in the
    // reverse order of entering.
    blocks.leave("a");
    std::stringbuf buf;
    {
        tovak::io::OStream out(&buf);
        out.write_header();
        blocks.save(out);
    }
    SkipableBlocksManager back;
    std::stringbuf in_buf(buf.str());
    tovak::io::IStream in(&in_buf);
    in.read_header();
    back.load(in);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(back.open_blocks(), std::vector<std::string>{"b"});
    EXPECT_EQ(back.skip_time("a"), 20.f);
    // Block "a" lay under "b" during the update and still gained the 3: time runs for the outer
    // open block too, not just for the current one.
    EXPECT_EQ(back.progress("a"), 3.f / 20.f);
    EXPECT_FALSE(back.is_entered("a"));
    EXPECT_TRUE(back.is_entered("b"));
}

namespace {

// The code under test uses paths relative to the current folder, so the test moves the whole
// process into a temporary one. The former folder is noted when the fixture is made, before SetUp
// changes it.
struct InWorkFolder : ::testing::Test {
    testsupport::TempDir dir;
    std::filesystem::path previous = std::filesystem::current_path();
    void SetUp() override
    {
        // Each scene covers one case: s1 has a folder that exists, s2 names none, s3 names one
        // that is missing, and s4 has no type. The bonus part repeats the name s1, so a look-up by
        // name has two candidates.
        testsupport::write_file(dir.file("xml/scenario.xml"),
                                "<root><main><scenario><scenes>"
                                "<s1 type=\"hidden_objects\" objects_folder=\"f1\"/><s2 type=\"hidden_objects\"/>"
                                "<s3 type=\"hidden_objects\" objects_folder=\"missing\"/><s4/>"
                                "</scenes></scenario></main>"
                                "<bonus><scenario><scenes><s1 type=\"hidden_objects\"/></scenes></scenario></bonus>"
                                "</root>");
        std::filesystem::create_directories(dir.file("data/objects/f1"));
        // The tests ask for "unlisted" in small letters, and this file has to be found for it all
        // the same.
        testsupport::write_file(dir.file("xml/levels/Unlisted.xml"), "<root/>");
        std::filesystem::current_path(dir.path());
    }
    // Leaves the temporary folder before the fixture's member removes it; Windows does not delete
    // a folder that is a process's current one.
    void TearDown() override { std::filesystem::current_path(previous); }
};

struct CountingBuilder : SceneBuilder {
    // Atomic, because a preparer builds on its own thread while the test's thread reads the count.
    // It is raised before the failure is thrown, so a failed build counts too.
    std::atomic<int> built{0};
    bool fail = false;
    bool build(const tovak::popcap::xml::Node& description, BaseScene* scene) override
    {
        ++built;
        if (fail)
            throw std::runtime_error("damaged level");
        // Succeeds only if the description belongs to the scene being built, so a mix-up between
        // the two shows as a failed build.
        return description.name() == scene->name();
    }
};

// The test keeps a share of the builder that goes into the table, and can so set its flags and
// read its count while the scenario uses it.
struct TestScenario : KestrelRoadGameScenario {
    std::shared_ptr<CountingBuilder> builder = std::make_shared<CountingBuilder>();
    void register_builders(SceneBuilders& builders) override { builders["hidden_objects"] = builder; }
};

// Works only inside the InWorkFolder fixture, since the path is relative. The document is gone on
// return, so the scenario's descriptions must not depend on it. If the file does not load, the
// scenario comes back without scenes.
template <class Scenario = TestScenario>
std::shared_ptr<Scenario> loaded_scenario()
{
    tovak::popcap::xml::Document doc;
    auto scenario = std::make_shared<Scenario>();
    if (doc.load("xml/scenario.xml"))
        scenario->set_scenes(doc.find("root/main/scenario/scenes").get());
    return scenario;
}

} // namespace

TEST_F(InWorkFolder, ScenarioLookUps)
{
    // Both parts hold an s1, and the answer is "main", the part that stands first in the file.
    EXPECT_EQ(find_scenario_part("s1"), "main");
    EXPECT_EQ(find_scenario_part("s2"), "main");
    EXPECT_EQ(find_scenario_part("s9"), "");
    EXPECT_EQ(first_scene_of_part("bonus"), "s1");
    EXPECT_EQ(first_scene_of_part("nothing"), "");
    auto scenario = loaded_scenario();
    EXPECT_EQ(scenario->first_scene(), "s1");
    EXPECT_EQ(scenario->scene_order(), (std::vector<std::string>{"s1", "s2", "s3", "s4"}));
    EXPECT_TRUE(scenario->build_scene("s1"));
    EXPECT_TRUE(scenario->build_scene("s2"));       // no folder: data/objects itself
    EXPECT_TRUE(scenario->build_scene("unlisted")); // a hidden-object scene: its level file is there
    EXPECT_FALSE(scenario->build_scene("s3"));      // its folder is missing
    EXPECT_FALSE(scenario->build_scene("s4"));      // no type, no builder
}

// A scene the scenario does not describe is made only where a level holds it (its level file, or a
// tree registered under its name): a typo in a scene's name makes no empty scene, and says so.
TEST_F(InWorkFolder, AnUndescribedSceneIsMadeOnlyWhereALevelHoldsIt)
{
    auto scenario = loaded_scenario();
    const std::string log = testsupport::log_of([&] {
        // Abort is the way to report a wrong result from in here: it would leave the "<child
        // failed>" mark that is looked for below. The second name holds a path and must be
        // refused, although "unlisted" by itself is built.
        if (scenario->build_scene("atic") || scenario->build_scene("../unlisted"))
            std::abort();
    });
    EXPECT_NE(log.find("scene \"atic\": the scenario does not describe it and no level holds it; not made"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("<child failed>"), std::string::npos) << log;
    EXPECT_EQ(scenario->builder->built.load(), 0);

    auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    // Takes the global selecter away again however the test ends, a failed ASSERT included, so
    // that later tests do not see the registered tree.
    testsupport::OnScopeExit restore([] { tovak::popcap::PropertyManagerSelecter::set_instance(nullptr); });
    // The file lies outside xml/levels on purpose: only its registration under the name can make
    // the scene.
    testsupport::write_file(dir.file("in_memory.xml"), "<root/>");
    ASSERT_TRUE(selecter->add("registered", dir.file("in_memory.xml")));
    EXPECT_TRUE(scenario->build_scene("registered"));
    EXPECT_FALSE(scenario->build_scene("atic"));
}

TEST_F(InWorkFolder, PreparerHandsTheSceneOverOnce)
{
    auto scenario = loaded_scenario();
    NextScenePreparer preparer;
    preparer.start(scenario, "s1");
    auto scene = preparer.take_scene();
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->name(), "s1");
    EXPECT_FALSE(preparer.take_scene());
    {
        // This scene is never taken. The destructor has to wait for the thread, or the count below
        // could be read before the second build has happened.
        NextScenePreparer running;
        running.start(scenario, "s1");
    } // joins
    EXPECT_EQ(scenario->builder->built.load(), 2);
}

namespace {

// Fills its scene once it is let go, taking the game-logic lock as every insertion does, and notes
// its thread's priority when it starts and when it fills (after a raise, when it waits for one).
struct FillingBuilder : SceneBuilder {
    std::atomic<bool> entered{false};
    std::atomic<bool> go{false};
    // A plain flag, so it must be set before the preparer starts its thread.
    bool wait_for_raise = false;
    std::atomic<win32::ThreadPriority> at_start{win32::ThreadPriority::normal};
    std::atomic<win32::ThreadPriority> at_fill{win32::ThreadPriority::normal};
    bool build(const tovak::popcap::xml::Node&, BaseScene* scene) override
    {
        at_start = win32::current_thread_priority();
        entered = true;
        entered.notify_all();
        // Returns at once if go is already true, so it does not matter whether the builder or the
        // test comes first. Whoever sets go must also notify, or a builder already waiting sleeps
        // on.
        go.wait(false);
        // Holds the fill back until the waiting side has changed this thread's priority. Where the
        // system refuses the raise this would never end, which is why the flag depends on
        // may_raise_threads.
        while (wait_for_raise && win32::current_thread_priority() == at_start)
            std::this_thread::yield();
        at_fill = win32::current_thread_priority();
        scene->add_object(std::make_shared<LoggedObject>("filled"));
        return true;
    }
};

// Whether this process may raise a thread it has lowered (a privilege an ordinary user may lack).
bool may_raise_threads()
{
    bool raised = false;
    // Tried on a thread made just for this, so the caller's own priority stays as it was. The join
    // comes before the result is read.
    std::thread([&] {
        raised = win32::set_current_thread_priority(win32::ThreadPriority::below_normal) &&
                 win32::set_current_thread_priority(win32::ThreadPriority::above_normal);
    }).join();
    return raised;
}

struct FillingScenario : KestrelRoadGameScenario {
    std::shared_ptr<FillingBuilder> builder = std::make_shared<FillingBuilder>();
    void register_builders(SceneBuilders& builders) override { builders["hidden_objects"] = builder; }
};

} // namespace

// An action handler runs under the game-logic lock; taking a prepared scene there, or dropping a
// preparer whose thread still builds, waits for a builder that needs the same lock.
TEST_F(InWorkFolder, APreparedSceneIsTakenInsideAnActionHandler)
{
    auto scenario = loaded_scenario<FillingScenario>();
    NextScenePreparer preparer;
    preparer.start(scenario, "s1");
    // Both preparers share one builder, so a single go releases the two builds.
    auto dropped = std::make_unique<NextScenePreparer>();
    dropped->start(scenario, "s2");
    ActionDispatcher bus;
    std::shared_ptr<BaseScene> taken;
    bus.connect(ActionId("arrived"), [&](const BaseAction&) {
        // With the lock held twice, giving it up once while waiting would not be enough: the
        // builder could not add its object, and neither side would get on.
        GameLogicLock nested(game_logic_mutex()); // held twice, as by a handler that changes the tree
        scenario->builder->go = true;
        scenario->builder->go.notify_all();
        taken = preparer.take_scene();
        // Dropped while its build may still be running, so the destructor faces the same wait for
        // the lock as take_scene.
        dropped.reset();
    });
    // A deadlock shows as a missed limit of five seconds.
    ends_within(std::chrono::seconds(5), [&] { bus.dispatch(BaseAction(ActionId("arrived"))); });
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->objects_count(), 1u);
    EXPECT_FALSE(dropped);
}

// A preparer's thread runs below normal; the one who waits for it raises it to above normal, where
// the system lets the process raise a thread (quietly not, where it does not).
TEST_F(InWorkFolder, PreparersRunBelowNormalAndAreRaisedWhileWaitedFor)
{
    auto scenario = loaded_scenario<FillingScenario>();
    // Set before the start, as the builder's thread reads it without any lock.
    scenario->builder->wait_for_raise = may_raise_threads();
    NextScenePreparer preparer;
    preparer.start(scenario, "s1");
    // Waits until the builder has noted its first priority; before that, at_start would still hold
    // its initial value, normal.
    scenario->builder->entered.wait(false);
    EXPECT_EQ(scenario->builder->at_start.load(), win32::ThreadPriority::below_normal);
    // The builder is let go before anyone waits for it. If raising is allowed it then spins until
    // take_scene raises its thread, so at_fill cannot be noted too early.
    scenario->builder->go = true;
    scenario->builder->go.notify_all();
    std::shared_ptr<BaseScene> taken;
    ends_within(std::chrono::seconds(5), [&] { taken = preparer.take_scene(); });
    EXPECT_TRUE(taken);
    EXPECT_EQ(scenario->builder->at_fill.load(), scenario->builder->wait_for_raise
                                                     ? win32::ThreadPriority::above_normal
                                                     : win32::ThreadPriority::below_normal);
}

TEST_F(InWorkFolder, PreparerErrorsGiveNoScene)
{
    auto scenario = loaded_scenario();
    scenario->builder->fail = true;
    // The builder throws on the preparer's thread, where an exception that got out would end the
    // process. It has to become a log line and an empty result instead.
    const std::string log = testsupport::log_of([&] {
        NextScenePreparer preparer;
        preparer.start(scenario, "s1");
        // Done all the same, so that whoever harvests preparers lets this one go.
        ends_within(std::chrono::seconds(5), [&] {
            while (!preparer.done())
                std::this_thread::yield();
        });
        if (preparer.take_scene())
            std::abort();
    });
    EXPECT_NE(log.find("can't prepare scene \"s1\": damaged level"), std::string::npos) << log;
}

// In a packaged game the scenario file and the scenes' object folders lie in the packages only.
TEST(PackagedScenario, TheDemoScenesAreCreated)
{
    logictest::DemoPackages demo;
    ASSERT_TRUE(demo.mounted());
    tovak::popcap::xml::Document doc;
    ASSERT_TRUE(doc.load(scenario_path()));
    // The builder only compares names, so success here means that the scenario found each scene's
    // description, object folder and builder, not that the level's contents are sound.
    auto main = std::make_shared<TestScenario>();
    main->set_scenes(doc.find("root/main/scenario/scenes").get());
    EXPECT_EQ(main->scene_order(), (std::vector<std::string>{"hall", "attic", "cellar", "greenhouse", "clock_tower",
                                                             "fountain", "mirror_room"}));
    for (const std::string& name : main->scene_order())
        EXPECT_TRUE(main->build_scene(name)) << name;
    auto bonus = std::make_shared<TestScenario>();
    bonus->set_scenes(doc.find("root/bonus/scenario/scenes").get());
    EXPECT_EQ(bonus->scene_order(), (std::vector<std::string>{"workshop"})); // the bonus game's one scene
    EXPECT_TRUE(bonus->build_scene("workshop"));
    EXPECT_FALSE(bonus->build_scene("greenhouse")); // the main part's scene, none of this part's
    EXPECT_EQ(find_scenario_part("greenhouse"), "main");
    EXPECT_EQ(find_scenario_part("workshop"), "bonus");
    EXPECT_EQ(first_scene_of_part("bonus"), "workshop");
}

namespace {

// Gives hall a set holding attic, and attic a set holding cellar. Cellar is a target only and has
// no entry of its own, a case several checks rely on.
SceneLinks hall_attic_cellar()
{
    SceneLinks links;
    KestrelRoadGameScenario::add_scene_link(links, "hall", "attic");
    KestrelRoadGameScenario::add_scene_link(links, "attic", "cellar");
    return links;
}

std::string saved_links(const SceneLinks& links)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    KestrelRoadGameScenario::save_scene_links(out, links);
    return buf.str();
}

// Four bytes, lowest first: 5 becomes 05 00 00 00. The bytes are listed one by one, so the zeros
// stay in the string.
std::string u32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
// The length goes before the characters: "hall" takes 8 bytes, 4 for the length and 4 for the
// letters.
std::string str(const std::string& s) { return u32(uint32_t(s.size())) + s; }

} // namespace

TEST(SceneRoutes, FewestLinksInTheLinksDirection)
{
    const SceneLinks links = hall_attic_cellar();
    // The old content shows what a search does to its result: a found route replaces it, and a
    // failed search leaves it alone.
    std::list<std::string> route{"untouched"};
    ASSERT_TRUE(KestrelRoadGameScenario::find_scene_route("hall", "cellar", links, route));
    EXPECT_EQ(route, (std::list<std::string>{"hall", "attic", "cellar"}));
    route = {"untouched"};
    EXPECT_FALSE(KestrelRoadGameScenario::find_scene_route("cellar", "hall", links, route)); // links have a direction
    EXPECT_EQ(route, std::list<std::string>{"untouched"});
    EXPECT_FALSE(KestrelRoadGameScenario::find_scene_route("hall", "garden", links, route)); // not in the links
    EXPECT_EQ(route, std::list<std::string>{"untouched"});
    // A route from a scene to itself is found and holds that one name.
    ASSERT_TRUE(KestrelRoadGameScenario::find_scene_route("hall", "hall", links, route));
    EXPECT_EQ(route, std::list<std::string>{"hall"});
    // A target only (no set of its own) ends a route; none leads on from it.
    EXPECT_TRUE(KestrelRoadGameScenario::linked_scenes(links, "cellar").empty());
    EXPECT_TRUE(KestrelRoadGameScenario::find_scene_route("cellar", "cellar", links, route));

    // With the direct link added, one link beats the two by way of the attic.
    SceneLinks shortcut = links;
    KestrelRoadGameScenario::add_scene_link(shortcut, "hall", "cellar");
    ASSERT_TRUE(KestrelRoadGameScenario::find_scene_route("hall", "cellar", shortcut, route));
    EXPECT_EQ(route, (std::list<std::string>{"hall", "cellar"}));
    std::set<std::string> all{"stale"};
    // The set is replaced, not added to, and it takes in both ends of the links, so cellar is
    // there although nothing leads on from it.
    KestrelRoadGameScenario::all_linked_scenes(links, all);
    EXPECT_EQ(all, (std::set<std::string>{"attic", "cellar", "hall"}));
}

TEST(SceneRoutes, StoredFormOfTheLinks)
{
    EXPECT_EQ(saved_links({}), u32(0) + u32(0));
    SceneLinks one;
    KestrelRoadGameScenario::add_scene_link(one, "hall", "attic");
    const std::string bytes = saved_links(one);
    // After the leading zero come the number of scenes that have links and, for each, its name,
    // the number of its targets and their names. Here that is 4 + 4 + 8 + 4 + 9 = 29 bytes.
    EXPECT_EQ(bytes, u32(0) + u32(1) + str("hall") + u32(1) + str("attic"));

    const SceneLinks links = hall_attic_cellar();
    std::stringbuf buf(saved_links(links));
    tovak::io::IStream in(&buf);
    // Starts with a link the record does not hold, to show that a load replaces the links and does
    // not merge them.
    SceneLinks back{{"stale", {"x"}}};
    KestrelRoadGameScenario::load_scene_links(in, back);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(back, links);
}

// A cut record, or counts larger than the bytes left, fail the stream before anything is allocated
// for them and leave the links as they were.
TEST(SceneRoutes, DamagedLinksFailTheStream)
{
    const std::string whole = saved_links(hall_attic_cellar());
    // Tries each shorter length from 0 up, so the cut falls inside every number and name once. The
    // links may change only after the whole record has been read.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        std::stringbuf buf(whole.substr(0, cut));
        tovak::io::IStream in(&buf);
        SceneLinks links{{"kept", {}}};
        KestrelRoadGameScenario::load_scene_links(in, links);
        EXPECT_FALSE(in.good()) << cut;
        EXPECT_EQ(links, (SceneLinks{{"kept", {}}})) << cut;
    }
    // The three records lie in different places: a huge number of scenes with nothing after it, a
    // huge number of targets after a good name, and a huge number of scenes followed by a huge
    // name length.
    for (const std::string& bytes : {u32(0) + u32(0x7FFFFFFF), u32(0) + u32(1) + str("hall") + u32(0x40000000),
                                     u32(0) + u32(0xFFFFFFFE) + u32(0x10000000)}) {
        std::stringbuf buf(bytes);
        tovak::io::IStream in(&buf);
        SceneLinks links;
        testsupport::AllocationWatch watch;
        KestrelRoadGameScenario::load_scene_links(in, links);
        // Shows that no number from the record was used to reserve memory before it was checked:
        // one request for that many entries would go far beyond 1024 bytes.
        EXPECT_LT(watch.largest_request(), 1024u);
        EXPECT_FALSE(in.good());
        EXPECT_TRUE(links.empty());
    }
}

TEST(ScenarioScenes, WithoutANodeNoScenesButTheBuilders)
{
    TestScenario scenario;
    // No node is not an error: the call succeeds, and the builders are registered all the same.
    EXPECT_TRUE(scenario.set_scenes(nullptr));
    EXPECT_TRUE(scenario.scene_order().empty());
    EXPECT_TRUE(scenario.descriptions().empty());
    ASSERT_EQ(scenario.builders().size(), 1u);
    EXPECT_EQ(scenario.builders().begin()->first, "hidden_objects");

    tovak::popcap::xml::Node scenes("scenes");
    for (const char* name : {"hall", "attic", "hall"}) {
        auto child = std::make_shared<tovak::popcap::xml::Node>(name);
        // Comparing with a std::string compares the letters; two plain character pointers would
        // compare addresses.
        child->add_attribute("objects_folder", name == std::string("attic") ? L"a" : L"h2", 0);
        scenes.children().push_back(child);
    }
    // Both halls were given "h2" by the loop. The first is changed to "h1", since otherwise the
    // check below could not tell which description was kept.
    scenes.children()[0]->find_attribute("objects_folder")->value = L"h1";
    EXPECT_TRUE(scenario.set_scenes(&scenes));
    // A name given twice stands twice in the order and keeps its later description.
    EXPECT_EQ(scenario.scene_order(), (std::vector<std::string>{"hall", "attic", "hall"}));
    std::string folder;
    tovak::popcap::xml::find_attribute(scenario.descriptions().at("hall"), "objects_folder", folder);
    EXPECT_EQ(folder, "h2");
}
