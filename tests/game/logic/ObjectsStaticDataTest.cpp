/*
 * Checks the facts kept for each scene, its covers and the targets of its scene changes, which
 * come from an XML file or, failing that, from a builder callback. Tests fill one instance, write
 * it out and read it into a fresh one, and a counter in the builder tells a file that was found
 * from facts that were computed. A second, binary form goes through streams and is also tried cut
 * short and with false counts. The builder and the current folder are shared by the whole process,
 * so tests set them first and put them back.
 */
#include "DemoPackages.h"

#include "game/logic/ObjectTree.h"
#include "game/logic/ObjectsStaticData.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace tovak::popcap_game::kr_engine;

namespace {

struct StaticData : ::testing::Test {
    testsupport::TempDir dir;
    std::filesystem::path previous = std::filesystem::current_path();
    int builds = 0;
    void SetUp() override
    {
        std::filesystem::current_path(dir.path());
        // The callback captures the fixture and is kept statically, so TearDown must clear it.
        ObjectsStaticData::set_scene_builder([this](const auto&, ObjectsStaticData::SceneStaticData& data) {
            ++builds;
            // Gives computed entries some content, so that they are not equal to empty ones.
            data.covers["built"] = {"x"};
        });
    }
    void TearDown() override
    {
        ObjectsStaticData::set_scene_builder(nullptr);
        std::filesystem::current_path(previous);
    }
};

} // namespace

TEST_F(StaticData, FilesWithCapitalsAreFoundByTheirScene)
{
    ObjectsStaticData data;
    data.build_from_scene(tovak::popcap_game::logic::BaseScene("Hall"));
    // find() gives a pointer to const, but the entry belongs to a local that is not const, so the
    // test may write its own facts through the cast.
    auto& entry = const_cast<ObjectsStaticData::SceneStaticData&>(*data.find("Hall"));
    entry.covers = {{"key", {"lamp", "box"}}};
    entry.change_scene_targets = {{"root/scenes/Hall/actions/change_scene", "Garden"}};
    ASSERT_TRUE(data.save_scene_file("Hall"));
    EXPECT_TRUE(testsupport::exists("data/objects_static_data/Hall.xml"));

    ObjectsStaticData fresh;
    fresh.load_all();
    // The counter already stands at 1 from build_from_scene above; it is reset so that the zero
    // below speaks only of the fresh instance.
    builds = 0;
    fresh.ensure_scene(tovak::popcap_game::logic::BaseScene("Hall"));
    EXPECT_EQ(builds, 0); // found, not rebuilt
    ASSERT_NE(fresh.find("Hall"), nullptr);
    // Given as lamp, box and expected as box, lamp: the order in which the names were listed does
    // not matter.
    EXPECT_EQ(fresh.find("Hall")->covers.at("key"), (ObjectsStaticData::Names{"box", "lamp"}));
    std::string target;
    EXPECT_TRUE(fresh.change_scene_target("root/scenes/Hall/actions/change_scene", "Hall", &target));
    EXPECT_EQ(target, "Garden");
    // A path that the scene does not list gives false, even though the scene itself is known.
    EXPECT_FALSE(fresh.change_scene_target("other", "Hall", &target));
    fresh.ensure_scene(tovak::popcap_game::logic::BaseScene("Cellar")); // no file: computed
    EXPECT_EQ(builds, 1);
}

TEST_F(StaticData, SavedFormKeepsScenesAndVersionZeroKeepsUncovered)
{
    ObjectsStaticData data;
    data.build_from_scene(tovak::popcap_game::logic::BaseScene("a"));
    data.add_uncovered_entry("a");
    data.uncovered()["a"] = {"o"};
    std::stringbuf buf;
    {
        tovak::io::OStream out(&buf);
        out.write_header();
        data.save(out);
    }
    ObjectsStaticData back;
    {
        std::stringbuf in_buf(buf.str());
        tovak::io::IStream in(&in_buf);
        in.read_header();
        back.load(in);
        ASSERT_TRUE(in.good());
    }
    EXPECT_EQ(back.scenes(), data.scenes());
    EXPECT_EQ(back.uncovered(), data.uncovered());
    std::stringbuf b0;
    {
        tovak::io::OStream out(&b0);
        out.write_header();
        // The older form ends after these two zero words, the version and an empty list of scenes,
        // and has nothing about uncovered objects.
        out.write_u32_le(0);
        out.write_u32_le(0);
    }
    std::stringbuf in0(b0.str());
    tovak::io::IStream in(&in0);
    in.read_header();
    // Loads into an instance that is already filled: its scenes are replaced by the empty list,
    // while the uncovered objects, absent from this form, stay as they were.
    back.load(in);
    EXPECT_TRUE(back.scenes().empty());
    EXPECT_EQ(back.uncovered().at("a"), ObjectsStaticData::Names{"o"});
}

TEST_F(StaticData, TruncatedOrHugeSavedFormFailsKeepingOnlyWholeScenes)
{
    ObjectsStaticData data;
    data.build_from_scene(tovak::popcap_game::logic::BaseScene("a"));
    data.build_from_scene(tovak::popcap_game::logic::BaseScene("b"));
    data.uncovered()["a"] = {"o", "p"};
    std::stringbuf buf;
    {
        tovak::io::OStream out(&buf);
        // No header is written here, and none is read below, so the offsets used for the false
        // counts are counted from the first byte of the saved form.
        data.save(out);
    }
    const std::string bytes = buf.str();
    // Tries each proper prefix, from no bytes up to one byte short. Scenes read before the cut may
    // stay, but one that was cut in the middle must not appear with part of its facts.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        std::stringbuf in_buf(bytes.substr(0, cut));
        tovak::io::IStream in(&in_buf);
        ObjectsStaticData back;
        back.load(in);
        EXPECT_FALSE(in.good()) << cut;
        for (const auto& [name, scene] : back.scenes())
            EXPECT_EQ(scene, data.scenes().at(name)) << cut;
    }
    // Counts far beyond the bytes left (of scenes; of the first scene's covers) are refused.
    for (const uint32_t at : {4u, 4u + 4u + 5u + 4u}) {
        std::string huge = bytes;
        // In little-endian order these bytes are 0x7FFFFFFE, a count that still fits a signed
        // 32-bit integer, so a test for negative values alone would not catch it.
        huge.replace(at, 4, std::string("\xFE\xFF\xFF\x7F", 4));
        std::stringbuf in_buf(huge);
        tovak::io::IStream in(&in_buf);
        ObjectsStaticData back;
        back.load(in);
        EXPECT_FALSE(in.good()) << at;
        EXPECT_TRUE(back.scenes().empty()) << at;
    }
}

// In a packaged game the scene files are found in the packages, by the search and by the test of a
// single scene.
TEST(PackagedStaticData, SceneFilesAreFoundInThePackages)
{
    logictest::DemoPackages demo;
    ASSERT_TRUE(demo.mounted());
    int builds = 0;
    // This test does not use the fixture, so it sets the builder itself. The callback refers to a
    // local counter and is cleared on the last line, before that counter goes.
    ObjectsStaticData::set_scene_builder([&](const auto&, ObjectsStaticData::SceneStaticData&) { ++builds; });
    ObjectsStaticData data;
    data.load_all();
    ASSERT_NE(data.find("greenhouse"), nullptr);
    EXPECT_EQ(data.find("greenhouse")->covers.at("watering_can"), (ObjectsStaticData::Names{"fern", "pot"}));
    std::string target;
    EXPECT_TRUE(data.change_scene_target("root/scenes/greenhouse/door/actions/change_scene", "greenhouse", &target));
    EXPECT_EQ(target, "clock_tower");
    ObjectsStaticData fresh;
    // The scene's name has a capital that the name found by the search lacks, and still its file
    // is found: the lookup in the packages does not depend on case.
    fresh.ensure_scene(tovak::popcap_game::logic::BaseScene("Greenhouse"));
    EXPECT_EQ(builds, 0); // read from its file, not computed
    ObjectsStaticData::set_scene_builder(nullptr);
}

// Object and scene names in Cyrillic come back as they were saved.
TEST_F(StaticData, CyrillicNamesReadBackAfterASave)
{
    const std::string key = "\xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87";                   // "Ключ"
    const std::string lamp = "\xD0\x9B\xD0\xB0\xD0\xBC\xD0\xBF\xD0\xB0";          // "Лампа"
    const std::string garden = "\xD0\xA1\xD0\xB0\xD0\xB4";                        // "Сад"
    const std::string path = "root/scenes/Hall/actions/\xD0\xB2\xD1\x8B\xD1\x85"; // ".../вых"
    ObjectsStaticData data;
    data.build_from_scene(tovak::popcap_game::logic::BaseScene("Hall"));
    auto& entry = const_cast<ObjectsStaticData::SceneStaticData&>(*data.find("Hall"));
    // In the file a cover's key is the name of an attribute and the covered objects are its value,
    // so Cyrillic must survive in both places.
    entry.covers = {{key, {lamp}}};
    entry.change_scene_targets = {{path, garden}};
    ASSERT_TRUE(data.save_scene_file("Hall"));

    ObjectsStaticData fresh;
    fresh.load_all();
    ASSERT_NE(fresh.find("Hall"), nullptr);
    ASSERT_EQ(fresh.find("Hall")->covers.count(key), 1u);
    EXPECT_EQ(fresh.find("Hall")->covers.at(key), ObjectsStaticData::Names{lamp});
    std::string target;
    EXPECT_TRUE(fresh.change_scene_target(path, "Hall", &target));
    EXPECT_EQ(target, garden);
}

// What a scene file gives is what its scene's file, written back, gives again: covers and targets
// of the forms other writers leave (other element names, missing attributes, lists without blanks
// or with blanks around their names, escaped characters, a covered object no object covers), in
// either code page, with names Windows-1251 lacks, and with bytes that are no UTF-8 (a sequence
// past the last code point read as itself was written as a reference no reader takes).
TEST_F(StaticData, ASceneFileWrittenBackGivesTheFactsItWasReadFrom)
{
    // In covers, an attribute's name is the key and its value lists names parted by semicolons.
    // The entries starting with EF BB BF are marked as UTF-8; the one with bare bytes such as E0
    // E1 has no mark and is no valid UTF-8. The references D800 to DFFF name surrogates, which XML
    // does not allow as characters. F4 90 80 80 would decode to 0x110000, one past the last code
    // point 0x10FFFF.
    const char* files[] = {
        R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <covers key="lamp;box" vase=" cup ;  plate  ; " empty="" amp="a&amp;b; c&lt;d"/>
  <change_scene_actions>
    <base base="root/scenes/hall/door/actions/change_scene" scene_name="attic"/>
    <action base="root/scenes/hall/lamp/actions/change_scene_2"/>
    <other scene_name="nowhere"/>
    <base base="root/scenes/hall/q&quot;/change_scene" scene_name="a&#9;b"/>
  </change_scene_actions>
</root>)",
        "<root><covers/><change_scene_actions/></root>",
        "<root><change_scene_actions><base base=\"p\" scene_name=\"s\"/></change_scene_actions></root>",
        "<root/>",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?><root><covers \xD0\x9A\xD0\xBB\xD1\x8E\xD1\x87=\"\xD0\x9B; a&amp;b; "
        "&#9;c&cr;d\" x.y:z=\"p;q\"/><change_scene_actions><a base=\"&quot;\xD0\x94&#13;\" "
        "scene_name=\"&#x1F600;\"/><b/></change_scene_actions></root>",
        "<root><covers a=\"\xE0\xE1; \x98x\" \xC0=\"\xC1\"/><change_scene_actions><base base=\"\xC0\" "
        "scene_name=\"\xFF\"/></change_scene_actions></root>",
        "<root><covers a=\"&#xD800;\" b=\"x&#xDFFF;y; &#x10FFFF;\"/><change_scene_actions><base base=\"&#xDBFF;\" "
        "scene_name=\"&#xD800;&#xDC00;\"/></change_scene_actions></root>",
        "\xEF\xBB\xBF<root><covers a=\"\xED\xA0\x80\" b=\"\xC3\"/><change_scene_actions><base "
        "base=\"\xF4\x90\x80\x80\" "
        "scene_name=\"\xC0\xAF\"/></change_scene_actions></root>",
    };
    for (const char* file : files) {
        testsupport::write_file("data/objects_static_data/hall.xml", file);
        ObjectsStaticData read;
        read.load_scene_file("hall");
        ASSERT_TRUE(read.find("hall")) << file;
        // Writes over the very file that was just read, so the second instance can only see what
        // the writer produced.
        ASSERT_TRUE(read.save_scene_file("hall"));
        ObjectsStaticData again;
        again.load_scene_file("hall");
        ASSERT_TRUE(again.find("hall")) << file;
        // The second reading is compared with the first and not with listed values: the test fixes
        // that a rewrite loses nothing, not how each odd form is understood.
        EXPECT_EQ(again.find("hall")->covers, read.find("hall")->covers) << file;
        EXPECT_EQ(again.find("hall")->change_scene_targets, read.find("hall")->change_scene_targets) << file;
    }
}
