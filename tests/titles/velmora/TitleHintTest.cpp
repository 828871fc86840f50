// The hint and skip buttons of the title on the demo's built packages, played through the window:
// a new game's hall, a scene to search with no stretch to skip, shows the charged hint button and
// never a skip button; a click zooms out and the next frame flies the star from the hook to the
// chest (tests/data/golden/hint_hook_to_chest.png: the star with its trail on the way, the half-size
// animation on the hook, the tip's tooltip); the tip counts the recharge down and the button comes
// back with its charged effect. In the cellar a hint marks one of its listed objects.
#include "titles/velmora/DemoScenes.h"
#include "titles/velmora/TitleInGameFixture.h"
#include "titles/velmora/VLGameScreen.h"

#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/objects/Ferrowick3NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Difficulty.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/play/hints/Ferrowick3HintGameObjectControl.h"
#include "game/play/hints/HintGameObject.h"
#include "game/play/hints/TimeLeftTipButton.h"

#include "app/ScreenCapture.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace titletest;

namespace kr = tovak::popcap_game::kr_engine;
namespace vl = tovak::popcap_game::velmora;
namespace logic = tovak::popcap_game::logic;

bool shown(const tovak::popcap::Control& control) { return control.is_visible(); }

class TitleHints : public TitleInGame {
protected:
    void SetUp() override
    {
        TitleInGame::SetUp();
        app->mUpdateDuration = window->update_interval_ms(); // the headless loop gives no time
        kr::set_statistics_poster([this](const std::string& event) { posted.push_back(event); });
    }
    void TearDown() override
    {
        kr::set_statistics_poster(nullptr);
        TitleInGame::TearDown();
    }

    // A click of the window's mouse on the middle of the control.
    void click(const tovak::popcap::Control& control)
    {
        const tovak::math::Point2<int> at = control.absolute_position();
        const int x = at.x() + control.dimensions().width() / 2, y = at.y() + control.dimensions().height() / 2;
        app->mWidgetManager->MouseMove(x, y);
        app->mWidgetManager->MouseDown(x, y, 1);
        app->mWidgetManager->MouseUp(x, y, 1);
    }
    // A new game started at the hall and sent to the cellar: the game, its cellar and its hint.
    struct InTheCellar {
        std::shared_ptr<logic::BaseGame> started;
        kr::Ferrowick3Game* game = nullptr;
        kr::KestrelRoadScene* cellar = nullptr;
        std::shared_ptr<kr::Ferrowick3HintGameObject> hint;
    };
    void start_in_the_cellar(InTheCellar& at)
    {
        ASSERT_TRUE(start_at_the_hall(at.started));
        at.game = dynamic_cast<kr::Ferrowick3Game*>(at.started.get());
        ASSERT_TRUE(at.game && at.game->current_scene());
        change_scene_to(*at.game, "cellar");
        at.cellar = dynamic_cast<kr::KestrelRoadScene*>(at.game->current_scene().get());
        ASSERT_TRUE(at.cellar && at.cellar->name() == "cellar");
        at.hint = kr::find_game_object<kr::Ferrowick3HintGameObject>(*at.game);
        ASSERT_TRUE(at.hint);
    }
    // The hint charged and asked for until it posts its target (12 frames at the most; empty without one).
    std::string hint_target(kr::Ferrowick3HintGameObject& hint)
    {
        posted.clear();
        hint.add_charge(1);
        hint.request_hint();
        for (int i = 0; i < 12; ++i) {
            drawn_frame();
            for (const std::string& event : posted)
                if (event.rfind("hint&target=", 0) == 0)
                    return event.substr(std::string("hint&target=").size());
        }
        return std::string();
    }
    bool was_posted(const std::string& event) const
    {
        return std::find(posted.begin(), posted.end(), event) != posted.end();
    }

    std::vector<std::string> posted;
};

TEST_F(TitleHints, TheHallsHintStaysAHintAndFliesFromTheHookToTheChest)
{
    std::shared_ptr<logic::BaseGame> started;
    vl::VLGameScreen* screen = start_at_the_hall(started);
    ASSERT_TRUE(screen);
    auto* game = dynamic_cast<kr::Ferrowick3Game*>(started.get());
    ASSERT_TRUE(game && game->current_scene());
    auto* hall = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
    ASSERT_TRUE(hall && hall->name() == "hall");
    auto hint = kr::find_game_object<kr::Ferrowick3HintGameObject>(*game);
    ASSERT_TRUE(hint);
    auto control = std::dynamic_pointer_cast<kr::Ferrowick3HintGameObjectControl>(hint->control());
    ASSERT_TRUE(control);
    EXPECT_TRUE(control->parent()) << "the control is in the window";

    // The hall is searched, not skipped: no skipable block, so the hint button stays, also after
    // the thirty seconds the player may take before thinking of a skip.
    EXPECT_TRUE(hall->skipable_blocks().current_block_name().empty());
    for (int i = 0; i < 30 * 8; ++i) // thirty seconds of frames of an eighth of a second
        frame();
    drawn_frame();
    EXPECT_TRUE(hall->skipable_blocks().current_block_name().empty());
    EXPECT_FALSE(shown(*control->skip_button()));
    EXPECT_FALSE(shown(*control->skip_tip()));
    ASSERT_TRUE(shown(*control->hint_button()));
    EXPECT_FLOAT_EQ(hint->charge(), 1);

    // The hint: the first click zooms out, the next frame flies the star from the hook to the chest.
    click(*control->hint_button());
    drawn_frame();
    EXPECT_FALSE(was_posted("hint&target=hook -> chest")) << "the zoom out comes first";
    for (int i = 0; i < 12 && !was_posted("hint&target=hook -> chest"); ++i)
        drawn_frame();
    EXPECT_TRUE(was_posted("hint&target=hook -> chest"));
    EXPECT_LT(hint->charge(), 1);
    std::shared_ptr<kr::Ferrowick3DoubleHintRenderable> star;
    ASSERT_TRUE(hint->renderables());
    kr::EventConnections::Renderables shown_hints;
    hint->renderables()->renderables(shown_hints);
    for (const auto& renderable : shown_hints)
        if (!star)
            star = std::dynamic_pointer_cast<kr::Ferrowick3DoubleHintRenderable>(renderable);
    ASSERT_TRUE(star);
    const auto hook = kr::find_scene_object<kr::RenderableSceneObject>(*hall, "hook");
    const auto chest = kr::find_scene_object<kr::RenderableSceneObject>(*hall, "chest");
    ASSERT_TRUE(hook && chest);
    const tovak::math::Point2<int> from = kr::object_hint_screen_point(*hook);
    EXPECT_EQ(star->start_position(), (tovak::math::Point2<float>(float(from.x()), float(from.y()))));
    EXPECT_EQ(star->target_position(), kr::object_hint_screen_point(*chest));
    EXPECT_TRUE(star->second_player()) << "the half-size animation on the hook";
    for (int i = 0; i < 3; ++i)
        drawn_frame();
    EXPECT_FALSE(star->trail().empty());
    // The pointer over the hint tip shows the time left of the recharge.
    ASSERT_TRUE(shown(*control->hint_tip()));
    const float left = control->hint_tip()->time_left();
    EXPECT_GT(left, 0);
    {
        const tovak::math::Point2<int> at = control->hint_tip()->absolute_position();
        app->mWidgetManager->MouseMove(at.x() + 48, at.y() + 48);
        tovak::popcap::Input input;
        input.set_cursor_position({at.x() + 48, at.y() + 48});
        control->hint_tip()->process_event(tovak::popcap::PositionEvent(input, 0, 0));
    }
    drawn_frame();
    EXPECT_TRUE(control->hint_tip()->tooltip_renderable());
    std::vector<uint32_t> flying = picture();
    testsupport::expect_matches_reference(flying, width, height, "hint_hook_to_chest");

    // The tip counts down; the full charge brings the button back with its charged effect.
    drawn_frame();
    EXPECT_LT(control->hint_tip()->time_left(), left);
    hint->add_charge(1);
    for (int i = 0; i < 3; ++i)
        drawn_frame();
    EXPECT_TRUE(shown(*control->hint_button()));
    EXPECT_FALSE(shown(*control->hint_tip()));
}

// In the cellar the hint marks one of the names the list shows.
TEST_F(TitleHints, InTheCellarAHintMarksAListedObject)
{
    InTheCellar at;
    ASSERT_NO_FATAL_FAILURE(start_in_the_cellar(at));
    auto& [started, game, cellar, hint] = at;
    auto list = kr::find_first_scene_object<kr::Ferrowick3NecessaryObjectsByNameSceneObject>(*cellar);
    ASSERT_TRUE(list);
    // The gear lying about comes first (the scene's hint actions come before the names to find),
    // for the strongbox, which is not hinted without the medal and the gear in hand.
    EXPECT_EQ(hint_target(*hint), "on_hint_actions");
    const auto gear = kr::find_scene_object<kr::RenderableSceneObject>(*cellar, "gear");
    ASSERT_TRUE(gear);
    gear->hide();
    const std::string target = hint_target(*hint);
    ASSERT_FALSE(target.empty());
    const auto marked = kr::find_scene_object<kr::ItemByNameSceneObject>(*cellar, target);
    ASSERT_TRUE(marked) << target;
    EXPECT_TRUE(list->find_entry(*marked)) << target; // listed itself or as a piece of a listed whole
    EXPECT_TRUE(hint->hints_shown());
    EXPECT_LT(hint->charge(), 1);
}

// With only the coins left to collect (collected by kind), the cellar's hint points at a coin, one
// the list still asks for, until every coin is taken.
TEST_F(TitleHints, InTheCellarWithOnlyTheCoinsLeftTheHintPointsAtACoin)
{
    InTheCellar at;
    ASSERT_NO_FATAL_FAILURE(start_in_the_cellar(at));
    auto& [started, game, cellar, hint] = at;
    // Everything else of the cellar a hint may lead to gone: what its level has to find, take or use.
    std::set<std::string> coins;
    for (const titletest::DemoThing& thing : titletest::demo_scene_content("cellar").things) {
        if (thing.role == titletest::DemoRole::scenery)
            continue;
        if (thing.type_name == "coin") {
            if (thing.shown_at_start)
                coins.insert(thing.name);
        } else if (const auto object = kr::find_scene_object<kr::RenderableSceneObject>(*cellar, thing.name)) {
            object->hide();
        }
    }
    ASSERT_GE(coins.size(), 3u);
    while (!coins.empty()) {
        const std::string target = hint_target(*hint);
        ASSERT_TRUE(coins.count(target)) << "\"" << target << "\" with " << coins.size() << " coins left";
        // The hinted coin taken as a click takes it; it flies into the inventory and is counted.
        const auto coin = kr::find_scene_object<kr::RenderableSceneObject>(*cellar, target);
        ASSERT_TRUE(coin);
        game->actions_dispatcher().dispatch(kr::make_click_takeable_object_action(coin));
        for (int i = 0; i < 40 && kr::find_scene_object<kr::RenderableSceneObject>(*cellar, target); ++i)
            drawn_frame();
        coins.erase(target);
    }
}

} // namespace
