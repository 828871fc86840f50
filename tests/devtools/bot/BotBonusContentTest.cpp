// The bot plays the bonus content's replays, which no hint leads to: the attic's puzzle, replayed
// from the kind "minigames", the bot finishes as the skip button does (the hint follower solves no
// puzzle), which lights the lamp, and the replay comes back to the bonus content; the
// cellar, replayed from the kind "hoses", the bot searches, each of its clicks changing the scene,
// the inventory or the texts, and a player ends by clicking the things its list names.
#include "devtools/bot/BotServices.h"
#include "devtools/bot/BotSteps.h"

#include "app/ScreenCapture.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/menus/BonusGameContents.h"
#include "game/gui/menus/BonusUnlock.h"
#include "game/gui/menus/MusicsBonusContent.h"
#include "game/gui/menus/ScreenShotsContent.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/Publisher.h"
#include "tovak/popcap/gui/BasicButton.h"
#include "tovak/popcap/gui/PushButtons.h"

#include "sexy/Rand.h"
#include "tovak/RuntimeRand.h"

#include "support/devtools/BotMode.h"
#include "titles/velmora/TitleBonusFixture.h"

#include "BotTitleRunFixture.h"
#include "PlayState.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kr = tovak::popcap_game::kr_engine;
namespace ids = tovak::popcap_game::ids;

namespace {

class BotBonusContent : public bottest::BotInTheBonusContent {
protected:
    // The kind's first button clicked, the game it starts in its scene, the bot switched on unless
    // a player plays it.
    kr::KestrelRoadGame* start(const std::string& kind, const std::string& scene, bool bot = true)
    {
        pick(screen->viewer(), kind == "hoses" ? "minigames" : "hoses");
        pick(screen->viewer(), kind);
        auto content = std::dynamic_pointer_cast<kr::BonusScenesContent>(screen->viewer().current_panel()->content());
        EXPECT_TRUE(content);
        if (!content || content->buttons().empty())
            return nullptr;
        content->buttons()[0]->on_click();
        auto* game = dynamic_cast<kr::KestrelRoadGame*>(system->game_session()->game().get());
        EXPECT_TRUE(game);
        if (!game || !frames_until([&] { return in_scene(scene); }, 400))
            return nullptr;
        if (bot)
            game->actions_dispatcher().dispatch(kr::IntAction(ids::switch_bot_mode, 0));
        return game;
    }
};

TEST_F(BotBonusContent, TheBotFinishesTheAtticsPuzzleReplayWhichComesBack)
{
    kr::KestrelRoadGame* game = start("minigames", "attic");
    ASSERT_TRUE(game) << log();
    const auto kept = system->game_session()->game(); // for its marks after it ends
    auto* attic = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
    ASSERT_TRUE(attic);
    ASSERT_TRUE(frames_until([&] { return attic->find_script_object("attic_puzzle") != nullptr; }, 20));
    auto* puzzle = dynamic_cast<kr::LuaSceneMiniGameWrapper*>(attic->find_script_object("attic_puzzle")->script());
    ASSERT_TRUE(puzzle);
    std::vector<std::string> skipped;
    tovak::popcap_game::logic::PacketActionRegistrator listen(&system->game_session()->actions_dispatcher());
    listen.add(ids::skipable_block_skipped, [&](const tovak::popcap_game::logic::BaseAction& a) {
        skipped.push_back(static_cast<const tovak::popcap_game::logic::TextEvent&>(a).text);
    });
    int gave_up = 0;
    bool puzzle_won = false;
    const bool back = frames_until(
        [&] {
            if (system->game_session()->game())
                if (const luabind::object given = puzzle->script()["gave_up"]; luabind::type(given) == LUA_TNUMBER)
                    gave_up = luabind::object_cast<int>(given);
            if (system->game_session()->game())
                puzzle_won = puzzle->completed();
            return bonus_screen() == screen;
        },
        3000);
    EXPECT_TRUE(back) << typeid(*system->top()).name() << "\n" << log();
    EXPECT_TRUE(game->has_global_mark("attic_puzzle_done")) << log();
    EXPECT_EQ(gave_up, 0) << "the bot gave the puzzle up\n" << log();
    EXPECT_TRUE(puzzle_won) << log();
    // The hint follower solves no puzzle: it finishes the replay as the skip button does.
    EXPECT_EQ(skipped, std::vector<std::string>{"attic_puzzle"}) << log();
    EXPECT_EQ(saved_games(), 0);
}

// The cellar's replay has no inventory: the story's items must not lie about for the hint to lead
// the bot to, and the search's last find must end the replay.
TEST_F(BotBonusContent, TheBotSearchesTheCellarsReplayEachClickChangingWhatIsShown)
{
    kr::KestrelRoadGame* game = start("hoses", "cellar");
    ASSERT_TRUE(game) << log();
    const auto kept = system->game_session()->game(); // for its scene after it ends
    bottest::ClickTrail clicks("cellar");
    const auto state = [&] { return bottest::bot_play_state(*game, game, bool(system->game_session()->game())); };
    bool back = false;
    for (int i = 0; i < 3000 && !back; ++i) {
        const size_t before = lines.size();
        const std::optional<bottest::PlayState> at_frame = state();
        frame();
        tovak::popcap::snapshot_screen(); // the finds' flights advance as drawn
        clicks.frame(at_frame, lines, before);
        back = bonus_screen() == screen;
    }
    clicks.end(state());
    EXPECT_GT(clicks.clicks(), 0u) << log();
    clicks.expect_each_changed();
    EXPECT_TRUE(back) << typeid(*system->top()).name() << "\n" << log();
    EXPECT_EQ(saved_games(), 0);
}

// What a player meets in the cellar's replay: nothing shown invites a click (an exit, the hand or
// the take cursor over it) that changes nothing, and clicking the things the list names, one after
// another, ends the replay back on the bonus content.
TEST_F(BotBonusContent, APlayerClickingTheListedThingsEndsTheCellarsReplay)
{
    kr::KestrelRoadGame* game = start("hoses", "cellar", false);
    ASSERT_TRUE(game);
    const auto kept = system->game_session()->game(); // for its scene after it ends
    kr::KestrelRoadScene* cellar = kr::bot_scene(game);
    ASSERT_TRUE(cellar);
    // Frames drawn as the screen draws them: the finds' flights advance as drawn.
    const auto shown_until = [&](const std::function<bool()>& done, int most) {
        for (int i = 0; i < most && !done(); ++i) {
            frame();
            tovak::popcap::snapshot_screen();
        }
        return done();
    };
    shown_until([] { return false; }, 1); // the scene's start runs
    // The replay plays the cellar alone: no way out of it shows.
    std::vector<std::string> exits;
    cellar->exit_rects().exit_names(exits);
    for (const std::string& exit : exits)
        EXPECT_FALSE(cellar->exit_rects().is_exit_enabled(exit))
            << "the exit " << exit << " to " << cellar->exit_rects().target_scene(exit);
    const tovak::popcap_game::logic::BaseScene& all = *cellar;
    std::vector<std::shared_ptr<kr::MaterialSceneObject>> inviting;
    for (size_t i = 0; i < all.objects_count(); ++i)
        if (auto object = std::dynamic_pointer_cast<kr::MaterialSceneObject>(all.object_at(unsigned(i))))
            if (object->is_visible() && object->cursor_name().str() != "normal")
                inviting.push_back(object);
    for (const auto& object : inviting) {
        const bottest::PlayState before = bottest::play_state(*game, *cellar);
        ASSERT_TRUE(kr::bot_click_object(object->name(), *cellar)) << object->name();
        shown_until([] { return false; }, 60);
        if (bonus_screen() == screen)
            break;
        bottest::expect_play_state_changed(before, bottest::play_state(*game, *cellar),
                                           "a click on " + object->name() + ", which shows the " +
                                               object->cursor_name().str() + " cursor,");
    }
    // The things the list still names, as the player sees them: the list alone ends the replay,
    // which has no inventory to count the coins in.
    const auto listed = [&]() -> std::shared_ptr<kr::MaterialSceneObject> {
        const auto by_name = kr::find_first_scene_object<kr::NecessaryObjectsByNameSceneObject>(*cellar);
        for (size_t i = 0; by_name && i < all.objects_count(); ++i) {
            const auto object = std::dynamic_pointer_cast<kr::MaterialSceneObject>(all.object_at(unsigned(i)));
            const auto* named = dynamic_cast<const kr::ItemByNameSceneObject*>(object.get());
            if (named && object->is_visible() && !dynamic_cast<const kr::MultiItemByNameSceneObject*>(named) &&
                by_name->find_entry(*named) && !by_name->is_take_under_way(*object)) // the jug: its halves are found
                return object;
        }
        return nullptr;
    };
    std::vector<std::string> found;
    for (int i = 0; i < 600 && bonus_screen() != screen; ++i) {
        const auto next = listed();
        if (!next) {
            shown_until([] { return false; }, 1);
            continue;
        }
        ASSERT_TRUE(kr::bot_click_object(next->name(), *cellar)) << next->name();
        found.push_back(next->name());
        EXPECT_TRUE(shown_until([&] { return !next->is_visible() || bonus_screen() == screen; }, 200))
            << next->name() << " stays after its click";
    }
    EXPECT_TRUE(shown_until([&] { return bonus_screen() == screen; }, 600))
        << "found: " << ::testing::PrintToString(found);
    EXPECT_EQ(saved_games(), 0);
}

// The kinds the bot has nothing to play in do what their screens show: a thumbnail opens its
// picture larger than itself, a track's play button plays it.
TEST_F(BotBonusContent, APictureOpensLargeAndATrackPlays)
{
    const std::vector<std::pair<std::string, std::function<void(const std::shared_ptr<tovak::popcap::Control>&)>>>
        kinds = {
            {"screenshots",
             [](const std::shared_ptr<tovak::popcap::Control>& content) {
                 auto gallery = std::dynamic_pointer_cast<kr::ContentListViewer>(content);
                 ASSERT_TRUE(gallery && gallery->buttons().button_count() > 1);
                 auto& thumbnail = gallery->buttons().button(1);
                 thumbnail.on_click();
                 ASSERT_TRUE(gallery->current_panel());
                 auto picture = std::dynamic_pointer_cast<kr::ScreenShotImage>(gallery->current_panel()->content());
                 ASSERT_TRUE(picture);
                 EXPECT_GT(picture->dimensions().width(), thumbnail.dimensions().width());
                 EXPECT_GT(picture->dimensions().height(), thumbnail.dimensions().height());
             }},
            {"musics",
             [](const std::shared_ptr<tovak::popcap::Control>& content) {
                 auto musics = std::dynamic_pointer_cast<kr::MusicsBonusContent>(content);
                 ASSERT_TRUE(musics && !musics->tracks().empty());
                 const auto& [name, track] = *musics->tracks().begin();
                 track.row->on_play_clicked();
                 EXPECT_EQ(musics->current_track(), name);
                 EXPECT_GE(track.song_id, 0) << name << " was not loaded";
             }},
        };
    for (const auto& [kind, shows] : kinds) {
        SCOPED_TRACE(kind);
        pick(screen->viewer(), kind);
        ASSERT_TRUE(screen->viewer().current_panel());
        shows(screen->viewer().current_panel()->content());
    }
}

} // namespace
