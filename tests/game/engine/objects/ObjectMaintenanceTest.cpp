/*
 * Exercises the tools that rewrite a scene's pictures and XML: cropping objects to the screen,
 * merging stacked pictures into one, writing an HTML table of object names, and computing the
 * footprints that decide whether two objects overlap. A picture lives in two places, the harness
 * resources and a PNG under data/objects, and the trim and glue tests fill both. Those paths are
 * relative, so these tests first move the current folder into the harness's own. Afterwards they
 * read back the node attributes and the PNG, since the two have to agree.
 */
#include "game/engine/objects/ObjectMaintenance.h"
#include "game/engine/objects/MaterialSceneObject.h"

#include "game/engine/support/TimeParts.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "media/ExtendedMemoryImage.h"
#include "sexy/ImageLib.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace objectstest;

namespace {

// Each pixel tells its place: red = x, green = y.
std::shared_ptr<Sexy::ExtendedMemoryImage> coded_image(int w, int h)
{
    // For (20, 0) the value is 0xFF140000, so a cropped picture shows which column it begins at.
    // This holds for sizes up to 256 a side; beyond that x would spill into the alpha bits.
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(w, h);
    uint32_t* bits = image->GetBits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[y * w + x] = 0xFF000000u | (uint32_t(x) << 16) | (uint32_t(y) << 8);
    image->BitsChanged();
    return image;
}

// Declare it after the harness: destroyed first, it leaves the folder before the harness goes. The
// member initializer stores the old folder before the constructor body changes it.
struct InFolder {
    std::filesystem::path previous = std::filesystem::current_path();
    explicit InFolder(const std::string& path) { std::filesystem::current_path(path); }
    ~InFolder() { std::filesystem::current_path(previous); }
};

} // namespace

TEST(ObjectMaintenance, TrimCropsToTheScreenAndMovesTheObject)
{
    Harness h(
        "<root><scenes><s1><objects><wall position=\"-20; 10\"/><door position=\"-20; 0\" input_offset=\"30; 5\"/>"
        "<dot position=\"-5; 0\"/><far position=\"2000; 0\"/><evil position=\"-20; "
        "0\"/></objects></s1></scenes></root>");
    InFolder folder(h.dir.path());
    for (const char* name : {"wall", "door", "far"}) {
        auto image = coded_image(100, 50);
        h.scene->resources->images[name] = image;
        ASSERT_TRUE(save_image_png(std::string("data/objects/s1/") + name + ".png", *image));
    }
    h.scene->resources->images["dot"] = coded_image(1, 1);
    ASSERT_TRUE(save_image_png("data/objects/s1/dot.png", *coded_image(1, 1)));
    h.scene->resources->images["inputs/door_input"] = opaque_image(10, 10);
    auto wall = std::make_shared<RenderableSceneObject>("wall", 0);
    auto door = std::make_shared<MaterialSceneObject>("door", 1);
    auto dot = std::make_shared<RenderableSceneObject>("dot", 2);
    auto far = std::make_shared<RenderableSceneObject>("far", 3);
    for (auto o : {wall, dot, far})
        h.add_and_start(o);
    h.add_and_start(door);
    door->load_input_mask();

    // The wall spans x from -20 to 79, so 20 columns go: x becomes 0, the width 100 - 20 = 80, and
    // the height stays.
    EXPECT_TRUE(trim_objects(*h.scene, 1280, 768));
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/wall", "position"), "0; 10");
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/wall", "dimensions"), "80; 50");
    auto rewritten = ImageLib::read_png("data/objects/s1/wall.png");
    ASSERT_NE(rewritten, nullptr);
    EXPECT_EQ(rewritten->GetWidth(), 80);
    EXPECT_EQ(rewritten->GetBits()[0] & 0xFFFFFF, 20u << 16); // the old (20, 0), not (19, 0)
    // Cropping moves the door's origin 20 px to the right, so the offset of its input mask shrinks
    // by as much, 30 - 20 = 10, to stay at the same place on the screen.
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/door", "input_offset"), "10; 5");
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/dot", "position"), "-5; 0");   // 1 x 1: left alone
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/far", "position"), "2000; 0"); // wholly outside: left alone
    EXPECT_EQ(ImageLib::read_png("data/objects/s1/far.png")->GetWidth(), 100);

    // Names that lead out of the object folder are never written.
    EXPECT_EQ(object_image_file("s1", "../../evil"), "");
    EXPECT_EQ(object_image_file("s1", "/etc/evil"), "");
    // A name may hold subfolders as long as it stays below the scene's folder.
    EXPECT_EQ(object_image_file("s1", "sub_scenes/a/vase"), "data/objects/s1/sub_scenes/a/vase.png");
}

TEST(ObjectMaintenance, HtmlOverviewExactAndEscaped)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("names.html");
    ASSERT_TRUE(write_objects_html(file, {{"Scene1", {{"images/a.png", L"Key", "root/object_names/s1/@a"}}}}));
    EXPECT_EQ(testsupport::read_file(file),
              "<HTML><BODY BGCOLOR=EEEEFF><TABLE BORDER=1 CELLSPACING=0 CELLPADDING=4>\n<TR> <TD colspan=\"3\"><b "
              "align=\"center\"> Scene1: </b></TD></TR><TR>\n<TD> Object Image </TD><TD> Object Name </TD><TD> XML "
              "key </TD></TR><TR>\n<TD><IMG SRC=\"images/a.png\"></TD><TD>Key</TD><TD>root/object_names/s1/@a</TD>"
              "</TR></TABLE></BODY></HTML>");
    // The texts hold characters with a meaning in HTML: the ampersand, the angle brackets and the
    // quote become entities, while U+00E9 is written as its two UTF-8 bytes, C3 A9.
    ASSERT_TRUE(write_objects_html(file, {{"A&B", {{"x.png", L"<\u00e9>", "k\"1"}}}}));
    const std::string page = testsupport::read_file(file);
    EXPECT_NE(page.find("A&amp;B: "), std::string::npos);
    EXPECT_NE(page.find("<TD>&lt;\xC3\xA9&gt;</TD><TD>k&quot;1</TD>"), std::string::npos);
    // A missing folder is reported by the result; the writer does not create it.
    EXPECT_FALSE(write_objects_html(dir.file("no/such/folder/x.html"), {}));
}

namespace {

std::shared_ptr<Sexy::ExtendedMemoryImage> filled(int w, int h, uint32_t argb)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(w, h);
    std::fill(image->GetBits(), image->GetBits() + w * h, argb);
    image->BitsChanged();
    return image;
}

struct GlueCase {
    const char* what;
    const char* material;  // the material object's node (deep level, position)
    const char* extra;     // more nodes of the scene
    bool a_file_is_folder; // a's image cannot be written
    bool glued;
};

} // namespace

// Two image objects at deep levels 5 and 7 (a at (0, 0), b at (10, 0), 20 x 20 each) and a
// material object m of 10 x 10.
TEST(ObjectMaintenance, GlueMergesRunsOfPlainImages)
{
    // a spans x 0 to 19 and b 10 to 29. Merging puts b at a's depth, so m at level 6 is in the way
    // only when it overlaps b: at (25, 5) it covers 25 to 34 and would change from lying under b
    // to lying over it. A b that an action names must stay an object of its own.
    const GlueCase cases[] = {
        {"above both", R"(deep_level="9" position="100; 100")", "", false, true},
        {"between, overlapping neither", R"(deep_level="6" position="100; 100")", "", false, true},
        {"between, overlapping b", R"(deep_level="6" position="25; 5")", "", false, false},
        {"b named by an action", R"(deep_level="9" position="100; 100")", R"(<act><show_object name="b"/></act>)",
         false, false},
        {"a's file cannot be written", R"(deep_level="9" position="100; 100")", "", true, false},
    };
    for (const GlueCase& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h(std::string("<root><scenes><s1><objects>") +
                  R"(<a object_type="image" position="0; 0" dimensions="20; 20" deep_level="5"/>)" +
                  R"(<b object_type="image" position="10; 0" dimensions="20; 20" deep_level="7"/>)" +
                  R"(<m object_type="material" )" + c.material + "/>" + c.extra + "</objects></s1></scenes></root>");
        InFolder folder(h.dir.path());
        h.scene->resources->images["a"] = filled(20, 20, 0xFFFF0000u);
        h.scene->resources->images["b"] = filled(20, 20, 0xFF0000FFu);
        h.scene->resources->images["m"] = filled(10, 10, 0xFF00FF00u);
        std::filesystem::create_directories("data/objects/s1");
        // A folder named a.png makes the save fail, and then a's level, b's node and b's file have
        // to stay as they were.
        if (c.a_file_is_folder)
            std::filesystem::create_directories("data/objects/s1/a.png");
        else
            ASSERT_TRUE(save_image_png("data/objects/s1/a.png", *filled(20, 20, 0xFFFF0000u)));
        ASSERT_TRUE(save_image_png("data/objects/s1/b.png", *filled(20, 20, 0xFF0000FFu)));
        // All three are built with level 0 and added in reverse, so the levels that decide the
        // merge can come only from the nodes.
        h.add_and_start(std::make_shared<MaterialSceneObject>("m", 0));
        h.add_and_start(std::make_shared<RenderableSceneObject>("b", 0));
        h.add_and_start(std::make_shared<RenderableSceneObject>("a", 0));

        EXPECT_EQ(glue_objects(*h.scene, 1280, 768), c.glued);
        auto b_node = h.selecter->manager("s1")->find("root/scenes/s1/objects/b");
        ASSERT_TRUE(b_node);
        // b's node is not removed by a merge but marked transient, so find still returns it.
        EXPECT_EQ(b_node->is_transient(), c.glued);
        EXPECT_EQ(std::filesystem::exists("data/objects/s1/b.png"), !c.glued);
        if (!c.glued) {
            EXPECT_EQ(h.attribute("root/scenes/s1/objects/a", "deep_level"), "5");
            continue;
        }
        // The levels left are renumbered in steps of ten from 0: a gets 0 and m 10, whether m was
        // at 6 or 9.
        EXPECT_EQ(h.attribute("root/scenes/s1/objects/a", "deep_level"), "0");
        EXPECT_EQ(h.attribute("root/scenes/s1/objects/m", "deep_level"), "10");
        EXPECT_EQ(h.attribute("root/scenes/s1/objects/a", "position"), "0; 0");
        // The union of 0 to 19 and 10 to 29 is 30 wide. b has the higher level and is drawn last,
        // so it wins in the shared columns 10 to 19.
        EXPECT_EQ(h.attribute("root/scenes/s1/objects/a", "dimensions"), "30; 20");
        auto glued = ImageLib::read_png("data/objects/s1/a.png");
        ASSERT_NE(glued, nullptr);
        ASSERT_EQ(glued->GetWidth(), 30);
        EXPECT_EQ(glued->GetBits()[5], 0xFFFF0000u);  // a alone
        EXPECT_EQ(glued->GetBits()[15], 0xFF0000FFu); // b over a
        // Row 19, column 29 is the bottom right corner, index 599 of 600.
        EXPECT_EQ(glued->GetBits()[19 * 30 + 29], 0xFF0000FFu);
    }
}

// Footprints of the kinds the glue cannot see through: a 3-D animation's rectangle (also of
// length 0) meets what it covers, and an object without any picture blocks everything.
TEST(ObjectMaintenance, FootprintsOfAnimationsAndOfObjectsWithoutPictures)
{
    Harness h("<root><scenes><s1><objects><spin position=\"50; 50\"/><still position=\"200; 0\"/>"
              "<pic position=\"55; 55\"/><none/></objects></s1></scenes></root>");
    h.scene->resources->animations["spin"] = square_animation(1.0f, false);
    h.scene->resources->animations["still"] = square_animation(0.0f, false);
    h.scene->resources->images["pic"] = filled(4, 4, 0xFFFFFFFFu);
    auto spin = std::make_shared<RenderableSceneObject>("spin", 1);
    auto still = std::make_shared<RenderableSceneObject>("still", 2);
    auto pic = std::make_shared<RenderableSceneObject>("pic", 3);
    auto none = std::make_shared<RenderableSceneObject>("none", 4);
    for (auto o : {spin, still, pic, none})
        h.add_and_start(o);
    FootprintBoundsCache cache;
    const ObjectFootprint a = object_footprint(*spin, cache), s = object_footprint(*still, cache),
                          p = object_footprint(*pic, cache), n = object_footprint(*none, cache);
    EXPECT_TRUE(a.bounds_only);
    EXPECT_GT(a.width, 0);
    EXPECT_TRUE(s.bounds_only);
    EXPECT_GT(s.width, 0); // bounds at t = 0
    // The cache holds two entries after four objects, as many as there are animations.
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_TRUE(n.empty());
    EXPECT_TRUE(footprints_overlap(a, p));
    EXPECT_FALSE(footprints_overlap(s, p));
    EXPECT_FALSE(footprints_overlap(a, s));
    // n is empty and s lies far off at (200, 0), yet the answer is true, so a caller needs no
    // extra check for an empty footprint.
    EXPECT_TRUE(footprints_overlap(n, s));
}
