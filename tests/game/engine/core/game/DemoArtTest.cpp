// The demo's pictures as the build makes them from its drawings (demo/art): every drawing and every
// picture made from one is in the built packages at its size, and the level files and properties
// that give a picture's size, an input mask's place or a scene's background agree with the pictures.
#include "sexy/ImageLib.h"

#include "support/TestSupport.h"
#include "tests/game/logic/DemoPackages.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path demo = fs::path(VELMORA_TEST_DATA) / ".." / ".." / "demo";

// The title's screen (the program's start-up), which every scene's background fills.
constexpr int screen_w = 1280, screen_h = 768;

struct Size {
    int w = -1, h = -1;
    bool operator==(const Size&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Size& s) { return out << s.w << " x " << s.h; }

// The size of a picture in the mounted packages; -1 x -1 when it is not there or not a PNG file.
Size packaged_size(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!logictest::read_packaged_file(path, bytes))
        return {};
    std::unique_ptr<ImageLib::Image> image = ImageLib::decode_png(bytes.data(), bytes.size());
    return image ? Size{image->mWidth, image->mHeight} : Size{};
}

// "96, 32" or "96; 32".
Size parse_size(std::string text)
{
    std::replace(text.begin(), text.end(), ',', ' ');
    std::replace(text.begin(), text.end(), ';', ' ');
    std::istringstream in(text);
    Size s;
    in >> s.w >> s.h;
    return s;
}

// A path below a package's folder: the package's name and the path inside it.
std::pair<std::string, std::string> split_package(const fs::path& below_packages)
{
    auto part = below_packages.begin();
    const std::string package = part->generic_string();
    fs::path inside;
    for (++part; part != below_packages.end(); ++part)
        inside /= *part;
    return {package, inside.generic_string()};
}

// A picture in the mounted packages, null when it is not there.
std::unique_ptr<ImageLib::Image> packaged_picture(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!logictest::read_packaged_file(path, bytes))
        return nullptr;
    return ImageLib::decode_png(bytes.data(), bytes.size());
}

uint32_t pixel(const ImageLib::Image& image, int x, int y) { return image.mBits[y * image.mWidth + x]; }
uint32_t alpha(uint32_t argb) { return argb >> 24; }

class DemoArt : public testing::Test {
protected:
    // German: its package holds pictures of its own besides the common ones.
    logictest::DemoPackages packages{"de"};
};

// f(scene, objects folder below data/) for each scene of the demo's levels that has pictures of
// its own (not the common one).
template <class F>
void for_each_scene_with_pictures(F f)
{
    std::map<std::string, std::string> folders;
    pugi::xml_document scenario;
    ASSERT_TRUE(scenario.load_file((demo / "packages/xml/xml/scenario.xml").c_str()));
    for (const pugi::xpath_node& scene : scenario.select_nodes("//scenario/scenes/*[@objects_folder]")) {
        std::string folder = scene.node().attribute("objects_folder").value();
        std::replace(folder.begin(), folder.end(), '\\', '/');
        folders[scene.node().name()] = "data/objects/" + folder + "/";
    }
    for (const auto& entry : fs::directory_iterator(demo / "packages/xml/xml/levels")) {
        pugi::xml_document level;
        ASSERT_TRUE(level.load_file(entry.path().c_str())) << entry.path();
        for (const pugi::xml_node scene : level.child("root").child("scenes").children())
            if (folders.count(scene.name()))
                f(scene, folders[scene.name()]);
    }
}

} // namespace

// Each SVG is rendered at the size it is drawn at, in its view box's proportions, and packed in the
// package its folder names: the common pictures' or a language's own.
TEST_F(DemoArt, EveryDrawingIsPackedAtItsDrawnSize)
{
    ASSERT_TRUE(packages.mounted());
    int drawings = 0;
    for (const auto& entry : fs::recursive_directory_iterator(demo / "art")) {
        if (!entry.is_regular_file() || entry.path().extension() != ".svg")
            continue;
        ++drawings;
        pugi::xml_document svg;
        ASSERT_TRUE(svg.load_file(entry.path().c_str())) << entry.path();
        const pugi::xml_node root = svg.child("svg");
        const Size drawn{root.attribute("width").as_int(-1), root.attribute("height").as_int(-1)};
        EXPECT_GT(drawn.w, 0) << entry.path() << ": a drawing gives its size in pixels";
        // Its shapes in their own proportions: a view box of another shape would squeeze them.
        std::istringstream box(root.attribute("viewBox").value());
        double box_x = 0, box_y = 0, box_w = 0, box_h = 0;
        if (box >> box_x >> box_y >> box_w >> box_h && box_w > 0 && box_h > 0 && drawn.h > 0)
            EXPECT_NEAR(box_w / box_h, double(drawn.w) / drawn.h, 0.01 * box_w / box_h)
                << entry.path() << ": a view box of " << box_w << " x " << box_h << " drawn at " << drawn;
        auto [package, inside] = split_package(fs::relative(entry.path(), demo / "art"));
        EXPECT_TRUE(package == "data" || package == "data_de") << entry.path() << ": the pictures' package";
        const std::string picture = fs::path(inside).replace_extension(".png").generic_string();
        EXPECT_EQ(packaged_size(picture), drawn) << picture;
    }
    EXPECT_GE(drawings, 30);
}

// The pictures made from the rendered ones are packed beside them: a mask or a crop of a box at the
// box's size, a widened picture at its width, any other at its source's size.
TEST_F(DemoArt, EveryDerivedPictureIsPackedAtTheSizeItsSourceAndOperationGive)
{
    ASSERT_TRUE(packages.mounted());
    std::ifstream list(demo / "art" / "derived.txt");
    ASSERT_TRUE(list);
    std::string line;
    int derived = 0;
    while (std::getline(list, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream words(line);
        std::string picture, operation, source;
        words >> picture >> operation >> source;
        std::vector<double> shares;
        for (double a; words >> a;)
            shares.push_back(a);
        const std::vector<int> args(shares.begin(), shares.end());
        const std::string made = split_package(picture).second, from = split_package(source).second;
        Size want = packaged_size(from);
        EXPECT_NE(want, Size{}) << from;
        if (operation == "mask" && args.size() == 5)
            want = {args[3], args[4]};
        else if (operation == "crop" && args.size() == 4)
            want = {args[2], args[3]};
        else if (operation == "widen" && !args.empty())
            want.w = args[0];
        else if (operation == "pad" && !shares.empty())
            want = {want.w + 2 * int(std::lround(want.w * shares[0])),
                    want.h + 2 * int(std::lround(want.h * shares[0]))};
        EXPECT_EQ(packaged_size(made), want) << line;
        ++derived;
    }
    EXPECT_GT(derived, 0);
}

// Where a level file gives an object's dimensions, its picture has them (a 3-D animation's, the
// hall's lamp, are its frames' bounds); an input offset puts the
// object's input mask inside its picture; a scene's background fills the screen.
TEST_F(DemoArt, TheLevelFilesAgreeWithThePictures)
{
    ASSERT_TRUE(packages.mounted());
    int checked = 0;
    for_each_scene_with_pictures([&](const pugi::xml_node scene, const std::string& folder) {
        if (const char* background = scene.child("params").attribute("background").value(); *background) {
            EXPECT_EQ(packaged_size(folder + background + ".png"), (Size{screen_w, screen_h})) << background;
            ++checked;
        }
        for (const pugi::xml_node object : scene.child("objects").children()) {
            const std::string name = object.name();
            const Size picture = packaged_size(folder + name + ".png");
            std::vector<uint8_t> animation;
            const bool animated =
                picture == Size{} && logictest::read_packaged_file(folder + name + "/" + name + ".a3d", animation);
            if (const pugi::xml_attribute dimensions = object.attribute("dimensions"); dimensions && !animated) {
                EXPECT_EQ(picture, parse_size(dimensions.value())) << scene.name() << "/" << name;
                ++checked;
            }
            if (const pugi::xml_attribute offset = object.attribute("input_offset")) {
                const Size at = parse_size(offset.value());
                const Size mask = packaged_size(folder + "inputs/" + name + "_input.png");
                ASSERT_NE(mask, Size{}) << name << "'s input mask";
                EXPECT_GE(at.w, 0);
                EXPECT_GE(at.h, 0);
                EXPECT_LE(at.w + mask.w, picture.w) << name << "'s input mask lies inside its picture";
                EXPECT_LE(at.h + mask.h, picture.h) << name << "'s input mask lies inside its picture";
                ++checked;
            }
        }
    });
    EXPECT_GE(checked, 6);
}

// A slot's picture comes from the scene the item is taken in ("inventory/<item>" in its objects
// folder): each inventory item, each kind collected by type in its cell, and the item that stands
// for a kind once all of it is collected ("<kind>_collected").
TEST_F(DemoArt, EveryItemASceneCanPutInASlotHasItsPicture)
{
    ASSERT_TRUE(packages.mounted());
    int checked = 0;
    for_each_scene_with_pictures([&](const pugi::xml_node scene, const std::string& folder) {
        std::vector<std::string> items;
        for (const pugi::xml_node object : scene.child("objects").children())
            if (std::string(object.attribute("object_type").value()) == "inventory_item")
                items.push_back(object.name());
        for (const pugi::xml_node kind : scene.child("collect_in_groups").child("by_type").children()) {
            items.push_back(kind.name());
            items.push_back(std::string(kind.name()) + "_collected");
        }
        for (const std::string& item : items) {
            EXPECT_NE(packaged_size(folder + "inventory/" + item + ".png"), Size{}) << scene.name() << ": " << item;
            ++checked;
        }
    });
    EXPECT_GE(checked, 6);
}

// Where the properties give a control's dimensions, the pictures it is drawn with have them: a
// "path" below data/, state pictures ("..._image") below data/gui/.
TEST_F(DemoArt, ThePropertiesAgreeWithThePictures)
{
    ASSERT_TRUE(packages.mounted());
    pugi::xml_document properties;
    ASSERT_TRUE(properties.load_file((demo / "packages/xml/xml/properties.xml").c_str()));
    int checked = 0;
    for (const pugi::xpath_node& found : properties.select_nodes("//*[@dimensions]")) {
        const pugi::xml_node control = found.node();
        const Size want = parse_size(control.attribute("dimensions").value());
        std::vector<std::string> pictures;
        if (const char* path = control.attribute("path").value(); *path)
            pictures.push_back(std::string("data/") + path + ".png");
        for (const pugi::xml_node part : control.children())
            for (const pugi::xml_attribute a : part.attributes()) {
                const std::string key = a.name();
                if (key.size() > 6 && key.compare(key.size() - 6, 6, "_image") == 0)
                    pictures.push_back(std::string("data/gui/") + a.value() + ".png");
            }
        for (const std::string& picture : pictures) {
            EXPECT_EQ(packaged_size(picture), want) << control.name() << ": " << picture;
            ++checked;
        }
    }
    EXPECT_GE(checked, 5);
}

// The picture tool's results follow their sources pixel for pixel: the panel's and the main menu's
// right corners are their left ones mirrored, the main menu's plain backdrop is the middle of its
// wide one, the lantern's light is its ray turned round, and the hook's input mask is white where
// the hook is drawn and clear elsewhere.
TEST_F(DemoArt, TheDerivedPicturesFollowTheirSources)
{
    ASSERT_TRUE(packages.mounted());
    for (const char* folder : {"data/gui/interface/", "data/gui/main_menu/"}) {
        SCOPED_TRACE(folder);
        auto left = packaged_picture(std::string(folder) + "corner_left.png");
        auto right = packaged_picture(std::string(folder) + "corner_right.png");
        ASSERT_TRUE(left && right);
        for (int y = 0; y < left->mHeight; ++y)
            for (int x = 0; x < left->mWidth; ++x)
                ASSERT_EQ(pixel(*right, left->mWidth - 1 - x, y), pixel(*left, x, y)) << x << ", " << y;
    }

    auto wide = packaged_picture("data/gui/main_menu/background_wide.png");
    auto plain = packaged_picture("data/gui/main_menu/background.png");
    ASSERT_TRUE(wide && plain);
    ASSERT_EQ(plain->mWidth, 1024);
    ASSERT_EQ(plain->mHeight, wide->mHeight);
    for (int y = 0; y < plain->mHeight; ++y)
        for (int x = 0; x < plain->mWidth; ++x)
            ASSERT_EQ(pixel(*plain, x, y), pixel(*wide, x + 171, y)) << x << ", " << y;

    auto ray = packaged_picture("data/gui/lantern/lantern_ray.png");
    auto light = packaged_picture("data/gui/lantern/lantern_light.png");
    ASSERT_TRUE(ray && light);
    EXPECT_EQ(alpha(pixel(*ray, 32, 32)), 255u);
    EXPECT_EQ(alpha(pixel(*ray, 0, 0)), 0u);
    for (int y = 0; y < ray->mHeight; ++y)
        for (int x = 0; x < ray->mWidth; ++x)
            ASSERT_EQ(alpha(pixel(*light, x, y)), 255u - alpha(pixel(*ray, x, y))) << x << ", " << y;

    auto hook = packaged_picture("data/objects/manor/hall/hook.png");
    auto mask = packaged_picture("data/objects/manor/hall/inputs/hook_input.png");
    ASSERT_TRUE(hook && mask);
    // The hook's mask is its body: every drawn pixel and a border round its thin stroke, yet not its
    // box's clear corners.
    int solid = 0, taken = 0;
    for (int y = 0; y < hook->mHeight; ++y)
        for (int x = 0; x < hook->mWidth; ++x) {
            const bool drawn = alpha(pixel(*hook, x, y)) >= 64;
            solid += drawn;
            taken += pixel(*mask, x, y) == 0xFFFFFFFFu;
            if (drawn)
                ASSERT_EQ(pixel(*mask, x, y), 0xFFFFFFFFu) << x << ", " << y;
        }
    EXPECT_GT(solid, 100);
    EXPECT_GT(taken, 2 * solid) << "a border round the stroke";
    EXPECT_EQ(pixel(*mask, 0, 0), 0u) << "a hook, not its box";
    EXPECT_EQ(pixel(*mask, hook->mWidth - 1, hook->mHeight - 1), 0u) << "a hook, not its box";
}
