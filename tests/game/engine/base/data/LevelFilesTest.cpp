#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/base/data/LevelPaths.h"

#include "game/engine/support/TimeParts.h"

#include "app/ConfigValue.h"
#include "media/ExtendedMemoryImage.h"
#include "pixels/PngFile.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "properties/popcap/PropertyWndInfoHolder.h"

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tovak::popcap_game::kr_engine;
using tovak::popcap::PropertyManagerSelecter;

namespace {

// A work folder with level files and a selector of property managers.
struct LevelFolder : ::testing::Test {
    testsupport::TempDir dir;
    std::filesystem::path previous = std::filesystem::current_path();
    std::shared_ptr<PropertyManagerSelecter> selecter = std::make_shared<PropertyManagerSelecter>();
    void SetUp() override
    {
        testsupport::write_file(dir.file("xml/levels/common_scene.xml"),
                                "<root><scenes><common_scene/></scenes></root>");
        testsupport::write_file(dir.file("xml/levels/hall.xml"),
                                "<root><scenes><hall><params x=\"1\"/></hall></scenes></root>");
        testsupport::write_file(dir.file("xml/levels/Attic.XML"), "<root><scenes><attic/></scenes></root>");
        std::filesystem::current_path(dir.path());
        PropertyManagerSelecter::set_instance(selecter);
    }
    void TearDown() override
    {
        // Design mode is the application's switch: off again however a test ends.
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
        tovak::popcap::application_configuration().load_values();
        // The managers write their changed trees when they go, to paths relative to the work
        // folder: they go while it is still this test's.
        PropertyManagerSelecter::set_instance(nullptr);
        selecter.reset();
        std::filesystem::current_path(previous);
    }
};

} // namespace

TEST_F(LevelFolder, ALevelFileIsRegisteredOnceUnderItsScene)
{
    EXPECT_EQ(level_file_path("hall"), "xml/levels/hall.xml");
    level_files("hall");
    tovak::properties::PropertyManager* hall = selecter->manager("hall");
    ASSERT_TRUE(hall);
    EXPECT_TRUE(hall->find("root/scenes/hall/params"));
    level_files("hall");
    EXPECT_EQ(selecter->manager("hall"), hall);
    unregister_level_file("hall");
    EXPECT_FALSE(selecter->manager("hall"));
}

// A scene name from a saved game or level data never leads out of the levels folder.
TEST_F(LevelFolder, NamesThatAreNoFileNamesAreRefused)
{
    testsupport::write_file(dir.file("xml/secret.xml"), "<root/>");
    for (const char* name : {"../secret", "a/b", "..", "c:x"}) {
        level_files(name);
        EXPECT_FALSE(selecter->manager(name)) << name;
    }
}

TEST_F(LevelFolder, TheScanRegistersTheCommonScene)
{
    LevelListScan scan;
    scan.start();
    scan.join();
    EXPECT_TRUE(selecter->manager("common_scene"));
    EXPECT_FALSE(selecter->manager("hall")); // only in design mode
}

TEST_F(LevelFolder, InDesignModeTheScanRegistersEveryLevel)
{
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", true);
    tovak::popcap::application_configuration().load_values();
    ASSERT_TRUE(tovak::popcap::config::design_mode.value());
    {
        LevelListScan scan;
        scan.start();
    } // joined
    for (const char* name : {"common_scene", "hall", "attic"})
        EXPECT_TRUE(selecter->manager(name)) << name;
}

// In design mode a level whose file does not load still shows its object pictures in the editor
// window: each "*.png" of its objects folder previews the object node of its name.
TEST_F(LevelFolder, InDesignModeALevelWithoutAFileOffersItsObjectPictures)
{
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", true);
    tovak::popcap::application_configuration().load_values();
    using tovak::popcap::PropertyWndInfoHolder;
    PropertyWndInfoHolder::create();
    auto picture = std::make_shared<Sexy::ExtendedMemoryImage>();
    picture->Create(7, 3);
    std::filesystem::create_directories("data/objects/vault");
    std::filesystem::create_directories("data/objects/hall");
    ASSERT_TRUE(tovak::popcap_game::save_image_png("data/objects/vault/chest.png", *picture));
    ASSERT_TRUE(tovak::popcap_game::save_image_png("data/objects/hall/door.png", *picture));
    testsupport::write_file(dir.file("data/objects/vault/notes.txt"), "x");
    testsupport::write_file(dir.file("xml/levels/vault.xml"), "<root><scenes>");

    testsupport::MessageBoxRecorder boxes;
    level_files("vault"); // its file does not load
    ASSERT_FALSE(selecter->manager("vault"));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    level_files("hall"); // its file loads: no previews
    PropertyWndInfoHolder* previews = PropertyWndInfoHolder::instance();
    auto size = previews->preview_size("root/scenes/vault/objects/chest", 1);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 7);
    EXPECT_EQ(size->height, 3);
    EXPECT_FALSE(previews->preview_size("root/scenes/vault/objects/notes", 1));
    EXPECT_FALSE(previews->preview_size("root/scenes/hall/objects/door", 1));
    PropertyWndInfoHolder::destroy();
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
    tovak::popcap::application_configuration().load_values();
}

// While the designer makes a level, the property window previews the pictures of its objects
// folder; a scene that has its level file, or a normal start, offers none.
TEST_F(LevelFolder, InDesignModeAnUnmadeLevelOffersItsObjectPictures)
{
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", true);
    tovak::popcap::application_configuration().load_values();
    tovak::popcap::PropertyWndInfoHolder::create();
    const uint32_t picture[6] = {0xff112233, 0xff112233, 0xff112233, 0x80445566, 0x80445566, 0x80445566};
    std::filesystem::create_directories(dir.file("data/objects/cellar"));
    std::filesystem::create_directories(dir.file("data/objects/hall"));
    ASSERT_TRUE(pixels::write_png_argb(dir.file("data/objects/cellar/lamp.png"), picture, 3, 2, 3));
    ASSERT_TRUE(pixels::write_png_argb(dir.file("data/objects/hall/vase.png"), picture, 3, 2, 3));
    testsupport::write_file(dir.file("data/objects/cellar/notes.txt"), "not a picture");

    level_files("cellar");
    level_files("cellar");
    level_files("hall");
    const auto* previews = tovak::popcap::PropertyWndInfoHolder::instance();
    const auto lamp = previews->preview_size(scene_object_path("cellar", "", "lamp"), 1);
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->width, 3);
    EXPECT_EQ(lamp->height, 2);
    EXPECT_FALSE(previews->preview_size(scene_object_path("cellar", "", "notes"), 1));
    std::vector<uint32_t> pixels(3 * 2 * 2, 0);
    EXPECT_EQ(previews->render_preview(scene_object_path("cellar", "", "lamp"), pixels.data(), pixels.size() * 4, 1),
              24u);
    EXPECT_EQ(pixels[0], 0xff112233u);                                              // the picture itself
    EXPECT_FALSE(previews->preview_size(scene_object_path("hall", "", "vase"), 1)); // the level exists

    tovak::popcap::PropertyWndInfoHolder::destroy();
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
    tovak::popcap::application_configuration().load_values();
}
