// The journal objects on the demo's built packages, in the title as the program plays it (its own
// wide window of 1280 by 768), headless through the renderer: the hall's arrival record plays its light on the diary button, a click on the
// button grows the diary out of it over the darkening hall
// (tests/data/golden/journal_diary_opening.png: three quarters grown), closing shrinks it back and
// frees the scene's input; the map opens with the inventory panel held and lets it go when it
// closes; the pointer resting on the way up makes it shine; the hint battery fills again in 30
// seconds of play; the item task lists the key and the medal; a save and a load keep the battery's
// charge, the records and the place on the map.
#include "game/play/hints/HintGameObject.h"
#include "game/play/hud/InventoryItemTaskGameObject.h"
#include "game/play/inventory/A3DInventoryHolder.h"
#include "game/play/journal/DiaryGameObject.h"
#include "game/play/journal/GlobalMapGameObject.h"
#include "game/play/journal/SceneExitsShineGameObject.h"

#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/effects/AlphaFaderImageRenderable.h"
#include "game/engine/objects/ContainerFrameSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/logic/StartupHooks.h"
#include "game/scripting/ScriptHost.h"

#include "app/ScreenCapture.h"
#include "sexy/WidgetManager.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/Tooltip.h"

#include "support/GoldenPicture.h"
#include "support/TestSupport.h"
#include "tests/game/engine/core/game/DemoClicks.h"
#include "tests/titles/velmora/DemoGameStart.h"
#include "tests/titles/velmora/TitleInGameFixture.h"
#include "titles/velmora/VLGameScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace titletest;

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;

class DemoJournal : public TitleInGame {
protected:
    // The title's own window, wide as the program's; the render layers' effects advance as they are drawn.
    DemoJournal() : TitleInGame(1280, 768, true) {}

    void SetUp() override
    {
        kr::make_script_state();
        TitleInGame::SetUp();
        if (HasFatalFailure())
            return;
        kr::HintGameObject::set_sound_sink([this](const std::string& name) { sounds.push_back(name); });
    }
    // The window's frames of an eighth of a second.
    void shape(TitleApp& title) override { title.mUpdateDuration = 125; }
    void TearDown() override
    {
        kr::HintGameObject::set_sound_sink(nullptr);
        diary.reset();
        map.reset();
        shine.reset();
        hint.reset();
        item_task.reset();
        inventory.reset();
        game.reset(); // its scripts go before the script state
        TitleInGame::TearDown();
        tovak::popcap_game::close_script_state();
    }

    void click(int x, int y)
    {
        app->mWidgetManager->MouseMove(x, y);
        app->mWidgetManager->MouseDown(x, y, 1);
        app->mWidgetManager->MouseUp(x, y, 1);
    }
    std::shared_ptr<kr::KestrelRoadSceneInputHandler> handler() const
    {
        return game && game->current_scene() ? kr::scene_input_handler(*game->current_scene()) : nullptr;
    }
    // Presses and releases the pointer on the first point of the object that hits it: its own place,
    // or in an open container's close-up the container's frame.
    bool press_and_release(kr::KestrelRoadScene& scene, const std::shared_ptr<kr::MaterialSceneObject>& object)
    {
        const auto p = handler() ? enginetest::hit_point_of(scene, object) : std::nullopt;
        if (p)
            enginetest::press_and_release_at(*handler(), *p);
        return p.has_value();
    }
    int recharges() const { return int(std::count(sounds.begin(), sounds.end(), "recharged")); }

    // The demo's scripts as the program's start-up runs them, then a new game at the hall as the
    // main menu starts one, run until the hall's arrival record came.
    void start()
    {
        ASSERT_TRUE(kr::run_first_script());
        game = std::dynamic_pointer_cast<kr::Ferrowick3Game>(
            tovak::popcap_game::velmora::start_demo_game(*system, "kr_engine"));
        ASSERT_TRUE(game);
        diary = kr::find_game_object<kr::DiaryGameObject>(*game);
        map = kr::find_game_object<kr::GlobalMapGameObject>(*game);
        shine = kr::find_game_object<kr::SceneExitsShineGameObject>(*game);
        hint = kr::find_game_object<kr::HintGameObject>(*game);
        item_task = kr::find_game_object<kr::InventoryItemTaskGameObject>(*game);
        inventory = kr::find_game_object<kr::BaseInventoryGameObject>(*game);
        ASSERT_TRUE(diary && map && shine && hint && item_task && inventory);
        for (int i = 0; i < 40 && diary->records().empty(); ++i)
            frame();
        ASSERT_EQ(game->current_scene()->name(), "hall");
        ASSERT_TRUE(handler());
    }

    std::shared_ptr<kr::Ferrowick3Game> game;
    std::shared_ptr<kr::DiaryGameObject> diary;
    std::shared_ptr<kr::GlobalMapGameObject> map;
    std::shared_ptr<kr::SceneExitsShineGameObject> shine;
    std::shared_ptr<kr::HintGameObject> hint;
    std::shared_ptr<kr::InventoryItemTaskGameObject> item_task;
    std::shared_ptr<kr::BaseInventoryGameObject> inventory;
    std::vector<std::string> sounds;
};

} // namespace

// The hall's arrival record lights the diary button; a click on the button grows the diary out of
// it over the darkening hall; closing shrinks it back and frees the input at once.
TEST_F(DemoJournal, TheArrivalLightsTheButtonAndAClickGrowsTheDiaryOutOfItOverTheDarkeningHall)
{
    ASSERT_NO_FATAL_FAILURE(start());

    // The hall's arrival record plays its light in the button's place.
    ASSERT_EQ(diary->records(), std::vector<std::string>{"hall_arrival"});
    EXPECT_TRUE(diary->is_playing_add_record_effect()) << "the demo's add-record animation";
    for (int i = 0; i < 40 && diary->is_playing_add_record_effect(); ++i)
        frame();
    EXPECT_FALSE(diary->is_playing_add_record_effect());
    ASSERT_TRUE(diary->button() && map->button());
    EXPECT_TRUE(static_cast<tovak::popcap::Control&>(*diary->button()).is_visible());
    // The buttons' tooltips show their names' texts ("text(button, diary, hand)").
    for (const auto& button : {diary->button(), map->button()}) {
        const auto tooltip = std::dynamic_pointer_cast<tovak::popcap::Tooltip>(button->tooltip());
        ASSERT_TRUE(tooltip);
        EXPECT_TRUE(tooltip->content()) << "the text's image in the button style's font";
    }

    // A click on the button (144, 708; 52 by 56) grows the diary out of it in half a second.
    click(170, 736);
    ASSERT_TRUE(diary->is_open());
    EXPECT_FALSE(handler()->input_enabled());
    ASSERT_TRUE(diary->open_close_effect());
    EXPECT_TRUE(diary->open_close_effect()->opening());
    EXPECT_TRUE(diary->open_close_effect()->picture()) << "the diary was captured";
    for (int i = 0; i < 8 && diary->open_close_effect() && diary->open_close_effect()->progress() < 0.75f; ++i)
        frame();
    ASSERT_TRUE(diary->open_close_effect());
    EXPECT_FLOAT_EQ(diary->open_close_effect()->progress(), 0.75f);
    std::vector<uint32_t> opening = picture();
    testsupport::expect_matches_reference(opening, width, height, "journal_diary_opening");
    for (int i = 0; i < 4 && diary->open_close_effect(); ++i)
        frame();
    EXPECT_FALSE(diary->open_close_effect());
    ASSERT_TRUE(diary->diary_control());
    EXPECT_TRUE(diary->diary_control()->is_visible());
    EXPECT_EQ(diary->diary_control()->first_record(), 0) << "the page of hall_arrival";

    // Closing shrinks it back into the button and frees the input at once.
    diary->request_close();
    frame();
    EXPECT_FALSE(diary->is_open());
    EXPECT_TRUE(handler()->input_enabled());
    ASSERT_TRUE(diary->open_close_effect());
    EXPECT_FALSE(diary->open_close_effect()->opening());
    for (int i = 0; i < 6 && diary->open_close_effect(); ++i)
        frame();
    EXPECT_FALSE(diary->open_close_effect());
}

// The map opens over the hall with the inventory panel held and lets it go as it closes; the
// pointer on the way up makes it shine; a scene that is no place of the map keeps the place.
TEST_F(DemoJournal, TheMapHoldsThePanelTheWayUpShinesAndOnlyPlacesMoveThePlayer)
{
    ASSERT_NO_FATAL_FAILURE(start());

    EXPECT_EQ(map->current_map_scene(), "hall") << "the hall is a place of the demo's map";
    // The map (204, 712; 48 by 48) opens with the inventory panel held and lets it go: one hold of
    // the drawer's controller, once the holds of the start have run out.
    for (int i = 0; i < 24; ++i)
        frame();
    auto* shower = dynamic_cast<kr::A3DInventoryHolderShowController*>(inventory->show_controller().lock().get());
    ASSERT_TRUE(shower);
    const int32_t holds = shower->show_count();
    click(228, 736);
    ASSERT_TRUE(map->is_map_open());
    EXPECT_EQ(shower->show_count(), holds + 1);
    EXPECT_TRUE(shower->is_shown());
    ASSERT_TRUE(map->map_control());
    EXPECT_EQ(map->map_control()->map_scene(), "hall");
    EXPECT_EQ(map->map_control()->chapter(), "manor");
    EXPECT_FALSE(map->map_control()->is_walkable("hall")) << "the current scene is no walk";
    for (int i = 0; i < 6; ++i)
        frame();
    map->map_control()->request_close();
    for (int i = 0; i < 6; ++i)
        frame();
    EXPECT_FALSE(map->is_map_open());
    EXPECT_TRUE(handler()->input_enabled());
    EXPECT_EQ(shower->show_count(), holds);

    // Once the key has unlocked the door, the pointer resting on the way up (the hall's exit at 1000,
    // 40; 150 by 280) makes it shine.
    tovak::popcap_game::NamedProperties unlock{tovak::BasicStrDup(std::string("set_mark"))};
    unlock.set_text(tovak::BasicStrDup(std::string("name")), "door_unlocked");
    system->game_session()->actions_dispatcher().dispatch(logic::CustomActionEvent(unlock));
    frame();
    auto* screen = dynamic_cast<tovak::popcap_game::velmora::VLGameScreen*>(system->game_screen().get());
    ASSERT_TRUE(screen);
    tovak::popcap::Input input;
    input.set_cursor_position({1075, 150});
    screen->input_handler().process_event(tovak::popcap::PositionEvent(input, 0, 0, -1));
    frame();
    EXPECT_EQ(handler()->exit_under_pointer(), "to_attic");
    EXPECT_EQ(shine->shown_exit(), "to_attic");
    EXPECT_TRUE(shine->shine()) << "scene_exits_shine/to_attic";

    // A scene that is no place of the map (attached last: the screen follows it) leaves the place
    // where it was.
    auto garden = std::make_shared<kr::KestrelRoadScene>("garden");
    system->game_session()->actions_dispatcher().dispatch(logic::GameEvent(ids::attach_scene, garden));
    EXPECT_EQ(map->current_map_scene(), "hall");
}

// The battery refills in 30 seconds of play; a hint for the key points at the closed chest and
// moves on to the key as the chest opens; taking the key counts down the item task; a save and a
// load keep the charge, the records and the place on the map; the attic, its lamp still dark,
// shows no marker on arrival.
TEST_F(DemoJournal, TheHintFollowsTheChestOpeningTheItemTaskCountsAndASaveKeepsThem)
{
    ASSERT_NO_FATAL_FAILURE(start());

    // The item task: the key and the medal, one of each.
    ASSERT_EQ(item_task->item_task_size(), 2u);
    EXPECT_EQ(item_task->entry_name(0), "key");
    EXPECT_EQ(item_task->entry_name(1), "medal");
    EXPECT_EQ(item_task->entry_remaining(0), 1);

    // An empty battery is full again after 30 seconds of play. The hall is a scene to search, with no
    // block to skip: the panel shows the hint's tip, and the full battery sounds its "recharged" once.
    hint->add_charge(-1);
    sounds.clear();
    for (int i = 0; i < 239; ++i)
        frame();
    EXPECT_LT(hint->charge(), 1.0f);
    for (int i = 0; i < 2; ++i)
        frame();
    EXPECT_EQ(hint->charge(), 1.0f);
    EXPECT_EQ(recharges(), 1);

    // A "want_hint" for the key (as the panels of the names to find raise it) points at the closed
    // chest for a third of the battery; once the chest opens the hint moves on to the key, one
    // battery in all. Taking the key counts down its entry of the item task.
    auto* hall = dynamic_cast<kr::KestrelRoadScene*>(game->current_scene().get());
    ASSERT_TRUE(hall);
    const auto key = kr::find_scene_object<kr::MaterialSceneObject>(*hall, "key");
    const auto chest = kr::find_scene_object<kr::ContainerSceneObject>(*hall, "chest");
    ASSERT_TRUE(key && chest);
    system->game_session()->actions_dispatcher().dispatch(logic::GameEvent(ids::want_hint, key));
    EXPECT_NEAR(hint->charge(), 1 - hint->indirect_hint_price(), 1e-4f);
    EXPECT_TRUE(hint->hints_shown());
    frame();
    const tovak::math::Point2<int> chest_middle(chest->position().x() + chest->dimensions().width() / 2,
                                                chest->position().y() + chest->dimensions().height() / 2);
    EXPECT_TRUE(hint->has_hint_near(chest_middle, 20)) << "on the chest";
    chest->on_click({chest->position().x() + 110, chest->position().y() + 100});
    for (int i = 0; i < 12 && !chest->is_open(); ++i)
        frame();
    ASSERT_TRUE(chest->is_open());
    frame();
    // The rest was spent on the key; the battery refills by 1/240 a frame meanwhile.
    EXPECT_LT(hint->charge(), 0.05f);
    EXPECT_TRUE(hint->hints_shown());
    EXPECT_FALSE(hint->has_hint_near(chest->position(), 20)) << "no longer on the chest";
    ASSERT_TRUE(press_and_release(*hall, key));
    for (int i = 0; i < 16; ++i)
        frame();
    EXPECT_EQ(item_task->entry_remaining(0), 0) << "the key was taken";
    EXPECT_EQ(item_task->entry_remaining(1), 1);
    const float charge = hint->charge();

    // A save and a load keep the charge, the records and the place on the map.
    auto* session = dynamic_cast<kr::KestrelRoadGameSession*>(system->game_session().get());
    ASSERT_TRUE(session);
    std::shared_ptr<logic::BaseGame> saved = game;
    ASSERT_TRUE(session->save_game(saved, session->user(), false));
    const auto loaded = session->load_game("kr_engine", session->user(), false);
    ASSERT_TRUE(loaded);
    const auto loaded_hint = kr::find_game_object<kr::BaseHintGameObject>(*loaded);
    const auto loaded_diary = kr::find_game_object<kr::DiaryGameObject>(*loaded);
    const auto loaded_map = kr::find_game_object<kr::GlobalMapGameObject>(*loaded);
    ASSERT_TRUE(loaded_hint && loaded_diary && loaded_map);
    EXPECT_FLOAT_EQ(loaded_hint->charge(), charge);
    EXPECT_EQ(loaded_diary->records(), std::vector<std::string>{"hall_arrival"});
    EXPECT_EQ(loaded_map->current_map_scene(), "hall");

    // In the attic the lamp the puzzle lights is still dark on arrival: no marker stands there yet.
    EXPECT_FALSE(hint->hints_shown());
    tovak::popcap_game::NamedProperties change{tovak::BasicStrDup("change_scene")};
    change.set_text(tovak::BasicStrDup("name"), "attic");
    change.set_text(tovak::BasicStrDup("start_new"), "false");
    system->game_session()->actions_dispatcher().dispatch(logic::CustomActionEvent(change));
    for (int i = 0; i < 40 && !(game->current_scene() && game->current_scene()->name() == "attic"); ++i)
        frame();
    ASSERT_EQ(game->current_scene()->name(), "attic");
    frame();
    EXPECT_FALSE(hint->hints_shown());
    EXPECT_EQ(map->current_map_scene(), "attic");
}
