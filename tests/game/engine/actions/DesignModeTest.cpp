/*
 * These tests check what the engine does for an editor when "debug/@design_mode" is on, and what
 * stays quiet when it is off. Level trees are loaded into an ActionWorld and their action lists
 * read. The tests then look at the side effects of that reading: records in the registry, choices
 * and styles for the editor, and blink settings written back to an object's node. Much of the
 * state is global (configuration, action registry, selecter registry, style holder, action log),
 * so a test that creates or switches some of it also takes it down or switches it back before
 * ending. Creation has to come before the read whose effect is checked.
 */
#include "game/engine/actions/ActionLists.h"
#include "game/engine/actions/ActionsLog.h"
#include "game/engine/actions/Conditions.h"
#include "game/engine/base/data/EngineRuntimeHooks.h"
#include "game/engine/base/data/LevelFiles.h"
#include "game/engine/core/EngineStartup.h"
#include "game/engine/util/ValueSelecters.h"
#include "game/logic/GameResourcesSetup.h"
#include "game/logic/SkipableBlocks.h"

#include "support/engine/actions/LeastEngine.h"

#include "properties/Property.h"
#include "properties/PropertyManager.h"
#include "properties/PropertyWndStyleHolder.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"

#include "app/Configuration.h"

#include <gtest/gtest.h>

#include <thread>

using namespace tovak::popcap_game::kr_engine;

namespace {

// Gives a record's parameter as text, with "<absent>" for a key the record lacks, so a missing key
// can't be mistaken for an empty value.
std::string value(const ActionPtr& record, const char* key)
{
    std::string text;
    return record->get_text(tovak::BasicStrDup(std::string(key)), text) ? text : "<absent>";
}

// Runs its tests with a live action registry. The registry is made in SetUp before the level is
// loaded and destroyed in TearDown, while the world member still exists.
struct Registry : ::testing::Test {
    actiontest::ActionWorld world;
    void SetUp() override
    {
        ReadActionsRegistry::make();
        // Three places hold actions: an object, a dialog and a stored list. Only "show_object" has
        // an element of its own; "set_mark" and "hide_object" are just names in their "actions"
        // attributes.
        world.load("hall", R"(<root><scenes><hall>
            <objects><vase actions="show_object"><show_object name="a"/></vase></objects>
            <dialogs><d1 actions="set_mark"/></dialogs>
            <stored_actions><on_start actions="set_mark; hide_object"/></stored_actions>
          </hall></scenes></root>)");
    }
    void TearDown() override { ReadActionsRegistry::destroy(); }
};

} // namespace

TEST_F(Registry, AnEntryReadTwiceIsOneRecordWithTheLatestValues)
{
    // The checked at(0) throws if the read returns an empty list, so the test then fails instead
    // of using a record that isn't there.
    const ActionPtr first = world.read("root/scenes/hall/objects/vase", "hall").at(0);
    tovak::popcap::PopCapPropertyHolder entry("root/scenes/hall/objects/vase/show_object", "hall");
    // The edit goes into the loaded tree, not into the record, so it takes the second read below
    // to carry "b" over.
    entry.properties()->find_property("name")->set_value("b");
    const ActionPtr second = world.read("root/scenes/hall/objects/vase", "hall").at(0);
    // Both reads yield the same record, so code still holding the first one also sees the new
    // value. The registry hands out that record under the entry's node path.
    EXPECT_EQ(first, second);
    EXPECT_EQ(value(second, "name"), "b");
    EXPECT_EQ(ReadActionsRegistry::instance()->find("root/scenes/hall/objects/vase/show_object"), first);
}

TEST_F(Registry, ALevelIsReadOnceWithoutItsDialogs)
{
    ReadActionsRegistry& registry = *ReadActionsRegistry::instance();
    registry.read_level("hall");
    EXPECT_TRUE(registry.find("root/scenes/hall/objects/vase/show_object"));
    // An action without an element is still registered, under the path of its list's node followed
    // by the action's name.
    EXPECT_TRUE(registry.find("root/scenes/hall/stored_actions/on_start/hide_object"));
    EXPECT_FALSE(registry.find("root/scenes/hall/dialogs/d1/set_mark"));
    const size_t size = registry.size();
    // The new tree has an entry the registry lacks, "more/fake". A second real reading of the
    // level would add it and raise the size, so an unchanged size shows that the repeated call did
    // nothing.
    world.load("hall", R"(<root><scenes><hall><more actions="fake"/></hall></scenes></root>)");
    registry.read_level("hall");
    EXPECT_EQ(registry.size(), size);
}

TEST_F(Registry, ALoadedLevelFileReachesTheRegistry)
{
    // The hooks must be in place before the file is registered: nothing here calls read_level, so
    // the record found at the end can only come from the loading itself.
    install_action_runtime_hooks();
    testsupport::write_file(world.dir.file("attic.xml"), R"(<root><scenes><attic actions="fake_2"/></scenes></root>)");
    tovak::popcap::register_property_manager_file("attic", world.dir.file("attic.xml"));
    EXPECT_TRUE(ReadActionsRegistry::instance()->find("root/scenes/attic/fake_2"));
}

// The engine hears the edits of the trees it loads in design mode: an edited attribute of an
// entry becomes the read action's parameter at once; a node no action was read from keeps none.
TEST_F(Registry, EditsOfALevelLoadedInDesignModeReachItsReadActions)
{
    install_action_runtime_hooks();
    // Each pass uses a level id of its own, "attic" and then "cellar", because a level already
    // read is not read again and the second pass would otherwise find the first one's state.
    for (bool design : {false, true}) {
        SCOPED_TRACE(design);
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", design);
        // Wherever these tests change the flag, load_values follows set_bool; keep the two
        // together.
        tovak::popcap::application_configuration().load_values();
        const std::string id = design ? "cellar" : "attic";
        testsupport::write_file(world.dir.file(id + ".xml"), "<root><scenes><" + id +
                                                                 " actions=\"show_object\"><show_object name=\"a\"/>" +
                                                                 "</" + id + "><loose name=\"x\"/></scenes></root>");
        // The flag is set before this call because the mode at load time decides whether later
        // edits of the tree are heard.
        tovak::popcap::register_property_manager_file(id, world.dir.file(id + ".xml"));
        const std::string entry = "root/scenes/" + id + "/show_object";
        // The record is expected in both modes: design mode decides whether edits are passed on,
        // not whether the level is read.
        const ActionPtr record = ReadActionsRegistry::instance()->find(entry);
        ASSERT_TRUE(record);
        tovak::popcap::PopCapPropertyHolder(entry, id).properties()->find_property("name")->set_value("b");
        // "loose" has no "actions" attribute, so no record belongs to it. Editing it must neither
        // fail nor create one.
        tovak::popcap::PopCapPropertyHolder("root/scenes/loose", id)
            .properties()
            ->find_property("name")
            ->set_value("y");
        // Nothing is read again after the edit. With design mode off the tree says "b" while the
        // record keeps the "a" it was read with.
        EXPECT_EQ(value(record, "name"), design ? "b" : "a");
        EXPECT_FALSE(ReadActionsRegistry::instance()->find("root/scenes/loose"));
    }
    // The configuration outlives the test, so the flag is put back for the tests that follow.
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
    tovak::popcap::application_configuration().load_values();
}

TEST(PropertyEventsListener, AnEditedActiveFlagSetsTheNodesInactiveStyle)
{
    tovak::properties::PropertyWndStyleHolder::create();
    auto& styles = *tovak::properties::PropertyWndStyleHolder::instance();
    const tovak::BasicStrDup path(std::string("root/scenes/hall/objects/vase/show_object"));
    tovak::properties::PropertyWndStyle ordered;
    // The order of 4 serves as a marker: it survives only if the listener changes the flag in the
    // existing style instead of storing a fresh one.
    ordered.set_order(4);
    styles.set_style(path, ordered);
    tovak::properties::PropertyManager manager;
    manager.add_listener(&property_events_listener());
    const auto node = manager.create_node(path.str(), nullptr);
    auto active = std::make_shared<tovak::properties::Property>(std::string("active"), std::string("true"));
    node->add_property(active);
    // Only the exact text "true" counts as active, so "True" and "1" make the node inactive. The
    // property starts as "true", which makes "false" a real change, and the closing "true" shows
    // that the inactive flag is cleared again.
    for (const char* text : {"false", "true", "True", "1", "true"}) {
        active->set_value(text);
        ASSERT_TRUE(styles.style(path));
        EXPECT_EQ(styles.style(path)->inactive(), std::string(text) != "true") << text;
        EXPECT_EQ(styles.style(path)->order(), 4) << "the rest of the style is kept";
    }
    // The listener is shared and the manager is local, so they are parted before the manager goes
    // out of scope.
    manager.remove_listener(&property_events_listener());
    tovak::properties::PropertyWndStyleHolder::destroy();
}

TEST(ActionRuntimeHooks, TheEngineReadsTheSceneOffsetAndTheSkipableBlocksLists)
{
    actiontest::ActionWorld world;
    // Clearing comes before installing, so that readers left by an earlier test can't answer in
    // place of the ones installed next.
    clear_custom_action_readers();
    install_action_runtime_hooks();
    world.load("hall", R"(<root><scenes><hall>
        <o actions="set_scene_objects_offset"><set_scene_objects_offset offset="3; -4"/></o>
        <stored_actions><skipable_blocks><b>
          <on_finish actions="f"/><on_complete actions="c"/><on_skip actions="s"/></b></skipable_blocks></stored_actions>
      </hall></scenes></root>)");
    EXPECT_EQ(value(world.read("root/scenes/hall/o", "hall").at(0), "offset"), "3; -4");

    // Leaving block "b" through complete runs "on_finish" first and "on_complete" second.
    // "on_skip" stays unrun, and entering the block fires nothing, hence exactly "f" and "c".
    SkipableBlocksManager blocks;
    blocks.bind_scene(world.hall.get());
    blocks.enter("b", 10);
    blocks.complete("b");
    EXPECT_EQ(world.fired_names(), (std::vector<std::string>{"f", "c"}));
    clear_custom_action_readers();
}

TEST(ActionRuntimeHooks, TheCoreFindsEveryHookInstalled)
{
    const EngineRuntimeHooks& hooks = engine_runtime_hooks();
    // The hooks are tested as booleans, so a single empty one fails the check, without telling
    // which.
    EXPECT_TRUE(hooks.run_main_thread_tasks && hooks.start_action_runtime && hooks.read_and_run_actions &&
                hooks.run_actions);
}

// The application's design-mode start hands its actions debugger on as the log.
TEST(ActionRuntimeHooks, ADesignModeStartLogsToTheApplicationsLog)
{
    // Keeps the names of the logged actions in the order in which they were logged.
    struct Recorder : BaseActionsLog {
        void log(const tovak::popcap_game::NamedProperties& record) override { names.push_back(record.name.str()); }
        std::vector<std::string> names;
    };
    actiontest::ActionWorld world;
    auto recorder = std::make_shared<Recorder>();
    // This one call sets the log and also makes the action registry, which is why the test doesn't
    // make one itself but does destroy one at the end.
    engine_runtime_hooks().start_action_runtime(true, recorder);
    EXPECT_EQ(actions_log(), recorder.get());
    EXPECT_TRUE(ReadActionsRegistry::instance());
    world.load("hall", R"(<root><scenes><hall><l actions="show_object; hide_object"/></hall></scenes></root>)");
    run_action_list(world.read("root/scenes/hall/l", "hall"), world.hall.get());
    EXPECT_EQ(recorder->names, (std::vector<std::string>{"show_object", "hide_object"}));
    // The log and the registry set up by the start are both global; they are dropped here so that
    // later tests begin without them.
    reset_actions_log();
    ReadActionsRegistry::destroy();
}

TEST(BlinkSettings, AnEnableBlinkEntryShowsItsSettingsAtTheObjectOnTheMainThread)
{
    actiontest::ActionWorld world;
    actiontest::LeastApp app;
    app.session = &world.session;
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", true);
    tovak::popcap::application_configuration().load_values();
    // Marks the test's own thread as the main one, so the reading done by the loader thread below
    // counts as off the main thread and its node changes are queued.
    set_main_thread();
    world.load("hall", R"(<root><scenes><hall>
        <objects><lamp x="1"/></objects>
        <l actions="enable_blink; enable_blink_2">
          <enable_blink object_name="lamp" blink_name="b" blink_type="big" offset="1; 2" blink_delay_min="3"/>
          <enable_blink_2 object_name="lamp" blink_type="small"/></l>
      </hall></scenes></root>)");
    // Maps the object's name to its node path and property manager id. This is how "lamp" in the
    // entries leads to the node under which "blink" appears.
    world.hall->nodes["lamp"] = {"root/scenes/hall/objects/lamp", "hall"};

    std::thread loader([&] { world.read("root/scenes/hall/l", "hall"); });
    // Joining first means the read is finished when the node is checked, so the missing settings
    // are due to the queue and not to timing.
    loader.join();
    // Looks the node up anew at each call, since it may not exist until the queued task has run.
    auto blink = [&] { return world.selecter->manager("hall")->find("root/scenes/hall/objects/lamp/blink"); };
    EXPECT_FALSE(blink() && blink()->find_property("blink_type")) << "not on the loader thread";
    // The engine's update reaches the queue through the hook the runtime installed.
    ASSERT_TRUE(engine_runtime_hooks().run_main_thread_tasks);
    // Runs the queued work on this thread, after which the node must carry the settings.
    engine_runtime_hooks().run_main_thread_tasks();
    ASSERT_TRUE(blink());
    EXPECT_EQ(blink()->find_property("blink_type")->value().str(), "big"); // not "small": no blink_name there
    EXPECT_EQ(blink()->find_property("offset")->value().str(), "1; 2");
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
    tovak::popcap::application_configuration().load_values();
}

TEST(EditorHooks, ReadingFeedsTheEditorsChoicesAndOrder)
{
    actiontest::ActionWorld world;
    // Both the selecter registry and the style holder have to exist before the read, which fills
    // them as it goes through the entries.
    tovak::properties::create_selecter_registry();
    tovak::properties::PropertyWndStyleHolder::create();
    world.load("hall", R"(<root><scenes><hall><l actions="fake; set_hint; change_scene; take_object; start_script">
        <fake><conditions conditions="current_scene"><current_scene/></conditions></fake></l></hall></scenes></root>)");
    const ActionList list = world.read("root/scenes/hall/l", "hall");
    // Run for its side effect, so the result is ignored: evaluating the list is what offers
    // choices for the conditions inside it, such as "current_scene", checked below.
    test_active_conditions(*list[0], world.hall.get());
    tovak::properties::SelecterRegistry& choices = *tovak::properties::selecter_registry();
    // The path is relative to the list's node, so an empty one means the node holding the
    // "actions" attribute itself.
    auto choice = [&](const std::string& path, const char* key) {
        return tovak::properties::find_value_selecter(choices, "root/scenes/hall/l" + path, key);
    };
    EXPECT_EQ(choice("", "actions"), ActionsPropertyValueSelecter::instance());
    EXPECT_TRUE(choice("/set_hint", "other_dialog_policy"));
    // The shared options' choices: scenes (not for change_scene, whose "name" is the scene) and
    // conditions on both lists, also as the evaluator reads a list.
    EXPECT_EQ(choice("/fake", "scene_name"), ScenesPropertyValueSelecter::instance());
    EXPECT_FALSE(choice("/change_scene", "scene_name"));
    EXPECT_EQ(choice("/change_scene", "name"), ScenesPropertyValueSelecter::instance());
    EXPECT_EQ(choice("/fake/conditions", "conditions"), ConditionsPropertyValueSelecter::instance());
    EXPECT_EQ(choice("/fake/marked_for_hint", "conditions"), ConditionsPropertyValueSelecter::instance());
    EXPECT_EQ(choice("/fake/conditions/current_scene", "name"), ScenesPropertyValueSelecter::instance());
    // The types' keys over the game's data.
    EXPECT_TRUE(std::dynamic_pointer_cast<StaticSceneObjectsPropertyValueSelecter>(choice("/take_object", "name")));
    EXPECT_TRUE(std::dynamic_pointer_cast<LuaScriptsPropertyValueSelecter>(choice("/start_script", "class_name")));

    // In design mode an entry's "mark_for_hint" is shown linked.
    world.load("hall",
               R"(<root><scenes><hall><m actions="fake"><fake mark_for_hint="true"/></m></hall></scenes></root>)");
    auto mark = [&] {
        return world.selecter->manager("hall")->find("root/scenes/hall/m/fake")->find_property("mark_for_hint");
    };
    // The same entry is read twice, first with design mode off and then on. Only the second read
    // converts the property, so the linking happens during reading and not when the level is
    // loaded.
    world.read("root/scenes/hall/m", "hall");
    EXPECT_FALSE(mark()->is_converted());
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", true);
    tovak::popcap::application_configuration().load_values();
    world.read("root/scenes/hall/m", "hall");
    EXPECT_TRUE(mark()->is_converted());
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
    tovak::popcap::application_configuration().load_values();
    const auto* style =
        tovak::properties::property_wnd_style(tovak::BasicStrDup(std::string("root/scenes/hall/l/set_hint")));
    ASSERT_TRUE(style);
    // The order is the zero-based place in the "actions" list: "fake" is 0 and "set_hint" is 1.
    EXPECT_EQ(style->order(), 1);
    tovak::properties::PropertyWndStyleHolder::destroy();
    tovak::properties::destroy_selecter_registry();
}

// "set_task_context" offers the scene's task contexts to the editor, and nothing with the editor off.
TEST(EditorHooks, TaskContextsAreOfferedOnlyWithTheEditorOn)
{
    actiontest::ActionWorld world;
    world.load("hall", R"(<root><scenes><hall><l actions="set_task_context"><set_task_context name="kitchen"/>)"
                       R"(</l></hall></scenes></root>)");
    world.read("root/scenes/hall/l", "hall");
    EXPECT_EQ(tovak::properties::selecter_registry(), nullptr) << "the editor is off: no registry, no selecter";
    tovak::properties::create_selecter_registry();
    // The level is not loaded again; repeating the read is enough, because selecters are
    // registered during reading whenever the registry exists.
    world.read("root/scenes/hall/l", "hall");
    EXPECT_TRUE(std::dynamic_pointer_cast<TaskContextsPropertyValueSelecter>(tovak::properties::find_value_selecter(
        *tovak::properties::selecter_registry(), "root/scenes/hall/l/set_task_context", "name")));
    tovak::properties::destroy_selecter_registry();
}

// "switch_interface_mode" offers the five interface modes (the editor's first flag set) while the
// registry exists, and nothing without it.
TEST(EditorHooks, InterfaceModesAreOfferedOnlyWithTheEditorOn)
{
    actiontest::ActionWorld world;
    world.load("hall", R"(<root><scenes><hall><l actions="switch_interface_mode">)"
                       R"(<switch_interface_mode mode="tasks"/></l></hall></scenes></root>)");
    world.read("root/scenes/hall/l", "hall");
    EXPECT_EQ(tovak::properties::selecter_registry(), nullptr);
    tovak::properties::create_selecter_registry();
    world.read("root/scenes/hall/l", "hall");
    const auto modes = std::dynamic_pointer_cast<tovak::properties::StringListPropertyValueSelecter>(
        tovak::properties::find_value_selecter(*tovak::properties::selecter_registry(),
                                               "root/scenes/hall/l/switch_interface_mode", "mode"));
    // The cast is null both when no selecter was registered and when it is of another type, so
    // this check guards the calls below in either case.
    ASSERT_TRUE(modes);
    ASSERT_EQ(modes->count(), 5);
    EXPECT_STREQ(modes->item(2), "item_by_contour");
    EXPECT_TRUE(modes->flag_a());
    EXPECT_FALSE(modes->flag_b());
    tovak::properties::destroy_selecter_registry();
}

// In design mode an open editor window learns, as each entry is read, of the attributes its
// templates lent it (each reported as changed). A normal game tells nobody.
TEST(EditorHooks, InDesignModeAnEntryShowsTheAttributesItsTemplatesLent)
{
    // Writes down each reported change as "path name=value", which lets one comparison cover the
    // node, the attribute, the value and the order of the reports.
    struct Observer : tovak::properties::PropertyManagerEvents {
        void on_property_changed(tovak::properties::Property& a) override
        {
            seen.push_back(a.node_path().str() + " " + a.name().str() + "=" + a.value().str());
        }
        std::vector<std::string> seen;
    };
    actiontest::ActionWorld world;
    // Two templates apply to "fake": the "action" node lends "action_delay", and the node named
    // after the type lends "kind".
    world.load(
        tovak::popcap::templates_property_manager_id,
        R"(<root><templates><action action_delay="1.5"/><actions><fake kind="k"/></actions></templates></root>)");
    world.load("hall", R"(<root><scenes><hall><l actions="fake"><fake own="o"/></l></hall></scenes></root>)");
    tovak::properties::PropertyManager& hall = *world.selecter->manager("hall");
    Observer observer;
    // Added after the level is loaded, so only changes made by the reads below are seen.
    hall.add_listener(&observer);
    for (bool design : {false, true}) {
        SCOPED_TRACE(design);
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", design);
        tovak::popcap::application_configuration().load_values();
        observer.seen.clear();
        const ActionList list = world.read("root/scenes/hall/l", "hall");
        ASSERT_EQ(list.size(), 1u);
        // The record holds the delay as "1.50" in both modes, while the report to the observer
        // carries the template's own text, "1.5".
        EXPECT_EQ(value(list[0], "action_delay"), "1.50");
        // The type's own template is reported before the common one. "own" is missing from the
        // list because the entry has it already and no template lent it.
        const std::vector<std::string> lent = {"root/scenes/hall/l/fake kind=k",
                                               "root/scenes/hall/l/fake action_delay=1.5"};
        EXPECT_EQ(observer.seen, design ? lent : std::vector<std::string>{});
    }
    // The observer is a local declared after the world and so is destroyed first; left registered,
    // it would be a dangling pointer in the manager.
    hall.remove_listener(&observer);
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
    tovak::popcap::application_configuration().load_values();
}
