// The blocks a saved game holds after the game: the usage-statistics state and the resource
// groups' ignore lists, written by the services the game layer installs at start-up.
#include "TestObjects.h"

#include "game/logic/Difficulty.h"
#include "game/logic/StartupHooks.h"

#include "app/WebStatistics.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <list>
#include <set>

using namespace logictest;
using tovak::BasicStrDup;
using tovak::popcap::WebStatistics;
using tovak::popcap_game::kr_engine::KestrelRoadGameSession;
using tovak::resources::Group;
using tovak::resources::GroupResourceManager;

namespace {

// Four bytes, lowest first: 7 becomes 07 00 00 00. The expected blocks are built by hand so that
// they do not lean on the stream code under test.
std::string u32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>(v >> (8 * i));
    return s;
}
// The low half comes first, which keeps the whole number lowest byte first.
std::string u64(uint64_t v) { return u32(static_cast<uint32_t>(v)) + u32(static_cast<uint32_t>(v >> 32)); }
// A length and then the bytes, without a terminator: "menu" takes 4 + 4 = 8 bytes.
std::string str(const std::string& s) { return u32(static_cast<uint32_t>(s.size())) + s; }

// Gives each test its own group manager and installs the game layer's services around it.
struct SavedGameBlocks : ::testing::Test {
    testsupport::TempDir dir;
    std::shared_ptr<User> user = std::make_shared<User>(u"Ann", "1");
    KestrelRoadGameSession session{dir.path()};
    GroupResourceManager grm;
    // Takes the previous manager before the constructor body replaces it. Being declared after
    // grm, it is destroyed first, so the global pointer never outlives the manager it points to.
    testsupport::OnScopeExit restore{[previous = tovak::popcap::group_resource_manager()] {
        tovak::popcap::set_group_resource_manager(previous);
        tovak::popcap_game::kr_engine::remove_game_layer_services();
    }};
    // One instance for the process, whose values and queue carry over from test to test.
    WebStatistics& statistics = WebStatistics::instance();

    SavedGameBlocks()
    {
        tovak::popcap::set_group_resource_manager(&grm);
        tovak::popcap_game::kr_engine::install_game_layer_services();
    }
    std::shared_ptr<SlotGame> game(uint32_t serial, const std::string& slot = "s")
    {
        auto g = std::make_shared<SlotGame>();
        g->slot = slot;
        g->serial = serial;
        return g;
    }
    std::string file(const std::string& slot = "s") const { return dir.file("1/games/" + slot + "/game.sav"); }
    // Zero stands for a failed load, so the saved games use other serials.
    uint32_t loaded_serial()
    {
        auto g = std::dynamic_pointer_cast<SlotGame>(session.load_game("s", user, false));
        return g ? g->serial : 0;
    }
    std::set<std::string> ignores(const char* group)
    {
        std::set<std::string> keys;
        // Looks without creating: an unknown group gives an empty set, just as a group without
        // ignores does.
        if (auto g = grm.find_group(BasicStrDup(std::string(group))))
            for (const BasicStrDup& key : g->ignores())
                keys.insert(key.c_str());
        return keys;
    }
    // The state a failed load must leave alone.
    void set_other_state()
    {
        // Each value differs from what the tests save, so even a partly applied block would show.
        statistics.set_ingame({9, 5});
        grm.get_group(BasicStrDup(std::string("menu")))->clear_ignores();
        grm.get_group(BasicStrDup(std::string("other")))->set_ignores({BasicStrDup(std::string("img|b.png"))});
    }
    void expect_other_state()
    {
        EXPECT_EQ(statistics.game(), 9u);
        EXPECT_EQ(statistics.gtime(), 5u);
        EXPECT_TRUE(ignores("menu").empty());
        EXPECT_EQ(ignores("other"), std::set<std::string>{"img|b.png"});
    }
};

} // namespace

TEST_F(SavedGameBlocks, TheGameIsFollowedByTheStatisticsAndTheIgnoresAndLoadingRestoresBoth)
{
    statistics.set_ingame({7, 1234});
    grm.get_group(BasicStrDup(std::string("menu")))->set_ignores({BasicStrDup(std::string("img|a.png"))});
    // A group without ignores gets no entry: the expected blocks name only "menu".
    grm.get_group(BasicStrDup(std::string("empty")));
    ASSERT_TRUE(session.save_game(game(1), user, false));
    const std::string saved = testsupport::read_file(file());

    // The same game saved without the blocks is what comes before them.
    tovak::popcap_game::kr_engine::set_saved_game_extras({});
    ASSERT_TRUE(session.save_game(game(1, "bare"), user, false));
    std::string bare = testsupport::read_file(file("bare"));
    ASSERT_FALSE(bare.empty());
    // The slot name is stored inside the game, so it is exchanged together with its length: 8
    // bytes for "bare" against 5 for "s".
    const std::string bare_slot = str("bare"), slot = str("s");
    bare.replace(bare.find(bare_slot), bare_slot.size(), slot);
    const std::string blocks = u32(0) + u32(7) + u64(1234) +                               // statistics
                               u32(0) + str("menu") + u32(0) + u32(1) + str("img|a.png") + // ignores
                               str("@#save_ignores_end#@");
    EXPECT_EQ(saved, bare + blocks);

    // The empty extras replaced the installed ones, so they must be installed again for the load
    // to read the blocks.
    tovak::popcap_game::kr_engine::install_game_layer_services();
    set_other_state();
    EXPECT_EQ(loaded_serial(), 1u);
    EXPECT_EQ(statistics.game(), 7u);
    EXPECT_EQ(statistics.gtime(), 1234u);
    EXPECT_EQ(ignores("menu"), std::set<std::string>{"img|a.png"});
    // Loading replaces the ignores as a whole: a group the save does not name loses the ones it
    // had.
    EXPECT_TRUE(ignores("other").empty());
}

TEST_F(SavedGameBlocks, ACutOrOversizedBlockLoadsNothingAndChangesNothing)
{
    tovak::popcap_game::kr_engine::set_saved_game_extras({});
    ASSERT_TRUE(session.save_game(game(1), user, false));
    const size_t game_end = testsupport::read_file(file()).size();
    // Otherwise the next save would keep this one as a copy, and a failed load would go on to try
    // it.
    std::filesystem::remove(file());

    tovak::popcap_game::kr_engine::install_game_layer_services();
    statistics.set_ingame({7, 1234});
    grm.get_group(BasicStrDup(std::string("menu")))->set_ignores({BasicStrDup(std::string("img|a.png"))});
    ASSERT_TRUE(session.save_game(game(1), user, false));
    const std::string full = testsupport::read_file(file());
    // The statistics block alone takes 16 bytes: two numbers of 4 and one of 8.
    ASSERT_GT(full.size(), game_end + 16);
    // The first cut removes the blocks entirely, the last one a single byte. In every case neither
    // block may be applied, so a complete statistics block before a cut ignore list must not take
    // effect either.
    for (size_t cut = game_end; cut < full.size(); ++cut) {
        testsupport::write_file(file(), full.substr(0, cut));
        set_other_state();
        EXPECT_EQ(loaded_serial(), 0u) << cut;
        expect_other_state();
    }
    // A key count far beyond the bytes left.
    std::string oversized = full;
    // Skips the statistics (16), the leading number of the ignores (4), the group name with its
    // length (8) and one more number (4), which puts the key count 32 bytes after the game.
    const size_t count_at = game_end + 16 + 4 + str("menu").size() + 4;
    oversized.replace(count_at, 4, u32(0x7fffffff));
    testsupport::write_file(file(), oversized);
    set_other_state();
    EXPECT_EQ(loaded_serial(), 0u);
    expect_other_state();
}

TEST_F(SavedGameBlocks, TheStatisticsPosterReachesTheClient)
{
    // Earlier tests may have left events in the queue, so the length is compared with the one
    // found here.
    const size_t before = statistics.queue().size();
    session.report_survey_complete();
    tovak::popcap_game::kr_engine::post_statistics_event("difficulty&mode=expert");
    const std::list<std::string> queue = statistics.queue();
    ASSERT_EQ(queue.size(), before + 2);
    // The last entry but one is the survey event, as events are queued in the order they are
    // posted.
    EXPECT_NE(std::next(queue.rbegin())->find("&value=survey_complete"), std::string::npos);
    // The event text is appended as given: its own ampersand is not escaped and adds a further
    // parameter.
    EXPECT_NE(queue.back().find("&value=difficulty&mode=expert"), std::string::npos) << queue.back();
}
