// The scene export to a layered document: the header, the layer records and groups of containers,
// the suffixes and hidden extra layers, the anchor of a 3-D animation's picture, the pictures too
// small to export, and the documents that are not written.
#include "devtools/files/SceneExport.h"
#include "tests/devtools/files/PsdReading.h"

#include "app/ResourceSetup.h"
#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/ButtonSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "paklib/PakInterface.h"
#include "sexy/FileReader.h"
#include "sexy/ImageLib.h"
#include "sexy/SexyAppBase.h"
#include "support/TestSupport.h"
#include "support/engine/life/LifeWorld.h"
#include "support/engine/objects/ObjectsHarness.h"
#include "tests/paklib/PakTestSupport.h"
#include "tovak/popcap/gui/Skin.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace objectstest;
namespace devtools = tovak::popcap_game::devtools;

// The pixels are written straight into the buffer, so the image is told afterwards that its bits
// changed.
std::shared_ptr<Sexy::MemoryImage> coloured(int w, int h, uint32_t argb)
{
    auto image = std::make_shared<Sexy::MemoryImage>(w, h);
    std::fill(image->GetBits(), image->GetBits() + w * h, argb);
    image->BitsChanged();
    return image;
}

// A scene "s1" with level nodes and pictures but no objects at first: a test adds the ones it
// needs by name, and a node without its object gives no layer. "lamp" has no still picture, since
// its test gives it an animation. Further nodes can be passed in as text.
struct Export : ::testing::Test {
    explicit Export(const std::string& objects = "")
        : h("<root><scenes><s1><objects>"
            "<box object_type=\"container\" deep_level=\"5\" position=\"2; 3\"><container items=\"coin\"/></box>"
            "<coin object_type=\"material\" deep_level=\"6\" position=\"4; 4\"/>"
            "<key object_type=\"item_by_name\" deep_level=\"10\" position=\"8; 1\" unique_place_tag=\"shelf; drawer\"/>"
            "<lamp_phantom_1 object_type=\"material\" deep_level=\"2\"/>"
            "<thin deep_level=\"1\"/><lamp deep_level=\"3\" position=\"20; 30\"/>" +
            objects + "</objects></s1></scenes></root>")
    {
        previous = Sexy::gSexyAppBase;
        // The application's size becomes the document's: 1280 wide and 768 high, as the header
        // test checks.
        app.mWidth = 1280;
        app.mHeight = 768;
        Sexy::gSexyAppBase = &app;
        h.scene->resources->images["box"] = coloured(12, 10, 0xFF804020);
        h.scene->resources->images["coin"] = coloured(3, 3, 0xFFFFD700);
        h.scene->resources->images["key"] = coloured(4, 4, 0xFF102030);
        h.scene->resources->images["lamp_phantom_1"] = coloured(4, 4, 0xFF102030);
        h.scene->resources->images["thin"] = coloured(1, 5, 0xFF00FF00);
    }
    // The global pointer goes back before the members are destroyed, so it never points at a dead
    // application.
    ~Export() override { Sexy::gSexyAppBase = previous; }

    template <class T>
    std::shared_ptr<T> add(const std::string& name, int deep)
    {
        auto object = std::make_shared<T>(name, deep);
        h.add_and_start(object);
        return object;
    }
    // One object for each naming rule: a container with an item, the item, an object with place
    // tags, and a phantom whose picture exists but must not become a layer.
    void add_usual()
    {
        add<ContainerSceneObject>("box", 5);
        add<MaterialSceneObject>("coin", 6);
        add<ItemByNameSceneObject>("key", 10);
        add<MaterialSceneObject>("lamp_phantom_1", 2);
    }
    // Exports and reads the file back. When nothing is written the path is empty, so tests
    // expecting no file look at path_out and ignore the returned document.
    psdtest::Document exported(bool skip_masks, std::string* path_out = nullptr)
    {
        const std::string path = devtools::export_scene_layers(*h.scene, skip_masks, h.dir.file("psd_scenes"));
        if (path_out)
            *path_out = path;
        return psdtest::read_document(testsupport::read_file(path));
    }
    std::vector<std::string> names(const psdtest::Document& d)
    {
        std::vector<std::string> out;
        // Only the record that opens a group is marked as a folder. The one that ends it has
        // section 3 and is recognised by its name "</Layer group>".
        for (const auto& r : d.records)
            out.push_back(r.name + (r.hidden ? " (hidden)" : "") + (r.section == 2 ? " [folder]" : ""));
        return out;
    }

    Harness h;
    Sexy::SexyAppBase app;
    Sexy::SexyAppBase* previous = nullptr;
};

TEST_F(Export, ContainersGiveHiddenGroupsAndTheHeaderFollowsTheFormat)
{
    add_usual();
    std::string path;
    const psdtest::Document d = exported(true, &path);
    EXPECT_EQ(path, h.dir.file("psd_scenes") + "/s1.psd");
    const std::string bytes = testsupport::read_file(path);
    ASSERT_GE(bytes.size(), 26u);
    // Signature "8BPS", version 1, six zero bytes, 4 channels, height 00 00 03 00 (768), width 00
    // 00 05 00 (1280), 8 bits and colour mode 3, RGB. The length 26 has to be given, since the
    // text would otherwise end at its first zero byte.
    const std::string header("\x38\x42\x50\x53\x00\x01\x00\x00\x00\x00\x00\x00\x00\x04\x00\x00\x03\x00\x00\x00\x05\x00"
                             "\x00\x08\x00\x03",
                             26);
    EXPECT_EQ(bytes.substr(0, 26), header);
    ASSERT_TRUE(d.good);
    // In file order, lowest first, a group reads backwards: its end marker, its contents, then its
    // own record. The coin sits in the box's group because the container lists it, and "shelf;
    // drawer" becomes the suffix #shelf#drawer.
    EXPECT_EQ(names(d),
              (std::vector<std::string>{"box", "</Layer group>", "coin", "box (hidden) [folder]", "key#shelf#drawer"}));
    EXPECT_EQ(d.records[4].left, 8);
    EXPECT_EQ(d.records[4].top, 1);
    EXPECT_EQ(d.records[4].right - d.records[4].left, 4);
    ASSERT_EQ(d.composite.size(), size_t(1280 * 768));
    // The index is y * 1280 + x. The key lies at 8; 1, a row above the box, which starts at y 3.
    // The pixel 4; 4 is covered by both the box and the coin, and the coin's colour shows that it
    // was drawn later.
    EXPECT_EQ(d.composite[size_t(1) * 1280 + 8], 0xFF102030u) << "the key on the composite";
    EXPECT_EQ(d.composite[size_t(4) * 1280 + 4], 0xFFFFD700u) << "the coin shows: only its group is hidden";
    EXPECT_EQ(d.composite[0], 0xFFFFFFFFu) << "over white";
}

TEST_F(Export, APhantomAloneWritesNoFile)
{
    add<MaterialSceneObject>("lamp_phantom_1", 2);
    // Starts as "x" so that the empty text below can only come from the export.
    std::string path = "x";
    exported(true, &path);
    EXPECT_EQ(path, "");
    EXPECT_FALSE(std::filesystem::exists(h.dir.file("psd_scenes/s1.psd")));
}

TEST_F(Export, AOnePixelWidePictureIsDroppedWithoutMasksAndBlackOtherwise)
{
    add<MaterialSceneObject>("thin", 1);
    std::string path = "x";
    // With the masks skipped, a picture one pixel wide counts as a mask and is left out, and a
    // document without layers is not written.
    exported(true, &path);
    EXPECT_EQ(path, "") << "no layer at all";
    const psdtest::Document d = exported(false);
    ASSERT_EQ(d.records.size(), 1u);
    EXPECT_EQ(d.records[0].name, "thin");
    // The picture is 1 by 5 and green, yet the layer is a single opaque black pixel.
    EXPECT_EQ(d.records[0].argb, (std::vector<uint32_t>{0xFF000000u}));
}

TEST_F(Export, ShadowsLieBelowAndExtraLayersAreHidden)
{
    h.scene->resources->images["coin"] = coloured(3, 3, 0xFFFFD700);
    auto coin = add<MaterialSceneObject>("coin", 6);
    // The object is asked for its shadow's path, and the picture is stored after the object has
    // started, so the export has to look it up when it runs.
    h.scene->resources->images[coin->shadow_path()] = coloured(3, 3, 0x80000000);
    h.scene->resources->images["full_images/coin_full_image"] = coloured(6, 6, 0xFF0000FF);
    auto box = add<ButtonSceneObject>("box", 5);
    h.scene->resources->images["buttons/box_active"] = coloured(2, 2, 0xFFFF0000);
    h.scene->resources->images["buttons/box_disabled"] = coloured(2, 2, 0xFF00FF00);
    const psdtest::Document d = exported(true);
    std::vector<std::string> got = names(d);
    // The box has the lower deep level and comes first, followed by its button pictures. The
    // shadow precedes the coin and so lies under it, and the full image follows it.
    EXPECT_EQ(got, (std::vector<std::string>{"box", "box_button_active (hidden)", "box_button_disabled (hidden)",
                                             "coin_shadow", "coin", "coin_full_image (hidden)"}));
}

TEST_F(Export, AnUnwritableFolderGivesAnEmptyText)
{
    add_usual();
    // A plain file with the folder's name keeps the folder from being made.
    testsupport::write_file(h.dir.file("blocked"), "a file, not a folder");
    EXPECT_EQ(devtools::export_scene_layers(*h.scene, true, h.dir.file("blocked")), "");
}

TEST_F(Export, AnAnimationsPictureCarriesTheAnchorAtItsPosition)
{
    h.scene->resources->animations["lamp"] = square_animation(1.0f, true, 8, 8);
    auto lamp = add<MaterialSceneObject>("lamp", 3);
    const psdtest::Document d = exported(true);
    ASSERT_EQ(d.records.size(), 1u);
    const psdtest::Record& r = d.records[0];
    EXPECT_EQ(r.name, "lamp_a3d");
    const int w = r.right - r.left;
    // The place of the point 20; 30, the lamp's position, inside the layer's own pixels. With a
    // box starting at 16; 26 and 8 wide it would be 4 * 8 + 4 = 36.
    const size_t at = size_t(30 - r.top) * size_t(w) + size_t(20 - r.left);
    // Six pixels are compared from there, so they have to fit before the iterators are formed.
    ASSERT_LE(at + 6, r.argb.size());
    EXPECT_EQ(std::vector<uint32_t>(r.argb.begin() + at, r.argb.begin() + at + 6),
              std::vector<uint32_t>(std::begin(devtools::animation_anchor), std::end(devtools::animation_anchor)));
}

TEST_F(Export, TheCommentsFolderGivesAGroupAndASubFolderWithoutPicturesNone)
{
    add<MaterialSceneObject>("coin", 6);
    ImageLib::Image note;
    note.Create(2, 2);
    std::fill(note.GetBits(), note.GetBits() + 4, 0xFF0000FFu);
    // The comments folder is named after the scene and lies beside the document. Its sub-folder
    // "empty" holds only a text file and must not give a group.
    std::filesystem::create_directories(h.dir.file("psd_scenes/s1_comments/empty"));
    ASSERT_TRUE(ImageLib::write_png(h.dir.file("psd_scenes/s1_comments/note.png"), note));
    testsupport::write_file(h.dir.file("psd_scenes/s1_comments/empty/readme.txt"), "text");
    testsupport::write_file(h.dir.file("psd_scenes/s1_comments/layer_positions.xml"),
                            "<root><note position=\"7; 9\" alpha=\"0.5\"/></root>");
    const psdtest::Document d = exported(true);
    EXPECT_EQ(names(d), (std::vector<std::string>{"coin", "</Layer group>", "note", "//comments (hidden) [folder]"}));
    ASSERT_EQ(d.records.size(), 4u);
    EXPECT_EQ(d.records[2].left, 7);
    EXPECT_EQ(d.records[2].top, 9);
    // Half of 255 is 127.5, rounded up to 128.
    EXPECT_EQ(d.records[2].opacity, 128);
}

// The comments folder read out of a package, nothing loose: its pictures (named as the packer stores
// them, in capitals), its positions and its sub-folders are found through the packages' search.
TEST_F(Export, TheCommentsFolderIsReadOutOfAPackage)
{
    add<MaterialSceneObject>("coin", 6);
    ImageLib::Image note;
    note.Create(2, 2);
    std::fill(note.GetBits(), note.GetBits() + 4, 0xFF0000FFu);
    ASSERT_TRUE(ImageLib::write_png(h.dir.file("note.png"), note));
    const std::string png = testsupport::read_file(h.dir.file("note.png"));
    // The names use backslashes, as the archive stores them. The positions file says "note" while
    // the picture is NOTE.PNG, so the two must be matched without regard to case.
    paktest::write_pak(h.dir.file("comments.pak"),
                       {{"psd_scenes\\s1_comments\\layer_positions.xml", "<root><note position=\"7; 9\"/></root>"},
                        {"psd_scenes\\s1_comments\\NOTE.PNG", png},
                        {"psd_scenes\\s1_comments\\pins\\pin.png", png},
                        {"psd_scenes\\s1_comments\\empty\\readme.txt", "text"}});
    paklib::PakInterface packages;
    ASSERT_TRUE(packages.mount_archive(h.dir.file("comments.pak")));
    // Setting a reader returns the previous one. It is put back as soon as the export is over,
    // since packages exists only in this test.
    const Sexy::FileReader reader = Sexy::SetFileReader(tovak::popcap::read_package_file);
    testsupport::TempDir work; // the document is written here; nothing of the comments is loose
    std::string path;
    {
        // The relative folder "psd_scenes" serves two ends: the document is written under the
        // working folder, and the comments are found in the package by that same path. The
        // returned path is relative as well and is completed before this folder is left.
        paktest::WorkingFolder here(work.path());
        path = devtools::export_scene_layers(*h.scene, true, "psd_scenes");
        path = work.file(path);
    }
    Sexy::SetFileReader(reader);
    const psdtest::Document d = psdtest::read_document(testsupport::read_file(path));
    // Groups nest, so two end markers stand before their folders: the one before PIN belongs to
    // PINS, the first one to "//comments".
    EXPECT_EQ(names(d), (std::vector<std::string>{"coin", "</Layer group>", "NOTE", "</Layer group>", "PIN",
                                                  "PINS (hidden) [folder]", "//comments (hidden) [folder]"}));
    ASSERT_EQ(d.records.size(), 7u);
    EXPECT_EQ(d.records[2].left, 7) << "placed by the packed positions";
    EXPECT_EQ(d.records[2].top, 9);
    EXPECT_EQ(d.records[2].argb, std::vector<uint32_t>(4, 0xFF0000FFu));
}

// The layers lie in the order the scene draws its objects (the engine's order: the scene's layer,
// then the deep level, equal ones as listed).
TEST_F(Export, LayersFollowTheScenesDrawingOrder)
{
    h.scene->resources->images["lamp"] = coloured(4, 4, 0xFF0000FF);
    // Replaces the picture one pixel wide, which would be dropped with the masks skipped.
    h.scene->resources->images["thin"] = coloured(4, 4, 0xFF00FF00);
    add<MaterialSceneObject>("key", 10);
    add<MaterialSceneObject>("lamp", 3);
    // Made with the same deep level as the lamp and added after it, so it must stay above the
    // lamp.
    add<MaterialSceneObject>("coin", 3);
    add<MaterialSceneObject>("thin", -4);
    const psdtest::Document d = exported(true);
    std::vector<std::string> drawn;
    for (const auto& object : tovak::popcap_game::kr_engine::snapshot_draw_order(*h.scene))
        drawn.push_back(object->name());
    // Compared with the engine's own order first, so a change there is followed. The fixed list
    // below guards against both being wrong together.
    EXPECT_EQ(names(d), drawn);
    EXPECT_EQ(names(d), (std::vector<std::string>{"thin", "lamp", "coin", "key"}));
}

// The inventory items the scene's objects are used with: hidden layers centred on the screen in a
// group "inventory_items" inside "//comments".
TEST(ExportInventory, TheItemsUsedInTheSceneGoCentredIntoTheirGroup)
{
    lifetest::LifeWorld world;
    // Both items have pictures, but only the coin's actions name an object of the hall, the door.
    // The ring is used with a window that the hall lacks, so it must not appear.
    world.load("common_scene",
               "<root><scenes><common_scene><objects><coin_item>"
               "<inventory_actions objects=\"door\"/></coin_item><ring>"
               "<inventory_actions objects=\"window\"/></ring></objects></common_scene></scenes></root>");
    world.load("hall", "<root/>");
    world.hall->add_object(std::make_shared<MaterialSceneObject>("door", 1));
    world.enter();
    const std::string data = tovak::popcap::Skin::data_folder();
    tovak::popcap::Skin::set_data_folder(world.dir.path());
    ImageLib::Image item;
    item.Create(40, 20);
    std::fill(item.GetBits(), item.GetBits() + 800, 0xFF00FF00u);
    std::filesystem::create_directories(world.dir.file("gui/inventory"));
    ASSERT_TRUE(ImageLib::write_png(world.dir.file("gui/inventory/coin_item.png"), item));
    ASSERT_TRUE(ImageLib::write_png(world.dir.file("gui/inventory/ring.png"), item));
    Sexy::SexyAppBase* previous = Sexy::gSexyAppBase;
    Sexy::SexyAppBase app;
    app.mWidth = 1280;
    app.mHeight = 768;
    Sexy::gSexyAppBase = &app;
    const std::string path = devtools::export_scene_layers(*world.hall, true, world.dir.file("psd_scenes"));
    // Both globals are restored before the checks, so a failed ASSERT leaves neither the pointer
    // to this test's application nor its data folder behind.
    Sexy::gSexyAppBase = previous;
    tovak::popcap::Skin::set_data_folder(data);
    const psdtest::Document d = psdtest::read_document(testsupport::read_file(path));
    std::vector<std::string> names;
    for (const auto& r : d.records)
        names.push_back(r.name + (r.hidden ? " (hidden)" : ""));
    // The first two markers end "//comments" and the group inside it; their own records follow in
    // the opposite order after the item.
    EXPECT_EQ(names, (std::vector<std::string>{"</Layer group>", "</Layer group>", "coin_item (hidden)",
                                               "inventory_items (hidden)", "//comments (hidden)"}));
    ASSERT_EQ(d.records.size(), 5u);
    // The item is 40 by 20: (1280 - 40) / 2 is 620 and (768 - 20) / 2 is 374.
    EXPECT_EQ(d.records[2].left, 620);
    EXPECT_EQ(d.records[2].top, 374);
}

} // namespace
