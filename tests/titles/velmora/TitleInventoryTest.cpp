// The demo's inventory as the program plays it, through the title's in-game screen and the
// renderer, every click a mouse press and release on the widget manager: in the hall the opened
// chest's medal whirls into the 3-D drawer's first slot and the key follows
// (tests/data/golden/inventory_hall_take.png: the open drawer, the medal in its slot, the key half
// way there); a click on the key's slot puts it in hand and a click on the door sets
// "door_unlocked" and takes it out of the inventory. In the lit cellar the oil can is taken, put in
// hand from its slot and used on the barrel ("barrel_oiled"), and the first coin flies into the
// cell of its kind (cellar_coin_flight.png), which then reads 1 of 3.
#include "titles/velmora/TitleInGameFixture.h"

#include "game/engine/base/data/ItemsByType.h"
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MiniGameSceneObjects.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/support/ContainerFrameRenderable.h"
#include "game/engine/support/InventoryItemInHandRenderable.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/play/hud/InventoryItemTaskControl.h"
#include "game/play/hud/InventoryItemTaskGameObject.h"
#include "game/play/inventory/A3DInventoryHolder.h"
#include "game/play/inventory/Ferrowick3InventoryControl.h"
#include "game/play/inventory/InventoryGameObject.h"
#include "game/play/inventory/InventoryItemsByTypeGameObject.h"
#include "game/play/inventory/WhirlFlyToInventorySlotRenderable.h"

#include "tovak/popcap/gui/PushButtons.h"

#include "support/GoldenPicture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;

class TitleInventory : public titletest::TitleInGamePlay {
protected:
    using TitleInGamePlay::TitleInGamePlay;
    void SetUp() override
    {
        // The cellar's list draws its names from a fixed sequence.
        kr::NecessaryObjectsByNameSceneObject::set_random_source([n = 0u]() mutable { return int(n++ * 7919u); });
        TitleInGamePlay::SetUp();
    }
    void TearDown() override
    {
        kr::InventoryGameObject::set_statistics_sink(nullptr);
        listener.reset();
        TitleInGamePlay::TearDown();
        kr::NecessaryObjectsByNameSceneObject::set_random_source(nullptr);
    }

    // Starts at the hall and listens to the takes and the statistics events.
    bool start()
    {
        std::shared_ptr<logic::BaseGame> started;
        if (!start_at_the_hall(started))
            return false;
        game = std::dynamic_pointer_cast<kr::Ferrowick3Game>(started);
        kr::InventoryGameObject::set_statistics_sink([this](const std::string& event) { posted.push_back(event); });
        listener = std::make_unique<logic::PacketActionRegistrator>(&system->game_session()->actions_dispatcher());
        listener->add(ids::take_inventory_item, [this](const logic::BaseAction& a) {
            const auto item = static_cast<const logic::GameEvent&>(a).as<kr::InventorySlotGameObject>();
            taken.push_back(item ? item->item_name().str() : "-");
        });
        return settled_in("hall");
    }
    std::shared_ptr<kr::KestrelRoadSceneInputHandler> hand() const { return kr::scene_input_handler(*scene()); }
    std::vector<std::string> held() const
    {
        std::vector<std::string> names;
        const auto items = inventory();
        for (unsigned i = 0; i < items->slots_count(); ++i)
            names.push_back(items->slot_item(i).lock()->item_name().str());
        return names;
    }
    bool mark(const std::string& name) const { return scene()->has_mark(name).value_or(false); }
    bool object_shown(const std::string& name) const
    {
        auto object = kr::find_scene_object<kr::RenderableSceneObject>(*scene(), name);
        return object && object->visible_flag();
    }
    void dispatch(const std::string& action, const std::string& name)
    {
        if (action == "change_scene")
            return titletest::request_scene_change(*system->game_session(), name);
        tovak::popcap_game::NamedProperties properties{tovak::BasicStrDup(action)};
        properties.set_text(tovak::BasicStrDup("name"), name);
        system->game_session()->actions_dispatcher().dispatch(logic::CustomActionEvent(properties));
    }
    void wait_landed()
    {
        TitleInGamePlay::wait_landed();
        EXPECT_FALSE(inventory()->is_busy());
    }

    // A new game in the hall, its chest opened and the medal in it taken into the drawer.
    bool take_the_medal()
    {
        if (!start())
            return ADD_FAILURE() << "no hall", false;
        frames(8);
        if (!click_on("chest"))
            return false;
        frames(8);
        if (!click_on("medal"))
            return false;
        wait_landed();
        return true;
    }
    // The scene changed to, and settled; whether it is the one shown.
    bool go_to(const std::string& name)
    {
        dispatch("change_scene", name);
        for (int i = 0; i < 40 && scene()->name() != name; ++i)
            drawn_frame();
        frames(16);
        return scene()->name() == name;
    }
    // The hall's medal taken, then the cellar's gear, the drawer closed and the strongbox's lock
    // shown and faded in.
    std::shared_ptr<kr::InventoryItemLockMiniGameSceneObject> open_the_strongbox_lock()
    {
        if (!take_the_medal())
            return nullptr;
        if (!go_to("cellar") || !click_on("gear"))
            return ADD_FAILURE() << "no cellar", nullptr;
        wait_landed();
        const auto& padlock = holder()->panel()->lock_button();
        if (padlock && padlock->toggled())
            click(middle(*padlock));
        app->mWidgetManager->MouseMove(640, 200);
        for (int i = 0; i < 60 && holder()->holder_state() != kr::A3DInventoryHolder::closed; ++i)
            drawn_frame();
        if (!click_on("strongbox"))
            return nullptr;
        auto lock = std::dynamic_pointer_cast<kr::InventoryItemLockMiniGameSceneObject>(scene()->mini_game());
        for (int i = 0; lock && i < 60 && (!lock->ready() || lock->has_control_renderable()); ++i)
            drawn_frame(); // its fade-in
        return lock;
    }
    static Point middle(const tovak::popcap::Control& control)
    {
        const Point at = control.absolute_position();
        return Point{at.x() + control.dimensions().width() / 2, at.y() + control.dimensions().height() / 2};
    }
    // The pointer moved up from the bottom edge opens the drawer over the lock.
    void open_the_drawer()
    {
        if (holder()->holder_state() == kr::A3DInventoryHolder::open)
            return;
        app->mWidgetManager->MouseMove(640, 200);
        for (int i = 0; i < 60 && holder()->holder_state() != kr::A3DInventoryHolder::closed; ++i)
            drawn_frame();
        for (int y = 767; y > 400 && holder()->holder_state() == kr::A3DInventoryHolder::closed; y -= 8) {
            app->mWidgetManager->MouseMove(400, y);
            drawn_frame();
        }
        for (int i = 0; i < 60 && holder()->holder_state() != kr::A3DInventoryHolder::open; ++i)
            drawn_frame();
        ASSERT_EQ(holder()->holder_state(), kr::A3DInventoryHolder::open);
    }
    // The open drawer paged by its arrows to the item (two slots a page); the middle of its slot.
    void page_to(const std::string& name, Point& slot)
    {
        auto* row = dynamic_cast<kr::Ferrowick3InventoryControl*>(holder()->panel().get());
        ASSERT_TRUE(row && row->prev_button() && row->next_button());
        const std::vector<std::string> items = held();
        const int index = int(std::find(items.begin(), items.end(), name) - items.begin());
        ASSERT_LT(index, int(items.size()));
        for (int i = 0; i < 4 && index < inventory()->first_visible(); ++i)
            click(middle(*row->prev_button()));
        for (int i = 0; i < 4 && index > inventory()->first_visible() + 1; ++i)
            click(middle(*row->next_button()));
        slot = slot_point(index - inventory()->first_visible());
    }
    // The drawer paged to the item, its slot pressed, the pointer dragged to the
    // point in ten steps and let go there.
    void drag_to(const std::string& name, const Point& to)
    {
        Point from;
        ASSERT_NO_FATAL_FAILURE(page_to(name, from));
        app->mWidgetManager->MouseMove(from.x(), from.y());
        drawn_frame();
        app->mWidgetManager->MouseDown(from.x(), from.y(), 1);
        drawn_frame();
        for (int k = 1; k <= 10; ++k) {
            app->mWidgetManager->MouseMove(from.x() + (to.x() - from.x()) * k / 10,
                                           from.y() + (to.y() - from.y()) * k / 10);
            drawn_frame();
        }
        app->mWidgetManager->MouseUp(to.x(), to.y(), 1);
        drawn_frame();
    }

    static constexpr Point gear_socket{715, 420}, medal_socket{565, 420};
    std::unique_ptr<logic::PacketActionRegistrator> listener;
    std::vector<std::string> taken, posted;
};

TEST_F(TitleInventory, TheChestsItemsWhirlIntoTheDrawerAndTheKeyFromItsSlotUnlocksTheDoorToTheAttic)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(inventory());
    ASSERT_TRUE(holder());
    frames(8);
    ASSERT_TRUE(click_on("chest"));
    frames(8);
    auto chest = kr::find_scene_object<kr::ContainerSceneObject>(*scene(), "chest");
    ASSERT_TRUE(chest && chest->is_open());

    // The item task's plate at the top shows what the hall's task wants, the key and the medal.
    const auto item_task = kr::find_game_object<kr::InventoryItemTaskGameObject>(*game);
    ASSERT_TRUE(item_task && item_task->control());
    EXPECT_TRUE(item_task->control()->parent()) << "the plate on the interface";

    // The medal first: the drawer opens and it lands in the first slot.
    ASSERT_TRUE(click_on("medal"));
    EXPECT_TRUE(inventory()->is_busy());
    wait_landed();
    EXPECT_EQ(taken, std::vector<std::string>{"medal"});
    EXPECT_EQ(holder()->holder_state(), kr::A3DInventoryHolder::open);
    EXPECT_TRUE(item_task->control()->parent()) << "the key still wanted";

    // Then the key, half way into the second slot of the open drawer.
    ASSERT_TRUE(click_on("key"));
    EXPECT_TRUE(inventory()->is_busy());
    drawn_frame();
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height, "inventory_hall_take");
    wait_landed();
    EXPECT_EQ(taken, (std::vector<std::string>{"medal", "key"}));
    EXPECT_EQ(posted,
              (std::vector<std::string>{"inventory_item&name=medal&action=get", "inventory_item&name=key&action=get"}));
    ASSERT_EQ(held(), (std::vector<std::string>{"medal", "key"}));
    // Both found, the task is done: its plate leaves the interface rather than stay empty.
    EXPECT_TRUE(item_task->interface_off());
    EXPECT_FALSE(item_task->control()->parent()) << "an empty plate";

    // A click beside the chest's frame closes its close-up, which covers the door; while the drawer
    // is still open, a click on the key's slot puts it in hand, and a click on the door uses it
    // there: the door is unlocked and the key leaves the inventory.
    click({512, 200});
    frames(2);
    ASSERT_FALSE(chest->is_open());
    ASSERT_EQ(holder()->holder_state(), kr::A3DInventoryHolder::open);
    // Still locked, the door leads nowhere.
    ASSERT_TRUE(click_on("door"));
    frames(8);
    EXPECT_EQ(scene()->name(), "hall") << "the locked door";
    click(slot_point(1));
    ASSERT_TRUE(hand()->item_in_hand());
    EXPECT_EQ(hand()->item_in_hand()->item_name().str(), "key");
    EXPECT_FALSE(mark("door_unlocked"));
    ASSERT_TRUE(click_on("door"));
    frames(2);
    EXPECT_TRUE(mark("door_unlocked"));
    EXPECT_EQ(held(), std::vector<std::string>{"medal"});
    EXPECT_FALSE(hand()->item_in_hand());

    // Unlocked, as the task "Find the key to the door." tells, the door leads up to the attic.
    ASSERT_TRUE(click_on("door"));
    for (int i = 0; i < 60 && scene()->name() != "attic"; ++i)
        drawn_frame();
    EXPECT_EQ(scene()->name(), "attic") << "through the unlocked door";
}

// With the hall's medal held, in the cellar the first coin whirls into the cell of its kind in the
// opening drawer (tests/data/golden/cellar_coin_flight.png) and counts one of three; once the
// cellar is lit the oil can is taken, the third item, which the drawer pages to and which the page
// buttons leave and reach again; over its slot the cursor names it; put in hand from its slot and
// used on the barrel, it turns the barrel's tap (the tapped barrel in the barrel's place), lets the
// fourth coin roll out and leaves the inventory.
TEST_F(TitleInventory, TheCellarsCoinCountsInItsCellAndTheOilCanFromItsSlotOilsTheBarrel)
{
    ASSERT_TRUE(take_the_medal());
    // The pointer rests on the drawer, which keeps it open into the cellar.
    app->mWidgetManager->MouseMove(slot_point(0).x(), slot_point(0).y());
    ASSERT_TRUE(go_to("cellar"));
    ASSERT_TRUE(holder());

    // The kind's cell is in the drawer from the start, counting none of three.
    ASSERT_EQ(held(), (std::vector<std::string>{"medal", "coin"}));
    auto coins = std::dynamic_pointer_cast<kr::InventoryItemsByTypeGameObject>(inventory()->slot_item(1).lock());
    ASSERT_TRUE(coins && coins->items_by_type());
    // Three of the four are wanted (the fourth behind the barrel's tap).
    const auto collected = [&] { return 3u - coins->items_by_type()->left(); };
    EXPECT_EQ(coins->items_by_type()->total(), 4u);
    EXPECT_EQ(collected(), 0u);
    ASSERT_TRUE(click_on("coin_1"));
    drawn_frame();
    EXPECT_EQ(collected(), 0u); // on its way
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height, "cellar_coin_flight");
    for (int i = 0; i < 40 && collected() == 0; ++i)
        drawn_frame();
    EXPECT_EQ(collected(), 1u); // "1/3"

    dispatch("set_mark", "cellar_lit");
    drawn_frame();
    ASSERT_TRUE(click_on("oil_can"));
    wait_landed();
    ASSERT_EQ(held(), (std::vector<std::string>{"medal", "coin", "oil_can"}));
    ASSERT_EQ(holder()->holder_state(), kr::A3DInventoryHolder::open);
    EXPECT_EQ(inventory()->first_visible(), 1);
    auto* row = dynamic_cast<kr::Ferrowick3InventoryControl*>(holder()->panel().get());
    ASSERT_TRUE(row && row->prev_button() && row->next_button());
    const auto middle = [](const tovak::popcap::Control& control) {
        const Point at = control.absolute_position();
        return Point{at.x() + control.dimensions().width() / 2, at.y() + control.dimensions().height() / 2};
    };
    click(middle(*row->prev_button()));
    EXPECT_EQ(inventory()->first_visible(), 0);
    click(middle(*row->next_button()));
    EXPECT_EQ(inventory()->first_visible(), 1); // the third item, in the second panel slot
    // Over its slot the cursor names it.
    std::vector<std::string> cursors;
    listener->add(logic::actions::set_cursor(), [&](const logic::BaseAction& a) {
        cursors.push_back(static_cast<const tovak::popcap_game::SetCursorEvent&>(a).cursor);
    });
    app->mWidgetManager->MouseMove(slot_point(1).x() + 3, slot_point(1).y());
    drawn_frame();
    EXPECT_EQ(cursors, std::vector<std::string>{"text(inventory, oil_can, normal)"});
    click(slot_point(1));
    ASSERT_TRUE(hand()->item_in_hand());
    EXPECT_EQ(hand()->item_in_hand()->item_name().str(), "oil_can");
    EXPECT_FALSE(object_shown("coin_4"));
    EXPECT_FALSE(object_shown("barrel_tapped"));
    ASSERT_TRUE(click_on("barrel"));
    frames(2);
    EXPECT_TRUE(object_shown("barrel_tapped"));
    EXPECT_FALSE(object_shown("barrel"));
    EXPECT_TRUE(object_shown("coin_4")) << "the coin rolls out of the tap";
    EXPECT_EQ(held(), (std::vector<std::string>{"medal", "coin"}));
    EXPECT_FALSE(hand()->item_in_hand());

    // The rolled-out coin and one more fill the cell; the one left on the shelf leaves with them,
    // so that no coin lies about that no click takes.
    for (const char* coin : {"coin_4", "coin_2"}) {
        ASSERT_TRUE(click_on(coin));
        for (int i = 0; i < 60 && object_shown(coin); ++i)
            drawn_frame();
    }
    for (int i = 0; i < 60 && !mark("coins_found"); ++i)
        drawn_frame();
    EXPECT_TRUE(mark("coins_found"));
    EXPECT_FALSE(object_shown("coin_3"));
}

// With the three coins found first, the oiled barrel turns its tap and lets no fourth roll out,
// which no click could take.
TEST_F(TitleInventory, TheOiledBarrelLetsNoFourthCoinRollOutOnceThreeAreFound)
{
    ASSERT_TRUE(start());
    ASSERT_TRUE(go_to("cellar"));
    for (const char* coin : {"coin_1", "coin_2", "coin_3"}) {
        ASSERT_TRUE(click_on(coin));
        for (int i = 0; i < 60 && object_shown(coin); ++i)
            drawn_frame();
    }
    for (int i = 0; i < 60 && !mark("coins_found"); ++i)
        drawn_frame();
    ASSERT_TRUE(mark("coins_found"));
    dispatch("set_mark", "cellar_lit");
    drawn_frame();
    ASSERT_TRUE(click_on("oil_can"));
    wait_landed();
    ASSERT_NO_FATAL_FAILURE(open_the_drawer());
    Point slot;
    ASSERT_NO_FATAL_FAILURE(page_to("oil_can", slot));
    click(slot);
    ASSERT_TRUE(hand()->item_in_hand());
    ASSERT_TRUE(click_on("barrel"));
    frames(2);
    EXPECT_TRUE(object_shown("barrel_tapped"));
    EXPECT_FALSE(object_shown("coin_4"));
    EXPECT_FALSE(hand()->item_in_hand());
}

// The strongbox with the hall's medal held: in the cellar the gear is taken and a click on the box
// shows its lock. The pointer on the closed drawer opens it over the lock, a click on an item's
// slot puts the item in hand and a click on its socket places it there and takes it out of the
// inventory (tests/data/golden/cellar_strongbox_lock.png: the gear in its socket, the drawer open
// over the lock and under the panel's bar, the medal in hand); with both in place the box opens:
// the diary's record, the box's mark, and a click on the box starts no lock again.
TEST_F(TitleInventory, TheStrongboxsSocketsTakeTheMedalAndTheGearOutOfTheInventoryAndTheBoxOpens)
{
    const auto lock = open_the_strongbox_lock();
    ASSERT_TRUE(lock) << "the box shows its lock";
    ASSERT_TRUE(lock->ready() && !lock->has_control_renderable());
    EXPECT_EQ(held(), (std::vector<std::string>{"medal", "coin", "gear"}));
    std::vector<std::string> records;
    listener->add(ids::custom_action, [&](const logic::BaseAction& a) {
        const auto& properties = static_cast<const logic::CustomActionEvent&>(a).properties;
        std::string name;
        if (properties.name.str() == "add_diary_record" &&
            properties.get_text(tovak::BasicStrDup(std::string("name")), name))
            records.push_back(name);
    });

    // The pointer, moved up from the bottom edge to the drawer, opens it over the lock; the item's
    // slot is paged to and a click there puts the item in hand.
    const auto take_in_hand = [&](const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(open_the_drawer());
        Point slot;
        ASSERT_NO_FATAL_FAILURE(page_to(name, slot));
        click(slot);
        ASSERT_TRUE(hand()->item_in_hand()) << name << "'s slot takes the click over the lock";
        EXPECT_EQ(hand()->item_in_hand()->item_name().str(), name);
        // Its picture in hand comes from the cellar's resources, where it is used.
        auto* carried = dynamic_cast<kr::InventoryItemInHandRenderable*>(hand()->hand_renderable().get());
        ASSERT_TRUE(carried);
        EXPECT_TRUE(carried->picture() || carried->animation()) << name << "'s picture in hand";
    };
    ASSERT_NO_FATAL_FAILURE(take_in_hand("gear"));
    click(gear_socket);
    frames(2);
    EXPECT_TRUE(lock->saveable_data()->placed.count("gear"));
    EXPECT_EQ(held(), (std::vector<std::string>{"medal", "coin"}));
    EXPECT_FALSE(lock->completed());
    EXPECT_FALSE(hand()->item_in_hand());
    app->mWidgetManager->MouseMove(640, 200);
    for (int i = 0; i < 60 && holder()->holder_state() != kr::A3DInventoryHolder::closed; ++i)
        drawn_frame();
    ASSERT_NO_FATAL_FAILURE(take_in_hand("medal"));
    drawn_frame();
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height, "cellar_strongbox_lock");
    click(medal_socket);
    EXPECT_EQ(held(), std::vector<std::string>{"coin"});
    EXPECT_TRUE(lock->completed());
    for (int i = 0; i < 120 && scene()->mini_game(); ++i)
        drawn_frame();
    EXPECT_FALSE(scene()->mini_game()) << "the box opened";
    EXPECT_EQ(records, std::vector<std::string>{"r_box"});
    EXPECT_TRUE(mark("box_opened"));
    // The box stands open in its place and gives the garden key it held.
    EXPECT_FALSE(object_shown("strongbox"));
    EXPECT_TRUE(object_shown("strongbox_open"));
    std::vector<std::string> now = held();
    for (int i = 0; i < 60 && !std::count(now.begin(), now.end(), "garden_key"); ++i) {
        drawn_frame();
        now = held();
    }
    EXPECT_TRUE(std::count(now.begin(), now.end(), "garden_key")) << testing::PrintToString(now);
}

} // namespace

// Dragged from the drawer and let go over its socket, an item is placed there and leaves the
// inventory, as a click with it there places it; paging the drawer with its arrows or the wheel
// afterwards leaves it placed, and nothing is left in hand to draw over the drawer.
TEST_F(TitleInventory, TheStrongboxsSocketsTakeAnItemDraggedOntoThemAndPagingTheDrawerLeavesItThere)
{
    const auto lock = open_the_strongbox_lock();
    ASSERT_TRUE(lock);
    ASSERT_NO_FATAL_FAILURE(open_the_drawer());
    ASSERT_NO_FATAL_FAILURE(drag_to("gear", gear_socket));
    EXPECT_TRUE(lock->saveable_data()->placed.count("gear"));
    EXPECT_EQ(held(), (std::vector<std::string>{"medal", "coin"}));
    EXPECT_FALSE(hand()->item_in_hand());

    auto* row = dynamic_cast<kr::Ferrowick3InventoryControl*>(holder()->panel().get());
    ASSERT_TRUE(row);
    ASSERT_NO_FATAL_FAILURE(open_the_drawer());
    click(middle(*row->prev_button()));
    click(middle(*row->next_button()));
    EXPECT_TRUE(lock->saveable_data()->placed.count("gear")) << "the arrows page, nothing more";
    EXPECT_EQ(held(), (std::vector<std::string>{"medal", "coin"}));

    // A drag let go beside the sockets gives the item back to the drawer.
    ASSERT_NO_FATAL_FAILURE(drag_to("medal", {640, 200}));
    EXPECT_FALSE(lock->saveable_data()->placed.count("medal"));
    for (int i = 0; i < 60 && hand()->item_in_hand(); ++i)
        drawn_frame();
    EXPECT_FALSE(hand()->item_in_hand());
    EXPECT_EQ(held(), (std::vector<std::string>{"medal", "coin"}));

    ASSERT_NO_FATAL_FAILURE(open_the_drawer());
    ASSERT_NO_FATAL_FAILURE(drag_to("medal", medal_socket));
    const Point over_drawer = slot_point(0);
    app->mWidgetManager->MouseMove(over_drawer.x(), over_drawer.y());
    app->mWidgetManager->MouseWheel(-1);
    drawn_frame();
    EXPECT_TRUE(lock->saveable_data()->placed.count("medal"));
    EXPECT_FALSE(hand()->item_in_hand()) << "no medal left hanging over the drawer";
    EXPECT_TRUE(lock->completed());
    EXPECT_EQ(held(), std::vector<std::string>{"coin"});
}

// Skipped, the lock opens as if both had been placed: the medal and the gear leave the drawer.
TEST_F(TitleInventory, TheStrongboxSkippedTakesTheMedalAndTheGearOutOfTheDrawer)
{
    const auto lock = open_the_strongbox_lock();
    ASSERT_TRUE(lock);
    tovak::popcap_game::NamedProperties skip{tovak::BasicStrDup("skip_block")};
    skip.set_text(tovak::BasicStrDup("name"), kr::mini_game_block_name(lock->name()));
    skip.set_text(tovak::BasicStrDup("forced"), "true");
    system->game_session()->actions_dispatcher().dispatch(logic::CustomActionEvent(skip));
    for (int i = 0; i < 120 && scene()->mini_game(); ++i)
        drawn_frame();
    EXPECT_FALSE(scene()->mini_game()) << "the box opened";
    EXPECT_TRUE(mark("box_opened"));
    std::vector<std::string> now = held();
    for (int i = 0; i < 60 && !std::count(now.begin(), now.end(), "garden_key"); ++i) {
        drawn_frame();
        now = held();
    }
    EXPECT_EQ(now, (std::vector<std::string>{"coin", "garden_key"}));
}

// Carried up to the attic, the hall's medal taken in hand there shows its picture, from the attic's
// resources (it was a plain square), and so does its slot.
TEST_F(TitleInventory, TheMedalCarriedToTheAtticShowsItsPictureInHand)
{
    ASSERT_TRUE(take_the_medal());
    ASSERT_TRUE(go_to("attic"));
    ASSERT_NO_FATAL_FAILURE(open_the_drawer());
    Point slot;
    ASSERT_NO_FATAL_FAILURE(page_to("medal", slot));
    click(slot);
    ASSERT_TRUE(hand()->item_in_hand());
    auto* carried = dynamic_cast<kr::InventoryItemInHandRenderable*>(hand()->hand_renderable().get());
    ASSERT_TRUE(carried);
    EXPECT_TRUE(carried->picture() || carried->animation()) << "the medal's picture in hand";
}

namespace {

// The hall's chest opened by the hook, as a player does, on the wide screen and on the 4:3 one (the
// 1024 pixel screen in the middle of the wide layout): the hook is used up and leaves the hall, and
// the close-up shows the chest's inside behind the key and the medal, clear of its close button
// (tests/data/golden/hall_chest_open_wide.png, hall_chest_open_43.png: the red-lined inside in its
// frame, the key at the top and the medal below it, the seal at the frame's top right). Emptied,
// the chest opens on its empty inside again, with its frame and the button to close it.
class TitleChest : public TitleInventory, public testing::WithParamInterface<bool> {
protected:
    TitleChest() : TitleInventory(GetParam() ? 1280 : 1024, 768) {}
    void shape(titletest::TitleApp& shaped) override
    {
        if (!GetParam())
            letterbox_four_by_three(shaped);
    }
    // The 4:3 screen shows the layout from x 128: a click there lands that much to the left.
    void click_at(const Point& layout_point) { click({layout_point.x() - app->mLetterboxX, layout_point.y()}); }
    bool press(const std::string& name)
    {
        const auto p = point_of(name);
        if (!p)
            return ADD_FAILURE() << name << " is not hit", false;
        click_at(*p);
        return true;
    }
    std::shared_ptr<kr::ContainerFrameSceneObject> frame() const
    {
        return kr::find_scene_object<kr::ContainerFrameSceneObject>(*scene(),
                                                                    kr::ContainerFrameSceneObject::name_for("chest"));
    }
};

TEST_P(TitleChest, TheHookOpensTheChestOnItsInsideAndIsUsedUpAndTheEmptiedChestShowsItsInsideAgain)
{
    ASSERT_TRUE(start());
    frames(8);
    ASSERT_TRUE(press("hook"));
    frames(2);
    ASSERT_TRUE(hand()->object_in_hand()) << "the hook in hand";
    ASSERT_TRUE(press("chest"));
    frames(30);
    const auto chest = kr::find_scene_object<kr::ContainerSceneObject>(*scene(), "chest");
    ASSERT_TRUE(chest && chest->is_open());
    EXPECT_FALSE(object_shown("hook")) << "the hook used up";
    EXPECT_FALSE(hand()->item_in_hand());

    // The close button, centred on the frame's top right corner, touches neither thing.
    const auto shown_frame = frame();
    ASSERT_TRUE(shown_frame);
    const auto* frame_picture = dynamic_cast<kr::ContainerFrameRenderable*>(shown_frame->renderable().get());
    ASSERT_TRUE(frame_picture);
    const kr::ContainerFrameRenderable& drawn = *frame_picture;
    const auto at = shown_frame->frame_position();
    const int bx = at.x() + drawn.button_offset().x(), by = at.y() + drawn.button_offset().y();
    const int bw = drawn.normal_image()->mWidth, bh = drawn.normal_image()->mHeight;
    for (const char* thing : {"key", "medal"})
        for (int y = by; y < by + bh; ++y)
            for (int x = bx; x < bx + bw; ++x)
                ASSERT_NE(kr::KestrelRoadSceneInputHandler::hit_test(*scene(), {x, y}, nullptr, false).get(),
                          kr::find_scene_object<kr::RenderableSceneObject>(*scene(), thing).get())
                    << thing << " under the close button at " << x << "," << y;
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height,
                                          GetParam() ? "hall_chest_open_wide" : "hall_chest_open_43");

    ASSERT_TRUE(press("medal"));
    wait_landed();
    ASSERT_TRUE(press("key"));
    wait_landed();
    frames(8);
    if (chest->is_open()) {
        click_at({bx + bw / 2, by + bh / 2});
        frames(8);
    }
    ASSERT_FALSE(chest->is_open());
    ASSERT_TRUE(press("chest"));
    frames(30);
    ASSERT_TRUE(chest->is_open());
    const auto again = frame();
    ASSERT_TRUE(again && again->is_visible());
    EXPECT_GT(again->frame_dimensions().width(), 100) << "the frame round the inside";
    EXPECT_GT(again->frame_dimensions().height(), 100);
    EXPECT_TRUE(object_shown("chest_inside"));
    click_at({bx + bw / 2, by + bh / 2});
    frames(8);
    EXPECT_FALSE(chest->is_open()) << "its close button closes it";
}

// The hook is a thin J: a click into its curve, between the tip and the shank, where a player
// aims at it (16, 30 in its 40 by 64 picture), takes it into the hand, as one on its stroke does.
TEST_P(TitleChest, AClickIntoTheHooksCurveTakesIt)
{
    ASSERT_TRUE(start());
    frames(8);
    const auto hook = kr::find_scene_object<kr::RenderableSceneObject>(*scene(), "hook");
    ASSERT_TRUE(hook);
    click_at({hook->position().x() + 16, hook->position().y() + 30});
    frames(2);
    ASSERT_TRUE(hand()->object_in_hand());
    EXPECT_EQ(hand()->object_in_hand().get(), hook.get());
}

INSTANTIATE_TEST_SUITE_P(Screens, TitleChest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Wide" : "FourByThree"; });

} // namespace
