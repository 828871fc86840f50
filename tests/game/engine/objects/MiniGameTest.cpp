/*
 * Runs mini-game hosts from their creation by the factory to their saved forms and their end.
 * Starting a host in a scene makes it create its control and send attach actions, which the
 * fixture records; buttons, placed items and the exit rectangle then change the host's state.
 * Completing takes effect in the host's next update, which begins the leave and swaps the control
 * for a closing renderable. A lock needs its resources set before it is started, and its progress
 * stays with the host while the lock itself comes and goes. The callback tests cover the link from
 * a mini-game back to its host: cursor, exit, readiness and sounds.
 */
#include "game/engine/objects/MiniGameSceneObjects.h"
#include "game/engine/objects/SceneObjectFactory.h"

#include "app/Configuration.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/effects/AlphaFaderImageRenderable.h"
#include "game/logic/Actions.h"
#include "properties/Properties.h"
#include "properties/PropertyManager.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include "support/engine/actions/LeastEngine.h"
#include "support/engine/objects/ObjectsHarness.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include "animation/Model.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/StringSetIo.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace objectstest;

namespace {

// The two exit elements differ in one key: "exit" has no exit_rect_cursor and gets the default,
// while "closed" has an empty one, which switches its rectangle off. With position (10, 20) and
// size 30 x 40 the rectangle covers 10 <= x < 40 and 20 <= y < 60.
const char* mini_game_scene = "<root><scenes><s1><mini_games><mg1 overed_objects=\"lid\">"
                              "<on_complete actions=\"completed\"><completed/></on_complete>"
                              "<on_begin_leave actions=\"begin_leave\"><begin_leave/></on_begin_leave>"
                              "<on_place_item><gear actions=\"placed_gear\"><placed_gear/></gear></on_place_item>"
                              "</mg1>"
                              "<exit exit_rect_pos=\"10; 20\" exit_rect_dim=\"30; 40\">"
                              "<not_ready actions=\"wait\"><wait/></not_ready></exit>"
                              "<closed exit_rect_pos=\"10; 20\" exit_rect_dim=\"30; 40\" exit_rect_cursor=\"\"/>"
                              "</mini_games></s1></scenes></root>";

// One recorded attach action. The pointer serves to compare identities and must not be
// dereferenced, because the control can be gone by the time it is looked at.
struct Attached {
    tovak::popcap::Control* control;
    int host, order;
};

// The harness comes before the registrator because members are initialised in the order of their
// declaration, and the registrator takes the harness's dispatcher. It also means that the
// registrator is destroyed while the dispatcher still exists.
struct MiniGameScene {
    MiniGameScene() : h(mini_game_scene)
    {
        // The handler captures this, so the fixture has to stay where it was built; copying or
        // moving it would leave the handler writing to the old place.
        attaches.add(logic::actions::attach_control(), [this](const logic::BaseAction& a) {
            const auto& attach = static_cast<const AttachControlAction&>(a);
            attached.push_back({attach.control, attach.host, attach.order});
        });
    }
    Harness h;
    logic::PacketActionRegistrator attaches{&h.dispatcher()};
    std::vector<Attached> attached;
};

// Added to the game as an ordinary object, and reached by the lock's host through its second base.
// It holds no items and just notes which ones it was told to remove, so an item that was refused
// leaves no trace here.
class Inventory : public logic::BaseGameObject, public ItemInventory {
public:
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    void remove_item(const std::string& name) override { removed.push_back(name); }
    std::vector<std::string> removed;
};

// A lock's resources: "open_lock" with one slot object at the origin per name, and a 40 x 30
// picture for each name.
class LockResources : public tovak::popcap::mini_games::BaseMiniGameResources {
public:
    // With with_lock false the animation stays null and the slot names are ignored, which gives a
    // lock that has pictures but no place to put them.
    explicit LockResources(std::vector<std::string> slots, bool with_lock = true)
    {
        if (!with_lock)
            return;
        animation_ = square_animation(1.0f, false);
        animation_->objects.clear();
        for (const std::string& name : slots) {
            // A new square is made for each name, so each slot owns its object and can be moved
            // without moving the others. The tag is what the lock takes as the name of the slot.
            auto o = square_animation(1.0f, false)->objects.front();
            o->set_tag(name);
            animation_->objects.push_back(o);
        }
    }
    std::shared_ptr<Sexy::Font> font(const std::string&) override { return nullptr; }
    // Gives a picture for whatever name it is asked, so the log and not the result shows which
    // names the lock looked up.
    std::shared_ptr<Sexy::Image> image(const std::string& name) override
    {
        asked.push_back(name);
        return opaque_image(40, 30);
    }
    std::shared_ptr<tovak::popcap::a3d::Animation> animation(const std::string& name) override
    {
        asked.push_back(name);
        return animation_;
    }
    // Returns the object inside the animation itself, so a test can move a slot before the lock
    // starts. An unknown name throws instead of giving a reference to nothing.
    tovak::popcap::a3d::Object& slot(const std::string& name)
    {
        for (const auto& o : animation_->objects)
            if (o->tag == name)
                return *o;
        throw std::out_of_range(name);
    }
    std::vector<std::string> asked;

private:
    std::shared_ptr<tovak::popcap::a3d::Animation> animation_;
};

using Lock = tovak::popcap::mini_games::InventoryItemLockMiniGameControl;

} // namespace

TEST(MiniGame, EntersWithAFadeLeavesWithOneAndAFollowUpHasNone)
{
    MiniGameScene s;
    std::shared_ptr<BaseMiniGameSceneObject> game = create_mini_game_object("pipes", "mg1");
    ASSERT_NE(dynamic_cast<DefaultMiniGameSceneObject*>(game.get()), nullptr);
    // Without a name no host is made, even if the type is given.
    EXPECT_EQ(create_mini_game_object("x", ""), nullptr);
    // Has to come before the start: the host that is the scene's current mini-game enters with a
    // fade, as the follow-up at the end of the test shows by having none.
    s.h.scene->current_mini_game = game.get();
    s.h.add_and_start(game);
    auto* kind = static_cast<DefaultMiniGameSceneObject*>(game.get());
    // Starting sends two attach actions, first the control itself and then the renderable that
    // covers its entry.
    ASSERT_EQ(s.attached.size(), 2u);
    EXPECT_EQ(s.attached[0].control, kind->owned_control().get());
    EXPECT_EQ(s.attached[0].host, 1);
    EXPECT_EQ(s.attached[0].order, -1);
    EXPECT_EQ(s.attached[1].control, game->control_renderable().get());
    EXPECT_EQ(s.attached[1].order, -1);
    EXPECT_EQ(kind->owned_control()->complete_button().parent(), kind->owned_control().get());
    EXPECT_EQ(kind->owned_control()->leave_button().parent(), kind->owned_control().get());
    // The control stays hidden until the fade is over, so it is not shown behind its own fade.
    EXPECT_FALSE(kind->owned_control()->is_visible());
    EXPECT_EQ(game->time_to_skip(), 120.0f);
    EXPECT_EQ(s.h.scene->events, (std::vector<std::string>{"custom_action show_object"}));

    // The fade-in: alpha 0 to 1 over half a second, then the control shows.
    auto* fade = dynamic_cast<AlphaFaderImageRenderable*>(game->control_renderable()->renderable().get());
    ASSERT_NE(fade, nullptr);
    // Two steps of 0.25 make up the half second. The check between them shows that the control
    // appears at the end of the fade and not along the way.
    game->control_renderable()->update(0.25f);
    EXPECT_FALSE(kind->owned_control()->is_visible());
    game->control_renderable()->update(0.25f);
    EXPECT_TRUE(kind->owned_control()->is_visible());
    // The renderable finishes in its own update, but it is the host's update that lets go of it.
    game->update(0.01f);
    EXPECT_FALSE(game->has_control_renderable());

    // The running form.
    EXPECT_EQ(hex(saved(*game)), hex(unhex("00000000 04000000 00000000 03000000 6D6731 00 00 01 01")));

    // Completed through the control: the next update begins the leave.
    s.h.scene->events.clear();
    // The button is pressed by calling its handler. That only marks the game as completed; the
    // leave starts in the update that follows.
    kind->owned_control()->complete_button().on_click();
    game->update(0.01f);
    EXPECT_TRUE(game->leaving());
    // The list for the begin of the leave runs before the covered objects are switched, so the
    // order of the two is part of the check.
    EXPECT_EQ(s.h.scene->events, (std::vector<std::string>{"custom_action begin_leave", "custom_action hide_object"}));
    ASSERT_EQ(s.attached.size(), 3u);
    EXPECT_EQ(s.attached[2].control, game->control_renderable().get());
    EXPECT_EQ(s.attached[2].order, -1);
    // From here on the host offers no control, although its closing renderable is still running.
    EXPECT_EQ(game->control(), nullptr);
    game->control_renderable()->update(0.5f);
    game->update(0.01f);
    EXPECT_FALSE(game->has_control_renderable());
    // The completion list can still be read after the game has left.
    EXPECT_EQ(game->on_complete_actions().size(), 1u);

    // A follow-up that is not the current one: order -2, no fade.
    auto next = create_mini_game_object("pipes", "mg2");
    // current_mini_game still points to the first host, so this one counts as a follow-up. The
    // scene has no data for "mg2", and the host starts all the same.
    s.h.add_and_start(next);
    ASSERT_EQ(s.attached.size(), 4u);
    EXPECT_EQ(s.attached[3].order, -2);
    EXPECT_FALSE(next->has_control_renderable());
    EXPECT_TRUE(static_cast<DefaultMiniGameSceneObject*>(next.get())->owned_control()->is_visible());
}

TEST(MiniGame, OlderFormsAndCuts)
{
    DefaultMiniGameSceneObject game;
    bool good = false;
    // A shorter form with a lower number in second place still loads. The game is then ready and
    // not entered.
    load_from(game, unhex("00000000 01000000 03000000 6D6731 00 00"), &good);
    EXPECT_TRUE(good);
    EXPECT_EQ(game.name(), "mg1");
    EXPECT_TRUE(game.ready());
    EXPECT_FALSE(game.entered());
    const std::string bytes = unhex("00000000 04000000 00000000 03000000 6D6731 00 00 01 01");
    // Each proper prefix of the longer form must clear the flag, down to the empty one. The flag
    // is set to true and the object made anew for each length.
    for (size_t n = 0; n < bytes.size(); ++n) {
        DefaultMiniGameSceneObject o;
        bool cut_good = true;
        load_from(o, bytes.substr(0, n), &cut_good);
        EXPECT_FALSE(cut_good) << n;
    }
}

TEST(MiniGame, LockPlacesItemsKeepsThemAndLeavesByItsAnimation)
{
    MiniGameScene s;
    auto inventory = std::make_shared<Inventory>();
    // Nothing else connects the inventory with the host, so it has to be among the game's objects
    // before an item is used.
    s.h.game->add_game_object(inventory);
    auto game = std::dynamic_pointer_cast<InventoryItemLockMiniGameSceneObject>(
        create_mini_game_object("inventory_item_lock", "mg1"));
    ASSERT_NE(game, nullptr);
    game->set_mini_game_resources(std::make_shared<LockResources>(std::vector<std::string>{"gear", "key"}));
    // use_item answers true whether or not the item was placed. The checks therefore look at what
    // the inventory was told to remove.
    EXPECT_TRUE(game->use_item("gear", {0, 0})); // no lock yet: nothing happens
    EXPECT_TRUE(inventory->removed.empty());
    s.h.scene->current_mini_game = game.get();
    s.h.add_and_start(game);
    ASSERT_NE(game->owned_control(), nullptr);
    // Clears what the start recorded, so the later comparison sees just the action of the placed
    // item.
    s.h.scene->events.clear();

    // The slots come from the tags in the animation, and they are filled in when the lock starts.
    EXPECT_EQ(game->saveable_data()->slots, (std::set<std::string>{"gear", "key"}));
    EXPECT_TRUE(game->use_item("rope", {0, 0}));  // refused
    // The picture is 40 wide and centred on the slot at the origin, so its last column is x = 19
    // and x = 20 is already beside it.
    EXPECT_TRUE(game->use_item("gear", {20, 0})); // off its picture
    EXPECT_TRUE(inventory->removed.empty());
    EXPECT_TRUE(inventory->removed.empty());
    EXPECT_TRUE(game->use_item("gear", {0, 0}));
    EXPECT_EQ(inventory->removed, (std::vector<std::string>{"gear"}));
    // The list run is the one named after the item, "gear", under on_place_item; the refused tries
    // before it ran nothing.
    EXPECT_EQ(s.h.scene->events, (std::vector<std::string>{"custom_action placed_gear"}));

    // Left and re-entered: the new lock has the same progress.
    s.h.scene->remove_object(game.get());
    // Removing the host from the scene ends the lock, but the progress belongs to the host and is
    // there when the next lock is made.
    EXPECT_EQ(game->owned_control(), nullptr);
    s.h.add_and_start(game);
    EXPECT_EQ(game->owned_control()->saveable_data()->placed, std::set<std::string>{"gear"});
    EXPECT_EQ(game->owned_control()->saveable_data(), game->saveable_data());

    // The saved form ends with the lock's data: 0, placed, slots.
    std::stringbuf buffer;
    // The expected tail is built with the same stream functions, so it can be compared without
    // knowing how long the host's own part is.
    tovak::io::OStream out(&buffer);
    out.write_i32_le(0);
    tovak::io::write_string_set(out, {"gear"});
    tovak::io::write_string_set(out, {"gear", "key"});
    const std::string tail = hex(buffer.str());
    const std::string form = hex(saved(*game));
    EXPECT_EQ(form.substr(form.size() - tail.size()), tail);
    auto back = std::make_shared<InventoryItemLockMiniGameSceneObject>();
    bool good = false;
    load_from(*back, saved(*game), &good);
    EXPECT_TRUE(good);
    EXPECT_EQ(back->saveable_data()->slots, (std::set<std::string>{"gear", "key"}));
    const std::string bytes = saved(*game);
    // The cuts cover the host's part as well as the lock's data behind it, so a cut anywhere in
    // the form has to be noticed.
    for (size_t n = 0; n < bytes.size(); ++n) {
        InventoryItemLockMiniGameSceneObject o;
        bool cut_good = true;
        load_from(o, bytes.substr(0, n), &cut_good);
        EXPECT_FALSE(cut_good) << n;
    }
    std::string huge = form;
    // Skips the 8 digits of the leading zero and overwrites the number of placed items with the
    // largest positive 32-bit value. The load must fail the stream instead of trying to read that
    // many names.
    huge.replace(form.size() - tail.size() + 8, 8, "FFFFFF7F");
    InventoryItemLockMiniGameSceneObject o;
    bool huge_good = true;
    load_from(o, unhex(huge), &huge_good);
    EXPECT_FALSE(huge_good);

    // Completed: it leaves by playing the animation to its end.
    game->control_renderable()->update(0.5f);
    game->update(0.01f);
    // "gear" was placed before the re-entry, so "key" fills the last slot and completes the game.
    EXPECT_TRUE(game->use_item("key", {0, 0}));
    EXPECT_TRUE(game->completed());
    game->update(0.01f);
    ASSERT_TRUE(game->has_control_renderable());
    auto* complete = dynamic_cast<InventoryItemLockMiniGameSceneObject::CompleteRenderable*>(
        game->control_renderable()->renderable().get());
    ASSERT_NE(complete, nullptr);
    // The animation was built with a length of 1.0. After 0.6 it is still running, and after 1.2
    // it is over.
    game->control_renderable()->update(0.6f);
    EXPECT_FALSE(complete->is_dead());
    game->control_renderable()->update(0.6f);
    EXPECT_TRUE(complete->is_dead());
    // Without its lock the renderable dies at once.
    InventoryItemLockMiniGameSceneObject::CompleteRenderable orphan{
        std::weak_ptr<InventoryItemLockMiniGameSceneObject::Lock>()};
    orphan.update(0.01f);
    EXPECT_TRUE(orphan.is_dead());
}

TEST(MiniGame, LockTakesTheItemsOnTheirPicturesOnly)
{
    MiniGameScene s;
    // A 40 x 30 picture on a slot at (0, 0) covers -20 <= x < 20 and -15 <= y < 15.
    struct Case {
        tovak::math::Point2<int> point;
        bool placed;
    } cases[] = {{{-20, -15}, true}, {{19, 14}, true}, {{20, 0}, false},
                 {{-21, 0}, false},  {{0, 15}, false}, {{0, -16}, false}};
    // Each round has its own host and resources, so neither the progress nor the list of lookups
    // carries over from the last one.
    for (const Case& c : cases) {
        auto game = std::make_shared<InventoryItemLockMiniGameSceneObject>("mg1");
        auto resources = std::make_shared<LockResources>(std::vector<std::string>{"a", "b", "c"});
        game->set_mini_game_resources(resources);
        s.h.add_and_start(game);
        const auto& lock = game->owned_control();
        ASSERT_NE(lock, nullptr);
        // Unlike use_item on the host, place_item tells whether the item was taken.
        EXPECT_EQ(lock->place_item("a", c.point), c.placed) << c.point.x() << ", " << c.point.y();
        EXPECT_EQ(game->saveable_data()->placed.count("a"), c.placed ? 1u : 0u);
        if (c.placed) {
            // The same item at the same point is refused once it is placed. The game is complete
            // after the third of its three slots and not before.
            EXPECT_FALSE(lock->place_item("a", c.point)); // twice
            EXPECT_FALSE(game->completed());
            EXPECT_TRUE(lock->place_item("b", {0, 0}));
            EXPECT_FALSE(game->completed());
            EXPECT_TRUE(lock->place_item("c", {0, 0}));
            EXPECT_TRUE(game->completed());
        }
        // The animation is asked for first, then one picture for each slot in the order of the
        // slots. Placing items adds no lookup, because the comparison comes after the placing.
        EXPECT_EQ(resources->asked, (std::vector<std::string>{"open_lock", "a", "b", "c"}));
        // The next round adds another host named "mg1", so this one leaves the scene first.
        s.h.scene->remove_object(game.get());
    }

    // Without "open_lock" nothing is placed, and the saved slots stay the saved ones.
    auto game = std::make_shared<InventoryItemLockMiniGameSceneObject>("mg1");
    // Set before the start, as if it had been loaded. With no animation to read tags from, the
    // start must not empty the set, or the progress of a saved game would be lost.
    game->saveable_data()->slots = {"a"};
    game->set_mini_game_resources(std::make_shared<LockResources>(std::vector<std::string>{"a", "z"}, false));
    s.h.add_and_start(game);
    EXPECT_EQ(game->owned_control()->player(), nullptr);
    EXPECT_FALSE(game->owned_control()->place_item("a", {0, 0}));
    EXPECT_EQ(game->saveable_data()->slots, std::set<std::string>{"a"});
}

TEST(MiniGame, LockStateStreamFormVersionAndCuts)
{
    // The first set holds the placed items and the second the slots.
    const Lock::SaveableData data{{"a"}, {"a", "b"}};
    std::stringbuf buffer;
    tovak::io::OStream out(&buffer);
    data.save(out);
    const std::string bytes = buffer.str();
    EXPECT_EQ(hex(bytes), hex(unhex("00000000 01000000 01000000 61 02000000 01000000 61 01000000 62")));
    // The leading number takes 4 bytes, the first set 4 + (4 + 1) = 9 and the second 4 + 2 * (4 +
    // 1) = 14, which makes 27.
    EXPECT_EQ(bytes.size(), 27u);
    {
        std::stringbuf in_buffer(bytes);
        tovak::io::IStream in(&in_buffer);
        Lock::SaveableData back;
        back.load(in);
        EXPECT_TRUE(in.good());
        EXPECT_EQ(back, data);
    }
    {
        // Only the leading number is changed. A number the reader does not know is reported by an
        // exception, not by the state of the stream.
        std::stringbuf in_buffer(unhex("01000000") + bytes.substr(4));
        tovak::io::IStream in(&in_buffer);
        Lock::SaveableData back;
        EXPECT_THROW(back.load(in), tovak::io::IOVersionException);
    }
    {
        // The host's own leading version, likewise.
        InventoryItemLockMiniGameSceneObject host("mg1");
        // The host here was never started, and its form can still be written and read.
        const std::string form = saved(host);
        InventoryItemLockMiniGameSceneObject back;
        EXPECT_THROW(load_from(back, unhex("01000000") + form.substr(4), nullptr), tovak::io::IOVersionException);
    }
    // A cut is handled differently from a wrong version: load returns normally and leaves the
    // stream not good. That includes the lengths 0 to 3, where the leading number itself is
    // incomplete.
    for (size_t n = 0; n < bytes.size(); ++n) {
        std::stringbuf in_buffer(bytes.substr(0, n));
        tovak::io::IStream in(&in_buffer);
        Lock::SaveableData back;
        back.load(in);
        EXPECT_FALSE(in.good()) << n;
    }
}

TEST(MiniGame, CallbackExitRectangleCursorsAndPresses)
{
    MiniGameScene s;
    std::vector<std::string> cursors;
    logic::PacketActionRegistrator cursor_events{&s.h.dispatcher()};
    cursor_events.add(logic::actions::set_cursor(), [&](const logic::BaseAction& a) {
        cursors.push_back(static_cast<const SetCursorEvent&>(a).cursor);
    });
    // A single input is used for the whole test. The events are built from it, so the cursor
    // position has to be set before an event is created; move does both in that order.
    tovak::popcap::Input input;
    auto move = [&](int x, int y) {
        input.set_cursor_position({x, y});
        return tovak::popcap::PositionEvent(input, 0, 0);
    };

    auto game = create_mini_game_object("pipes", "exit");
    s.h.add_and_start(game);
    // The token tells the callback that its host is still there, so it must be kept as long as the
    // callback is used.
    const auto alive = std::make_shared<int>(0);
    const auto callback = make_mini_game_callback(*game, alive);
    auto* engine = static_cast<MiniGameCallback*>(callback.get());
    EXPECT_EQ(engine->exit_position(), tovak::math::Point2<int>(10, 20));
    EXPECT_EQ(engine->exit_size(), tovak::math::Dimensions2<int>(30, 40));
    EXPECT_EQ(engine->exit_cursor(), "leave_mini_game");
    // The first point enters the rectangle, the second is its last pixel, and the third is the
    // first column to the right of it. Three moves give two cursor events, because the cursor is
    // sent when the pointer crosses the edge and not for each move.
    for (auto [x, y] : {std::pair{15, 25}, {39, 59}, {40, 20}})
        EXPECT_TRUE(callback->process_event(move(x, y)).handled);
    EXPECT_EQ(cursors, (std::vector<std::string>{"leave_mini_game", "normal"}));

    // Outside while ready: nothing; not ready: the "/not_ready" actions.
    s.h.scene->events.clear();
    input.set_cursor_position({5, 5});
    EXPECT_TRUE(callback->process_event(tovak::popcap::SelectPressEvent(input, false, -1)).handled);
    EXPECT_TRUE(s.h.scene->events.empty());
    // The same press outside the rectangle now runs the list for a game that is not ready. The
    // flag stays false for the next press, so it is also shown that the exit works while the game
    // is not ready.
    callback->set_ready(false);
    callback->process_event(tovak::popcap::SelectPressEvent(input, false, -1));
    EXPECT_EQ(s.h.scene->events, (std::vector<std::string>{"custom_action wait"}));

    // Inside: leave; then input is ignored, still reported handled.
    input.set_cursor_position({39, 59});
    callback->process_event(tovak::popcap::SelectPressEvent(input, false, -1));
    EXPECT_TRUE(game->leaving());
    // Emptied so that a cursor event sent after the leave would show. Such a move is still
    // reported as handled.
    cursors.clear();
    EXPECT_TRUE(callback->process_event(move(0, 0)).handled);
    EXPECT_TRUE(cursors.empty());
    // The leave is taken back and the game completed instead, which shows that completion alone is
    // enough to stop the input.
    callback->set_leave(false);
    callback->set_complete(true);
    EXPECT_TRUE(callback->process_event(move(15, 25)).handled);
    EXPECT_TRUE(cursors.empty());

    // An empty exit cursor switches the rectangle off.
    auto closed = create_mini_game_object("pipes", "closed");
    s.h.add_and_start(closed);
    const auto off = make_mini_game_callback(*closed, alive);
    input.set_cursor_position({15, 25});
    // The press falls inside the rectangle of the level data, and the game must not leave because
    // the rectangle is off.
    off->process_event(tovak::popcap::SelectPressEvent(input, false, -1));
    EXPECT_FALSE(closed->leaving());
    // The point lies within the numbers of the rectangle, yet the cursor sent is "normal".
    off->process_event(move(15, 25));
    EXPECT_EQ(cursors, (std::vector<std::string>{"normal"}));

    // An edit of the keys reaches the callback at once.
    closed->properties()->properties()->find_property("exit_rect_cursor")->set_value("leave_mini_game");
    closed->properties()->properties()->find_property("exit_rect_pos")->set_value("100; 200");
    off->process_event(move(105, 205));
    EXPECT_EQ(cursors, (std::vector<std::string>{"normal", "leave_mini_game"}));
}

TEST(MiniGame, SceneResourcesAreTheMiniGamesFolderAndGoWithTheScene)
{
    auto scene = std::make_shared<SceneResourcesObject>();
    MiniGameSceneResources resources("mini_games/strongbox/", scene, nullptr);
    EXPECT_EQ(resources.folder(), "mini_games/strongbox/");
    EXPECT_EQ(resources.image("x"), nullptr); // unknown to an empty scene
    // After the scene is released, all three kinds of lookup still have to answer with null.
    scene.reset();
    EXPECT_EQ(resources.image("x"), nullptr);
    EXPECT_EQ(resources.animation("open_lock"), nullptr);
    EXPECT_EQ(resources.font("f"), nullptr);
}

TEST(MiniGame, PlaceholderButtonsAndDrawing)
{
    MiniGameScene s;
    actiontest::LeastApp app;
    // The size is set before the host starts, because the control takes its dimensions and the
    // places of its buttons from it.
    app.mWidth = 1024;
    app.mHeight = 768;
    auto game = std::make_shared<DefaultMiniGameSceneObject>("strongbox");
    s.h.add_and_start(game);
    const auto& control = game->owned_control();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->dimensions(), tovak::math::Dimensions2<int>(1024, 768));
    // The buttons are 100 wide and centred: (1024 - 100) / 2 = 462. They are 35 apart and 30 high,
    // which leaves a gap of 5 between them.
    EXPECT_EQ(control->complete_button().position(), tovak::math::Point2<int>(462, 468));
    EXPECT_EQ(control->leave_button().position(), tovak::math::Point2<int>(462, 503));
    EXPECT_EQ(control->complete_button().dimensions(), tovak::math::Dimensions2<int>(100, 30));
    EXPECT_EQ(control->leave_button().dimensions(), tovak::math::Dimensions2<int>(100, 30));
    // The handlers are called one after the other without an update between them, so the two flags
    // are seen to be set by the buttons themselves.
    control->leave_button().on_click();
    EXPECT_TRUE(game->leaving());
    control->complete_button().on_click();
    EXPECT_TRUE(game->completed());

    Sexy::MemoryImage target(1024, 768);
    Sexy::Graphics g(&target);
    control->draw(g);
    const uint32_t* bits = target.GetBits();
    // The pixels lie row by row, 1024 to a row. The top byte is the alpha and the lower three are
    // the colour.
    auto at = [&](int x, int y) { return bits[y * 1024 + x]; };
    EXPECT_EQ(at(0, 0) >> 24, 150u);
    EXPECT_EQ(at(0, 0) & 0xFFFFFFu, 0u);
    // The box is 500 x 500 and centred: (1024 - 500) / 2 = 262 and (768 - 500) / 2 = 134. Its last
    // pixel is (761, 633), and the two points beyond the corners must show the veil's alpha again.
    EXPECT_EQ(at(262, 134), 0xFF6464FFu);
    EXPECT_EQ(at(761, 633), 0xFF6464FFu);
    EXPECT_EQ(at(261, 134) >> 24, 150u);
    EXPECT_EQ(at(762, 633) >> 24, 150u);
    // The start values are the wrong way round on purpose for a minimum and a maximum. The 20 rows
    // searched lie around the middle of the screen, y = 384, and within the box, where black can
    // only be the caption.
    int dark = 0, left = 1024, right = 0;
    for (int y = 374; y < 394; ++y)
        for (int x = 262; x < 762; ++x)
            if ((at(x, y) & 0xFFFFFFu) == 0) {
                ++dark;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // Needed besides the check of the centre: without a dark pixel the start values would give
    // (1024 + 0) / 2 = 512 and pass as centred.
    EXPECT_GT(dark, 0); // the caption, centred
    // A few pixels of play, because the outer edges of the glyphs need not lie evenly around the
    // centre.
    EXPECT_LE(std::abs((left + right) / 2 - 512), 4);
}

TEST(MiniGame, LockRoundsSlotPositionsHalfAwayFromZero)
{
    MiniGameScene s;
    auto game = std::make_shared<InventoryItemLockMiniGameSceneObject>("mg1");
    auto resources = std::make_shared<LockResources>(std::vector<std::string>{"a"});
    // The animation's y axis points up: (10.5, 2.5) lies at (10.5, -2.5) on the screen.
    resources->slot("a").transformation.set_position({10.5f, 2.5f, 0});
    game->set_mini_game_resources(resources);
    s.h.add_and_start(game);
    const auto& lock = game->owned_control();
    // The slot counts as (11, -3): the 40 x 30 picture covers -9 <= x < 31, -18 <= y < 12.
    EXPECT_FALSE(lock->place_item("a", {-10, -18}));
    EXPECT_FALSE(lock->place_item("a", {31, 11}));
    EXPECT_FALSE(lock->place_item("a", {30, 12}));
    EXPECT_TRUE(lock->place_item("a", {-9, -18}));
    // An item that is already placed is refused, so the progress is emptied before the opposite
    // corner is tried.
    game->saveable_data()->placed.clear();
    EXPECT_TRUE(lock->place_item("a", {30, 11}));
}

TEST(MiniGame, LockDrawsThePlacedItemsOfASavedGameOnTheirSlots)
{
    MiniGameScene s;
    // Never started: this host exists only to produce a saved form with one item placed and one
    // still missing.
    auto saved_lock = std::make_shared<InventoryItemLockMiniGameSceneObject>("mg1");
    saved_lock->saveable_data()->placed = {"a"};
    saved_lock->saveable_data()->slots = {"a", "b"};
    auto game = std::make_shared<InventoryItemLockMiniGameSceneObject>();
    bool good = false;
    load_from(*game, saved(*saved_lock), &good);
    ASSERT_TRUE(good);
    // Set after the load and before the start, so that the lock finds both the saved progress and
    // the slots when it is made.
    auto resources = std::make_shared<LockResources>(std::vector<std::string>{"a", "b"});
    resources->slot("a").transformation.set_position({100, -50, 0});
    resources->slot("b").transformation.set_position({300, -300, 0});
    game->set_mini_game_resources(resources);
    s.h.add_and_start(game);

    // The checks below take a pixel of value 0 as one that nothing was drawn on.
    Sexy::MemoryImage target(400, 400);
    Sexy::Graphics g(&target);
    game->owned_control()->draw(g);
    const uint32_t* bits = target.GetBits();
    auto at = [&](int x, int y) { return bits[y * 400 + x]; };
    // "a" covers 80 <= x < 120, 35 <= y < 65; "b" is not placed: no picture over its slot.
    EXPECT_EQ(at(80, 35), 0xFFFFFFFFu);
    EXPECT_EQ(at(119, 64), 0xFFFFFFFFu);
    EXPECT_EQ(at(79, 35), 0u);
    EXPECT_EQ(at(120, 64), 0u);
    EXPECT_EQ(at(80, 65), 0u);
    // With its slot at (300, 300) on the screen, the picture of "b" would cover 280 to 319 and 285
    // to 314, so this point would be white if it were drawn.
    EXPECT_EQ(at(285, 290), 0u);

    // Without "open_lock" nothing is drawn.
    auto bare = std::make_shared<InventoryItemLockMiniGameSceneObject>("mg1");
    // The item counts as placed, but without the animation there is no slot to say where its
    // picture belongs.
    bare->saveable_data()->placed = {"a"};
    bare->saveable_data()->slots = {"a"};
    bare->set_mini_game_resources(std::make_shared<LockResources>(std::vector<std::string>{"a"}, false));
    s.h.add_and_start(bare);
    Sexy::MemoryImage empty(400, 400);
    Sexy::Graphics eg(&empty);
    bare->owned_control()->draw(eg);
    const uint32_t* ebits = empty.GetBits();
    // Looks at the whole target, since a picture drawn in error could turn up at any place.
    EXPECT_TRUE(std::all_of(ebits, ebits + 400 * 400, [](uint32_t p) { return p == 0; }));
}

// The callback's sounds are the scene's own; in design mode it also gives the live editor the
// common keys of every mini-game, which it reads nowhere else.
TEST(MiniGame, CallbackSoundsAndTheCommonKeysOfDesignMode)
{
    MiniGameScene s;
    auto game = create_mini_game_object("pipes", "exit");
    s.h.add_and_start(game);
    const auto alive = std::make_shared<int>(0);
    // The order matters. The common keys stay in the property manager once they are made, so their
    // absence has to be checked before design mode has been on.
    for (bool design : {false, true}) {
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", design);
        tovak::popcap::application_configuration().load_values();
        const auto callback = make_mini_game_callback(*game, alive);
        EXPECT_EQ(callback->design_mode(), design);
        const auto* manager = tovak::popcap::property_manager(std::string(tovak::popcap::common_property_manager_id));
        ASSERT_TRUE(manager);
        const auto common = manager->find("root/common/mini_games");
        // The folder may be missing altogether while design mode is off, so the pointer is tested
        // before it is used. The result is compared with the flag, which covers both rounds with
        // one line.
        EXPECT_EQ(common && common->find_property("exit_rect_cursor"), design) << design;
        if (!design)
            continue;
        EXPECT_EQ(common->find_property("exit_rect_cursor")->value().str(), "leave_mini_game");
        EXPECT_EQ(common->find_property("exit_rect_pos")->value().str(), "0; 0");
        EXPECT_EQ(common->find_property("exit_rect_dim")->value().str(), "0; 0");
        // Read once and not kept: an edit of the common keys leaves the callback with its host's.
        common->find_property("exit_rect_cursor")->set_value("");
        common->find_property("exit_rect_pos")->set_value("100; 200");
        common->find_property("exit_rect_dim")->set_value("1; 1");
        const auto* engine = static_cast<const MiniGameCallback*>(callback.get());
        EXPECT_EQ(engine->exit_cursor(), "leave_mini_game");
        EXPECT_EQ(engine->exit_position(), tovak::math::Point2<int>(10, 20));
        EXPECT_EQ(engine->exit_size(), tovak::math::Dimensions2<int>(30, 40));
        // A second callback in design mode offers them again, as they now stand, and keeps its host's.
        const auto again = make_mini_game_callback(*game, alive);
        EXPECT_EQ(common->find_property("exit_rect_pos")->value().str(), "100; 200");
        EXPECT_EQ(static_cast<const MiniGameCallback*>(again.get())->exit_position(), tovak::math::Point2<int>(10, 20));
    }
    // The configuration is shared by the whole program, so it is switched back before other tests
    // run.
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
    tovak::popcap::application_configuration().load_values();

    s.h.scene->sounds.clear();
    const auto callback = make_mini_game_callback(*game, alive);
    callback->play_sound("click");
    callback->play_sound("click");
    EXPECT_EQ(s.h.scene->sounds, (std::vector<std::string>{"click (scene)", "click (scene)"}))
        << "each call plays the scene's sound once";
    // A token of its own, so that ending it does not touch the other callbacks. The host itself
    // still exists here; it is the token that the callback goes by.
    auto token = std::make_shared<int>(0);
    const auto orphan = make_mini_game_callback(*game, token);
    token.reset();
    orphan->play_sound("click");
    // The list was not cleared, so the count is still that of the two sounds played before.
    EXPECT_EQ(s.h.scene->sounds.size(), 2u) << "a callback whose host is gone plays nothing";
}
