// The script scene object: its creators, its life-cycle in the scene, the objects it drags and turns
// for its script, its stored record and what it makes of damaged and hostile records.
#include "ScriptTestState.h"

#include "app/Configuration.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaDebugDrawRenderable.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/logic/ActionNames.h"
#include "game/logic/BaseInputHandler.h"
#include "game/logic/GameSession.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/scripting/LuaIOStreamWrapper.h"
#include "game/scripting/ScriptHost.h"
#include "game/scripting/ScriptNames.h"
#include "support/TestSupport.h"
#include "support/engine/life/LifeWorld.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <cmath>
#include <memory>
#include <sstream>

using namespace lifetest;
using namespace testsupport::le;

namespace {

using Object = kr::LuaScriptSceneObject;
using Point = tovak::math::Point2<int>;
using PointF = tovak::math::Point2<float>;

// Every callback notes itself in the global "door_log"; "Door" saves nothing of its own.
const char* door_script = R"(
door_log = {}
class 'Door' (Script)
function Door:__init() Script.__init(self) end
function Door:note(text) table.insert(door_log, text .. ' ' .. self:param_1()) end
function Door:on_create() self:note('create') end
function Door:on_attach() self:note('attach') end
function Door:on_detach() self:note('detach') end
function Door:on_key_down(key) self:note('key ' .. key) end
function Door:load(stream) self:note('load') end
)";

// Joins the notes into one string, each ended by ";", so that a single comparison checks their
// text, number and order. The global is looked up at each call, so a test may replace the table
// with an empty one.
std::string door_log()
{
    std::string log;
    for (luabind::iterator i(luabind::globals(tovak::popcap_game::lua_state())["door_log"]), end; i != end; ++i)
        log += luabind::object_cast<std::string>(*i) + ";";
    return log;
}

// Builds the action that starts a script object. The class name is passed on even when empty, and
// param_1 becomes the tag that "Door" appends to its notes, which tells several objects apart in
// one log.
NamedProperties start_script(const std::string& name, const std::string& class_name, const std::string& param_1 = "")
{
    NamedProperties action(tovak::BasicStrDup(std::string("start_script")));
    action.set_text(tovak::BasicStrDup(std::string("name")), name);
    action.set_text(tovak::BasicStrDup(std::string("class_name")), class_name);
    action.set_text(tovak::BasicStrDup(std::string("param_1")), param_1);
    return action;
}

// Builds an action that addresses an object by name. A given flag is switched off:
// named("stop_script", "d", "remove") asks for a stop with remove set to "false".
NamedProperties named(const std::string& type, const std::string& name, const char* flag = nullptr)
{
    NamedProperties action{tovak::BasicStrDup(type)};
    action.set_text(tovak::BasicStrDup(std::string("name")), name);
    if (flag)
        action.set_text(tovak::BasicStrDup(std::string(flag)), "false");
    return action;
}

// A scene that is already started, with the "Door" class known to Lua. Scripts begun through run()
// are therefore created and attached at once, unless a test detaches and attaches the scene again
// without an update.
struct DoorWorld {
    DoorWorld()
    {
        // Has to come before the script runs, because "Door" derives from the registered class
        // Script.
        kr::register_script_game_classes(scripttest::state());
        std::string error;
        EXPECT_TRUE(scripttest::run(door_script, &error)) << error;
        w.load("hall", "<root><scenes><hall><objects/></hall></scenes></root>");
        w.enter();
        w.hall->attach();
        // Attaching alone does not start the scene; this first update does, and a step of 0 moves
        // nothing on.
        w.hall->update(0);
    }
    // Runs before the member below is destroyed, so the scene is detached while its session still
    // exists. A test that detaches the scene has to attach it again before it ends.
    ~DoorWorld() { w.hall->detach(); }
    void run(const NamedProperties& action)
    {
        w.session.actions_dispatcher().dispatch(tovak::popcap_game::logic::CustomActionEvent(action));
    }
    std::shared_ptr<Object> object(const std::string& name) const { return w.hall->find_script_object(name); }
    std::shared_ptr<kr::RenderableSceneObject> add_renderable(const std::string& name, PointF at, int w_, int h_)
    {
        auto r = std::make_shared<kr::RenderableSceneObject>(name, 0);
        r->set_position(at);
        r->set_dimensions({w_, h_});
        // The scene shares ownership with the caller, so an object is gone only when it has been
        // removed here and the caller's pointer has been dropped too.
        w.hall->add_object(r);
        return r;
    }

    LifeWorld w;
};

// Returns the raw record, zero bytes included; its size() is the true length, while reading it as
// a C string would stop at the first zero.
std::string saved(const Object& object)
{
    std::stringbuf bytes;
    tovak::io::OStream out(&bytes);
    object.save(out);
    EXPECT_TRUE(out.good());
    return bytes.str();
}

// Lays out the oldest record, which has no class name and no parameters. It ends at the has-script
// byte, so a caller that passes true has to append the script's own block.
std::string version_0_record(const std::string& name, bool has_script)
{
    // The single bytes are built with a count, because the literal "\0" converted to a string
    // would be empty and shift all that follows.
    return u32(0) + u32(0) + u32(0) + str(name) + std::string(1, '\0') + u32(0) + u32(0) + u32(0) +
           std::string(1, has_script ? '\1' : '\0');
}

} // namespace

TEST(ScriptSceneObject, OnlyLuaNamesAreScriptClasses)
{
    struct Case {
        const char* name;
        bool lua;
    };
    // Dots may join several names, but each part needs at least one character and may not begin
    // with a digit. A trailing line break and letters outside ASCII are refused as well.
    for (const Case& c :
         {Case{"Door", true}, Case{"_door_2", true}, Case{"games.attic.Puzzle", true}, Case{"", false},
          Case{"2door", false}, Case{"a.2b", false}, Case{".a", false}, Case{"a.", false}, Case{"a..b", false},
          Case{"a b", false}, Case{"x() os.exit(1) --", false}, Case{"Door\n", false}, Case{"T\xc3\xbcr", false}})
        EXPECT_EQ(tovak::popcap_game::is_lua_name(c.name), c.lua) << c.name;
}

TEST(ScriptSceneObject, OneCreatorPerClassAndAnInstancePerObject)
{
    DoorWorld s;
    testsupport::MessageBoxRecorder boxes;
    s.run(start_script("door_1", ""));
    EXPECT_EQ(s.object("door_1")->script_class(), "door_1"); // an empty class is the name
    EXPECT_FALSE(s.object("door_1")->script());              // there is no such class: shown once
    EXPECT_EQ(boxes.boxes().size(), 1u);

    s.run(start_script("left", "Door", "l"));
    EXPECT_EQ(scripttest::eval("type(self_generated_function_create_script_Door)"), "function");
    // A creator that is there already is not made again: the second object calls this one.
    ASSERT_TRUE(scripttest::run("local made = self_generated_function_create_script_Door\n"
                                "creator_calls = 0\n"
                                "self_generated_function_create_script_Door = function()\n"
                                "    creator_calls = creator_calls + 1 return made() end"));
    s.run(start_script("right", "Door", "r"));
    EXPECT_EQ(scripttest::eval("creator_calls"), "1");
    ASSERT_TRUE(s.object("left")->script() && s.object("right")->script());
    EXPECT_NE(s.object("left")->script(), s.object("right")->script());
    EXPECT_EQ(door_log(), "create l;attach l;create r;attach r;"); // in a started scene at once

    // Started in a scene that has not started yet: at its first update.
    s.w.hall->detach();
    // Attached again without an update, the scene is not started. The new object gets its script
    // instance immediately, but its create and attach callbacks wait.
    s.w.hall->attach();
    s.run(start_script("late", "Door", "x"));
    EXPECT_EQ(door_log().find("create x"), std::string::npos);
    EXPECT_TRUE(s.object("late")->script());
    s.w.hall->update(0);
    // Searched for, not compared whole, since the log already holds the notes of the two earlier
    // objects.
    EXPECT_NE(door_log().find("create x;attach x;"), std::string::npos) << door_log();
}

TEST(ScriptSceneObject, ANameThatIsNoLuaNameRunsNothing)
{
    DoorWorld s;
    testsupport::MessageBoxRecorder boxes;
    // Pasted into generated source, this would call x, set the global "injected" and comment out
    // the rest of the line. Both globals staying nil shows that no such source ran.
    const std::string hostile = "x() injected = 1 --";
    s.run(start_script("h", hostile));
    // The object itself is still made and found by its name; it merely has no script.
    ASSERT_TRUE(s.object("h"));
    EXPECT_FALSE(s.object("h")->script());
    EXPECT_EQ(scripttest::eval("injected"), "nil");
    EXPECT_EQ(scripttest::eval("self_generated_function_create_script_x"), "nil");
    EXPECT_TRUE(boxes.boxes().empty()); // refused before the state sees it

    // A saved object naming it (a version 0 record takes its name as the class) fails to load.
    std::stringbuf bytes(version_0_record(hostile, true) + u32(0));
    tovak::io::IStream in(&bytes);
    Object loaded;
    // Loading may raise or just fail the stream. Either is accepted, as the checks below look at
    // the stream and the missing script.
    try {
        loaded.load(in);
    } catch (const tovak::Exception&) {
    }
    EXPECT_FALSE(in.good());
    EXPECT_FALSE(loaded.script());
    EXPECT_EQ(scripttest::eval("injected"), "nil");
}

TEST(ScriptSceneObject, ItsRecordAndItsReturn)
{
    DoorWorld s;
    s.run(start_script("door_1", "Door", "a"));
    const auto object = s.object("door_1");
    ASSERT_TRUE(object && object->script());
    const std::string bytes = saved(*object);
    // The scene script's block follows the has-script byte: its version, nothing of "Door" (no
    // own save, the built-in serialize), and that it hears events.
    const std::string head = u32(3) + u32(0) + u32(0) + str("door_1") + str("Door") + "\x01" + std::string(1, '\0') +
                             u32(0) + u32(0) + u32(0) + str("a") + u32(0) + u32(0) + "\x01";
    EXPECT_EQ(bytes, head + u32(0) + "\x01");
    // Strings carry a four-byte length: 12 for the leading words, 10 and 8 for the two names, 2
    // single bytes, 12 for three words, 5 for "a", 8 for two words and 1 for the has-script byte
    // make 58, and the script's block adds 5.
    EXPECT_EQ(bytes.size(), 63u);

    // Read back: the script's load, then at the scene's start its attach; no second create.
    scripttest::run("door_log = {}");
    // Notes the detach. The log was emptied just before, so it will show this removal, the load
    // and the later attach and nothing older.
    s.w.hall->remove_object(object.get());
    auto loaded = std::make_shared<Object>();
    std::stringbuf in_bytes(bytes);
    tovak::io::IStream in(&in_bytes);
    loaded->load(in);
    ASSERT_TRUE(in.good());
    ASSERT_TRUE(loaded->script());
    EXPECT_EQ(loaded->name(), "door_1");
    EXPECT_EQ(loaded->script_class(), "Door");
    // Comes from the record, and is what keeps the create callback from running a second time.
    EXPECT_TRUE(loaded->created());
    s.w.hall->add_object(loaded);
    EXPECT_EQ(door_log(), "detach a;load a;attach a;");

    // Version 0: the name is the class, created, no parameters.
    std::stringbuf old(version_0_record("Door", true) + u32(0) + "\x01");
    tovak::io::IStream old_in(&old);
    // The script's block appended above has the same five bytes as in the current record; only the
    // part before it differs between the versions.
    Object first;
    first.load(old_in);
    EXPECT_TRUE(old_in.good());
    EXPECT_EQ(first.script_class(), "Door");
    EXPECT_TRUE(first.created());
    EXPECT_EQ(first.param_1(), "");
    EXPECT_TRUE(first.script());
}

TEST(ScriptSceneObject, ARecordCutShortOrOfAClassThatIsGoneFails)
{
    DoorWorld s;
    // Unlike "Door", this class stores a value of its own. The same serialize function serves
    // saving and loading, because it assigns what the stream returns.
    ASSERT_TRUE(scripttest::run("class 'Keeper' (Script)\n"
                                "function Keeper:__init() Script.__init(self) self.n = 7 end\n"
                                "function Keeper:serialize(stream) self.n = stream:serialize(self.n) end\n"));
    s.run(start_script("k", "Keeper", "p"));
    auto target = s.add_renderable("lid", {5, 5}, 10, 10);
    // Adds an entry to the record, so that the cuts below also fall inside it. With speed 0 it
    // would not turn the object.
    s.object("k")->set_angle_target(target.get(), 1, {0, 0}, 0);
    const std::string whole = saved(*s.object("k"));
    // Tries each proper prefix, from the empty record to one that lacks just its last byte. The
    // object is new in each round, so nothing carries over from the cut before.
    for (size_t n = 0; n < whole.size(); ++n) {
        std::stringbuf cut(whole.substr(0, n));
        tovak::io::IStream in(&cut);
        Object object;
        try {
            object.load(in);
        } catch (const std::exception&) {
            // a stream that reports its end by raising is as good
        }
        EXPECT_FALSE(in.good()) << n;
    }
    // The whole record loads; without its class it fails the stream, with nothing read past it.
    {
        std::stringbuf bytes(whole);
        tovak::io::IStream in(&bytes);
        Object object;
        object.load(in);
        EXPECT_TRUE(in.good());
        EXPECT_TRUE(object.script());
    }
    testsupport::MessageBoxRecorder boxes;
    // From here on no new instance can be made, although the record still says that it has a
    // script.
    ASSERT_TRUE(scripttest::run("Keeper = nil"));
    std::stringbuf bytes(whole);
    tovak::io::IStream in(&bytes);
    Object object;
    try {
        object.load(in);
    } catch (const tovak::Exception&) {
    }
    EXPECT_FALSE(in.good());
    EXPECT_FALSE(object.script());
}

TEST(ScriptSceneObject, AngleTargetsTurnTheirObjectsAtTheirSpeed)
{
    struct Case {
        float angle, target, speed, dt;
        float expected;
        bool left; // the entry is still there
    };
    // An update turns by speed * dt and stops at the target. From 0 towards 1, 2 * 0.1 gives 0.2
    // and the entry stays; 20 * 0.1 = 2 would overshoot, so the angle becomes exactly 1 and the
    // entry goes. Turning down mirrors this, and speed 0 keeps both the angle and the entry.
    for (const Case& c :
         {Case{0.5f, 0.5f, 1, 0.1f, 0.5f, false}, Case{0, 1, 2, 0.1f, 0.2f, true}, Case{0, 1, 20, 0.1f, 1, false},
          Case{1, 0, 2, 0.1f, 0.8f, true}, Case{1, 0, 20, 0.1f, 0, false}, Case{0, 1, 0, 0.1f, 0, true}}) {
        // A new world for each case, so no earlier entry or log can influence the next.
        DoorWorld s;
        s.run(start_script("d", "Door"));
        auto lid = s.add_renderable("lid", {0, 0}, 10, 10);
        lid->set_angle(c.angle);
        const auto object = s.object("d");
        object->set_angle_target(lid.get(), c.target, {0, 0}, c.speed);
        object->set_angle_target(nullptr, 1, {0, 0}, 1); // passed over
        s.w.hall->update(c.dt);
        EXPECT_FLOAT_EQ(lid->angle(), c.expected) << c.angle << " to " << c.target;
        EXPECT_EQ(object->have_angle_target(lid.get()), c.left) << c.angle << " to " << c.target;
    }
}

TEST(ScriptSceneObject, CapturedObjectsFollowThePointerInsideThePlayArea)
{
    DoorWorld s;
    s.run(start_script("d", "Door"));
    const auto object = s.object("d");
    auto small = s.add_renderable("small", {10, 20}, 100, 50);
    auto big = s.add_renderable("big", {0, 0}, 1000, 700);
    object->capture_object(small.get()); // the pointer is at (0, 0): offset (10, 20)
    object->capture_object(big.get());
    object->capture_object(nullptr);
    object->on_mouse_move({5, 5});
    // The pointer plus the offset taken at the capture: 5 + 10 and 5 + 20.
    EXPECT_EQ(small->position(), Point(15, 25));
    object->on_mouse_move({790, 590}); // 800 x 600 without an application
    // Unbounded this would be (800, 610). The far limit is the area less the object's size: 800 -
    // 100 = 700 and 600 - 50 = 550.
    EXPECT_EQ(small->position(), Point(700, 550));
    // The same limit turns negative here: 800 - 1000 = -200 and 600 - 700 = -100.
    EXPECT_EQ(big->position(), Point(-200, -100)); // larger than the area: at its far edge
    EXPECT_FALSE(small->position_saveable());
    object->release_capture(small.get());
    // Shows that the released object no longer follows, and also brings the pointer back to (0,
    // 0), from which the next capture takes its offset.
    object->on_mouse_move({0, 0});
    EXPECT_EQ(small->position(), Point(700, 550));

    // In touch mode the object rides 100 pixels above the contact, from the first move on.
    kr::set_touch_mode(true);
    object->capture_object(small.get()); // the pointer still at (0, 0)
    // The mode is global, so it is switched off again at once. The capture has already taken it
    // up: the move below still lifts the object, from 550 to 450.
    kr::set_touch_mode(false);
    EXPECT_EQ(small->position(), Point(700, 550));
    object->on_mouse_move({0, 0});
    EXPECT_EQ(small->position(), Point(700, 450));

    // An object that left the scene is dropped from the entries, not touched.
    s.w.hall->remove_object(big.get());
    // Drops the test's own reference as well. Otherwise the object would live on and the move
    // below would not meet an entry whose object is gone.
    big.reset();
    object->on_mouse_move({1, 1});
    ASSERT_EQ(object->captured_objects().size(), 1u);
    EXPECT_EQ(object->captured_objects().begin()->first, small.get());
}

TEST(ScriptSceneObject, TurningWrapsIntoOneTurnForAnyAngle)
{
    // Near 1e9 neighbouring floats lie 64 apart, so taking off one turn at a time would never
    // change the value; the last angle is close to the largest float. Both ends of the range are
    // allowed.
    for (const float a : {-0.25f, 6.2831855f, 7.0f, -1e9f, 1e9f, 3.4e38f})
        EXPECT_TRUE(kr::wrap_script_angle(a) >= 0 && kr::wrap_script_angle(a) <= 6.2831855f) << a;
    EXPECT_FLOAT_EQ(kr::wrap_script_angle(-0.25f), 6.2831855f - 0.25f);
    // A full turn is kept as it is and does not become 0.
    EXPECT_EQ(kr::wrap_script_angle(6.2831855f), 6.2831855f);
    EXPECT_FLOAT_EQ(kr::wrap_script_angle(7.0f), 7.0f - 6.2831855f);

    DoorWorld s;
    s.run(start_script("d", "Door"));
    const auto object = s.object("d");
    auto wheel = s.add_renderable("wheel", {100, 100}, 10, 10);
    wheel->set_angle(1e9f);
    object->begin_rotate(wheel.get(), {0, 0}); // the pointer at (0, 0), above and left of the pivot
    object->on_mouse_move({200, 100});         // a quarter of a turn and more: a huge angle wrapped
    EXPECT_TRUE(wheel->angle() >= 0 && wheel->angle() <= 6.2831855f) << wheel->angle();
    // From straight above the pivot to its right, clockwise on the screen: a quarter turn back.
    object->end_rotate(wheel.get());
    wheel->set_angle(1);
    ASSERT_TRUE(s.w.hall->input_handler());
    // The turn is measured from the pointer position known to the input handler, so it has to be
    // set before the rotation begins.
    s.w.hall->input_handler()->set_cursor_position({100, 0}, false);
    object->begin_rotate(wheel.get(), {0, 0});
    object->on_mouse_move({200, 100});
    // With y growing downwards, the direction from the pivot goes from minus a quarter turn to 0,
    // so the angle rises from 1 to about 2.571.
    EXPECT_NEAR(wheel->angle(), 1 + 3.1415927f / 2, 1e-5);
    object->end_rotate(wheel.get());
    EXPECT_TRUE(object->rotating_objects().empty());
}

TEST(ScriptSceneObject, InputReachesTheScriptOnlyWhileAttachedAndNotLeaving)
{
    DoorWorld s;
    s.w.hall->detach();
    s.w.hall->attach(); // not started yet
    s.run(start_script("d", "Door", "d"));
    // A weak pointer, so that the test does not keep the object alive; the locks below last for
    // one statement each.
    std::weak_ptr<Object> object = s.object("d");
    object.lock()->on_key_down(1); // made, not attached
    s.w.hall->update(0);
    object.lock()->on_key_down(2);
    object.lock()->remove();
    object.lock()->on_key_down(3);
    // Keys 1 and 3 are missing: the first came before the attach, the other after remove(). There
    // is no detach yet either, since remove() just marks the object and its next update takes it
    // out.
    EXPECT_EQ(door_log(), "create d;attach d;key 2 d;");

    // The scene holds the last reference: the object lives to the end of its own update.
    s.w.hall->BaseScene::object_at(unsigned(s.w.hall->BaseScene::objects_count() - 1))->update(0);
    EXPECT_TRUE(object.expired());
    EXPECT_EQ(door_log(), "create d;attach d;key 2 d;detach d;");

    // Through the scene's walk as well.
    s.run(start_script("e", "Door", "e"));
    object = s.object("e");
    object.lock()->remove();
    // This time the scene is walking its list when the object leaves it, so the walk has to cope
    // with a list that shrinks.
    s.w.hall->update(0);
    EXPECT_TRUE(object.expired());
    EXPECT_FALSE(s.object("e"));
}

TEST(ScriptSceneObject, StoppedAndAttachedAgainItKeepsItsScript)
{
    DoorWorld s;
    s.run(start_script("d", "Door", "d"));
    auto* script = s.object("d")->script();
    ASSERT_TRUE(script);
    // With remove switched off, the object leaves the scene but is kept, which is why
    // attach_script can find it by name afterwards.
    s.run(named("stop_script", "d", "remove"));
    EXPECT_FALSE(s.object("d"));
    s.run(named("attach_script", "d"));
    ASSERT_TRUE(s.object("d"));
    // The same instance, not a new one of the same class, so whatever the script holds survives
    // the stop; the log accordingly shows one create and two attaches.
    EXPECT_EQ(s.object("d")->script(), script);
    EXPECT_EQ(door_log(), "create d;attach d;detach d;attach d;");
}

TEST(ScriptSceneObject, InDesignModeItsScriptDrawsOverTheSceneWhileAttached)
{
    DoorWorld s;
    std::vector<std::shared_ptr<tovak::popcap_game::BaseRenderable>> shown;
    std::vector<int> layers;
    // The callback writes to the two locals above by reference, so it has to be disconnected
    // before they go out of scope. Holding the renderable there also allows asking it after the
    // detach whether it is dead.
    const int connection = s.w.session.actions_dispatcher().connect(
        tovak::popcap_game::logic::actions::add_renderable(), [&](const tovak::popcap_game::logic::BaseAction& a) {
            const auto& added = static_cast<const kr::RenderableAction&>(a);
            shown.push_back(added.renderable);
            layers = {added.render_set, added.layer};
        });
    s.run(start_script("plain", "Door"));
    EXPECT_TRUE(shown.empty());
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", true);
    tovak::popcap::application_configuration().load_values();
    // The flag counts at the moment a script starts. It is global, so it is put back right after
    // this, and the object keeps its drawing all the same.
    s.run(start_script("d", "Door"));
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
    tovak::popcap::application_configuration().load_values();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::LuaDebugDrawRenderable>(shown[0]));
    EXPECT_EQ(layers, (std::vector<int>{2, 3}));
    EXPECT_FALSE(shown[0]->is_dead());
    s.w.hall->remove_object(s.object("d").get());
    EXPECT_TRUE(shown[0]->is_dead()); // taken off its layer at the detach
    s.w.session.actions_dispatcher().disconnect(connection);
}

TEST(ScriptSceneObject, ItsEntriesComeBackOnTheObjectsOfTheLoadedScene)
{
    DoorWorld s;
    s.run(start_script("d", "Door", "d"));
    auto lid = s.add_renderable("lid", {3, 4}, 10, 10); // stored after the script object: inside its record
    s.object("d")->set_angle_target(lid.get(), 2, {1, 1}, 0.5f);
    s.object("d")->capture_object(lid.get());
    std::stringbuf bytes;
    {
        // The writer ends with this block, before a reader is opened on the same buffer.
        tovak::io::OStream out(&bytes);
        // Saved through a pointer to the base class, the same type that the load below asks for.
        tovak::io::save_shared_ptr(out, std::shared_ptr<logic::BaseScene>(s.w.hall));
        ASSERT_TRUE(out.good());
    }
    tovak::io::IStream in(&bytes);
    std::shared_ptr<logic::BaseScene> loaded;
    tovak::io::load_shared_ptr(in, loaded);
    ASSERT_TRUE(in.good());
    auto scene = std::dynamic_pointer_cast<kr::KestrelRoadScene>(loaded);
    ASSERT_TRUE(scene);
    const auto object = scene->find_script_object("d");
    ASSERT_TRUE(object && object->script());
    std::shared_ptr<kr::RenderableSceneObject> loaded_lid;
    // Looks the object up in the loaded scene's own list, because the first "lid" still exists and
    // belongs to the old scene.
    for (unsigned i = 0; i < scene->BaseScene::objects_count(); ++i)
        if (auto r = std::dynamic_pointer_cast<kr::RenderableSceneObject>(scene->BaseScene::object_at(i)))
            loaded_lid = r->name() == "lid" ? r : loaded_lid;
    ASSERT_TRUE(loaded_lid);
    ASSERT_EQ(object->angle_targets().size(), 1u);
    // The entry and the scene's list have to share one object. A second copy made for the entry
    // would be turned without anything on the screen moving.
    EXPECT_EQ(object->angle_targets().begin()->first, loaded_lid.get());
    EXPECT_FLOAT_EQ(object->angle_targets().begin()->second.speed, 0.5f);
    ASSERT_EQ(object->captured_objects().size(), 1u);
    EXPECT_EQ(object->captured_objects().begin()->first, loaded_lid.get());
}
