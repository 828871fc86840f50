/*
 * Exercises the reading of publisher settings from an XML file, the resource groups those settings
 * switch on, and the list of action names offered when scenes are edited. The settings are
 * process-wide: a read replaces what the publisher getters return, so each test reads a file first
 * and asks afterwards. The action selecter is a single instance too, and merges built-in names,
 * registered providers and the names given by the current script state. Tests therefore open and
 * close that state in a fixed order.
 */
#include "game/logic/Publisher.h"
#include "app/AppPaths.h"
#include "app/ConfigurationSources.h"
#include "game/logic/GameResourcesSetup.h"
#include "game/scripting/ScriptHost.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/FontsPropertyValueSelecter.h"
#include "resources/GameResources.h"
#include "resources/NamedProperties.h"

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "win32/AtomicFile.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

using namespace tovak::popcap_game::kr_engine;

// The first read completes the file on disk, and a second read of the completed file must leave
// its bytes as they are.
TEST(Publisher, MissingKeysAreWrittenOnce)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("app.xml");
    // Only the edition is given, so the keys looked for below can come from nowhere but the read.
    testsupport::write_file(path, "<app edition=\"ce\"/>");
    read_publisher_settings(path);
    const std::string first = testsupport::read_file(path);
    for (const char* key :
         {"platform=", "platform_resolution=", "users_shared_config=", "<bonus", "<guide", "more_games"})
        EXPECT_NE(first.find(key), std::string::npos) << key << "\n" << first;
    read_publisher_settings(path);
    EXPECT_EQ(testsupport::read_file(path), first);
    EXPECT_EQ(publisher_edition(), "ce");
    EXPECT_TRUE(publisher_users_shared_config());
    EXPECT_FALSE(publisher_bonus_game_enabled());
    // The more_games key is in the file by now, but without entries the getter gives null, not an
    // empty list.
    EXPECT_EQ(publisher_more_games(), nullptr);
}

// The shell reads the file first at start-up and the game completes its own keys in the same
// document: a first start writes the file once with every default, a later start not at all.
TEST(Publisher, AStartWritesTheFileOnceWithTheKeysOfShellAndGameAndAgainNever)
{
    testsupport::TempDir dir;
    // Folder and language belong to the whole process. They are taken before the change and put
    // back by the guard, also when an ASSERT leaves the test early.
    const std::string previous_folder = win32::current_folder();
    const std::string previous_language = tovak::popcap::current_language();
    testsupport::OnScopeExit back([&] {
        win32::set_current_folder(previous_folder);
        tovak::popcap::set_current_language(previous_language);
    });
    // The shell's read takes no path: it finds publisher/app.xml relative to the current folder.
    win32::set_current_folder(dir.path());
    for (const char* start : {"first", "second"}) {
        SCOPED_TRACE(start);
        // The counter keeps running across tests, so only its difference tells anything: one write
        // for the first start, none for the second.
        const uint64_t writes = win32::synced_writes_on_main_thread();
        // A fresh state for each start, so the second start's language and publisher must come
        // from the file and not from the first pass.
        tovak::popcap::ConfigurationState state;
        ASSERT_TRUE(tovak::popcap::read_publisher_settings(state));
        EXPECT_EQ(state.language, "en");
        EXPECT_EQ(state.publisher, "brandelore");
        EXPECT_TRUE(publisher_users_shared_config());
        EXPECT_EQ(win32::synced_writes_on_main_thread() - writes, std::string(start) == "first" ? 1u : 0u);
    }
    const std::string file = testsupport::read_file(dir.file("publisher/app.xml"));
    for (const char* key : {"language=\"en\"", "publisher=\"brandelore\"",
                            "platform=", "users_shared_config=", "<bonus", "<guide", "more_games"})
        EXPECT_NE(file.find(key), std::string::npos) << key << "\n" << file;

    // The game's values come from the shell's document: an edition added by hand is read at the
    // next start, which writes nothing.
    std::string edited = file;
    // The defaults write the edition as an empty attribute. The 10 below is the length of that
    // text, edition="", so the whole attribute is replaced.
    const size_t edition = edited.find("edition=\"\"");
    ASSERT_NE(edition, std::string::npos) << file;
    edited.replace(edition, 10, "edition=\"ce\"");
    testsupport::write_file(dir.file("publisher/app.xml"), edited);
    const uint64_t writes = win32::synced_writes_on_main_thread();
    tovak::popcap::ConfigurationState state;
    ASSERT_TRUE(tovak::popcap::read_publisher_settings(state));
    EXPECT_EQ(publisher_edition(), "ce");
    EXPECT_EQ(win32::synced_writes_on_main_thread() - writes, 0u);
}

TEST(Publisher, ValuesAndResourceFolders)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("app.xml");
    struct Case {
        const char* edition;
        // Whether the edition opens the trophy room. The comparison is exact: "ce" does, while
        // "CE" and "ce2" do not.
        bool trophy_room;
    } cases[] = {{"ce", true}, {"CE", false}, {"ce2", false}, {"", false}};
    for (const Case& c : cases) {
        testsupport::write_file(path, std::string("<app edition=\"") + c.edition +
                                          "\"/><bonus game_enabled=\"TRUE\" content_enabled=\"true\"/>"
                                          "<more_games><a link=\"x\"/><b/></more_games>");
        read_publisher_settings(path);
        // Only the lower-case word counts as true: "TRUE" reads as false, "true" as true.
        EXPECT_FALSE(publisher_bonus_game_enabled());
        EXPECT_TRUE(publisher_bonus_content_enabled());
        ASSERT_NE(publisher_more_games(), nullptr);
        // Each child element becomes a pair of its name and its link, in document order. An
        // element without a link is kept with an empty one.
        EXPECT_EQ(*publisher_more_games(), (MoreGames{{"a", "x"}, {"b", ""}}));
        // The groups are chosen from the settings at creation, so the catalogue is made anew after
        // each read.
        auto resources = create_game_resources();
        const auto& groups = resources->group_names();
        EXPECT_EQ(groups.count("trophy_room"), c.trophy_room ? 1u : 0u) << c.edition;
        EXPECT_EQ(groups.count("bonus_content"), 1u);
        EXPECT_EQ(groups.count("strategy_guide"), 0u);
        EXPECT_EQ(groups.at("inventory"), true);
        EXPECT_EQ(groups.at("diary"), false);
    }
    // Unlike the shell's first start, which creates its file, this read leaves a missing file
    // missing.
    read_publisher_settings(dir.file("missing.xml"));
    EXPECT_EQ(publisher_edition(), "");
    EXPECT_FALSE(testsupport::exists(dir.file("missing.xml")));
}

// The providers are the process's (every start registers its own again); the script's names are
// those of the state the list was filled for.
TEST(ActionSelecter, BuiltInsProvidersThenTheScriptsOnce)
{
    const auto mirror_room = [](std::vector<std::string>& names) {
        names.push_back("open_mirror_room");
        names.push_back("close_mirror_room");
    };
    // Registering the same provider twice must not list its names twice.
    for (int start = 0; start < 2; ++start) { // two starts in one process
        register_actions_list_provider(scene_objects_offset_names);
        register_actions_list_provider(mirror_room);
    }
    // Closes whatever state an earlier test left, since names already filled for that state would
    // be kept.
    tovak::popcap_game::close_script_state();
    tovak::popcap_game::create_script_state();
    // The script returns its names in one string, split at the semicolons with the blanks removed:
    // "a; b" gives "a" and "b".
    ASSERT_TRUE(tovak::popcap_game::run_script_text("function custom_actions_list() return 'a; b' end"));
    auto selecter = ActionsPropertyValueSelecter::instance();
    EXPECT_EQ(builtin_action_names().size(), 113u);
    // 113 built-in names, 1 from the offset provider, 2 from the mirror room and 2 from the script
    // make 118.
    EXPECT_EQ(selecter->fill(), 118u);
    const auto& names = selecter->names();
    EXPECT_EQ(names.front(), "set_mark");
    EXPECT_EQ(names[112], "clear_inventory");
    EXPECT_EQ(
        std::vector<std::string>(names.begin() + 113, names.end()),
        (std::vector<std::string>{"set_scene_objects_offset", "open_mirror_room", "close_mirror_room", "a", "b"}));
    ASSERT_TRUE(tovak::popcap_game::run_script_text("function custom_actions_list() return 'c' end"));
    // A fresh fill would now give 117, since the script offers one name instead of two.
    EXPECT_EQ(selecter->fill(), 118u); // filled once for this state

    // The next state's scripts offer their own names, not those of the closed state.
    tovak::popcap_game::close_script_state();
    tovak::popcap_game::create_script_state();
    ASSERT_TRUE(tovak::popcap_game::run_script_text("function custom_actions_list() return 'c' end"));
    // 113 + 1 + 2 + 1: the providers outlive the script state, the names "a" and "b" do not.
    EXPECT_EQ(selecter->fill(), 117u);
    EXPECT_EQ(selecter->names().back(), "c");
    tovak::popcap_game::close_script_state();
}

// The reader accepts its own action name only, and hands the parsed action back through the last
// argument.
TEST(ActionSelecter, SceneObjectsOffsetReader)
{
    std::shared_ptr<tovak::popcap_game::NamedProperties> action;
    EXPECT_FALSE(read_scene_objects_offset("other", "1; 2", action));
    ASSERT_TRUE(read_scene_objects_offset("set_scene_objects_offset", "3; -4", action));
    std::string text;
    ASSERT_TRUE(action->get_text(tovak::BasicStrDup(std::string("offset")), text));
    EXPECT_EQ(text, "3; -4");
    // Emptied so that the next text can only come from the next read, where an empty argument
    // stands for a zero offset.
    action.reset();
    read_scene_objects_offset("set_scene_objects_offset", "", action);
    action->get_text(tovak::BasicStrDup(std::string("offset")), text);
    EXPECT_EQ(text, "0; 0");
}

TEST(ActionSelecter, IsAStringListThatChecksTheActionsOfEditedScenes)
{
    auto selecter = ActionsPropertyValueSelecter::instance();
    std::shared_ptr<tovak::properties::StringListPropertyValueSelecter> list = selecter;
    const int count = list->count(); // the built-in names and what the process's providers add
    // A lower bound, because the providers registered so far depend on which tests ran before in
    // this process.
    EXPECT_GE(count, 113);
    EXPECT_EQ(count, int(selecter->names().size()));
    EXPECT_STREQ(list->item(0), "set_mark");
    EXPECT_STREQ(list->item(112), "clear_inventory");
    EXPECT_THROW(list->item(count), std::out_of_range);
    EXPECT_THROW(list->item(-1), std::out_of_range);
    EXPECT_FALSE(list->flag_a() || list->flag_b() || list->flag_c());

    testsupport::TempDir dir;
    testsupport::write_file(dir.file("hall.xml"),
                            "<root><scenes><hall><box actions=\"show_object\" other=\"x\"/></hall></scenes></root>");
    auto managers = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    // The manager's name is what the scene part of a property path is matched against.
    ASSERT_TRUE(managers->add("hall", dir.file("hall.xml")));
    tovak::popcap::PropertyManagerSelecter::set_instance(managers);
    std::vector<std::string> read;
    // Records scene, property path and attribute text of each call, so the one comparison at the
    // end shows which prepare calls got through.
    ActionsPropertyValueSelecter::set_actions_reader(
        [&](const std::string& actions, tovak::popcap::PopCapPropertyHolder& holder, const std::string& scene) {
            read.push_back(scene + ": " + holder.path().c_str() + ": " + actions);
        });
    // The only call that meets all conditions: a path under root/scenes, the actions attribute,
    // and a manager for the scene.
    list->prepare("root/scenes/hall/box", "actions", nullptr);
    list->prepare("root/scenes/hall/box", "other", nullptr);     // another attribute
    list->prepare("root/levels/hall/box", "actions", nullptr);   // not under the scenes
    list->prepare("root/scenes/cellar/box", "actions", nullptr); // no manager of that scene
    // The reader refers to a local vector and is held statically, so it is taken out before the
    // test ends.
    ActionsPropertyValueSelecter::set_actions_reader(nullptr);
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
    EXPECT_EQ(read, std::vector<std::string>{"hall: root/scenes/hall/box: show_object"});
}

// Start-up walks the catalogue before handing it on; in design mode the property editor's font
// selecter is made over it.
TEST(Publisher, StartedResourcesAreWalkedAndOfferTheirFontsInDesignMode)
{
    testsupport::TempDir dir;
    const std::string previous = std::filesystem::current_path().string();
    // The resources are found relative to the current folder, as the relative paths below show.
    std::filesystem::current_path(dir.path());
    testsupport::write_file("data/fonts/main.txt", "x");
    testsupport::write_file("data/gui/menu/back.png", "x");
    auto plain = start_game_resources(false);
    std::vector<tovak::popcap_game::ResourceDescription> found;
    // Nothing is walked here by the test: both files must be known already when
    // start_game_resources returns.
    plain->descriptions(found);
    EXPECT_EQ(found.size(), 2u);
    auto designed = start_game_resources(true);
    const auto selecter = tovak::popcap_game::FontsPropertyValueSelecter::instance();
    ASSERT_TRUE(selecter);
    // Of the two resources only the font is offered, under its file name without folder and
    // extension: data/fonts/main.txt gives "main".
    ASSERT_EQ(selecter->count(), 1);
    EXPECT_STREQ(selecter->item(0), "main");
    std::filesystem::current_path(previous);
}
