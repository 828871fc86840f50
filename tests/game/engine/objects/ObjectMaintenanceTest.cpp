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
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(w, h);
    uint32_t* bits = image->GetBits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bits[y * w + x] = 0xFF000000u | (uint32_t(x) << 16) | (uint32_t(y) << 8);
    image->BitsChanged();
    return image;
}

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

    EXPECT_TRUE(trim_objects(*h.scene, 1280, 768));
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/wall", "position"), "0; 10");
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/wall", "dimensions"), "80; 50");
    auto rewritten = ImageLib::read_png("data/objects/s1/wall.png");
    ASSERT_NE(rewritten, nullptr);
    EXPECT_EQ(rewritten->GetWidth(), 80);
    EXPECT_EQ(rewritten->GetBits()[0] & 0xFFFFFF, 20u << 16); // the old (20, 0), not (19, 0)
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/door", "input_offset"), "10; 5");
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/dot", "position"), "-5; 0");   // 1 x 1: left alone
    EXPECT_EQ(h.attribute("root/scenes/s1/objects/far", "position"), "2000; 0"); // wholly outside: left alone
    EXPECT_EQ(ImageLib::read_png("data/objects/s1/far.png")->GetWidth(), 100);

    // Names that lead out of the object folder are never written.
    EXPECT_EQ(object_image_file("s1", "../../evil"), "");
    EXPECT_EQ(object_image_file("s1", "/etc/evil"), "");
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
    ASSERT_TRUE(write_objects_html(file, {{"A&B", {{"x.png", L"<\u00e9>", "k\"1"}}}}));
    const std::string page = testsupport::read_file(file);
    EXPECT_NE(page.find("A&amp;B: "), std::string::npos);
    EXPECT_NE(page.find("<TD>&lt;\xC3\xA9&gt;</TD><TD>k&quot;1</TD>"), std::string::npos);
    EXPECT_FALSE(write_objects_html(dir.file("no/such/folder/x.html"), {}));
}
