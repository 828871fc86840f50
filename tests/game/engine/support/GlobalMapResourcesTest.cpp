// The global map's layers by chapter: their pictures, places and draw order from each chapter's
// layer records, the scenes' container layers and their item layers.
#include "game/engine/support/GlobalMapResources.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tovak::popcap_game::kr_engine;

namespace {

using Layer = GlobalMapResourcesParser::LayerInfo;

// Lays out a small map in a temporary folder and makes that the working folder, since the parser
// looks for data/gui/global_map relative to it. Keep one alive for as long as a parser may read.
struct MapFolder {
    testsupport::TempDir dir;
    std::filesystem::path previous = std::filesystem::current_path();
    MapFolder()
    {
        std::filesystem::current_path(dir.path());
        // Folder and file names mix their case on purpose. The tests ask for "atlas", "north" and
        // "hall_door", so the parser has to fold names to lower case.
        const std::string map = "data/gui/global_map/Atlas/";
        for (const char* picture : {"North/hall.png", "North/Hall_Door.png", "North/hall_roof.png",
                                    "North/inner/tower.png", "South/attic.png", "lone.png"})
            testsupport::write_file(dir.file(map + picture), "");
        // The container is listed before its items' pictures are met; one item has no picture.
        testsupport::write_file(dir.file(map + "North/layer_positions.xml"),
                                "<root><hall position=\"10; 20\" deep_level=\"3\">"
                                "<container items=\"hall_door ; hall_roof;ghost\"/></hall>"
                                "<hall_door position=\"5; 6\" deep_level=\"4\"/>"
                                "<hall_roof position=\"7\" deep_level=\"2\"/></root>");
        // Cut short before its first record: the chapter's layers keep the screen offset and no
        // container.
        testsupport::write_file(dir.file(map + "South/layer_positions.xml"), "<root><att");
    }
    // The body of a destructor runs before the members are destroyed, so the working folder has
    // moved away by the time the temporary one is removed.
    ~MapFolder() { std::filesystem::current_path(previous); }
};

} // namespace

TEST(GlobalMapResources, ChaptersLayersAndContainersComeFromTheMapFolder)
{
    MapFolder folder;
    const GlobalMapResourcesParser map("atlas");

    // The old entry must be gone afterwards: the call replaces the set's contents and does not add
    // to them.
    std::set<std::string> chapters{"stale"};
    map.chapter_names(chapters);
    EXPECT_EQ(chapters, (std::set<std::string>{"lone", "north", "south"})) << "a loose picture is a chapter of its own";

    std::string chapter = "unchanged";
    // Only a layer whose record holds a container counts as a scene with a chapter. That is why
    // hall is found and hall_door, a mere item, is not; a failed search leaves the name passed in
    // as it was.
    EXPECT_TRUE(map.chapter_of("hall", chapter));
    EXPECT_EQ(chapter, "north");
    EXPECT_FALSE(map.chapter_of("attic", chapter)) << "its chapter's records were cut short";
    EXPECT_FALSE(map.chapter_of("hall_door", chapter));
    EXPECT_EQ(chapter, "north");

    const auto& north = map.chapters().at("north");
    const Layer& hall = north.layers.at("hall");
    // The id is the path below data/gui in lower case and without the extension.
    EXPECT_EQ(hall.image, "global_map/atlas/north/hall");
    EXPECT_EQ((std::pair{hall.x, hall.y}), (std::pair{10, 20}));
    EXPECT_EQ(hall.deep_level, 3);
    EXPECT_TRUE(hall.is_container);
    // A picture in a subfolder belongs to the chapter above it and keeps the subfolder in its
    // layer name.
    EXPECT_TRUE(north.layers.count("inner/tower"));
    const Layer& attic = map.chapters().at("south").layers.at("attic");
    EXPECT_FALSE(attic.has_position);
    EXPECT_EQ(attic.place({128, 0}), (tovak::math::Point2<int>(128, 0))) << "the offset of the moment stands in";
    EXPECT_EQ(attic.place({0, 0}), (tovak::math::Point2<int>(0, 0))) << "a layout switch moves it";
    EXPECT_EQ(hall.place({128, 0}), (tovak::math::Point2<int>(10, 20)));
    EXPECT_FALSE(attic.is_container);

    std::list<Layer> items;
    // The items come in the order of the container's list, not of the records or the pictures,
    // each joined with its own place, depth and picture.
    ASSERT_TRUE(map.container_layers("north", "hall", items));
    ASSERT_EQ(items.size(), 3u);
    auto item = items.begin();
    EXPECT_EQ(item->name, "hall_door");
    EXPECT_EQ(item->image, "global_map/atlas/north/hall_door");
    EXPECT_EQ((std::tuple{item->x, item->y, item->deep_level}), (std::tuple{5, 6, 4}));
    ++item;
    EXPECT_EQ(item->name, "hall_roof");
    // hall_roof's position holds a single number, so the place is refused as a whole and x does
    // not become 7. Its depth is still read.
    EXPECT_EQ((std::tuple{item->x, item->y, item->deep_level}), (std::tuple{0, 0, 2})) << "one number is no place";
    EXPECT_FALSE(item->has_position);
    ++item;
    EXPECT_EQ(item->name, "ghost");
    EXPECT_TRUE(item->image.empty()) << "an item without a picture is an empty layer";
    // Being named as an item is enough to enter ghost among the chapter's layers, even with
    // neither record nor picture.
    EXPECT_TRUE(north.layers.count("ghost"));

    // hall_door exists but is no container, and west is no chapter. Both calls fail and leave the
    // list alone, hence still three items.
    EXPECT_FALSE(map.container_layers("north", "hall_door", items));
    EXPECT_FALSE(map.container_layers("west", "hall", items));
    EXPECT_EQ(items.size(), 3u);
}

TEST(GlobalMapResources, AMissingMapHasNoChaptersAndEachMapIsReadOnce)
{
    MapFolder folder;
    EXPECT_TRUE(GlobalMapResourcesParser("nowhere").chapters().empty());
    // instance keeps one parser per map name. East is added after the first read, so it shows up
    // neither in the parser held here nor through a second call, which gives the same object.
    const auto first = GlobalMapResourcesParser::instance("atlas");
    testsupport::write_file(folder.dir.file("data/gui/global_map/Atlas/East/x.png"), "");
    EXPECT_EQ(GlobalMapResourcesParser::instance("atlas"), first);
    EXPECT_FALSE(first->chapters().count("east"));
}

// Whatever order the folder lists them in, the chapters are read by name: a scene listed in two
// chapters belongs to the last.
TEST(GlobalMapResources, ASceneInTwoChaptersBelongsToTheLastByName)
{
    testsupport::TempDir dir;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    const std::string map = "data/gui/global_map/twice/";
    // Made in the reverse order, so a folder listing by creation meets "ch2" first.
    for (const char* chapter : {"ch2", "ch1"}) {
        testsupport::write_file(dir.file(map + chapter + "/hall.png"), "");
        // The container node is what makes hall count as a scene, so that chapter_of can find it
        // in both chapters.
        testsupport::write_file(dir.file(map + chapter + "/layer_positions.xml"),
                                "<root><hall><container items=\"hall\"/></hall></root>");
    }
    std::string chapter;
    const bool found = GlobalMapResourcesParser("twice").chapter_of("hall", chapter);
    // The working folder is put back before the checks and before dir is destroyed, the job
    // MapFolder does in the other tests.
    std::filesystem::current_path(previous);
    EXPECT_TRUE(found);
    EXPECT_EQ(chapter, "ch2");
}
