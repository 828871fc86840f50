// The bot on a copy of the demo whose cellar can never complete: the built packages, and after them a
// package of the test's own whose cellar level differs in one attribute, a wanted coin that is never
// shown. The bot (kind 0, fixed seed) plays hall and attic as on the demo, runs out of useful hints
// in the cellar and ends the run stuck, the game saved in its player's regular saves.
#include "devtools/bot/BotPlayerGameObject.h"
#include "devtools/bot/BotServices.h"
#include "devtools/bot/BotSteps.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/logic/User.h"

#include "app/Configuration.h"
#include "paklib/PakApi.h"
#include "paklib/PakInterface.h"

#include "tests/paklib/PakTestSupport.h"
#include "titles/velmora/TitleInGameFixture.h"

#include "BotTitleRunFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;

namespace {

class BotStuckRun : public bottest::BotTitleRun {
protected:
    void SetUp() override
    {
        // The copy: the cellar's level as packed, its third coin hidden for good, in a package
        // mounted after the demo's (a later package's entries replace the earlier ones).
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(logictest::read_packaged_file("xml/levels/cellar.xml", bytes));
        std::string level(bytes.begin(), bytes.end());
        const std::string shown = "<coin_3 object_type=\"item_by_type\" type_name=\"coin\" visible=\"true\"";
        const size_t at = level.find(shown);
        ASSERT_NE(at, std::string::npos);
        level.replace(at, shown.size(), "<coin_3 object_type=\"item_by_type\" type_name=\"coin\" visible=\"false\"");
        paktest::write_pak(copy.file("cellar_never_complete.pak"), {{"xml\\levels\\cellar.xml", level}});
        auto* packages = dynamic_cast<paklib::PakInterface*>(paklib::pak_interface());
        ASSERT_TRUE(packages);
        ASSERT_TRUE(packages->mount_archive(copy.file("cellar_never_complete.pak")));

        BotTitleRun::SetUp();
        // The application made its own folder the current one, where it writes the property
        // managers' files as it ends: this run's changed cellar goes to a folder of its own.
        previous_folder = std::filesystem::current_path();
        std::filesystem::current_path(work.path());
    }
    void title_ended() override
    {
        selecter.reset(); // it writes the managers' changed files as it goes: still in this run's folder
        if (!previous_folder.empty())
            std::filesystem::current_path(previous_folder);
    }
    testsupport::TempDir copy, work;
    std::filesystem::path previous_folder;
};

TEST_F(BotStuckRun, ACellarThatCannotCompleteEndsStuckWithTheGameInTheBotPlayersSaves)
{
    // The bot's own player, as the main menu makes it in bot mode.
    auto* session = dynamic_cast<kr::KestrelRoadGameSession*>(system->game_session().get());
    ASSERT_TRUE(session);
    const std::shared_ptr<logic::User> bot = session->users().create_user(u"bender_1");
    ASSERT_TRUE(bot);
    session->set_user(bot);

    std::shared_ptr<logic::BaseGame> game;
    app->mUpdateDuration = 50; // frames of 50 ms
    ASSERT_TRUE(start_at_the_hall(game));
    bool complete = false;
    logic::PacketActionRegistrator listen(&game->actions_dispatcher());
    listen.add(ids::scenario_complete, [&](const logic::BaseAction&) { complete = true; });
    game->actions_dispatcher().dispatch(kr::IntAction(ids::switch_bot_mode, 0));
    for (int i = 0; i < 100000 && !kr::bot_run_report().closed && !complete; ++i)
        frame();

    std::string all;
    for (const std::string& line : lines)
        all += line + "\n";
    EXPECT_FALSE(complete) << all;
    ASSERT_TRUE(kr::bot_run_report().closed) << all;
    EXPECT_EQ(kr::bot_run_report().scenes, (std::vector<std::string>{"hall", "attic", "cellar"})) << all;
    const auto* played = dynamic_cast<kr::KestrelRoadGame*>(game.get());
    ASSERT_TRUE(played);
    const std::string regular = session->checked_save_path(*bot, 0, kr::slot_name_of(*played), false);
    const std::string quick = session->checked_save_path(*bot, 0, kr::slot_name_of(*played), true);
    ASSERT_FALSE(regular.empty());
    EXPECT_NE(regular, quick);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().find("scenes hall -> attic -> cellar; decisions "), 0u) << lines.back();
    const std::string outcome = "; stuck, saved " + regular;
    ASSERT_GE(lines.back().size(), outcome.size());
    EXPECT_EQ(lines.back().substr(lines.back().size() - outcome.size()), outcome) << lines.back();
    EXPECT_TRUE(std::filesystem::exists(regular));
    EXPECT_FALSE(std::filesystem::exists(quick));

    // The save loads: the cellar as the bot left it, its first coin taken (the entry's autosave,
    // which the stuck save replaced, still had it).
    const std::string slot = kr::slot_name_of(*played);
    session->detach_game();
    game.reset();
    auto loaded = std::dynamic_pointer_cast<kr::KestrelRoadGame>(session->load_game(slot, bot, false));
    ASSERT_TRUE(loaded);
    session->attach_game(loaded, false);
    kr::KestrelRoadScene* cellar = kr::bot_scene(loaded.get());
    ASSERT_TRUE(cellar);
    EXPECT_EQ(cellar->name(), "cellar");
    const auto coin = kr::find_scene_object<kr::MaterialSceneObject>(*cellar, "coin_1");
    EXPECT_TRUE(!coin || !coin->is_visible());
    session->detach_game();
}

} // namespace
