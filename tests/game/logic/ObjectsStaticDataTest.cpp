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
        ObjectsStaticData::set_scene_builder([this](const auto&, ObjectsStaticData::SceneStaticData& data) {
            ++builds;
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
    auto& entry = const_cast<ObjectsStaticData::SceneStaticData&>(*data.find("Hall"));
    entry.covers = {{"key", {"lamp", "box"}}};
    entry.change_scene_targets = {{"root/scenes/Hall/actions/change_scene", "Garden"}};
    ASSERT_TRUE(data.save_scene_file("Hall"));
    EXPECT_TRUE(testsupport::exists("data/objects_static_data/Hall.xml"));

    ObjectsStaticData fresh;
    fresh.load_all();
    builds = 0;
    fresh.ensure_scene(tovak::popcap_game::logic::BaseScene("Hall"));
    EXPECT_EQ(builds, 0); // found, not rebuilt
    ASSERT_NE(fresh.find("Hall"), nullptr);
    EXPECT_EQ(fresh.find("Hall")->covers.at("key"), (ObjectsStaticData::Names{"box", "lamp"}));
    std::string target;
    EXPECT_TRUE(fresh.change_scene_target("root/scenes/Hall/actions/change_scene", "Hall", &target));
    EXPECT_EQ(target, "Garden");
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
        out.write_u32_le(0);
        out.write_u32_le(0);
    }
    std::stringbuf in0(b0.str());
    tovak::io::IStream in(&in0);
    in.read_header();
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
        data.save(out);
    }
    const std::string bytes = buf.str();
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
    ObjectsStaticData::set_scene_builder([&](const auto&, ObjectsStaticData::SceneStaticData&) { ++builds; });
    ObjectsStaticData data;
    data.load_all();
    ASSERT_NE(data.find("greenhouse"), nullptr);
    EXPECT_EQ(data.find("greenhouse")->covers.at("watering_can"), (ObjectsStaticData::Names{"fern", "pot"}));
    std::string target;
    EXPECT_TRUE(data.change_scene_target("root/scenes/greenhouse/door/actions/change_scene", "greenhouse", &target));
    EXPECT_EQ(target, "clock_tower");
    ObjectsStaticData fresh;
    fresh.ensure_scene(tovak::popcap_game::logic::BaseScene("Greenhouse"));
    EXPECT_EQ(builds, 0); // read from its file, not computed
    ObjectsStaticData::set_scene_builder(nullptr);
}
