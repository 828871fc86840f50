// The bot's object, managers, clicks and hint step on the demo's hall (built packages, headless),
// with the hint search, the map, the save and the screens faked.
#include "devtools/bot/BotPlayerGameObject.h"
#include "devtools/bot/BotServices.h"
#include "devtools/bot/TextReaderBot.h"

#include "game/play/journal/DiaryGameObject.h"

#include "game/engine/actions/Conditions.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/objects/BaseMiniGameSceneObject.h"
#include "game/engine/objects/ContainerFrameSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/ScriptSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/logic/User.h"
#include "game/play/inventory/InventorySlotGameObject.h"

#include "app/App.h"
#include "app/Configuration.h"
#include "media/ExtendedMemoryImage.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/CommandLine.h"
#include "sexy/Rand.h"
#include "sexy/SexyAppBase.h"
#include "sexy/WindowDriver.h"
#include "tovak/CrashDump.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/PushButtons.h"
#include "win32/Crash.h"

#include "PlayState.h"
#include "support/devtools/BotFakes.h"
#include "titles/velmora/TitleInGameFixture.h"
#include "titles/velmora/VLGame.h"
#include "titles/velmora/VLInterfaceControl.h"

#include "support/devtools/BotMode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;

namespace {

using bottest::set_bot_mode;

// Starts the demo in the hall at 1280 x 768 and leaves the tests a quiet scene to drive the bot
// on. The member hall is whichever scene was current when take_the_scene() last ran: the fixtures
// derived from this one point it at the cellar.
class BotInHall : public titletest::TitleInGame {
protected:
    BotInHall() : TitleInGame(1280, 768) {}
    void SetUp() override
    {
        TitleInGame::SetUp();
        app->mUpdateDuration = 50;
        // title_game is read here, so a derived fixture has to set it before SetUp runs, in its
        // constructor. The 41 frames of 50 ms, 2050 ms in all, do for the title's own game what
        // start_at_the_hall() does for the plain one: bring it to a playable scene.
        if (title_game) {
            tovak::popcap_game::velmora::register_mirror_room_actions();
            started = tovak::popcap_game::velmora::start_demo_game(
                *system, "main", std::make_shared<tovak::popcap_game::velmora::VLGame>());
            ASSERT_TRUE(started);
            for (int i = 0; i < 41; ++i)
                frame();
        } else
            ASSERT_TRUE(start_at_the_hall(started));
        // A plain pointer into the game that started owns. A fatal failure in this check or the
        // next ones makes gtest skip the test's body, which is why the tests use game, hall and
        // handler without testing them again.
        game = dynamic_cast<kr::KestrelRoadGame*>(started.get());
        ASSERT_TRUE(game);
        take_the_scene();
        // The bot picks some of its slots and points at random. The seed is set last, after the
        // start-up frames, so that whatever they drew from the generator does not shift the
        // numbers a test gets.
        Sexy::SRand(7);
    }
    // The bot's scene and its handler, the greeting and any block, which would take the first
    // decisions, put away.
    void take_the_scene()
    {
        // Both pointers belong to the scene that is current now. After a change of scene they
        // still name the old one, so this method has to run again before they are used.
        hall = kr::bot_scene(game);
        ASSERT_TRUE(hall);
        handler = kr::bot_input_handler(*hall);
        ASSERT_TRUE(handler);
        // The current block is asked for again on every pass, because skipping one can bring up
        // another. The limit of four keeps a block that comes back from holding the set-up in an
        // endless loop.
        for (int i = 0; i < 4 && !hall->skipable_blocks().current_block_name().empty(); ++i)
            hall->skipable_blocks().skip(hall->skipable_blocks().current_block_name());
        hall->dialogs().clear();
        frames(2);
    }
    void TearDown() override
    {
        // Bot mode is a configuration value that outlives the fixture. Switching it off here lets
        // a test turn it on and leave at any failed assertion without passing it on to the next
        // test.
        set_bot_mode(false);
        TitleInGame::TearDown();
    }
    // The hall's door unlocked, as the key unlocks it, and then taken away: the way up the stairs
    // is open and is the hall's only way to the attic.
    void leave_only_the_stairs_open()
    {
        tovak::popcap_game::NamedProperties unlock{tovak::BasicStrDup(std::string("set_mark"))};
        unlock.set_text(tovak::BasicStrDup(std::string("name")), "door_unlocked");
        game->actions_dispatcher().dispatch(logic::CustomActionEvent(unlock));
        if (auto door = kr::find_scene_object<kr::RenderableSceneObject>(*hall, "door"))
            door->hide();
        // The action and the hidden door get two frames to settle before a test looks for a way
        // out of the hall.
        frames(2);
    }
    // The hall's key put into the inventory (its flight not waited for); the inventory.
    std::shared_ptr<kr::BaseInventoryGameObject> hold_the_key()
    {
        auto inventory = kr::find_game_object<kr::BaseInventoryGameObject>(*game);
        auto key = kr::find_scene_object<kr::InventoryItemSceneObject>(*hall, "key");
        // EXPECT and not ASSERT, since gtest's fatal assertions work only in functions returning
        // void. A caller therefore has to check the returned pointer itself: without an inventory
        // it is null, and without a key the inventory comes back with nothing added.
        EXPECT_TRUE(inventory && key);
        if (inventory && key)
            inventory->add_scene_item(key);
        return inventory;
    }
    bool title_game = false; // the title's own game on its main scenario, with the mirror room
    // Owns the running game. The three plain pointers below are views into it and are good only
    // while it lives.
    std::shared_ptr<logic::BaseGame> started;
    kr::KestrelRoadGame* game = nullptr;
    kr::KestrelRoadScene* hall = nullptr;
    kr::KestrelRoadSceneInputHandler* handler = nullptr;
};

// The bot object

TEST_F(BotInHall, SwitchingTwiceRemovesTheBotAndEachKindMakesItsManager)
{
    // The same action is a toggle: the first dispatch adds a bot of the kind it carries, the next
    // removes the bot that is there. The kind 2 in the second dispatch makes no new bot.
    auto& bus = game->actions_dispatcher();
    bus.dispatch(kr::IntAction(ids::switch_bot_mode, 1));
    auto bot = std::dynamic_pointer_cast<kr::BotPlayerGameObject>(
        kr::find_game_object_of_class(*game, kr::bot_player_class_name));
    ASSERT_TRUE(bot);
    EXPECT_EQ(bot->kind(), 1u);
    bus.dispatch(kr::IntAction(ids::switch_bot_mode, 2)); // whatever the second kind
    EXPECT_FALSE(kr::find_game_object_of_class(*game, kr::bot_player_class_name));

    // One row per kind: the manager expected, with an empty name for none, and whether its hint
    // step may travel by the map. Kinds 0 and 1 share a manager and differ in the map alone; kind
    // 7 stands for an unknown kind and gets a null manager.
    struct Case {
        uint32_t kind;
        const char* manager;
        bool travels;
    };
    for (const Case c : {Case{0, "hint", false}, Case{1, "hint", true}, Case{2, "bender", false},
                         Case{3, "text", false}, Case{7, "", false}}) {
        auto made = kr::make_bot_step_manager(c.kind, game);
        // The casts go from the derived classes to their base. The text reader and the explorer
        // are hint managers as well, so asking for BotStepByHintManager first would report kinds 2
        // and 3 as "hint".
        const std::string kind = !made                                                     ? ""
                                 : dynamic_cast<kr::TextReaderBotStepManager*>(made.get()) ? "text"
                                 : dynamic_cast<kr::BenderBotStepManager*>(made.get())     ? "bender"
                                 : dynamic_cast<kr::BotStepByHintManager*>(made.get())     ? "hint"
                                                                                           : "other";
        EXPECT_EQ(kind, c.manager) << c.kind;
        // This cast also succeeds for kinds 2 and 3, so the map and movie checks cover them too.
        if (auto* hint = dynamic_cast<kr::BotStepByHintManager*>(made.get())) {
            EXPECT_EQ(hint->hint_step().travel_by_map(), c.travels) << c.kind;
            EXPECT_FALSE(hint->skip_movies()) << c.kind << ": not in bot mode";
        }
    }
    // The managers of the loop were made with bot mode off. New ones are made now, with it on: the
    // hint follower then skips movies, while the text reader still does not.
    set_bot_mode(true);
    auto reader = kr::make_bot_step_manager(3, game);
    EXPECT_FALSE(static_cast<kr::BotStepByHintManager&>(*reader).skip_movies()) << "the reader never skips";
    EXPECT_TRUE(static_cast<kr::BotStepByHintManager&>(*kr::make_bot_step_manager(0, game)).skip_movies());
}

TEST_F(BotInHall, BotModeSpeedsTheGameUpAndDestructionRestoresIt)
{
    // The multiplier belongs to the application and not to the bot, so it is set to a known 1.0
    // before each half. Outside bot mode one on_faster() doubles it to 2.0, and that value stays
    // when the bot goes.
    Sexy::gSexyAppBase->mUpdateMultiplier = 1.0;
    {
        kr::BotPlayerGameObject outside(0);
        outside.on_faster();
        EXPECT_EQ(kr::bot_update_multiplier(), 2.0);
    }
    EXPECT_EQ(kr::bot_update_multiplier(), 2.0) << "outside bot mode destruction leaves it";
    Sexy::gSexyAppBase->mUpdateMultiplier = 1.0;
    set_bot_mode(true);
    {
        // In bot mode the constructor itself raises the speed to 32. Three doublings give 32 * 8 =
        // 256, and one step slower halves that to 128.
        kr::BotPlayerGameObject bot(0);
        EXPECT_EQ(kr::bot_update_multiplier(), 32.0);
        for (int i = 0; i < 3; ++i)
            bot.on_faster();
        EXPECT_EQ(kr::bot_update_multiplier(), 256.0);
        bot.on_slower();
        EXPECT_EQ(kr::bot_update_multiplier(), 128.0);
    }
    // From 128 straight back to 1.0: the destructor does not undo the steps one by one.
    EXPECT_EQ(kr::bot_update_multiplier(), 1.0);
}

TEST_F(BotInHall, SaveWritesAZeroAndALoadedBotLeavesAtItsFirstUpdate)
{
    kr::BotPlayerGameObject bot(2);
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    bot.save(out);
    // Four zero bytes, although the bot is of kind 2: the kind is not in the record, so a bot
    // cannot be brought back from a save as what it was.
    EXPECT_EQ(buf.str(), std::string(4, '\0'));

    auto loaded = std::make_shared<kr::BotPlayerGameObject>();
    std::stringbuf in_buf(buf.str());
    tovak::io::IStream in(&in_buf);
    loaded->load(in);
    EXPECT_TRUE(loaded->detached());
    // Loading marks the bot as detached, but it is still found among the game's objects. It takes
    // an update to remove it, which is why the object is checked for before and after that call.
    game->add_game_object(loaded);
    ASSERT_TRUE(kr::find_game_object_of_class(*game, kr::bot_player_class_name));
    loaded->update(0.1f);
    EXPECT_FALSE(kr::find_game_object_of_class(*game, kr::bot_player_class_name));

    // Every length short of the full four bytes, 0 to 3. The failed read must not stop load() from
    // marking the bot as detached, or a damaged save would bring a bot back into the player's
    // game.
    for (size_t cut = 0; cut < 4; ++cut) { // a truncated record: the stream fails, the bot still leaves
        kr::BotPlayerGameObject truncated;
        std::stringbuf short_buf(std::string(cut, '\0'));
        tovak::io::IStream short_in(&short_buf);
        truncated.load(short_in);
        EXPECT_FALSE(short_in.good()) << cut;
        EXPECT_TRUE(truncated.detached()) << cut;
    }
}

TEST_F(BotInHall, ItsButtonsStackBelowThePlayAreaOffsetOnTheTopControlLayer)
{
    std::vector<std::string> attached;
    std::vector<tovak::popcap::Control*> controls;
    logic::PacketActionRegistrator listen(&game->actions_dispatcher());
    // Listening starts before the bot is added, because joining the game is what sends the three
    // attach events. Each is kept as "host order", so "3 0" is host 3 with order 0.
    listen.add(logic::actions::attach_control(), [&](const logic::BaseAction& a) {
        const auto& c = static_cast<const tovak::popcap_game::AttachControlAction&>(a);
        controls.push_back(c.control);
        attached.push_back(std::to_string(c.host) + " " + std::to_string(c.order));
    });
    auto bot = std::make_shared<kr::BotPlayerGameObject>(0);
    game->add_game_object(bot);
    ASSERT_TRUE(bot->manager());
    const tovak::math::Point2<int> origin = tovak::popcap::App::instance()->screen_offset();
    // The buttons are spaced by their own height and a gap of 10. With a height of 40 they would
    // stand 0, 50 and 100 below the screen offset.
    const int h = bot->faster_button()->dimensions().height();
    EXPECT_EQ(bot->faster_button()->position(), origin);
    EXPECT_EQ(bot->slower_button()->position(), tovak::math::Point2<int>(origin.x(), origin.y() + h + 10));
    EXPECT_EQ(bot->detach_button()->position(), tovak::math::Point2<int>(origin.x(), origin.y() + 2 * h + 20));
    EXPECT_EQ(attached, (std::vector<std::string>{"3 0", "3 0", "3 0"}));
    EXPECT_EQ(controls, (std::vector<tovak::popcap::Control*>{bot->faster_button().get(), bot->slower_button().get(),
                                                              bot->detach_button().get()}));

    // Without a game there is no dispatcher to send through. attach() must still make the buttons,
    // and the count of recorded events stays at the three of the first bot.
    kr::BotPlayerGameObject alone(0); // no owner game: buttons, no events
    alone.attach();
    EXPECT_TRUE(alone.detach_button());
    EXPECT_EQ(attached.size(), 3u);

    // The detach button's handler only marks the bot. The removal comes with the next update, by
    // the same path a loaded bot takes.
    bot->on_detach();
    bot->update(0.1f);
    EXPECT_FALSE(kr::find_game_object_of_class(*game, kr::bot_player_class_name));
}

// A break condition that already holds: the first update detaches the bot, the second removes it.
// The property editor is offered the condition names for it, whatever the conditions hold.
TEST_F(BotInHall, ABreakConditionThatHoldsDetachesAtTheFirstUpdateAndRemovesAtTheSecond)
{
    tovak::popcap::PropertyManagerSelecter* selecter = tovak::popcap::PropertyManagerSelecter::instance();
    ASSERT_TRUE(selecter);
    testsupport::TempDir dir;
    // Gives the bot_break node the wanted conditions through a small properties file. Both calls
    // use the name "user_defined", so the earlier file is taken out before the new one is added.
    auto use_conditions = [&](const std::string& file, const std::string& conditions) {
        const std::string path = dir.file(file);
        testsupport::write_file(path, "<root><common><bot_break conditions=\"" + conditions + "\"/></common></root>");
        selecter->remove("user_defined");
        selecter->add("user_defined", path);
    };

    // The registry exists for the first half only. There the bot's update is expected to register
    // the list of condition names for bot_break; the second half shows that the break test works
    // without a registry.
    tovak::properties::create_selecter_registry();
    use_conditions("empty.xml", "");
    auto kept = std::make_shared<kr::BotPlayerGameObject>(7); // no manager: only the break test
    game->add_game_object(kept);
    // Two updates, because a break would take two to show fully: one to detach the bot and one to
    // remove it.
    kept->update(0.1f);
    kept->update(0.1f);
    EXPECT_FALSE(kept->detached()) << "empty conditions never stop the bot";
    EXPECT_EQ(tovak::properties::find_value_selecter(*tovak::properties::selecter_registry(), "root/common/bot_break",
                                                     "conditions"),
              kr::ConditionsPropertyValueSelecter::instance());
    // The first bot has to go before the second is added. The lookups below search by class name
    // and would otherwise find this one.
    game->remove_game_object(kept.get());
    tovak::properties::destroy_selecter_registry();

    use_conditions("true.xml", "true");
    auto bot = std::make_shared<kr::BotPlayerGameObject>(7);
    game->add_game_object(bot);
    bot->update(0.1f);
    EXPECT_TRUE(bot->detached());
    EXPECT_TRUE(kr::find_game_object_of_class(*game, kr::bot_player_class_name)) << "removed only at the next update";
    bot->update(0.1f);
    EXPECT_FALSE(kr::find_game_object_of_class(*game, kr::bot_player_class_name));
    // The file lies in this test's temporary folder, so its entry is taken out before the folder
    // is deleted.
    selecter->remove("user_defined");
}

// A crash in bot mode ends the process without a window, with its dump and report and a failure.
TEST(BotCrash, LeavesItsDumpAndReportAndFails)
{
    testsupport::TempDir dir;
    // The crash happens in a child process, so the test program survives it and can read the exit
    // code. The bot's filter is installed last, so no earlier step of the set-up can replace it.
    // The final return is reached only if the signal did not end the process, and the exit code
    // would then give that away.
    const int code = testsupport::run_in_child([&] {
        tovak::set_dump_folder(dir.path());
        tovak::init_minidump("bot");
        win32::set_unhandled_exception_filter(&kr::BotPlayerGameObject::bot_exception_filter);
        std::raise(SIGSEGV);
        return 0;
    });
    EXPECT_EQ(code, kr::BotPlayerGameObject::crash_exit_code);
    int dumps = 0, reports = 0;
    for (const std::string& name : testsupport::list_folder(dir.path())) {
        // The length is tested first: for a name of three characters, size() - 4 would wrap around
        // and substr() would throw. Each true comparison adds one to its count.
        dumps += name.size() > 4 && name.substr(name.size() - 4) == ".dmp";
        reports += name.size() > 4 && name.substr(name.size() - 4) == ".txt";
    }
    EXPECT_EQ(dumps, 1) << testing::PrintToString(testsupport::list_folder(dir.path()));
    EXPECT_EQ(reports, 1);
}

// The decisions

TEST_F(BotInHall, DecisionsComeEveryIntervalTheFirstInASceneOnlyDismisses)
{
    bottest::FakeNeighbours fakes;
    kr::BotStepByHintManager manager(game, false, false);
    // A known place for the cursor. The first decision's click moves it and must put it back,
    // which the check at tick 1 compares with this point.
    handler->set_cursor_position({300, 200}, false);
    std::vector<int> searched_on;
    for (int tick = 1; tick <= 12; ++tick) {
        // The fake counts the hint searches, so a count that grew during a tick marks that tick as
        // one with a real decision. Decisions fall on every fifth tick, 1.25 s apart. The first of
        // them only clicks and does not search, which leaves ticks 6 and 11.
        const int before = fakes.searches;
        manager.tick(0.25f);
        if (tick == 1) {
            EXPECT_EQ(manager.last_scene_name(), "hall");
            EXPECT_EQ(handler->current_position(), tovak::math::Point2<int>(300, 200)) << "the cursor moved back";
        }
        if (fakes.searches != before)
            searched_on.push_back(tick);
    }
    EXPECT_EQ(searched_on, (std::vector<int>{6, 11})) << "decisions on ticks 1, 6 and 11; hints from the second";
}

TEST_F(BotInHall, TheGuardsHoldTheDecisionInOrder)
{
    bottest::FakeNeighbours fakes;
    kr::BotStepByHintManager manager(game, false, false);
    manager.tick(0.25f); // the dismissing click
    // Five ticks span one interval, so each call reaches one decision. While a guard holds, that
    // decision passes without a hint search and the count stays at 0.
    auto decide = [&] {
        for (int i = 0; i < 5; ++i)
            manager.tick(0.25f);
    };
    game->enable_update(false);
    decide();
    EXPECT_EQ(fakes.searches, 0) << "updates off";
    game->enable_update(true);
    // A first argument of false makes the handler busy and true, below, frees it again. Each guard
    // is lifted before the next is set, so every zero is the work of one guard alone.
    handler->lock_input(false, false);
    decide();
    EXPECT_EQ(fakes.searches, 0) << "a busy handler";
    handler->lock_input(true, false);
    hall->add_busy_event("container_opening_event");
    decide();
    EXPECT_EQ(fakes.searches, 0) << "a container opening";
    hall->remove_busy_event("container_opening_event");
    decide();
    // Exactly one search once all the guards are lifted: the decisions held back earlier are
    // dropped and not made up for.
    EXPECT_EQ(fakes.searches, 1);
}

// The clicks

TEST_F(BotInHall, AWayThroughAnExitIsClickedInItsTopLeftQuarterAndReported)
{
    leave_only_the_stairs_open();
    bottest::FakeNeighbours fakes;
    // The corners of the exit: left, top, right, bottom.
    const std::array<int, 4> r = hall->exit_rects().exit_rect("to_attic");
    std::vector<tovak::math::Point2<int>> presses;
    // The point differs from click to click, so up to 20 are collected. The loop stops once a
    // click has changed the scene, because the exit belongs to the hall.
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(kr::bot_go_to_scene("attic", *hall)) << "a click through an exit reports itself";
        presses.push_back(handler->current_position());
        if (kr::bot_scene(game) != hall)
            break;
    }
    for (const auto& p : presses) {
        EXPECT_GE(p.x(), r[0]);
        // The half is rounded up. For an exit from x = 100 to x = 205 it is (105 + 1) / 2 = 53, so
        // the presses must fall on 100 to 152.
        EXPECT_LT(p.x(), r[0] + (r[2] - r[0] + 1) / 2);
        EXPECT_GE(p.y(), r[1]);
        EXPECT_LT(p.y(), r[1] + (r[3] - r[1] + 1) / 2);
    }
    EXPECT_FALSE(kr::bot_go_to_scene("nowhere", *hall));
}

TEST_F(BotInHall, AnObjectIsClickedOnAVisiblePixelAndLeavesItsMark)
{
    bottest::FakeNeighbours fakes;
    std::vector<std::string> marks;
    logic::PacketActionRegistrator listen(&game->actions_dispatcher());
    listen.add(ids::add_renderable, [&](const logic::BaseAction& a) {
        const auto& r = static_cast<const kr::RenderableAction&>(a);
        // Other renderables travel by the same action. Only those of the click mark's type are
        // recorded, as "render set, layer".
        if (dynamic_cast<kr::Animation3DHintRenderable*>(r.renderable.get()))
            marks.push_back(std::to_string(r.render_set) + " " + std::to_string(r.layer));
    });
    auto coin = kr::find_scene_object<kr::MaterialSceneObject>(*hall, "coin");
    ASSERT_TRUE(coin);
    EXPECT_TRUE(kr::bot_click_object("coin", *hall));
    EXPECT_TRUE(coin->inside_scene(handler->current_position()));
    EXPECT_EQ(marks, (std::vector<std::string>{"2 0"}));
    // A name that is not in the scene is reported as false rather than counted as a click.
    EXPECT_FALSE(kr::bot_click_object("no_such_object", *hall));
}

// A 4 x 4 input mask opaque only at (2, 1), on an object at (10, 10) drawn above the hall.
std::shared_ptr<kr::MaterialSceneObject> add_probe(kr::KestrelRoadScene& scene, const std::string& name, int size,
                                                   bool full, tovak::math::Point2<int> at)
{
    auto mask = std::make_shared<Sexy::ExtendedMemoryImage>();
    mask->Create(size, size);
    uint32_t* bits = mask->GetBits();
    // The mask starts fully opaque or fully transparent. In the second case one pixel is then set
    // at index 1 * size + 2, that is row 1, column 2, so the size has to be at least 3.
    std::fill(bits, bits + size * size, full ? 0xFFFFFFFFu : 0u);
    if (!full)
        bits[1 * size + 2] = 0xFFFFFFFFu;
    // The pixels were written straight into the buffer, so the image has to be told that they
    // changed.
    mask->BitsChanged();
    auto object = std::make_shared<kr::MaterialSceneObject>(name, 1000);
    scene.add_object(object);
    auto state = object->current_state_data();
    // The mask is put into the state by hand and flagged as loaded, as this object has no resource
    // of its own to take one from. Without a mask the clicks would have no opaque pixel to aim at.
    state->input_mask = mask;
    state->mask_loaded = true;
    object->set_position(at);
    object->set_visible(true);
    return object;
}

TEST_F(BotInHall, AnObjectIsClickedOnItsOpaquePixelTurnedWithItAndNotWhereCovered)
{
    bottest::FakeNeighbours fakes;
    auto probe = add_probe(*hall, "probe", 4, false, {10, 10});
    std::vector<std::shared_ptr<kr::Animation3DHintRenderable>> marks;
    std::vector<std::string> placed;
    logic::PacketActionRegistrator listen(&game->actions_dispatcher());
    listen.add(ids::add_renderable, [&](const logic::BaseAction& a) {
        const auto& r = static_cast<const kr::RenderableAction&>(a);
        if (auto mark = std::dynamic_pointer_cast<kr::Animation3DHintRenderable>(r.renderable)) {
            marks.push_back(mark);
            placed.push_back(std::to_string(r.render_set) + " " + std::to_string(r.layer));
        }
    });
    EXPECT_TRUE(kr::bot_click_object("probe", *hall));
    // The object's position plus its one opaque pixel: (10, 10) + (2, 1). No other point of the 4
    // x 4 square would count as a hit.
    EXPECT_EQ(handler->current_position(), tovak::math::Point2<int>(12, 11));
    ASSERT_EQ(marks.size(), 1u);
    EXPECT_EQ(placed, (std::vector<std::string>{"2 0"}));
    EXPECT_EQ(marks[0]->target_position(), tovak::math::Point2<int>(12, 11));
    ASSERT_TRUE(marks[0]->animation());
    EXPECT_EQ(marks[0]->animation(), game->session()->resources()->animation("game/bot_click_anim"));
    probe->set_angle(float(M_PI), tovak::math::Point2<float>(2, 2));
    // The cursor is moved away first. Otherwise the position left by the earlier click would
    // satisfy the next check even if no new click had been made.
    handler->set_cursor_position({0, 0}, false);
    EXPECT_TRUE(kr::bot_click_object("probe", *hall)) << "the rotated pixel is tested and clicked";
    EXPECT_EQ(handler->current_position(), tovak::math::Point2<int>(12, 11));
    // The cover is opaque from (0, 0) to (19, 19) and so lies over the whole probe at (10, 10) to
    // (13, 13). It has the same order number and was added later, which puts it on top.
    add_probe(*hall, "cover", 20, true, {0, 0});
    EXPECT_FALSE(kr::bot_click_object("probe", *hall)) << "a later visible object covers it";
}

TEST_F(BotInHall, ExplorationStepsOnTheHall)
{
    bottest::FakeNeighbours fakes;
    // The step keeps its memory in the caller's set, so the set has to outlive the step. With the
    // hall's chest already in it there is nothing left to open; once it is emptied, the next run
    // clicks the chest and enters it again.
    std::set<std::string> tried{"chest"};
    kr::OpenAnyContainerBotStep open(game, &tried);
    fakes.lines.clear();
    EXPECT_TRUE(open.run()) << "all containers tried: no click, still true";
    EXPECT_TRUE(fakes.lines.empty());
    tried.clear();
    EXPECT_TRUE(open.run());
    EXPECT_EQ(tried, (std::set<std::string>{"chest"}));

    // Moved to the corner so that the position checked below can only come from the closing click.
    // In a window 1280 wide that click falls on x 640 or 641 and y 0 or 1, at the top edge and
    // outside the objects.
    handler->set_cursor_position({0, 0}, false);
    kr::CloseContainersBotStep close(game);
    EXPECT_TRUE(close.run());
    const int w = kr::bot_window_width();
    EXPECT_GE(handler->current_position().x(), w / 2);
    EXPECT_LE(handler->current_position().x(), w / 2 + 1);
    EXPECT_LE(handler->current_position().y(), 1);

    kr::BotStepUseInventoryItemOnTarget use(game, tovak::math::Box2<int>(0, 0, 100, 100));
    EXPECT_FALSE(use.run()) << "an empty inventory: nothing taken";
    // Nothing could be taken, so the step counts as finished at once and does not keep its manager
    // waiting for a second run.
    EXPECT_TRUE(use.is_done());
}

// Records the input events the scene's handler hands its script objects, in order.
class InputRecorder : public kr::ScriptSceneObject {
public:
    InputRecorder() : ScriptSceneObject("recorder") {}
    void on_lb_down(const Point& p) override { events.push_back("press " + text(p)); }
    void on_lb_up(const Point& p) override { events.push_back("release " + text(p)); }
    // The touch's number, the first argument, is left out of the record; the tests compare only
    // the order and the points.
    void on_touch_down(int, const Point& p) override { events.push_back("touch press " + text(p)); }
    void on_touch_up(int, const Point& p) override { events.push_back("touch release " + text(p)); }
    static std::string text(const Point& p) { return std::to_string(p.x()) + "," + std::to_string(p.y()); }
    std::vector<std::string> events;
};

// Under load the hall may still be starting when a test begins: its handler takes input once it
// runs. Clicks the window's top centre (outside every object) frame by frame until one arrives.
template <class Frame>
void until_the_hall_takes_input(kr::KestrelRoadScene& hall, Frame&& frame)
{
    // Added to whichever scene the caller passes, the hall or another, to see when a click really
    // gets through the handler.
    auto probe = std::make_shared<InputRecorder>();
    hall.add_object(probe);
    // At most 200 tries, after which the function returns without a failure of its own. The
    // calling test's checks then show that no input arrived.
    for (int i = 0; i < 200 && probe->events.empty(); ++i) {
        frame();
        kr::bot_click_at({kr::bot_window_width() / 2, 0}, hall);
    }
    // The recorder is taken out again so that it has no part in the clicks the test makes
    // afterwards.
    hall.remove_object(probe.get());
}

TEST_F(BotInHall, ATouchClickPressesTouchThenButtonAndReleasesInTheSameOrder)
{
    bottest::FakeNeighbours fakes;
    auto recorder = std::make_shared<InputRecorder>();
    hall->add_object(recorder);
    const tovak::math::Point2<int> point(400, 300);
    until_the_hall_takes_input(*hall, [&] { frame(); });
    // The waiting above has clicked too, and this recorder was already in the scene. Its list is
    // emptied so that it holds the one click under test.
    recorder->events.clear();
    kr::bot_click_at(point, *hall);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"press 400,300", "release 400,300"})) << "no touch";
    recorder->events.clear();
    // Touch mode is not tied to this scene, so it is switched off right after the click, before
    // the check that might fail.
    kr::set_touch_mode(true);
    kr::bot_click_at(point, *hall);
    kr::set_touch_mode(false);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"touch press 400,300", "press 400,300",
                                                          "touch release 400,300", "release 400,300"}));
}

TEST_F(BotInHall, TheItemUseInAContainerAimsAtTheTopmostVisibleFrame)
{
    bottest::FakeNeighbours fakes;
    // Two frames, of which only the second is visible. Its place (100, 50) and size 300 x 200 give
    // the corners (100, 50) and (400, 250) expected as the area.
    auto hidden = std::make_shared<kr::ContainerFrameSceneObject>("far", "", "", tovak::math::Point2<int>(0, 0),
                                                                  tovak::math::Dimensions2<int>(50, 50));
    auto frame = std::make_shared<kr::ContainerFrameSceneObject>("near", "", "", tovak::math::Point2<int>(100, 50),
                                                                 tovak::math::Dimensions2<int>(300, 200));
    hall->add_object(hidden);
    hall->add_object(frame);
    hidden->set_visible(false);
    frame->set_visible(true);
    const tovak::math::Box2<int> window = tovak::math::Box2<int>::from_corners(0, 0, 1280, 768);
    kr::BotStepCheckInContainerUseInventoryItemOnTarget use(game, window);
    // The result is not looked at: the inventory may have nothing to give. The area is chosen all
    // the same, and the area is what this test is about.
    use.run();
    EXPECT_EQ(use.area(), tovak::math::Box2<int>::from_corners(100, 50, 400, 250));
    frame->set_visible(false);
    // The run before replaced the area with the frame's. It is put back so that an unchanged area
    // can be told from one left over.
    use.set_area(window);
    use.run();
    EXPECT_EQ(use.area(), window) << "no visible frame: the area stays";
}

TEST_F(BotInHall, TheItemUseRunsTheItemsOwnListThenClicksInItsArea)
{
    bottest::FakeNeighbours fakes;
    const auto inventory = hold_the_key();
    ASSERT_TRUE(inventory);
    frames(2);
    ASSERT_GT(inventory->slots_count(), 0u);
    const auto area = tovak::math::Box2<int>::from_corners(500, 300, 540, 320);
    until_the_hall_takes_input(*hall, [&] { frame(); });
    // Using an item takes two runs of one step object: the first takes it into the hand, the
    // second clicks the target area. Between them item_in_hand() is true and is_done() false, so a
    // caller has to keep the object and not make a new one for each run.
    kr::BotStepUseInventoryItemOnTarget use(game, area);
    const auto panel = inventory->inventory_panel().lock();
    ASSERT_TRUE(panel);
    panel->set_visible(false);
    EXPECT_FALSE(use.run()) << "a hidden inventory: nothing taken";
    panel->set_visible(true);

    // Recording starts only now, after the run with the hidden panel, so the single
    // "take_from_inventory key" counted below belongs to the run that took the item.
    bottest::FiredActions fired(game->actions_dispatcher());
    ASSERT_TRUE(use.run()) << "run 1 takes the item";
    EXPECT_TRUE(use.item_in_hand());
    EXPECT_FALSE(use.is_done());
    frames(2); // the list's take waits for the scene's next update, as after a click on the slot
    EXPECT_EQ(std::count(fired.list.begin(), fired.list.end(), "take_from_inventory key"), 1)
        << "the key's own list ran";
    EXPECT_TRUE(handler->item_in_hand()) << "and put the key into the hand";
    EXPECT_TRUE(use.run()) << "run 2 clicks in the area";
    EXPECT_TRUE(use.is_done());
    const auto at = handler->current_position();
    // The area is half open: from x = 500 to 539 and from y = 300 to 319.
    EXPECT_GE(at.x(), 500);
    EXPECT_LT(at.x(), 540);
    EXPECT_GE(at.y(), 300);
    EXPECT_LT(at.y(), 320);
}

// A hint to use an inventory item on a target: the item's own list takes it into the hand, the
// handler uses it there, and the charge is spent.
TEST_F(BotInHall, AnItemHintTakesTheItemByItsOwnListAndUsesItOnTheTarget)
{
    bottest::FakeNeighbours fakes;
    const auto inventory = hold_the_key();
    ASSERT_TRUE(inventory);
    frames(2);
    const int slot = inventory->find_slot("key");
    ASSERT_GE(slot, 0);
    auto door = kr::find_scene_object<kr::MaterialSceneObject>(*hall, "door");
    ASSERT_TRUE(door);
    auto data = std::make_shared<kr::InventoryItemOnTargetHintData>();
    data->set_slot_index(slot);
    data->set_target(door);
    // The same hint is returned for every search. Its slot number was looked up after the key was
    // added, since the hint names a slot and not an item.
    fakes.next_hint = [&] { return kr::HintSearchResult{data, "hall", ""}; };
    auto hint = kr::find_game_object<kr::BaseHintGameObject>(*game);
    ASSERT_TRUE(hint);
    // The step spends a charge when it acts on a hint. It starts with exactly one here, so 0
    // afterwards means that it was spent.
    hint->add_charge(1);

    bottest::FiredActions fired(game->actions_dispatcher());
    bottest::ItemUses uses(game->actions_dispatcher());
    kr::BotStepByHint step(game, false);
    step.run();
    EXPECT_EQ(hint->charge(), 0.0f) << "spent";
    frames(2);
    EXPECT_EQ(std::count(fired.list.begin(), fired.list.end(), "take_from_inventory key"), 1)
        << "the key's own list ran";
    EXPECT_EQ(uses.list, (std::vector<std::string>{"key on door"}));
}

// The text reader's hint search, with the key held and the door wanting it with a text the reader
// has not read yet (its hint search asks for new texts): the key is taken by its own list and used
// on the door.
TEST_F(BotInHall, TheTextReadersItemHintTakesTheItemByItsOwnListAndUsesItOnTheTarget)
{
    // No FakeNeighbours in this test: the reader's own search has to find the key and the door by
    // itself.
    const auto inventory = hold_the_key();
    ASSERT_TRUE(inventory);
    auto chest = kr::find_scene_object<kr::ContainerSceneObject>(*hall, "chest");
    ASSERT_TRUE(chest);
    chest->set_enabled(false); // its medal is no hint then
    frames(2);
    const int slot = inventory->find_slot("key");
    ASSERT_GE(slot, 0);
    // The last object in the slot, at index size - 1. The slot was found by the key's name, so it
    // is not empty and the subtraction cannot wrap.
    auto key = std::dynamic_pointer_cast<kr::InventorySlotGameObject>(
        inventory->slot_object(unsigned(slot), inventory->slot_size(unsigned(slot)) - 1));
    ASSERT_TRUE(key);
    const auto door_entry = key->use_targets().find(tovak::BasicStrDup(std::string("door")));
    ASSERT_TRUE(door_entry != key->use_targets().end() && door_entry->second.actions);
    // The text the reader is to look for: a "set_hint" action added to the list the key runs when
    // it is used on the door. Its name serves as the text's key, and being a new one it is not
    // among those already used.
    tovak::popcap_game::NamedProperties text{tovak::BasicStrDup(std::string("set_hint"))};
    text.set_text(tovak::BasicStrDup(std::string("name")), "door_takes_the_key");
    door_entry->second.actions->push_back(std::make_shared<tovak::popcap_game::NamedProperties>(text));

    bottest::FiredActions fired(game->actions_dispatcher());
    bottest::ItemUses uses(game->actions_dispatcher());
    kr::LookForInventoryItemBotStep step(game);
    step.run();
    frames(2);
    EXPECT_EQ(std::count(fired.list.begin(), fired.list.end(), "take_from_inventory key"), 1)
        << "the key's own list ran";
    EXPECT_EQ(uses.list, (std::vector<std::string>{"key on door"}));
}

// A hint of actions: one led by another action runs that one directly; a "hint_object" naming an
// item of the inventory, not of the scene, takes the item by its own list and spends the charge.
TEST_F(BotInHall, AnActionsHintRunsItsLeadingActionAndTakesTheInventoryItemItNames)
{
    bottest::FakeNeighbours fakes;
    const auto inventory = hold_the_key();
    ASSERT_TRUE(inventory);
    frames(2);
    // The flight into the inventory is not waited for, so the scene may still hold an object named
    // "key". With that one removed, the name can be found in the inventory only, which is the case
    // under test.
    if (auto key = kr::find_scene_object<kr::MaterialSceneObject>(*hall, "key"))
        hall->remove_object(key.get());
    ASSERT_GE(inventory->find_slot("key"), 0);
    auto mark = std::make_shared<tovak::popcap_game::NamedProperties>(tovak::BasicStrDup(std::string("set_mark")));
    mark->set_text(tovak::BasicStrDup(std::string("name")), "bot_led");
    auto take = std::make_shared<tovak::popcap_game::NamedProperties>(tovak::BasicStrDup(std::string("hint_object")));
    take->set_text(tovak::BasicStrDup(std::string("name")), "key");
    auto data = std::make_shared<kr::DispatchActionsHintData>();
    // The order matters: the first action, "set_mark", is the one the step runs directly. The
    // "hint_object" after it names what is to be taken.
    data->set_actions({mark, take});
    fakes.next_hint = [&] { return kr::HintSearchResult{data, "hall", ""}; };
    auto hint = kr::find_game_object<kr::BaseHintGameObject>(*game);
    ASSERT_TRUE(hint);
    hint->add_charge(1);

    bottest::FiredActions fired(game->actions_dispatcher());
    kr::BotStepByHint step(game, false);
    step.run();
    EXPECT_EQ(hint->charge(), 0.0f) << "spent";
    frames(2);
    EXPECT_EQ(std::count(fired.list.begin(), fired.list.end(), "set_mark bot_led"), 1) << "the leading action ran";
    EXPECT_EQ(std::count(fired.list.begin(), fired.list.end(), "take_from_inventory key"), 1)
        << "the key's own list ran";
}

// Containers c1 in c2 in c3 on the hall: after the run receiving the hint, one run opens each, the
// next clicks the object and spends the charge.
TEST_F(BotInHall, AHintInNestedContainersOpensEachThenClicksTheObject)
{
    bottest::FakeNeighbours fakes;
    std::vector<std::shared_ptr<kr::ContainerSceneObject>> containers;
    for (int i = 0; i < 3; ++i) {
        auto mask = std::make_shared<Sexy::ExtendedMemoryImage>();
        // Each container is a fully opaque square of 20 x 20, 400 pixels. They stand at x = 20, 60
        // and 100, so none covers another and each can be clicked on its own.
        mask->Create(20, 20);
        std::fill(mask->GetBits(), mask->GetBits() + 400, 0xFFFFFFFFu);
        mask->BitsChanged();
        auto container = std::make_shared<kr::ContainerSceneObject>("c" + std::to_string(i + 1), 1000 + i);
        hall->add_object(container);
        auto state = container->current_state_data();
        state->input_mask = mask;
        state->mask_loaded = true;
        container->set_position(tovak::math::Point2<int>(20 + 40 * i, 20));
        container->set_visible(true);
        container->set_enabled(true);
        containers.push_back(container);
    }
    fakes.next_hint = [] {
        auto data = std::make_shared<kr::ItemInContainerHintData>();
        data->set_containers({"c1", "c2", "c3"});
        data->set_name("coin");
        return kr::HintSearchResult{data, "hall", ""};
    };
    auto hint = kr::find_game_object<kr::BaseHintGameObject>(*game);
    ASSERT_TRUE(hint);
    hint->add_charge(1);
    kr::BotStepByHint step(game, false);
    // The first run only stores the hint: no container is opened yet and the charge is untouched.
    step.run(); // receives the hint
    EXPECT_EQ(hint->charge(), 1.0f);
    std::vector<std::string> clicked;
    // Reads the name out of the newest click line, searching from the end. In "hall: click c1 at
    // ..." the match is at 4, the name starts 8 characters later at 12 and " at " follows at 14,
    // so 14 - 4 - 8 = 2 characters are cut out: "c1". Without any click the result is empty.
    auto last_click = [&] {
        for (auto it = fakes.lines.rbegin(); it != fakes.lines.rend(); ++it)
            if (const size_t at = it->find(": click "); at != std::string::npos)
                return it->substr(at + 8, it->find(" at ", at + 8) - at - 8);
        return std::string();
    };
    for (auto& container : containers) {
        // Emptied before every run, so a run that clicks nothing gives an empty name and not the
        // one of the run before.
        fakes.lines.clear();
        step.run();
        clicked.push_back(last_click());
        // Opened by hand, since the click alone does not do it for these bare containers. The next
        // run sees it open and goes on to the next name in the list.
        container->set_open(true); // as the click opens it
    }
    EXPECT_EQ(clicked, (std::vector<std::string>{"c1", "c2", "c3"}));
    EXPECT_EQ(hint->charge(), 1.0f);
    fakes.lines.clear();
    step.run();
    EXPECT_EQ(last_click(), "coin");
    EXPECT_EQ(hint->charge(), 0.0f);
}

// A stuck run in bot mode saves into the current player's regular saves, not the quick save.
TEST_F(BotInHall, AStuckRunSavesIntoThePlayersRegularSaves)
{
    // FakeNeighbours replaces the bot's services, the save among them. The engine's own save is
    // kept from before and put back, so this run writes a real file while the search and the
    // screens stay faked.
    const auto engine_save = kr::bot_services().save_game;
    bottest::FakeNeighbours fakes;
    kr::bot_services().save_game = engine_save;
    fakes.next_hint = [] { return kr::HintSearchResult{}; };
    set_bot_mode(true);
    kr::BotStepByHint step(game, false);
    // Without a hint the run counts as stuck at the 31st idle pass in a row.
    for (int i = 0; i < 31; ++i)
        step.run();
    // Only the clearing of the screens is recorded. The fake would also have noted "save_game", so
    // its absence shows that the engine's save was called.
    EXPECT_EQ(fakes.events, (std::vector<std::string>{"clear"}));
    ASSERT_FALSE(fakes.lines.empty());
    const std::string& closing = fakes.lines.back();
    auto* session = dynamic_cast<kr::KestrelRoadGameSession*>(game->session());
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->user());
    const std::string regular = session->checked_save_path(*session->user(), 0, kr::slot_name_of(*game), false);
    const std::string quick = session->checked_save_path(*session->user(), 0, kr::slot_name_of(*game), true);
    // Checked before the path is used: with an empty one the search below would be satisfied by
    // any line that has "stuck, saved " in it.
    ASSERT_FALSE(regular.empty());
    EXPECT_NE(closing.find("stuck, saved " + regular), std::string::npos) << closing;
    EXPECT_TRUE(std::filesystem::exists(regular));
    EXPECT_NE(regular, quick);
}

// The hint step in bot mode

TEST_F(BotInHall, ActingOnOneSceneTwoHundredAndFiftyTimesEndsTheRunWithASave)
{
    bottest::FakeNeighbours fakes;
    // The hinted object does not exist, so nothing on the scene changes, yet each run still counts
    // as acting on target "s". That is how a bot going round in circles is noticed.
    fakes.next_hint = [] { return bottest::FakeNeighbours::simple({"no_such_object"}, "s"); };
    set_bot_mode(true);
    kr::BotStepByHint step(game, false);
    for (int i = 0; i < 249; ++i)
        step.run();
    EXPECT_TRUE(fakes.events.empty());
    step.run();
    EXPECT_EQ(fakes.events, (std::vector<std::string>{"save_game", "clear"}));
    // The count is kept per target and is not reset by the end of the run. The limit is met by
    // equality, so the 251st run does not save and clear a second time.
    EXPECT_EQ(step.target_counts().at("s"), 250);
    step.run();
    EXPECT_EQ(fakes.events.size(), 2u) << "cumulative: only the 250th run is stuck";
}

TEST_F(BotInHall, ThirtyOneIdleRunsInARowEndTheRunAndAHintRestartsTheCount)
{
    bottest::FakeNeighbours fakes;
    bool hinted = false;
    fakes.next_hint = [&] {
        return hinted ? bottest::FakeNeighbours::simple({"no_such_object"}, "hall") : kr::HintSearchResult{};
    };
    set_bot_mode(true);
    kr::BotStepByHint step(game, false);
    // Twenty idle runs, one with a hint, then thirty more: fifty idle runs in all and still no
    // end, because the hint set the count back to 0. The 31st after it ends the run.
    for (int i = 0; i < 20; ++i)
        step.run();
    EXPECT_FALSE(step.is_done()) << "idling keeps the step busy";
    hinted = true;
    step.run();
    EXPECT_EQ(step.idle_countdown(), 0);
    hinted = false;
    for (int i = 0; i < 30; ++i)
        step.run();
    EXPECT_TRUE(fakes.events.empty());
    step.run();
    EXPECT_EQ(fakes.events, (std::vector<std::string>{"save_game", "clear"}));

    set_bot_mode(false);
    fakes.events.clear();
    // Forty idle runs are well past the limit of bot mode. Outside it the step just reports itself
    // done, with no save and no cleared screens, so a player's game is left alone.
    kr::BotStepByHint outside(game, false);
    for (int i = 0; i < 40; ++i)
        outside.run();
    EXPECT_TRUE(fakes.events.empty());
    EXPECT_TRUE(outside.is_done()) << "outside bot mode idle runs leave it done";
}

TEST_F(BotInHall, AHintAboutAnotherSceneWalksThereWithoutUsingTheCharge)
{
    leave_only_the_stairs_open();
    bottest::FakeNeighbours fakes;
    fakes.next_hint = [] { return bottest::FakeNeighbours::simple({"coin"}, "attic", "attic"); };
    auto hint = kr::find_game_object<kr::BaseHintGameObject>(*game);
    ASSERT_TRUE(hint);
    hint->add_charge(1);
    kr::BotStepByHint step(game, false);
    step.run();
    // The charge pays for acting on the hinted object. Walking towards its scene is only the way
    // there, so it stays at 1 for the hint to be used on arrival.
    EXPECT_EQ(hint->charge(), 1.0f);
    ASSERT_FALSE(fakes.lines.empty());
    bool exit_clicked = false;
    for (const std::string& line : fakes.lines)
        exit_clicked |= line.find("exit to_attic") != std::string::npos;
    EXPECT_TRUE(exit_clicked);
    for (const std::string& line : fakes.lines)
        EXPECT_EQ(line.find("click coin"), std::string::npos) << "a way exists: no fallback click";
}

TEST_F(BotInHall, TheMapTakesTheRouteTrimmedToItsMarks)
{
    bottest::FakeNeighbours fakes;
    fakes.next_hint = [] { return bottest::FakeNeighbours::simple({"coin"}, "m2", "attic"); };
    // The route is cut back from its end to the last scene that has a mark on the map. With only
    // m1 marked, m2 is dropped and the bot travels to m1. With no marks, only the hall is left,
    // where the bot already is, so no journey is made.
    fakes.route = {"hall", "m1", "m2"};
    fakes.marks = {"m1"};
    kr::BotStepByHint by_map(game, true);
    by_map.run();
    EXPECT_EQ(fakes.travels, (std::vector<std::string>{"m1"}));
    fakes.marks.clear();
    fakes.travels.clear();
    by_map.run();
    EXPECT_TRUE(fakes.travels.empty()) << "only the current scene left: the way instead";
}

// The cellar, whose list of objects to find by name holds entries from its start.
class BotInCellar : public BotInHall {
protected:
    void SetUp() override
    {
        // The level has to be set before the base set-up, which starts the game and takes the
        // configured level.
        set_start_level("cellar");
        BotInHall::SetUp();
    }
    void TearDown() override
    {
        BotInHall::TearDown();
        // The configuration outlives the fixture: an emptied level lets the next test start in the
        // hall again.
        set_start_level("");
    }
    static void set_start_level(const std::string& level)
    {
        tovak::popcap::Configuration& c = tovak::popcap::application_configuration();
        c.set_string("debug/@start_level", level);
        // Setting the string alone changes the stored configuration; load_values() then passes it
        // on to the values the program reads.
        c.load_values();
    }
};

TEST_F(BotInCellar, AListOfObjectsToFindStillInUseNeverTravelsByMap)
{
    bottest::FakeNeighbours fakes;
    kr::KestrelRoadScene& cellar = *hall;
    ASSERT_EQ(cellar.name(), "cellar");
    // The precondition of the whole test. If the cellar had no such list, the missing journey
    // below would prove nothing.
    ASSERT_TRUE(kr::scene_lists_objects_to_find(cellar));
    fakes.next_hint = [] { return bottest::FakeNeighbours::simple({"coin"}, "m1", "attic"); };
    fakes.route = {"cellar", "m1"};
    fakes.marks = {"m1"};
    kr::BotStepByHint by_map(game, true);
    by_map.run();
    EXPECT_TRUE(fakes.travels.empty());
    const auto list = kr::find_first_scene_object<kr::NecessaryObjectsByNameSceneObject>(cellar);
    ASSERT_TRUE(list);
    // The same step, route and marks are used again with the list gone, so the list alone accounts
    // for the difference between no journey and one to m1.
    cellar.remove_object(list.get());
    by_map.run();
    EXPECT_EQ(fakes.travels, (std::vector<std::string>{"m1"})) << "without the list the map takes the route";
}

// The cellar as the player reaches it, down from the hall (the scene change the level data asks).
class BotDownInTheCellar : public BotInHall {
protected:
    void SetUp() override
    {
        BotInHall::SetUp();
        ASSERT_TRUE(change_scene_to(*game, "cellar"));
        // The base set-up took the hall and its handler. After the change of scene both pointers
        // have to be taken anew, and the cellar's own blocks and dialogs put away.
        take_the_scene();
    }
};

// The barrel, a way the hints do not take: the can taken off the lit barrel's lid, the bot takes it
// out of the drawer by its own list and presses it on the barrel. The tap turns down, the fourth
// coin rolls out and the can leaves the inventory: the scene and the inventory are not as before.
TEST_F(BotDownInTheCellar, TheOilCanUsedOnTheBarrelTurnsItsTapAndLeavesTheInventory)
{
    bottest::FakeNeighbours fakes;
    kr::KestrelRoadScene& cellar = *hall;
    ASSERT_EQ(cellar.name(), "cellar");
    const auto inventory = kr::find_game_object<kr::BaseInventoryGameObject>(*game);
    const auto can = kr::find_scene_object<kr::InventoryItemSceneObject>(cellar, "oil_can");
    const auto barrel = kr::find_scene_object<kr::MaterialSceneObject>(cellar, "barrel");
    ASSERT_TRUE(inventory && can && barrel);
    // A point that hits the object, above the open drawer (from y 530 down).
    const auto hitting = [&](const std::shared_ptr<kr::MaterialSceneObject>& object) {
        const tovak::math::Point2<int> at = object->position();
        // Tries every second pixel of the object's rectangle, row by row, and returns the first
        // point where the scene's own hit test names this object. A point covered by something
        // else is passed over, and if none is left the result is empty, so callers have to check
        // it.
        for (int y = at.y(); y < std::min(530, at.y() + object->dimensions().height()); y += 2)
            for (int x = at.x(); x < at.x() + object->dimensions().width(); x += 2)
                if (kr::KestrelRoadSceneInputHandler::hit_test(cellar, {x, y}, nullptr, false) == object)
                    return std::optional<tovak::math::Point2<int>>(tovak::math::Point2<int>(x, y));
        return std::optional<tovak::math::Point2<int>>();
    };
    until_the_hall_takes_input(cellar, [&] { frame(); });
    // The candle lit, the can is taken off the barrel's lid as the player takes it.
    tovak::popcap_game::NamedProperties lit{tovak::BasicStrDup(std::string("set_mark"))};
    lit.set_text(tovak::BasicStrDup(std::string("name")), "cellar_lit");
    game->actions_dispatcher().dispatch(logic::CustomActionEvent(lit));
    frames(2);
    // Looked for only after the candle's two frames: the can's place in the hit test depends on
    // the scene as it stands now.
    const auto on_the_can = hitting(can);
    ASSERT_TRUE(on_the_can);
    kr::bot_click_at(*on_the_can, cellar);
    // Waits for the can to be in a slot and for the inventory to come to rest, at most 60 frames.
    // Taking it while the inventory is still busy could upset the steps that follow.
    for (int i = 0; i < 60 && (inventory->find_slot("oil_can") < 0 || inventory->is_busy()); ++i)
        drawn_frame();
    ASSERT_GE(inventory->find_slot("oil_can"), 0);
    frames(2);

    // Taken once the can is already in the inventory, so the comparison at the end shows what its
    // use on the barrel did and not the picking up.
    const bottest::PlayState before = bottest::play_state(*game, cellar);
    // The item step picks a slot at random (the coins' cell shares the drawer): the can is taken as
    // that step takes its pick, and pressed on the barrel.
    const int slot = inventory->find_slot("oil_can");
    ASSERT_TRUE(
        kr::bot_take_item(inventory->slot_object(unsigned(slot), inventory->slot_size(unsigned(slot)) - 1), cellar));
    for (int i = 0; i < 4; ++i)
        drawn_frame();
    ASSERT_TRUE(handler->item_in_hand()) << "the can in the hand";
    const auto on_the_barrel = hitting(barrel);
    ASSERT_TRUE(on_the_barrel);
    handler->set_cursor_position(*on_the_barrel, false); // carried over the barrel first
    drawn_frame();
    kr::bot_press_at(*handler, *on_the_barrel);
    for (int i = 0; i < 12; ++i)
        drawn_frame();
    const bottest::PlayState after = bottest::play_state(*game, cellar);
    bottest::expect_play_state_changed(before, after, "the oil can on the barrel");
    EXPECT_FALSE(after.shown.count("barrel")) << bottest::play_state_changes(before, after);
    EXPECT_TRUE(after.shown.count("barrel_tapped")) << bottest::play_state_changes(before, after);
    EXPECT_TRUE(after.shown.count("coin_4")) << "the coin out of the tap";
    EXPECT_FALSE(after.inventory.count("oil_can"));
}

// The mirror room, a way the hints do not take: stepped into from the hall, the bot's click on its
// great mirror takes the player back to the hall, a change of scene.
class BotInTheTitlesHall : public BotInHall {
protected:
    // Set in the constructor, since the base set-up chooses the game to start by this flag.
    BotInTheTitlesHall() { title_game = true; }
};

TEST_F(BotInTheTitlesHall, TheMirrorRoomsGreatMirrorClickedByTheBotLeadsBackToTheHall)
{
    bottest::FakeNeighbours fakes;
    auto* screen = dynamic_cast<tovak::popcap_game::velmora::VLGameScreen*>(system->game_screen().get());
    ASSERT_TRUE(screen);
    auto* panel = dynamic_cast<tovak::popcap_game::velmora::VLInterfaceControl*>(screen->interface_control().get());
    ASSERT_TRUE(panel);
    panel->on_mirror_click(); // the interface's mirror button
    // During a change there may be no current scene, so the pointer is tested before the name.
    const auto in = [&](const char* name) { return game->current_scene() && game->current_scene()->name() == name; };
    for (int i = 0; i < 80 && !in("mirror_room"); ++i)
        drawn_frame();
    ASSERT_TRUE(in("mirror_room"));
    kr::KestrelRoadScene* room = kr::bot_scene(game);
    ASSERT_TRUE(room);
    until_the_hall_takes_input(*room, [&] { drawn_frame(); });
    const auto mirror = kr::find_scene_object<kr::MaterialSceneObject>(*room, "great_mirror");
    ASSERT_TRUE(mirror);
    const tovak::math::Point2<int> at = mirror->position();
    const tovak::math::Point2<int> middle(at.x() + mirror->dimensions().width() / 2,
                                          at.y() + mirror->dimensions().height() / 2);
    // Makes sure that the middle of the mirror's rectangle really hits the mirror, so that a
    // failure further down cannot come from a click on something lying over it.
    ASSERT_EQ(kr::KestrelRoadSceneInputHandler::hit_test(*room, middle, nullptr, false), mirror);

    const bottest::PlayState before = bottest::play_state(*game, *room);
    kr::bot_click_at(middle, *room);
    for (int i = 0; i < 80 && !in("hall"); ++i)
        drawn_frame();
    ASSERT_TRUE(in("hall"));
    // The scene is asked for again: room pointed to the scene the player has just left.
    const bottest::PlayState after = bottest::play_state(*game, *kr::bot_scene(game));
    bottest::expect_play_state_changed(before, after, "the great mirror");
    EXPECT_EQ(after.scene, "hall") << bottest::play_state_changes(before, after);
}

// The strongbox's lock open in the cellar: the hint follower skips its block at its next decision,
// the explorer once the block is charged, each as the skip button does, so the lock ends as
// completed rather than entering its block again.
class BotAtTheLock : public BotInCellar, public testing::WithParamInterface<bool> {};

TEST_P(BotAtTheLock, AnAttachedMiniGamesBlockIsSkippedAsTheSkipButtonSkipsIt)
{
    const bool explorer = GetParam();
    bottest::FakeNeighbours fakes;
    kr::KestrelRoadScene& cellar = *hall;
    ASSERT_EQ(cellar.name(), "cellar");
    const std::string block = kr::mini_game_block_name("strongbox");
    cellar.start_mini_game("inventory_item_lock", "strongbox");
    // The block is entered some frames after the start of the mini-game. The managers act on an
    // entered block, so the test waits for it, up to 100 frames.
    for (int i = 0; i < 100 && !cellar.skipable_blocks().is_entered(block); ++i)
        frame();
    ASSERT_TRUE(cellar.mini_game());
    ASSERT_EQ(cellar.skipable_blocks().current_block_name(), block);
    std::unique_ptr<kr::BotStepByHintManager> manager;
    if (explorer) {
        manager = std::make_unique<kr::BenderBotStepManager>(game, false);
        // The explorer leaves a block alone until its skip time has run out. The whole time is
        // passed in one update here instead of being waited for frame by frame.
        cellar.skipable_blocks().update(cellar.skipable_blocks().skip_time(block)); // charged
    } else {
        manager = std::make_unique<kr::BotStepByHintManager>(game, false, false);
    }
    // Six ticks of 0.25 s: the first decision, on tick 1, only dismisses, and the second, on tick
    // 6, skips the block.
    for (int i = 0; i < 6; ++i) // the dismissing click, then the decision
        manager->tick(0.25f);
    ASSERT_TRUE(cellar.mini_game());
    EXPECT_TRUE(cellar.mini_game()->completed());
    // The lock is marked as completed at once but leaves the scene only in the frames that follow.
    // Afterwards its block must not be entered again, which would have the bot skip it endlessly.
    for (int i = 0; i < 100 && cellar.mini_game(); ++i)
        frame();
    EXPECT_FALSE(cellar.mini_game());
    EXPECT_FALSE(cellar.skipable_blocks().is_entered(block));
    EXPECT_TRUE(cellar.has_mark("box_opened").value_or(false)) << "the box opened";
}

// testing::Bool() runs the test once with false, the hint follower, and once with true, the
// explorer. The last argument gives the two runs readable names.
INSTANTIATE_TEST_SUITE_P(Managers, BotAtTheLock, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
    return info.param ? "Explorer" : "HintFollower";
});

// The exploring manager

TEST_F(BotInHall, TheExplorerWithoutAHintObjectReadsItsChargeAsEmpty)
{
    bottest::FakeNeighbours fakes;
    if (auto hint = kr::find_game_object<kr::BaseHintGameObject>(*game))
        game->remove_game_object(hint.get());
    ASSERT_FALSE(kr::find_game_object<kr::BaseHintGameObject>(*game));
    kr::BenderBotStepManager manager(game, false);
    // Eleven ticks hold three decisions, on ticks 1, 6 and 11. The first only dismisses, so the
    // explorer has chosen a step twice by the end. With no hint object there is no charge to read,
    // and it must fall back on exploring rather than fail.
    for (int i = 0; i < 11; ++i)
        manager.tick(0.25f);
    EXPECT_FALSE(manager.select_step().candidates().empty()) << "it explores";
}

// The text reader's cursor

TEST_F(BotInHall, WithoutASystemCursorTheMoverHandsEachPointToTheHandler)
{
    auto coin = kr::find_scene_object<kr::MaterialSceneObject>(*hall, "coin");
    ASSERT_TRUE(coin);
    kr::TextReaderBotStepManager::CursorMoverController mover(*coin);
    const auto target = mover.target_point();
    // Starts 60 pixels to the right of the target at the same height, so only x has to be
    // followed. Each step covers 25 pixels: 60 becomes 35, then 10, and the last step stops at the
    // target instead of running past it.
    handler->set_cursor_position({target.x() + 60, target.y()}, false);
    std::vector<int> distances;
    for (int tick = 0; tick < 3 && !mover.is_finished(); ++tick) {
        mover.step(1.0f / 60);
        distances.push_back(handler->current_position().x() - target.x());
    }
    EXPECT_EQ(distances, (std::vector<int>{35, 10, 0}));
    EXPECT_TRUE(mover.is_finished());
}

namespace {

// The moves of a window's system cursor.
std::vector<tovak::math::Point2<int>> system_cursor_moves;

// Stands in for the window's own cursor move: it records the point and returns true, as a move
// that worked.
bool kept_move(Sexy::WindowDriver&, int x, int y)
{
    system_cursor_moves.push_back({x, y});
    return true;
}

} // namespace

TEST(TextReaderCursor, TheProgramsMoverMovesTheWindowsSystemCursorAndHeadlessThereIsNone)
{
    using Mover = kr::TextReaderBotStepManager::CursorMoverController;
    // The setter returns the mover that was installed before, and that is the only way it is read
    // here. It is put back at once, so other tests keep the program's own.
    const auto mover = Mover::set_system_cursor_mover({});
    Mover::set_system_cursor_mover(mover);
    ASSERT_TRUE(mover) << "the program's start-up installs it";

    Sexy::FrameworkOptions options;
    options.window_driver = "headless";
    Sexy::SetFrameworkOptions(options);
    Sexy::SexyAppBase app;
    app.mWidth = 320;
    app.mHeight = 240;
    app.Init();
    // The options are global. They are needed while the window is made and are reset right after,
    // so later tests do not inherit the headless driver.
    Sexy::SetFrameworkOptions({});
    Sexy::WindowDriver* window = app.GetWindowDriver();
    ASSERT_TRUE(window);
    // The headless window has no cursor to move, so the mover answers false, and the caller then
    // has to hand the point to the scene's handler itself.
    EXPECT_FALSE(mover({40, 30})) << "the scene's handler takes the point itself";

    // A window with a system cursor is told the client point, which its move then reports.
    system_cursor_moves.clear();
    window->warp_cursor = &kept_move;
    EXPECT_TRUE(mover({40, 30}));
    EXPECT_TRUE(mover({319, 0}));
    EXPECT_EQ(system_cursor_moves, (std::vector<tovak::math::Point2<int>>{{40, 30}, {319, 0}}));
}

// The text reader

TEST_F(BotInHall, TheTextKeysOfTheThreeTextActionsAndTheUsedOnes)
{
    kr::TextReaderBotStepManager::LookForSetHintActionsBotStep step(game, 0);
    // The used keys are kept outside the step and outlast the test. They are emptied here and
    // again at the end, so neither an earlier test's keys nor "look" from this one can hide a
    // text.
    kr::used_text_keys().clear();
    // Makes an action of the given type; a null name leaves the property out altogether, which is
    // not the same as an empty one.
    auto action = [](const char* type, const char* name) {
        tovak::popcap_game::NamedProperties a{tovak::BasicStrDup(std::string(type))};
        if (name)
            a.set_text(tovak::BasicStrDup(std::string("name")), name);
        return a;
    };
    EXPECT_EQ(step.text_key(action("set_hint", "look"), "set_hint", "", *hall), "look");
    EXPECT_EQ(step.text_key(action("add_diary_record", "r1"), "add_diary_record", "diary_record#", *hall),
              "diary_record#r1");
    EXPECT_EQ(step.text_key(action("show_dialog_2", "greeting"), "show_dialog", "show_dialog#", *hall),
              "show_dialog#greeting")
        << "the type begins with the name";
    // An action without a name does not give an empty key: the word "name" itself takes its place
    // after the prefix.
    EXPECT_EQ(step.text_key(action("show_dialog", nullptr), "show_dialog", "show_dialog#", *hall), "show_dialog#name");
    EXPECT_EQ(step.text_key(action("set_hint", "look"), "show_dialog", "show_dialog#", *hall), "");
    auto off = action("set_hint", "quiet");
    off.set_bool(tovak::BasicStrDup(std::string("active")), false);
    EXPECT_EQ(step.text_key(off, "set_hint", "", *hall), "") << "switched off";
    kr::used_text_keys().insert("look");
    EXPECT_EQ(step.text_key(action("set_hint", "look"), "set_hint", "", *hall), "") << "a used key is never chosen";
    kr::used_text_keys().clear();
}

TEST_F(BotInHall, TheDiaryIsReadSpreadBySpreadAndClosesAtItsEnd)
{
    auto diary = kr::find_game_object<kr::DiaryGameObject>(*game);
    ASSERT_TRUE(diary);
    ASSERT_GT(diary->record_count(), 0u);
    // The index of the next record to read is kept outside the step, so it is set to the beginning
    // here and again at the end of the test.
    kr::diary_record_index() = 0;
    kr::DiaryBotStep step(game);
    EXPECT_FALSE(step.is_done());
    ASSERT_TRUE(step.run());
    EXPECT_TRUE(diary->is_open());
    frames(30); // the diary opens
    // A frame now seems to last 5 seconds, so one tick is enough to use up the reading time of a
    // spread. The empty function set afterwards removes this source again.
    kr::DiaryBotStep::set_frame_time_source([] { return 5.0f; });
    EXPECT_FALSE(step.tick(0.1f)) << "the last spread read: the diary closes";
    kr::DiaryBotStep::set_frame_time_source({});
    // Everything counts as read when the index has reached the number of records. From then on
    // run() has nothing to open until that number grows.
    EXPECT_EQ(kr::diary_record_index(), int(diary->record_count()));
    EXPECT_TRUE(step.is_done());
    EXPECT_FALSE(step.run()) << "idle until the diary gains records";
    kr::diary_record_index() = 0;
}

TEST_F(BotInHall, ADialogStaysThreeSecondsBeforeItsPageIsTurned)
{
    bottest::FakeNeighbours fakes;
    ASSERT_TRUE(kr::bot_click_object("housekeeper", *hall));
    // The dialog comes up some frames after the click, so it is waited for, 20 frames at most.
    for (int i = 0; i < 20 && !hall->dialogs().current_dialog(); ++i)
        frame();
    ASSERT_TRUE(hall->dialogs().current_dialog()) << "the housekeeper's greeting";
    kr::TextReaderBotStepManager reader(game);
    // Five ticks of 0.5 s bring the time to 2.5 s, still short of the limit. The sixth reaches 3.0
    // s, turns the page and sets the time back to 0.
    for (int tick = 1; tick <= 5; ++tick) {
        reader.tick(0.5f);
        EXPECT_FLOAT_EQ(reader.dialog_time(), 0.5f * tick) << tick;
    }
    EXPECT_EQ(fakes.searches, 0) << "a dialog up blocks every step";
    reader.tick(0.5f);
    EXPECT_FLOAT_EQ(reader.dialog_time(), 0.0f) << "at 3 s its page is turned and the time starts again";
}

} // namespace
