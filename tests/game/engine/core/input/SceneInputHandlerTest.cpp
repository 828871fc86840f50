// The scene input handler: its distances and gates, presses and clicks on the topmost object, miss
// clicks, the drag block, the tap-hold, input locks and their stored form, and the cursors it sends.
#include "tests/support/engine/input/InputTestObjects.h"

#include "game/logic/LuaGameWrapper.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

namespace {

using namespace inputtest;

// Feeds pointer, touch and script commands to the scene input handler and compares what comes out:
// counters on the scene objects, and the cursors, sounds and custom actions the Bench records.
// Positions are set before buttons, because presses and releases act at the current pointer
// position. Objects and exits compete by depth for the pointer, while locks, a drag block or touch
// input change what a press or move may do. The helpers turn the handler's stored form into bytes
// and back, so that good, odd and cut records can be loaded directly.
std::string handler_form(const kr::KestrelRoadSceneInputHandler& h)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    h.save(out);
    return buf.str();
}

// Loads into a handler that may already hold locks, which lets a test see what a record leaves of
// the earlier state. A string shorter than eight bytes makes the stream end inside the record.
void load_form(kr::KestrelRoadSceneInputHandler& h, const std::string& bytes)
{
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    h.load(in);
}

// Builds a record by hand: two little-endian 32-bit words, eight bytes in all. In the handler's
// form the first is the form's number and the second the count of saved locks.
std::string words(int32_t a, int32_t b)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    out.write_i32_le(a);
    out.write_i32_le(b);
    return buf.str();
}

TEST(SceneInputHandler, PixelDistancesAreTruncated)
{
    // The root of 4*4 + 4*5 rounds would hide nothing, but (4, 4) gives 5.66 and must stay 5,
    // where rounding gives 6. (18, 23) gives 29.2 and (18, 24) exactly 30, the pair the drag block
    // test uses on both sides of its radius.
    const struct {
        Point a, b;
        int distance;
    } cases[] = {
        {{0, 0}, {4, 4}, 5}, {{0, 0}, {4, 5}, 6}, {{0, 0}, {18, 23}, 29}, {{0, 0}, {18, 24}, 30}, {{3, 3}, {3, 3}, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(kr::pixel_distance(c.a, c.b), c.distance) << c.b.x() << ", " << c.b.y();
}

TEST(SceneInputHandler, AttachAnnouncesTheHandlerOnce)
{
    Bench bench;
    std::vector<logic::BaseInputHandler*> seen;
    // Registered after the Bench has attached the game once, so the list holds just the
    // announcement of the second attach.
    logic::PacketActionRegistrator c(&bench.session.actions_dispatcher());
    c.add(tovak::popcap_game::ids::attach_input_handler, [&](const logic::BaseAction& a) {
        seen.push_back(static_cast<const logic::InputHandlerAction&>(a).handler);
    });
    bench.session.detach_game();
    bench.session.attach_game(bench.game, false);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], &bench.handler());
}

TEST(SceneInputHandler, ReleaseOverThePressedTopmostObjectClicksItOnce)
{
    Bench bench;
    auto a = std::make_shared<Box<>>("a", 1, 0, 0, 200, 200);
    auto b = std::make_shared<Box<>>("b", 2, 0, 0, 20, 20);
    bench.scene->add_object(a);
    bench.scene->add_object(b);
    // The point lies in both boxes; b has the greater depth, 2 against 1, and takes the press and
    // the click alone.
    bench.press_at({10, 10});
    bench.release_at({10, 10});
    EXPECT_EQ(b->presses, 1);
    EXPECT_EQ(b->clicks, 1);
    EXPECT_EQ(a->presses + a->clicks, 0);
    ASSERT_EQ(bench.pressed.size(), 1u);
    EXPECT_EQ(bench.pressed[0], b.get());
    // b has no actions for its state: its click is still judged a miss.
    EXPECT_EQ(bench.sounds, std::vector<std::string>{"miss_click"});

    bench.sounds.clear();
    bench.press_at({10, 10});
    // A click needs press and release over the same object. Here b was pressed and a is under the
    // release, so neither is clicked and the miss sounds.
    bench.release_at({100, 100}); // over a only
    EXPECT_EQ(b->clicks, 1);
    EXPECT_EQ(a->clicks, 0);
    EXPECT_EQ(bench.sounds, std::vector<std::string>{"miss_click"});

    bench.sounds.clear();
    // One empty set of properties is enough: the existence of an action for the state decides, not
    // its content.
    a->set_state_actions({std::make_shared<tovak::popcap_game::NamedProperties>()});
    bench.press_at({100, 100});
    bench.release_at({100, 100});
    EXPECT_EQ(a->clicks, 1);
    EXPECT_TRUE(bench.sounds.empty()); // an object with actions for its state is no miss
}

TEST(SceneInputHandler, HiddenAndBelowInterfaceObjectsAreSkippedByTheHitTest)
{
    Bench bench;
    auto low = std::make_shared<Box<>>("low", 1, 0, 0, 50, 50);
    auto high = std::make_shared<Box<>>("high", 5, 0, 0, 50, 50);
    bench.scene->add_object(low);
    bench.scene->add_object(high);
    EXPECT_EQ(kr::KestrelRoadSceneInputHandler::hit_test(*bench.scene, {5, 5}, nullptr, false), high);
    // The third argument is an object to look past, so the one beneath it is found.
    EXPECT_EQ(kr::KestrelRoadSceneInputHandler::hit_test(*bench.scene, {5, 5}, high.get(), false), low);
    // The last argument restricts the search by render layer: neither object qualifies until low
    // is put on layer 2, and then low is found although high lies deeper in front.
    EXPECT_EQ(kr::KestrelRoadSceneInputHandler::hit_test(*bench.scene, {5, 5}, nullptr, true), nullptr);
    low->set_render_layer(2);
    EXPECT_EQ(kr::KestrelRoadSceneInputHandler::hit_test(*bench.scene, {5, 5}, nullptr, true), low);
    high->set_visible(false);
    EXPECT_EQ(kr::KestrelRoadSceneInputHandler::hit_test(*bench.scene, {5, 5}, nullptr, false), low);
    EXPECT_EQ(kr::KestrelRoadSceneInputHandler::hit_test(*bench.scene, {60, 5}, nullptr, false), nullptr);
}

TEST(SceneInputHandler, AContainersItemTakesThePointerOnlyInsideTheFrame)
{
    // The frame is never stored in this test, so its save and load do nothing.
    struct Frame : kr::ContainerFrameSceneObject {
        void save(tovak::io::OStream&) const override {}
        void load(tovak::io::IStream&) override {}
        const char* class_name() const override { return "class inputtest::Frame"; }
    };
    Bench bench;
    auto under = std::make_shared<Box<>>("under", 1, 0, 0, 100, 100);
    auto key = std::make_shared<Box<>>("key", 3, 0, 0, 100, 100);
    auto chest = std::make_shared<Box<kr::ContainerSceneObject>>("chest", 2, 200, 200, 210, 210);
    // The item is listed by its name, and the frame carries the chest's name at the end of its
    // own. No pointers tie the three together here.
    chest->items().insert("key");
    auto frame = std::make_shared<Frame>();
    frame->set_name("container/frame/chest");
    // Position 10 and size 20 cover the pixels 10 to 29 on both axes; 30 is already outside.
    frame->set_frame_position({10, 10});
    frame->set_frame_dimensions({20, 20});
    for (const logic::SceneObjectPtr& o : std::vector<logic::SceneObjectPtr>{under, key, chest, frame})
        bench.scene->add_object(o);
    EXPECT_EQ(kr::KestrelRoadSceneInputHandler::hit_test(*bench.scene, {10, 10}, nullptr, false), key);
    EXPECT_EQ(kr::KestrelRoadSceneInputHandler::hit_test(*bench.scene, {29, 29}, nullptr, false), key);
    // The key's own box still covers this point and its depth of 3 beats the 1 of under, so the
    // frame alone keeps it from being hit.
    EXPECT_EQ(kr::KestrelRoadSceneInputHandler::hit_test(*bench.scene, {30, 29}, nullptr, false), under);
    EXPECT_EQ(kr::KestrelRoadSceneInputHandler::hit_test(*bench.scene, {5, 5}, nullptr, false), under);
}

TEST(SceneInputHandler, APressWhileLockedOnlyHoldsTheButtonAndItsReleaseDropsThePress)
{
    Bench bench;
    auto b = std::make_shared<Box<>>("b", 1, 0, 0, 20, 20);
    bench.scene->add_object(b);
    bench.press_at({10, 10});
    ASSERT_EQ(bench.handler().pressed_object(), b);
    // The lock comes between press and release. The release must then forget the pressed object
    // without a click, or the press would wait for a later release.
    bench.handler().lock_input(false, false);
    bench.handler().mouse_up(false);
    EXPECT_EQ(bench.handler().pressed_object(), nullptr);
    EXPECT_EQ(b->clicks, 0);
    // The button is noted as held although the object gets no second press.
    bench.handler().mouse_down(false);
    EXPECT_TRUE(bench.handler().button_down());
    EXPECT_EQ(b->presses, 1);
    EXPECT_TRUE(bench.sounds.empty());
}

TEST(SceneInputHandler, LocksCountAndNeverGoBelowNone)
{
    Bench bench;
    auto& h = bench.handler();
    // The first argument is true to remove a lock and false to add one; the second chooses the
    // saved counter over the script's. Two added and one removed leave one, so the input stays
    // off.
    h.lock_input(false, false);
    h.lock_input(false, false);
    h.lock_input(true, false);
    EXPECT_FALSE(h.input_enabled());
    EXPECT_EQ(bench.cursors.back(), "disabled");
    h.lock_input(true, false);
    EXPECT_TRUE(h.input_enabled());
    EXPECT_EQ(bench.cursors.back(), "normal");
    h.lock_input(true, false); // none held: ignored
    EXPECT_EQ(h.script_locks(), 0);
    // Shows that the ignored removal left 0 and not -1, from which this lock would reach 0 and
    // leave the input enabled.
    h.lock_input(false, false);
    EXPECT_FALSE(h.input_enabled());

    // One script lock and one saved lock are held now, and the form carries the saved one alone.
    h.lock_input(false, true);
    EXPECT_EQ(handler_form(h), words(2, 1));
    h.lock_input(true, true);
    h.lock_input(true, true);
    EXPECT_EQ(h.saved_locks(), 0);
    // Takes away the last script lock. The loop below expects the input to be enabled exactly when
    // the loaded count is 0, which a lock left here would spoil.
    h.lock_input(true, false);

    const struct {
        std::string bytes;
        int32_t locks;
    } stored[] = {
        {words(2, 2), 2},
        {words(2, -3), 0},
        {words(0, 5), 0},
        // The older form's locks were the diary's and the map's, whose windows load closed.
        {words(1, 2), 0},
        {words(1, 1), 0},
        {words(1, -3), 0},
        // Counts no lock_input makes: the next lock would overflow the counter.
        {words(2, INT32_MAX), 0},
        {words(2, kr::KestrelRoadSceneInputHandler::most_locks + 1), 0},
        {words(2, kr::KestrelRoadSceneInputHandler::most_locks), kr::KestrelRoadSceneInputHandler::most_locks},
        // A cut record holds no lock, whatever the handler held before.
        {words(2, 3).substr(0, 7), 0},
        {words(2, 3).substr(0, 4), 0}};
    for (const auto& s : stored) {
        // Starts each case with one saved lock, so that a refused or cut record has to clear the
        // count and cannot pass by leaving it alone.
        load_form(h, words(2, 1));
        load_form(h, s.bytes);
        EXPECT_EQ(h.saved_locks(), s.locks) << testing::PrintToString(s.bytes);
        EXPECT_EQ(h.input_enabled(), s.locks == 0);
    }

    // At the most locks a counter holds, a further lock is not counted; the removals still count.
    load_form(h, words(2, kr::KestrelRoadSceneInputHandler::most_locks));
    // The counter is full and stays so; the removal after it then brings it to one below the most,
    // with no debt for the uncounted lock.
    h.lock_input(false, true);
    EXPECT_EQ(h.saved_locks(), kr::KestrelRoadSceneInputHandler::most_locks);
    h.lock_input(true, true);
    EXPECT_EQ(h.saved_locks(), kr::KestrelRoadSceneInputHandler::most_locks - 1);
    // Two more than fit: the script's counter stops at the same limit, apart from the saved one.
    for (int32_t i = 0; i < kr::KestrelRoadSceneInputHandler::most_locks + 2; ++i)
        h.lock_input(false, false);
    EXPECT_EQ(h.script_locks(), kr::KestrelRoadSceneInputHandler::most_locks);
}

TEST(SceneInputHandler, EnableInputAndCursorCommands)
{
    Bench bench;
    auto& h = bench.handler();
    // Without properties the command enables the input, and with no lock held that changes
    // nothing.
    bench.custom("enable_input", {});
    EXPECT_TRUE(h.input_enabled());
    // need_save is left out and the lock still lands in the saved counter, which is why the copy
    // loaded below is locked too.
    bench.custom("enable_input", {{"enable", "false"}});
    EXPECT_EQ(h.saved_locks(), 1);
    auto loaded = std::make_shared<kr::KestrelRoadSceneInputHandler>();
    load_form(*loaded, handler_form(h));
    EXPECT_FALSE(loaded->input_enabled());
    bench.custom("enable_input", {{"enable", "true"}, {"need_save", "true"}});
    EXPECT_TRUE(h.input_enabled());

    bench.cursors.clear();
    bench.custom("set_cursor", {{"cursor_name", "hand"}});
    // A cursor equal to the last one sent is not sent again, and the command with the longer name
    // is not taken for set_cursor. One entry is left of the three commands.
    bench.custom("set_cursor", {{"cursor_name", "hand"}});
    bench.custom("set_cursorx", {{"cursor_name", "eye"}});
    EXPECT_EQ(bench.cursors, std::vector<std::string>{"hand"});
    // A new attach forgets the last cursor sent, so the same name goes out once more.
    bench.session.detach_game();
    bench.session.attach_game(bench.game, false);
    bench.custom("set_cursor", {{"cursor_name", "hand"}});
    EXPECT_EQ(bench.cursors, (std::vector<std::string>{"hand", "hand"}));

    bench.custom("set_permanent_cursor", {{"cursor_name", "eye"}});
    // There is no object here, so a move would pick the normal cursor; the permanent one takes its
    // place.
    h.set_cursor_position({40, 40}, false);
    EXPECT_EQ(bench.cursors.back(), "eye");
    bench.custom("set_permanent_cursor", {{"cursor_name", ""}});
    EXPECT_EQ(bench.cursors.back(), "eye");
    // The cursor is chosen anew on this move of one pixel; until then the last one sent was still
    // the eye.
    h.set_cursor_position({41, 40}, false);
    EXPECT_EQ(bench.cursors.back(), "normal");

    // The command leaves a pending request with its choice of flight, which the handler keeps for
    // later.
    bench.custom("reset_item_in_hand", {{"need_fly_back", "false"}});
    EXPECT_TRUE(h.reset_pending());
    EXPECT_FALSE(h.reset_with_fly_back());
}

TEST(SceneInputHandler, HoverFollowsTheObjectUnderThePointerAndPicksItsCursor)
{
    Bench bench;
    auto a = std::make_shared<Box<>>("a", 1, 0, 0, 20, 20);
    auto chest = std::make_shared<Box<kr::ContainerSceneObject>>("chest", 1, 50, 0, 70, 20);
    a->set_cursor("magnifier");
    bench.scene->add_object(a);
    bench.scene->add_object(chest);
    auto& h = bench.handler();
    h.set_cursor_position({5, 5}, false);
    EXPECT_EQ(bench.cursors.back(), "magnifier");
    EXPECT_EQ(h.hovered_object(), a);
    // The step from a to the chest tells a that the pointer left and the chest that it came. The
    // chest names no cursor of its own and gets the one for containers.
    h.set_cursor_position({55, 5}, false);
    EXPECT_EQ(bench.cursors.back(), "open_container");
    EXPECT_EQ(a->leaves, 1);
    EXPECT_EQ(chest->overs, 1);
    chest->set_enabled(false);
    // A disabled container is shown with the plain cursor, seen on the next move over it.
    h.set_cursor_position({56, 5}, false);
    EXPECT_EQ(bench.cursors.back(), "normal");
    h.set_cursor_position({100, 100}, false);
    EXPECT_EQ(h.hovered_object(), nullptr);
    EXPECT_EQ(chest->leaves, 1);

    // The pointer returns to a, yet its count of overs stays at the 1 from the start.
    bench.game->enable_update(false); // the game is not running: only the plain cursor
    h.set_cursor_position({5, 5}, false);
    EXPECT_EQ(bench.cursors.back(), "normal");
    EXPECT_EQ(a->overs, 1);
    bench.game->enable_update(true);
}

TEST(SceneInputHandler, TheDragBlockIgnoresNearMovesAndAllTouchMovesUntilAFarMove)
{
    Bench bench;
    auto& h = bench.handler();
    h.set_cursor_position({0, 0}, false);
    // The block is centred on the current pointer, (0, 0). A move to distance 29 keeps it, and one
    // to 30, equal to the radius, lifts it.
    h.block_drag_in_radius(30);
    h.set_cursor_position({18, 23}, false);
    EXPECT_EQ(h.drag_block_radius(), 30);
    h.set_cursor_position({18, 24}, false);
    EXPECT_EQ(h.drag_block_radius(), 0);

    struct TouchBox : Box<> {
        using Box::Box;
        void on_touch_move(int32_t, const Point&) override { ++touch_moves; }
        int touch_moves = 0;
    };
    auto box = std::make_shared<TouchBox>("box", 1, 0, 0, 10, 10);
    bench.scene->add_object(box);
    h.set_cursor_position({0, 0}, false);
    h.block_drag_in_radius(30);
    // About 707 pixels from the centre, far beyond the radius of 30. A touch move does not lift
    // the block by distance as a pointer move does.
    Point far(500, 500);
    h.touch_move(0, far, false); // ignored at any distance
    EXPECT_EQ(box->touch_moves, 0);
    // The release ends the block, and the very same touch move now arrives. The point is outside
    // the 10 by 10 box, so delivery does not depend on the finger being over the object.
    h.mouse_up(false);
    EXPECT_EQ(h.drag_block_radius(), 0);
    h.touch_move(0, far, false);
    EXPECT_EQ(box->touch_moves, 1);
}

// Counts the moves the handler reports to itself.
struct MoveCounter : kr::KestrelRoadSceneInputHandler {
    // Notes the position at the time of the call and then passes the move on, so the handler
    // behaves as it would without the counter.
    void mouse_move(bool handled) override
    {
        moves.push_back(current_position());
        KestrelRoadSceneInputHandler::mouse_move(handled);
    }
    std::vector<Point> moves;
};

TEST(SceneInputHandler, AFingerHeldStillGivesTwoMovesAndAMovedOneNone)
{
    // The finger stays at (40, 40) in the first round and slides 6 pixels to (46, 40) in the
    // second, which is enough to end the hold.
    for (int moved : {0, 6}) {
        Bench bench;
        auto h = std::make_shared<MoveCounter>();
        bench.scene->add_object(h);
        Point p(40, 40);
        h->set_cursor_position(p, false);
        h->touch_down(0, p, false, true);
        Point q(40 + moved, 40);
        h->set_cursor_position(q, false);
        h->touch_move(0, q, false);
        // Drops the moves made by the setup, leaving those that come from update.
        h->moves.clear();
        h->update(0.3f);
        h->update(0.3f);
        h->update(0.3f);
        // The hold steps 30 pixels to the right and then back to where the finger is. Three
        // updates, 0.9 seconds in all, give this pair once and do not repeat it.
        if (moved == 0)
            EXPECT_EQ(h->moves, (std::vector<Point>{{70, 40}, {40, 40}}));
        else
            EXPECT_TRUE(h->moves.empty());
        bench.scene->remove_object(h.get());
    }
}

} // namespace

namespace {

// The result starts as a marker text that no test expects, so a property that is not filled in
// does not look like an empty one.
std::string value_of(const tovak::popcap_game::NamedProperties& p, const char* key)
{
    std::string v = "<none>";
    p.get_text(tovak::BasicStrDup(std::string(key)), v);
    return v;
}

TEST(SceneInputHandler, PressAndReleaseOverOneExitChangeTheSceneUnlessAnObjectCoversIt)
{
    Bench bench;
    auto exit = std::make_shared<kr::SceneExitRectsHolder::ExitRectData>();
    exit->name = "to_attic";
    exit->target_scene = "attic";
    exit->effect = "fade";
    exit->hard_effect = "fade";
    exit->cursor = "exit_up";
    exit->deep_level = 10;
    exit->position = {0, 0};
    exit->dimensions = {50, 50};
    bench.scene->exit_rects().exits()["to_attic"] = exit;
    // Lies inside the exit's lower right corner, with depth 20 against the exit's 10.
    auto cover = std::make_shared<Box<>>("cover", 20, 40, 40, 50, 50);
    bench.scene->add_object(cover);

    auto& h = bench.handler();
    h.set_cursor_position({10, 10}, false);
    EXPECT_EQ(bench.cursors.back(), "exit_up");
    EXPECT_EQ(h.exit_under_pointer(), "to_attic");
    bench.press_at({10, 10});
    EXPECT_EQ(h.pressed_exit(), "to_attic");
    bench.release_at({10, 10});
    ASSERT_EQ(bench.customs.size(), 1u);
    const auto& change = bench.customs[0];
    EXPECT_EQ(change.name.str(), "change_scene");
    EXPECT_EQ(value_of(change, "name"), "attic");
    EXPECT_EQ(value_of(change, "effect"), "fade");
    // This and the delay are not set on the exit: the handler adds them to the action itself, as
    // texts.
    EXPECT_EQ(value_of(change, "start_new"), "false");
    EXPECT_EQ(value_of(change, "action_delay"), "-1");
    EXPECT_TRUE(bench.sounds.empty()); // a release after a press over an exit is no miss

    bench.press_at({10, 10});
    // y = 60 is below the exit's edge at 50. The count of 1 is still the change from the first
    // click.
    bench.release_at({20, 60}); // left the exit: nothing, and no miss either
    EXPECT_EQ(bench.customs.size(), 1u);
    EXPECT_TRUE(bench.sounds.empty());

    // At (45, 45) both are under the pointer and the greater depth wins, so the cover is clicked
    // and no scene change is added.
    bench.press_at({45, 45}); // the object in front covers the exit
    bench.release_at({45, 45});
    EXPECT_EQ(bench.customs.size(), 1u);
    EXPECT_EQ(cover->clicks, 1);
}

TEST(SceneInputHandler, InTouchInputTheFirstTapOnAnExitOnlySelectsIt)
{
    kr::set_touch_mode(true);
    Bench bench;
    // The selection is kept by this game object and not by the handler, so it has to be in the
    // game before the first tap.
    auto touch = std::make_shared<kr::BaseTouchModeGameObject>();
    bench.game->add_game_object(touch);
    auto exit = std::make_shared<kr::SceneExitRectsHolder::ExitRectData>();
    exit->name = "to_attic";
    exit->target_scene = "attic";
    exit->deep_level = 10;
    exit->position = {0, 0};
    exit->dimensions = {50, 50};
    bench.scene->exit_rects().exits()["to_attic"] = exit;
    auto& h = bench.handler();
    // One finger gives both touch and mouse events. The position comes first, and the touch event
    // goes ahead of the mouse event on the way down and up.
    auto tap = [&](Point p) {
        h.set_cursor_position(p, false);
        h.touch_down(0, p, false, true);
        h.mouse_down(false);
        h.touch_up(0, p, false);
        h.mouse_up(false);
    };
    tap({10, 10});
    EXPECT_TRUE(bench.customs.empty());
    EXPECT_EQ(touch->selected_exit(), "to_attic");
    // The exit is selected by now, so the same tap goes through it.
    tap({10, 10});
    ASSERT_EQ(bench.customs.size(), 1u);
    EXPECT_EQ(bench.customs[0].name.str(), "change_scene");
    tap({200, 200});
    EXPECT_EQ(touch->selected_exit(), "") << "a tap elsewhere drops the selection";
    kr::set_touch_mode(false);
}

// A tap near an exit's hint (press and release within 50 pixels of it) selects the exit; the next
// such tap goes through it. (A single tap went through at once, so the hint never pulsed.)
TEST(SceneInputHandler, InTouchInputATapWithinFiftyPixelsOfAnExitsHintSelectsItAndTheNextGoesThrough)
{
    kr::set_touch_mode(true);
    Bench bench;
    auto touch = std::make_shared<kr::BaseTouchModeGameObject>();
    bench.game->add_game_object(touch);
    auto exit = std::make_shared<kr::SceneExitRectsHolder::ExitRectData>();
    exit->name = "to_attic";
    exit->target_scene = "attic";
    exit->position = {0, 0};
    exit->dimensions = {50, 50};
    bench.scene->exit_rects().exits()["to_attic"] = exit;
    // The hint is far from the exit's own rectangle, which ends at 50, so the hits below come from
    // the hint alone.
    touch->set_exit_hint("to_attic", {200, 200});
    auto& h = bench.handler();
    // The offsets 30 and 40 give exactly 50, which still counts; one pixel more on both axes is
    // too far.
    EXPECT_EQ(h.touch_exit_at({230, 240}), "to_attic"); // 50
    EXPECT_EQ(h.touch_exit_at({231, 241}), "");         // 51.6
    kr::set_touch_mode(false);
    EXPECT_EQ(h.touch_exit_at({230, 240}), "") << "only in touch input";
    kr::set_touch_mode(true);

    // Press and release have their own points here, because both must be near the hint.
    auto tap = [&](Point down, Point up) {
        h.set_cursor_position(down, false);
        h.touch_down(0, down, false, true);
        h.mouse_down(false);
        h.set_cursor_position(up, false);
        h.touch_up(0, up, false);
        h.mouse_up(false);
    };
    tap({231, 241}, {231, 241});
    EXPECT_TRUE(bench.customs.empty());
    EXPECT_EQ(touch->selected_exit(), "");
    // The press is within reach and the release is not, so the pair selects nothing.
    tap({230, 240}, {231, 241}); // released too far
    EXPECT_EQ(touch->selected_exit(), "");
    tap({230, 240}, {230, 240});
    EXPECT_TRUE(h.cursor_event_handled());
    EXPECT_TRUE(bench.customs.empty());
    EXPECT_EQ(touch->selected_exit(), "to_attic");
    // Ten pixels from the hint and not where the first tap was: the second tap may fall elsewhere
    // within reach and still goes through.
    tap({200, 210}, {200, 210});
    ASSERT_FALSE(bench.customs.empty());
    EXPECT_EQ(bench.customs[0].name.str(), "change_scene");
    std::string target;
    bench.customs[0].get_text(tovak::BasicStrDup(std::string("name")), target);
    EXPECT_EQ(target, "attic");
    kr::set_touch_mode(false);
}

} // namespace
