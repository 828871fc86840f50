// The engine scene's action handler: the clicked object's actions and their statistics event, the
// custom commands over the scene's objects and sub-managers, delegation to a scene on the stack,
// and script calls that fail.
#include "support/engine/life/LifeWorld.h"
#include "tests/support/engine/scene/SceneTestObjects.h"

#include "app/Configuration.h"
#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/scene/SceneCommands.h"
#include "game/engine/objects/PhantomOwnerSceneObject.h"
#include "game/engine/objects/SceneHelperObjects.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/SoundsSceneObject.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/engine/support/DeepLevelMapControl.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Constants.h"
#include "game/logic/GameObjects.h"
#include "game/logic/LuaGameWrapper.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Control.h"

#include "ScriptTestState.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <map>
#include <sstream>
#include <utility>

namespace {

using namespace lifetest;
namespace ids = tovak::popcap_game::ids;
using tovak::BasicStrDup;
using Values = std::initializer_list<std::pair<const char*, const char*>>;

// Builds the record a custom command travels in: the record's own name is the command, and each
// pair becomes a text property. Values stay text here, so numbers, flags and points are parsed by
// whatever handles the command.
NamedProperties command(const char* name, Values values)
{
    NamedProperties record{BasicStrDup(std::string(name))};
    for (const auto& [key, value] : values)
        record.set_text(BasicStrDup(std::string(key)), value);
    return record;
}

// Notes the order in which objects become visible.
struct Shown : scenetest::Renderable {
    // The log is borrowed and must outlive the object; a null log switches the recording off.
    Shown(const std::string& name, std::vector<std::string>* log) : Renderable(name, 1), log(log) {}
    void on_visibility_changed(bool old_visible) override
    {
        // The base class goes first, then the change is judged by comparing the old state with the
        // new. Only a step from hidden to visible is noted, so hiding an object during setup
        // leaves the log empty.
        scenetest::Renderable::on_visibility_changed(old_visible);
        if (is_visible() && !old_visible && log)
            log->push_back(name());
    }
    std::vector<std::string>* log;
};

// Gives each test a fresh world and sends commands through the session's dispatcher, as a game
// would. The scene's hooks are static, shared by all scenes, so the fixture installs them on
// construction and empties them on destruction. A test has to call world.enter() before run(),
// since the scene listens while it is attached.
struct Handler : ::testing::Test {
    Handler()
    {
        // The hook captures this, so it must not stay installed once the fixture is gone.
        hooks.statistics = [this](const std::string& e) { events.push_back(e); };
        kr::KestrelRoadScene::set_hooks(hooks);
    }
    // Without this reset the static hooks would keep pointing at a destroyed fixture, and at the
    // locals that some tests capture by reference, when the next test uses a scene.
    ~Handler() override { kr::KestrelRoadScene::set_hooks({}); }

    // Dispatching is synchronous as the tests use it: effects that don't wait for an update can be
    // checked on the next line.
    void run(const char* name, Values values = {})
    {
        world.session.actions_dispatcher().dispatch(logic::CustomActionEvent(command(name, values)));
    }
    // T needs a constructor taking a name and a number. The visibility is set after the object has
    // joined the hall, so the change happens to an object that already has its scene.
    template <class T = scenetest::Renderable>
    std::shared_ptr<T> add(const std::string& name, bool visible = true)
    {
        auto object = std::make_shared<T>(name, 1);
        world.hall->add_object(object);
        object->set_visible(visible);
        return object;
    }

    // Members die in reverse order, so the world goes last. The destructor's body has emptied the
    // hooks by then, and the world's teardown can't write to the events vector after it has died.
    LifeWorld world;
    std::vector<std::string> events;
    kr::KestrelRoadScene::Hooks hooks;
};

TEST_F(Handler, ShowObjectShowsTheListInOrderAndSkipsWhatAClosedContainerHolds)
{
    world.enter();
    std::vector<std::string> shown;
    // The objects join as a, b, cup while the command below names b before a. The expected log b,
    // a therefore proves that the order of the list counts, not the order in the scene.
    for (const char* name : {"a", "b", "cup"}) {
        auto object = std::make_shared<Shown>(name, &shown);
        world.hall->add_object(object);
        object->set_visible(false);
    }
    auto chest = std::make_shared<kr::ContainerSceneObject>("chest", 3);
    world.hall->add_object(chest);
    // The chest holds its items by name; the cup itself stays an object of the hall, which is why
    // a lookup in the hall still finds it.
    chest->items().insert("cup");

    // The unknown name in the middle is passed over and does not end the list: a still gets shown
    // after it.
    run("show_object", {{"name", "b; missing; a"}});
    EXPECT_EQ(shown, (std::vector<std::string>{"b", "a"}));

    run("show_object", {{"name", "cup"}});
    EXPECT_EQ(shown.size(), 2u) << "held by a closed container";
    run("show_object", {{"name", "cup"}, {"container_name", ""}});
    EXPECT_EQ(shown.back(), "cup") << "any container_name shows it";

    run("hide_object", {{"name", "cup"}});
    EXPECT_FALSE(kr::find_scene_object<kr::RenderableSceneObject>(*world.hall, "cup")->is_visible())
        << "hiding never looks at containers";
}

// Showing an owner leads to a second show_object command that names all its phantoms in one list,
// with the show_time of the first command carried over.
TEST_F(Handler, APhantomOwnerShowsItsPhantomsThroughOneCommand)
{
    world.enter();
    auto owner = std::make_shared<kr::PhantomOwnerSceneObject>("owner", 1);
    world.hall->add_object(owner);
    // All three join under the same name p. The names expected below show that the owner renames
    // them after itself and numbers them from 1, which keeps them distinct for lookups by name.
    for (int i = 0; i < 3; ++i)
        owner->add_phantom(std::make_shared<scenetest::Renderable>("p", 1));
    // Entering the scene may have posted commands of its own. After the clearing, fired[0] is the
    // command sent here and fired[1] the one the owner added.
    world.fired.clear();
    run("show_object", {{"name", "owner"}, {"show_time", "0.7"}});
    ASSERT_EQ(world.fired.size(), 2u);
    std::string names, time;
    world.fired[1].get_text(BasicStrDup(std::string("name")), names);
    world.fired[1].get_text(BasicStrDup(std::string("show_time")), time);
    EXPECT_EQ(world.fired[1].name.str(), "show_object");
    EXPECT_EQ(names, "owner_phantom_1; owner_phantom_2; owner_phantom_3");
    EXPECT_EQ(time, "0.7");

    auto empty = std::make_shared<kr::PhantomOwnerSceneObject>("lonely", 1);
    world.hall->add_object(empty);
    world.fired.clear();
    run("show_object", {{"name", "lonely"}});
    EXPECT_EQ(world.fired.size(), 1u) << "no phantoms, nothing run";
}

// remove_object leaves the object in the scene until the next update. A restore in between finds
// it still present and so creates no second vase, but it doesn't cancel the removal either: the
// update still takes the vase out.
TEST_F(Handler, ARemovalWaitsForTheUpdateSoARestoreBeforeItBuildsNothing)
{
    world.enter();
    auto vase = add("vase");
    // The qualified call takes BaseScene's own count and bypasses anything a derived scene might
    // put in its place.
    const size_t count = world.hall->BaseScene::objects_count();
    run("remove_object", {{"name", "vase"}});
    run("restore_object", {{"name", "vase"}});
    EXPECT_EQ(world.hall->BaseScene::objects_count(), count);
    EXPECT_EQ(vase->owner(), world.hall.get());
    // The pending removal is carried out here: the vase loses its owner and the count drops by
    // one.
    world.hall->update(0.01f);
    EXPECT_EQ(vase->owner(), nullptr);
    EXPECT_EQ(world.hall->BaseScene::objects_count(), count - 1);
}

// Follows one script name through its life: started, started again while running, stopped but
// kept, brought back, stopped for good and made anew.
TEST_F(Handler, ScriptsStartOnceAndAStoppedOneComesBackWithItsParameters)
{
    world.enter();
    run("start_script", {{"name", "bird"}, {"class_name", ""}, {"param_1", "x"}, {"param_2", "y"}});
    // The name is already running, so this command neither adds a second script nor changes the
    // class of the first.
    run("start_script", {{"name", "bird"}, {"class_name", "Other"}});
    auto bird = world.hall->find_script_object("bird");
    ASSERT_TRUE(bird);
    EXPECT_EQ(world.hall->script_objects().size(), 1u);
    EXPECT_EQ(bird->script_class(), "bird") << "an empty class is the name";
    EXPECT_EQ(bird->param_2(), "y");
    EXPECT_EQ(bird->param_3(), "");

    // With remove set to false the script no longer counts as running, but the object is kept
    // under its name for a later start.
    run("stop_script", {{"name", "bird"}, {"remove", "false"}});
    EXPECT_FALSE(world.hall->find_script_object("bird"));
    // The kept object comes back as it was. The class and the parameter given here are ignored, so
    // param_1 is still x and not z.
    run("start_script", {{"name", "bird"}, {"class_name", "Other"}, {"param_1", "z"}});
    EXPECT_EQ(world.hall->find_script_object("bird"), bird);
    EXPECT_EQ(bird->param_1(), "x");
    // Once the script runs again it is no longer among the named scripts, so one script isn't held
    // in both places.
    EXPECT_TRUE(world.hall->named_scripts().empty());

    // With remove set to true nothing is kept, so the attach_script that follows finds no script
    // to bring back.
    run("stop_script", {{"name", "bird"}, {"remove", "true"}});
    run("attach_script", {{"name", "bird"}});
    EXPECT_FALSE(world.hall->find_script_object("bird"));
    run("start_script", {{"name", "bird"}, {"class_name", "Fish"}});
    ASSERT_TRUE(world.hall->find_script_object("bird"));
    // The local bird still owns the first script, so its address can't be reused and the
    // comparison truly shows a new object.
    EXPECT_NE(world.hall->find_script_object("bird"), bird);
    EXPECT_EQ(world.hall->find_script_object("bird")->script_class(), "Fish");

    run("start_script", {{"name", "cat"}, {"class_name", "Cat"}, {"scene_name", "attic"}});
    EXPECT_FALSE(world.hall->find_script_object("cat")) << "meant for another scene";
}

TEST_F(Handler, RotateObjectTurnsDegreesIntoRadiansFromZeroOrFromTheCurrentAngle)
{
    world.enter();
    auto wheel = add("wheel");
    // A starting angle other than zero is what tells the two modes apart: 90 degrees gives 1.5708
    // when absolute and 2 + 1.5708 = 3.5708 when relative.
    wheel->set_angle(2.0f);
    run("rotate_object",
        {{"name", "wheel"}, {"angle", "90"}, {"time", "1"}, {"relative", "false"}, {"rotation_center", "10; 20"}});
    ASSERT_EQ(world.hall->rotations().size(), 1u);
    // Rotations are looked up by the object's address. The target is stored in radians: 90 * pi /
    // 180 = 1.5707964.
    EXPECT_FLOAT_EQ(world.hall->rotations().find(wheel.get())->target_angle, 1.5707964f);
    EXPECT_EQ(world.hall->rotations().find(wheel.get())->centre, tovak::math::Point2<float>(10, 20));
    // A second command for the same object replaces the target of the first. No update has run in
    // between, so the wheel still stands at 2.0 and the relative turn is added to that.
    run("rotate_object",
        {{"name", "wheel"}, {"angle", "90"}, {"time", "1"}, {"relative", "true"}, {"rotation_center", "10; 20"}});
    EXPECT_FLOAT_EQ(world.hall->rotations().find(wheel.get())->target_angle, 2.0f + 1.5707964f);
    run("rotate_object",
        {{"name", "wheel"}, {"angle", "90"}, {"time", "1"}, {"relative", "true"}, {"rotation_center", "10"}});
    EXPECT_FLOAT_EQ(world.hall->rotations().find(wheel.get())->target_angle, 2.0f + 1.5707964f)
        << "a point needs two numbers";
    // The update of 1.5 goes past the rotation's time of 1. The rotation is dropped from the list
    // and the wheel stands exactly on the target, without turning on for the extra half.
    world.hall->update(1.5f);
    EXPECT_EQ(world.hall->rotations().size(), 0u);
    EXPECT_FLOAT_EQ(wheel->angle(), 2.0f + 1.5707964f);
}

// Three objects in three scenes share the name lamp, all hidden at first, so the one that becomes
// visible tells which scene carried out the command. The hall hears the command but hands it to
// the delegate pushed last.
TEST_F(Handler, WithDelegatesOnlyTheSceneAtTheBackRunsTheCommand)
{
    world.enter();
    auto zoom = std::make_shared<kr::KestrelRoadScene>("zoom");
    auto close_up = std::make_shared<kr::KestrelRoadScene>("close_up");
    auto near_lamp = std::make_shared<scenetest::Renderable>("lamp", 1);
    auto far_lamp = std::make_shared<scenetest::Renderable>("lamp", 1);
    auto hall_lamp = add("lamp", false);
    zoom->add_object(far_lamp);
    close_up->add_object(near_lamp);
    far_lamp->set_visible(false);
    near_lamp->set_visible(false);
    {
        // The returned values keep the delegates on the stack for as long as they live. They are
        // destroyed in reverse order at the end of the block, close_up before zoom, so they must
        // be held in variables; a discarded result would end the delegation at once.
        auto first = world.hall->push_action_delegate(zoom.get());
        auto second = world.hall->push_action_delegate(close_up.get());
        run("show_object", {{"name", "lamp"}});
    }
    EXPECT_TRUE(near_lamp->is_visible());
    EXPECT_FALSE(far_lamp->is_visible());
    EXPECT_FALSE(hall_lamp->is_visible());
    run("show_object", {{"name", "lamp"}});
    EXPECT_TRUE(hall_lamp->is_visible()) << "the stack is empty again";
}

// A click on an object whose current state has actions runs them as custom commands and reports
// one statistics event through the fixture's hook. The quiet object has none, so its click leaves
// no trace in either list.
TEST_F(Handler, AClickRunsTheStateActionsAndPostsTheClickOnlyWhenThereAreSome)
{
    world.enter();
    auto quiet = std::make_shared<scenetest::Material>("quiet", 1);
    auto door = std::make_shared<scenetest::Material>("door", 2);
    world.hall->add_object(quiet);
    world.hall->add_object(door);
    // The actions are set directly on the object, so the test needs no level data.
    door->set_state_actions({std::make_shared<NamedProperties>(BasicStrDup(std::string("open_door")))});
    world.fired.clear();
    // The clicked object travels inside the event, so the handler needs no lookup by name.
    world.session.actions_dispatcher().dispatch(logic::GameEvent(ids::click_material_object, quiet));
    world.session.actions_dispatcher().dispatch(logic::GameEvent(ids::click_material_object, door));
    EXPECT_EQ(world.custom_names(), (std::vector<std::string>{"open_door"}));
    EXPECT_EQ(events, (std::vector<std::string>{"click_object&name=door"}));
}

// An exception that left the scene's handler would cut the dispatch short and keep later listeners
// from hearing the action. The counter connected after the scene shows that this doesn't happen.
TEST_F(Handler, ARaisingScriptCallIsCaughtAndTheNextHandlerStillRuns)
{
    world.enter();
    std::vector<std::string> called;
    // The hook stands in for the scripts and throws as a failing Lua call would. It also checks
    // that the scene passes its own wrapper, not a temporary one.
    hooks.call_script = [&](const std::string& name, kr::LuaSceneWrapper& wrapper) {
        called.push_back(name);
        EXPECT_EQ(&wrapper, &world.hall->script_wrapper());
        throw std::runtime_error("attempt to call a nil value");
    };
    // The constructor installed the hooks before call_script was set, so they have to be installed
    // again.
    kr::KestrelRoadScene::set_hooks(hooks);
    int after = 0;
    // The scene connected its handler in enter() above, so this listener comes later in the order.
    const int connection =
        world.session.actions_dispatcher().connect(ids::custom_action, [&](const logic::BaseAction&) { ++after; });
    EXPECT_NO_THROW(run("lua_function", {{"name", "on_door"}}));
    run("lua_function", {{"name", ""}});
    // The listener refers to the local counter, while the dispatcher belongs to the world, which
    // outlives this function.
    world.session.actions_dispatcher().disconnect(connection);
    // Both commands reached the counter, but just the first led to a script call.
    EXPECT_EQ(called, (std::vector<std::string>{"on_door"}));
    EXPECT_EQ(after, 2);
}

// Here no call_script hook is set, so the call goes to the real Lua state and its global
// functions.
TEST_F(Handler, TheGlobalFunctionGetsTheSceneWrapperAndAScriptErrorStaysInside)
{
    ASSERT_TRUE(scripttest::state());
    // on_door leaves its results in Lua globals, which the test reads back afterwards. door_arg
    // keeps the Lua type of the argument, and broken raises an error on purpose.
    ASSERT_TRUE(scripttest::run("door_calls = 0\n"
                                "function on_door(scene) door_calls = door_calls + 1; door_arg = type(scene) end\n"
                                "function broken(scene) error('boom') end"));
    world.enter();
    int after = 0;
    const int connection =
        world.session.actions_dispatcher().connect(ids::custom_action, [&](const logic::BaseAction&) { ++after; });
    run("lua_function", {{"name", "on_door"}});
    EXPECT_NO_THROW(run("lua_function", {{"name", "broken"}}));
    world.session.actions_dispatcher().disconnect(connection);
    EXPECT_EQ(scripttest::eval("door_calls"), "1");
    // A C++ object handed to Lua has the type userdata; a missing argument would read as nil.
    EXPECT_EQ(scripttest::eval("door_arg"), "userdata");
    EXPECT_EQ(after, 2);
}

// In Lua an undefined global is nil and calling it raises an error. It has to end in the same
// place as an error raised inside a function, with the dispatch going on.
TEST_F(Handler, AFunctionTheScriptsLackIsCaughtToo)
{
    world.enter();
    int after = 0;
    const int connection =
        world.session.actions_dispatcher().connect(ids::custom_action, [&](const logic::BaseAction&) { ++after; });
    EXPECT_NO_THROW(run("lua_function", {{"name", "nowhere_to_be_found"}}));
    world.session.actions_dispatcher().disconnect(connection);
    EXPECT_EQ(after, 1);
}

// One command, what it finds before and after.
struct Case {
    // Names the row in the failure message through SCOPED_TRACE.
    const char* what;
    std::function<void(Handler&)> run;
    std::function<void(Handler&)> check;
};

// Runs a table of commands on one world. The rows share their objects and build on each other:
// particles are removed after being added, a drop is broken after being started, a stored zoom is
// restored. Moving or deleting a row can therefore break later ones.
TEST_F(Handler, CommandsOverObjectsAndManagers)
{
    world.enter();
    auto lamp = add("lamp");
    auto key = add<kr::TakeableSceneObject>("key");
    auto door = std::make_shared<scenetest::Material>("door", 2);
    world.hall->add_object(door);
    auto sounds = std::make_shared<kr::SoundsSceneObject>();
    world.hall->add_object(sounds);
    // The touch mode object joins the game, not the scene; the zoom rows expect the scene to find
    // it there.
    auto touch = std::make_shared<kr::BaseTouchModeGameObject>();
    world.game->add_game_object(touch);
    using tovak::math::Point2;

    const std::vector<Case> cases = {
        {"animation time",
         [](Handler& h) {
             // The second name matches no object and is skipped.
             h.run("set_animation_time", {{"name", "lamp; nothing"}, {"time", "2.5"}});
         },
         [&](Handler&) { EXPECT_FLOAT_EQ(lamp->saved_animation_time(), 2.5f); }},
        {"pause needs its flag",
         [](Handler& h) {
             h.run("pause_animation", {{"name", "lamp"}});
             h.run("pause_animation", {{"name", "lamp"}, {"pause", "true"}});
         },
         [&](Handler&) { EXPECT_TRUE(lamp->animation_paused()); }},
        {"particles",
         [](Handler& h) {
             h.run("add_particles", {{"obj_name", "lamp"},
                                     {"particles_name", "glow"},
                                     {"image_id", "p/star"},
                                     {"psi", "glow.psi"},
                                     {"offset", "3; 4"}});
             // This command has no offset and so adds nothing, which is why the check finds a
             // single entry.
             h.run("add_particles",
                   {{"obj_name", "lamp"}, {"particles_name", "smoke"}, {"image_id", "p/s"}, {"psi", "s.psi"}});
         },
         [&](Handler&) {
             // A failed ASSERT returns from this lambda alone, so the remaining rows still run.
             ASSERT_EQ(lamp->particles().size(), 1u);
             EXPECT_EQ(lamp->particles().at("glow").offset, Point2<int>(3, 4));
         }},
        {"particles removed",
         [](Handler& h) {
             h.run("remove_particles", {{"obj_name", "lamp"}, {"particles_name", "glow"}});
         },
         [&](Handler&) { EXPECT_TRUE(lamp->particles().empty()); }},
        {"takeable",
         [](Handler& h) {
             // The lamp is not a takeable object; the command passes over it and still handles the
             // key.
             h.run("reset_takeable", {{"name", "key; lamp"}});
         },
         [&](Handler&) { EXPECT_FALSE(key->is_takeable()); }},
        {"takeable again",
         [](Handler& h) {
             h.run("set_takeable", {{"name", "key"}});
         },
         [&](Handler&) { EXPECT_TRUE(key->is_takeable()); }},
        {"zoom",
         [](Handler& h) {
             // Zooming needs two things, set up here: a factory in the game with a creator for the
             // content type, and a level node for the object that names this type. The creator
             // returns a bare control, enough to count as content.
             auto factory = std::make_shared<kr::BaseZoomedContentFactory>();
             factory->register_creator("static_text", [](tovak::popcap::PopCapPropertyHolder&) {
                 return std::make_shared<tovak::popcap::Control>();
             });
             h.world.game->add_game_object(factory);
             h.world.load("hall", R"(<root><scenes><hall><objects><lamp content_type="static_text"/></objects></hall>
                 </scenes></root>)");
             h.run("zoom_object", {{"object", "lamp"}});
         },
         [&](Handler& h) {
             // Zoomed content is filed under the full property path of the object's node, not
             // under the object's name.
             EXPECT_EQ(h.world.hall->zoom_objects().zoomed().count("root/scenes/hall/objects/lamp"), 1u);
         }},
        {"zoomed hidden",
         [](Handler& h) {
             h.run("hide_all_zoomed");
             // The check follows an update, and a step of 0 is enough for the hidden content to be
             // gone.
             h.world.hall->zoom_objects().update(0);
         },
         [&](Handler& h) { EXPECT_TRUE(h.world.hall->zoom_objects().zoomed().empty()); }},
        {"triggers start once",
         [](Handler& h) {
             // t1 is named twice, in the list and alone; the second start finds it present.
             h.run("start_trigger", {{"name", "t1; t2"}});
             h.run("start_trigger", {{"name", "t1"}});
         },
         [&](Handler& h) {
             EXPECT_TRUE(h.world.hall->find_trigger("t1"));
             EXPECT_TRUE(h.world.hall->find_trigger("t2"));
             // A trigger is also an object of the scene, so the general lookup by name returns the
             // very object the trigger lookup gives.
             EXPECT_EQ(kr::find_scene_object<kr::TriggerSceneObject>(*h.world.hall, "t1"),
                       h.world.hall->find_trigger("t1"));
         }},
        {"trigger stopped",
         [](Handler& h) {
             h.run("stop_trigger", {{"name", "t1"}});
         },
         [&](Handler& h) {
             EXPECT_FALSE(h.world.hall->find_trigger("t1"));
             EXPECT_TRUE(h.world.hall->find_trigger("t2"));
         }},
        {"state",
         [](Handler& h) {
             h.run("set_object_state", {{"object_name", "door"}, {"state_name", "open"}});
         },
         [&](Handler&) { EXPECT_EQ(door->state_name().str(), "open"); }},
        {"sound group volume",
         [](Handler& h) {
             h.run("set_sound_group_volume", {{"name", "birds"}, {"volume", "0.25"}, {"time", "-1"}});
             h.run("enable_sound_group", {{"name", "birds"}, {"enable", "false"}});
             h.run("enable_sound_group", {{"name", "wind"}});
         },
         [&](Handler&) { EXPECT_TRUE(sounds->groups().empty()); }}, // groups the level data lacks are left alone
        {"drop needs every value",
         [](Handler& h) {
             // y_rb is missing here, so this command is refused as a whole; the drop found by the
             // check comes from the complete command after it.
             h.run("drop_object", {{"name", "lamp"},
                                   {"position", "100; 200"},
                                   {"click_enabled", "true"},
                                   {"time", "1"},
                                   {"x_ra", "1"},
                                   {"x_rb", "2"},
                                   {"y_ra", "3"}});
             h.run("drop_object", {{"name", "lamp"},
                                   {"position", "100; 200"},
                                   {"click_enabled", "true"},
                                   {"time", "1"},
                                   {"x_ra", "1"},
                                   {"x_rb", "2"},
                                   {"y_ra", "3"},
                                   {"y_rb", "4"}});
         },
         [&](Handler& h) {
             // The lookup gives a null pointer for an object that isn't dropping, hence the ASSERT
             // before the fields are read.
             const auto* drop = h.world.hall->drops().find(lamp.get());
             ASSERT_TRUE(drop);
             EXPECT_EQ(drop->target, Point2<int>(100, 200));
             EXPECT_TRUE(drop->click_enabled);
         }},
        {"drop broken",
         [](Handler& h) {
             h.run("break_drop", {{"name", "lamp"}});
         },
         [&](Handler& h) { EXPECT_EQ(h.world.hall->drops().size(), 0u); }},
        {"cursor of material objects only",
         [](Handler& h) {
             // The lamp has no cursor to set, being a plain renderable, and is skipped without
             // harm to the door.
             h.run("set_object_cursor", {{"name", "door; lamp"}, {"cursor", "hand"}});
         },
         [&](Handler&) { EXPECT_EQ(door->cursor_name().str(), "hand"); }},
        {"pan zoom counts",
         [](Handler& h) {
             // The value is a signed count, not a flag: each enable takes one off and each disable
             // adds one, so 0 - 1 - 1 + 1 = -1. Stopping at zero would give 1 instead, and pan
             // zoom would end up disabled.
             h.world.hall->set_pan_zoom_disabled(0);
             h.run("enable_pan_zoom");
             h.run("enable_pan_zoom");
             h.run("disable_pan_zoom");
         },
         [&](Handler& h) { EXPECT_EQ(h.world.hall->pan_zoom_disabled(), -1); }},
        {"zoom stored once",
         [&](Handler& h) {
             // The first store keeps the view 1, 2, 3, 4. The second finds a view already saved
             // and leaves it, so a repeated command can't overwrite the view to return to.
             touch->set_view({1, 2, 3, 4});
             h.run("store_zoom");
             touch->set_view({5, 6, 7, 8});
             h.run("store_zoom");
         },
         [&](Handler& h) {
             EXPECT_TRUE(h.world.hall->touch_view_saved());
             EXPECT_FLOAT_EQ(h.world.hall->touch_view().left, 1);
         }},
        {"zoom restored once",
         [](Handler& h) {
             // The first restore moves the view back and clears the saved mark; the second finds
             // nothing saved and does nothing.
             h.run("restore_zoom");
             h.run("restore_zoom");
         },
         [&](Handler& h) {
             EXPECT_FALSE(h.world.hall->touch_view_saved());
             EXPECT_EQ(touch->view(), (kr::BaseTouchModeGameObject::View{1, 2, 3, 4}));
             // set_view ran twice in the row before without being counted, so the one move is the
             // restore.
             EXPECT_EQ(touch->view_moves(), 1);
         }},
        {"skipped block",
         [](Handler& h) {
             // No update runs between the two commands, so none of the block's 5 units of time has
             // passed and an ordinary skip is refused.
             h.run("enter_skipable_block", {{"name", "talk"}, {"time", "5"}});
             h.run("skip_block", {{"name", "talk"}});
         },
         [&](Handler& h) { EXPECT_TRUE(h.world.hall->skipable_blocks().is_entered("talk")) << "not charged yet"; }},
        {"forced skip",
         [](Handler& h) {
             // The block is still entered from the row before; the forced flag skips it without
             // waiting for the time.
             h.run("skip_block", {{"name", "talk"}, {"forced", "true"}});
         },
         [&](Handler& h) { EXPECT_FALSE(h.world.hall->skipable_blocks().is_entered("talk")); }},
        {"unknown and nameless commands change nothing",
         [](Handler& h) {
             // Three ways to miss: a command that doesn't exist, a property key that is names
             // instead of name, and a capital letter, since command names are compared with their
             // case.
             h.run("no_such_command", {{"name", "lamp"}});
             h.run("hide_object", {{"names", "lamp"}});
             h.run("Hide_object", {{"name", "lamp"}});
         },
         [&](Handler&) { EXPECT_TRUE(lamp->is_visible()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The check follows its own command at once, before the next row changes the shared
        // objects.
        c.run(*this);
        c.check(*this);
    }
}

TEST_F(Handler, StoredAndGroupedActionsRunOnTheScene)
{
    // The actions attribute lists the child nodes to run, in order. The data must be loaded before
    // enter(), since the scene reads its stored actions on attaching.
    world.load("hall", R"(<root><scenes><hall><stored_actions>
        <greet actions="say_hello"><say_hello/></greet></stored_actions>
        <group actions="wave"><wave/></group></hall></scenes></root>)");
    world.enter();
    world.fired.clear();
    run("execute", {{"name", "greet"}});
    // Another scene's name makes the hall ignore the command, so it appears in the record without
    // a say_hello after it. The next line names the hall itself and runs the list.
    run("execute", {{"name", "greet"}, {"scene_name", "attic"}});
    run("execute", {{"name", "greet"}, {"scene_name", "hall"}});
    // A group is not looked up by name: the command carries the action names, the node they lie
    // under and the manager that owns the node.
    run("actions_group", {{"actions_group_actions", "wave"},
                          {"actions_group_prop_base", "root/scenes/hall/group"},
                          {"property_manager_id", "hall"}});
    // A command is recorded before the ones it causes, so each nested action stands right after
    // its cause.
    EXPECT_EQ(world.custom_names(), (std::vector<std::string>{"execute", "say_hello", "execute", "execute", "say_hello",
                                                              "actions_group", "wave"}));
}

// A stored list that runs itself, directly or through another, ends at the bound of nested stored
// runs instead of overflowing the stack; the refusal names the list, and the game goes on. Run in a
// child so that an overflow fails the test instead of the test program.
TEST_F(Handler, AStoredListThatRunsItselfEndsAtTheBoundAndIsLogged)
{
    // loop calls itself, ping and pong call each other, and greet is an ordinary list used to see
    // that running still works afterwards.
    world.load("hall", R"(<root><scenes><hall><stored_actions>
        <loop actions="tick; execute"><execute name="loop"/></loop>
        <ping actions="execute"><execute name="pong"/></ping>
        <pong actions="tock; execute"><execute name="ping"/></pong>
        <greet actions="say_hello"><say_hello/></greet></stored_actions></hall></scenes></root>)");
    world.enter();
    // The body runs in a child process, whose test failures would not be counted here. It throws
    // instead, and the exception shows up in the log as the mark searched for below.
    const std::string log = testsupport::log_of([this] {
        world.fired.clear();
        run("execute", {{"name", "loop"}});
        const auto names = world.custom_names();
        // Each run of loop posts one tick before calling itself, so the ticks count the runs. With
        // the bound of 64 seen in the message, 64 runs go through and the next one, inside 64
        // others, is refused.
        if (std::count(names.begin(), names.end(), "tick") != kr::StoredListRun::max_depth)
            throw std::runtime_error("the loop ran another number of times");
        run("execute", {{"name", "ping"}});
        run("execute", {{"name", "greet"}});
        // The depth must be counted back down as the nested runs end; otherwise greet would be
        // refused as well.
        if (world.custom_names().back() != "say_hello")
            throw std::runtime_error("the game did not go on");
    });
    EXPECT_EQ(log.find("<child failed>"), std::string::npos) << log;
    EXPECT_NE(log.find("the stored action list root/scenes/hall/stored_actions/loop runs inside 64 others"),
              std::string::npos)
        << log;
    // Ping takes the odd runs and pong the even ones, so with a bound of 64 the refused 65th is a
    // ping. Accepting either name keeps the check independent of whether the bound is odd or even.
    const bool ping_or_pong = log.find("root/scenes/hall/stored_actions/ping runs inside") != std::string::npos ||
                              log.find("root/scenes/hall/stored_actions/pong runs inside") != std::string::npos;
    EXPECT_TRUE(ping_or_pong) << log;
}

namespace {

// A material object drawn as a 10 x 10 picture.
struct Pictured : scenetest::Material {
    using Material::Material;
    // Ignores the resources passed in and makes the picture in memory, so the object gets a size
    // without image files or level data.
    Renderable create_renderable(const std::shared_ptr<kr::ObjectResources>&) override
    {
        auto image = std::make_shared<Sexy::MemoryImage>(10, 10);
        return std::make_shared<kr::SceneObjectRenderable>(image, 0);
    }
};

} // namespace

// One action toggles the map: it opens when closed and closes when open. It opens only if some
// object has a box to draw.
TEST_F(Handler, TheDeepLevelMapOpensPausedAndClosesWithAResume)
{
    std::vector<std::string> seen;
    world.enter();
    for (const auto& id : {ids::pause, ids::resume, ids::attach_control})
        world.session.actions_dispatcher().connect(id, [&seen, id](const logic::BaseAction&) {
            // The id is captured by value because the loop variable is gone when an action
            // arrives.
            seen.push_back(id == ids::pause ? "pause" : id == ids::resume ? "resume" : "attach");
        });
    world.session.actions_dispatcher().dispatch(logic::BaseAction(ids::draw_deep_level_map));
    EXPECT_FALSE(world.hall->deep_level_map()) << "nothing to show";
    world.hall->add_object(std::make_shared<scenetest::Material>("door", 2));
    world.session.actions_dispatcher().dispatch(logic::BaseAction(ids::draw_deep_level_map));
    EXPECT_FALSE(world.hall->deep_level_map()) << "an object without a picture has no box";
    auto frame = std::make_shared<Pictured>("frame", 2);
    world.hall->add_object(frame);
    frame->on_start(); // makes its picture
    world.session.actions_dispatcher().dispatch(logic::BaseAction(ids::draw_deep_level_map));
    EXPECT_TRUE(world.hall->deep_level_map());
    world.session.actions_dispatcher().dispatch(logic::BaseAction(ids::draw_deep_level_map));
    EXPECT_FALSE(world.hall->deep_level_map());
    // Opening attaches the control before it pauses the game, and closing only resumes. The two
    // refused attempts left nothing here, so a map that doesn't open doesn't pause the game
    // either.
    EXPECT_EQ(seen, (std::vector<std::string>{"attach", "pause", "resume"}));
}

// Each tool asks first, through hooks that replace the dialogs, and the test changes the answers
// between the steps. The list said collects every question, warning, export and opened file in
// order.
TEST_F(Handler, TheDeveloperToolsAskWarnAndRestartTheSceneOnlyWhenSomethingChanged)
{
    world.enter();
    std::vector<std::string> said;
    // The hooks capture these by reference, so changing them later changes the replies without
    // installing the hooks again.
    bool answer = false, trimmed = false;
    hooks.ask = [&](const std::string& text, const std::string& caption) {
        said.push_back(caption + ": " + text);
        return answer;
    };
    hooks.warn = [&](const std::string& text, const std::string& caption) { said.push_back(caption + ": " + text); };
    // The result says whether anything was changed, which decides between a restart and a warning.
    hooks.trim = [&](kr::KestrelRoadScene&) { return trimmed; };
    hooks.export_scene = [&](const std::string& scene, bool option, const std::string& folder) {
        said.push_back("export " + scene + (option ? " +" : " -") + " " + folder);
        return std::string("psd_scenes/hall.psd");
    };
    hooks.open_file = [&](const std::string& path) { said.push_back("open " + path); };
    kr::KestrelRoadScene::set_hooks(hooks);
    int restarts = 0;
    world.session.actions_dispatcher().connect(ids::restart_current_scene, [&](const logic::BaseAction& a) {
        // The cast is unchecked and relies on the restart being posted as a FlagAction.
        EXPECT_FALSE(static_cast<const kr::FlagAction&>(a).flag);
        ++restarts;
    });
    auto& bus = world.session.actions_dispatcher();
    auto old_resources = std::make_shared<kr::SceneResourcesObject>();
    world.hall->add_object(old_resources);

    // The answer is still no, so the question is the only result.
    bus.dispatch(kr::FlagAction(ids::glue_scene_objects, true));
    answer = true;
    // The answer is now yes but nothing changes, which gives the warning and no restart.
    bus.dispatch(kr::FlagAction(ids::glue_scene_objects, false));
    EXPECT_EQ(restarts, 0);
    trimmed = true;
    bus.dispatch(kr::FlagAction(ids::glue_scene_objects, true));
    EXPECT_EQ(restarts, 1);
    ASSERT_TRUE(world.hall->resources());
    EXPECT_NE(world.hall->resources(), old_resources);
    // Being first in the list, the resources come before the objects in any walk over the scene
    // from the start.
    EXPECT_EQ(world.hall->BaseScene::object_at(0), world.hall->resources()) << "the new resources come first";
    EXPECT_EQ(old_resources->owner(), nullptr);

    // The pair false, true exports with the option on and opens nothing. The pair true, false
    // exports with it off and then opens the path that the export hook returned.
    bus.dispatch(kr::TwoFlagsAction(ids::make_psd_from_scene, false, true));
    bus.dispatch(kr::TwoFlagsAction(ids::make_psd_from_scene, true, false));
    // The texts are Russian: the questions ask whether to trim and whether to glue the scene's
    // objects, and the warning says there was no effect.
    EXPECT_EQ(said, (std::vector<std::string>{"Question: Обрезать объекты сцены?", "Question: Склеить объекты сцены?",
                                              "Warning: Нет эффекта", "Question: Обрезать объекты сцены?",
                                              "export hall + psd_scenes", "export hall - psd_scenes",
                                              "open psd_scenes/hall.psd"}));
}

TEST_F(Handler, InDesignModeTheUserDefinedActionsRunOnTheScene)
{
    // Setting the store is not enough; load_values() carries it into the loaded settings. Both
    // come before enter(), since the scene connects to the user-defined action on attaching, and
    // in design mode alone.
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", true);
    tovak::popcap::application_configuration().load_values();
    world.enter();
    world.load("user_defined", R"(<root><common><user_defined_actions actions="a;b"><a/><b/></user_defined_actions>
        </common></root>)");
    // The list was loaded after the scene had entered, so it must attach again to read it.
    world.hall->detach();
    world.hall->attach();
    world.fired.clear();
    world.session.actions_dispatcher().dispatch(logic::BaseAction(ids::user_defined));
    // The configuration is shared by the whole program, so design mode is switched off before
    // later tests run.
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
    tovak::popcap::application_configuration().load_values();
    EXPECT_EQ(world.custom_names(), (std::vector<std::string>{"a", "b"}));
}

TEST(JoinStrings, SeparatesWithSemicolonAndSpace)
{
    EXPECT_EQ(kr::join_strings({}), "");
    EXPECT_EQ(kr::join_strings({"a"}), "a");
    // Empty entries are kept with their separators. The result has the same form as the name lists
    // that the commands take.
    EXPECT_EQ(kr::join_strings({"a", "", "b"}), "a; ; b");
}

} // namespace
