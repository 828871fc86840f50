// What the game layer installs at start-up: the blocks a saved game holds after the game (the
// usage-statistics state and the resource groups' ignore lists), the statistics poster, the
// action-name providers; and the session's music manager.
#include "TestObjects.h"

#include "game/logic/Difficulty.h"
#include "game/logic/GameResourcesSetup.h"
#include "game/logic/SkipableBlocks.h"
#include "game/logic/StartupHooks.h"

#include "app/WebStatistics.h"
#include "media/MusicManager.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <list>
#include <set>
#include <vector>

using namespace logictest;
using namespace testsupport::le;
using tovak::BasicStrDup;
using tovak::popcap::WebStatistics;
using tovak::popcap_game::kr_engine::KestrelRoadGameSession;
using tovak::resources::Group;
using tovak::resources::GroupResourceManager;

namespace {

// Members are destroyed in reverse order, so restore runs while grm and the session still exist,
// and the global pointer never refers to a destroyed manager. The order of these declarations
// matters.
struct GameLayerServices : ::testing::Test {
    testsupport::TempDir dir;
    std::shared_ptr<User> user = std::make_shared<User>(u"Ann", "1");
    KestrelRoadGameSession session{dir.path()};
    GroupResourceManager grm;
    // The previous manager is captured here, while members are initialised, which is before the
    // constructor body installs the fixture's own.
    testsupport::OnScopeExit restore{[previous = tovak::popcap::group_resource_manager()] {
        tovak::popcap::set_group_resource_manager(previous);
        tovak::popcap_game::kr_engine::remove_game_layer_services();
    }};
    // One instance serves the whole process, so its state and its queue carry over from one test
    // to the next.
    WebStatistics& statistics = WebStatistics::instance();

    GameLayerServices()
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
    // The leading folder is the second argument of the user above, and each slot has a folder of
    // its own.
    std::string file(const std::string& slot = "s") const { return dir.file("1/games/" + slot + "/game.sav"); }
    // Returns 0 when nothing was loaded, so the tests save games with a serial other than 0.
    uint32_t loaded_serial()
    {
        auto g = std::dynamic_pointer_cast<SlotGame>(session.load_game("s", user, false));
        return g ? g->serial : 0;
    }
    // A group that does not exist gives the same empty set as a group without keys.
    std::set<std::string> ignores(const char* group)
    {
        std::set<std::string> keys;
        if (auto g = grm.find_group(BasicStrDup(std::string(group))))
            for (const BasicStrDup& key : g->ignores())
                keys.insert(key.c_str());
        return keys;
    }
    // The state a failed load must leave alone.
    void set_other_state()
    {
        // Each value differs from what the tests save: 9 and 5 against 7 and 1234, "menu" empty
        // where the file has a key, "other" filled where the file has none. A load that applied
        // only a part would therefore show.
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

TEST_F(GameLayerServices, TheGameIsFollowedByTheStatisticsAndTheIgnoresAndLoadingRestoresBoth)
{
    statistics.set_ingame({7, 1234});
    grm.get_group(BasicStrDup(std::string("menu")))->set_ignores({BasicStrDup(std::string("img|a.png"))});
    // A group without ignores; the expected bytes below hold no record of it.
    grm.get_group(BasicStrDup(std::string("empty")));
    ASSERT_TRUE(session.save_game(game(1), user, false));
    const std::string saved = testsupport::read_file(file());

    // The same game saved without the blocks is what comes before them.
    tovak::popcap_game::kr_engine::set_saved_game_extras({});
    // The game is the same, serial included, so the two files may differ only in the slot name and
    // the blocks.
    ASSERT_TRUE(session.save_game(game(1, "bare"), user, false));
    std::string bare = testsupport::read_file(file("bare"));
    ASSERT_FALSE(bare.empty());
    const std::string bare_slot = str("bare"), slot = str("s");
    // The file holds the slot's name, so it is exchanged before comparing. A name that is not
    // found would make replace throw.
    bare.replace(bare.find(bare_slot), bare_slot.size(), slot);
    // The statistics take 4 + 4 + 8 = 16 bytes. The groups are not counted: a marker string stands
    // after the last one, while the keys within a group follow their count, here 1.
    const std::string blocks = u32(0) + u32(7) + u64(1234) +                               // statistics
                               u32(0) + str("menu") + u32(0) + u32(1) + str("img|a.png") + // ignores
                               str("@#save_ignores_end#@");
    EXPECT_EQ(saved, bare + blocks);

    // The extras were switched off for the bare save and must be back before loading, or the
    // blocks would not be read.
    tovak::popcap_game::kr_engine::install_game_layer_services();
    set_other_state();
    EXPECT_EQ(loaded_serial(), 1u);
    EXPECT_EQ(statistics.game(), 7u);
    EXPECT_EQ(statistics.gtime(), 1234u);
    EXPECT_EQ(ignores("menu"), std::set<std::string>{"img|a.png"});
    // The file does not mention this group, yet its list is emptied: loading replaces the ignores
    // of all groups and does not merge them.
    EXPECT_TRUE(ignores("other").empty());
}

TEST_F(GameLayerServices, ACutOrOversizedBlockLoadsNothingAndChangesNothing)
{
    tovak::popcap_game::kr_engine::set_saved_game_extras({});
    ASSERT_TRUE(session.save_game(game(1), user, false));
    // A save without the extras gives the length of the game part, which is where the cuts begin.
    const size_t game_end = testsupport::read_file(file()).size();
    std::filesystem::remove(file());

    tovak::popcap_game::kr_engine::install_game_layer_services();
    statistics.set_ingame({7, 1234});
    grm.get_group(BasicStrDup(std::string("menu")))->set_ignores({BasicStrDup(std::string("img|a.png"))});
    ASSERT_TRUE(session.save_game(game(1), user, false));
    const std::string full = testsupport::read_file(file());
    // Makes sure that the file goes on beyond the 16 bytes of statistics, so that the cuts also
    // fall inside the ignores.
    ASSERT_GT(full.size(), game_end + 16);
    // Runs from a file with no blocks at all to one that lacks only its last byte. Even where the
    // statistics are complete and only the ignores are cut, the statistics must not be applied.
    for (size_t cut = game_end; cut < full.size(); ++cut) {
        testsupport::write_file(file(), full.substr(0, cut));
        // Set again in each round, so that a failure at one length does not carry over into the
        // next.
        set_other_state();
        EXPECT_EQ(loaded_serial(), 0u) << cut;
        expect_other_state();
    }
    // A key count far beyond the bytes left.
    std::string oversized = full;
    // The offset of the key count: the game, 16 bytes of statistics, the 4 bytes that open the
    // ignores, the group's name, and 4 bytes more. It must follow any change to the layout.
    const size_t count_at = game_end + 16 + 4 + str("menu").size() + 4;
    // Overwrites four bytes with four, so the file keeps its length and only the count is wrong.
    oversized.replace(count_at, 4, u32(0x7fffffff));
    testsupport::write_file(file(), oversized);
    set_other_state();
    EXPECT_EQ(loaded_serial(), 0u);
    expect_other_state();
}

TEST_F(GameLayerServices, DifficultySkipableBlockAndSurveyEventsReachTheStatisticsClient)
{
    using namespace tovak::popcap_game::kr_engine;
    // Earlier tests may have left entries in the shared queue, so only those behind this mark are
    // compared.
    const size_t before = statistics.queue().size();
    DifficultHolderProfileObject holder;
    holder.set_rules(std::make_shared<KRGameDifficultRules>(KRGameDifficultRules::expert));
    SkipableBlocksManager blocks;
    blocks.enter("puzzle", 10);
    session.report_survey_complete();
    std::vector<std::string> values;
    const std::list<std::string> queue = statistics.queue();
    // "&value=" has 7 characters, so the text kept starts right after it. It runs to the end of
    // the entry, since a value may itself contain an ampersand, as in "difficulty&mode=expert".
    for (auto it = std::next(queue.begin(), std::ptrdiff_t(before)); it != queue.end(); ++it)
        values.push_back(it->substr(it->find("&value=") + 7));
    EXPECT_EQ(values, (std::vector<std::string>{"difficulty&mode=expert", "skipable_block:puzzle&action=enter",
                                                "survey_complete"}));
}

TEST_F(GameLayerServices, StartUpRegistersTheActionNameProvidersOnce)
{
    // The fixture's constructor has already installed the services once, so a provider registered
    // twice would offer its name twice.
    tovak::popcap_game::kr_engine::install_game_layer_services(); // a second time
    auto selecter = tovak::popcap_game::kr_engine::ActionsPropertyValueSelecter::instance();
    selecter->fill();
    // The reader's own names come first. Other providers of the process (the title's, a test's)
    // may have registered before or after this one; the name is offered once, after the reader's.
    const std::vector<std::string>& names = selecter->names();
    const std::vector<std::string>& builtin = tovak::popcap_game::kr_engine::builtin_action_names();
    ASSERT_GE(names.size(), builtin.size() + 1);
    EXPECT_TRUE(std::equal(builtin.begin(), builtin.end(), names.begin()));
    EXPECT_EQ(std::count(names.begin() + std::ptrdiff_t(builtin.size()), names.end(), "set_scene_objects_offset"), 1);
    // With the count above, this shows that the name comes from a provider and is not among the
    // reader's own.
    EXPECT_EQ(std::count(names.begin(), names.end(), "set_scene_objects_offset"), 1);
}

// A list filled before a provider registers (a test, or a start-up that fills the editor's list
// early) is filled anew with the provider's names.
TEST(ActionNameList, AProviderRegisteredAfterAFillIsAskedAtTheNextFill)
{
    using namespace tovak::popcap_game::kr_engine;
    // Static, so that the lambda can read it without a capture and it stays valid after the test
    // has returned. While it is false the provider adds nothing.
    static bool offering = false;
    auto selecter = ActionsPropertyValueSelecter::instance();
    // Fills the list before the provider exists; the next fill must not simply keep this result.
    selecter->fill();
    offering = true;
    register_actions_list_provider([](std::vector<std::string>& names) {
        if (offering)
            names.push_back("late_provider_action");
    });
    selecter->fill();
    EXPECT_EQ(std::count(selecter->names().begin(), selecter->names().end(), "late_provider_action"), 1);
    offering = false;
    register_actions_list_provider(nullptr); // the next fill, for later tests, leaves the name out
    selecter->fill();
    EXPECT_EQ(std::count(selecter->names().begin(), selecter->names().end(), "late_provider_action"), 0);
}

namespace {

// Remembers the songs the playlist asks for.
struct RecordingMusic : Sexy::MusicInterface {
    std::vector<std::string> loaded;
    bool load_music(int32_t, const std::string& path) override
    {
        loaded.push_back(path);
        return true;
    }
    void play_music(int32_t, int32_t, bool) override {}
    void stop_music(int32_t) override {}
    void pause_music(int32_t) override {}
    void resume_music(int32_t) override {}
    void stop_all_music() override {}
    void unload_music(int32_t) override {}
    void unload_all_music() override {}
    void pause_all_music() override {}
    void resume_all_music() override {}
    void fade_in_music(int32_t, int32_t, double, bool) override {}
    void fade_out_music(int32_t, bool, double) override {}
    void fade_out_all_music(bool, double) override {}
    void set_song_volume(int32_t, double) override {}
    void set_song_max_volume(int32_t, double) override {}
    double song_volume(int32_t) override { return 1; }
    bool is_music_playing(int32_t) override { return true; }
    void set_volume(double) override {}
};

} // namespace

TEST_F(GameLayerServices, TheSessionUpdateAdvancesTheMusic)
{
    // An empty file is enough, because the recorder notes the path and does not open it. The list
    // "menu" finds it behind the number prefix.
    testsupport::write_file(dir.file("data/musics/01_menu.ogg"), "");
    RecordingMusic music;
    session.set_music(std::make_unique<tovak::popcap_game::kr_engine::MusicManager>(music, dir.file("data")));
    session.music()->switch_to("menu");
    // Switching only selects the list. The song is loaded by the session's update, so without that
    // call no music would start.
    EXPECT_TRUE(music.loaded.empty());
    session.update(0.01f);
    EXPECT_EQ(music.loaded, std::vector<std::string>{dir.file("data/musics/01_menu.ogg")});
}
