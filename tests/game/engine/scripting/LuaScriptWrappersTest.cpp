// The script wrappers in a real script state: how a callback finds the script's method, its
// built-in and its failure; a scene script's events, buttons, way maps and saved block; a mini-game's
// entering, completion, skip and closing effect; what a script owns and how long.
#include "ScriptTestState.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/data/EngineRuntimeHooks.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaSceneMiniGameWrapper.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/engine/scripting/LuaWayNodesMap.h"
#include "game/gui/base/DesignSubjectWaysControl.h"
#include "game/gui/base/SubjectPointsHolder.h"
#include "game/logic/ActionNames.h"
#include "game/logic/GameSession.h"
#include "game/scripting/LuaIOStreamWrapper.h"
#include "game/scripting/LuaProperties.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "support/GlobalGuard.h"
#include "support/engine/life/LifeWorld.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace lifetest;

namespace {

namespace ids = tovak::popcap_game::ids;

// An action with a name and no parameters. World::run wraps it in a CustomActionEvent, so this is
// enough for the custom actions "x" and "y" that a script may or may not listen to.
NamedProperties named(const char* name) { return NamedProperties(tovak::BasicStrDup(std::string(name))); }

// The name given here becomes the script object's name in the scene, and World::start looks the
// object up by it afterwards. The class name must be one the chunk passed to World has defined.
NamedProperties start_script(const char* name, const char* class_name)
{
    NamedProperties action = named("start_script");
    action.set_text(tovak::BasicStrDup(std::string("name")), name);
    action.set_text(tovak::BasicStrDup(std::string("class_name")), class_name);
    return action;
}

// The script's "log" table, joined by "|".
std::string log_of(kr::LuaScriptWrapperBase& script)
{
    std::string joined;
    const luabind::object log = script.script()["log"];
    // Bare sets no log, so the lookup gives nil and the answer is an empty string, which is what
    // the saving test expects for that class.
    if (luabind::type(log) != LUA_TTABLE)
        return joined;
    // A default-constructed luabind iterator marks the end. An entry that does not convert to a
    // string makes object_cast throw, so the scripts put only strings in their logs.
    for (luabind::iterator i(log), end; i != end; ++i)
        joined += (joined.empty() ? "" : "|") + luabind::object_cast<std::string>(*i);
    return joined;
}

// The actions run on the scene, each as its name and its known parameters.
struct RunRecorder {
    // Copies the hooks in force and replaces run_actions alone, so the other hooks keep working.
    // Actions are written down here instead of being carried out. The lambda holds this, so the
    // recorder must stay in place until its destructor puts the former hooks back.
    RunRecorder()
    {
        kr::EngineRuntimeHooks hooks = kr::engine_runtime_hooks();
        hooks.run_actions = [this](const kr::EngineRuntimeHooks::Actions& actions,
                                   tovak::popcap_game::logic::BaseScene&) {
            for (const auto& action : actions) {
                std::string text = action->name.str();
                // The keys are tried in this fixed order, so the text does not depend on the order
                // in which an action's parameters were set. A key that is absent is left out,
                // while one that is present but empty leaves a bare "key=". An action with name mg
                // and time 120.00 gives "enter_skipable_block name=mg time=120.00", and clearing
                // the game info gives "set_game_info text_key=".
                for (const char* key : {"name", "time", "forced", "action_delay", "text_key"}) {
                    std::string value;
                    if (action->get_text(tovak::BasicStrDup(std::string(key)), value))
                        text += std::string(" ") + key + "=" + value;
                }
                runs.push_back(text);
            }
        };
        // Installing returns the hooks that were in force, and these are kept for the destructor.
        // Nested replacements must therefore be undone in reverse order, which local variables do
        // by themselves.
        previous = kr::set_engine_runtime_hooks(std::move(hooks));
    }
    ~RunRecorder() { kr::set_engine_runtime_hooks(std::move(previous)); }
    kr::EngineRuntimeHooks previous;
    std::vector<std::string> runs;
};

// One scene, "hall", loaded, entered, attached and updated once, next to a script state in which
// the test's classes are defined. Tests drive it by dispatching actions and calling hall->update,
// then compare posted with the actions they expect. The level text can be replaced to give a
// script its data.
struct World {
    explicit World(const char* chunk, const char* level = "<root><scenes><hall><objects/></hall></scenes></root>")
    {
        // The chunk derives its classes from Script or MiniGame, so the state and the game's
        // classes are set up before it runs.
        L = scripttest::state();
        kr::register_script_game_classes(L);
        std::string error;
        // A constructor cannot use the ASSERT macros, which return from the function. A broken
        // chunk is therefore reported here, and the test then stops at its own check that the
        // script was started.
        EXPECT_TRUE(scripttest::run(chunk, &error)) << error;
        w.load("hall", level);
        w.enter();
        w.hall->attach();
        w.hall->update(0); // started: a script object started now is attached at once
        for (const char* id : {"game_button_open", "minigame_enter", "minigame_leave", "minigame_skip",
                               "minigame_complete", "attach_control"})
            connections.push_back(w.session.actions_dispatcher().connect(
                tovak::popcap_game::logic::ActionId(id), [this](const tovak::popcap_game::logic::BaseAction& a) {
                    std::string text = a.id.name();
                    // The casts are unchecked. attach_control carries an AttachControlAction, and
                    // the other ids in the list are read as TextEvent. An id added to the list
                    // must be dispatched with a TextEvent or get a branch of its own.
                    if (a.id != tovak::popcap_game::logic::actions::attach_control())
                        text += " " + static_cast<const tovak::popcap_game::logic::TextEvent&>(a).text;
                    else {
                        const auto& attach = static_cast<const tovak::popcap_game::AttachControlAction&>(a);
                        controls.push_back(attach.control);
                        text += " " + std::to_string(attach.host) + " " + std::to_string(attach.order);
                    }
                    posted.push_back(text);
                }));
    }
    // The handlers write to posted and controls, which are destroyed before w because they are
    // declared after it. Disconnecting first means that nothing dispatched during the detach or
    // the session's end reaches those vectors.
    ~World()
    {
        for (int c : connections)
            w.session.actions_dispatcher().disconnect(c);
        w.hall->detach();
    }
    void run(const NamedProperties& action)
    {
        w.session.actions_dispatcher().dispatch(tovak::popcap_game::logic::CustomActionEvent(action));
    }
    void fire(const char* id, const std::string& text = std::string())
    {
        w.session.actions_dispatcher().dispatch(
            tovak::popcap_game::logic::TextEvent(tovak::popcap_game::logic::ActionId(id), text));
    }
    // Starts a script the way the game does, through a start_script action. The dispatch has
    // finished when run returns, and the hall has already been started, so the object can be
    // looked up at once and its on_attach has run. Gives null if no object of that name turned up.
    // The caller does not own the pointer.
    kr::LuaSceneScriptWrapper* start(const char* name, const char* class_name)
    {
        run(start_script(name, class_name));
        const auto object = w.hall->find_script_object(name);
        return object ? object->script() : nullptr;
    }
    // Empty if the scene's handler is of another type. The tests read the script lock count
    // through it.
    std::shared_ptr<kr::KestrelRoadSceneInputHandler> input() const
    {
        return std::dynamic_pointer_cast<kr::KestrelRoadSceneInputHandler>(w.hall->input_handler());
    }

    lua_State* L = nullptr;
    LifeWorld w;
    std::vector<int> connections;
    std::vector<std::string> posted;
    // Pointers for comparison only. The controls belong to whoever posted them.
    std::vector<tovak::popcap::Control*> controls;
};

// Two lower-case digits for each byte, high half first, so the byte 47 gives "2f". The loop
// variable is unsigned because a negative char would index before the table.
std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Calls counts an update before it raises its error, so the count tells how often the script was
// really entered. Its on_bot_step returns a number where a boolean is wanted. SavesOnly writes a
// value but has no way to read it, Serializes uses one function for both directions, and Bare
// leaves everything to the built-ins.
const char* calls_script = R"(
class 'Calls' (Script)
function Calls:__init() Script.__init(self) self.log = {} self.updates = 0 end
function Calls:on_update(dt) self.updates = self.updates + 1 error('broken update') end
function Calls:on_key_down(key) table.insert(self.log, 'key ' .. key) end
function Calls:on_bot_step() return 1 end
function Calls:on_hint_step() return true end
function Calls:on_debug_draw(g) table.insert(self.log, 'draw ' .. tostring(g)) end

class 'SavesOnly' (Script)
function SavesOnly:__init() Script.__init(self) self.log = {} end
function SavesOnly:save(stream) table.insert(self.log, 'save') stream:save(5) end

class 'Serializes' (Script)
function Serializes:__init() Script.__init(self) self.log = {} self.count = 3 end
function Serializes:serialize(stream)
    table.insert(self.log, stream:loading() and 'in' or 'out')
    self.count = stream:serialize(self.count)
end

class 'Bare' (Script)
function Bare:__init() Script.__init(self) end
)";

template <class T = kr::LuaSceneScriptWrapper>
T* make(lua_State* L, const char* class_name, luabind::object& instance)
{
    return dynamic_cast<T*>(kr::create_script_instance<kr::LuaSceneScriptWrapper>(L, class_name, instance));
}

} // namespace

TEST(LuaScriptWrapper, OnlyAFailingUpdateOrDebugDrawStopsTheScriptsCallbacks)
{
    World s(calls_script);
    luabind::object instance;
    auto* calls = make(s.L, "Calls", instance);
    ASSERT_TRUE(calls);
    testsupport::MessageBoxRecorder boxes;
    // The qualified name calls the base wrapper's update directly and passes by any override in
    // the scene wrapper, which would expect a scene. The first call fails and shows a box. The
    // second no longer enters the script, so there is one box and updates stays at 1.
    calls->LuaScriptWrapperBase::on_update(0.1f);
    calls->LuaScriptWrapperBase::on_update(0.1f);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Lua Error");
    EXPECT_EQ(luabind::object_cast<int>(instance["updates"]), 1);
    EXPECT_TRUE(calls->update_failed());
    calls->on_key_down(13);             // the other callbacks still run
    EXPECT_FALSE(calls->on_bot_step()); // a number is no answer; no box for it
    EXPECT_TRUE(calls->on_hint_step());
    // The null pointer arrives in Lua as nil, which tostring turns into "nil". The entry also
    // shows that debug drawing is not stopped by the failed update.
    calls->on_debug_draw(nullptr);
    calls->on_lb_down(); // not defined: nothing, no box
    EXPECT_EQ(log_of(*calls), "key 13|draw nil");
    EXPECT_EQ(boxes.boxes().size(), 1u);

    // A class without any callback: every built-in, no box.
    auto* bare = make(s.L, "Bare", instance);
    ASSERT_TRUE(bare);
    bare->LuaScriptWrapperBase::on_update(0);
    EXPECT_FALSE(bare->on_bot_step());
    EXPECT_FALSE(bare->on_hint_step());
    EXPECT_EQ(boxes.boxes().size(), 1u);
}

namespace {

const char* changing_script = R"(
class 'Changing' (Script)
function Changing:__init() Script.__init(self) self.log = {} end
function Changing:on_update(dt) table.insert(self.log, 'first') end

class 'LaterUpdate' (Script)
function LaterUpdate:__init() Script.__init(self) self.log = {} end
)";

} // namespace

// An update keeps the method it found from one frame to the next; every change a script makes at
// run time is still seen at the next update: the class's method redefined, one instance's own
// method set and taken away again, a method defined on a class that left it to the built-in.
TEST(LuaScriptWrapper, AnUpdateSeesTheMethodsAScriptDefinesAtRunTime)
{
    World s(changing_script);
    luabind::object one, other, later;
    auto* first = make(s.L, "Changing", one);
    auto* second = make(s.L, "Changing", other);
    auto* late = make(s.L, "LaterUpdate", later);
    ASSERT_TRUE(first && second && late);
    // As Lua globals the instances can be changed by the chunks below. The second instance of
    // Changing stays out of reach, so it shows that a method set on one instance does not leak to
    // another of the same class.
    luabind::globals(s.L)["one"] = one;
    luabind::globals(s.L)["later"] = later;
    const auto frame = [&] {
        for (auto* script : {first, second, late})
            script->LuaScriptWrapperBase::on_update(0.1f);
    };
    // Each change is followed by exactly one update of all three scripts, so one log entry per
    // script stands for one change.
    const auto run = [&](const char* chunk) {
        std::string error;
        EXPECT_TRUE(scripttest::run(chunk, &error)) << error;
        frame();
    };
    testsupport::MessageBoxRecorder boxes;
    frame();
    frame();
    run("function Changing:on_update(dt) table.insert(self.log, 'second') end");
    run("one.on_update = function(self, dt) table.insert(self.log, 'own') end");
    run("one.on_update = 5"); // no function: the class's method again
    run("one.on_update = function(self, dt) table.insert(self.log, 'own again') end");
    run("one.on_update = nil");
    run("function LaterUpdate:on_update(dt) table.insert(self.log, 'late') end");
    // Eight updates in all, two before any change and six after one each. For the first script
    // they read: the class's method twice, the redefined one, its own, the class's again because 5
    // is no function, its own again, the class's after nil, and the class's once more when only
    // LaterUpdate changes. The second script sees just the redefinition, and the late one has a
    // method only in the last update.
    EXPECT_EQ(log_of(*first), "first|first|second|own|second|own again|second|second");
    EXPECT_EQ(log_of(*second), "first|first|second|second|second|second|second|second");
    EXPECT_EQ(log_of(*late), "late");
    EXPECT_TRUE(boxes.boxes().empty());
    EXPECT_FALSE(first->update_failed() || second->update_failed() || late->update_failed());
}

TEST(LuaScriptWrapper, SavingUsesTheClassesOwnSaveOrElseItsSerialize)
{
    World s(calls_script);
    struct Case {
        const char* class_name;
        const char* log;
        // A lower bound, because the exact form of a script value is not the matter here. Zero is
        // the exception and is checked exactly: a class with neither save nor serialize must write
        // nothing at all.
        size_t bytes; // of the script's values
    };
    for (const Case& c : {Case{"SavesOnly", "save", 1}, Case{"Serializes", "out|in", 1}, Case{"Bare", "", 0}}) {
        luabind::object instance;
        auto* script = make(s.L, c.class_name, instance);
        ASSERT_TRUE(script) << c.class_name;
        std::stringbuf bytes;
        tovak::io::OStream out(&bytes);
        tovak::popcap_game::LuaIOStreamWrapper writing(out, s.L);
        // The base wrapper's save holds the script's values alone. The scene wrapper's own save
        // would put a version and the events flag around them, and Bare could then not be compared
        // with an empty stream.
        EXPECT_TRUE(script->LuaScriptWrapperBase::save(writing));
        EXPECT_GE(bytes.str().size(), c.bytes) << c.class_name;
        if (c.bytes == 0) {
            EXPECT_EQ(bytes.str(), "") << c.class_name;
        }
        std::stringbuf back(bytes.str());
        tovak::io::IStream in(&back);
        tovak::popcap_game::LuaIOStreamWrapper reading(in, s.L);
        script->LuaScriptWrapperBase::load(reading); // SavesOnly: the built-in serialize reads nothing
        EXPECT_EQ(log_of(*script), c.log) << c.class_name;
    }
}

namespace {

// Ears listens to the bell twice to show that a repeated request does not double the calls. It
// does so in a method of its own and not in on_attach, so the test decides when listening starts.
// Breaks listens as soon as it is attached and fails at every event.
const char* scene_scripts = R"(
class 'Ears' (Script)
function Ears:__init() Script.__init(self) self.log = {} end
function Ears:note(text) table.insert(self.log, text) end
function Ears:listen() self:listen_event('bell') self:listen_event('bell') self:listen_custom_event('x') end
function Ears:on_update(dt) self:note('update') end
function Ears:on_event(name) self:note('event ' .. name) end
function Ears:on_button(name) self:note('button ' .. name) end
function Ears:on_custom_event(record) self:note('custom ' .. record:name()) end

class 'Breaks' (Script)
function Breaks:__init() Script.__init(self) self.log = {} end
function Breaks:on_attach() self:listen_event('bell') end
function Breaks:on_update(dt) table.insert(self.log, 'update') end
function Breaks:on_event(name) error('no bells here') end
)";

} // namespace

TEST(LuaSceneScriptWrapper, ButtonsAndListenedActionsReachTheScriptWhileAttached)
{
    World s(scene_scripts);
    auto* ears = s.start("ears", "Ears");
    ASSERT_TRUE(ears);
    EXPECT_EQ(ears->name(), "ears");
    // Indexing a script object gives the plain Lua function, so self has to be passed by hand.
    ears->script()["listen"](ears->script());
    // Both presses reach on_event at once, although the script did not ask for that event.
    // on_button waits for the next update and gets the latest name only: b1 is replaced by b2
    // before the hall updates, and "button b2" comes after that frame's "update".
    s.fire("game_button_open", "b1");
    s.fire("game_button_open", "b2");
    s.fire("bell");
    EXPECT_EQ(log_of(*ears), "event game_button_open|event game_button_open|event bell");
    s.w.hall->update(0.1f);
    EXPECT_EQ(log_of(*ears), "event game_button_open|event game_button_open|event bell|update|button b2");

    // Detached: only the listed custom action; an unlisted one never.
    s.w.hall->detach();
    s.fire("bell");
    s.run(named("y"));
    s.run(named("x"));
    EXPECT_EQ(log_of(*ears), "event game_button_open|event game_button_open|event bell|update|button b2|custom x");
    // Attached again (at the scene's start), nothing listened until the script listens anew.
    s.w.hall->attach();
    s.w.hall->update(0.1f);
    s.fire("bell");
    EXPECT_EQ(ears->listened_events().size(), 0u);
    ears->script()["listen"](ears->script());
    s.fire("bell");
    // Two bells were fired since the new attach but only one is logged. The first came before
    // listen was called again and found nobody listening.
    EXPECT_EQ(log_of(*ears), "event game_button_open|event game_button_open|event bell|update|button b2|custom "
                             "x|update|event bell");
}

TEST(LuaSceneScriptWrapper, AFailingOnEventLeavesTheActionsOtherHandlersAndTheScriptRunning)
{
    World s(scene_scripts);
    auto* breaks = s.start("breaks", "Breaks");
    ASSERT_TRUE(breaks);
    int later = 0;
    // The script subscribed during its start, so this handler comes after it in the dispatch. Its
    // count shows that the script's error does not escape and cut the dispatch short.
    const int connection = s.w.session.actions_dispatcher().connect(
        tovak::popcap_game::logic::ActionId("bell"), [&](const tovak::popcap_game::logic::BaseAction&) { ++later; });
    testsupport::MessageBoxRecorder boxes;
    // Fired twice because a failing update is switched off after its first error. An event handler
    // is not: the second bell enters the script again and shows a second box.
    s.fire("bell");
    s.fire("bell");
    EXPECT_EQ(later, 2);                 // the handler connected after the script's still ran
    EXPECT_EQ(boxes.boxes().size(), 2u); // each failure shown (and logged)
    s.w.hall->update(0.1f);
    EXPECT_EQ(log_of(*breaks), "update"); // the script goes on
    s.w.session.actions_dispatcher().disconnect(connection);
}

TEST(LuaSceneScriptWrapper, AWayMapIsEditedThroughOneControlAtATime)
{
    World s(scene_scripts, "<root><scenes><hall><objects/><lua_scripts><ears><way_maps><m names=\"a; b; c\">"
                           "<a position=\"10; 20\" linked_points=\"b\"/><b position=\"30; 40\"/>"
                           "<c position=\"5; 5\" linked_points=\"a; b\"/></m></way_maps></ears></lua_scripts>"
                           "</hall></scenes></root>");
    auto* ears = s.start("ears", "Ears");
    ASSERT_TRUE(ears);
    const auto map = ears->create_way_map("m");
    ASSERT_TRUE(map);
    EXPECT_EQ(map->nodes_count(), 3);
    // A link counts at both of its ends, whichever node lists it. The data gives a to b, c to a
    // and c to b, so a is linked with b and c. Node b lists no link of its own and still has two.
    EXPECT_EQ(map->links_count(*map->node("a")), 2);
    EXPECT_EQ(map->links_count(*map->node("b")), 2);
    EXPECT_EQ(map->node("b")->position(), tovak::popcap_game::ScriptPosition(37, 47)); // the square's middle
    EXPECT_EQ(ears->create_way_map("m"), map);                                         // the same graph, made anew
    // A name without data gives an empty map, not a null one, so a script can use the result
    // without a check.
    EXPECT_EQ(ears->create_way_map("none")->nodes_count(), 0);

    ears->begin_edit_way_map("m");
    ears->begin_edit_way_map("other"); // ignored while one is edited
    // One attach for two calls: the second begin neither posts a control nor changes the name
    // being edited, which is still "m" below.
    EXPECT_EQ(s.posted, (std::vector<std::string>{"attach_control 2 1"}));
    ASSERT_EQ(s.controls.size(), 1u);
    EXPECT_EQ(s.controls[0], ears->way_map_editor().get());
    EXPECT_EQ(ears->way_map_editing_name(), "m");
    ASSERT_TRUE(ears->way_map_editor()->ways());
    std::vector<std::shared_ptr<tovak::popcap_game::gui::SubjectPoint>> points;
    // The editor works on the loaded map, with one point for each of its three nodes.
    ears->way_map_editor()->ways()->points(points);
    EXPECT_EQ(points.size(), 3u);
    ears->end_edit_way_map();
    EXPECT_FALSE(ears->way_map_editing());
    EXPECT_EQ(ears->way_map_editing_name(), "");
    ears->end_edit_way_map(); // nothing edited: nothing
}

TEST(LuaSceneScriptWrapper, ItsBlockIsAVersionTheScriptsValuesAndWhetherItHearsEvents)
{
    World s(calls_script);
    auto* script = s.start("ser", "Serializes");
    ASSERT_TRUE(script);
    std::stringbuf bytes;
    tovak::io::OStream out(&bytes);
    tovak::popcap_game::LuaIOStreamWrapper writing(out, s.L);
    script->save(writing);
    const std::string saved = bytes.str();
    // Four bytes of version and one of the events flag make five, so anything above that is the
    // script's own value. Without this check the test could pass with the count left out.
    ASSERT_GT(saved.size(), 5u);
    EXPECT_EQ(hex(saved.substr(0, 4)), "00000000");
    EXPECT_EQ(hex(saved.substr(saved.size() - 1)), "01");

    // Set to the opposite of the saved flag, so that the true found after loading can only have
    // come from the stream.
    script->set_events_enabled(false);
    std::stringbuf back(saved);
    tovak::io::IStream in(&back);
    tovak::popcap_game::LuaIOStreamWrapper reading(in, s.L);
    script->load(reading);
    EXPECT_TRUE(in.good());
    EXPECT_TRUE(script->events_enabled());
    EXPECT_EQ(log_of(*script), "out|in");
    // Cut short anywhere: the stream fails rather than reading past its end.
    for (size_t cut = 0; cut < saved.size(); ++cut) {
        std::stringbuf part(saved.substr(0, cut));
        tovak::io::IStream short_in(&part);
        tovak::popcap_game::LuaIOStreamWrapper short_reading(short_in, s.L);
        try {
            script->load(short_reading);
        } catch (...) {
        }
        EXPECT_FALSE(short_in.good()) << cut;
    }
}

namespace {

// Puzzle has no on_update_complete and so no closing effect. Closing answers false at its first
// closing step and true at its second, which makes the effect last exactly two updates.
const char* mini_games = R"(
class 'Puzzle' (MiniGame)
function Puzzle:__init() MiniGame.__init(self) self.log = {} end
function Puzzle:on_update(dt) table.insert(self.log, 'update') end
function Puzzle:on_complete() table.insert(self.log, 'complete') end

class 'Closing' (MiniGame)
function Closing:__init() MiniGame.__init(self) self.log = {} self.steps = 0 end
function Closing:on_complete() table.insert(self.log, 'complete') end
function Closing:on_update_complete(dt) self.steps = self.steps + 1 return self.steps >= 2 end
)";

// Null for a script that did not start as well as for one that is no mini-game, so a single check
// after it covers both.
kr::LuaSceneMiniGameWrapper* mini_game(kr::LuaSceneScriptWrapper* script)
{
    return dynamic_cast<kr::LuaSceneMiniGameWrapper*>(script);
}

// Completes the game as a script would, through its Lua method. The answer is true only for the
// call that really completes it.
bool lua_complete(kr::LuaSceneScriptWrapper* script)
{
    return luabind::call_function<bool>(script->script()["complete"], script->script());
}

} // namespace

TEST(LuaSceneMiniGameWrapper, EntersAtItsFirstUpdateAndCompletesOnce)
{
    World s(mini_games);
    RunRecorder runs;
    auto* mg = mini_game(s.start("mg", "Puzzle"));
    ASSERT_TRUE(mg);
    EXPECT_TRUE(runs.runs.empty()); // not before the update
    s.w.hall->update(0.1f);
    // Entering takes three actions in this order: the skippable block, the stop to panning and
    // zooming, and the game's info text, whose key is built from the script's name.
    EXPECT_EQ(runs.runs, (std::vector<std::string>{"enter_skipable_block name=mg time=120.00", "disable_pan_zoom",
                                                   "set_game_info text_key=root/game_info/@mg"}));
    EXPECT_EQ(s.posted, (std::vector<std::string>{"minigame_enter mg"}));
    // Emptied so that the comparisons after completion hold only what completion itself did.
    runs.runs.clear();
    s.posted.clear();

    EXPECT_TRUE(lua_complete(mg));
    EXPECT_EQ(s.posted, (std::vector<std::string>{"minigame_complete mg"}));
    EXPECT_EQ(runs.runs, (std::vector<std::string>{"complete_block name=mg action_delay=-1.00", "enable_pan_zoom",
                                                   "set_game_info text_key="}));
    // The update that entered the block also reached the script's on_update, so the log starts
    // with an entry from that same step.
    EXPECT_EQ(log_of(*mg), "update|complete");
    EXPECT_TRUE(mg->is_complete());
    EXPECT_TRUE(mg->removal_requested()); // no closing effect: gone in the same step, no lock
    EXPECT_EQ(s.input()->script_locks(), 0);
    // A second call is refused and has no effect: the counts below are still those of the first,
    // one posted event and three actions.
    EXPECT_FALSE(lua_complete(mg));
    EXPECT_EQ(s.posted.size(), 1u);
    EXPECT_EQ(runs.runs.size(), 3u);
    // Its object takes itself and the script out of the scene at its next update.
    s.w.hall->update(0.1f);
    EXPECT_FALSE(s.w.hall->find_script_object("mg"));
}

TEST(LuaSceneMiniGameWrapper, ASkipIsActedOnAtTheNextUpdateWithoutClosingTheBlockAgain)
{
    World s(mini_games);
    RunRecorder runs;
    auto* mg = mini_game(s.start("mg", "Puzzle"));
    ASSERT_TRUE(mg);
    s.w.hall->update(0.1f);
    runs.runs.clear();
    s.posted.clear();
    s.fire("skipable_block_skipped", "other"); // another block's
    s.fire("skipable_block_skipped", "mg");
    // A skip is only noted when it arrives. The script could be in the middle of its own work
    // then, so completion is left to the next update.
    EXPECT_TRUE(s.posted.empty());
    s.w.hall->update(0.1f);
    EXPECT_EQ(s.posted, (std::vector<std::string>{"minigame_skip mg"}));
    // An ordinary completion starts with complete_block. It is absent here because the skip has
    // already ended the block, and only the view and the info text are put back.
    EXPECT_EQ(runs.runs, (std::vector<std::string>{"enable_pan_zoom", "set_game_info text_key="}));
    // The hall was updated twice, yet "update" appears once. The step that acts on the skip runs
    // on_complete in place of the usual update, so a skipped game gets no further frame of play.
    EXPECT_EQ(log_of(*mg), "update|complete");
}

TEST(LuaSceneMiniGameWrapper, TheClosingEffectHoldsTheInputLockUntilItEnds)
{
    World s(mini_games, "<root><scenes><hall><objects/><stored_actions><skipable_blocks><mg><on_effect_complete "
                        "actions=\"set_flag\"/></mg></skipable_blocks></stored_actions></hall></scenes></root>");
    RunRecorder runs;
    std::vector<std::string> stored;
    // The copy already contains the recorder's run_actions, so both replacements are active
    // together. This one is declared after the recorder and the stored vector, and therefore goes
    // before them.
    kr::EngineRuntimeHooks hooks = kr::engine_runtime_hooks();
    hooks.read_and_run_actions = [&](const std::string& entries, const std::string& path, const std::string& manager,
                                     tovak::popcap_game::logic::BaseScene&) {
        stored.push_back(entries + " " + path + " " + manager);
    };
    testsupport::Replaced<kr::EngineRuntimeHooks> installed(kr::set_engine_runtime_hooks, hooks);
    auto* mg = mini_game(s.start("mg", "Closing"));
    ASSERT_TRUE(mg);
    s.w.hall->update(0.1f);
    ASSERT_TRUE(lua_complete(mg));
    EXPECT_TRUE(mg->finishing());
    EXPECT_FALSE(mg->removal_requested());
    EXPECT_EQ(s.input()->script_locks(), 1);
    // The closing effect, step by step: completing takes the lock with steps at 0, this update
    // raises it to 1 and gets false, and the next raises it to 2 and gets true. Only then is the
    // lock returned, the removal requested and the stored action run.
    s.w.hall->update(0.1f); // not over yet
    EXPECT_EQ(s.input()->script_locks(), 1);
    EXPECT_FALSE(mg->removal_requested());
    EXPECT_TRUE(stored.empty());
    s.w.hall->update(0.1f);
    EXPECT_FALSE(mg->finishing());
    EXPECT_EQ(s.input()->script_locks(), 0);
    EXPECT_TRUE(mg->removal_requested());
    // The hook receives the text of the actions attribute, the path of the node that holds it and
    // the scene's property manager. The path is made from the scene's name, the script's name and
    // the event.
    EXPECT_EQ(stored, (std::vector<std::string>{
                          "set_flag root/scenes/hall/stored_actions/skipable_blocks/mg/on_effect_complete hall"}));
}

TEST(LuaSceneMiniGameWrapper, AnInactiveOneEntersWhenActivated)
{
    World s(mini_games, "<root><scenes><hall><objects/><lua_scripts><mg start_active=\"false\"/></lua_scripts>"
                        "</hall></scenes></root>");
    RunRecorder runs;
    auto* mg = mini_game(s.start("mg", "Puzzle"));
    ASSERT_TRUE(mg);
    // An update that would let an active game enter. With start_active false it changes nothing,
    // and the game cannot be completed either.
    s.w.hall->update(0.1f);
    EXPECT_FALSE(mg->active());
    EXPECT_FALSE(mg->block_entered());
    EXPECT_FALSE(mg->can_complete());
    EXPECT_TRUE(s.posted.empty());
    // Activation enters the block within the call, so the event is already posted without another
    // update.
    ASSERT_TRUE(s.w.hall->find_script_object("mg")->activate_mini_game());
    EXPECT_TRUE(mg->block_entered());
    EXPECT_EQ(s.posted, (std::vector<std::string>{"minigame_enter mg"}));
}

TEST(LuaSceneMiniGameWrapper, ItsBlockKeepsItsFlagsAndALoadedFinishingOneLocksAtItsFirstAttach)
{
    World s(mini_games);
    RunRecorder runs;
    auto* mg = mini_game(s.start("mg", "Closing"));
    ASSERT_TRUE(mg);
    s.w.hall->update(0.1f);
    ASSERT_TRUE(lua_complete(mg));
    std::stringbuf bytes;
    tovak::io::OStream out(&bytes);
    tovak::popcap_game::LuaIOStreamWrapper writing(out, s.L);
    mg->save(writing);
    const std::string saved = bytes.str();
    // Version 2, the scene script's block (version, values, events off since completion), then
    // completed, entered, finishing, active, input locked.
    EXPECT_EQ(hex(saved), "02000000"
                          "00000000"
                          "00"
                          "0100010101");

    luabind::object instance;
    auto* loaded = make<kr::LuaSceneMiniGameWrapper>(s.L, "Closing", instance);
    ASSERT_TRUE(loaded);
    // There is no scene object to hand these over, so the test sets them itself. The attach below
    // needs the scene to reach the input handler.
    loaded->set_scene(s.w.hall.get());
    loaded->set_name("mg");
    std::stringbuf back(saved);
    tovak::io::IStream in(&back);
    tovak::popcap_game::LuaIOStreamWrapper reading(in, s.L);
    loaded->load(reading);
    EXPECT_TRUE(in.good());
    EXPECT_TRUE(loaded->completed());
    EXPECT_TRUE(loaded->finishing());
    EXPECT_FALSE(loaded->input_locked()); // the lock is the attach's to take
    // The game that was saved is still finishing and still holds its own lock, so the loaded one
    // is judged by the difference and not by the total. Its detach must give back exactly the one
    // lock it took.
    const int32_t before = s.input()->script_locks();
    loaded->on_attach();
    EXPECT_EQ(s.input()->script_locks(), before + 1);
    loaded->on_detach();
    EXPECT_EQ(s.input()->script_locks(), before);

    // Version 0: no active and no lock bytes; active by default.
    std::stringbuf old(std::string("\0\0\0\0"
                                   "\0\0\0\0"
                                   "\1"
                                   "\0\0\0",
                                   12));
    // Twelve bytes: the version, the scene script's version, one events byte that is set and three
    // flags that are clear. The length is given by hand because a string made from the literal
    // alone would end at its first zero byte.
    tovak::io::IStream old_in(&old);
    tovak::popcap_game::LuaIOStreamWrapper old_reading(old_in, s.L);
    luabind::object other;
    auto* v0 = make<kr::LuaSceneMiniGameWrapper>(s.L, "Puzzle", other);
    ASSERT_TRUE(v0);
    v0->load(old_reading);
    EXPECT_TRUE(old_in.good());
    EXPECT_TRUE(v0->active());
    EXPECT_FALSE(v0->input_locked());
    EXPECT_FALSE(v0->completed());

    // Cut short anywhere: the stream fails.
    for (size_t cut = 0; cut < saved.size(); ++cut) {
        std::stringbuf part(saved.substr(0, cut));
        tovak::io::IStream short_in(&part);
        tovak::popcap_game::LuaIOStreamWrapper short_reading(short_in, s.L);
        v0->load(short_reading);
        EXPECT_FALSE(short_in.good()) << cut;
    }
}

// A game saved while the closing effect runs: the loaded wrapper takes its lock again at its first
// attach, so the saved game keeps none of it with the scene's handler, and the scene takes input
// again once the loaded effect ends.
TEST(LuaSceneMiniGameWrapper, AGameSavedDuringTheClosingEffectTakesInputAgainWhenTheLoadedEffectEnds)
{
    World s(mini_games);
    auto* mg = mini_game(s.start("mg", "Closing"));
    ASSERT_TRUE(mg);
    s.w.hall->update(0.1f);
    ASSERT_TRUE(lua_complete(mg));
    ASSERT_FALSE(s.input()->input_enabled());
    std::stringbuf bytes;
    tovak::io::OStream out(&bytes);
    tovak::popcap_game::LuaIOStreamWrapper writing(out, s.L);
    mg->save(writing);
    std::stringbuf handler_form;
    tovak::io::OStream handler_out(&handler_form);
    // Saved while the mini-game holds its lock. This is the form that could bring a lock back with
    // no one left to release it.
    s.input()->save(handler_out);
    // The old wrapper returns its lock to the handler. Otherwise it would still be counted at the
    // end, and input would stay off whatever the loaded wrapper did.
    mg->on_detach(); // the saved game's scene goes

    // The loaded game: the scene's handler, then the mini-game attached.
    std::stringbuf handler_back(handler_form.str());
    tovak::io::IStream handler_in(&handler_back);
    // The handler is loaded before the wrapper attaches, so the lock taken by the attach is added
    // to the loaded state and not overwritten by it.
    s.input()->load(handler_in);
    luabind::object instance;
    auto* loaded = make<kr::LuaSceneMiniGameWrapper>(s.L, "Closing", instance);
    ASSERT_TRUE(loaded);
    loaded->set_scene(s.w.hall.get());
    loaded->set_name("mg");
    std::stringbuf back(bytes.str());
    tovak::io::IStream in(&back);
    tovak::popcap_game::LuaIOStreamWrapper reading(in, s.L);
    loaded->load(reading);
    ASSERT_TRUE(loaded->finishing());
    loaded->on_attach();
    EXPECT_FALSE(s.input()->input_enabled()) << "the effect runs under its lock";
    // The new instance starts with steps at 0, because Closing saves no values, and so needs two
    // updates to finish. The limit of four keeps a broken effect from looping for ever.
    for (int i = 0; i < 4 && loaded->finishing(); ++i)
        loaded->on_update(0.1f);
    EXPECT_FALSE(loaded->finishing());
    EXPECT_TRUE(s.input()->input_enabled());
    EXPECT_EQ(s.input()->saved_locks(), 0);
}

namespace {

// Each script puts its handles and itself into the global table kept, under its own name. That
// table lives in the script state and not in the scene, so it outlasts both. A script started
// after hall_script also asks for a controller over that script's renderable, which is the case
// that must be refused.
const char* owning_scripts = R"(
class 'HallScript' (Script)
function HallScript:__init() Script.__init(self) end
function HallScript:on_attach()
    kept = kept or {}
    local k = { r = self:add_renderable('missing') }
    k.c = self:create_controller(k.r)
    k.p = self:properties('s')
    k.g = self:global_properties('a_b', 'c')
    if kept.hall_script then k.foreign = self:create_controller(kept.hall_script.r) end
    self:listen_custom_event('x')
    k.self = self -- the script outlives its object, its scene and its session
    kept[self:name()] = k
end
)";

} // namespace

TEST(LuaSceneScriptWrapper, ItsPropertySetsAreCachedPerNameAndPairUntilTheDetach)
{
    World s(owning_scripts);
    // A second property manager with values for the class HallScript. The hall itself has no data
    // for this script, so a greeting found later must come from here.
    s.w.load("common_property_manager_id", "<root><common><lua_scripts><HallScript><s greeting=\"hi\"/>"
                                           "</HallScript></lua_scripts></common></root>");
    auto* script = s.start("hall_script", "HallScript");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->properties(), script->properties(""));
    const auto set = script->properties("s");
    // The set's own place is under the scene and the script's name, even though its value comes
    // from the place shared by the class.
    EXPECT_EQ(set->base(), "root/scenes/hall/lua_scripts/hall_script/s");
    EXPECT_EQ(set->property_manager_id(), "hall");
    EXPECT_EQ(set->string("greeting", "none"), "hi"); // lent by the second location
    tovak::popcap::PopCapPropertyHolder node("root/scenes/hall/lua_scripts/hall_script/s", "hall");
    ASSERT_TRUE(node.properties());
    EXPECT_EQ(node.properties()->type_name().str(), "lua_minigame/HallScript");

    // The key is the pair: neither joined texts nor the empty id meet another entry.
    const auto joined_one = script->global_properties("a_b", "c");
    const auto joined_two = script->global_properties("a", "b_c");
    EXPECT_NE(joined_one, joined_two);
    EXPECT_EQ(joined_one->property_manager_id(), "c");
    EXPECT_EQ(joined_two->property_manager_id(), "b_c");
    // An empty id leads to the common property manager, yet it is cached apart from the same id
    // written out. Asking with the empty id again gives the first set back.
    const auto plain = script->global_properties("p", "");
    const auto common = script->global_properties("p", "common_property_manager_id");
    EXPECT_NE(plain, common);
    EXPECT_EQ(plain->property_manager_id(), "common_property_manager_id");
    EXPECT_EQ(script->global_properties("p", ""), plain);

    s.w.hall->detach();
    EXPECT_EQ(script->property_sets_count(), 0u);
    // The detach empties the cache and releases the sets, but a set someone still holds stays
    // usable. It has lost its values and keeps its manager's id.
    EXPECT_TRUE(set->released());
    EXPECT_EQ(set->string("greeting", "none"), "none"); // a kept set answers its defaults
    EXPECT_EQ(set->property_manager_id(), "hall");
    s.w.hall->attach();
    // The old set is still held here, so a new one cannot have the same address by chance.
    EXPECT_NE(script->properties("s"), set); // made anew from the data
    EXPECT_EQ(script->properties("s")->string("greeting", "none"), "hi");
}

TEST(LuaSceneScriptWrapper, WhatTheScriptKeptAnswersNeutrallyOnceItsWrapperLetItGo)
{
    // The script state outlives a World, so a table left by an earlier test would still be there.
    // The first script would then find a foreign renderable it should not have.
    ASSERT_TRUE(scripttest::run("kept = nil collectgarbage()"));
    {
        // The block ends the scene and its session before the script's handles are used below.
        World s(owning_scripts);
        auto* script = s.start("hall_script", "HallScript");
        ASSERT_TRUE(script);
        ASSERT_EQ(script->renderables().size(), 1u);
        ASSERT_EQ(script->renderable_controllers().size(), 1u);
        // A renderable of another script gets no controller.
        auto* other = s.start("other", "HallScript");
        ASSERT_TRUE(other);
        EXPECT_EQ(scripttest::eval("kept.hall_script.r == nil"), "false");
        EXPECT_EQ(scripttest::eval("kept.other.foreign"), "nil");
        EXPECT_EQ(other->renderable_controllers().size(), 1u);
        // The objects go; the scripts' table still holds them and their handles.
        s.w.hall->remove_object(s.w.hall->find_script_object("hall_script").get());
        s.w.hall->remove_object(s.w.hall->find_script_object("other").get());
    }
    // The scene, the session and the property managers are gone too.
    std::string error;
    // Each call goes through a handle whose target is gone. The setters and the controller's move
    // must do nothing and raise no error, while exist answers false and the two property sets give
    // back the defaults "d" and "e".
    EXPECT_TRUE(scripttest::run("local k = kept.hall_script\n"
                                "k.r:set_position(Position(3, 4)) k.r:set_alpha(0.5) k.r:remove()\n"
                                "k.c:move(Position(1, 1), 1)\n"
                                "kept_answers = tostring(k.r:exist()) .. ' ' .. k.p:string('x', 'd') .. ' ' .. "
                                "k.g:string('y', 'e')",
                                &error))
        << error;
    EXPECT_EQ(scripttest::eval("kept_answers"), "false d e");
    ASSERT_TRUE(scripttest::run("kept = nil collectgarbage()")); // the scripts themselves go now
}

namespace {

// Takes the place of the scene object as the receiver of a script's requests and writes them down
// in order. have_angle_target answers true without a log entry. The real object answers false
// after a reset, so the answer tells which of the two was asked.
struct RecordingOwner : kr::ScriptSceneOwner {
    void capture_object(const ObjectPtr& o) override { log.push_back("capture " + o->name()); }
    void release_capture(const ObjectPtr& o) override { log.push_back("release " + o->name()); }
    void begin_rotate(const ObjectPtr& o, const tovak::math::Point2<float>& c) override
    {
        // The whole number keeps the text short: 5.0 is logged as "5" and not as "5.000000".
        log.push_back("rotate " + o->name() + " " + std::to_string(int(c.x())));
    }
    void end_rotate(const ObjectPtr& o) override { log.push_back("end " + o->name()); }
    void set_angle_target(const ObjectPtr& o, float angle, const tovak::math::Point2<float>&, float speed) override
    {
        log.push_back("target " + o->name());
        // Angle first, then speed, so one request adds two entries.
        angles.push_back(angle);
        angles.push_back(speed);
    }
    void reset_angle_target(const ObjectPtr& o) override { log.push_back("reset " + o->name()); }
    bool have_angle_target(const ObjectPtr&) const override { return true; }
    void request_remove() override { log.push_back("remove"); }
    std::vector<std::string> log;
    std::vector<float> angles;
};

} // namespace

TEST(LuaSceneScriptWrapper, TheOwnersOperationsAreForwardedWithRadians)
{
    World s("class 'Turner' (Script)\n"
            "function Turner:__init() Script.__init(self) end\n"
            "function Turner:turn()\n"
            "    local key = self:scene():object('key')\n"
            "    self:capture_object(key) self:release_capture(key)\n"
            "    self:begin_rotate(key, Position(5, 6)) self:end_rotate(key)\n"
            "    self:set_angle_target(key, 90, Position(0, 0), 180) self:reset_angle_target(key)\n"
            "    answer = self:have_angle_target(key)\n"
            "    self:remove()\n"
            "end\n");
    // The script looks the key up in its scene, so the object has to be there before turn is
    // called.
    auto key = std::make_shared<kr::RenderableSceneObject>("key", 0);
    s.w.hall->add_object(key);
    auto* turner = s.start("turner", "Turner");
    ASSERT_TRUE(turner);
    turner->script()["turn"](turner->script()); // its object's own operations: the reset left no target
    EXPECT_EQ(scripttest::eval("answer"), "false");
    EXPECT_TRUE(turner->removal_requested());
    // The request only marks the object. It is still in the hall here and can be found, which lets
    // the same script run a second time below.
    EXPECT_TRUE(s.w.hall->find_script_object("turner")->remove_requested());
    RecordingOwner owner;
    turner->set_owner_operations(&owner);
    turner->script()["turn"](turner->script());
    EXPECT_EQ(owner.log, (std::vector<std::string>{"capture key", "release key", "rotate key 5", "end key",
                                                   "target key", "reset key", "remove"}));
    // The script speaks in degrees and the owner gets radians: 90 becomes half of pi and the speed
    // of 180 becomes pi. The vectors are compared exactly, so the order of the float operations
    // matters.
    EXPECT_EQ(owner.angles, (std::vector<float>{90.0f / 180 * 3.1415927f, 180.0f / 180 * 3.1415927f}));
    EXPECT_EQ(scripttest::eval("answer"), "true");
    // The owner is a local declared after the World and is destroyed first. Taking the pointer
    // back keeps the script from calling into it while the scene is torn down.
    turner->set_owner_operations(nullptr);
}
