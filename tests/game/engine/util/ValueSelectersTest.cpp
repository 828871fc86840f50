/*
 * Checks the lists of names that the value selecters offer, from scenes and script classes to
 * items and map chapters. Lists drawn from files are tested in a temporary folder made the current
 * one, while lists over the running game get a session with a small game attached. The tests also
 * fix how long a list lives: some are built once and ignore later changes, others follow the
 * current game. Current folder and property manager belong to the whole process, so the tests put
 * them back.
 */
#include "game/engine/util/ValueSelecters.h"
#include "game/engine/actions/Conditions.h"

#include "support/TestSupport.h"
#include "tests/game/logic/DemoPackages.h"
#include "win32/Folders.h"

#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/FindableItems.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "support/engine/actions/LeastEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

using namespace tovak::popcap_game::kr_engine;

namespace {

// A work folder made the current one for the test's scope.
struct WorkFolder {
    testsupport::TempDir dir;
    // Members are initialised before the constructor body runs, so this still reads the old
    // folder.
    std::string previous = win32::current_folder();
    WorkFolder() { win32::set_current_folder(dir.path()); }
    // The destructor body runs before dir is destroyed, so the process has left the folder by the
    // time TempDir ends.
    ~WorkFolder() { win32::set_current_folder(previous); }
};

std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(ValueSelecters, ScenesAreTheLevelFilesLowerCasedWithoutTheCommonScene)
{
    WorkFolder work;
    // One file for each rule: the extension is matched whatever its case and the name is lowered
    // ("Hall.XML" gives "hall"), the common scene is dropped, and a file that is not XML is passed
    // over.
    for (const char* file :
         {"xml/levels/Hall.XML", "xml/levels/attic.xml", "xml/levels/common_scene.xml", "xml/levels/notes.txt"})
        testsupport::write_file(work.dir.file(file), "<root/>");
    ScenesPropertyValueSelecter scenes;
    EXPECT_EQ(sorted(scenes.names()), (std::vector<std::string>{"attic", "hall"}));
    EXPECT_FALSE(scenes.flag_a());
    // Built once: a later file is not seen.
    testsupport::write_file(work.dir.file("xml/levels/cellar.xml"), "<root/>");
    EXPECT_EQ(scenes.count(), 2);
    // With two names the valid indexes are 0 and 1; the next one throws instead of giving an empty
    // name.
    EXPECT_THROW(scenes.item(2), std::out_of_range);
}

TEST(ValueSelecters, ConditionNamesAndMiniGameTypesAreFixedLists)
{
    ConditionsPropertyValueSelecter conditions;
    // Ends the test on failure, because item(32) below needs at least 33 names.
    ASSERT_GE(conditions.count(), 33);
    EXPECT_STREQ(conditions.item(0), "have_marks");
    EXPECT_STREQ(conditions.item(32), "false");
    EXPECT_TRUE(conditions.flag_a());
    EXPECT_EQ(MiniGamePropertyValueSelecter::instance()->count(), 10);
    EXPECT_TRUE(MiniGamePropertyValueSelecter::instance()->flag_c());
    // Without a game, the lists over the current scene and game are empty.
    EXPECT_EQ(CursorsPropertyValueSelecter().count(), 0);
    EXPECT_EQ(TaskContextsPropertyValueSelecter().count(), 0);
    EXPECT_EQ(StaticSceneObjectsPropertyValueSelecter("", false, true, false, "").count(), 0);
}

TEST(ValueSelecters, ScriptClassesAreQuotedNamesBeforeTheirTag)
{
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    // The name must stand in quotes and hold no blank; blanks or tabs before the tag are optional.
    // With two classes, "a_1" comes first although it stands later in the text and 'a' sorts after
    // 'P' by byte value, so the expected order is neither that of the text nor a plain byte sort.
    for (const Case& c :
         {Case{"class 'Door' (Script)", {"Door"}}, Case{"class 'Door'\t  (Script)", {"Door"}},
          Case{"class 'two words' (Script)", {}}, Case{"class Door (Script)", {}}, Case{"(Script)", {}},
          Case{"class 'Pipes' (MiniGame) class 'a_1'(Script)", {"a_1", "Pipes"}}, Case{"class ''(Script)", {""}}}) {
        std::vector<std::string> names;
        LuaScriptsPropertyValueSelecter::scan_script_classes(c.text, names);
        EXPECT_EQ(names, c.names) << c.text;
    }
}

TEST(ValueSelecters, ScriptClassesAndStartersAreReadFromTheDataOnce)
{
    WorkFolder work;
    // "Door" stands in two files and is listed once. The script in the subfolder is found in spite
    // of its upper-case extension, and the text file is not read.
    testsupport::write_file(work.dir.file("lua/main.lua"), "class 'Door' (Script)\nclass 'Pipes' (MiniGame)");
    testsupport::write_file(work.dir.file("lua/rooms/Hall.LUA"), "class 'Door' (Script) class 'Lamp' (Script)");
    testsupport::write_file(work.dir.file("lua/readme.txt"), "class 'Not' (Script)");
    // Starters are the children of the scene nodes, merged across scenes: "pipes" occurs under
    // both hall and attic and comes out once.
    testsupport::write_file(work.dir.file("xml/mini_game_starter.xml"),
                            "<root><common><mini_game_starter><hall><pipes/><lock/></hall><attic><pipes/></attic>"
                            "</mini_game_starter></common></root>");
    EXPECT_EQ(LuaScriptsPropertyValueSelecter().names(), (std::vector<std::string>{"Door", "Lamp", "Pipes"}));
    EXPECT_EQ(MiniGameStarterPropertyValueSelecter().names(), (std::vector<std::string>{"lock", "pipes"}));
}

// The sample game's cellar, with no game running: its objects come from its level data through the
// scene-object factory with the cellar's resources, by kind (the jug made of its two halves
// included), and stay known once the level's tree is gone.
TEST(ValueSelecters, StaticSceneObjectsAreTheObjectsTheLevelDataMakes)
{
    logictest::DemoPackages demo;
    ASSERT_TRUE(demo.mounted());
    auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    // The objects of a scene are kept in state shared by the class, so whatever an earlier test
    // left there is dropped first.
    StaticSceneObjectsPropertyValueSelecter::forget_scenes();

    // The result is sorted, so the tables it is compared with below must be kept in sorted order
    // too.
    const auto names = [](const char* scene, const char* kind) {
        return sorted(StaticSceneObjectsPropertyValueSelecter(scene, false, true, false, kind).names());
    };
    // The mouse the cellar's script walks is a hidden material object of the level: the script draws its picture.
    const std::vector<std::string> materials{"barrel",     "bottle",  "candle", "cellar_back", "cheese",
                                             "coin_1",     "coin_2",  "coin_3", "coin_4",      "garden_door",
                                             "garden_key", "gear",    "jug",    "jug_left",    "jug_right",
                                             "mouse",      "oil_can", "rope",   "spoon",       "strongbox"};
    // The pictures a finished task puts in place of its object (the tapped barrel, the open door and
    // box) are plain images, as is the ladder drawn behind the exit up to the attic.
    const std::vector<std::string> objects{
        "barrel",     "barrel_tapped", "bottle", "candle",   "cellar_back", "cheese",
        "coin_1",     "coin_2",        "coin_3", "coin_4",   "garden_door", "garden_door_open",
        "garden_key", "gear",          "jug",    "jug_left", "jug_right",   "ladder",
        "mouse",      "oil_can",       "rope",   "spoon",    "strongbox",   "strongbox_open"};
    EXPECT_EQ(names("cellar", ""), objects);
    EXPECT_EQ(names("cellar", "image"), objects);
    // The 24 objects are these 20 materials and four plain images: barrel_tapped,
    // garden_door_open, ladder and strongbox_open.
    EXPECT_EQ(names("cellar", "material"), materials);
    EXPECT_TRUE(names("cellar", "container").empty());
    EXPECT_TRUE(names("cellar", "sound").empty());

    // With the level file and the property manager gone, the next list has to come from what was
    // kept.
    unregister_level_file("cellar");
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
    EXPECT_EQ(names("cellar", "material"), materials) << "kept for the run";
    EXPECT_TRUE(names("nowhere", "").empty());
    // Leaves no kept scene behind for the tests that follow.
    StaticSceneObjectsPropertyValueSelecter::forget_scenes();
}

namespace {

// A game whose current scene is an engine scene.
struct EngineSceneGame : actiontest::LeastGame {
    std::shared_ptr<tovak::popcap_game::kr_engine::ActionScene> current_action_scene() const override { return scene; }
    std::shared_ptr<KestrelRoadScene> scene = std::make_shared<KestrelRoadScene>("cellar");
};

} // namespace

TEST(ValueSelecters, ItemsToFindAreTheCurrentScenesByNameThenByContour)
{
    // Made before there is a game: the selecter looks up the current game when asked, so the same
    // object serves once one is attached.
    ItemByNameAndContourSceneObjectsPropertyValueSelecter items(false, true, false);
    EXPECT_EQ(items.count(), 0); // no game
    actiontest::LeastApp app;
    tovak::popcap_game::logic::BaseGameSession session;
    app.session = &session;
    auto game = std::make_shared<EngineSceneGame>();
    session.attach_game(game, false);
    // The order of adding is mixed on purpose: the two kinds found by name come first in the
    // result, the contour item "shell" comes last though it was added first, and the takeable
    // "crate" is left out.
    game->scene->add_object(std::make_shared<ItemByContourSceneObject>("shell", 1));
    game->scene->add_object(std::make_shared<ItemByNameSceneObject>("bottle", 2));
    game->scene->add_object(std::make_shared<TakeableSceneObject>("crate", 3));
    game->scene->add_object(std::make_shared<MultiItemByNameSceneObject>("jug", 4));
    EXPECT_EQ(items.names(), (std::vector<std::string>{"bottle", "jug", "shell"}));
    game->scene->add_object(std::make_shared<ItemByNameSceneObject>("rope", 5));
    EXPECT_EQ(items.count(), 4) << "built again at every count";
    session.detach_game();
}

TEST(ValueSelecters, MapChaptersAreThoseOfTheCurrentGamesMap)
{
    // The same instance is asked before, during and after the game. Its count returns to 0 at the
    // end, so the chapters are not kept.
    const auto chapters = GlobalMapChaptersPVS::instance();
    EXPECT_EQ(chapters->count(), 0); // no game
    actiontest::LeastApp app;
    WorkFolder work; // after the application, which moves to its own folder
    testsupport::write_file(work.dir.file("xml/scenario.xml"),
                            "<root><atlas><scenario><scenes><hall type=\"hidden_objects\"/></scenes></scenario>"
                            "</atlas></root>");
    // A chapter is a folder under the map's own folder: "north" holds two pictures and is listed
    // once.
    for (const char* picture : {"south/attic.png", "north/hall.png", "north/door.png"})
        testsupport::write_file(work.dir.file(std::string("data/gui/global_map/atlas/") + picture), "");
    tovak::popcap_game::logic::BaseGameSession session;
    app.session = &session;
    auto game = std::make_shared<KestrelRoadGame>();
    // The name matches both the "atlas" node of scenario.xml and the map folder that holds the
    // pictures.
    ASSERT_TRUE(game->init("atlas"));
    session.attach_game(game, false);
    EXPECT_EQ(chapters->names(), (std::vector<std::string>{"north", "south"}));
    session.detach_game();
    EXPECT_EQ(chapters->count(), 0);
}
