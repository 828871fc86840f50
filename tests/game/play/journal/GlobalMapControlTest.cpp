// The global map's control over a small map of the walk's scenes a -> b -> c (a current, b made, c
// not, b's door leading to c): markers placed by their layers, the hit of the lower marker, the
// walk click and its zoom, the change of scene asked once, a refused change, the closing area, the
// tooltip's place and touch mode, and a map without its overlay picture.
#include "tests/game/play/journal/GlobalMapWalkFixture.h"

#include "game/engine/effects/ImageZoomInEffectRenderable.h"
#include "game/play/journal/GlobalMapControl.h"

#include "support/RenderedCanvas.h"

#include "app/ConfigValue.h"
#include "app/Configuration.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/Graphics.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace maptest;
using Map = kr::GlobalMapControl;
using tovak::math::Point2;

// The walk's links and doors with the map's lower-case names (the map's layer names are the
// pictures' ids), and a map folder "ch": the three scenes' markers in a row, b's decoration below
// it, "e" (linked from a, never made) over b one level deeper, and a layer of a without a place.
struct MapWorld : Scenes {
    // The settings text is pasted into the global_map element as its attributes, so a caller that
    // passes its own text also drops the default walk_enabled. With have_to_do false the overlay
    // picture is never written.
    explicit MapWorld(bool have_to_do = true, const std::string& settings = "walk_enabled=\"true\"")
        : Scenes({"a", "b"})
    {
        // Each world gets a map id of its own, "walk1", "walk2" and so on, so no two worlds in one
        // run share a map folder name. One test relies on the four letters before the number.
        static int maps = 0;
        map = "walk" + std::to_string(++maps);
        links = {{"a", {"b", "e"}}, {"b", {"c"}}};
        door("door_b", *w.hall, {action("play_sound"), action("change_scene", "b")});
        door("door_c", *made["b"], {action("change_scene", "c")});
        // The builder is set through a static function, so it outlives this world. It is needed
        // for the one build of b below and is then replaced by an empty one, or later builds in
        // the same run would still find this lambda.
        kr::ObjectsStaticData::set_scene_builder(
            [](const tovak::popcap_game::logic::BaseScene&, kr::ObjectsStaticData::SceneStaticData& data) {
                data.change_scene_targets["root/scenes/b/objects/door_c"] = "c";
            });
        w.game->static_data.build_from_scene(*made["b"]);
        kr::ObjectsStaticData::set_scene_builder({});
        w.game->static_data_used = true;
        w.load(tovak::popcap::common_property_manager_id, "<root><gui><global_map " + settings + "/></gui></root>");

        // The resources below are opened by relative paths such as "data", so the temporary folder
        // must be current before they are made. The old folder is kept for the destructor.
        previous_folder = win32::current_folder();
        win32::set_current_folder(dir.path());
        const std::string folder = "global_map/" + map + "/ch/";
        for (const char* layer : {"a", "b", "c", "e", "b_deco", "nowhere"})
            picture(folder + layer, 40, 40);
        picture("global_map/visited_scene", 40, 40);
        picture("global_map/current_scene", 40, 40);
        if (have_to_do)
            picture("global_map/have_to_do", 20, 20);
        picture("global_map/thumbs/" + map + "/ch/b", 16, 12);
        // Positions are the markers' top left corners: the 40 by 40 picture of c at 500; 100
        // covers x 500 to 539 and y 100 to 139, so the tests point at 510; 110. "nowhere" is
        // listed in a's container but has no element of its own, hence no position.
        testsupport::write_file(dir.file("data/gui/" + folder + "layer_positions.xml"),
                                R"(<root><a position="100; 100" deep_level="1"><container items="a; nowhere"/></a>
                                   <b position="300; 100" deep_level="1"><container items="b; b_deco"/></b>
                                   <b_deco position="300; 200"/>
                                   <c position="500; 100" deep_level="1"><container items="c"/></c>
                                   <e position="300; 100" deep_level="2"><container items="e"/></e></root>)");
        manager.register_loader(Sexy::image_type_name(), std::make_shared<Sexy::ResourceImageLoader>());
        manager.set_thread_count(0);
        manager.start("", "", 2);
        tovak::popcap::set_group_resource_manager(&manager);
        // The descriptions are loaded after all pictures are on disk. A test that removes a
        // picture later has to clear the resources and load the descriptions again.
        pictures = std::make_shared<tovak::popcap_game::GameResources>("data", "data_en", "fonts", "gui", "sounds");
        pictures->load_descriptions();
    }
    ~MapWorld() override
    {
        // The pictures go first, while the manager they were loaded through is still installed.
        // The global pointer is then cleared before the manager member dies, and the folder is put
        // back before TempDir is destroyed, since Windows does not remove a folder that is some
        // process's current one.
        pictures.reset();
        tovak::popcap::set_group_resource_manager(nullptr);
        manager.release_all();
        win32::set_current_folder(previous_folder);
    }
    // The picture is opaque white, so any drawn marker shows as alpha 255. gtest's ASSERT macros
    // return from this function alone: a failed picture fails the test, but the constructor goes
    // on.
    void picture(const std::string& id, int width, int height)
    {
        ImageLib::Image image;
        ASSERT_TRUE(image.Create(width, height));
        for (int i = 0; i < width * height; ++i)
            image.GetBits()[i] = 0xFFFFFFFFu;
        const std::string path = dir.file("data/gui/" + id + ".png");
        testsupport::write_file(path, "");
        ASSERT_TRUE(ImageLib::write_png(path, image));
    }
    // The pointer shares ownership of nothing, because the world lives on the test's stack. So the
    // world must be declared before the map and outlive it, and a weak_ptr taken from this pointer
    // counts as expired at once.
    std::shared_ptr<kr::MapControlGame> self()
    {
        return std::shared_ptr<kr::MapControlGame>(std::shared_ptr<void>(), this);
    }

    testsupport::RenderedCanvas canvas{1024, 768}; // the render targets of tooltips and the walk's picture
    testsupport::TempDir dir;
    std::string previous_folder;
    tovak::resources::GroupResourceManager manager;
};

void move(Map& m, Point2<int> p)
{
    tovak::popcap::Input input;
    input.set_cursor_position(p);
    m.process_event(tovak::popcap::PositionEvent(input, 0, 0, -1));
}

void press(Map& m, Point2<int> p)
{
    tovak::popcap::Input input;
    input.set_cursor_position(p);
    m.process_event(tovak::popcap::SelectPressEvent(input, false, -1));
}

void release(Map& m, Point2<int> p)
{
    tovak::popcap::Input input;
    input.set_cursor_position(p);
    m.process_event(tovak::popcap::SelectReleaseEvent(input, -1));
}

// On a browsing map the move makes the scene under p the hovered one before the press arrives, as
// with a real pointer.
void click(Map& m, Point2<int> p)
{
    move(m, p);
    press(m, p);
    release(m, p);
}

// Updates in steps of a fortieth of a second (the effects' step is capped at 0.033 s) until the time has passed.
void run(Map& m, float seconds)
{
    // The half rounds to the nearest step count, so a product just under a whole number loses no
    // step: 1.2 s gives 48 updates, 0.1 s gives 4.
    for (int i = 0; i < int(seconds * 40 + 0.5f); ++i)
        m.update(0.025f);
}

// A miss gives "-", which no layer of this world is called, so hits and misses compare as plain
// text.
std::string name_at(const Map& m, Point2<int> p)
{
    const Map::Layer* layer = m.layer_at(p);
    return layer ? layer->name : "-";
}

} // namespace

TEST(GlobalMapControl, MarkersOfTheChapterAroundTheCurrentSceneWithTheLowerOneAnswering)
{
    MapWorld world;
    // The offset has to be set before the map is built, because the layers get their places during
    // the build.
    world.offset = {128, 0};
    Map map(world.self());
    EXPECT_EQ(map.map_scene(), "a");
    EXPECT_EQ(map.chapter(), "ch");
    std::vector<std::string> names;
    for (const Map::Layer& layer : map.layers())
        names.push_back(layer.name + ":" + std::to_string(layer.kind));
    // Layers without a deep_level sort first, then a, b and c of level 1, then e of level 2. Kind
    // 2 falls to the made scenes a and b, 1 to the unmade c and e, 0 to the decorations.
    EXPECT_EQ(names, (std::vector<std::string>{"nowhere:0", "b_deco:0", "a:2", "b:2", "c:1", "e:1"}))
        << "by deep level, the decorations of visited scenes only";
    const Map::Layer* nowhere = map.find_layer("nowhere");
    ASSERT_TRUE(nowhere);
    EXPECT_EQ(Point2<int>(nowhere->x, nowhere->y), Point2<int>(128, 0)) << "no place: the offset of the build";
    EXPECT_EQ(map.find_layer("a")->image.get(), world.pictures->image("global_map/current_scene").get());
    EXPECT_EQ(map.find_layer("c")->image, map.walkable_image()) << "b's door leads to c";
    ASSERT_TRUE(map.walkable_image());
    // The width is that of the 40 pixel visited marker, not of the 20 pixel overlay, so the marker
    // is the base of the composed picture.
    EXPECT_EQ(map.walkable_image()->GetWidth(), 40);
    EXPECT_EQ(map.walkable_image()->get_pixel(10, 10).mAlpha, 255) << "the visited marker under the overlay";

    // The offset of 128 does not shift a marker that has a position: b still answers at 310; 110,
    // inside its 300 to 339.
    EXPECT_EQ(name_at(map, {310, 110}), "b") << "e lies over b one level deeper";
    EXPECT_EQ(name_at(map, {305, 205}), "-") << "decorations are not hit";
    EXPECT_EQ(name_at(map, {10, 10}), "-");

    move(map, {510, 110});
    EXPECT_EQ(map.hovered_scene(), "c");
    EXPECT_EQ(world.cursors.back(), "hand") << "a walkable scene";
    move(map, {10, 10});
    EXPECT_EQ(map.hovered_scene(), "");
    EXPECT_EQ(world.cursors.back(), "normal");
}

TEST(GlobalMapControl, AMissingMarkerPictureLeavesItsLayerUndrawnAndUnhit)
{
    MapWorld world;
    // The world has already loaded its descriptions, so removing the file is not enough. The
    // resources are cleared and read again before the map is built.
    std::filesystem::remove(world.dir.file("data/gui/global_map/current_scene.png"));
    world.pictures->clear();
    world.pictures->load_descriptions();
    Map map(world.self());
    ASSERT_TRUE(map.find_layer("a"));
    EXPECT_FALSE(map.find_layer("a")->image);
    EXPECT_EQ(name_at(map, {110, 110}), "-");
    // The alpha of 0 expected below holds only if nothing else paints that point, so the dimming
    // is switched off before the draw.
    map.set_dimmed(false);
    Sexy::MemoryImage canvas(1024, 768);
    Sexy::Graphics g(&canvas);
    map.draw(g);
    // The index is row times width plus column, here row 110 and column 110, and the shift by 24
    // leaves the alpha byte.
    EXPECT_EQ(canvas.GetBits()[110 * 1024 + 110] >> 24, 0u) << "nothing drawn where a stands";
    EXPECT_EQ(canvas.GetBits()[110 * 1024 + 310] >> 24, 255u) << "b's marker";
}

// A click on c zooms into its marker for 1.25 s; then the change to c is asked once; nothing
// carries it out, so the map browses again.
TEST(GlobalMapControl, AWalkZoomsIntoTheTargetThenAsksTheChangeOnceAndARefusalBrowsesAgain)
{
    MapWorld world;
    Map map(world.self());
    click(map, {510, 110});
    ASSERT_TRUE(map.walking());
    EXPECT_EQ(map.walk_target(), "c");
    EXPECT_EQ(world.sounds, (std::vector<std::string>{"global_map_walk"}));
    // door_b gives its play_sound but not its change_scene, since the walk passes through b
    // without switching to it. No change is asked before the zoom ends.
    EXPECT_EQ(world.ran, (std::vector<std::string>{"a, play_sound", "b, execute name=on_visit"}))
        << "the walk through b (b's waiting show_object runs first in the walk's own test)";
    // The list is emptied so that what follows shows just the requests made after the zoom.
    world.ran.clear();
    click(map, {10, 10});
    EXPECT_FALSE(map.close_requested()) << "events are swallowed while walking";

    // 48 steps of 0.025 s make 1.2 s, just short of the zoom's 1.25 s. The next 4 steps reach 1.3
    // s and carry the map over the end.
    run(map, 1.2f);
    EXPECT_TRUE(world.ran.empty()) << "the zoom still plays";
    run(map, 0.1f);
    EXPECT_EQ(world.ran, (std::vector<std::string>{"a, close_container immediate=true",
                                                   "a, change_scene name=c start_new=false effect=none"}));
    // The fixture records the change but never sets switching, so the following updates see scene
    // a with no switch under way and take that as a refusal.
    run(map, 0.2f);
    EXPECT_EQ(world.ran.size(), 2u) << "asked once";
    EXPECT_FALSE(map.walking()) << "refused: the map browses again";
    EXPECT_FALSE(map.close_requested());
    move(map, {310, 110});
    EXPECT_EQ(map.hovered_scene(), "b");
}

TEST(GlobalMapControl, AWalkEndsWithTheMapClosedOnceTheTargetHasStarted)
{
    MapWorld world;
    Map map(world.self());
    click(map, {510, 110});
    // The flag is raised before the zoom ends, so the first look after the request already finds a
    // switch under way. Without it the map would read a refusal, as in the test above.
    world.switching = true; // the change, once asked, gets under way
    run(map, 1.3f);
    // Four entries: play_sound and on_visit from the walk, then close_container and change_scene
    // at its end.
    ASSERT_EQ(world.ran.size(), 4u);
    run(map, 0.5f);
    EXPECT_TRUE(map.walking()) << "the switch is under way";
    // A set current replaces the life world's hall in current_scene, and through it the name that
    // switch_view reports. The name alone does not end the walk: started must be true as well.
    world.current = std::make_shared<kr::KestrelRoadScene>("c");
    world.started = false;
    world.switching = false;
    map.update(0.025f);
    EXPECT_FALSE(map.close_requested()) << "c has not started";
    world.started = true;
    map.update(0.025f);
    EXPECT_TRUE(map.close_requested());
    EXPECT_EQ(world.ran.size(), 4u);
}

TEST(GlobalMapControl, APressOnOneSceneAndAReleaseOnAnotherDoNothing)
{
    MapWorld world;
    Map map(world.self());
    // The press falls on b and the release on c. Though c is walkable, a walk needs both on the
    // same scene.
    move(map, {310, 110});
    press(map, {310, 110});
    move(map, {510, 110});
    release(map, {510, 110});
    EXPECT_FALSE(map.walking());
    EXPECT_FALSE(map.close_requested());
    EXPECT_TRUE(world.ran.empty());
    click(map, {10, 10});
    EXPECT_FALSE(map.close_requested()) << "outside the closing area, without a background";
    click(map, {10, 700});
    EXPECT_TRUE(map.close_requested()) << "the closing area";
}

TEST(GlobalMapControl, WithoutAClosingAreaEveryClickThatDoesNotWalkCloses)
{
    // These settings replace the default ones, so walk_enabled is missing and c, walkable
    // elsewhere, cannot be walked to. A closing area of size 0; 0 means there is none.
    MapWorld world(true, R"(exit_rect_dim="0; 0")");
    Map map(world.self());
    click(map, {510, 110});
    EXPECT_FALSE(map.walking()) << "\"walk_enabled\" is off";
    EXPECT_TRUE(map.close_requested());
}

TEST(GlobalMapControl, WithoutTheOverlayPictureNoUnvisitedSceneIsWalkable)
{
    MapWorld world(false);
    Map map(world.self());
    EXPECT_FALSE(map.walkable_image());
    ASSERT_TRUE(map.find_layer("c"));
    // substr(4) cuts off "walk" and keeps the number, so for "walk7" the id is
    // "global_map/walk7/ch/c": c keeps its own layer picture instead of the walkable one.
    EXPECT_EQ(map.find_layer("c")->image.get(),
              world.pictures->image("global_map/walk" + world.map.substr(4) + "/ch/c").get());
    move(map, {510, 110});
    EXPECT_EQ(world.cursors.back(), "normal");
    click(map, {510, 110});
    EXPECT_FALSE(map.walking());
    EXPECT_TRUE(world.ran.empty());
}

TEST(GlobalMapControl, TheTooltipKeepsInsideThePlayAreaAndTouchShowsNone)
{
    const std::string center = "center", bottom = "bottom";
    // Centring gives x 1000 - 100 = 900, which is pulled back to 1024 - 200 = 824 so the right
    // edge fits. "bottom" gives y 700 - 50 = 650, which fits already.
    EXPECT_EQ(Map::tooltip_position({1000, 700}, {200, 50}, {0, 0}, center, bottom, {0, 0}, {1024, 768}),
              Point2<int>(824, 650));
    // Pointer plus shift is 15; 15. The area starts at x 128, so x is raised to 128 while y stays
    // 15.
    EXPECT_EQ(Map::tooltip_position({10, 10}, {200, 50}, {5, 5}, "left", "top", {128, 0}, {1024, 768}),
              Point2<int>(128, 15))
        << "other words leave the corner at the pointer, then the area's edge";
    // "right" takes the whole width off, 500 - 200 = 300, and "center" half the height, 400 - 25 =
    // 375.
    EXPECT_EQ(Map::tooltip_position({500, 400}, {200, 50}, {0, 0}, "right", center, {0, 0}, {1024, 768}),
              Point2<int>(300, 375));

    MapWorld world;
    Map map(world.self());
    world.touch = true;
    move(map, {310, 110});
    EXPECT_EQ(map.hovered_scene(), "b");
    EXPECT_FALSE(map.tooltip_image()) << "touch mode";
    world.touch = false;
    // The pointer leaves b and comes back, so that b is hovered anew with touch mode off.
    move(map, {10, 10});
    move(map, {310, 110});
    ASSERT_TRUE(map.tooltip_image()) << "b's thumbnail";
    EXPECT_EQ(map.tooltip_image()->GetWidth(), 16);
    EXPECT_EQ(map.tooltip_image()->GetHeight(), 12);
}

namespace {

// Design mode for one test.
struct DesignMode {
    // The setting belongs to the whole process, so a guard object switches it off again even when
    // an ASSERT leaves the test early. It restores false, not the value it found.
    DesignMode() { set(true); }
    ~DesignMode() { set(false); }
    static void set(bool on)
    {
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", on);
        // The values are loaded again after the change, so that config::design_mode, which the
        // test checks first, follows the setting.
        tovak::popcap::application_configuration().load_values();
    }
};

} // namespace

// In design mode the tooltip of the current scene makes its missing thumbnail, but not for a
// chapter that would lead the file out of the thumbnails' folder.
TEST(GlobalMapControl, ATooltipOfAChapterThatIsNoSafeNameWritesNoThumbnail)
{
    MapWorld world;
    DesignMode design;
    ASSERT_TRUE(tovak::popcap::config::design_mode.value());
    {
        // World pictures include a thumbnail for b but none for a, so a is the scene whose file
        // can be seen to appear. This map reads the chapter "ch" from the layer file.
        Map map(world.self());
        map.make_tooltip("a", false);
        EXPECT_TRUE(std::filesystem::exists(world.dir.file("data/gui/global_map/thumbs/" + world.map + "/ch/a.png")))
            << "the current scene's thumbnail is made";
    }
    // The told chapter is changed before a second map is built, and that map takes it over the one
    // in the layer file.
    world.told = "../x";
    Map map(world.self());
    EXPECT_EQ(map.chapter(), "../x");
    map.make_tooltip("a", false);
    // From thumbs/walkN the step "../x" would lead to thumbs/x, so that is the folder that must
    // not appear.
    EXPECT_FALSE(std::filesystem::exists(world.dir.file("data/gui/global_map/thumbs/x")));
}
