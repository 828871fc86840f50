// The object names report over level files and object images on disk.
#include "game/engine/core/tools/ObjectNamesReport.h"

#include "sexy/ImageLib.h"

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tovak::popcap_game::kr_engine;

namespace {

// Runs the object names report inside a temporary folder and checks the sections it returns and
// the files it leaves there. The report works with paths relative to the current folder, so the
// fixture switches to its own folder before each test and back afterwards. Tests lay out level
// files and pictures, pass a function that supplies the display texts, call write and then look at
// the result.
struct ReportFolder : ::testing::Test {
    testsupport::TempDir dir;
    std::filesystem::path previous = std::filesystem::current_path();
    void SetUp() override { std::filesystem::current_path(dir.path()); }
    // Runs before the fixture's members are destroyed, so the folder is no longer the current one
    // when dir goes.
    void TearDown() override { std::filesystem::current_path(previous); }

    // Writes a real picture of 2 by 2, making the folders on the way. A failed ASSERT leaves only
    // this function, and the calling test goes on.
    void image(const std::string& path)
    {
        ImageLib::Image picture;
        ASSERT_TRUE(picture.Create(2, 2));
        std::filesystem::create_directories(std::filesystem::path(dir.file(path)).parent_path());
        ASSERT_TRUE(ImageLib::write_png(dir.file(path), picture));
    }
    bool exists(const std::string& path) const { return std::filesystem::exists(dir.file(path)); }
};

// The door is the one object that is not an item_by_name, there to be left out of both the entries
// and the pictures.
const char* const hall_level = "<root><scenes><hall>"
                               "<objects><key object_type=\"item_by_name\"/><door object_type=\"button\"/>"
                               "<cup object_type=\"item_by_name\"/></objects>"
                               "<sub_scenes><s1><objects><vase object_type=\"item_by_name\"/></objects></s1>"
                               "<s2><objects><bell object_type=\"item_by_name\"/></objects></s2></sub_scenes>"
                               "</hall></scenes></root>";

} // namespace

TEST_F(ReportFolder, SectionsPerSceneAndSubSceneWithPicturesAndTexts)
{
    testsupport::write_file(dir.file("xml/levels/hall.xml"), hall_level);
    for (const char* path : {"data/objects/hall/key.png", "data/objects/hall/door.png", "data/objects/hall/cup.png",
                             "data/objects/hall/sub_scenes/s1/vase.png", "data/objects/hall/sub_scenes/s2/bell.png"})
        image(path);
    // Keys have the form root/object_names/scene/@object, with the sub-scene's name before the @
    // part where there is one. The cup gets an empty text, which costs it its entry but not its
    // copied picture.
    ObjectNamesReport report([](const std::string& key) {
        return key == "root/object_names/hall/@cup" ? std::wstring()
                                                    : L"text of " + std::wstring(key.begin(), key.end());
    });
    const auto sections = report.write();
    std::vector<std::string> titles;
    for (const auto& section : sections)
        titles.push_back(section.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"hall", "hall::s1", "hall::s2"}));
    ASSERT_EQ(sections[0].entries.size(), 1u); // the cup has no text, the door is not to be found by name
    EXPECT_EQ(sections[0].entries[0].name, "key");
    EXPECT_EQ(sections[0].entries[0].picture, "images/hall/key.png");
    EXPECT_EQ(sections[1].entries[0].picture, "images/hall/s1/vase.png");
    EXPECT_EQ(sections[1].entries[0].display_text, L"text of root/object_names/hall/s1/@vase");
    EXPECT_TRUE(exists("object_names/images/hall/s1/vase.png"));
    EXPECT_TRUE(exists("object_names/images/hall/cup.png")); // a picture without an entry
    EXPECT_FALSE(exists("object_names/images/hall/door.png"));
    const std::string page = testsupport::read_file(dir.file("object_names/object_names.html"));
    EXPECT_NE(page.find("hall::s2"), std::string::npos);
    EXPECT_NE(page.find("images/hall/s2/bell.png"), std::string::npos);
}

TEST_F(ReportFolder, NothingFoundWritesNoPageAndUnsafeNamesAreSkipped)
{
    testsupport::write_file(dir.file("xml/levels/hall.xml"),
                            "<root><scenes><hall><sub_scenes><bad..name/></sub_scenes></hall></scenes></root>");
    // The tags are never closed, so this file cannot be read as a level, and the report has to get
    // past it.
    testsupport::write_file(dir.file("xml/levels/broken.xml"), "<root><scenes>");
    // Every key has a text here, so the empty result is due to the level files and not to absent
    // texts.
    ObjectNamesReport report([](const std::string&) { return std::wstring(L"x"); });
    EXPECT_TRUE(report.write().empty());
    EXPECT_FALSE(exists("object_names/object_names.html"));
    // The pictures' folder is made even when there is nothing to report, unlike the page.
    EXPECT_TRUE(exists("object_names/images"));
}
