/*
 * Checks the functions that build and split the paths of scenes, objects and sub-scenes, the
 * choice of wide-screen keys, and the table that maps inventory items to their folders. The path
 * tests only compare strings. The others depend on state of the whole process: the application's
 * size, the installed selecter, the data folder, the work folder and design mode. Tests that
 * change such state put it back, as later tests run in the same process. An inventory table reads
 * its folders while it is constructed, so the data folder has to be set before that and can be put
 * back straight after.
 */
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/base/data/InventoryItemFolders.h"

#include "app/ConfigValue.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/SexyAppBase.h"
#include "tovak/popcap/gui/Skin.h"

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tovak::popcap_game::kr_engine;

TEST(LevelPaths, PathsOfScenesObjectsAndSubScenes)
{
    struct Case {
        std::string got, expected;
    };
    // An empty sub-scene name means the scene itself, so ("hall", "") leaves out the sub_scenes
    // part that ("hall", "attic") gets. Keys of object names differ: they take the bare sub-scene
    // name and mark the last part with @, as an attribute. Group numbers 0 to 4 each have a
    // suffix, while 7 has none and gives the plain scene name.
    const Case cases[] = {
        {scene_objects_path("hall", ""), "root/scenes/hall/objects"},
        {scene_objects_path("hall", "attic"), "root/scenes/hall/sub_scenes/attic/objects"},
        {scene_object_path("hall", "attic", "vase"), "root/scenes/hall/sub_scenes/attic/objects/vase"},
        {object_name_key("hall", "", "vase"), "root/object_names/hall/@vase"},
        {object_name_key("hall", "attic", "vase"), "root/object_names/hall/attic/@vase"},
        {shadows_path("", "vase"), "shadows/vase_shadow"},
        {shadows_path("attic", "vase"), "sub_scenes/attic/shadows/vase_shadow"},
        {join_sub_scene_id("", "key"), "key"},
        {join_sub_scene_id("cellar", "key"), "sub_scenes/cellar/key"},
        {sub_scenes_path("hall"), "root/scenes/hall/sub_scenes"},
        {scene_params_path("hall"), "root/scenes/hall/params"},
        {scene_dialogs_path("hall"), "root/scenes/hall/dialogs"},
        {scene_sounds_path("hall"), "root/scenes/hall/sounds"},
        {scene_triggers_path("hall"), "root/scenes/hall/triggers"},
        {stored_actions_path("hall"), "root/scenes/hall/stored_actions"},
        {on_hint_actions_path("hall"), "root/scenes/hall/stored_actions/on_hint"},
        {collect_by_name_path("hall"), "root/scenes/hall/collect_in_groups/by_name"},
        {collect_by_type_path("hall"), "root/scenes/hall/collect_in_groups/by_type"},
        {inventory_hint_path("hall"), "root/scenes/hall/inventory_hint"},
        {scene_mini_games_path("hall"), "root/scenes/hall/mini_games"},
        {scene_lua_script_path("hall", "intro"), "root/scenes/hall/lua_scripts/intro"},
        {task_hint_path("hall", "t1"), "root/scenes/hall/tasks/t1/hint"},
        {custom_cursor_path("hand"), "root/gui/cursors/custom/hand"},
        {text_cursor_path("hand"), "root/gui/cursors/text/hand"},
        {common_params_path(), "root/common/params"},
        {common_scene_name().str(), "common_scene"},
        {menu_button_style_id().str(), "root/gui/button_styles/menu"},
        {resource_group_name("hall", 0), "hall_unknown"},
        {resource_group_name("hall", 1), "hall_common"},
        {resource_group_name("hall", 2), "hall_delayed_common"},
        {resource_group_name("hall", 3), "hall_visible_objects"},
        {resource_group_name("hall", 4), "hall_invisible_objects"},
        {resource_group_name("hall", 7), "hall"},
        {inventory_item_path_in_folder("", "key"), "root/scenes/common_scene/objects/key"},
        {inventory_item_path_in_folder("tools/small", "key"), "root/scenes/common_scene/objects/tools/small/key"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST(LevelPaths, SplittingASubSceneIdUndoesJoiningIt)
{
    struct Case {
        const char* id;
        const char* sub_scene;
        const char* name;
    };
    // An id is split only when a sub-scene name and a further slash follow the prefix. All that
    // comes after that slash is the name, even with more slashes in it, as in shadows/key_shadow.
    // Otherwise the sub-scene is empty and the name is the whole id.
    const Case cases[] = {
        {"sub_scenes/cellar/key", "cellar", "key"},
        {"sub_scenes/cellar/shadows/key_shadow", "cellar", "shadows/key_shadow"},
        {"sub_scenes/cellar", "", "sub_scenes/cellar"}, // nothing after the sub-scene
        {"sub_scenes/", "", "sub_scenes/"},
        {"key", "", "key"},
        {"other/cellar/key", "", "other/cellar/key"},
    };
    for (const Case& c : cases) {
        // A start value that no row expects proves that the name is written in every case, also
        // when no sub-scene is found.
        std::string name = "unchanged";
        EXPECT_EQ(split_sub_scene_id(c.id, &name), c.sub_scene) << c.id;
        EXPECT_EQ(name, c.name) << c.id;
        // The name is optional: without the pointer only the sub-scene is returned.
        EXPECT_EQ(split_sub_scene_id(c.id), c.sub_scene) << c.id;
    }
    std::string name;
    EXPECT_EQ(split_sub_scene_id(join_sub_scene_id("attic", "vase"), &name), "attic");
    EXPECT_EQ(name, "vase");
}

namespace {

// An application whose screen has the given size, as the engine asks for the screen's shape.
struct Screen {
    // wide_screen_key is not handed an application, so constructing this one and setting its size
    // is what decides the answer.
    Sexy::SexyAppBase app;
    Screen(int width, int height)
    {
        app.mWidth = width;
        app.mHeight = height;
    }
};

} // namespace

TEST(LevelPaths, WideScreenKeysOnlyOnAWideScreen)
{
    testsupport::TempDir dir; // outlives the selecter, whose managers save their files as they go
    {
        // 1024 by 768 is 4:3, which is not wide, so the key comes back unchanged. The inner block
        // ends this application before the next one is constructed.
        Screen screen(1024, 768);
        EXPECT_EQ(wide_screen_key("root/gui/panel", "no_such_manager"), "root/gui/panel");
    }
    // 1280 by 768 is 5:3, about 1.67 against 1.33 above, and counts as wide.
    Screen screen(1280, 768);
    // Without a selector, or with an id it does not know, the wide key is taken unseen.
    EXPECT_EQ(wide_screen_key("root/gui/panel", "no_such_manager"), "root/gui/panel_wide");
    auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    // Declared after the selecter, so at the end of the test the instance is cleared before the
    // local pointer goes, and dir goes last.
    testsupport::OnScopeExit reset([] { tovak::popcap::PropertyManagerSelecter::set_instance(nullptr); });
    EXPECT_EQ(wide_screen_key("root/gui/panel", "no_such_manager"), "root/gui/panel_wide");

    // Only the panel has a wide twin in this tree; other and indicator have none.
    testsupport::write_file(dir.file("common.xml"),
                            "<root><gui><panel_wide x=\"1\"/><interface><hint><indicator/></hint></interface>"
                            "</gui></root>");
    ASSERT_TRUE(selecter->add(tovak::popcap::common_property_manager_id, dir.file("common.xml")));
    // Once the manager is known, the wide key is used only if its node exists: panel_wide does, so
    // it is taken, while other_wide does not and the plain key stays.
    EXPECT_EQ(wide_screen_key("root/gui/panel", tovak::popcap::common_property_manager_id), "root/gui/panel_wide");
    EXPECT_EQ(wide_screen_key("root/gui/other", tovak::popcap::common_property_manager_id), "root/gui/other");
    EXPECT_EQ(hint_indicator_path(), "root/gui/interface/hint/indicator");
}

namespace {

// An inventory data folder: key_in_hand.png beside the folder tools with key.png, the folder gears
// with an animation (left out whole) and a folder in capitals whose common.xml lists two items.
struct InventoryFolder : ::testing::Test {
    testsupport::TempDir dir;
    // Taken before SetUp changes the data folder, which is static and outlives the fixture.
    std::string previous = tovak::popcap::Skin::data_folder();
    void SetUp() override
    {
        const std::string inventory = dir.file("data/gui/inventory/");
        // The suffixes _in_hand and _dialog mark further pictures of the item key, not items of
        // their own. The file w.a3d makes gears a folder of animations, which also drops
        // deeper/bolt.png below it. Books/Diary.PNG has capitals in folder, name and extension,
        // and is still found, as diary in books.
        for (const char* file : {"key_in_hand.png", "tools/key.png", "tools/key_dialog.png", "gears/cog.png",
                                 "gears/w.a3d", "gears/deeper/bolt.png", "Books/Diary.PNG"})
            testsupport::write_file(inventory + file, "x");
        // Items listed here need no picture: Letter and map become items of the folder books, with
        // their names in lower case.
        testsupport::write_file(inventory + "Books/Common.xml", "<root><objects><Letter/><map/></objects></root>");
        tovak::popcap::Skin::set_data_folder(dir.file("data"));
    }
    void TearDown() override { tovak::popcap::Skin::set_data_folder(previous); }
};

} // namespace

TEST_F(InventoryFolder, ItemsAreFoundInTheirFolders)
{
    // The one table of the process, built here on first use.
    EXPECT_EQ(inventory_image_id("inventory/key_in_hand"), "inventory/tools/key_in_hand");
    EXPECT_EQ(inventory_image_id("inventory/key"), "inventory/tools/key");
    // An item that is not in the table keeps its id without a folder.
    EXPECT_EQ(inventory_image_id("inventory/cog"), "inventory/cog"); // in a folder of animations
    // Only ids that begin with inventory/ are mapped; key is a known item, yet this id stays as it
    // is.
    EXPECT_EQ(inventory_image_id("objects/key"), "objects/key");
    // The suffix is set aside to find the folder of key and is kept in the resulting path.
    EXPECT_EQ(inventory_item_path("key_dialog"), "root/scenes/common_scene/objects/tools/key_dialog");
    EXPECT_EQ(inventory_item_path("letter"), "root/scenes/common_scene/objects/books/letter");
    EXPECT_EQ(inventory_item_path("unknown"), "root/scenes/common_scene/objects/unknown");
    // The list is replaced, not extended, so the stale entry has to disappear.
    std::vector<std::string> names{"stale"};
    inventory_item_names(names);
    // "cog" and "unknown" were asked for and now stand with the empty folder.
    EXPECT_EQ(names, (std::vector<std::string>{"cog", "diary", "key", "letter", "map", "unknown"}));
}

TEST_F(InventoryFolder, TheFreshTableHoldsOnlyItemsOutsideAnimationFolders)
{
    // A table of its own, so names that other tests looked up in the process's table, such as cog,
    // do not appear here.
    InventoryItemFolders folders;
    std::vector<std::string> names;
    folders.names(names);
    EXPECT_EQ(names, (std::vector<std::string>{"diary", "key", "letter", "map"}));
    // The shadow has no entry; without its suffix it is map, which common.xml puts in books.
    EXPECT_EQ(folders.folder_of("map_shadow"), "books");
    folders.register_item("map", "atlas"); // a later registration wins
    EXPECT_EQ(folders.folder_of("map"), "atlas");
}

TEST(InventoryFolders, AMissingFolderGivesAnEmptyTable)
{
    testsupport::TempDir dir;
    const std::string previous = tovak::popcap::Skin::data_folder();
    tovak::popcap::Skin::set_data_folder(dir.file("data"));
    // The temporary folder is empty, so there is no inventory folder to walk, and the constructor
    // has to cope with that.
    InventoryItemFolders folders;
    tovak::popcap::Skin::set_data_folder(previous);
    std::vector<std::string> names{"stale"};
    folders.names(names);
    EXPECT_TRUE(names.empty());
}

// In design mode a name that two folders hold is shown; the later one wins all the same.
// The process's table follows the file system it is asked in: another work folder (a later game or
// tool) is scanned anew.
TEST(InventoryFolders, TheTableOfTheProcessFollowsTheWorkFolder)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    testsupport::OnScopeExit back([&] { std::filesystem::current_path(previous); });
    // Both passes use the same item name in different folders: a table kept from the first pass
    // would answer tools in the second, where keys is expected.
    for (const char* folder : {"tools", "keys"}) {
        testsupport::TempDir dir;
        testsupport::write_file(dir.file(std::string("data/gui/inventory/") + folder + "/key.png"), "x");
        std::filesystem::current_path(dir.path());
        EXPECT_EQ(InventoryItemFolders::instance().folder_of("key"), folder);
        // Leaves the temporary folder before dir is destroyed at the end of this pass; the guard
        // above covers an early exit.
        std::filesystem::current_path(previous);
    }
}

TEST(InventoryFolders, DuplicateNamesAreShownInDesignMode)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("data/gui/inventory/a/key.png"), "x");
    testsupport::write_file(dir.file("data/gui/inventory/b/key.png"), "x");
    const std::string previous = tovak::popcap::Skin::data_folder();
    tovak::popcap::Skin::set_data_folder(dir.file("data"));
    // Design mode is the application's switch: off again however the test ends.
    testsupport::OnScopeExit design_mode_off([] {
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
        tovak::popcap::application_configuration().load_values();
    });
    // Setting the entry is followed by load_values, and only then is config::design_mode checked;
    // the guard above takes the same two steps to switch it off.
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", true);
    tovak::popcap::application_configuration().load_values();
    // Without design mode no message would be shown, and the count of boxes below would fail for
    // the wrong reason.
    ASSERT_TRUE(tovak::popcap::config::design_mode.value());
    // Must exist before the table, because the message is shown while the table is being
    // constructed.
    testsupport::MessageBoxRecorder boxes;
    InventoryItemFolders folders;
    tovak::popcap::Skin::set_data_folder(previous);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Error");
    EXPECT_EQ(boxes.boxes()[0].flags, win32::MB_ICONERROR);
    // The text says that the name of a global inventory item is not unique, followed by the name.
    EXPECT_EQ(boxes.boxes()[0].text, "Не уникальное имя глобального инвентарного предмета: key");
    // Either a or b will do here, so the test does not depend on the order in which the folders
    // are walked.
    EXPECT_FALSE(folders.folder_of("key").empty());
}

// In design mode the properties of an item that now stands in a folder are copied from its flat
// path to its folder path; attributes already there keep their values.
TEST(InventoryFolders, DesignModeCopiesFlatPropertiesIntoTheFolderPath)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("data/gui/inventory/tools/key.png"), "x");
    // The flat key has a title and a child node, while the key under tools has only a title of its
    // own. So the child must be copied and the title must not.
    testsupport::write_file(dir.file("common_scene.xml"), "<root><scenes><common_scene><objects>"
                                                          "<key title=\"Key\"><inventory_actions use=\"door\"/></key>"
                                                          "<tools><key title=\"Old key\"/></tools>"
                                                          "</objects></common_scene></scenes></root>");
    // Declared after dir, so it is destroyed first: its managers save their changed files as they
    // go, and the folder must still be there.
    auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    testsupport::OnScopeExit reset([] { tovak::popcap::PropertyManagerSelecter::set_instance(nullptr); });
    // The tree has to be registered before the table is constructed, since the copying happens in
    // the constructor.
    ASSERT_TRUE(selecter->add("common_scene", dir.file("common_scene.xml")));
    const std::string previous = tovak::popcap::Skin::data_folder();
    tovak::popcap::Skin::set_data_folder(dir.file("data"));
    // Design mode is the application's switch: off again however the test ends.
    testsupport::OnScopeExit design_mode_off([] {
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
        tovak::popcap::application_configuration().load_values();
    });
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", true);
    tovak::popcap::application_configuration().load_values();
    ASSERT_TRUE(tovak::popcap::config::design_mode.value());
    InventoryItemFolders folders;
    tovak::popcap::Skin::set_data_folder(previous);
    tovak::properties::PropertyManager* manager = selecter->manager("common_scene");
    // The flat node had this child and the folder's node did not, so it arrives with its attribute
    // use="door".
    auto actions = manager->find("root/scenes/common_scene/objects/tools/key/inventory_actions");
    ASSERT_TRUE(actions);
    ASSERT_TRUE(actions->find_property("use"));
    EXPECT_EQ(actions->find_property("use")->value().str(), "door");
    auto key = manager->find("root/scenes/common_scene/objects/tools/key");
    ASSERT_TRUE(key && key->find_property("title"));
    // The flat title "Key" does not overwrite the one that was already there.
    EXPECT_EQ(key->find_property("title")->value().str(), "Old key");
    // The copy changes the tree in memory, and this mark is how the manager knows that it differs
    // from its file.
    EXPECT_TRUE(manager->is_modified());
}
