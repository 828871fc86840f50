// Design mode's scene thumbnails of the map: names that would leave the thumbnails' folder write
// nothing, and the picture reaches its file whole or not at all.
#include "game/play/journal/GlobalMapThumbnails.h"

#include "game/engine/core/scene/KestrelRoadScene.h"

#include "media/ExtendedMemoryImage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kr = tovak::popcap_game::kr_engine;

TEST(GlobalMapThumbnails, ANameHoldingAFolderStepGivesNoThumbnail)
{
    struct Case {
        const char* chapter;
        const char* scene;
        std::string id;
    };
    const std::vector<Case> cases = {
        {"manor", "hall", "global_map/thumbs/velmora/manor/hall"},
        {"../x", "hall", ""},
        {"..", "hall", ""},
        {"manor", "a/b", ""},
        {"manor", "a\\b", ""},
        {"", "hall", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kr::scene_thumbnail_id("velmora", c.chapter, c.scene), c.id) << c.chapter << " " << c.scene;
    kr::KestrelRoadScene hall("hall");
    EXPECT_FALSE(kr::make_scene_thumbnail(hall, kr::scene_thumbnail_id("velmora", "../x", "hall"), nullptr));
}

TEST(GlobalMapThumbnails, ThePictureIsRenamedIntoPlaceAndNoTemporaryFileStays)
{
    testsupport::TempDir dir;
    Sexy::ExtendedMemoryImage image;
    image.Create(4, 3);
    std::fill(image.GetBits(), image.GetBits() + 12, 0xFF336699u);
    image.BitsChanged();

    const std::string path = dir.file("thumbs/manor/hall.png");
    testsupport::write_file(path, "an older thumbnail");
    ASSERT_TRUE(kr::save_png_atomically(path, image));
    EXPECT_EQ(testsupport::read_file(path).substr(1, 3), "PNG");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    testsupport::write_file(dir.file("blocked"), "a file, not a folder");
    EXPECT_FALSE(kr::save_png_atomically(dir.file("blocked/hall.png"), image));
    EXPECT_FALSE(std::filesystem::exists(dir.file("blocked/hall.png.tmp")));

    // What lies at a fixed temporary name beside it (another copy of the program's file, or one a
    // killed run left) does not stop the write: each write has a temporary file of its own.
    std::filesystem::create_directories(path + ".tmp");
    testsupport::write_file(path, "an older thumbnail");
    EXPECT_TRUE(kr::save_png_atomically(path, image));
    EXPECT_EQ(testsupport::read_file(path).substr(1, 3), "PNG");
}
