/*
 * Geometry and pixel tests between scene objects are checked here, from plain box arithmetic up to
 * the covers recorded for a whole scene. The early tests call the helpers directly on small opaque
 * pictures whose results can be worked out by hand. Later ones build ObjectsStaticData from a
 * harness scene and compare its recorded covers with answers taken from the live scene. For those,
 * the cover tests are installed before the data is built. A large scene from a fixed random seed
 * then pins the complete result by counts and hashes.
 */
#include "game/engine/objects/ObjectHitTests.h"

#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MiniGameSceneObjects.h"
#include "game/logic/ObjectsStaticData.h"
#include "game/render/RenderLayers.h"
#include "sexy/SexyAppBase.h"

#include "support/GlobalGuard.h"
#include "support/engine/objects/ObjectsHarness.h"

#include <gtest/gtest.h>

#include <random>

using namespace objectstest;

TEST(ObjectHitTests, TurnedBoundsFloorAndTheHintPointAddsOffsetAndPosition)
{
    struct Case {
        math::Point2<int> tl, br;
        math::Point2<float> center;
        float angle;
        math::Point2<int> want_tl, want_br;
    };
    // In the first case the corner (0, 10) turns to about x -4.79, which floors to -5 where
    // truncation would give -4, and the far corner's y of about 13.57 floors to 13. In the last, a
    // quarter turn about (20, 10) swaps the half sizes 20 and 10, giving x 10 to 30 and y -10 to
    // 30.
    for (const Case& c :
         {Case{{0, 0}, {10, 10}, {0, 0}, 0.5f, {-5, 0}, {8, 13}}, Case{{3, 4}, {9, 7}, {1, 1}, 0.0f, {3, 4}, {9, 7}},
          Case{{0, 0}, {40, 20}, {20, 10}, 1.5707964f, {10, -10}, {30, 30}}}) {
        // The call writes the turned bounds back through its first two arguments, so it works on
        // copies of the constant case.
        math::Point2<int> tl = c.tl, br = c.br;
        rotated_box_bounds(tl, br, c.center, c.angle);
        EXPECT_EQ(tl, c.want_tl) << c.angle;
        EXPECT_EQ(br, c.want_br) << c.angle;
    }

    Harness h("<root><scenes><s1><objects><o hint_offset=\"2; 3\" position=\"100; 50\"/></objects></s1></scenes>"
              "</root>");
    auto o = std::make_shared<MaterialSceneObject>("o", 0);
    h.add_and_start(o);
    o->set_dimensions({40, 20});
    // The point is the object's middle plus its position and hint offset: 20 + 100 + 2 = 122 and
    // 10 + 50 + 3 = 63.
    EXPECT_EQ(object_hint_point(*o), math::Point2<int>(122, 63));

    HitBox box{0, 0, 10, 10};
    intersect_box(box, {20, 20, 30, 30});
    EXPECT_EQ(box, (HitBox{20, 20, 20, 20})); // empty, a zero size at its corner
}

TEST(ObjectHitTests, OverlapAndCoverFollowSolidPixels)
{
    Harness h("<root><scenes><s1><objects><low position=\"10; 10\"/><high position=\"0; 0\"/>"
              "<ghost position=\"0; 0\"/><bare/></objects></s1></scenes></root>");
    h.scene->resources->images["low"] = opaque_image(8, 8);
    h.scene->resources->images["high"] = opaque_image(40, 40);
    h.scene->resources->images["ghost"] = opaque_image(40, 40);
    auto low = std::make_shared<MaterialSceneObject>("low", 1);
    auto high = std::make_shared<MaterialSceneObject>("high", 2);
    auto ghost = std::make_shared<MaterialSceneObject>("ghost", 3);
    auto bare = std::make_shared<MaterialSceneObject>("bare", 4);
    for (auto& o : {low, high, ghost, bare})
        h.add_and_start(o);
    ASSERT_TRUE(low->renderable());

    EXPECT_TRUE(objects_overlap(*low, *low, true));
    EXPECT_TRUE(objects_overlap(*low, *high, false));
    // The bare object has neither a picture nor dimensions, so there is nothing to overlap.
    EXPECT_FALSE(objects_overlap(*low, *bare, true));

    std::vector<std::shared_ptr<MaterialSceneObject>> list{low, high, ghost};
    EXPECT_FALSE(is_not_covered(list, *low));
    // Both objects above have to be hidden, because either 40 by 40 picture alone covers the 8 by
    // 8 one at (10, 10).
    high->hide();
    ghost->hide();
    EXPECT_TRUE(is_not_covered(list, *low)); // invisible objects above do not count
    EXPECT_TRUE(is_not_covered(list, *ghost));
    EXPECT_TRUE(is_not_covered({}, *low));
    MaterialSceneObject loose("loose", 9); // in no scene: no renderable
    // Shown again so that the false below comes from the loose object and not from a hidden cover.
    high->set_visible(true);
    EXPECT_FALSE(object_covers(*high, loose));
    EXPECT_FALSE(objects_overlap(loose, loose, true));

    // A clear hole in the upper picture over the lower one's solid pixel uncovers it.
    auto holed = opaque_image(40, 40, {{10, 10}});
    auto small = opaque_image(8, 8);
    // At (10, 10) the small picture's first pixel lies under the hole. At (11, 11) it spans 11 to
    // 18 and misses the hole, so it counts as covered.
    EXPECT_FALSE(image_covers(holed.get(), {0, 0}, small.get(), {10, 10}));
    EXPECT_TRUE(image_covers(holed.get(), {0, 0}, small.get(), {11, 11}));
    EXPECT_FALSE(image_covers(small.get(), {0, 0}, holed.get(), {0, 0}));
    // Unscaled, the left picture fills x 0 to 7 and the right one starts at 8, so they only touch.
    // Doubled, the left one reaches x 15 and they share pixels.
    EXPECT_FALSE(images_overlap(small.get(), {0, 0}, {1, 1}, small.get(), {8, 0}, {1, 1}, 1));
    EXPECT_TRUE(images_overlap(small.get(), {0, 0}, {2, 2}, small.get(), {8, 0}, {1, 1}, 1)); // scaled up
    EXPECT_TRUE(is_drawn_above(nullptr, *low));
    EXPECT_FALSE(is_drawn_above(high, *low));
    EXPECT_TRUE(is_drawn_above(low, *high));
    high->hide();
    EXPECT_TRUE(is_drawn_above(high, *low)); // the held object is hidden
}

// On the 4:3 screen the layout's middle shows (x 128 to 1152 of 1280): a picture right of x 1024 is
// seen there, so a picture elsewhere does not cover it; on the wide screen the whole layout shows.
TEST(ObjectHitTests, ThePartOfTheLayoutTheScreenShowsIsWhatTheCoverTestClipsTo)
{
    Sexy::SexyAppBase* previous = Sexy::gSexyAppBase;
    // The global points at the local app during this test, so the earlier pointer is restored on
    // every way out.
    testsupport::OnScopeExit restore([previous] { Sexy::gSexyAppBase = previous; });
    Sexy::SexyAppBase app;
    Sexy::gSexyAppBase = &app;
    app.mHeight = 768;
    const auto coin = opaque_image(36, 36);
    const auto box = opaque_image(120, 90);
    struct Case {
        int width, letterbox_x;
        math::Point2<int> coin_at;
        bool covered;
    };
    // The box fills x 700 to 819. A coin at x 1100 ends at 1135, inside the visible limit 128 +
    // 1024 = 1152, so it is seen and uncovered. At 1180 it lies past that limit and counts as
    // covered, and at (710, 320) it is wholly under the box.
    for (const Case& c : {Case{1024, 128, {1100, 330}, false}, Case{1280, 0, {1100, 330}, false},
                          Case{1024, 128, {1180, 330}, true}, // beyond the 4:3 screen: nothing of it is seen
                          Case{1024, 128, {710, 320}, true}}) {
        app.mWidth = c.width;
        app.mLetterboxX = c.letterbox_x;
        EXPECT_EQ(image_covers(box.get(), {700, 310}, coin.get(), c.coin_at), c.covered)
            << c.width << " wide, the coin at " << c.coin_at.x();
    }
}

TEST(ObjectHitTests, TheStaticDataLearnsCoversAndTestsThemOverTheLiveScene)
{
    Harness h;
    install_scene_cover_tests();
    h.scene->resources->images["low"] = opaque_image(10, 10);
    h.scene->resources->images["high"] = opaque_image(20, 20);
    h.scene->resources->images["aside"] = opaque_image(10, 10);
    auto low = std::make_shared<MaterialSceneObject>("low", 1);
    auto high = std::make_shared<MaterialSceneObject>("high", 2);
    auto aside = std::make_shared<MaterialSceneObject>("aside", 3);
    aside->set_position(math::Point2<int>(300, 300));
    for (const auto& o : {high, low, aside})
        h.add_and_start(o);
    // The high object was added first, yet low leads the list: drawing order follows the level, 1
    // before 2, not the order of adding.
    ASSERT_EQ(drawn_material_objects(*h.scene).front(), low);

    ObjectsStaticData data;
    data.build_from_scene(*h.scene);
    const auto* entry = data.find("S1"); // scenes are kept in lower case
    ASSERT_TRUE(entry);
    // Only covered objects get an entry, so high and aside are absent; aside stands at (300, 300),
    // clear of the 20 by 20 picture.
    EXPECT_EQ(entry->covers, (std::map<std::string, ObjectsStaticData::Names>{{"low", {"high"}}}));
    EXPECT_TRUE(data.is_covered("low", *h.scene));
    EXPECT_FALSE(data.is_covered("high", *h.scene));
    high->hide(); // a hidden cover hides nothing
    EXPECT_FALSE(data.is_covered("low", *h.scene));

    // With dynamic covers the live scene is asked; the recorded set serves a scene out of its game.
    high->set_visible(true);
    data.add_uncovered_entry("s1");
    data.record_uncovered(*h.scene);
    EXPECT_EQ(data.uncovered()["s1"], (ObjectsStaticData::Names{"high", "aside"}));
    EXPECT_TRUE(data.is_covered("low", *h.scene));
    EXPECT_TRUE(data.is_covered("nobody", *h.scene)); // no such object: covered
    high->hide();
    // The recorded uncovered set does not contain low, so this answer can only come from the live
    // scene, where its cover is now hidden.
    EXPECT_FALSE(data.is_covered("low", *h.scene));
}

TEST(ObjectHitTests, TheStaticDataTakesTheChangeSceneTargetsTheirOwnersList)
{
    Harness h("<root><scenes><s1><objects>"
              "<door><actions actions=\"change_scene; change_scene_2; change_scene_3\">"
              "<change_scene name=\"attic\"/><change_scene_2 name=\"cellar\" active=\"false\"/>"
              "<change_scene_3 effect=\"fade\"/></actions></door>"
              "<lamp><actions actions=\"play_sound\"><change_scene name=\"garden\"/></actions></lamp>"
              "</objects></s1></scenes></root>");
    install_scene_cover_tests();
    ObjectsStaticData data;
    data.build_from_scene(*h.scene);
    ASSERT_TRUE(data.find("s1"));
    const std::string base = "root/scenes/s1/objects/door/actions/";
    // The second door action is missing because it is marked inactive, and the third is kept with
    // an empty target because it has no name. The lamp's change_scene does not appear, since its
    // actions attribute lists only play_sound. Keys are full node paths, which keeps equal action
    // names of different objects apart.
    EXPECT_EQ(data.find("s1")->change_scene_targets,
              (std::map<std::string, std::string>{{base + "change_scene", "attic"}, {base + "change_scene_3", ""}}));
}

TEST(ObjectHitTests, InputDuringAMiniGameAndTheAutoZoomOfARenderable)
{
    Harness h;
    KestrelRoadScene scene("s1");
    auto below = std::make_shared<MaterialSceneObject>("below", 0);
    auto above = std::make_shared<MaterialSceneObject>("above", 0);
    above->set_render_layer(2);
    EXPECT_TRUE(accepts_input_in_mini_game(scene, *below));    // no mini-game: every object
    EXPECT_TRUE(accepts_input_in_mini_game(*h.scene, *below)); // not the engine's scene
    // Once a mini-game is set, an object on the default layer loses input while the one moved to
    // layer 2 keeps it.
    scene.set_mini_game(std::make_shared<InventoryItemLockMiniGameSceneObject>(), "lock");
    EXPECT_FALSE(accepts_input_in_mini_game(scene, *below));
    EXPECT_TRUE(accepts_input_in_mini_game(scene, *above));

    h.scene->resources->images["o"] = opaque_image(8, 8);
    auto o = std::make_shared<MaterialSceneObject>("o", 5);
    h.add_and_start(o);
    auto drawn = o->renderable();
    ASSERT_TRUE(drawn);
    drawn->set_position(math::Point2<float>(10, 10));
    EXPECT_FALSE(make_auto_zoom_state(*drawn, 0)); // in no render layers
    RenderLayers layers;
    layers.add(drawn, 0);
    layers.update(0);
    EXPECT_FALSE(make_auto_zoom_state(*drawn, 0)); // no zoom blocks
    layers.add_zoom_block("far", math::Box2<float>::from_corners(0, 0, 10, 10),
                          math::Box2<float>::from_corners(0, 0, 30, 30), 0, 6, 9);
    EXPECT_FALSE(make_auto_zoom_state(*drawn, 0)); // a block over other deep levels
    EXPECT_FALSE(make_auto_zoom_state(*drawn, 4)); // a layer that does not exist
    // This block maps a 10 wide box onto a 20 wide one, so the scale is 2 and x goes from 10 to
    // 20. The "far" block would give 3 and 30, so the values below also show which block was
    // chosen.
    layers.add_zoom_block("x2", math::Box2<float>::from_corners(0, 0, 10, 10),
                          math::Box2<float>::from_corners(0, 0, 20, 20), 0, 0, 5);
    {
        // The zoom lasts as long as the returned object, so the result must be kept in a variable;
        // the enclosing block ends it before the restored values are checked.
        const auto zoom = make_auto_zoom_state(*drawn, 0);
        ASSERT_TRUE(zoom);
        EXPECT_FLOAT_EQ(drawn->x(), 20);
        EXPECT_FLOAT_EQ(drawn->scale_x(), 2);
    }
    EXPECT_FLOAT_EQ(drawn->x(), 10); // put back when the state ends
    EXPECT_FLOAT_EQ(drawn->scale_x(), 1);
    layers.clear();
}

namespace {

// The covers as lines of "covered: covering names", in name order.
std::string covers_text(const ObjectsStaticData::SceneStaticData& entry)
{
    std::string text;
    for (const auto& [covered, by] : entry.covers) {
        // With low covered by high, the line reads "low: high".
        text += covered + ":";
        for (const std::string& name : by)
            text += " " + name;
        text += "\n";
    }
    return text;
}

// 64-bit FNV-1a: each byte is mixed in by xor before the multiplication, which wraps modulo 2^64
// as unsigned arithmetic does. Reading the text as unsigned char keeps bytes above 127 from being
// sign-extended. Empty text returns the starting value.
uint64_t fnv1a(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    return hash;
}

} // namespace

// Many overlapping objects of every shape (pictures with holes, input masks moved by their
// offsets, bare boxes) on equal and different deep levels, some inside two containers: the covers
// and the uncovered set are those the pairwise test over the drawing order gives.
TEST(ObjectHitTests, TheCoversOfManyOverlappingObjectsStayThoseOfThePairwiseTest)
{
    // The fixed seed repeats the same scene on each run, which the counts and hashes at the end
    // depend on. Any added, removed or reordered draw shifts all later ones and changes those
    // expected values.
    std::mt19937 random(20240611u);
    auto below = [&](uint32_t n) { return int(random() % n); };
    struct Spec {
        std::string name;
        // Kind 0 is a solid picture, 1 a picture with up to three holes, 2 a picture with a
        // separate, shifted input mask, and 3 a box with dimensions but no picture.
        int kind, level, x, y, w, h, dx, dy;
    };
    std::vector<Spec> specs;
    std::string xml = "<root><scenes><s1><objects>";
    for (int i = 0; i < 120; ++i) {
        // Braced initializers are evaluated left to right, so the draws follow the field order.
        // Widths run from 4 to 73, heights from 4 to 53 and offsets from -4 to 4; offsets are
        // drawn even for kinds that do not use them.
        Spec s{"o" + std::to_string(i), below(4),      below(12),    below(160),  below(120),
               4 + below(70),           4 + below(50), below(9) - 4, below(9) - 4};
        xml += "<" + s.name + " position=\"" + std::to_string(s.x) + "; " + std::to_string(s.y) + "\"";
        if (s.kind == 2)
            xml += " input_offset=\"" + std::to_string(s.dx) + "; " + std::to_string(s.dy) + "\"";
        if (s.kind == 3)
            xml += " dimensions=\"" + std::to_string(s.w) + "; " + std::to_string(s.h) + "\"";
        xml += "/>";
        specs.push_back(s);
    }
    xml += "<box_a position=\"10; 10\"/><box_b position=\"60; 40\"/></objects></s1></scenes></root>";
    Harness h(xml);
    install_scene_cover_tests();
    for (const Spec& s : specs) {
        std::vector<std::pair<int, int>> holes;
        if (s.kind == 1)
            for (int n = 0; n < 3; ++n)
                holes.emplace_back(below(uint32_t(s.w)), below(uint32_t(s.h)));
        if (s.kind != 3)
            h.scene->resources->images[s.name] = opaque_image(s.w, s.h, holes);
        // The mask is 6 pixels smaller than the picture but at least 2: a width of 4 would give -2
        // and becomes 2.
        if (s.kind == 2)
            h.scene->resources->images["inputs/" + s.name + "_input"] =
                opaque_image(std::max(2, s.w - 6), std::max(2, s.h - 6));
    }
    h.scene->resources->images["box_a"] = opaque_image(90, 70);
    h.scene->resources->images["box_b"] = opaque_image(40, 30);
    auto box_a = std::make_shared<ContainerSceneObject>("box_a", 3);
    auto box_b = std::make_shared<ContainerSceneObject>("box_b", 6);
    // Every fifth object goes into a container: indexes 5, 15 up to 115 into box_a and 0, 10 up to
    // 110 into box_b, 12 each.
    for (int i = 0; i < 120; i += 5)
        (i % 2 ? box_a : box_b)->items().insert(specs[size_t(i)].name);
    for (const Spec& s : specs)
        h.add_and_start(std::make_shared<MaterialSceneObject>(s.name, s.level));
    h.add_and_start(box_a);
    h.add_and_start(box_b);

    ObjectsStaticData data;
    data.build_from_scene(*h.scene);
    ASSERT_TRUE(data.find("s1"));
    const std::string text = covers_text(*data.find("s1"));
    size_t pairs = 0;
    for (const auto& [covered, by] : data.find("s1")->covers)
        pairs += by.size();
    EXPECT_EQ(data.find("s1")->covers.size(), 41u) << text;
    EXPECT_EQ(pairs, 541u);
    // Counts alone would miss one name swapped for another, so the hash fixes the whole text,
    // which is printed on a mismatch.
    EXPECT_EQ(fnv1a(text), 11635517673795461472ull) << text;
    data.add_uncovered_entry("s1");
    data.record_uncovered(*h.scene);
    std::string uncovered;
    for (const std::string& name : data.uncovered()["s1"])
        uncovered += name + " ";
    // 81 uncovered and 41 covered make 122, the 120 objects and the two containers.
    EXPECT_EQ(data.uncovered()["s1"].size(), 81u);
    EXPECT_EQ(fnv1a(uncovered), 3586482904295273933ull) << uncovered;
}

// The hint search of the global map runs over every made scene, the scenes not attached among them:
// their objects have no property node, so their input masks are left for when they are attached.
TEST(ObjectHitTests, AnObjectWithoutItsPropertyNodeLeavesItsInputMaskForLater)
{
    Harness h("<root><scenes><s1><objects><low position=\"10; 10\"/><high position=\"0; 0\"/></objects></s1>"
              "</scenes></root>");
    h.scene->resources->images["low"] = opaque_image(8, 8);
    h.scene->resources->images["high"] = opaque_image(40, 40);
    // Both mask pictures exist, so the missing property node is the only thing that keeps the
    // masks from being loaded.
    h.scene->resources->images["inputs/low_input"] = opaque_image(8, 8);
    h.scene->resources->images["inputs/high_input"] = opaque_image(40, 40);
    auto low = std::make_shared<MaterialSceneObject>("low", 1);
    auto high = std::make_shared<MaterialSceneObject>("high", 2);
    h.add_and_start(low);
    h.add_and_start(high);
    low->detach();
    high->detach();
    ASSERT_FALSE(high->properties());
    // The result is not checked, only that the search gets through objects without a node.
    EXPECT_NO_FATAL_FAILURE(is_not_covered({low, high}, *low));
    // A direct call without a node has to return as well, and it does not create the node.
    high->load_input_mask();
    EXPECT_FALSE(high->properties());
}
