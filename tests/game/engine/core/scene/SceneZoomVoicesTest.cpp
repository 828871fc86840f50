// The engine scene's zoom blocks (the static zoom box, the lowest zoom level, the blocks raised on
// update and by the touch view), its voices and sounds, and the small helpers of its data.
#include "support/GlobalGuard.h"
#include "support/engine/life/LifeWorld.h"

#include "game/engine/base/data/Screen.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/game/VoiceRegister.h"
#include "game/engine/objects/BaseMiniGameSceneObject.h"
#include "game/engine/objects/ColorSceneObjectRenderable.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MiniGameControls.h"
#include "game/engine/objects/SceneObjectFactory.h"
#include "game/render/RenderLayers.h"

#include <gtest/gtest.h>

namespace {

using namespace lifetest;
using Box = tovak::math::Box2<float>;

// Checks how a scene lays out its view and handles its sounds, using made-up screens and recorded
// calls in place of a window and a sound device. Screen overrides the metrics, a LifeWorld or a
// bare scene is set up under them, and the resulting boxes or zoom blocks are compared with
// expected edges. The voice tests pass in functions that answer whether a handle still plays and
// note each play or fade. The last test puts stub objects into render layers to see where a zoom
// block moves them.
struct Container : kr::ContainerSceneObject {
    Container(int32_t zoom_level, bool own)
    {
        set_name("c" + std::to_string(zoom_level));
        set_own_zoom(own, zoom_level);
    }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
};

struct Screen {
    Screen(int window_width, int window_height)
    {
        // The layout size is the same in every test and only the window varies. Screen and window
        // are given equal sizes, so no wide-screen offset arises.
        metrics.initial_width = 1280;
        metrics.initial_height = 768;
        metrics.window_width = metrics.screen_width = window_width;
        metrics.window_height = metrics.screen_height = window_height;
        // The override receives the address of a member, so a Screen has to outlive whatever reads
        // the metrics. The tests therefore declare it before the world or scene.
        kr::set_screen_metrics_override(&metrics);
    }
    // This clears the override and does not bring back an earlier one, so only one Screen may
    // exist at a time.
    ~Screen() { kr::set_screen_metrics_override(nullptr); }
    kr::ScreenMetrics metrics;
};

// A drawn object whose renderable is a plain coloured box.
struct Boxed : kr::RenderableSceneObject {
    Boxed(const std::string& name, int x, int y, int size, int level)
    {
        set_name(name);
        // Has to come before set_state, because create_renderable copies this level into the
        // renderable.
        set_deep_level(level);
        set_position(tovak::math::Point2<int>(x, y));
        set_dimensions(tovak::math::Dimensions2<int>(size, size));
        set_state("normal"); // makes the renderable
    }
    // Reached from set_state inside the constructor. That works because a virtual call made in
    // Boxed's own constructor already resolves to Boxed.
    Renderable create_renderable(const std::shared_ptr<kr::ObjectResources>&) override
    {
        auto r = std::make_shared<kr::ColorSceneObjectRenderable>();
        r->set_deep_level(deep_level());
        return r;
    }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
};

// Takes the four edges, whereas a Box is built from a corner, a width and a height. The tolerance
// allows for expected values written to three decimals.
void expect_box(const Box& box, float left, float top, float right, float bottom, const std::string& what)
{
    EXPECT_NEAR(box.left(), left, 1e-3) << what;
    EXPECT_NEAR(box.top(), top, 1e-3) << what;
    EXPECT_NEAR(box.right(), right, 1e-3) << what;
    EXPECT_NEAR(box.bottom(), bottom, 1e-3) << what;
}

TEST(SceneZoom, TheStaticZoomBoxFitsTheActiveZoneIntoTheWindow)
{
    struct Case {
        const char* what;
        int window_width;
        const char* params;
        float left, top, right, bottom;
    };
    // In the second case the 1280 wide scene moves left by 256, which is 1280 - 1024, so its right
    // edge meets the window's and the zone from 600 to 1000 shows at 344 to 744. In the third the
    // scene shrinks by 1024 / 1150 on both axes: 1280 becomes 1139.757 and 768 becomes 683.854.
    // The case of no width leaves nothing to scale by and expects the plain layout box.
    const Case cases[] = {
        {"the initial screen's size, the zone fits", 1280, "", 0, 0, 1280, 768},
        {"a narrower window, the zone fits", 1024,
         R"(active_zone_position="600; 64" active_zone_dimensions="400; 640")", -256, 0, 1024, 768},
        {"a narrower window, the zone does not fit", 1024, "", -58, 0, 1081.757f, 683.854f},
        {"a zone at the left edge: no shift", 1024, R"(active_zone_position="0; 64" active_zone_dimensions="400; 640")",
         0, 0, 1280, 768},
        {"a zone of no width", 1024, R"(active_zone_dimensions="0; 640" scene_left_offset="0" scene_right_offset="0")",
         0, 0, 1280, 768},
    };
    for (const Case& c : cases) {
        // The metrics must be in force before the scene is entered, and being declared first they
        // also go last.
        Screen screen(c.window_width, 768);
        LifeWorld world;
        world.load("hall", std::string("<root><scenes><hall><params ") + c.params + "/></hall></scenes></root>");
        world.enter();
        expect_box(world.hall->static_zoom_box(), c.left, c.top, c.right, c.bottom, c.what);
    }
    // A window of 0 by 0 gives no usable scale either, and the box stays that of the layout.
    Screen empty(0, 0);
    LifeWorld world;
    world.enter();
    expect_box(world.hall->static_zoom_box(), 0, 0, 1280, 768, "an empty window");
}

TEST(SceneZoom, OffsetsAndZonesNearTheIntLimitFitAsTheirBoundDoes)
{
    // A value of the scene's parameters or of the common ones beyond ±2^20 is read as that bound.
    struct Case {
        const char* what;
        // The first two are the params of the scene and of the common data. The third is a scene's
        // params with the bound already written in, and its box is the expected one.
        const char *scene, *common, *bound;
    };
    // 2^20 is 1048576. The common offset is compared with the same value given by the scene, so
    // this case also shows that the common params apply where the scene has none.
    const Case cases[] = {
        {"the scene's right offset", R"(scene_right_offset="2147483647")", "", R"(scene_right_offset="1048576")"},
        {"the common right offset", "", R"(scene_right_offset="2147483647")", R"(scene_right_offset="1048576")"},
        {"the bottom offset", R"(scene_bottom_offset="2147483647")", "", R"(scene_bottom_offset="1048576")"},
        {"the left offset at the int minimum", R"(scene_left_offset="-2147483648")", "",
         R"(scene_left_offset="-1048576")"},
        {"a zone as wide and high as int", R"(active_zone_dimensions="2147483647; 2147483647")", "",
         R"(active_zone_dimensions="1048576; 1048576")"},
        {"a zone at the int limit", R"(active_zone_position="-2147483648; 2147483647")", "",
         R"(active_zone_position="-1048576; 1048576")"},
    };
    auto box_of = [](const std::string& scene, const std::string& common) {
        // A new world for each box, so no parameter of one case reaches the next.
        LifeWorld world;
        world.load("hall", "<root><scenes><hall><params " + scene + "/></hall></scenes></root>");
        world.load(tovak::popcap::common_property_manager_id, "<root><common><params " + common + "/></common></root>");
        world.enter();
        world.hall->update(0); // raises the static zoom block
        return world.hall->static_zoom_box();
    };
    Screen screen(1024, 768);
    for (const Case& c : cases) {
        const Box bound = box_of(c.bound, "");
        expect_box(box_of(c.scene, c.common), bound.left(), bound.top(), bound.right(), bound.bottom(), c.what);
    }
    // The cases above compare the scene code with itself and would pass if both sides were wrong
    // alike, so one box is pinned in numbers. Its height is 768 * 1024 / 1215 = 647.269.
    expect_box(box_of(R"(scene_right_offset="2147483647")", ""), -55, 0, 1024, 647.269f, "the right offset's box");
}

// The order of adding counts: levels 10 then 9 give 9, while 9 then 10 give 8. A container without
// its own zoom has no say, and the value stays at 2147483646, one below the largest int32.
TEST(SceneZoom, TheLowestZoomLevelStaysBelowTheContainersWithTheirOwnZoom)
{
    struct Case {
        std::vector<std::pair<int32_t, bool>> containers;
        int32_t lowest;
    };
    for (const Case& c : {Case{{}, 2147483646}, Case{{{10, true}, {9, true}}, 9}, Case{{{9, true}, {10, true}}, 8},
                          Case{{{5, false}}, 2147483646}}) {
        kr::KestrelRoadScene scene("hall");
        for (const auto& [level, own] : c.containers)
            scene.add_object(std::make_shared<Container>(level, own));
        EXPECT_EQ(scene.lowest_zoom_level(), c.lowest);
    }
}

TEST(SceneZoom, EachUpdateRaisesTheStaticAndWideScreenBlocksBelowTheContainersAndDetachTakesThemDown)
{
    Screen screen(1280, 768);
    LifeWorld world;
    world.enter();
    world.hall->update(0);
    // A minus marks a block taken down and a plus one raised. The static block is taken down
    // before it is raised, so repeated updates replace it and do not pile up copies.
    EXPECT_EQ(world.zoom_blocks(),
              (std::vector<std::string>{"-static_zoom_hall", "+static_zoom_hall", "+zzz_wide_screen_offset"}));
    ASSERT_EQ(world.added_blocks.size(), 2u);
    EXPECT_EQ(world.added_blocks[0].min_deep_level, INT32_MIN);
    // One below the lowest zoom level of a scene without containers, which is 2147483646. The
    // lower end is open, so the block covers everything beneath.
    EXPECT_EQ(world.added_blocks[0].max_deep_level, 2147483645);
    expect_box(world.added_blocks[1].target, 0, 0, 1280, 768, "no offset on a screen of the window's size");
    world.leave();
    // Leaving the scene adds a last removal to the log, so the static block does not stay behind
    // for the next scene.
    EXPECT_EQ(world.zoom_blocks().back(), "-static_zoom_hall");
}

TEST(SceneZoom, TheTouchViewRaisesThePanZoomBlockAndTellsWhetherItShowsLessThanTheScreen)
{
    Screen screen(1280, 768);
    LifeWorld world;
    world.enter();
    // The view is 640 by 384, half the screen each way, and so counts as zoomed. A view of the
    // full 1280 by 768 below does not.
    world.hall->set_touch_view(Box(100, 50, 640, 384));
    EXPECT_TRUE(world.hall->zoomed_touch());
    ASSERT_EQ(world.added_blocks.size(), 1u);
    EXPECT_EQ(world.added_blocks[0].name, "www_pan_zoom");
    expect_box(world.added_blocks[0].source, 0, 0, 1280, 768, "the whole screen");
    world.hall->set_touch_view(Box(0, 0, 1280, 768));
    EXPECT_FALSE(world.hall->zoomed_touch());
}

TEST(SceneVoices, ANewVoiceCutsThePreviousOneShortWhileItStillPlays)
{
    // This set plays the part of the sound device: a handle in it is still sounding, any other has
    // ended.
    std::set<uint32_t> playing{2};
    std::vector<std::string> fades;
    kr::VoiceRegister voices([&](uint32_t h) { return playing.count(h) != 0; },
                             [&](uint32_t h, bool stop, double step) {
                                 // std::to_string writes a double with six decimals, hence the
                                 // "0.020000" and "1.000000" expected below.
                                 fades.push_back(std::to_string(h) + (stop ? " stop " : " ") + std::to_string(step));
                             });
    voices.register_voice(2);
    voices.register_voice(0);
    EXPECT_EQ(voices.current(), 2u) << "0 is never registered";
    // Voice 2 is still in the set, so it is faded out in small steps of 0.02 before 3 takes its
    // place.
    voices.register_voice(3);
    EXPECT_EQ(fades, std::vector<std::string>{"2 stop 0.020000"});
    // Voice 3 was never put into the set, so it counts as ended and no second fade is noted.
    voices.register_voice(4); // 3 has ended
    EXPECT_EQ(fades.size(), 1u);
    EXPECT_EQ(voices.current(), 4u);

    // A stop (a movie starting) cuts a playing voice at once and forgets it; an ended one is only forgotten.
    playing.insert(4);
    voices.stop();
    EXPECT_EQ(fades.back(), "4 stop 1.000000");
    EXPECT_EQ(voices.current(), 0u);
    voices.register_voice(5);
    // Voice 5 is not playing, so it is forgotten without a fade and the count stays at two.
    voices.stop();
    EXPECT_EQ(fades.size(), 2u);
    EXPECT_EQ(voices.current(), 0u);
}

TEST(SceneVoices, PlaySoundKeepsSingleInstancesAndMakesVoicesTheGamesCurrentVoice)
{
    // Raised before it is returned, so the first handle is 11 and 0, which the register ignores,
    // is never given out.
    uint32_t next = 10;
    std::vector<std::string> played;
    std::set<uint32_t> playing;
    // The hooks capture the locals above by reference. Declared after them, the replacement ends
    // before they are destroyed.
    testsupport::Replaced<kr::KestrelRoadScene::SoundHooks> sounds(
        kr::KestrelRoadScene::set_sound_hooks, {[&](const std::string& name, const kr::ActionScene&, bool) {
                                                    played.push_back(name);
                                                    playing.insert(++next);
                                                    return next;
                                                },
                                                [&](uint32_t h) { return playing.count(h) != 0; }});
    auto game = std::make_shared<kr::KestrelRoadGame>();
    auto scene = std::make_shared<kr::KestrelRoadScene>("hall");
    // The scene has to belong to the game, as its voices end up in the game's register, which is
    // checked below.
    game->add_game_object(scene);

    scene->play_sound_command("knock", false, true);
    // The first sound's handle is still in the set, so this call starts nothing.
    scene->play_sound_command("knock", false, true);
    EXPECT_EQ(played, std::vector<std::string>{"knock"}) << "once while the first still plays";
    // Ends the first knock. The next call may then play again and gets handle 12.
    playing.clear();
    scene->play_sound_command("knock", false, true);
    EXPECT_EQ(played.size(), 2u);
    EXPECT_EQ(game->voices().current(), 0u) << "an effect is not a voice";

    scene->play_sound_command("voice_a", false, false);
    // next still holds the last handle given out, here 13 after two knocks.
    EXPECT_EQ(game->voices().current(), next);
    scene->play_sound_command("", false, false);
    EXPECT_EQ(played.size(), 3u) << "no name, nothing played";
}

// A mini-game's sound goes through its scene's own sounds, once, never looped.
TEST(SceneVoices, AMiniGamesSoundIsItsScenesSoundPlayedOnce)
{
    std::vector<std::pair<std::string, bool>> played;
    testsupport::Replaced<kr::KestrelRoadScene::SoundHooks> sounds(
        kr::KestrelRoadScene::set_sound_hooks, {[&](const std::string& name, const kr::ActionScene&, bool looped) {
                                                    played.emplace_back(name, looped);
                                                    // The count of sounds so far serves as the handle,
                                                    // so the first one is 1 and not 0.
                                                    return uint32_t(played.size());
                                                },
                                                [](uint32_t) { return false; }});
    auto game = std::make_shared<kr::KestrelRoadGame>();
    auto scene = std::make_shared<kr::KestrelRoadScene>("hall");
    game->add_game_object(scene);
    auto mini = kr::create_mini_game_object("pipes", "pipes");
    // Added to the scene first, because the callback made from the mini-game plays through the
    // scene that owns it.
    scene->add_object(mini);
    // Kept in a local so that the token is still alive when the callback is used.
    const auto alive = std::make_shared<int>(0);
    const auto callback = kr::make_mini_game_callback(*mini, alive);
    callback->play_sound("valve");
    EXPECT_EQ(played, (std::vector<std::pair<std::string, bool>>{{"valve", false}}));
}

TEST(SceneHelpers, PairsAndBoxUnions)
{
    int32_t a = 0, b = 0;
    EXPECT_TRUE(kr::parse_pair("12; 34", a, b));
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 34);
    // A single number is refused, so a caller has to check the result before using both values.
    EXPECT_FALSE(kr::parse_pair("12", a, b));
    // The second box starts at (-5, 5) and is 10 by 20, so it reaches to (5, 25). The union takes
    // the outermost edge on each side: -5, 0, 10 and 25.
    expect_box(kr::box_union(Box(0, 0, 10, 10), Box(-5, 5, 10, 20)), -5, 0, 10, 25, "union");
    EXPECT_EQ(kr::mini_game_block_name("lock"), "mini_game_lock");
}

} // namespace

// The touch-mode zoom-out asks whether an object reaches off the screen once the render layers'
// zoom blocks over its deep level have moved and scaled it.
TEST(SceneZoom, AnObjectIsOffScreenWhenItsZoomedBoxReachesOutside)
{
    Screen screen(1280, 768);
    kr::KestrelRoadScene scene("hall");
    tovak::popcap_game::RenderLayers layers;
    auto inside = std::make_shared<Boxed>("inside", 100, 100, 50, 5);
    auto edge = std::make_shared<Boxed>("edge", 600, 300, 100, 5);
    auto above = std::make_shared<Boxed>("above", 600, 300, 100, 50);
    auto loose = std::make_shared<Boxed>("loose", 600, 300, 100, 5);
    for (const auto& object : {inside, edge, above, loose})
        scene.add_object(object);
    // The loose object is left out on purpose: it is in the scene at the same place and level as
    // edge, but the layers know nothing of it.
    for (const auto& object : {inside, edge, above})
        layers.add(object->renderable(), 0);

    Box box(1, 2, 3, 4);
    EXPECT_FALSE(scene.is_object_off_screen("edge", &box)); // no zoom block yet
    // Doubles positions and sizes for deep levels 0 to 10. The edge object from 600 to 700 then
    // lies at 1200 to 1400, past the right side at 1280, while the one at level 50 is not moved.
    layers.add_zoom_block("zoom", Box(0, 0, 1280, 768), Box(0, 0, 2560, 1536), 0, 0, 10);
    EXPECT_FALSE(scene.is_object_off_screen("inside", &box)); // (200, 200) to (300, 300)
    ASSERT_TRUE(scene.is_object_off_screen("edge", &box));
    expect_box(box, 1200, 600, 1400, 800, "edge");
    const Box untouched(1, 2, 3, 4);
    // The successful call has written to the box, so it is reset to show that the three negative
    // answers below leave it alone.
    box = untouched;
    EXPECT_FALSE(scene.is_object_off_screen("above", &box)); // its deep level lies above the block
    EXPECT_FALSE(scene.is_object_off_screen("loose", &box)); // its renderable is in no layer list
    EXPECT_FALSE(scene.is_object_off_screen("missing", &box));
    EXPECT_EQ(box, untouched);
    // The box is optional, and a caller that wants only the answer passes null.
    EXPECT_TRUE(scene.is_object_off_screen("edge", nullptr));
}
