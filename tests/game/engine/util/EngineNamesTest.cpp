/*
 * Checks how engine names and paths are taken apart and put together, how a property file is
 * loaded under an id, how a cursor request travels and how a script object's members are found.
 * The name tests are plain calls with expected results. The loading tests share a fixture that
 * replaces the property selector and the working directory, both of which belong to the whole
 * process and are put back after each test. The cursor test builds a small game world and first
 * makes the same request without one, while the script test creates the Lua state that it probes.
 */
#include "game/engine/util/EngineNames.h"

#include "game/engine/base/data/LevelFiles.h"
#include "game/logic/Paths.h"
#include "game/scripting/BaseScriptRegistration.h"
#include "game/scripting/ScriptHost.h"

#include "properties/popcap/PropertyManagerSelecter.h"

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "support/engine/actions/LeastEngine.h"

#include <gtest/gtest.h>

#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <thread>

using namespace tovak::popcap_game::kr_engine;
using tovak::popcap::PropertyManagerSelecter;

TEST(EngineNames, SceneObjectPaths)
{
    struct Case {
        const char* path;
        bool ok;
        const char* scene;
        const char* object;
    };
    // An accepted path may go on below the object, and the rest is dropped: "key/states/x" still
    // gives "key". Refused are an empty object name, a prefix that does not begin at the first
    // character, and a path without the "objects" part.
    for (const Case& c :
         {Case{"root/scenes/s1/objects/key", true, "s1", "key"},
          Case{"root/scenes/s1/objects/key/states/x", true, "s1", "key"},
          Case{"root/scenes/s1/objects/", false, "-", "-"}, Case{"xroot/scenes/s1/objects/key", false, "-", "-"},
          Case{"root/scenes/s1/key", false, "-", "-"}}) {
        // Both results start as "-", so a refused path that wrote even one of them would be
        // noticed.
        std::string scene = "-", object = "-";
        EXPECT_EQ(parse_scene_object_path(c.path, scene, object), c.ok) << c.path;
        EXPECT_EQ(scene, c.scene) << c.path;
        EXPECT_EQ(object, c.object) << c.path;
    }
}

TEST(EngineNames, TextCursorSpecifications)
{
    std::string a = "-", b = "-", c = "-";
    // Spaces round the parts are dropped, and with two parts the third result is left as it was.
    EXPECT_TRUE(parse_text_cursor_spec("text( big , exit_left )", a, b, c));
    EXPECT_EQ(a, "big");
    EXPECT_EQ(b, "exit_left");
    EXPECT_EQ(c, "-");
    EXPECT_TRUE(parse_text_cursor_spec("text(a,b, c)", a, b, c));
    EXPECT_EQ(c, "c");
    // Only a and b are reset, as the failures below are checked through a. They cover a single
    // part, a missing closing bracket and a missing "text" in front.
    a = b = "-";
    EXPECT_FALSE(parse_text_cursor_spec("text(big)", a, b, c));
    EXPECT_FALSE(parse_text_cursor_spec("text(big, x", a, b, c));
    EXPECT_FALSE(parse_text_cursor_spec("(a, b)", a, b, c));
    EXPECT_EQ(a, "-");
}

TEST(EngineNames, SoundAndResourceNames)
{
    // The %state% part stays in the returned id as it is written; these functions do not fill it
    // in.
    EXPECT_EQ(button_sound_id("default"), game_data_folder() + "/sounds/default_button_%state%");
    EXPECT_EQ(default_button_sound_id(), button_sound_id("default"));
    EXPECT_EQ(in_game_menu_button_sound_id(), game_data_folder() + "/sounds/in_game_menu_button_%state%");
    EXPECT_EQ(sound_resource_id("door"), "sounds/door");
    EXPECT_EQ(common_sound_path("door"), game_data_folder() + "/sounds/door");
    EXPECT_EQ(intro_sound_path("a.ogg"), game_data_folder() + "/intro_sound/a.ogg");
    std::set<std::string> names{"old"};
    // The old content of the set is replaced, not added to, and the space before "b" is trimmed.
    set_string_list(names, "a; b;c");
    EXPECT_EQ(names, (std::set<std::string>{"a", "b", "c"}));
    // The start position 10 lies past the end of the five characters, so the search begins at the
    // end: "b" stands at 2 and 4, and 4 is found.
    EXPECT_EQ(rfind_in_name(tovak::BasicStrDup(std::string("a_b_b")), tovak::BasicStrDup(std::string("b")), 10), 4u);
    EXPECT_EQ(rfind_in_name(tovak::BasicStrDup(std::string("a")), tovak::BasicStrDup(std::string("z")), 10),
              std::string::npos);
}

namespace {

// A selector that counts the files it is asked to add, and may refuse or fail on them.
struct CountingSelecter : PropertyManagerSelecter {
    bool add(const std::string& id, const std::string& file_name) override
    {
        // Counted before anything can fail, so an attempt that throws or is refused counts too.
        ++adds;
        if (fail)
            throw std::runtime_error("bad file");
        if (refuse)
            return false;
        return PropertyManagerSelecter::add(id, file_name);
    }
    // Atomic because add may be reached from several threads. The two flags are plain, since a
    // test changes them only while no loading thread runs.
    std::atomic<int> adds{0};
    bool fail = false;
    bool refuse = false;
};

struct PropertyFiles : ::testing::Test {
    testsupport::TempDir dir;
    std::shared_ptr<CountingSelecter> selecter = std::make_shared<CountingSelecter>();
    // Read when the fixture is constructed, before SetUp changes the working directory.
    std::filesystem::path previous = std::filesystem::current_path();
    void SetUp() override
    {
        testsupport::write_file(dir.file("s1.xml"), "<root><scenes><s1 x=\"1\"/></scenes></root>");
        // The tests pass the bare name "s1.xml", which is found only from inside this directory.
        std::filesystem::current_path(dir.path());
        PropertyManagerSelecter::set_instance(selecter);
    }
    void TearDown() override
    {
        // The selector and the directory are restored here, before the members are destroyed, so
        // the process no longer stands in the temporary directory when dir goes.
        PropertyManagerSelecter::set_instance(nullptr);
        std::filesystem::current_path(previous);
    }
};

} // namespace

TEST_F(PropertyFiles, EightThreadsLoadOneIdOnce)
{
    std::atomic<int> heard{0};
    testsupport::Replaced<tovak::popcap::PropertyFileLoadedHook> hook(tovak::popcap::set_property_file_loaded_hook,
                                                                      [&](const std::string& id) {
                                                                          if (id == "s1")
                                                                              ++heard;
                                                                      });
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { tovak::popcap::register_property_manager_file("s1", "s1.xml"); });
    for (std::thread& t : threads)
        t.join();
    // Whichever thread comes first does the loading; the other seven neither add the file again
    // nor announce it again.
    EXPECT_EQ(selecter->adds.load(), 1);
    EXPECT_EQ(heard.load(), 1);
    EXPECT_TRUE(selecter->manager("s1")->find("root/scenes/s1"));
}

TEST_F(PropertyFiles, AFailingLoadShowsOneBoxAndLoadingGoesOnARefusedOneNone)
{
    testsupport::MessageBoxRecorder boxes;
    selecter->fail = true;
    // An exception leaving a thread's function would end the program, so reaching the checks also
    // shows that the failure was caught inside the call.
    std::thread scan([&] { tovak::popcap::register_property_manager_file("s1", "s1.xml"); });
    scan.join();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, std::string("Can't load s1.xml"));
    EXPECT_EQ(boxes.boxes()[0].caption, "Error");
    EXPECT_EQ(boxes.boxes()[0].owner, nullptr);

    // A failed load does not mark the id as done, so the same call can succeed later.
    selecter->fail = false;
    tovak::popcap::register_property_manager_file("s1", "s1.xml"); // goes on: loads now
    EXPECT_TRUE(selecter->manager("s1"));

    // A refusal is a plain false without an exception: the box count stays at the one from before,
    // and no manager exists for the id.
    selecter->refuse = true;
    tovak::popcap::register_property_manager_file("s2", "s2.xml");
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_FALSE(selecter->manager("s2"));
}

TEST(EngineCursor, SetCursorGoesThroughTheSceneElseTheBusAndNeedsAGame)
{
    set_cursor("hand"); // no application, no game: nothing happens
    actiontest::ActionWorld world;
    actiontest::LeastApp app;
    app.session = &world.session;
    std::vector<std::string> heard;
    const int c = world.session.actions_dispatcher().connect(
        tovak::popcap_game::logic::actions::set_cursor(), [&](const tovak::popcap_game::logic::BaseAction& a) {
            heard.push_back(static_cast<const tovak::popcap_game::SetCursorEvent&>(a).cursor);
        });
    set_cursor("hand"); // the least scene has no input handler
    EXPECT_EQ(heard, std::vector<std::string>{"hand"});
    // The handler writes to the local list, so it is disconnected as soon as the list has been
    // checked.
    world.session.actions_dispatcher().disconnect(c);

    EXPECT_TRUE(scene_sound_player(world.hall));
    EXPECT_FALSE(scene_sound_player(std::make_shared<actiontest::LeastScene>("attic"))) << "not the current scene";
}

// A member a script class defines, one a plain table has, and what is no script object.
TEST(EngineNames, ScriptMembersAreFoundThroughTheObjectsClass)
{
    tovak::popcap_game::create_script_state();
    lua_State* L = tovak::popcap_game::lua_state();
    tovak::popcap_game::register_script_base_classes(L);
    // The three globals cover an instance whose method comes from its class, a table that holds
    // the function itself, and a value that has no members.
    ASSERT_TRUE(tovak::popcap_game::run_script_text(
        "record = NamedProperties('r'); plain = { on_update = function() end }; number = 5"));
    const luabind::object globals = luabind::globals(L);
    // The stack height is compared at the end, because a probe that left a value behind would make
    // the Lua stack grow with each question.
    const int top = lua_gettop(L);
    struct Case {
        const char* object;
        const char* member;
        bool has;
    };
    for (const Case& c :
         {Case{"record", "set_value", true}, Case{"record", "on_update", false}, Case{"plain", "on_update", true},
          Case{"plain", "on_draw", false}, Case{"number", "on_update", false}, Case{"missing", "on_update", false}})
        EXPECT_EQ(script_has_member(globals[c.object], c.member), c.has) << c.object << "." << c.member;
    // A default-constructed luabind object belongs to no Lua state, so this must be answered
    // without touching one.
    EXPECT_FALSE(script_has_member(luabind::object(), "on_update"));
    EXPECT_EQ(lua_gettop(L), top);
}
