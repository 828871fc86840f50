// The paged panel of the ferrowick_3 inventory and its dock: the page buttons, the hint pointers a
// page change drops, when the panels raise "activate_inventory" and "deactivate_inventory", the
// background's and the mask's transparent parts, the taps of touch mode and the dock's geometry.
#include "tests/game/play/inventory/InventoryFixture.h"

#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/logic/GameObjects.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/play/hints/HintGameObject.h"
#include "game/play/inventory/Ferrowick3InventoryControl.h"
#include "game/play/inventory/Ferrowick3InventoryGameObject.h"
#include "game/play/inventory/MacOSLikeInventoryControl.h"
#include "game/render/ImageRenderable.h"

#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/Graphics.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "tovak/popcap/gui/MacOSLikePanel.h"
#include "tovak/popcap/gui/PushButtons.h"

#include "support/TestSupport.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <functional>

using namespace playtest;
using tovak::math::Dimensions2;
using tovak::math::Point2;

namespace {

// Calls pixel(x, y) once per pixel and stores the colour row by row at y * w + x, so in a picture
// 40 wide the pixel (3, 2) goes to index 83. The top byte of a colour is its alpha: 0u is clear
// and 0xFF...... opaque.
void write_png(const std::string& file, int w, int h, const std::function<uint32_t(int, int)>& pixel)
{
    ImageLib::Image image;
    image.Create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.GetBits()[y * w + x] = pixel(x, y);
    testsupport::write_file(file, "");
    ImageLib::write_png(file, image);
}

// The game's pictures: the page buttons and a 1024 x 150 background whose 20-pixel corners are
// clear.
struct Pictures {
    // Members are destroyed in reverse order, so this folder goes last, after the resources and
    // the manager that were set up while it was the current folder.
    testsupport::TempDir dir;
    // Read before the constructor's body changes the folder, so the destructor has the old one to
    // go back to.
    std::string previous = win32::current_folder();
    tovak::resources::GroupResourceManager manager;
    std::shared_ptr<GameResources> resources;

    // The order matters: the current folder moves first because GameResources gets relative names
    // such as "data", and the pictures are written before load_descriptions() runs, so they are
    // already in place for it.
    Pictures()
    {
        win32::set_current_folder(dir.path());
        manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        manager.set_thread_count(0);
        manager.start("", "", 2);
        // This hands a pointer to a member to state outside the object, so the destructor has to
        // clear it before the manager is gone.
        tovak::popcap::set_group_resource_manager(&manager);
        const auto opaque = [](int, int) { return 0xFF806040u; };
        for (const char* name : {"inventory_prev_normal", "inventory_next_normal"})
            write_png(dir.file(std::string("data/gui/buttons/") + name + ".png"), 40, 40, opaque);
        // A pixel is clear only when it is near a side and also near the top or bottom: (5, 5)
        // gives 0, while (500, 5) and (5, 60) are opaque. The hit tests rely on these spots.
        write_png(dir.file("data/gui/interface/back.png"), 1024, 150,
                  [](int x, int y) { return (x < 20 || x >= 1004) && (y < 20 || y >= 130) ? 0u : 0xFF806040u; });
        // Only x counts here: the left half, up to x = 511, is opaque white and the right half is
        // clear at every height.
        write_png(dir.file("data/gui/interface/dock_mask.png"), 1024, 150,
                  [](int x, int) { return x < 512 ? 0xFFFFFFFFu : 0u; });
        resources = std::make_shared<GameResources>("data", "data_en", "fonts", "gui", "sounds");
        resources->load_descriptions();
    }
    // This body runs before any member is destroyed: first nothing points at the manager any more,
    // then its resources are released, and last the process leaves the temporary folder, which the
    // dir member can then clean up.
    ~Pictures()
    {
        tovak::popcap::set_group_resource_manager(nullptr);
        manager.release_all();
        win32::set_current_folder(previous);
    }
};

// A game whose inventory is set up by the given attributes and inner elements of its settings. It
// sends pointer events straight to the panel and notes in events, in order, each activation and
// deactivation raised. The listeners hold this, so a Row must not be copied or moved. Each test
// declares its Pictures first, so that they outlive the Row.
struct Row : Play {
    explicit Row(Pictures& pictures, const std::string& attributes, const std::string& inner = "")
        : Play("<root/>",
               "<root><gui><interface><inventory " + attributes + ">" + inner + "</inventory></interface></gui></root>",
               "<root/>", std::make_shared<Ferrowick3InventoryGameObject>())
    {
        // The resources and the input handler are set before make_app_window is dispatched, so
        // they are there for whatever the action builds. The listeners come after it, so events
        // starts empty for the test.
        session.set_resources(pictures.resources);
        scene->input_handler = handler;
        session.actions_dispatcher().dispatch(logic::BaseAction(ids::make_app_window));
        listener.add(ids::activate_inventory, [this](const logic::BaseAction&) { events.push_back("activate"); });
        listener.add(ids::deactivate_inventory, [this](const logic::BaseAction&) { events.push_back("deactivate"); });
    }
    // Touch mode is set through a free function and outlives a Row. Resetting it here also covers
    // a test that leaves early on a failed ASSERT, which would otherwise pass the mode on to the
    // next test.
    ~Row() { set_touch_mode(false); }
    // The items counter runs on between calls, so the names stay distinct: add(3) and then add(1)
    // place i0, i1, i2 and i3.
    void add(int count)
    {
        for (int i = 0; i < count; ++i)
            inventory->place_item(std::make_shared<InventoryItemGameObject>(hall_item("i" + std::to_string(items++))));
    }
    // Throws std::bad_cast if the inventory has another kind of control. The locked pointer is a
    // temporary, so the reference is good only as long as something else keeps the control alive.
    InventoryControl& panel() { return dynamic_cast<InventoryControl&>(*inventory->inventory_control().lock()); }
    // A screen position 10 pixels right of and below the slot's top left corner: the panel's
    // origin plus the slot's place within the panel.
    Point2<int> on_slot(int i)
    {
        const auto at = panel().panel_slot_position(i), origin = panel().absolute_position();
        return {origin.x() + at.x() + 10, origin.y() + at.y() + 10};
    }
    Point2<int> on_panel(int x, int y)
    {
        const auto origin = panel().absolute_position();
        return {origin.x() + x, origin.y() + y};
    }
    // The event as another control handled it (its address marks it), or as none did.
    template <class E>
    void send(E&& e, const tovak::popcap::Control* handled_by = nullptr)
    {
        // With no handler given the mark is 0. It is written on every send, so an event never
        // carries over a mark from before.
        e.set_handled(reinterpret_cast<uintptr_t>(handled_by));
        panel().process_event(e);
    }
    // The cursor moves before the event is built from the same input, so both agree on the
    // position. The contact is -1 unless given; tap() passes 0.
    void move(const Point2<int>& to, const tovak::popcap::Control* other = nullptr, int contact = -1)
    {
        input.set_cursor_position(to);
        send(tovak::popcap::PositionEvent(input, 0, 0, contact), other);
    }
    // The move comes first because the press and the release take no position of their own and
    // rely on the cursor it leaves in input.
    void tap(const Point2<int>& at)
    {
        move(at, nullptr, 0);
        send(tovak::popcap::SelectPressEvent(input, false, 0));
        send(tovak::popcap::SelectReleaseEvent(input, 0));
    }

    std::shared_ptr<KestrelRoadSceneInputHandler> handler = std::make_shared<KestrelRoadSceneInputHandler>();
    tovak::popcap::Input input;
    std::vector<std::string> events;
    int items = 0;
};

} // namespace

// 10 items in 4 slots: pages of 4, the last one ending at the last item.
TEST(Ferrowick3InventoryControl, PagesMoveByTheSlotCountAndDropTheHintPointers)
{
    Pictures pictures;
    Row p(pictures, R"(slots_count="4")");
    auto& row = dynamic_cast<Ferrowick3InventoryControl&>(p.panel());
    ASSERT_TRUE(row.prev_button());
    ASSERT_TRUE(row.next_button());
    auto hint = std::make_shared<HintGameObject>();
    p.game->add_game_object(hint);
    p.add(10);
    // Placing items can move the page, so the start is set outright; the steps below count from
    // item 0.
    p.inventory->set_first_visible(0);
    // The buttons take their enabled state from the page during an update, so one is run before
    // each look at them.
    row.update(0);
    EXPECT_FALSE(row.prev_button()->is_enabled());
    std::vector<int> firsts;
    for (int i = 0; i < 2; ++i) {
        // Each round needs a new marker, since the page change has killed the one before.
        auto marker = std::make_shared<ImageRenderable>(nullptr);
        hint->show_hint_renderable(marker, 1, false, false);
        row.next_page();
        EXPECT_TRUE(marker->is_dead());
        firsts.push_back(p.inventory->first_visible());
    }
    row.update(0);
    EXPECT_FALSE(row.next_button()->is_enabled());
    EXPECT_TRUE(row.prev_button()->is_enabled());
    for (int i = 0; i < 2; ++i) {
        row.previous_page();
        firsts.push_back(p.inventory->first_visible());
    }
    // From 0 a page forward gives 4; the next would be 8, but the last full page starts at 10 - 4
    // = 6. Going back, 6 - 4 = 2, and 2 - 4 would be negative, so it stops at 0.
    EXPECT_EQ(firsts, (std::vector<int>{4, 6, 2, 0}));
}

TEST(Ferrowick3InventoryControl, MovesOntoThePanelActivateAndAnotherControlOverItDeactivates)
{
    Pictures pictures;
    Row p(pictures, R"(slots_count="4")");
    auto& row = dynamic_cast<Ferrowick3InventoryControl&>(p.panel());
    p.add(2);
    p.move(p.on_panel(5, 60));
    p.move(p.on_slot(0));
    p.move(p.on_slot(1));
    // Three moves over the panel raise one event: it marks the entry, not each move.
    EXPECT_EQ(p.events, std::vector<std::string>{"activate"});
    EXPECT_TRUE(row.cursor_in_rect());
    // The panel's own page button over it keeps it; another control closes it.
    p.move(p.on_slot(1), row.next_button().get());
    EXPECT_EQ(p.events, std::vector<std::string>{"activate"});
    // Serves only by its address, as a handler that is not one of the panel's own buttons.
    tovak::popcap::Control other;
    p.move(p.on_slot(1), &other);
    EXPECT_EQ(p.events, (std::vector<std::string>{"activate", "deactivate"}));
    EXPECT_FALSE(row.cursor_in_rect());
    // Not in touch mode: there the moves open nothing.
    set_touch_mode(true);
    // The cursor first leaves for the screen's corner, so the next move is a fresh entry, which
    // outside touch mode would activate the panel.
    p.move({0, 0});
    p.move(p.on_slot(0));
    EXPECT_EQ(p.events.size(), 2u);
}

TEST(Ferrowick3InventoryControl, TheBackgroundsClearCornersAreNotThePanelUnlessByRect)
{
    Pictures pictures;
    for (const auto& [by_rect, corner] : {std::pair<const char*, bool>{"false", false}, {"true", true}}) {
        Row p(pictures, std::string(R"(background="interface/back" inside_by_rect=")") + by_rect + "\"");
        Sexy::MemoryImage canvas(1024, 150);
        Sexy::Graphics g(&canvas);
        p.panel().draw(g); // loads the background
        // The point (5, 5) lies in a clear corner, so it misses when pixels decide and hits when
        // the rectangle does.
        EXPECT_EQ(p.panel().hit_test(p.on_panel(5, 5)), corner) << by_rect;
        EXPECT_TRUE(p.panel().hit_test(p.on_panel(500, 5))) << by_rect;
        p.handler->lock_input(false, false); // a locked scene takes no input
        EXPECT_FALSE(p.panel().hit_test(p.on_panel(500, 5))) << by_rect;
    }
}

// A tap outside the slots closes the open panel and opens the closed one, unless the lock holds it.
TEST(Ferrowick3InventoryControl, TouchTapsOutsideTheSlotsOpenAndClose)
{
    Pictures pictures;
    Row p(pictures, R"(slots_count="4")");
    p.add(1);
    set_touch_mode(true);
    const auto shower = p.inventory->show_controller().lock();
    p.tap(p.on_panel(1000, 140));
    EXPECT_EQ(p.events, std::vector<std::string>{"activate"});
    // A full second lets the panel finish opening. The second tap closes only an open panel, hence
    // the ASSERT on the state before it.
    p.update(1.0f);
    ASSERT_EQ(shower->state(), InventoryShowController::opened);
    p.tap(p.on_panel(1000, 140));
    EXPECT_EQ(p.events, (std::vector<std::string>{"activate", "deactivate"}));
    // Cleared so that the last check sees only what the lock and the tap after it raise.
    p.events.clear();
    p.inventory->open(); // the lock holds it open
    p.update(1.0f);
    p.tap(p.on_panel(1000, 140));
    EXPECT_TRUE(p.events.empty());
}

// The dock: one place more than the items, the next one half a slot and half the item offset on.
TEST(MacOSLikeInventoryControl, PanelSlotsFollowTheDockItems)
{
    Pictures pictures;
    Row empty(pictures, R"(inventory_type="mac_os_like")");
    auto& dock = dynamic_cast<MacOSLikeInventoryControl&>(empty.panel());
    dock.panel()->set_position({10, 0});
    dock.panel()->set_dimensions({800, 100});
    dock.update(0);
    ASSERT_EQ(dock.panel_slot_count(), 1);
    // The side is the start scale times the panel's height of 100, cut down to a whole number.
    const int side = int(dock.panel()->start_scale() * 100);
    EXPECT_EQ(dock.panel_slot_dimensions(0), Dimensions2<int>(side, side));
    // With a side of 50 the place would be at x = 10 + 750 / 2 = 385 and y = 50, centred across
    // and resting on the bottom edge; set_centered(true) below lifts it to y = 25.
    EXPECT_EQ(dock.panel_slot_position(0), Point2<int>(10 + (800 - side) / 2, 100 - side));
    dock.panel()->set_centered(true);
    EXPECT_EQ(dock.panel_slot_position(0), Point2<int>(10 + (800 - side) / 2, (100 - side) / 2));

    Row p(pictures, R"(inventory_type="mac_os_like")");
    auto& three = dynamic_cast<MacOSLikeInventoryControl&>(p.panel());
    p.add(3);
    three.update(0);
    ASSERT_EQ(three.slot_controls().size(), 3u);
    EXPECT_EQ(three.panel_slot_count(), 4);
    const auto last = three.slot_controls()[2]->position();
    const auto at = three.panel()->position();
    const auto size = three.panel_slot_dimensions(2);
    const int m = int(three.panel()->control_offset() + 0.5f);
    // The width and the rounded offset are added before halving, which matters for odd values: 51
    // and 9 give 30, while halving each on its own would give 29.
    EXPECT_EQ(three.panel_slot_position(3), Point2<int>(at.x() + last.x() + (size.width() + m) / 2, at.y() + last.y()));
    // Adding an item lays all of them out again.
    p.add(1);
    three.update(0);
    EXPECT_EQ(three.slot_controls().size(), 4u);
    EXPECT_EQ(three.panel_slot_count(), 5);
}

// A move over a gap between the items goes on to the controls below; the mask is read where the
// background is drawn, "back_image_offset_y" lower.
TEST(MacOSLikeInventoryControl, GapsPassMovesThroughAndTheMaskLinesUpWithTheBackground)
{
    Pictures pictures;
    Row p(pictures, R"(inventory_type="mac_os_like" inside_by_mask="interface/dock_mask")",
          R"(<mac_os_like_panel back_image_offset_y="30"/>)");
    auto& dock = dynamic_cast<MacOSLikeInventoryControl&>(p.panel());
    ASSERT_TRUE(dock.mask_image());
    EXPECT_EQ(dock.back_image_offset_y(), 30);
    // With the mask 30 lower, (100, 40) reads its pixel (100, 10) in the white half and (600, 40)
    // reads (600, 10) in the clear half.
    EXPECT_TRUE(dock.hit_test(p.on_panel(100, 40)));
    EXPECT_FALSE(dock.hit_test(p.on_panel(600, 40)));
    EXPECT_FALSE(dock.hit_test(p.on_panel(100, 10))); // above the mask, which starts 30 lower

    Row gaps(pictures, R"(inventory_type="mac_os_like")");
    auto& row = dynamic_cast<MacOSLikeInventoryControl&>(gaps.panel());
    gaps.add(2);
    row.panel()->set_dimensions({800, 100});
    // This update makes the slot controls for the two items; the panel's own update can place them
    // only after that, and the positions read below depend on both.
    row.update(0);
    row.panel()->update(0); // the dock lays its items out
    const auto first = row.slot_controls()[0]->absolute_position();
    gaps.input.set_cursor_position({first.x() + 2, first.y() + 2});
    // Built here and not through move(), because send() drops the result and the test needs its
    // handled flag.
    tovak::popcap::PositionEvent on_item(gaps.input, 0, 0, -1);
    EXPECT_TRUE(row.process_event(on_item).handled);
    const auto second = row.slot_controls()[1]->absolute_position();
    // Half way between the first item's right edge and the second's left edge: with edges at 150
    // and 160 the probe is at 155. Without a gap it would land on an item, which the ASSERT rules
    // out.
    const int gap_x = (first.x() + row.slot_controls()[0]->dimensions().width() + second.x()) / 2;
    ASSERT_LT(first.x() + row.slot_controls()[0]->dimensions().width(), second.x()) << "the items have a gap";
    gaps.input.set_cursor_position({gap_x, first.y() + 2});
    tovak::popcap::PositionEvent on_gap(gaps.input, 0, 0, -1);
    EXPECT_FALSE(row.process_event(on_gap).handled);
    // The move over the gap, though passed on, counts neither as leaving the dock nor as a new
    // entry.
    EXPECT_EQ(gaps.events, std::vector<std::string>{"activate"});
}

// In touch mode a tap on the dock beside its items closes it once open; a tap on an item while
// another is in hand drops that one where it is, without flying it back.
TEST(MacOSLikeInventoryControl, TouchTapsCloseTheOpenDockAndDropTheItemInHand)
{
    Pictures pictures;
    Row p(pictures, R"(inventory_type="mac_os_like")");
    auto& dock = dynamic_cast<MacOSLikeInventoryControl&>(p.panel());
    p.add(2);
    dock.panel()->set_dimensions({800, 100});
    set_touch_mode(true);
    dock.update(0);
    dock.panel()->update(0);
    const auto shower = p.inventory->show_controller().lock();
    // Opened through the controller, which raises no event itself: the move below is what brings
    // the first "activate".
    shower->activate();
    p.update(1.0f);
    ASSERT_EQ(shower->state(), InventoryShowController::opened);
    const auto beside = p.on_panel(790, 90);
    // Makes sure the point, near the dock's lower right corner, is over no item; otherwise the
    // press would test the other rule.
    ASSERT_EQ(dock.inventory_slot_at({790, 90}), -1);
    p.move(beside, nullptr, 0);
    EXPECT_EQ(p.events, std::vector<std::string>{"activate"});
    p.input.set_cursor_position(beside);
    // The press alone closes the dock; no release is sent.
    p.send(tovak::popcap::SelectPressEvent(p.input, false, 0));
    EXPECT_EQ(p.events, (std::vector<std::string>{"activate", "deactivate"}));
    EXPECT_FALSE(dock.cursor_in_rect());

    const auto held = std::dynamic_pointer_cast<InventorySlotGameObject>(p.inventory->slot_item(0).lock());
    p.handler->take_item_from_inventory(held, false, true);
    // Without an item really in hand the checks after the press would pass for nothing.
    ASSERT_TRUE(p.handler->item_in_hand());
    const auto second = dock.slot_controls()[1]->absolute_position();
    const Point2<int> on_second(second.x() + 2, second.y() + 2);
    p.move(on_second, nullptr, 0);
    p.input.set_cursor_position(on_second);
    tovak::popcap::SelectPressEvent press(p.input, false, 0);
    EXPECT_FALSE(dock.process_event(press).handled); // on to the selection of the tapped item
    EXPECT_FALSE(p.handler->item_in_hand());
    EXPECT_FALSE(p.handler->returning_item());
}
