/*
 * Drives a TouchModeGameObject without a window, checking its saved form, its control of the
 * pan-and-zoom view and the hints it lays over a scene. The fixture wires a property tree, a
 * session, a small game and a scene together and then adds the touch object, whose attach reads
 * the properties and places its controls. A derived fixture adds loadable animations and a started
 * scene, which the hint tests need. Time passes only through explicit update calls: the pan-zoom
 * control advances the view, the touch object then reacts to it. Hints are looked up in a map by a
 * kind, an "@" and a name, and an entry may hold a null pointer.
 */
#include "game/play/touch/TouchModeGameObject.h"

#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/logic/ObjectsStaticData.h"
#include "game/render/Animation3DRenderable.h"

#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceA3d.h"
#include "resources/ResourceLookup.h"
#include "support/HeadlessApp.h"
#include "support/TestSupport.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include "game/play/hints/HintGameObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;

namespace {

// The smallest game the touch object can live in: play time stands still at 0, marks and counters
// are empty, and deferred actions are dropped. A test swaps the current scene through the public
// field.
class TouchGame : public logic::BaseGame, public PlayTimeSource, public ActionGame {
public:
    const char* class_name() const override { return "class touchtest::TouchGame"; }
    float play_time() const override { return 0; }
    std::shared_ptr<logic::BaseScene> current_scene() const override { return scene; }
    logic::ActionDispatcher* action_dispatcher() const override
    {
        // Null until the session has attached the game and again after it is detached. The
        // interface is const but hands out a mutable dispatcher, hence the cast.
        return session() ? &const_cast<TouchGame*>(this)->actions_dispatcher() : nullptr;
    }
    std::shared_ptr<ActionScene> current_action_scene() const override
    {
        // Gives null for a null scene and for one that is not an ActionScene.
        return std::dynamic_pointer_cast<ActionScene>(scene);
    }
    void defer_action(const ActionPtr&) override {}
    bool has_global_mark(const std::string&) const override { return false; }
    int counter(const std::string&) const override { return 0; }
    const ObjectsStaticData* objects_static_data() const override { return &static_data; }
    std::shared_ptr<logic::BaseScene> scene;
    ObjectsStaticData static_data;
};

// A 1024 x 768 screen, a session whose game has the scene "hall" current, and the touch mode object
// in the game; the common tree is given as XML.
struct Touch {
    // The order is fixed by what the touch object reads while it is being attached. The property
    // files must be registered and the current scene set before it, and the listener must already
    // be on the dispatcher, or the "attach_control" actions sent during add_game_object would be
    // missed.
    explicit Touch(const std::string& common_xml = "<root/>", const std::string& hall_xml = "<root/>")
    {
        // The selecter is global state, so two of these fixtures must not be alive at once; the
        // destructor clears it.
        tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
        testsupport::write_file(dir.file("common.xml"), common_xml);
        testsupport::write_file(dir.file("hall.xml"), hall_xml);
        selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml"));
        selecter->add("hall", dir.file("hall.xml"));
        listener.add(ids::attach_control, [this](const logic::BaseAction& a) {
            const auto& attach = static_cast<const AttachControlAction&>(a);
            attached.push_back(std::to_string(attach.host) + "," + std::to_string(attach.order));
        });
        game->scene = scene;
        session.attach_game(game, true);
        game->add_game_object(touch);
    }
    virtual ~Touch()
    {
        // The touch object leaves while the session and the properties still exist, the reverse of
        // the order in which they were set up.
        game->remove_game_object(touch.get());
        session.detach_game();
        tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
    }
    void zoom_out(std::initializer_list<std::pair<const char*, std::string>> values = {})
    {
        NamedProperties record{tovak::BasicStrDup(std::string("zoom_out"))};
        for (const auto& [key, value] : values)
            record.set_text(tovak::BasicStrDup(std::string(key)), value);
        // Sent through the session's dispatcher instead of calling the touch object, so the
        // object's subscription to the event is tested too.
        session.actions_dispatcher().dispatch(logic::CustomActionEvent(record));
    }
    gui::PanZoomControl& pan_zoom() { return *touch->pan_zoom_control(); }
    // Zooms about the middle of the screen. With the content at 1024 x 768 and zoom 1.5 the offset
    // becomes 512 - 512 * 1.5 = -256 and 384 - 384 * 1.5 = -192, numbers the view box test relies
    // on. A failed assertion leaves this function but not the calling test.
    void zoom_in()
    {
        tovak::popcap::Input input;
        input.set_cursor_position({512, 384});
        pan_zoom().process_event(tovak::popcap::WheelEvent(input, 1200));
        ASSERT_FLOAT_EQ(pan_zoom().zoom(), 1.5f);
    }

    // Members are built from top to bottom and destroyed in reverse, so their order is part of the
    // fixture. The session takes a path from the directory, and the listener takes the session's
    // dispatcher. The listener also comes after the list its callback writes to, so it is gone
    // before that list is.
    testsupport::HeadlessApp app{1024, 768};
    testsupport::TempDir dir;
    std::shared_ptr<tovak::popcap::PropertyManagerSelecter> selecter =
        std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    KestrelRoadGameSession session{dir.file("profiles")};
    std::shared_ptr<TouchGame> game = std::make_shared<TouchGame>();
    std::shared_ptr<KestrelRoadScene> scene = std::make_shared<KestrelRoadScene>("hall");
    std::shared_ptr<TouchModeGameObject> touch = std::make_shared<TouchModeGameObject>();
    std::vector<std::string> attached; // "layer,order" of "attach_control"
    logic::PacketActionRegistrator listener{&session.actions_dispatcher()};
};

// The bytes that save writes, kept in memory so that they can be compared exactly.
std::string saved(const TouchModeGameObject& object)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    object.save(out);
    return buf.str();
}

} // namespace

// The saved form is a 32-bit little-endian version followed by one byte for the flag. The literals
// carry an explicit length because they contain zero bytes, at which a plain C string would end.
TEST(TouchModeGameObject, SavesItsVersionAndTheHintsFlag)
{
    TouchModeGameObject object;
    // The qualified name calls the base class's version directly, without virtual dispatch, on an
    // object that was never attached to a game.
    object.BaseTouchModeGameObject::set_hints_visible(true);
    EXPECT_EQ(saved(object), std::string("\1\0\0\0\1", 5));

    // Version 0 has no flag byte, so four bytes are a complete object, and the hints come out
    // visible.
    std::stringbuf old(std::string(4, '\0'));
    tovak::io::IStream old_in(&old);
    TouchModeGameObject loaded;
    loaded.load(old_in);
    EXPECT_TRUE(loaded.touch_hints_visible());

    std::stringbuf off(std::string("\1\0\0\0\0", 5));
    tovak::io::IStream off_in(&off);
    loaded.load(off_in);
    EXPECT_FALSE(loaded.touch_hints_visible());
    EXPECT_TRUE(off_in.good());

    // Version 1 promises a flag that is not there. The short read shows in the stream's state and
    // does not throw, so a caller has to check the stream.
    std::stringbuf cut(std::string("\1\0\0\0", 4));
    tovak::io::IStream cut_in(&cut);
    loaded.load(cut_in);
    EXPECT_FALSE(cut_in.good());

    // A version above 1 is refused with an exception, unlike a short read.
    std::stringbuf newer(std::string("\2\0\0\0\1", 5));
    tovak::io::IStream newer_in(&newer);
    EXPECT_THROW(loaded.load(newer_in), tovak::io::IOVersionException);
}

TEST(TouchModeGameObject, AttachPlacesTheControlWithTheZoomLimitOfTheCommonParams)
{
    Touch t(R"(<root><common><params pan_zoom_k="2"/></common></root>)");
    ASSERT_TRUE(t.touch->pan_zoom_control());
    EXPECT_EQ(t.attached, (std::vector<std::string>{"0,0"})); // no toggle button: not enabled
    EXPECT_FALSE(t.touch->button());
    EXPECT_TRUE(t.touch->touch_hints_visible()); // hints always shown then
    tovak::popcap::Input input;
    input.set_cursor_position({512, 384});
    // Far more wheel than zoom_in uses for 1.5; the zoom stops at the 2 given by pan_zoom_k.
    t.pan_zoom().process_event(tovak::popcap::WheelEvent(input, 3000));
    EXPECT_FLOAT_EQ(t.pan_zoom().zoom(), 2.0f);
}

TEST(TouchModeGameObject, AnEnabledToggleButtonSwitchesTheHints)
{
    Touch t(R"(<root><gui><interface><touch_hint enabled="true"/></interface></gui></root>)");
    ASSERT_TRUE(t.touch->button());
    // The list is compared in order: the toggle button is attached before the pan-and-zoom
    // control. With the button present the hints start switched off.
    EXPECT_EQ(t.attached, (std::vector<std::string>{"1,3", "0,0"}));
    EXPECT_FALSE(t.touch->touch_hints_visible());
    t.touch->toggle_touch_hints();
    EXPECT_TRUE(t.touch->touch_hints_visible());
    t.touch->toggle_touch_hints();
    EXPECT_FALSE(t.touch->touch_hints_visible());
    EXPECT_TRUE(t.touch->touch_hints().empty());
}

TEST(TouchModeGameObject, ZoomOutWithoutARectZoomsFullyOutWhileTheSceneIsBusy)
{
    Touch t;
    t.zoom_in();
    // The position alone does not make a rectangle, so it is ignored and the target is the
    // unzoomed view.
    t.zoom_out({{"ensure_visible_pos", "10; 10"}}); // no "ensure_visible_dim": the whole content
    EXPECT_TRUE(t.scene->has_busy_event("zooming_out_event"));
    tovak::popcap::Input input;
    // While the view is moving the control reports the position event as handled.
    EXPECT_TRUE(t.pan_zoom().process_event(tovak::popcap::PositionEvent(input, 1, 1, 3)).handled);
    // The control moves the view first and the touch object afterwards sees whether the movement
    // is over, which is when it lifts the scene's busy event. Swapped, the last check would find
    // the event still set after the second step.
    t.pan_zoom().update(0.25f);
    t.touch->update(0.25f);
    EXPECT_TRUE(t.scene->has_busy_event("zooming_out_event"));
    // Half the time has passed but three quarters of the way is done: 1.5 - 0.75 * 0.5 = 1.125,
    // where an even movement would stand at 1.25. The movement slows towards its end.
    EXPECT_NEAR(t.pan_zoom().view().scale_x, 1.125f, 1e-5);
    t.pan_zoom().update(0.25f);
    t.touch->update(0.25f);
    EXPECT_FALSE(t.scene->has_busy_event("zooming_out_event"));
    // A view is offset x, offset y, scale x and scale y, so this is the content exactly filling
    // the screen.
    EXPECT_EQ(t.pan_zoom().view(), (gui::PanZoomControl::View{0, 0, 1, 1}));
}

TEST(TouchModeGameObject, AShownHintOfTheHintObjectTakesTheViewBackEveryFrame)
{
    Touch t;
    auto hints = std::make_shared<HintGameObject>();
    t.game->add_game_object(hints);
    t.zoom_in();
    // With no hint shown, an update leaves the player's zoom alone; this is the control case for
    // the steps below.
    t.touch->update(0.01f);
    EXPECT_FLOAT_EQ(t.pan_zoom().zoom(), 1.5f);
    hints->show_hint_renderable(std::make_shared<Animation3DHintRenderable>(nullptr), 0, false, false);
    // One hundredth of a second is enough, and the control itself is not updated: the view jumps
    // back and does not glide.
    t.touch->update(0.01f);
    EXPECT_FLOAT_EQ(t.pan_zoom().zoom(), 1.0f);
    // Zooming in again while the hint still stands is undone by the next update, so the check
    // belongs to the frame and not to the moment the hint appears.
    t.zoom_in();
    t.touch->update(0.01f);
    EXPECT_FLOAT_EQ(t.pan_zoom().zoom(), 1.0f);
    t.game->remove_game_object(hints.get());
}

// Sets up the state that has to go: a zoomed view, a pressed exit and gestures that are still on
// although the scene has switched panning off. The attach event then brings the touch object in
// line with the scene.
TEST(TouchModeGameObject, AttachingASceneZoomsOutAtOnceAndTakesItsPanLock)
{
    Touch t;
    t.zoom_in();
    t.touch->select_exit("to_attic");
    t.scene->enable_pan_zoom(false);
    t.scene->enable_pan_zoom(false);
    ASSERT_FALSE(t.scene->pan_zoom_enabled());
    t.session.actions_dispatcher().dispatch(logic::GameEvent(ids::attach_scene, t.scene));
    // No update ran since the event, so the view was reset inside the handler, not by an
    // animation.
    EXPECT_EQ(t.pan_zoom().view(), (gui::PanZoomControl::View{0, 0, 1, 1}));
    EXPECT_FALSE(t.pan_zoom().gestures_enabled());
    EXPECT_TRUE(t.touch->pressed_exit().empty());
    EXPECT_TRUE(t.touch->touch_hints().empty());
}

TEST(TouchModeGameObject, StoredViewsComeBackOverHalfASecond)
{
    Touch t;
    t.zoom_in();
    const BaseTouchModeGameObject::View stored = t.touch->view_box();
    // A view box holds the left, top, right and bottom edges of the zoomed content on the screen:
    // -256 + 1024 * 1.5 = 1280 and -192 + 768 * 1.5 = 960.
    EXPECT_EQ(stored, (BaseTouchModeGameObject::View{-256, -192, 1280, 960}));
    // A time of 0 moves the view at once, so the way back starts from the unzoomed view.
    t.pan_zoom().ensure_visible(0);
    t.touch->move_view_to(stored, 0.5f);
    // Moving to a stored view marks the scene busy with the same event as zooming out.
    EXPECT_TRUE(t.scene->has_busy_event("zooming_out_event"));
    t.pan_zoom().update(0.5f);
    EXPECT_EQ(t.touch->view_box(), stored);
}

TEST(TouchModeGameObject, AnItemInHandTurnsGesturesOffAndEdgeScrollingOn)
{
    Touch t;
    // Gestures and the edge zone are two separate settings that the caller switches together; both
    // are passed on to the control at once, without an update.
    t.touch->set_pan_zoom_enabled(false);
    t.touch->set_edge_scroll_zone(200);
    EXPECT_FALSE(t.pan_zoom().gestures_enabled());
    EXPECT_FLOAT_EQ(t.pan_zoom().edge_zone(), 200.0f);
    t.touch->set_pan_zoom_enabled(true);
    t.touch->set_edge_scroll_zone(-1);
    EXPECT_TRUE(t.pan_zoom().gestures_enabled());
    EXPECT_FLOAT_EQ(t.pan_zoom().edge_zone(), -1.0f);
}

TEST(TouchModeGameObject, ASceneNotYetStartedRetriesTheHintsSoon)
{
    Touch t;
    // The plain fixture never updates its scene, so it is still waiting to start. The touch object
    // then sets its refresh timer to a tenth of a second, to look again shortly.
    ASSERT_FALSE(t.scene->is_started());
    t.touch->update(0.01f);
    EXPECT_FLOAT_EQ(t.touch->hint_refresh_timer(), 0.1f);
}

TEST(TouchModeGameObject, ExitHintIdsComeFromTheCursorName)
{
    // The id is "game/exit_hint_", a name and "_touch". A cursor of the form text(a, b, c) gives
    // its third argument with the spaces around it cut off. Two arguments leave the name empty,
    // hence the double underscore, while a single one keeps the whole cursor text.
    const std::pair<const char*, const char*> cases[] = {
        {"exit_scene_up", "game/exit_hint_exit_scene_up_touch"},
        {"text(a, b, c)", "game/exit_hint_c_touch"},
        {"text( a ,b ,  cd )", "game/exit_hint_cd_touch"},
        {"text(a, b)", "game/exit_hint__touch"},
        {"text(a)", "game/exit_hint_text(a)_touch"},
    };
    for (const auto& [cursor, id] : cases)
        EXPECT_EQ(TouchModeGameObject::exit_hint_id(cursor), id) << cursor;
}

namespace {

// The hall with the exit "to_attic" (centre 150, 150, its hint 10 px lower), hints switched on (no
// toggle button), and an exit hint animation under the id of the exit's cursor.
// Its ports: the door leads to the attic, the gate's way is closed by its conditions; the cellar
// exit lies over a close-up.
const char* const hall_exits = R"(<root><scenes><hall><exit_rects rects="to_attic; to_cellar">
  <to_attic position="100; 100" dimensions="100; 100" cursor="exit_scene_up" hint_offset="0; 10"/>
  <to_cellar position="600; 100" dimensions="100; 100" cursor="exit_scene_up" over_container="true"/>
</exit_rects><objects>
  <door actions="change_scene"><change_scene name="attic"/></door>
  <gate actions="change_scene"><change_scene name="cellar"><conditions conditions="false"/></change_scene></gate>
</objects></hall></scenes></root>)";

// Adds what hints need to appear: animation files in the temporary data directory, a resource
// manager to load them, the hall's exits and a started scene.
struct Hints : Touch {
    Hints() : Touch("<root/>", hall_exits)
    {
        animations.register_loader(tovak::popcap::animation_type_name(),
                                   std::make_shared<tovak::popcap::ResourceA3dLoader>());
        // Set before start, so that loading does not depend on worker threads.
        animations.set_thread_count(0);
        animations.start("", "", 2);
        tovak::popcap::set_group_resource_manager(&animations);
        // The file's place under the gui directory matches the id made from the cursor
        // "exit_scene_up". Any valid animation will do, since the tests look at position, scale
        // and visibility and not at the picture.
        testsupport::write_file(
            dir.file("data/gui/game/exit_hint_exit_scene_up_touch.a3d"),
            testsupport::read_file(std::string(VELMORA_TEST_DATA) +
                                   "/../../demo/packages/data/data/gui/game_animations/item_by_name_dissapear.a3d"));
        // Copies the file written just above, so it has to come second.
        testsupport::write_file(dir.file("data/gui/game/zoom_touch.a3d"),
                                testsupport::read_file(dir.file("data/gui/game/exit_hint_exit_scene_up_touch.a3d")));
        const std::string data = dir.file("data");
        session.set_resources(std::make_shared<GameResources>(data, data, "fonts", "gui", "sounds"));
        session.resources()->load_descriptions();
        // The scene is not part of the game here, so its exits are read from the property tree by
        // hand.
        scene->exit_rects().attach("root/scenes/hall/exit_rects", "hall");
        // The qualified call runs the base update alone, skipping any override in the scene class.
        // Without a started scene the touch object would keep postponing the hints.
        scene->logic::BaseScene::update(0); // started
    }
    ~Hints() override
    {
        // Must happen in this destructor: the animation manager is a member of this class and is
        // gone before the base destructor removes the touch object, so hints left until then would
        // outlive it.
        touch->remove_all_touch_hints();
        tovak::popcap::set_group_resource_manager(nullptr);
    }
    tovak::resources::GroupResourceManager animations;
    // Null when the exit has no entry, when its entry holds null, and when the hint is not an
    // animation, so tests can treat these cases alike.
    Animation3DRenderable* exit_hint()
    {
        auto found = touch->touch_hints().find("exit_rect@to_attic");
        return found == touch->touch_hints().end() ? nullptr
                                                   : dynamic_cast<Animation3DRenderable*>(found->second.get());
    }
};

} // namespace

TEST(TouchHints, ExitsGetTheirHintAndAReleaseWithinFiftyPixelsFindsTheExit)
{
    Hints t;
    t.touch->refresh_touch_hints();
    Animation3DRenderable* hint = t.exit_hint();
    ASSERT_TRUE(hint);
    // The exit spans 100 to 200 on both axes, so its centre is 150; the hint offset of 10 moves y
    // to 160.
    EXPECT_FLOAT_EQ(hint->x(), 150.0f);
    EXPECT_FLOAT_EQ(hint->y(), 160.0f);
    // The distance is measured from the hint's point (150, 160), not from the exit's centre, and
    // exactly 50 still counts. (150, 210) is 60 px from the centre but 50 from the hint.
    EXPECT_EQ(t.touch->find_exit_near({200, 160}, 50), "to_attic");
    EXPECT_EQ(t.touch->find_exit_near({150, 210}, 50), "to_attic");
    EXPECT_EQ(t.touch->find_exit_near({201, 160}, 50), "");
    // 36 px on both axes gives the square root of 2592, about 50.9; the fraction is dropped before
    // the comparison, so a point slightly beyond 50 is accepted.
    EXPECT_EQ(t.touch->find_exit_near({186, 196}, 50), "to_attic"); // 50.9 truncates to 50
}

// The hints are drawn among the scene's deep levels, which the scene's pan-and-zoom block maps onto
// the view: an exit's hint keeps the exit's scene point while the view is zoomed (it was placed
// through the view box and then zoomed again, so it stood where the exit is unzoomed).
TEST(TouchHints, AZoomedViewLeavesTheExitsHintAtItsScenePoint)
{
    Hints t;
    t.zoom_in(); // 1.5 about the middle
    t.touch->refresh_touch_hints();
    Animation3DRenderable* hint = t.exit_hint();
    ASSERT_TRUE(hint);
    // Sent through the view, the point would be 150 * 1.5 - 256 = -31 and 160 * 1.5 - 192 = 48.
    // The unchanged numbers show that it stays in scene coordinates.
    EXPECT_FLOAT_EQ(hint->x(), 150.0f);
    EXPECT_FLOAT_EQ(hint->y(), 160.0f);
}

TEST(TouchHints, SwitchingOffRemovesAllButThePressedExitComesBack)
{
    Hints t;
    t.touch->refresh_touch_hints();
    ASSERT_TRUE(t.exit_hint());
    // Holding a share keeps the old hint alive after the map drops it. Its dead flag can then be
    // read, and the later comparison of addresses cannot meet a new object at the old address.
    const std::shared_ptr<BaseRenderable> first = t.touch->touch_hints().at("exit_rect@to_attic");
    t.touch->set_touch_hints_visible(false);
    EXPECT_TRUE(t.touch->touch_hints().empty());
    EXPECT_TRUE(first->is_dead());
    t.touch->select_exit("to_attic"); // the first tap
    // Selecting the exit sets the timer to 0, so the next update refreshes the hints and builds
    // the pressed exit's hint although hints are switched off.
    EXPECT_FLOAT_EQ(t.touch->hint_refresh_timer(), 0.0f);
    t.touch->update(0.1f);
    ASSERT_TRUE(t.exit_hint());
    EXPECT_NE(t.exit_hint(), first.get());
    // It pulses at 1 + sin(5 t) / 10.
    const float before = t.exit_hint()->scale_x();
    t.touch->update(0.1f);
    EXPECT_FALSE(t.exit_hint()->fixed_scale);
    EXPECT_GT(std::abs(t.exit_hint()->scale_x() - before), 0.0f);
    // The scale stays within a tenth of 1; the small extra allows for float rounding.
    EXPECT_LE(std::abs(t.exit_hint()->scale_x() - 1), 0.1f + 1e-6f);
}

TEST(TouchHints, AnExitHintHidesNearAShownHintOfTheHintObject)
{
    Hints t;
    auto hints = std::make_shared<HintGameObject>();
    t.game->add_game_object(hints);
    t.touch->refresh_touch_hints();
    ASSERT_TRUE(t.exit_hint());
    EXPECT_TRUE(t.exit_hint()->is_visible());
    auto marker = std::make_shared<Animation3DHintRenderable>(nullptr);
    // The hint point is (150, 160), so 250 is 90 px below it and 261 is 101 px. The limit lies
    // between the two. The near hint is made invisible but keeps its entry, so it can simply be
    // shown again.
    marker->set_target_position(150, 250); // 90 px from the hint point
    hints->show_hint_renderable(marker, 0, false, false);
    t.touch->update(0.5f);
    EXPECT_FALSE(t.exit_hint()->is_visible());
    // The marker is shared with the hint object, so moving it here takes effect without showing it
    // again.
    marker->set_target_position(150, 261); // 101 px
    t.touch->refresh_touch_hints();
    EXPECT_TRUE(t.exit_hint()->is_visible());
    t.game->remove_game_object(hints.get());
}

TEST(TouchHints, AMissingAnimationIsTriedAgainAtEachRefresh)
{
    Hints t;
    // Without resources the refresh makes no hint and does not fail.
    t.session.set_resources(nullptr);
    t.touch->refresh_touch_hints();
    EXPECT_FALSE(t.exit_hint());
    const std::string data = t.dir.file("data");
    // The files from the fixture's constructor are still in the temporary directory, so new
    // resources over the same path find them.
    t.session.set_resources(std::make_shared<GameResources>(data, data, "fonts", "gui", "sounds"));
    t.session.resources()->load_descriptions();
    t.touch->refresh_touch_hints();
    EXPECT_TRUE(t.exit_hint());
}

TEST(TouchHints, AnOpenContainerWithoutItsOwnZoomHasNoHintUntilClosed)
{
    Hints t;
    auto chest = std::make_shared<ContainerSceneObject>("chest");
    chest->set_dimensions({40, 20});
    chest->set_position(tovak::math::Point2<int>(300, 400));
    t.scene->add_object(chest);
    t.touch->refresh_touch_hints();
    ASSERT_EQ(t.touch->touch_hints().count("container@chest"), 1u);
    const auto hint = std::dynamic_pointer_cast<Animation3DRenderable>(t.touch->touch_hints().at("container@chest"));
    ASSERT_TRUE(hint);
    // 300 + 40 / 2 = 320 and 400 + 20 / 2 = 410.
    EXPECT_FLOAT_EQ(hint->x(), 320.0f); // the touch point: the middle of the object
    EXPECT_FLOAT_EQ(hint->y(), 410.0f);
    chest->set_open(true);
    t.touch->refresh_touch_hints();
    EXPECT_TRUE(hint->is_dead());
    // The entry stays in the map with a null pointer. Code that walks the hints has to check the
    // pointer, not just whether the name is there.
    EXPECT_FALSE(t.touch->touch_hints().at("container@chest"));
    chest->set_open(false);
    t.touch->refresh_touch_hints();
    EXPECT_TRUE(t.touch->touch_hints().at("container@chest"));
    chest->set_open(true);
    chest->set_own_zoom(true, 10); // a container with its own zoom view keeps its hint open
    t.touch->refresh_touch_hints();
    EXPECT_TRUE(t.touch->touch_hints().at("container@chest"));
    t.scene->remove_object(chest.get());
}

TEST(TouchHints, ARefreshKeepsTheStandingHintsAndDropsThoseOfObjectsGone)
{
    Hints t;
    auto chest = std::make_shared<ContainerSceneObject>("chest");
    chest->set_dimensions({40, 20});
    t.scene->add_object(chest);
    t.touch->refresh_touch_hints();
    const std::shared_ptr<BaseRenderable> exit = t.touch->touch_hints().at("exit_rect@to_attic");
    const std::shared_ptr<BaseRenderable> container = t.touch->touch_hints().at("container@chest");
    ASSERT_TRUE(exit && container);
    // Compares pointers: a second refresh must keep the same renderables, or a hint's animation
    // would start anew at each refresh.
    t.touch->refresh_touch_hints();
    EXPECT_EQ(t.touch->touch_hints().at("exit_rect@to_attic"), exit);
    EXPECT_EQ(t.touch->touch_hints().at("container@chest"), container);
    EXPECT_FALSE(exit->is_dead() || container->is_dead());
    t.scene->remove_object(chest.get());
    t.touch->refresh_touch_hints();
    EXPECT_TRUE(container->is_dead());
    // Once its object is gone the hint is marked dead and its entry is emptied, while the exit's
    // hint is left untouched.
    EXPECT_FALSE(t.touch->touch_hints().at("container@chest"));
    EXPECT_EQ(t.touch->touch_hints().at("exit_rect@to_attic"), exit);
    EXPECT_FALSE(exit->is_dead());
}

TEST(TouchHints, ScenePortsOfTheStaticDataGetTheirHintWhileVisibleAndOpen)
{
    Hints t;
    t.game->add_game_object(t.scene); // the scene's game holds the static data
    t.scene->logic::BaseScene::update(0);
    // The ports come from the property tree, before the scene has any such objects. Both are
    // listed, the gate too: its false condition matters when hints are made, not here.
    t.game->static_data.build_from_scene(*t.scene);
    const std::vector<ObjectsStaticData::ScenePort> ports = t.game->static_data.scene_ports("hall");
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].object, "door");
    EXPECT_EQ(ports[0].path, "root/scenes/hall/objects/door");
    EXPECT_EQ(ports[0].actions, std::vector<std::string>{"root/scenes/hall/objects/door/change_scene"});
    std::vector<std::shared_ptr<MaterialSceneObject>> objects;
    for (const char* name : {"door", "gate"}) {
        // The names must equal those of the ports, since a port and its scene object are matched
        // by name. The cursor's third argument leads to the animation file that the fixture
        // provides.
        auto object = std::make_shared<MaterialSceneObject>(name);
        object->set_dimensions({60, 80});
        object->set_position(tovak::math::Point2<int>(400, 300));
        object->set_cursor("text(hall, door, exit_scene_up)");
        t.scene->add_object(object);
        objects.push_back(object);
    }
    t.touch->refresh_touch_hints();
    ASSERT_EQ(t.touch->touch_hints().count("scene_port@door"), 1u);
    const auto hint = std::dynamic_pointer_cast<Animation3DRenderable>(t.touch->touch_hints().at("scene_port@door"));
    ASSERT_TRUE(hint);
    // 400 + 60 / 2 = 430 and 300 + 80 / 2 = 340.
    EXPECT_FLOAT_EQ(hint->x(), 430.0f); // the touch point
    EXPECT_FLOAT_EQ(hint->y(), 340.0f);
    // Accepts both a missing entry and one that holds null.
    EXPECT_FALSE(t.touch->touch_hints().count("scene_port@gate") && t.touch->touch_hints().at("scene_port@gate"));
    // Hidden, the door loses its hint; shown again, it gets a new one.
    objects[0]->hide();
    t.touch->refresh_touch_hints();
    EXPECT_TRUE(hint->is_dead());
    objects[0]->set_visible(true);
    t.touch->refresh_touch_hints();
    EXPECT_TRUE(t.touch->touch_hints().at("scene_port@door"));
    // Near a shown hint of the hint object it hides, like an exit's.
    auto hints = std::make_shared<HintGameObject>();
    t.game->add_game_object(hints);
    auto marker = std::make_shared<Animation3DHintRenderable>(nullptr);
    // 60 px below the door's hint point, well inside the distance at which an exit's hint hides.
    marker->set_target_position(430, 400);
    hints->show_hint_renderable(marker, 0, false, false);
    t.touch->update(0.5f);
    EXPECT_FALSE(t.touch->touch_hints().at("scene_port@door")->is_visible());
    t.game->remove_game_object(hints.get());
    for (const auto& object : objects)
        t.scene->remove_object(object.get());
    t.game->remove_game_object(t.scene.get());
}

TEST(TouchHints, ExitsOverAnOpenCloseUpAreHintedOnlyInTheHardZoomStyle)
{
    Hints t;
    auto fader = std::make_shared<ContainerFaderSceneObject>("chest", false);
    t.scene->add_object(fader);
    t.touch->refresh_touch_hints();
    // The open close-up has a fader in the default style, and even an exit marked as lying over
    // containers gets no hint.
    EXPECT_FALSE(t.touch->touch_hints().count("exit_rect@to_cellar"));
    fader->set_hard_style(true);
    t.touch->refresh_touch_hints();
    ASSERT_EQ(t.touch->touch_hints().count("exit_rect@to_cellar"), 1u);
    const auto hint = t.touch->touch_hints().at("exit_rect@to_cellar");
    ASSERT_TRUE(hint);
    EXPECT_EQ(hint->deep_level(), INT_MAX); // over the close-up
    // The ordinary exit lies under the close-up and stays without a hint in the hard style as
    // well.
    EXPECT_FALSE(t.touch->touch_hints().count("exit_rect@to_attic") && t.touch->touch_hints().at("exit_rect@to_attic"));
    t.scene->remove_object(fader.get());
}

// A close-up without a fader leaves the gestures on: each frame the scene gets the view and the
// close-up's rectangle becomes the area the view keeps covered, until it closes.
TEST(TouchModeGameObject, AnOpenCloseUpWithoutAFaderKeepsTheViewInsideItsRectangle)
{
    Touch t("<root/>", R"(<root><scenes><hall><objects><chest><container need_fader="false" opaque_full_screen="true">
  <active_zone active_zone_position="200; 100" active_zone_dimensions="400; 300"/>
</container></chest></objects></hall></scenes></root>)");
    t.game->add_game_object(t.scene); // the scene finds the touch object through its game
    auto chest = std::make_shared<ContainerSceneObject>("chest");
    t.scene->add_object(chest);
    chest->attach();                      // its settings read, as an attached scene does
    t.scene->logic::BaseScene::update(0); // started
    chest->open(false, false, false);
    for (int i = 0; i < 2; ++i) { // open once its show time (half a second) has passed
        EXPECT_FALSE(chest->is_open());
        // The touch object is updated before the container, so it sees the close-up still opening
        // in both rounds. The container's second quarter of a second completes the opening after
        // the last check.
        t.touch->update(0.25f);
        // A width of 0 stands for no restriction.
        EXPECT_EQ(t.touch->allowed_area().width(), 0); // not yet while it opens
        chest->update(0.25f);
    }
    ASSERT_TRUE(chest->is_open());
    ASSERT_FALSE(chest->fader());
    ASSERT_TRUE(chest->zoom_block());
    const container_zoom::Rect& r = chest->zoom_block()->target;
    // A copy in whole pixels, fractions dropped, that the checks after closing do not need.
    const auto area = tovak::math::Box2<int>::from_corners(int(r.left), int(r.top), int(r.right), int(r.bottom));
    ASSERT_GT(area.width(), 0);
    ASSERT_GT(area.height(), 0);
    ASSERT_LT(area.width(), 1024); // smaller than the screen, so the area is what holds the view
    t.touch->update(0.01f);
    EXPECT_EQ(t.touch->allowed_area(), area);
    EXPECT_TRUE(t.pan_zoom().gestures_enabled()); // no fader: the gestures stay on

    // The close-up's rectangle, as the view shows it, covers the rectangle itself after every gesture.
    const auto inside = [&](const char* step) {
        // A scene point appears at point * scale + offset. The rectangle stays covered when its
        // left and top edges appear no further in than they lie in the scene, and its right and
        // bottom edges no less far out.
        const gui::PanZoomControl::View& v = t.pan_zoom().view();
        EXPECT_LE(float(area.left()) * v.scale_x + v.offset_x, float(area.left()) + 1e-3f) << step;
        EXPECT_LE(float(area.top()) * v.scale_y + v.offset_y, float(area.top()) + 1e-3f) << step;
        EXPECT_GE(float(area.right()) * v.scale_x + v.offset_x, float(area.right()) - 1e-3f) << step;
        EXPECT_GE(float(area.bottom()) * v.scale_y + v.offset_y, float(area.bottom()) - 1e-3f) << step;
    };
    tovak::popcap::Input input;
    input.set_cursor_position({0, 0});
    // Zooming at the corner would by itself keep the offset at 0, and a left edge at 200 would
    // appear at 300, uncovering part of the rectangle. The control has to shift the view to
    // prevent that.
    t.pan_zoom().process_event(tovak::popcap::WheelEvent(input, 1200)); // zoom at the screen's corner
    EXPECT_FLOAT_EQ(t.pan_zoom().zoom(), 1.5f);
    inside("wheel at (0, 0)");
    // The distance is larger than the view can travel, so the pan ends at the limit; the opposite
    // pan tests the other two edges.
    t.pan_zoom().pan_by(-1000, -1000);
    inside("pan up left");
    t.pan_zoom().pan_by(1000, 1000);
    inside("pan down right");
    t.pan_zoom().zoom_at(1000, 700, 1.2f);
    inside("zoom at (1000, 700)");
    t.touch->update(0.01f);
    EXPECT_EQ(t.touch->allowed_area(), area);

    // Closes at once, with no update needed, but the allowed area is cleared by the touch object's
    // next update.
    chest->close(false, false, true);
    ASSERT_FALSE(chest->is_open());
    t.touch->update(0.01f);
    EXPECT_EQ(t.touch->allowed_area().width(), 0);
    EXPECT_EQ(t.touch->allowed_area().height(), 0);
    t.pan_zoom().pan_by(-1000, -1000); // the whole content again
    const gui::PanZoomControl::View& v = t.pan_zoom().view();
    // The content's right and bottom edges now stop at the screen's edges. At zoom 1.5 that would
    // be 1024 * -0.5 = -512 and 768 * -0.5 = -384.
    EXPECT_FLOAT_EQ(v.offset_x, 1024 * (1 - t.pan_zoom().zoom()));
    EXPECT_FLOAT_EQ(v.offset_y, 768 * (1 - t.pan_zoom().zoom()));
    chest->detach();
    t.scene->remove_object(chest.get());
    t.game->remove_game_object(t.scene.get());
}
