// The developer's mini-game starter: definitions per scene and name, read once, run on each
// command; prepared-only entries; commands without a name.
#include "game/logic/MiniGameStarter.h"

#include "TestObjects.h"

#include "app/ConfigValue.h"
#include "game/logic/GameStat.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tovak::popcap_game::kr_engine;
using tovak::popcap::PropertyManagerSelecter;
using tovak::popcap_game::NamedProperties;

namespace {

// The installed reader stands in for the real parsing of actions: it notes the path it is asked
// for and adds a single action that notes its scene and path. The length of reads therefore counts
// the readings of definitions, and the length of runs counts the executions. The reader, the
// selecter instance and the current folder belong to the whole process, so TearDown must put all
// three back.
struct StarterFixture : ::testing::Test {
    testsupport::TempDir dir;
    // Taken while the fixture is constructed, before SetUp changes the folder, so that TearDown
    // has somewhere to return to.
    std::filesystem::path previous = std::filesystem::current_path();
    std::shared_ptr<PropertyManagerSelecter> selecter = std::make_shared<PropertyManagerSelecter>();
    tovak::popcap_game::logic::ActionDispatcher dispatcher;
    std::vector<std::string> reads; // the definition paths read
    std::vector<std::string> runs;  // "<scene>:<path>" of every action run

    void SetUp() override
    {
        // Both scenes define a chess, so a path that lost its scene name would show. The file must
        // be in place before a starter is made, as the tests only create starters after SetUp.
        testsupport::write_file(dir.file("xml/mini_game_starter.xml"),
                                "<root><common><mini_game_starter>"
                                "<hall><chess><actions><show name=\"board\"/></actions></chess></hall>"
                                "<cellar><chess><actions><hide name=\"board\"/></actions></chess></cellar>"
                                "</mini_game_starter></common></root>");
        std::filesystem::current_path(dir.path());
        PropertyManagerSelecter::set_instance(selecter);
        MiniGameStarter::set_actions_reader(
            [this](const std::string& path, tovak::popcap::PopCapPropertyHolder&, SceneActions& actions) {
                reads.push_back(path);
                // The path is captured by copy because the action is kept and run long after this
                // call, when the reference has ended.
                actions.push_back([this, path](tovak::popcap_game::logic::BaseScene& scene) {
                    runs.push_back(scene.name() + ":" + path);
                });
            });
    }
    void TearDown() override
    {
        // The reader captures this fixture, so it must be dropped before the fixture is destroyed.
        MiniGameStarter::set_actions_reader({});
        PropertyManagerSelecter::set_instance(nullptr);
        std::filesystem::current_path(previous);
    }
    // A null name leaves the property out altogether, while an empty string still sets it; the
    // tests send both forms.
    void send(const std::string& command, const char* name)
    {
        NamedProperties properties{tovak::BasicStrDup(command)};
        if (name)
            properties.set_text(tovak::BasicStrDup(std::string("name")), name);
        dispatcher.dispatch(tovak::popcap_game::logic::CustomActionEvent(properties));
    }
};

} // namespace

TEST_F(StarterFixture, ReadsADefinitionOnceAndRunsItOnEveryCommand)
{
    logictest::LoggedScene hall("hall");
    MiniGameStarter starter(hall, dispatcher);
    // The fixture registers no manager under this id itself, so the check comes after the starter
    // is constructed.
    ASSERT_NE(selecter->manager(mini_game_starter_manager_id), nullptr);
    send("minigame_starter", "chess");
    send("minigame_starter", "chess");
    const std::string path = "root/common/mini_game_starter/hall/chess";
    // Two commands give one reading and two runs: the second command takes the stored entry.
    EXPECT_EQ(reads, std::vector<std::string>{path});
    EXPECT_EQ(runs, (std::vector<std::string>{"hall:" + path, "hall:" + path}));

    // Another scene looks under its own name; an undefined name there does nothing.
    tovak::popcap_game::logic::ActionDispatcher other_dispatcher;
    logictest::LoggedScene cellar("cellar");
    MiniGameStarter other(cellar, other_dispatcher);
    // This command carries no name. Had it read or run something, the last entries checked below
    // would still be those of chess, so it mainly shows that such a command does no harm here.
    other_dispatcher.dispatch(tovak::popcap_game::logic::CustomActionEvent(
        NamedProperties(tovak::BasicStrDup(std::string("minigame_starter")))));
    NamedProperties chess{tovak::BasicStrDup(std::string("minigame_starter"))};
    chess.set_text(tovak::BasicStrDup(std::string("name")), "chess");
    other_dispatcher.dispatch(tovak::popcap_game::logic::CustomActionEvent(chess));
    EXPECT_EQ(reads.back(), "root/common/mini_game_starter/cellar/chess");
    EXPECT_EQ(runs.back(), "cellar:root/common/mini_game_starter/cellar/chess");
}

TEST_F(StarterFixture, AnUndefinedNameRunsNothingUnlessASkipableBlockPreparedIt)
{
    logictest::LoggedScene hall("hall");
    MiniGameStarter starter(hall, dispatcher);
    // The XML has no tennis under hall, and the command checks for the definition before it makes
    // an entry, so the reader is not reached.
    send("minigame_starter", "tennis");
    EXPECT_FALSE(starter.has_entry("tennis"));
    EXPECT_TRUE(reads.empty());

    // Prepared without the check: an entry, read (the reader finds an empty node), run nothing more.
    MiniGameStarter::set_actions_reader([this](const std::string& path, tovak::popcap::PopCapPropertyHolder&,
                                               SceneActions&) { reads.push_back(path); });
    send("enter_skipable_block", "tennis");
    ASSERT_TRUE(starter.has_entry("tennis"));
    EXPECT_TRUE(starter.actions("tennis")->empty());
    EXPECT_TRUE(runs.empty());
    send("minigame_starter", "tennis");
    EXPECT_EQ(reads.size(), 1u); // the entry is taken, not read again
    EXPECT_TRUE(runs.empty());
}

TEST_F(StarterFixture, CommandsWithoutANameOrOfOtherKindsChangeNothing)
{
    logictest::LoggedScene hall("hall");
    MiniGameStarter starter(hall, dispatcher);
    send("minigame_starter", nullptr);
    send("minigame_starter", "");
    send("enter_skipable_block", "");
    // The name is one that hall does define, so only the kind of the command can keep it from
    // being read.
    send("add_trophy", "chess");
    EXPECT_FALSE(starter.has_entry(""));
    EXPECT_FALSE(starter.has_entry("chess"));
    EXPECT_TRUE(reads.empty());
    EXPECT_TRUE(runs.empty());
}

TEST_F(StarterFixture, TheStarterStopsListeningWhenItGoes)
{
    logictest::LoggedScene hall("hall");
    {
        MiniGameStarter starter(hall, dispatcher);
    }
    send("minigame_starter", "chess");
    EXPECT_TRUE(runs.empty());
    // The empty runs alone could have other causes; a count of zero shows that the connection
    // itself is gone while the dispatcher lives on.
    EXPECT_EQ(dispatcher.handler_count(tovak::popcap_game::logic::ActionId("custom_action")), 0u);
}

TEST(MiniGameStarterSwitch, FollowsTheCheatPanelValue)
{
    auto& value = tovak::popcap::config::cheat_panel;
    EXPECT_FALSE(MiniGameStarter::enabled());
    // Made before the store is changed, so the switch is turned off again however the test ends.
    // The key is written first and then loaded, as load() is what brings the stored value into the
    // variable.
    testsupport::OnScopeExit reset([&] {
        tovak::popcap::application_configuration().set_bool(value.key(), false);
        value.load();
    });
    // The store, not the default: an earlier test's load may have written the key already.
    tovak::popcap::application_configuration().set_bool(value.key(), true);
    value.load();
    EXPECT_TRUE(MiniGameStarter::enabled());
}
