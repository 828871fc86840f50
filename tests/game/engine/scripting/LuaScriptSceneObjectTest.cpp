// Scene scripts: a Lua class derived from "Script" started by the scene's "start_script", its
// controllers and renderables stepped with the scene, its values kept in the saved game.
#include "ScriptTestState.h"

#include "game/engine/base/data/EngineActions.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/logic/User.h"
#include "support/GlobalGuard.h"
#include "support/engine/life/LifeWorld.h"

#include "tovak/Exception.h"
#include "tovak/Factory.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>
#include <luabind/luabind.hpp>

#include <atomic>
#include <memory>
#include <sstream>

using namespace lifetest;

namespace {

// The counters show which callbacks ran and how often. The base __init has to be called first, as
// luabind requires of a derived class. on_create starts one controller on a scene object and one
// on a renderable without a picture, so both kinds are stepped. load must read in the order in
// which save writes: the updates, then the parameter.
const char* counting_script = R"(
class 'CountingScript' (Script)
function CountingScript:__init()
    Script.__init(self)
    self.updates = 0
    self.created = 0
    self.attached = 0
    self.detached = 0
end
function CountingScript:on_create()
    self.created = self.created + 1
    self.mover = self:create_controller(self:scene():object('key'))
    self.mover:move(Position(64, 32), 1)
    self.glow = self:add_renderable('missing')
    self.glow:set_alpha(0)
    self:create_controller(self.glow):alpha(1, 0.5)
end
function CountingScript:on_attach() self.attached = self.attached + 1 end
function CountingScript:on_detach() self.detached = self.detached + 1 end
function CountingScript:on_update(elapsed) self.updates = self.updates + 1 end
function CountingScript:save(stream) stream:save(self.updates) stream:save(self:param_2()) end
function CountingScript:load(stream) self.updates = stream:load() self.saved_param = stream:load() end
)";

// Builds the action by which a scene starts a script: the name the object gets in the scene, the
// Lua class to make and one parameter, empty unless given.
NamedProperties start_script(const char* name, const char* class_name, const char* param_2 = "")
{
    NamedProperties action(tovak::BasicStrDup(std::string("start_script")));
    action.set_text(tovak::BasicStrDup(std::string("name")), name);
    action.set_text(tovak::BasicStrDup(std::string("class_name")), class_name);
    action.set_text(tovak::BasicStrDup(std::string("param_2")), param_2);
    return action;
}

// Reads a number straight from the Lua instance. The object must have a script, and the cast
// throws if the field is missing or no number.
int field(kr::LuaScriptSceneObject& object, const char* name)
{
    return luabind::object_cast<int>(object.script()->script()[name]);
}

struct ScriptWorld {
    // The order matters: "Script" must be registered before a class can derive from it, and the
    // key must be in the scene before a script starts, because on_create looks it up by name.
    ScriptWorld()
    {
        L = scripttest::state();
        kr::register_script_game_classes(L);
        std::string error;
        // An EXPECT and not an ASSERT, since the latter returns from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(scripttest::run(counting_script, &error)) << error;
        w.load("hall", "<root><scenes><hall><objects/></hall></scenes></root>");
        w.enter();
        w.hall->attach();
        key->set_position(tovak::math::Point2<float>(0, 0));
        w.hall->add_object(key);
        w.hall->update(0); // started: objects added from now on start at once
    }
    // Detaching while all members still exist lets the scripts get their detach call with the
    // world intact.
    ~ScriptWorld() { w.hall->detach(); }
    // Sends the action over the session's bus, so the scene handles it as it would one from the
    // game.
    void run(const NamedProperties& action)
    {
        w.session.actions_dispatcher().dispatch(tovak::popcap_game::logic::CustomActionEvent(action));
    }
    std::shared_ptr<kr::LuaScriptSceneObject> script(const std::string& name) const
    {
        return w.hall->find_script_object(name);
    }

    lua_State* L = nullptr;
    LifeWorld w;
    // Shared with the scene. A test that wants the object gone has to reset this pointer too.
    std::shared_ptr<kr::RenderableSceneObject> key = std::make_shared<kr::RenderableSceneObject>("key", 0);
};

} // namespace

TEST(LuaScriptSceneObject, StartsOnceStepsItsControllersAndCountsItsFrames)
{
    ScriptWorld s;
    s.run(start_script("mover", "CountingScript", "two"));
    // The second start has the same name and an empty parameter. That the parameter below is still
    // "two" shows that the running script was neither replaced nor changed.
    s.run(start_script("mover", "CountingScript")); // running already: nothing
    const auto object = s.script("mover");
    ASSERT_TRUE(object);
    ASSERT_TRUE(object->script());
    // Counted from zero here, while the script calls the same value param_2.
    EXPECT_EQ(object->param(1), "two");
    EXPECT_EQ(field(*object, "created"), 1);
    EXPECT_EQ(field(*object, "attached"), 1);
    EXPECT_EQ(object->script()->object_controllers().size(), 1u);
    ASSERT_EQ(object->script()->renderables().size(), 1u);
    EXPECT_FALSE(object->script()->renderables().front()->exist()); // no such picture

    // 32 steps of 1/64 are half a second, and 1/64 is exact in binary, so the position can be
    // compared for equality. Half of the way to 64, 32 is 32, 16. The glow's fade of 0.5 seconds
    // ends at the same moment.
    for (int i = 0; i < 32; ++i)
        s.w.hall->update(1.0f / 64);
    EXPECT_EQ(s.key->position_f(), tovak::math::Point2<float>(32, 16)); // half way
    EXPECT_FLOAT_EQ(object->script()->renderables().front()->alpha(), 1);
    // The fade has ended but its controller stays, as the renderable is still there.
    EXPECT_TRUE(object->script()->renderable_controllers().size() == 1u);
    for (int i = 0; i < 32; ++i)
        s.w.hall->update(1.0f / 64);
    EXPECT_EQ(s.key->position_f(), tovak::math::Point2<float>(64, 32));
    // Twice 32 updates: each step of the scene calls the script once.
    EXPECT_EQ(field(*object, "updates"), 64);

    s.w.hall->remove_object(s.key.get());
    s.key.reset();
    // A full collection is needed because the object a script got from the scene is held by a Lua
    // value until that value is collected.
    ASSERT_TRUE(scripttest::run("collectgarbage()")); // the script's own references to it
    s.w.hall->update(0);                              // the controller finds its object gone
    s.w.hall->update(0);                              // and is dropped
    EXPECT_TRUE(object->script()->object_controllers().empty());
}

TEST(LuaScriptSceneObject, TheClassIsOnlyLookedUpNeverRun)
{
    ScriptWorld s;
    testsupport::MessageBoxRecorder boxes;
    // A class that does not exist, a piece of code that would set a global if it were run, and a
    // path into a table. Each is taken as one global name, finds nothing and leaves an object
    // without a script.
    for (const char* name : {"NoSuchClass", "CountingScript() injected = 1 --", "os.exit"}) {
        s.run(start_script(name, name));
        const auto object = s.script(name);
        ASSERT_TRUE(object) << name;
        EXPECT_FALSE(object->script()) << name;
    }
    // The assignment in the second name never ran.
    EXPECT_EQ(scripttest::eval("injected"), "nil");
    // A global that makes no script object gives none either.
    ASSERT_TRUE(scripttest::run("function NotAScript() return 5 end"));
    // The name does exist this time, but calling it yields a number and not a script instance.
    s.run(start_script("plain", "NotAScript"));
    EXPECT_FALSE(s.script("plain")->script());
    s.w.hall->update(0.1f); // objects without a script pass the frame by
}

TEST(LuaScriptSceneObject, AnUpdateThatRunsTooLongFailsAndTheSceneGoesOn)
{
    ScriptWorld s;
    // The count goes up before the long loop, so it tells how often the callback was entered even
    // though it never returns normally.
    ASSERT_TRUE(scripttest::run("class 'Runaway' (Script)\n"
                                "function Runaway:__init() Script.__init(self) self.updates = 0 end\n"
                                "function Runaway:on_update(elapsed)\n"
                                "    self.updates = self.updates + 1\n"
                                "    local i = 0 while i < 1e8 do i = i + 1 end\n"
                                "end\n"));
    s.run(start_script("runaway", "Runaway"));
    // A second, well-behaved script in the same scene, to show that a failure stays with the
    // script that caused it.
    s.run(start_script("counter", "CountingScript"));
    // The clock moves a millisecond whenever it is read, as if the loop took that long.
    auto now = std::make_shared<std::atomic<int64_t>>(0);
    // Installed only after both scripts have started, so their on_create does not run against the
    // fast clock. The counter is shared because the function object may be copied, and all copies
    // must advance one clock.
    testsupport::Replaced<win32::TimeSource> clock(win32::set_time_source, [now] { return now->fetch_add(1'000'000); });
    testsupport::MessageBoxRecorder boxes;
    s.w.hall->update(0.1f);
    // One box, from the runaway alone. The counter's short update stays within the limit on the
    // same clock.
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Lua Error");
    EXPECT_NE(boxes.boxes()[0].text.find("script ran too long: on_update"), std::string::npos) << boxes.boxes()[0].text;
    // The failed script is called no more; the others go on.
    s.w.hall->update(0.1f);
    EXPECT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(field(*s.script("runaway"), "updates"), 1);
    // Both updates reached it, including the one in which the other script failed.
    EXPECT_EQ(field(*s.script("counter"), "updates"), 2);
}

TEST(LuaScriptSceneObject, TheScriptsValuesComeBackWithoutASecondCreate)
{
    ScriptWorld s;
    s.run(start_script("mover", "CountingScript", "two"));
    const auto object = s.script("mover");
    // Five updates give the saved count a value that a fresh script, which starts at 0, could not
    // show.
    for (int i = 0; i < 5; ++i)
        s.w.hall->update(0.1f);
    std::stringbuf bytes;
    {
        tovak::io::OStream out(&bytes);
        // Saved while the scene is still attached, so the detach below cannot change what is in
        // the record.
        object->save(out);
    }
    s.w.hall->detach();
    EXPECT_EQ(field(*object, "detached"), 1);

    tovak::io::IStream in(&bytes);
    auto loaded = std::make_shared<kr::LuaScriptSceneObject>();
    // Loading makes a new Lua instance from the stored class name and then hands it the stream. No
    // scene is needed for that.
    loaded->load(in);
    ASSERT_TRUE(loaded->script());
    EXPECT_EQ(loaded->name(), "mover");
    EXPECT_EQ(loaded->script_class(), "CountingScript");
    EXPECT_EQ(loaded->param(1), "two");
    EXPECT_EQ(field(*loaded, "updates"), 5);
    // The script wrote its parameter as the second value, so finding it here shows that both
    // values were read back in order.
    EXPECT_EQ(luabind::object_cast<std::string>(loaded->script()->script()["saved_param"]), "two");
    s.w.hall->attach();
    // Both objects are called "mover", so the old one leaves before the loaded one joins.
    s.w.hall->remove_object(object.get());
    s.w.hall->add_object(loaded);
    s.w.hall->update(0);
    EXPECT_EQ(field(*loaded, "created"), 0); // on_create ran in the first life only
    // The script does not save this counter, so it began at 0 and the 1 comes from the new start.
    EXPECT_EQ(field(*loaded, "attached"), 1);
}

TEST(LuaScriptSceneObject, ANewerRecordIsRefused)
{
    std::stringbuf bytes;
    {
        tovak::io::OStream out(&bytes);
        // The stream holds nothing but the version. The refusal must come from that number, before
        // the rest of the record is read.
        out.write_i32_le(4);
    }
    tovak::io::IStream in(&bytes);
    kr::LuaScriptSceneObject object;
    EXPECT_THROW(object.load(in), tovak::io::IOVersionException);
}

TEST(LuaScriptSceneObject, TheSceneHandsOutItsScriptsAndItsInventory)
{
    ScriptWorld s;
    s.run(start_script("mover", "CountingScript"));
    // A plain pointer that Lua does not own, so the global is set back to nil before the world is
    // destroyed.
    luabind::globals(s.L)["scene"] = &s.w.hall->script_wrapper();
    // A field set in Lua can be read through the result, which a wrapper around the object would
    // not offer.
    EXPECT_EQ(scripttest::eval("scene:script('mover').created"), "1"); // the script instance itself
    EXPECT_EQ(scripttest::eval("scene:script('none')"), "nil");
    EXPECT_EQ(scripttest::eval("scene:inventory_items_count()"), "0"); // no inventory
    auto inventory = std::make_shared<enginetest::InventoryGameObject>();
    inventory->add_item("key", "key");
    s.w.game->add_game_object(inventory);
    EXPECT_EQ(scripttest::eval("scene:inventory_items_count()"), "1");
    // Inventory items count from zero, unlike the scene's objects, which count from one.
    EXPECT_EQ(scripttest::eval("scene:inventory_item_name(0)"), "key");
    std::string error;
    // An index past the end raises a Lua error that ends the chunk, and the expected text is part
    // of the check.
    EXPECT_FALSE(scripttest::run("scene:inventory_item_name(1)", &error));
    EXPECT_NE(error.find("invalid vector<T> subscript"), std::string::npos) << error;
    luabind::globals(s.L)["scene"] = luabind::nil;
}

namespace {

// Each callback writes one line into a log, so a single comparison shows which calls came, with
// what values and in what order. The listening is asked for in on_attach and not in on_create, so
// it is set up again at each attach. "bell" is asked for twice to show that one event still gives
// one call.
const char* listening_script = R"(
class 'ListeningScript' (Script)
function ListeningScript:__init()
    Script.__init(self)
    self.log = {}
end
function ListeningScript:note(text) table.insert(self.log, text) end
function ListeningScript:on_attach()
    self:listen_event('bell')
    self:listen_event('bell')
    self:listen_event('game_button_open') -- answered by the wrapper already: still once
    self:listen_custom_event('ring')
end
function ListeningScript:on_mouse_move() self:note('move') end
function ListeningScript:on_lb_down() self:note('down') end
function ListeningScript:on_lb_up() self:note('up') end
function ListeningScript:on_touch_down(id, p) self:note('touch down ' .. id .. ' ' .. p:x() .. ',' .. p:y()) end
function ListeningScript:on_touch_move(id, p) self:note('touch move ' .. id) end
function ListeningScript:on_touch_up(id, p) self:note('touch up ' .. id) end
function ListeningScript:on_key_down(key) self:note('key down ' .. key) end
function ListeningScript:on_key_up(key) self:note('key up ' .. key) end
function ListeningScript:on_event(name) self:note('event ' .. name) end
function ListeningScript:on_custom_event(record) self:note('custom ' .. record:name() .. ' ' .. record:string('loud')) end
function ListeningScript:on_button(name) self:note('button ' .. name) end
function ListeningScript:on_use_inventory_item(item, target) self:note('use ' .. item .. ' on ' .. target) end
)";

// Copies the values into C++ strings, in the order of the table's iteration. The comparisons rely
// on this being the order in which the script noted them.
std::vector<std::string> log_of(kr::LuaScriptSceneObject& object)
{
    std::vector<std::string> log;
    for (luabind::iterator i(object.script()->script()["log"]), end; i != end; ++i)
        log.push_back(luabind::object_cast<std::string>(*i));
    return log;
}

} // namespace

TEST(LuaScriptSceneObject, InputAndTheActionsItListensToReachTheScriptWhileAttached)
{
    ScriptWorld s;
    std::string error;
    ASSERT_TRUE(scripttest::run(listening_script, &error)) << error;
    s.run(start_script("ears", "ListeningScript"));
    const auto object = s.script("ears");
    ASSERT_TRUE(object && object->script());

    // The scene's input, as its handler hands it over.
    object->on_mouse_move({1, 2});
    object->on_lb_down({1, 2});
    object->on_lb_up({1, 2});
    object->on_touch_down(3, {30, 40});
    object->on_touch_move(3, {31, 40});
    object->on_touch_up(3, {31, 40});
    object->on_key_down(65);
    object->on_key_up(65);

    namespace logic = tovak::popcap_game::logic;
    auto& bus = s.w.session.actions_dispatcher();
    bus.dispatch(logic::BaseAction(logic::ActionId("bell")));
    bus.dispatch(logic::BaseAction(logic::ActionId("whistle"))); // not listened to
    // A custom action carries its own named values, which the script reads from the record, here
    // "loud".
    NamedProperties ring(tovak::BasicStrDup(std::string("ring")));
    ring.set_text(tovak::BasicStrDup(std::string("loud")), "yes");
    s.run(ring);
    // A custom action the script did not ask for must leave no line in the log.
    s.run(NamedProperties(tovak::BasicStrDup(std::string("knock"))));
    // The event reaches the script at once, and the button's name is stored at once, but on_button
    // waits for the next update. That is why "button lever" is the last line, after the inventory
    // actions sent later.
    bus.dispatch(logic::TextEvent(logic::ActionId("game_button_open"), "lever"));
    auto item = std::make_shared<enginetest::InventoryItemGameObject>("coin");
    bus.dispatch(kr::UseInventoryItemAction(logic::ActionId("use_inventory_item"), item, s.key));
    // Without a target the script gets an empty name, which leaves the line ending in a space.
    bus.dispatch(kr::UseInventoryItemAction(logic::ActionId("use_inventory_item"), item, nullptr));
    EXPECT_EQ(object->script()->last_button(), "lever");
    s.w.hall->update(0); // the button's own call comes with the update
    // Sixteen lines. The inventory actions arrive although the script never listened to them: each
    // gives the general event first and then the callback of its own.
    EXPECT_EQ(log_of(*object),
              (std::vector<std::string>{"move", "down", "up", "touch down 3 30,40", "touch move 3", "touch up 3",
                                        "key down 65", "key up 65", "event bell", "custom ring yes",
                                        "event game_button_open", "event use_inventory_item", "use coin on key",
                                        "event use_inventory_item", "use coin on ", "button lever"}));

    // Detached, it hears only its custom actions; attached again, it listens anew from its attach.
    s.w.hall->detach();
    bus.dispatch(logic::BaseAction(logic::ActionId("bell")));
    s.run(ring);
    // 16 lines and one more for the custom action. The bell sent while detached left none.
    EXPECT_EQ(log_of(*object).size(), 17u);
    EXPECT_EQ(log_of(*object).back(), "custom ring yes");
    s.w.hall->attach();
    s.w.hall->update(0); // the scene's start attaches it
    bus.dispatch(logic::BaseAction(logic::ActionId("bell")));
    EXPECT_EQ(log_of(*object).back(), "event bell");
    EXPECT_EQ(log_of(*object).size(), 18u);
}

TEST(LuaScriptSceneObject, GameScriptsAnswerTheGamesInputAndSteps)
{
    ScriptWorld s;
    std::string error;
    ASSERT_TRUE(scripttest::run(R"(
class 'Stepper' (GlobalScript)
function Stepper:__init() GlobalScript.__init(self) self.log = '' end
function Stepper:on_touch_up(id, p) self.log = self.log .. 'touch ' .. id .. ' ' .. p:x() .. ';' end
function Stepper:on_key_down(key) self.log = self.log .. 'key ' .. key .. ';' end
function Stepper:on_bot_step() return true end
function Stepper:on_hint_step() return 1 end
)",
                                &error))
        << error;
    luabind::object instance;
    // The instance owns the script, so it stays in scope while the pointer is used.
    auto* script = kr::create_script_instance<kr::LuaGameScriptWrapper>(s.L, "Stepper", instance);
    ASSERT_TRUE(script);
    // The calls go through the engine's interface, as the game makes them, and have to find the
    // Lua methods from there.
    kr::GameScript& game_script = *script;
    game_script.on_touch_up(2, {7, 8});
    game_script.on_key_down(13);
    game_script.on_lb_down(); // no such callback: nothing
    EXPECT_TRUE(game_script.on_bot_step());
    // The script returns 1, which Lua would count as true in a condition. Here only the boolean
    // itself is accepted.
    EXPECT_FALSE(game_script.on_hint_step()); // only true is a yes
    EXPECT_EQ(luabind::object_cast<std::string>(instance["log"]), "touch 2 7;key 13;");
    // A callback the class does not define is passed over and does not mark the script as failed.
    EXPECT_FALSE(script->failed());
}

namespace {

// A script whose "save" raises once told to: what it wrote before the error would stand in the
// saved game as its whole record, and the next objects would be read from the wrong place.
const char* breaking_script = R"(
class 'BreakingScript' (Script)
function BreakingScript:__init() Script.__init(self) self.broken = false end
function BreakingScript:save(stream)
    stream:save(7)
    if self.broken then error('the saving broke') end
    stream:save(8)
end
function BreakingScript:load(stream) self.a = stream:load() self.b = stream:load() end
)";

// A minimal saved game around one script object. The serial is written after the script, so a
// record of the wrong length would spoil it on loading, and its value tells which save was read
// back.
class ScriptSlotGame : public logic::BaseGame, public kr::SlotNamed {
public:
    void save(tovak::io::OStream& out) const override
    {
        out.write_u32_le(0);
        tovak::io::save_shared_ptr(out, script);
        out.write_u32_le(serial);
    }
    void load(tovak::io::IStream& in) override
    {
        // Read only to move past it, as the record has a single form.
        uint32_t version = 0;
        in.read_u32_le(version);
        tovak::io::load_shared_ptr(in, script);
        in.read_u32_le(serial);
    }
    // Must match the name given to the factory below, by which a loaded record finds its type.
    const char* class_name() const override { return "class lifetest::ScriptSlotGame"; }
    const std::string& slot_name() const override { return slot; }
    std::shared_ptr<kr::LuaScriptSceneObject> script;
    uint32_t serial = 0;
    // Names the folder of the saves, "1/games/s" for the user with id 1.
    std::string slot = "s";
};

// Registered when the program starts, before a test can load such a game.
tovak::Factory<ScriptSlotGame> script_slot_game_factory("class lifetest::ScriptSlotGame");

} // namespace

TEST(LuaScriptSceneObject, AScriptWhoseSaveFailsFailsTheStreamAndTheSavedGame)
{
    ScriptWorld s;
    std::string error;
    ASSERT_TRUE(scripttest::run(breaking_script, &error)) << error;
    testsupport::MessageBoxRecorder boxes;
    s.run(start_script("breaker", "BreakingScript"));
    const auto object = s.script("breaker");
    ASSERT_TRUE(object && object->script());

    testsupport::TempDir profiles;
    kr::KestrelRoadGameSession session(profiles.path());
    auto user = std::make_shared<logic::User>(u"Ann", "1");
    auto game = std::make_shared<ScriptSlotGame>();
    // The saved game shares the object that runs in the scene, so breaking the live script breaks
    // the next save.
    game->script = object;
    // Two good saves fill both files of the slot, so the failing ones below have two copies to
    // leave alone.
    for (uint32_t serial : {1u, 2u}) {
        game->serial = serial;
        ASSERT_TRUE(session.save_game(game, user, false));
    }
    const std::string folder = profiles.file("1/games/s");
    const std::vector<std::string> files = testsupport::list_folder(folder);
    EXPECT_EQ(files, (std::vector<std::string>{"game.sav", "game1.sav"}));
    // Name and bytes go into one string per file, so a rename, a swap or a new file shows up as
    // well as a changed byte.
    auto contents = [&] {
        std::vector<std::string> bytes;
        for (const std::string& name : testsupport::list_folder(folder))
            bytes.push_back(name + ":" + testsupport::read_file(folder + "/" + name));
        return bytes;
    };
    const std::vector<std::string> before = contents();

    luabind::object instance = object->script()->script();
    // The instance is a reference to the live Lua object, so its next save raises, after the 7 has
    // been written.
    instance["broken"] = true;
    // On a plain stream the failure shows in its state.
    std::stringbuf bytes;
    tovak::io::OStream out(&bytes);
    // The error does not come out as an exception. The caller has to look at the stream's state.
    object->save(out);
    EXPECT_FALSE(out.good());
    // Through the session: no save, and the copies on disk stay as they were, however often it is tried.
    for (uint32_t serial : {3u, 4u, 5u}) {
        game->serial = serial;
        EXPECT_FALSE(session.save_game(game, user, false)) << serial;
        EXPECT_TRUE(contents() == before) << serial; // the same names, byte for byte
    }
    // The newest good save comes back: serial 2, not one of the refused 3 to 5.
    auto loaded = std::dynamic_pointer_cast<ScriptSlotGame>(session.load_game("s", user, false));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->serial, 2u);
    ASSERT_TRUE(loaded->script && loaded->script->script());
    // The 8 is written after the point where the broken script stops, so reading it shows that the
    // record is whole.
    EXPECT_EQ(luabind::object_cast<int>(loaded->script->script()->script()["b"]), 8);
}
