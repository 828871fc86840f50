// The game's scripts: Lua classes derived from "GlobalScript" started by name, driven by the game's
// update, saved and loaded with the game; their action handlers and the renderables that follow
// the pointer.
#include "HeldRenderableWrapper.h"
#include "ScriptTestState.h"

#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaGameScriptWrapper.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/scripting/LuaProperties.h"
#include "game/scripting/ScriptHost.h"

#include "media/ExtendedMemoryImage.h"
#include "support/TestSupport.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "win32/MessageBox.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <luabind/luabind.hpp>

#include <sstream>
#include <string>

using namespace tovak::popcap_game;
using namespace tovak::popcap_game::kr_engine;

namespace {

// Every callback notes the script's name and the callback in the global "log".
const char* noting_classes = R"(
log = ''
function note(s, what) log = log .. s:name() .. ' ' .. what .. '; ' end
class 'B' (GlobalScript)
function B:__init() GlobalScript.__init(self) end
function B:on_create() note(self, 'create') end
function B:on_attach() note(self, 'attach') end
function B:on_detach() note(self, 'detach') end
function B:on_update(dt) note(self, 'update') end
class 'C' (B)
function C:__init() B.__init(self) end
class 'Leaving' (B)
function Leaving:__init() B.__init(self) end
function Leaving:on_create() note(self, 'create') self:remove() end
)";

// An engine game whose current scene a test gives.
struct SceneGame : KestrelRoadGame {
    ScenePtr current_scene() const override { return shown; }
    ScenePtr shown;
};

struct GameWorld {
    GameWorld()
    {
        L = scripttest::state();
        register_script_game_classes(L);
        install_game_script_maker();
        session.attach_game(game, false);
        std::string error;
        EXPECT_TRUE(scripttest::run(noting_classes, &error)) << error;
        previous_boxes = win32::set_message_box_hook([this](const win32::MessageBoxRequest& request) {
            boxes.push_back(request.caption);
            return win32::IDOK;
        });
    }
    ~GameWorld()
    {
        scripts().stop_all();
        LuaGameScripts::set_script_adopter(nullptr);
        win32::set_message_box_hook(previous_boxes);
        session.detach_game();
    }
    LuaGameScripts& scripts() { return game->scripts(); }
    std::string log()
    {
        const std::string text = scripttest::eval("log");
        scripttest::run("log = ''");
        return text;
    }
    std::string saved()
    {
        std::stringbuf buf;
        tovak::io::OStream out(&buf);
        scripts().save(out);
        return buf.str();
    }
    // Loads into the registry; false when the stream failed.
    bool load(const std::string& bytes)
    {
        std::stringbuf buf(bytes);
        tovak::io::IStream in(&buf);
        scripts().load(in);
        return in.good();
    }
    LuaGameScriptWrapper* running(const std::string& name)
    {
        return dynamic_cast<LuaGameScriptWrapper*>(scripts().find_running(name));
    }

    lua_State* L = nullptr;
    logic::BaseGameSession session;
    std::shared_ptr<SceneGame> game = std::make_shared<SceneGame>();
    std::vector<std::string> boxes;
    win32::MessageBoxHook previous_boxes;
};

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (unsigned char c : bytes)
        text += std::string{digits[c >> 4], digits[c & 15]};
    return text;
}

std::string unhex(const std::string& text)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        if (text[i] != ' ')
            bytes += char(std::stoi(text.substr(i, 2), nullptr, 16));
        else
            --i;
    return bytes;
}

const char* saved_two = "01000000 02000000 01000000 41 01000000 42 01 01 00000000 00 "
                        "01000000 62 01000000 42 01 01 00000000 00";

} // namespace

// A class's creator is made in the state the script starts in: after the state is closed and a new
// one made (the program started again in one process) the class still makes its scripts.
TEST(LuaGameScripts, AClassMakesItsScriptsInTheStateOfALaterStartToo)
{
    for (int start = 0; start < 2; ++start) {
        {
            GameWorld w;
            w.scripts().start("b", "B");
            EXPECT_EQ(w.scripts().count(), 1u) << start;
            EXPECT_EQ(scripttest::eval("type(self_generated_function_create_game_script_B)"), "function") << start;
        }
        close_script_state();
    }
}

TEST(LuaGameScripts, ScriptsRunInNameOrderAndAreSavedWithTheirState)
{
    GameWorld w;
    w.scripts().start("b", "B");
    w.scripts().start("A", "B");
    w.scripts().start("b", "C"); // the name is taken: nothing, not even C's creator
    EXPECT_EQ(w.scripts().count(), 2u);
    EXPECT_EQ(scripttest::eval("type(self_generated_function_create_game_script_B)"), "function");
    EXPECT_EQ(scripttest::eval("type(self_generated_function_create_game_script_C)"), "nil");
    EXPECT_EQ(w.scripts().find_running("A"), nullptr); // not before its first update
    w.scripts().update(0.5f);
    EXPECT_EQ(w.log(), "A create; A attach; A update; b create; b attach; b update; ");
    ASSERT_NE(w.running("b"), nullptr);
    EXPECT_EQ(w.running("b")->game(), w.game.get());

    // Saved: a class without "save" or "serialize" adds its version and removed flag only.
    const std::string bytes = w.saved();
    EXPECT_EQ(bytes.size(), 42u);
    EXPECT_EQ(hex(bytes), hex(unhex(saved_two)));

    // Loaded: nothing runs until the next update, which attaches without creating.
    EXPECT_TRUE(w.load(bytes));
    EXPECT_EQ(w.log(), "");
    EXPECT_EQ(w.scripts().count(), 2u);
    EXPECT_EQ(w.scripts().find_running("A"), nullptr);
    w.scripts().update(0.5f);
    EXPECT_EQ(w.log(), "A attach; A update; b attach; b update; ");

    // Detached and attached again: on_attach once more, no on_create.
    w.scripts().detach_all();
    EXPECT_EQ(w.log(), "A detach; b detach; ");
    EXPECT_EQ(w.scripts().find_running("A"), nullptr);
    w.scripts().update(0.5f);
    EXPECT_EQ(w.log(), "A attach; A update; b attach; b update; ");

    // Version 0 names no classes: each is made from the class of its name.
    EXPECT_TRUE(w.load(unhex("00000000 01000000 01000000 42 01 00 00000000 00")));
    w.scripts().update(0.5f);
    EXPECT_EQ(w.log(), "B attach; B update; ");

    // A restart of the scene stops them all.
    w.scripts().stop_all();
    EXPECT_EQ(w.scripts().count(), 0u);
    EXPECT_EQ(w.log(), "B detach; ");
}

TEST(LuaGameScripts, AScriptThatLeavesInItsCreationGetsNoUpdate)
{
    GameWorld w;
    w.scripts().start("stay", "B");
    w.scripts().start("go", "Leaving");
    w.scripts().update(0.5f);
    EXPECT_EQ(w.log(), "go create; go attach; go detach; stay create; stay attach; stay update; ");
    EXPECT_EQ(w.scripts().count(), 1u);
    // Gone, the name can be started again.
    w.scripts().start("go", "B");
    EXPECT_EQ(w.scripts().count(), 2u);
}

// Class names come from level data and saved games: only Lua names reach the script state.
TEST(LuaGameScripts, AClassNameThatIsNoLuaNameIsRefused)
{
    GameWorld w;
    ASSERT_TRUE(scripttest::run("ran_injected = nil"));
    for (const char* name : {"x() os.exit(1) --", "B() ran_injected = 1 --", "", "1x", "a..b", "B\n"}) {
        SCOPED_TRACE(name);
        w.scripts().start("s", name);
        EXPECT_EQ(w.scripts().count(), 0u);
    }
    const std::string log = testsupport::log_of([&] { w.scripts().start("s", "x() os.exit(1) --"); });
    EXPECT_NE(log.find("game script \"s\": the class name \"x() os.exit(1) --\" is no Lua name, refused"),
              std::string::npos)
        << log;

    // A save naming it runs nothing and fails, as for any class that is gone.
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    out.write_i32_le(1);
    out.write_i32_le(1);
    out.write_string("s");
    out.write_string("B() ran_injected = 1 --");
    out.write_bool(true);
    out.write_bool(true);
    out.write_i32_le(0);
    out.write_bool(false);
    EXPECT_FALSE(w.load(buf.str()));
    EXPECT_FALSE(w.load(unhex("01000000 01000000 01000000 73 07000000 4d697373696e67 01 01 00000000 00")));
    EXPECT_EQ(w.scripts().count(), 0u);
    EXPECT_EQ(scripttest::eval("ran_injected"), "nil");
    EXPECT_EQ(w.log(), "");
    // Dotted names are Lua names.
    ASSERT_TRUE(scripttest::run("scripts = { Clock = B }"));
    w.scripts().start("clock", "scripts.Clock");
    w.scripts().update(0);
    EXPECT_EQ(w.log(), "clock create; clock attach; clock update; ");
}

TEST(LuaGameScripts, TruncatedRecordsFailTheStream)
{
    GameWorld w;
    const std::string bytes = unhex(saved_two);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_FALSE(w.load(bytes.substr(0, cut)));
    }
    EXPECT_TRUE(w.load(bytes));
}

TEST(LuaGameScripts, AFailingEventHandlerIsLoggedAndTheActionGoesOn)
{
    GameWorld w;
    ASSERT_TRUE(scripttest::run(R"(
class 'Ears' (GlobalScript)
function Ears:__init() GlobalScript.__init(self) end
function Ears:on_attach() self:listen_event('knock') self:listen_event('knock') self:listen_custom_event('bell') end
function Ears:on_event(name) log = log .. 'event ' .. name .. '; ' if name == 'knock' then error('deaf') end end
function Ears:on_custom_event(p) log = log .. 'custom; ' end
)"));
    w.scripts().start("ears", "Ears");
    w.scripts().update(0);
    int after = 0;
    auto& bus = w.session.actions_dispatcher();
    const int connection = bus.connect(logic::ActionId("knock"), [&](const logic::BaseAction&) { ++after; });
    const std::string log = testsupport::log_of([&] { bus.dispatch(logic::BaseAction(logic::ActionId("knock"))); });
    EXPECT_NE(log.find("game script \"ears\": on_event failed"), std::string::npos) << log;
    bus.dispatch(logic::BaseAction(logic::ActionId("knock")));
    EXPECT_EQ(after, 1);
    EXPECT_EQ(w.boxes, std::vector<std::string>{"Lua Error"});
    EXPECT_EQ(w.log(), "event knock; ");
    bus.disconnect(connection);

    // Detached and attached again, it hears nothing until it listens again.
    ASSERT_TRUE(scripttest::run("function Ears:on_attach() end"));
    w.scripts().detach_all();
    w.scripts().update(0);
    bus.dispatch(logic::BaseAction(logic::ActionId("knock")));
    EXPECT_EQ(w.log(), "");
}

TEST(LuaGameScripts, ACapturedRenderableFollowsThePointerInsideTheScreen)
{
    GameWorld w;
    auto hall = std::make_shared<KestrelRoadScene>("hall");
    w.game->add_game_object(hall);
    w.game->shown = hall;
    LuaGameScriptWrapper::set_capture_area_source([] { return LuaGameScriptWrapper::Area{{0, 0}, 1280, 768}; });
    ASSERT_TRUE(scripttest::run("class 'Dragger' (GlobalScript)\n"
                                "function Dragger:__init() GlobalScript.__init(self) end"));
    w.scripts().start("drag", "Dragger");
    w.scripts().update(0);
    LuaGameScriptWrapper* script = w.running("drag");
    ASSERT_NE(script, nullptr);
    auto picture = [](int width, int height) {
        auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
        image->Create(width, height);
        return std::make_shared<SceneObjectRenderable>(image, 0);
    };
    const auto small_drawable = picture(100, 50), wide_drawable = picture(1400, 50);
    auto small = script->keep_renderable(std::make_shared<renderabletest::HeldRenderableWrapper>(small_drawable));
    auto wide = script->keep_renderable(std::make_shared<renderabletest::HeldRenderableWrapper>(wide_drawable));
    auto foreign = std::make_shared<renderabletest::HeldRenderableWrapper>(small_drawable);
    small->set_position({10.4f, 20.5f});
    const auto handler = scene_input_handler(*hall);
    ASSERT_TRUE(handler);
    handler->set_cursor_position({10, 20}, false);
    script->capture_object(small); // offset (0, 1)
    script->capture_object(wide);
    script->capture_object(foreign); // not its own: ignored
    script->capture_object(nullptr);
    EXPECT_EQ(script->captured_count(), 2u);

    handler->set_cursor_position({1270, 759}, false);
    script->on_mouse_move();
    EXPECT_EQ(small->position_f(), tovak::math::Point2<float>(1180, 718));
    EXPECT_EQ(wide->position_f().x(), -120);
    script->release_capture(wide);
    EXPECT_EQ(script->captured_count(), 1u);
    LuaGameScriptWrapper::set_capture_area_source(nullptr);
}

// A script that stops every script from its frame (as a restart of the scene does) ends the walk.
TEST(LuaGameScripts, AScriptMayStopThemAllDuringTheUpdate)
{
    GameWorld w;
    ASSERT_TRUE(scripttest::run(R"(
class 'Stopper' (B)
function Stopper:__init() B.__init(self) end
function Stopper:on_update(dt) note(self, 'update') stop_them() end
)"));
    static LuaGameScripts* stopped = nullptr;
    stopped = &w.scripts();
    lua_pushcfunction(w.L, [](lua_State*) {
        stopped->stop_all();
        return 0;
    });
    lua_setglobal(w.L, "stop_them");
    w.scripts().start("a", "Stopper");
    w.scripts().start("b", "B");
    w.scripts().update(0);
    EXPECT_EQ(w.log(), "a create; a attach; a update; a detach; ");
    EXPECT_EQ(w.scripts().count(), 0u);
    luabind::globals(w.L)["stop_them"] = luabind::nil;
}

// What a game script owns: one object controller per scene, stepped only in its scene; property
// sets of the shared scene's manager, cached until the detach.
TEST(LuaGameScripts, ItsControllersAreOnePerSceneAndItsPropertySetsLastUntilTheDetach)
{
    GameWorld w;
    auto hall = std::make_shared<KestrelRoadScene>("hall");
    auto attic = std::make_shared<KestrelRoadScene>("attic");
    w.game->add_game_object(hall);
    w.game->add_game_object(attic);
    auto lid = std::make_shared<RenderableSceneObject>("lid", 0);
    hall->add_object(lid);
    w.game->shown = hall;
    ASSERT_TRUE(scripttest::run("class 'Owner' (GlobalScript)\n"
                                "function Owner:__init() GlobalScript.__init(self) end"));
    w.scripts().start("owner", "Owner");
    w.scripts().update(0);
    LuaGameScriptWrapper* script = w.running("owner");
    ASSERT_NE(script, nullptr);

    const auto first = script->create_scene_controller(lid);
    ASSERT_TRUE(first);
    const auto second = script->create_scene_controller(lid);
    EXPECT_TRUE(first->finished()); // released by the second
    EXPECT_EQ(script->scene_object_controllers().size(), 1u);
    EXPECT_EQ(script->scene_object_controllers().at("hall"), second);
    EXPECT_FALSE(script->create_scene_controller(std::make_shared<RenderableSceneObject>("stranger", 0)));
    second->move(tovak::math::Point2<float>(100, 0), 1);
    w.game->shown = attic; // another scene's frame leaves it waiting
    w.scripts().update(0.5f);
    EXPECT_EQ(lid->position_f().x(), 0);
    w.game->shown = hall;
    w.scripts().update(0.5f);
    EXPECT_EQ(lid->position_f().x(), 50);

    const auto set = script->properties("s");
    EXPECT_EQ(set->property_manager_id(), "common_scene");
    EXPECT_EQ(script->properties("s"), set);
    EXPECT_NE(script->properties(), set);
    // An id the property managers do not know reads the common one; the pair is the key.
    EXPECT_EQ(script->global_properties("a_b", "c")->property_manager_id(), "common_property_manager_id");
    EXPECT_NE(script->global_properties("a_b", "c"), script->global_properties("a", "b_c"));
    EXPECT_EQ(script->property_sets_count(), 4u);
    w.scripts().detach_all();
    EXPECT_EQ(script->property_sets_count(), 0u);
    EXPECT_TRUE(set->released());
}
