/*
 * Small XML levels go through the action list reader, and the records that come back are compared
 * option by option. An entry of a list gives a record its type, and the record's options come from
 * the entry's node, the shared templates and the defaults of that type. Types without a branch of
 * their own pass through the registered custom readers and then the script hook. Those readers,
 * the hook and the design mode setting are process-wide state, so a test that changes them has to
 * leave them as it found them. The last tests read damaged level files and walk the whole
 * catalogue of types.
 */
#include "game/engine/actions/ActionLists.h"
#include "game/engine/actions/ActionScripts.h"
#include "game/engine/actions/ActionsLog.h"

#include "support/engine/actions/FakeScripts.h"
#include "support/engine/actions/LeastEngine.h"

#include "app/ConfigValue.h"
#include "app/ConfigurationSources.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game::kr_engine;
using tovak::popcap_game::NamedProperties;

namespace {

// Returns a marker for a key the record does not hold, so that a missing option and one stored as
// empty text stay apart. Both occur: scene_name is "" on a show_object record but "<absent>" on a
// change_scene record.
std::string value(const ActionPtr& record, const char* key)
{
    std::string text;
    return record->get_text(tovak::BasicStrDup(std::string(key)), text) ? text : "<absent>";
}

// A level "hall" whose list nodes name entries; the templates give every action a delay of 1.5.
struct Reader : ::testing::Test {
    // Holds the property managers by id. Loading an id again, as several tests do with "hall",
    // puts the new file in place of the one from SetUp.
    actiontest::ActionWorld world;
    void SetUp() override
    {
        // The delay sits on a node for actions in general, not on one type. It applies where an
        // entry gives none of its own: show_object comes out with 1.50, while a_1 with its 0.004
        // does not.
        world.load(tovak::popcap::templates_property_manager_id,
                   R"(<root><templates><action action_delay="1.5"/></templates></root>)");
        // The blanks around the semicolons are uneven on purpose, since entry names must come out
        // trimmed. The vase and lamp entries have no nodes of their own, so what their records
        // hold comes from the templates and the defaults alone.
        world.load("hall", R"(<root><scenes><hall>
            <objects><vase actions="show_object; show_object_2 ;hide_object"/>
                     <lamp actions="activate_scene_task; set_hint; change_scene; enter_skipable_block"/></objects>
            <marks actions="set_mark_3; set_mark3">
              <set_mark_3 name="m"/><set_mark3 name="m"/></marks>
            <delays actions="a_1; a_2; a_3">
              <a_1 action_delay="0.004"/><a_2 action_delay="0.006"/><a_3 action_delay="0.005"/></delays>
            <custom actions="lantern_on"/>
          </hall></scenes></root>)");
    }
    // Readers and script host outlive the fixture. The readers registered by the tests capture
    // local variables by reference, so one left in place would write to a dead vector when a later
    // test reads an unknown type.
    void TearDown() override
    {
        clear_custom_action_readers();
        set_action_scripts(nullptr);
    }
};

// The switch lies in the application configuration shared by the whole process, so a test that
// turns it on must turn it off again before it ends.
void set_design_mode(bool on)
{
    // The value is written first and load_values called after it, so the new setting is in the
    // configuration by the time the values are loaded.
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", on);
    tovak::popcap::application_configuration().load_values();
}

} // namespace

// The vase lists three entries without nodes, which shows what a record holds when the level says
// nothing about it beyond its name.
TEST_F(Reader, EntriesGetTheirTypeTemplatesAndSharedOptions)
{
    const ActionList list = world.read("root/scenes/hall/objects/vase", "hall");
    ASSERT_EQ(list.size(), 3u);
    // The second entry is show_object_2, whose number only tells it from the first. The record's
    // name is the type, so the first two names are equal.
    const char* names[] = {"show_object", "show_object", "hide_object"};
    for (size_t i = 0; i < 3; ++i) {
        const ActionPtr& r = list[i];
        EXPECT_EQ(r->name.str(), names[i]);
        // The template says 1.5 and the record holds 1.50, because delays are stored as text with
        // two decimals.
        EXPECT_EQ(value(r, "action_delay"), "1.50");
        EXPECT_EQ(value(r, "execute_once"), "false");
        // Empty but present. The option is there on these types even though no scene was named.
        EXPECT_EQ(value(r, "scene_name"), "");
        EXPECT_EQ(value(r, "active"), "true");
        EXPECT_EQ(value(r, "conditions"), "");
        EXPECT_EQ(value(r, "marked_for_hint_conditions"), "");
        EXPECT_EQ(value(r, "property_manager_id"), "hall");
    }
    // The path keeps the number that the type loses. Two entries of one type therefore still have
    // separate nodes, and anything keyed by prop_base can tell them apart.
    const std::string entry = "root/scenes/hall/objects/vase/show_object_2";
    EXPECT_EQ(value(list[1], "prop_base"), entry);
    // Both condition paths are filled in from the entry's path, although the level has no
    // conditions or marked_for_hint node below the vase.
    EXPECT_EQ(value(list[1], "conditions_prop_base"), entry + "/conditions");
    EXPECT_EQ(value(list[1], "marked_for_hint_conditions_prop_base"), entry + "/marked_for_hint");
    // From here on the options belong to the type: show_time and zoom_out are defaults of
    // show_object, remove_on_hide is one of hide_object.
    EXPECT_EQ(value(list[1], "show_time"), "0.00");
    EXPECT_EQ(value(list[1], "zoom_out"), "true");
    EXPECT_EQ(value(list[2], "remove_on_hide"), "false");

    // The output list starts with three records. Reading an empty entry text must clear it, not
    // append nothing to it, or a caller that reuses a list would run old actions again.
    ActionList out = list;
    read_actions("", "root/scenes/hall/objects/vase", "hall", out);
    EXPECT_TRUE(out.empty());
}

// Two rules of text handling that are easy to break: how a delay is rounded, and which part of an
// entry name is a mere number.
TEST_F(Reader, DelaysAreKeptToTwoDecimalsAndTypesLoseOnlyAnUnderscoreSuffix)
{
    const ActionList delays = world.read("root/scenes/hall/delays", "hall");
    ASSERT_EQ(delays.size(), 3u);
    // 0.004 gives 0.00 and 0.006 gives 0.01, so the value is rounded and not cut off. For 0.005
    // the number type matters: the nearest float is about 0.00499999989 and rounds to 0.00, while
    // the nearest double lies just above the middle and would print as 0.01.
    EXPECT_EQ(value(delays[0], "action_delay"), "0.00");
    EXPECT_EQ(value(delays[1], "action_delay"), "0.01");
    EXPECT_EQ(value(delays[2], "action_delay"), "0.00");

    // Both entries carry the same attribute and differ by one underscore. set_mark_3 is cut to
    // set_mark and gets that type's options. In set_mark3 the digit is part of the name, so no
    // known type matches and its name attribute is not taken over.
    const ActionList marks = world.read("root/scenes/hall/marks", "hall");
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0]->name.str(), "set_mark");
    EXPECT_EQ(value(marks[0], "name"), "m");
    EXPECT_EQ(marks[1]->name.str(), "set_mark3"); // unknown: only the shared options
    EXPECT_EQ(value(marks[1], "name"), "<absent>");
    EXPECT_EQ(value(marks[1], "active"), "true");
}

// The lamp's entries are types that depart from the shared defaults or add options with defaults
// of their own. Its second half shows a default that comes from another property file.
TEST_F(Reader, TypesChangeTheirDefaults)
{
    const ActionList list = world.read("root/scenes/hall/objects/lamp", "hall");
    ASSERT_EQ(list.size(), 4u);
    // The shared default is "false", as on the vase's records. This type turns it round, so the
    // action runs a single time unless the level says otherwise.
    EXPECT_EQ(value(list[0], "execute_once"), "true"); // activate_scene_task
    // Empty while design mode is off. With it on, the same entry gets a name built from its path.
    EXPECT_EQ(value(list[0], "name"), "");
    // This is a condition list in text form and not a flag. An empty list holds, whereas the
    // condition "false" fails when a scene is given, so the type is left unmarked for hints unless
    // the level overrides it.
    EXPECT_EQ(value(list[0], "marked_for_hint_conditions"), "false");
    // With no hint named in the level, the option falls back to a fixed property path.
    EXPECT_EQ(value(list[1], "name"), "root/hints/@default_hint"); // set_hint
    EXPECT_EQ(value(list[1], "id"), "");
    EXPECT_EQ(value(list[1], "other_dialog_policy"), "skip_current");
    EXPECT_EQ(value(list[1], "activate_scene_task"), "false");
    EXPECT_EQ(value(list[1], "marked_for_hint_conditions"), "false");
    // The option is left out here and not stored empty as on other types, so code that reads it
    // has to cope with a missing key.
    EXPECT_EQ(value(list[2], "scene_name"), "<absent>"); // change_scene
    EXPECT_EQ(value(list[2], "effect"), "default");
    EXPECT_EQ(value(list[2], "can_return"), "true");
    // SetUp loads no common properties, so this is the built-in default.
    EXPECT_EQ(value(list[3], "time"), "120.00"); // enter_skipable_block

    // The common properties can replace the built-in time for all such blocks. The entry below
    // still names no time itself, so 30.00 can only come from this file.
    world.load(tovak::popcap::common_property_manager_id,
               R"(<root><common><skipable_block time="30"/></common></root>)");
    // The level is replaced as well, to get a list with this one entry. Its record is then the
    // first in the list.
    world.load("hall", R"(<root><scenes><hall><l actions="enter_skipable_block"/></hall></scenes></root>)");
    EXPECT_EQ(value(world.read("root/scenes/hall/l", "hall")[0], "time"), "30.00");
}

// In design mode the empty or default names give way to names taken from the path of the list: the
// scene part "hall" and the object part "lamp".
TEST_F(Reader, InDesignModeASceneTaskIsNamedAfterItsObject)
{
    // Must come before the read, since the names are settled while the list is being read and are
    // stored in the records.
    set_design_mode(true);
    const ActionList list = world.read("root/scenes/hall/objects/lamp", "hall");
    // From root/scenes/hall/objects/lamp the scene and the object are joined by an underscore. The
    // hint in the next check uses the same two parts, as a path with the object as its attribute.
    EXPECT_EQ(value(list[0], "name"), "hall_lamp");
    EXPECT_EQ(value(list[1], "name"), "root/hints/hall/@lamp");
    // The checks above are EXPECT and not ASSERT, so a wrong name does not leave the test before
    // this line and design mode does not leak into the next one.
    set_design_mode(false);
}

// Covers the order in which an unknown type is offered around, who has the last word on its
// record, and that a failing script does not spoil the rest of the list.
TEST_F(Reader, UnknownTypesGoToTheCustomReadersThenToTheScriptHook)
{
    // Both readers write here under their own prefix, so the content shows who was asked as well
    // as in which order.
    std::vector<std::string> asked;
    // Returning true claims the type, which ends the search. The reader is handed the record by
    // reference and adds its option to it.
    add_custom_action_reader([&](const std::string& type, tovak::popcap::PopCapPropertyHolder&, ActionPtr& record) {
        asked.push_back("first:" + type);
        record->set_text(tovak::BasicStrDup(std::string("from_reader")), "1");
        return true;
    });
    // Would claim the type too, but is registered second. Its part in the test is to stay unasked.
    add_custom_action_reader([&](const std::string& type, tovak::popcap::PopCapPropertyHolder&, ActionPtr&) {
        asked.push_back("second:" + type);
        return true;
    });
    ActionList list = world.read("root/scenes/hall/custom", "hall");
    ASSERT_EQ(list.size(), 1u);
    // One element: the first reader claimed the type, so the second was not called.
    EXPECT_EQ(asked, std::vector<std::string>{"first:lantern_on"});
    EXPECT_EQ(value(list[0], "from_reader"), "1");
    // The option from the reader stands beside the shared ones. A custom reader has to supply only
    // what is special to its type.
    EXPECT_EQ(value(list[0], "action_delay"), "1.50");

    // A hook replaces what a reader stored; one that raises keeps it, and reading goes on.
    auto scripts = std::make_shared<actiontest::FakeScripts>();
    // The fake host offers this one function, and fill is what it does to the record it is given.
    scripts->functions = {"enum_custom_actions"};
    scripts->fill = [](const std::string&, NamedProperties& record) {
        record.set_text(tovak::BasicStrDup(std::string("k")), "v");
    };
    // Set after the first read, so that read shows the readers alone and the next one shows the
    // hook on top of them. The readers stay registered.
    set_action_scripts(scripts);
    list = world.read("root/scenes/hall/custom", "hall");
    // The type went through the first reader again, yet its from_reader is gone and only the
    // hook's option is left. The shared options survive this, as the check of "active" shows.
    EXPECT_EQ(value(list[0], "k"), "v");
    EXPECT_EQ(value(list[0], "from_reader"), "<absent>");
    EXPECT_EQ(value(list[0], "active"), "true");

    // The function still exists but now raises. The new list has a known type after the unknown
    // one, to show that reading does not stop at the failure.
    scripts->raising = {"enum_custom_actions"};
    world.load(
        "hall",
        R"(<root><scenes><hall><c actions="lantern_on; set_mark"><set_mark name="x"/></c></hall></scenes></root>)");
    list = world.read("root/scenes/hall/c", "hall");
    ASSERT_EQ(list.size(), 2u);
    // With no result from the hook, the record is the one the reader filled: from_reader is back
    // and k is missing.
    EXPECT_EQ(value(list[0], "from_reader"), "1");
    EXPECT_EQ(value(list[0], "k"), "<absent>");
    EXPECT_EQ(value(list[1], "name"), "x");
    // Two lists were read with this host and lantern_on came up in both, but the function was
    // looked up once. The answer is kept until another host is set.
    EXPECT_EQ(scripts->asked["enum_custom_actions"], 1); // looked up once for the host
}

// A level file cut short anywhere reads as much as it holds, and never fails the reader.
TEST_F(Reader, TruncatedLevelFilesReadWithoutFault)
{
    // Nests the structures a cut can fall into: attributes, a conditions node with a child,
    // else_actions and the inner list of an actions_group. The closing tags are part of the text,
    // so most cuts leave elements open.
    const std::string level = R"(<root><scenes><hall><objects><vase actions="show_object; set_hint; actions_group">)"
                              R"(<show_object name="a; b" show_time="0.5"><conditions conditions="have_marks">)"
                              R"(<have_marks keys="k"/></conditions><else_actions actions="fake"/></show_object>)"
                              R"(<actions_group><actions actions="set_mark"/></actions_group></vase></objects>)"
                              R"(</hall></scenes></root>)";
    // Begins with an empty file and grows by three characters. The step keeps the number of loads
    // down while still ending inside tags, names and quoted values.
    for (size_t cut = 0; cut <= level.size(); cut += 3) {
        try {
            world.load("hall", level.substr(0, cut));
        } catch (const std::exception&) {
            continue; // the property system refused the file
        }
        // Outside the try block on purpose. The property system may refuse a file with an
        // exception, but once it has accepted one, an exception from the reader fails the test.
        const ActionList list = world.read("root/scenes/hall/objects/vase", "hall");
        // The full text names three entries, so a shorter piece of it cannot give more. Fewer,
        // down to none, is fine.
        EXPECT_LE(list.size(), 3u) << cut;
        // An entry's path is built from the list's path and the entry's name, so it has to be
        // there even when the entry's own node was cut away.
        for (const ActionPtr& r : list)
            EXPECT_NE(value(r, "prop_base"), "<absent>") << cut;
    }
    // The steps of three need not land on the full length, and the loop would also pass if each
    // load were refused. Reading the whole file shows that the level itself is good.
    world.load("hall", level);
    EXPECT_EQ(world.read("root/scenes/hall/objects/vase", "hall").size(), 3u);
}

// Every known type has its branch (no custom reader is asked), and the rows' defaults come out in
// their kinds' text forms.
TEST_F(Reader, TheCatalogueKnowsItsTypesAndTheirDefaults)
{
    // These names are entry texts as a level would write them, without numbers at the end, so name
    // and type are the same here.
    const std::vector<std::string> types{"set_mark",
                                         "reset_mark",
                                         "set_global_mark",
                                         "reset_global_mark",
                                         "inc_counter",
                                         "dec_counter",
                                         "add_trophy",
                                         "lua_function",
                                         "execute",
                                         "actions_group",
                                         "fake",
                                         "start_global_script",
                                         "start_script",
                                         "stop_script",
                                         "attach_script",
                                         "start_trigger",
                                         "stop_trigger",
                                         "do_trigger",
                                         "enter_skipable_block",
                                         "leave_skipable_block",
                                         "close_skipable_block",
                                         "complete_block",
                                         "skip_block",
                                         "scenario_complete",
                                         "exit_game",
                                         "survey",
                                         "show_object",
                                         "hide_object",
                                         "remove_object",
                                         "restore_object",
                                         "set_animation_time",
                                         "pause_animation",
                                         "set_takeable",
                                         "reset_takeable",
                                         "set_object_state",
                                         "set_object_cursor",
                                         "add_particles",
                                         "remove_particles",
                                         "drop_object",
                                         "break_drop",
                                         "rotate_object",
                                         "use_material_scene_object",
                                         "enable_blink",
                                         "set_objects_min_deep_level",
                                         "reset_objects_min_deep_level",
                                         "ultra_violet_on",
                                         "ultra_violet_off",
                                         "enable_container",
                                         "open_container",
                                         "close_container",
                                         "enable_close_container",
                                         "take_object",
                                         "remove_from_inventory",
                                         "remove_inventory_slot",
                                         "clear_inventory",
                                         "take_from_inventory",
                                         "add_global_inventory_item",
                                         "inventory_item_takeable",
                                         "inventory_item_set_state",
                                         "show_inventory",
                                         "show_inventory_item_dialog",
                                         "use_item_in_hand",
                                         "reset_item_in_hand",
                                         "inventory_item_task",
                                         "items_by_type_task",
                                         "task_list_size",
                                         "push_item_in_task",
                                         "clear_task_list",
                                         "set_task_context",
                                         "enable_items_by_contour",
                                         "enable_group",
                                         "item_by_name_change_group",
                                         "enable_circles",
                                         "open_circles",
                                         "close_circles",
                                         "switch_interface_mode",
                                         "activate_task",
                                         "set_task_complete",
                                         "activate_scene_task",
                                         "set_hint",
                                         "random_hint",
                                         "hint_object",
                                         "charge_hint",
                                         "show_hint_button",
                                         "fast_remove_hints",
                                         "show_dialog",
                                         "current_dialog_next_page",
                                         "show_game_info_dialog",
                                         "set_game_info",
                                         "add_diary_record",
                                         "ensure_diary_record_visible",
                                         "change_scene",
                                         "remove_from_visited",
                                         "show_sub_scene",
                                         "show_zoom_scene",
                                         "hide_zoom_scene",
                                         "zoom_object",
                                         "hide_all_zoomed",
                                         "store_zoom",
                                         "restore_zoom",
                                         "zoom_out",
                                         "temp_zoom_out",
                                         "cancel_temp_zoom_out",
                                         "enable_pan_zoom",
                                         "disable_pan_zoom",
                                         "show_interface",
                                         "hide_interface",
                                         "set_cursor",
                                         "set_permanent_cursor",
                                         "enable_input",
                                         "enable_miss_click_penalty",
                                         "play_sound",
                                         "enable_sound_group",
                                         "set_sound_group_volume",
                                         "enter_music_mode",
                                         "activate_minigame",
                                         "check_minigame_enter_skip",
                                         "minigame_starter",
                                         "start_mini_game",
                                         "break_global_map_walk",
                                         "set_global_map_chapter"};
    // Guards the table above against a lost or doubled line. Adding a type means changing this
    // number and the one checked after the read.
    ASSERT_EQ(types.size(), 121u);
    std::vector<std::string> unknown;
    // Collects the types that reach it and returns false, which leaves them unclaimed. A known
    // type is settled before the custom readers are asked, so the vector must stay empty.
    add_custom_action_reader([&](const std::string& type, tovak::popcap::PopCapPropertyHolder&, ActionPtr&) {
        unknown.push_back(type);
        return false;
    });
    // Builds "set_mark;reset_mark;" and so on. The semicolon after the last type must not produce
    // an empty record, which the size check after the read would show.
    std::string entries;
    for (const std::string& t : types)
        entries += t + ";";
    // The node exists but has no children, so no entry finds attributes of its own and the
    // defaults show through.
    world.load("hall", R"(<root><scenes><hall><all x="1"/></hall></scenes></root>)");
    ActionList list;
    // The entry text is passed directly and not taken from an actions attribute of the node. The
    // path still serves as the base for the records' own paths.
    read_actions(entries, "root/scenes/hall/all", "hall", list);
    ASSERT_EQ(list.size(), 121u);
    // front() on an empty vector would be undefined, but the message after the macro is only
    // evaluated when the check fails, and then there is an element.
    EXPECT_TRUE(unknown.empty()) << unknown.front();

    // Keyed by the record's name, which is its type. A type that is missing makes at() throw
    // below, and that fails the test too.
    std::map<std::string, ActionPtr> by_type;
    for (const ActionPtr& r : list)
        by_type[r->name.str()] = r;
    // One row per option: the type, the key and the exact text the reader must have stored.
    struct Expect {
        const char* type;
        const char* key;
        const char* text;
    };
    // The rows sample each way a default is written: a pair as "512; 384", a time with two
    // decimals as "3.00", a whole number as "4", a flag as "true" or "false", and plain text. For
    // actions_group the default is a path made from the entry's own path plus "/actions", which is
    // where its inner list is read from.
    for (const Expect& e :
         {Expect{"drop_object", "position", "512; 384"}, Expect{"drop_object", "time", "1.00"},
          Expect{"drop_object", "click_enabled", "false"}, Expect{"rotate_object", "relative", "true"},
          Expect{"close_container", "immediate", "false"}, Expect{"show_inventory", "time", "3.00"},
          Expect{"task_list_size", "size", "4"}, Expect{"zoom_out", "time", "0.50"},
          Expect{"temp_zoom_out", "time", "0.50"}, Expect{"set_object_cursor", "cursor", "normal"},
          Expect{"remove_from_visited", "next_time_auto_load", "false"},
          Expect{"remove_from_visited", "marked_for_hint_conditions", "false"},
          Expect{"set_mark", "marked_for_hint_conditions", ""}, Expect{"enable_group", "name", "default"},
          Expect{"set_game_info", "text_key", "root/game_info/@default_info"},
          Expect{"actions_group", "actions_group_prop_base", "root/scenes/hall/all/actions_group/actions"},
          Expect{"actions_group", "actions_group_actions", ""}, Expect{"add_particles", "offset", "0; 0"},
          Expect{"set_objects_min_deep_level", "deep_level", "0"}})
        EXPECT_EQ(value(by_type.at(e.type), e.key), e.text) << e.type << " " << e.key;
    // This type takes no options beyond the shared ones, so a name must not appear even as an
    // empty text.
    EXPECT_EQ(value(by_type.at("fake"), "name"), "<absent>");
}
