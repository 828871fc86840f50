// The game's script vocabulary as one registration: its globals, the script classes' bases, and the
// members of "Game", "Scene", "Object" and the controllers that answer from the engine's objects.
#include "ScriptTestState.h"

#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/LuaRenderableSceneObject.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/TextSceneObject.h"
#include "game/engine/scripting/EngineScriptRegistration.h"
#include "game/engine/scripting/LuaGraphicsWrapper.h"
#include "game/engine/scripting/LuaObjectController.h"
#include "game/engine/scripting/LuaRenderableWrapperBase.h"
#include "game/engine/scripting/LuaRenderableWrappers.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/engine/scripting/LuaSceneWrapper.h"
#include "game/gui/base/GuiApp.h"
#include "game/logic/Difficulty.h"
#include "game/logic/LuaGameWrapper.h"
#include "support/engine/life/LifeWorld.h"

#include "animation/render/AnimationLoader.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tests/support/engine/inventory/TestInventory.h"

#include <gtest/gtest.h>
#include <luabind/detail/class_rep.hpp>
#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace lifetest;
using scripttest::eval;
using scripttest::run;

namespace {

// A script renderable over a given one, attached at once (the test keeps the renderable alive).
class HeldRenderable : public tovak::popcap_game::kr_engine::LuaRenderableWrapperBase {
public:
    explicit HeldRenderable(std::shared_ptr<tovak::popcap_game::kr_engine::SceneObjectRenderableInterface> held)
        : held_(std::move(held))
    {
        // Attaching waits for the constructor's body: by then held_ is set, and virtual calls
        // reach this class's create_renderable(). From a base constructor they would not.
        attach();
    }
    // Hands out the same renderable on every call instead of making a new one, so what a test
    // changes on its own pointer is what scripts see through the wrapper.
    std::shared_ptr<tovak::popcap_game::kr_engine::SceneObjectRenderableInterface> create_renderable() override
    {
        return held_;
    }

private:
    std::shared_ptr<tovak::popcap_game::kr_engine::SceneObjectRenderableInterface> held_;
};

// The hall with a plain object "vase", bound as `o`, the scene as `scene` and the game as `game`.
struct Bound {
    // The order matters: the hall is loaded and entered before its script wrapper is taken, and
    // the classes are registered before any object is bound, since luabind can only push objects
    // of classes it knows.
    Bound()
    {
        w.load("hall", "<root><scenes><hall><objects/></hall></scenes></root>");
        w.enter();
        L = scripttest::state();
        kr::register_script_game_classes(L);
        w.hall->add_object(vase);
        luabind::globals(L)["o"] = vase;
        // The scene and the game go in as raw pointers, so Lua does not own them. Both live inside
        // this fixture, and the globals must not be used after it is gone.
        luabind::globals(L)["scene"] = &w.hall->script_wrapper();
        luabind::globals(L)["game"] = &game;
    }
    // Runs before the members are destroyed, so the names are cleared while their objects still
    // exist. "g", "m" and "s" are set by some tests only; clearing an unset name does nothing. A
    // test that binds any other name has to clear it itself.
    ~Bound()
    {
        for (const char* name : {"o", "scene", "game", "g", "m", "s"})
            luabind::globals(L)[name] = luabind::nil;
    }

    // Must stay above `game`, which is initialised from w.game. Members are built in order of
    // declaration and destroyed in reverse, so the wrapper also goes before the world it points
    // into.
    LifeWorld w;
    lua_State* L = nullptr;
    // Kept here as well as in the scene, so tests can compare the object's C++ state with what
    // scripts report.
    std::shared_ptr<kr::RenderableSceneObject> vase = std::make_shared<kr::RenderableSceneObject>("vase", 1);
    kr::LuaGameWrapper game{w.game.get()};
};

// Whether a registered class holds a method of that name, its own or taken from its base.
bool has_method(lua_State* L, const char* class_name, const std::string& name)
{
    // Pushes the class, or nil for an unknown name. lua_touserdata then gives null for the nil and
    // the answer is false. Any other kind of userdata under that name would be misread as a class,
    // so pass names of registered classes only.
    lua_getglobal(L, class_name);
    auto* rep = static_cast<luabind::detail::class_rep*>(lua_touserdata(L, -1));
    bool found = false;
    if (rep) {
        // Pushes the class's method table, which also contains the names copied from its base at
        // registration. A name found here is therefore present, but a call to it may still reject
        // the object.
        rep->get_table(L);
        lua_getfield(L, -1, name.c_str());
        found = lua_type(L, -1) == LUA_TFUNCTION;
        // Takes off the field and the method table; the pop below takes off the class. The stack
        // ends at its starting height on both paths, which matters as this runs for hundreds of
        // names.
        lua_pop(L, 2);
    }
    lua_pop(L, 1);
    return found;
}

// True only if the chunk fails and the message carries luabind's overload text. A chunk that
// succeeds, or fails for another reason, gives false, so a false answer says that an overload was
// found, not that the call worked.
bool fails_without_overload(const std::string& chunk)
{
    std::string error;
    return !run(chunk, &error) && error.find("No matching overload") != std::string::npos;
}

// Slots given by the name of each slot's item, an empty name an empty slot.
class SlotsInventory : public enginetest::InventoryGameObject {
public:
    explicit SlotsInventory(std::vector<std::string> slots) : slots_(std::move(slots)) {}
    unsigned slots_count() const override { return unsigned(slots_.size()); }
    // A slot holds one item or none, so {"key", "", "coin"} has sizes 1, 0, 1. An index past the
    // end makes at() throw.
    unsigned slot_size(unsigned i) const override { return slots_.at(i).empty() ? 0u : 1u; }
    // Builds a new item on each call, so compare items by name and not by pointer. The position
    // within the slot is ignored, as there is at most one item. An empty slot would still yield an
    // item with an empty name, so slot_size() has to be asked first.
    std::shared_ptr<kr::BaseInventorySlotGameObject> slot_object(unsigned i, unsigned) const override
    {
        return std::make_shared<enginetest::InventoryItemGameObject>(slots_.at(i));
    }

private:
    std::vector<std::string> slots_;
};

// An application that writes down the trophy rooms it is asked to open.
class TrophyApp : public tovak::popcap_game::gui::App {
public:
    TrophyApp() { mWindowDriverName = "headless"; }
    // Stores the set of each call in order, empty ones included, so a test can check both how
    // often the room was opened and with what.
    void open_trophy_room(const std::set<std::string>& trophies) override { opened.push_back(trophies); }
    std::vector<std::set<std::string>> opened;
};

} // namespace

TEST(ScriptGameClasses, TheClassesAndFunctionsAreGlobalsAndEachClassHasItsBasesNames)
{
    Bound b;
    // Every class with every name of its own and of its base (a derived class takes its base's names
    // when it is registered, so a base registered after it would leave them out), callbacks included.
    const struct {
        const char* name;
        // Null for a class without a base. Otherwise it must name an earlier row: names_of.at()
        // below throws for a row that has not been read yet.
        const char* base;
        // The class's own names, separated by blanks. A name may also stand in the base's row, as
        // many of GlobalScript's do in Script's; it is then just checked twice. An empty text
        // means that only the base's names are checked.
        const char* names;
    } classes[] = {
        {"Game", nullptr,
         "current_scene control diary_opened can_skip can_hint diary_playing_add_record_effect global_map_opened "
         "touch_hints_visible set_touch_hints_visible difficult_rules_name is_interface_mode_switched_on hint_energy "
         "game_info charge_hint hint_charge_time hint_hidden_mode is_diary_open is_touch_mode press_hint_button "
         "have_hint_in_position open_trophy_room remove_from_inventory item_in_inventory add_diary_record "
         "set_global_mark reset_global_mark have_global_mark inc_counter dec_counter counter_value global_script "
         "current_zoom_scene"},
        {"Scene", nullptr,
         "game enable_pan_zoom zooming_out block_tap_hold_drag block_drag_in_radius any_object_hiding_showing "
         "cursor_position cursor_event_handled overed_object is_crossing_object_in_hand objects_count object "
         "restore_object add_object add_material_object object_in_hand item_in_hand item_in_hand_target "
         "reset_item_in_hand reset_object_in_hand set_item_in_hand_angle set_item_in_hand_offset "
         "show_inventory_item_slot hide_inventory_item_slot inventory_items_count inventory_item_name "
         "items_in_inventory_table enable_blinks sound test_condition name skipable_block_mode skip_progress "
         "skip_block is_hos play_sound show_interface begin_show_interface hide_interface begin_hide_interface "
         "set_permanent_cursor permanent_cursor show_dialog close_all_dialogs current_dialog_next_page "
         "current_dialog_base container_open_close_effect_active top_container open_container close_container "
         "cancel_input_event set_cursor enable_input input_enabled execute_action set_hint set_mark reset_mark "
         "set_global_mark reset_global_mark have_mark have_global_mark enter_music_mode music_mode "
         "dispatch_custom_action set_objects_min_deep_level reset_objects_min_deep_level container_rect "
         "enable_close_container show_hint_inventory_item_on_target show_hint_object_in_hand_on_target exit_rect_rect "
         "script container_active_zone container_opaque_full_screen active_zone left_offset right_offset top_offset "
         "bottom_offset"},
        {"LuaRenderableController", nullptr,
         "move alpha scale angle set_auto_remove set_time set_move_loop set_alpha_loop set_scale_loop set_angle_loop "
         "set_rotation_center remove pause resume time total_time"},
        {"LuaObjectController", nullptr,
         "move alpha scale angle set_auto_remove set_time set_move_loop set_alpha_loop set_scale_loop set_angle_loop "
         "set_rotation_center remove pause resume time total_time"},
        {"Script", nullptr,
         "global_properties properties begin_profile_block end_profile_block param_1 param_2 param_3 capture_object "
         "release_capture begin_rotate end_rotate create_way_map begin_edit_way_map end_edit_way_map way_map_editing "
         "way_map_editing_name set_angle_target reset_angle_target have_angle_target scene remove name add_renderable "
         "add_game_renderable add_renderable_create_default add_game_renderable_create_default add_text_renderable "
         "add_button_renderable add_primitive_renderable create_controller listen_event listen_custom_event on_create "
         "on_attach on_detach on_update on_mouse_move on_lb_down on_lb_up on_touch_down on_touch_move on_touch_up "
         "on_key_down on_key_up on_debug_draw on_bot_step on_hint_step save load serialize on_event on_custom_event "
         "on_button on_use_inventory_item"},
        {"MiniGame", "Script", "complete is_complete check_enter_skip on_update_complete on_complete can_complete"},
        {"GlobalScript", "Script",
         "global_properties properties name game remove add_renderable add_renderable_create_default "
         "add_text_renderable add_spots_panel_renderable add_button_renderable add_primitive_renderable "
         "create_controller capture_object release_capture listen_event listen_custom_event on_create on_attach "
         "on_detach on_update on_mouse_move on_lb_down on_lb_up on_touch_down on_touch_move on_touch_up on_key_down "
         "on_key_up on_debug_draw on_bot_step on_hint_step save load serialize on_event on_custom_event"},
        {"ObjectWrapper", nullptr, "obj"},
        {"Object", nullptr,
         "set_position set_position_saveable set_draw_mode set_draw_mode_saveable set_color set_color_saveable "
         "set_alpha set_alpha_saveable set_scale set_scale_saveable set_angle set_angle_saveable set_deep_level "
         "set_deep_level_saveable set_cursor set_state set_contour contour_exist apply_alpha apply_image enable_blink "
         "disable_blink is_crossing is_crossing_accurate inside inside_scene remove showing hiding show hide "
         "hide_shadow show_shadow set_shadow_alpha shadow_alpha shadow_exist drop break_drop is_dropping name visible "
         "visible_in_container container_for_item position dimensions bounding_box safe_position safe_dimensions "
         "hint_offset draw_mode color alpha scale angle rotation_center deep_level cursor state pixel "
         "prepare_new_rotation_center set_animation_time set_play_k play_k pause_animation animation_paused "
         "animation_time animation_play_time animation_points_count animation_point_name animation_point "
         "set_animation_texture is_animation is_container container_can_open button_enable button_state_position "
         "is_button scene_to_screen screen_to_scene"},
        {"TextSceneObject", "Object", "set_text_key"},
        {"LuaObject", "Object", "exist"},
        {"LuaMaterialObject", "Object", "exist"},
        {"Renderable", nullptr,
         "show hide showing hiding set_above_interface set_on_top attach_to_interface remove set_deep_level "
         "set_position set_alpha set_color set_scale set_angle set_draw_mode set_colorop set_alphaop deep_level "
         "position dimensions alpha color scale angle rotation_center set_animation_texture visible inside exist "
         "set_contour contour_exist apply_image time play_time set_time set_play_k pause resume set_animation_time "
         "pause_animation animation_time animation_play_time animation_points_count animation_point_name "
         "animation_point animation_object_position is_animation animation_paused"},
        {"TextRenderable", "Renderable",
         "set_text_key set_max_width set_lines_h_align set_h_align set_v_align set_font set_color set_line_offset "
         "set_dimensions bounding_box"},
        {"SpotsPanelRenderable", "Renderable", "set_text_key_for_spot set_h_align set_v_align set_dimensions"},
        {"ButtonRenderable", "Renderable", ""},
        {"GameStat", nullptr,
         "games_count add_trophy trophy_exist minigames_count minigame_name minigame_time minigame_is_skipped "
         "minigame_is_completed hos_count hos_name hos_completes_count hos_time hos_was_hint hos_is_complete"},
        {"Sound", nullptr, "play stop set_volume volume fade_out length playing"},
        {"WayNodesMap", nullptr,
         "add_node remove_node link unlink occupy free occupied linked links_count get_link nodes_count node find_way "
         "debug_draw"},
        {"WayNode", nullptr, "position name"},
        {"WayNodeWay", nullptr, "add_node remove_node nodes_count node length debug_draw"},
        {"Graphics", nullptr, "set_color draw_line draw_rect fill_rect draw_text draw_text_font"},
    };
    // Free functions, checked as plain globals rather than through a class table.
    const char* functions =
        "wide_screen_mode show_review_window set_review_was_showed review_was_showed mem_check wide_screen_offset "
        "screen_original_dimensions screen_alternative_dimensions screen_dimensions alternative_screen_mode "
        "touch_drag_offset ignore_touch_begin_drag_radius play_common_sound design_mode cfg_trophy_panel_enabled "
        "set_cfg_trophy_panel_enabled cfg_extra_sounds_enabled set_cfg_extra_sounds_enabled cfg_hard_zoom_style "
        "set_cfg_hard_zoom_style add_actions_value_selecter enum_actions wrap_object xml_from_property_mananger_id "
        "property_id_by_file parse_array test_condition set_cursor_position active_zone_dev_mode";
    // Splits at any run of whitespace and yields no empty words, so joining an empty list of own
    // names to the base's with a blank in front adds nothing false.
    auto words = [](const std::string& text) {
        std::vector<std::string> list;
        std::istringstream in(text);
        for (std::string word; in >> word;)
            list.push_back(word);
        return list;
    };
    std::map<std::string, std::string> names_of;
    for (const auto& c : classes) {
        EXPECT_EQ(eval(std::string("type(") + c.name + ")"), "userdata") << c.name;
        // Keeps the row's own names without the base's, so the merge below reaches just one level
        // up. That is enough while no base in the table has a base of its own; a deeper class
        // would need the merged list stored.
        names_of[c.name] = c.names;
        std::string names = c.names;
        if (c.base)
            names += " " + names_of.at(c.base);
        for (const auto& name : words(names))
            EXPECT_TRUE(has_method(b.L, c.name, name)) << c.name << "." << name;
    }
    // The map is keyed by class name, so a row entered twice would make this count fall short.
    // Both counts have to be changed along with the lists.
    EXPECT_EQ(names_of.size(), 22u);
    EXPECT_EQ(words(functions).size(), 29u);
    for (const auto& name : words(functions))
        EXPECT_EQ(eval("type(" + name + ")"), "function") << name;
    // These two show that the lookup can also fail, without which the long loop above would prove
    // little.
    EXPECT_FALSE(has_method(b.L, "Renderable", "set_text_key")) << "a base takes nothing of its derived";
    EXPECT_FALSE(has_method(b.L, "Game", "param_1"));
    // The static and the operators: an object prints as its name, a way node as its id.
    EXPECT_EQ(eval("type(ObjectWrapper.__typename)"), "function");
    // Printing and comparing go through operators registered on the class, not through its method
    // names, so the loop above does not cover them.
    EXPECT_EQ(eval("tostring(o)"), "vase");
    EXPECT_EQ(eval("o == o"), "true");
    // The id's value is not fixed, so only its form is tested: the pattern accepts one or more
    // digits and nothing else.
    EXPECT_EQ(eval("tostring(WayNode(1, 2)):match('^%d+$') ~= nil"), "true");

    std::string error;
    // Each script class calls its base's __init itself, which is what creates the C++ part in
    // luabind; without it the instance has no object behind it. The instances go into g, m and s,
    // names that the fixture clears.
    ASSERT_TRUE(run("class 'BasesGame' (GlobalScript) function BasesGame:__init() GlobalScript.__init(self) end "
                    "class 'BasesMini' (MiniGame) function BasesMini:__init() MiniGame.__init(self) end "
                    "class 'BasesScene' (Script) function BasesScene:__init() Script.__init(self) end "
                    "g = BasesGame() m = BasesMini() s = BasesScene()",
                    &error))
        << error;
    // A mini-game is a scene script: every name of "Script" works on it.
    EXPECT_EQ(eval("m:param_1()"), "");
    // The mini-game was made by a script and never attached to a scene, so there is none to
    // return.
    EXPECT_EQ(eval("m:scene() == nil"), "true");
    EXPECT_EQ(eval("m:is_complete()"), "false");
    // A game script takes the names of "Script" it lacks, bound to the scene script: they fail there.
    EXPECT_TRUE(fails_without_overload("g:param_1()"));
    EXPECT_TRUE(fails_without_overload("g:scene()"));
    EXPECT_TRUE(fails_without_overload("g:create_way_map('run')"));
    EXPECT_TRUE(fails_without_overload("g:on_button('b')"));
    // Its own names are its own registrations: its capture takes a renderable, not an object.
    EXPECT_EQ(eval("g:name()"), "");
    // Both script classes have a capture_object, but with different argument types: the game
    // script refuses the object o here and accepts the renderable r below, while the scene script
    // s accepts o.
    EXPECT_TRUE(fails_without_overload("g:capture_object(o)"));
    // A drawable without an image is enough, since the capture calls are only required to find
    // their overload and return.
    luabind::globals(b.L)["r"] = std::static_pointer_cast<kr::LuaRenderableWrapperBase>(
        std::make_shared<HeldRenderable>(std::make_shared<kr::SceneObjectRenderable>(nullptr, 0)));
    EXPECT_TRUE(run("g:capture_object(r) g:release_capture(r)"));
    EXPECT_TRUE(run("s:capture_object(o) s:release_capture(o)"));
    // "r" is not among the names the fixture clears.
    luabind::globals(b.L)["r"] = luabind::nil;
    // The callbacks' built-ins answer when a class leaves them alone.
    EXPECT_EQ(eval("g:on_bot_step()"), "false");
    EXPECT_EQ(eval("m:on_hint_step()"), "false");
    EXPECT_EQ(eval("m:can_complete()"), "true");
    // Only completion is checked. The calls also fix the argument types of these callbacks:
    // seconds as a number, a touch id with a position, and an event name.
    EXPECT_TRUE(run("s:on_create() s:on_update(0.5) s:on_touch_down(1, Position(1, 2)) g:on_event('e')"));

    // Derived scene-object classes answer their base's names.
    auto label = std::make_shared<kr::LuaObject>("label", "label_image");
    label->set_deep_level(2);
    luabind::globals(b.L)["label"] = label;
    EXPECT_EQ(eval("label:name()"), "label");
    EXPECT_EQ(eval("label:deep_level()"), "2");
    luabind::globals(b.L)["label"] = luabind::nil;

    // A wrapper made by a script holds nothing.
    EXPECT_EQ(eval("ObjectWrapper():obj()"), "nil");
    // The wrapper gives back the object it was made from; the comparison uses the object's own
    // equality operator.
    EXPECT_EQ(eval("wrap_object(o):obj() == o"), "true");
}

TEST(ScriptGameClasses, TheScenesObjectListIsTheOneItsLastCountMade)
{
    Bound b;
    // The vase is already in the scene, yet index 1 answers nil: indexing reads a stored list that
    // only objects_count() fills. A script that adds or removes objects has to count again before
    // it indexes.
    EXPECT_EQ(eval("scene:object(1)"), "nil"); // no count yet
    EXPECT_EQ(eval("scene:objects_count()"), "1");
    // Indices start at 1 as usual in Lua. With one object, 0 and 2 both fall outside and give nil
    // rather than an error.
    EXPECT_EQ(eval("scene:object(0)"), "nil");
    EXPECT_EQ(eval("scene:object(1):name()"), "vase");
    EXPECT_EQ(eval("scene:object(2)"), "nil");
}

TEST(ScriptGameClasses, TheInventoryAsTheGameAndTheSceneSeeIt)
{
    Bound b;
    EXPECT_EQ(eval("game:item_in_inventory('key')"), "false"); // no inventory
    // next() on an empty table is nil, so a scene without an inventory still returns a table and
    // scripts can loop over it unconditionally.
    EXPECT_EQ(eval("next(scene:items_in_inventory_table())"), "nil");
    b.w.game->add_game_object(std::make_shared<SlotsInventory>(std::vector<std::string>{"key", "", "coin"}));
    // Counted with pairs because the table has a hole, and Lua's # operator is not dependable on
    // such tables.
    ASSERT_TRUE(run("t = scene:items_in_inventory_table() n = 0 for _ in pairs(t) do n = n + 1 end"));
    EXPECT_EQ(eval("n"), "2");
    // Keys are slot numbers plus one: slot 0 gives t[1] and slot 2 gives t[3]. The empty slot 1
    // leaves t[2] unset instead of moving the coin up, so a key always leads back to its slot.
    EXPECT_EQ(eval("t[1]"), "key");
    EXPECT_EQ(eval("t[2]"), "nil");
    EXPECT_EQ(eval("t[3]"), "coin");
    // This call counts slots from 0, unlike the table above: the key is inventory_item_name(0) but
    // t[1]. An empty slot answers with an empty name, not nil.
    EXPECT_EQ(eval("scene:inventory_item_name(0)"), "key");
    EXPECT_EQ(eval("scene:inventory_item_name(1)"), "");
    EXPECT_EQ(eval("game:item_in_inventory('coin')"), "true");
    // Item names are compared with their case.
    EXPECT_EQ(eval("game:item_in_inventory('Coin')"), "false");
    // The fixture does not clear these two names.
    ASSERT_TRUE(run("t = nil n = nil"));
}

TEST(ScriptGameClasses, TheTrophyRoomOpensWithNoTrophySingledOutAndTheEventNamesIt)
{
    Bound b;
    std::vector<std::string> events;
    // The poster keeps a reference to the local `events`, so it has to be taken out again before
    // this function ends.
    kr::set_statistics_poster([&events](const std::string& e) { events.push_back(e); });
    // Nothing here includes the event: four calls are made in all, but the list at the end has
    // three entries, the first of them from the next chunk.
    ASSERT_TRUE(run("game:open_trophy_room('x')")); // no application: nothing
    {
        // Constructing the application is enough for the game's call to reach it. The inner block
        // limits its life to these three calls.
        TrophyApp app;
        ASSERT_TRUE(run("game:open_trophy_room('x') game:open_trophy_room() game:open_trophy_room('')"));
        // Three empty sets: the room opens each time, but even the call with 'x' does not pass the
        // name on to it.
        EXPECT_EQ(app.opened, (std::vector<std::set<std::string>>(3)));
    }
    kr::set_statistics_poster(nullptr);
    // The trophy's name shows up in the event alone. An empty name is posted just like no name at
    // all, without the open_trophies part.
    EXPECT_EQ(events, (std::vector<std::string>{"game_screen&to=trophy_room&open_trophies=x",
                                                "game_screen&to=trophy_room", "game_screen&to=trophy_room"}));
}

TEST(ScriptGameClasses, TheGamesHintInfoAndSceneAnswersWithoutTheirObjects)
{
    Bound b;
    const struct {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"game:current_scene()", "nil"}, // not an engine game
        {"game:hint_energy()", "0"},     {"game:hint_charge_time()", "0"},  {"game:hint_hidden_mode()", "true"},
        {"game:game_info()", ""},        {"game:is_diary_open()", "false"}, {"game:is_touch_mode()", "false"},
    };
    // Without the objects behind them the getters fall back to nil, zero, an empty text or false.
    // hint_hidden_mode() is the exception: with no hint it answers true.
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.expression), c.expected) << c.expression;
    EXPECT_TRUE(run("game:charge_hint(0.5)")); // no hint object to charge
}

TEST(ScriptGameClasses, ObjectSettersClampConvertAndRaiseOnlyTheirOwnSaveFlags)
{
    Bound b;
    // Scripts give angles in degrees while the object stores radians: 90 becomes pi / 2, about
    // 1.5707964.
    ASSERT_TRUE(run("o:set_angle(90)"));
    EXPECT_FLOAT_EQ(b.vase->angle(), 1.5707964f);
    // The way to radians and back goes through floating point, so the result need not be exactly
    // 90 and is compared with a tolerance.
    EXPECT_EQ(eval("math.abs(o:angle() - 90) < 1e-4"), "true");
    const struct {
        // The rows run in order on the same vase, so each starts from what the rows before it
        // left. Alpha 1.5 is cut to 1, which reads as 255 in the colour; a negative alpha or scale
        // becomes 0; the unknown draw mode 'foo' reads back as "normal".
        const char* set;
        const char* get;
        const char* expected;
    } cases[] = {
        {"o:set_alpha(1.5)", "o:alpha()", "1"},
        {"o:set_alpha(1.5)", "o:color():alpha()", "255"},
        {"o:set_alpha(-1)", "o:alpha()", "0"},
        {"o:set_scale(-2)", "o:scale()", "0"},
        {"o:set_scale(1.5)", "o:scale()", "1.5"},
        {"o:set_draw_mode('foo')", "o:draw_mode()", "normal"},
        {"o:set_deep_level(7)", "o:deep_level()", "7"},
        {"o:set_play_k(2)", "o:play_k()", "2"},
        {"o:button_enable(true)", "o:is_button()", "false"}, // not a button: nothing happens
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(run(c.set)) << c.set;
        EXPECT_EQ(eval(c.get), c.expected) << c.set << " then " << c.get;
    }
    // None of the setters above marked the position for saving. The second argument below does so,
    // and leaves the flags for colour and depth alone although both values were set before.
    EXPECT_FALSE(b.vase->position_saveable());
    ASSERT_TRUE(run("o:set_position(Position(3, 4), true)"));
    EXPECT_TRUE(b.vase->position_saveable());
    EXPECT_FALSE(b.vase->color_saveable());
    EXPECT_FALSE(b.vase->deep_level_saveable());
    EXPECT_EQ(b.vase->position_f().x(), 3);
    auto other = std::make_shared<kr::RenderableSceneObject>("other", 0);
    luabind::globals(b.L)["other"] = other;
    // Raises the flag without a position being given, so the object must stay at x = 0.
    ASSERT_TRUE(run("other:set_position_saveable()"));
    EXPECT_TRUE(other->position_saveable());
    EXPECT_EQ(other->position_f().x(), 0);

    // Two handles of one object are equal, of two objects not.
    EXPECT_EQ(eval("o == scene:object('vase')"), "true");
    EXPECT_EQ(eval("o == other"), "false");
    luabind::globals(b.L)["other"] = luabind::nil;
}

TEST(ScriptGameClasses, ControllerKeysWithANegativeDelayAreIgnoredAndTheShortMoveHasNoDelay)
{
    Bound b;
    // Runs the given keys on a fresh controller, moves it to time 1 and returns the total time
    // followed by the vase's position, as in "2 5; 0".
    auto moved = [&b](const std::string& keys) {
        // Each run starts from the origin, since the one before may have left the vase elsewhere
        // and a move begins at the current position.
        b.vase->set_position(tovak::math::Point2<float>(0, 0));
        luabind::globals(b.L)["c"] = std::make_shared<kr::LuaObjectController<kr::RenderableSceneObject>>(b.vase);
        EXPECT_TRUE(run(keys + " c:set_time(1)")) << keys;
        return eval("c:total_time()") + " " + eval("o:position()");
    };
    EXPECT_EQ(moved("c:move(Position(10, 0), 2)"), moved("c:move(Position(10, 0), 2, 0)"));
    // The only key is dropped, so the controller has a total time of 0 and the vase stays at the
    // origin.
    EXPECT_EQ(moved("c:move(Position(10, 0), 2, -1)"), "0 0; 0");
    // A dropped key does not harm the next: the move alone gives a total of 2, and at time 1 it is
    // halfway from 0 to 10, at 5.
    EXPECT_EQ(moved("c:alpha(0, 1, -0.5) c:move(Position(10, 0), 2)"), "2 5; 0");
    // Not one of the names the fixture clears, and the controller would otherwise stay reachable
    // from the script state.
    ASSERT_TRUE(run("c = nil"));
}

namespace {

// Textures and sounds stay out: only the animation's objects and tracks matter here.
class BareLoader : public tovak::popcap::a3d::AnimationLoaderBase {
public:
    std::shared_ptr<Sexy::Image> load_image(const std::string&, bool) override { return nullptr; }
    // Leaves the path as it is, so the file is looked for exactly where the test says.
    std::string resolve_path(const std::string& path) override { return path; }
    // Reports -1 and leaves the sound holder untouched, so no sound is ever attached to the
    // animation.
    int load_sound(const std::string&, std::shared_ptr<void>&) override { return -1; }
};

} // namespace

TEST(ScriptGameClasses, TheDemoIntrosPanelsAreWhereTheirTracksPutThemNow)
{
    Bound b;
    BareLoader loader;
    // The path climbs two directories from the test data into the demo's packages, so this test
    // needs the demo's intro and must be adjusted when its panels are retimed.
    const std::string path =
        std::string(VELMORA_TEST_DATA) + "/../../demo/packages/data/data/animations/intro/intro.a3d";
    auto animation = tovak::popcap::a3d::load_animation(path, tovak::popcap::a3d::missing_silent, loader);
    ASSERT_TRUE(animation);
    // The test keeps this pointer to set the time, while the script reads the positions through a
    // wrapper around the same renderable.
    auto animated = std::make_shared<kr::Animation3dSceneObjectRenderable>(animation, 0);
    luabind::globals(b.L)["intro"] =
        std::static_pointer_cast<kr::LuaRenderableWrapperBase>(std::make_shared<HeldRenderable>(animated));
    // The panels wait off their places, then slide in from the sides one after the other.
    const struct {
        // Offsets are "x; y". The left panel is halfway at 1.2, 700 / 2 = 350, and in place at
        // 1.8. The right one has not moved at 1.2, is halfway at 1.8 and in place at 2.4.
        float time;
        const char* left;
        const char* right;
    } cases[] = {
        {0, "-700; 0", "700; 0"}, {1.2f, "-350; 0", "700; 0"}, {1.8f, "0; 0", "350; 0"}, {2.4f, "0; 0", "0; 0"}};
    for (const auto& c : cases) {
        // The answer follows the renderable's current time, so the time has to be set before the
        // positions are asked for.
        animated->set_time(c.time);
        EXPECT_EQ(eval("intro:animation_object_position('left_panel')"), c.left) << c.time;
        EXPECT_EQ(eval("intro:animation_object_position('right_panel')"), c.right) << c.time;
    }
    // An unknown part answers with the origin, the same as a panel that has arrived, so a script
    // cannot tell the two apart by this call.
    EXPECT_EQ(eval("intro:animation_object_position('none')"), "0; 0");
    luabind::globals(b.L)["p"] = std::static_pointer_cast<kr::LuaRenderableWrapperBase>(
        std::make_shared<HeldRenderable>(std::make_shared<kr::SceneObjectRenderable>(nullptr, 0)));
    EXPECT_EQ(eval("p:animation_object_position('left_panel')"), "0; 0"); // a picture, no animation
    luabind::globals(b.L)["intro"] = luabind::nil;
    luabind::globals(b.L)["p"] = luabind::nil;
}

// Each form of a name that several rows register is bound: a call with that form's arguments finds
// its overload (it may still fail for want of the engine's objects behind it).
TEST(ScriptGameClasses, EveryFormOfAnOverloadedNameFindsItsRegistration)
{
    Bound b;
    ASSERT_TRUE(run("class 'FormsGame' (GlobalScript) function FormsGame:__init() GlobalScript.__init(self) end "
                    "class 'FormsScene' (Script) function FormsScene:__init() Script.__init(self) end "
                    "g = FormsGame() s = FormsScene() map = WayNodesMap()"));
    luabind::globals(b.L)["r"] = std::static_pointer_cast<kr::LuaRenderableWrapperBase>(
        std::make_shared<HeldRenderable>(std::make_shared<kr::SceneObjectRenderable>(nullptr, 0)));
    // The text wrapper is built without anything behind it. Its calls may fail for that reason,
    // which the check below accepts as long as an overload was found.
    luabind::globals(b.L)["t"] = std::make_shared<kr::LuaTextRenderableWrapper>(nullptr);
    luabind::globals(b.L)["ts"] = std::make_shared<kr::TextSceneObject>("label", 0);
    luabind::globals(b.L)["oc"] = std::make_shared<kr::LuaObjectController<kr::RenderableSceneObject>>(b.vase);
    // Takes r back out of Lua as a shared pointer, so this controller drives the same wrapper that
    // the script knows as r. It is a different class from the object controller above, which is
    // why the list repeats the same forms for oc and rc.
    luabind::globals(b.L)["rc"] = std::make_shared<kr::LuaObjectController<kr::LuaRenderableWrapperBase>>(
        luabind::object_cast<std::shared_ptr<kr::LuaRenderableWrapperBase>>(luabind::globals(b.L)["r"]));
    Sexy::Image image;
    Sexy::Graphics graphics(&image);
    kr::LuaGraphicsWrapper drawing(graphics);
    // A raw pointer to a local, which in turn refers to the locals `graphics` and `image`. The
    // name must be cleared before this function returns.
    luabind::globals(b.L)["gr"] = &drawing;

    // The calls run from top to bottom on the same objects, so later ones meet whatever state
    // earlier ones left. A form added to the registration needs a row here; passing nil as the
    // second argument of set_text_key checks that the optional parameter accepts it.
    const char* calls[] = {"s:properties()",
                           "s:properties('p')",
                           "s:create_controller(r)",
                           "s:create_controller(o)",
                           "g:properties()",
                           "g:properties('p')",
                           "g:add_renderable('gui/none')",
                           "g:create_controller(r)",
                           "g:create_controller(o)",
                           "scene:object(1)",
                           "scene:object('vase')",
                           "scene:object(Position(1, 1))",
                           "scene:add_object('vase', 'vase_image')",
                           "scene:add_object('vase', 'vase_image', '')",
                           "scene:add_material_object('vase', 'vase_image')",
                           "scene:add_material_object('vase', 'vase_image', '')",
                           "scene:show_dialog('d')",
                           "scene:show_dialog('d', true)",
                           "scene:enable_input(true)",
                           "scene:enable_input(true, false)",
                           "scene:container_rect()",
                           "scene:container_rect('c')",
                           "game:open_trophy_room()",
                           "game:open_trophy_room('x')",
                           "o:set_position(Position(1, 2))",
                           "o:set_position(1, 2)",
                           "o:set_position(Position(1, 2), false)",
                           "o:set_color(Color(1, 2, 3, 4))",
                           "o:set_color(1, 2, 3)",
                           "o:set_color(1, 2, 3, 4)",
                           "o:set_alpha(1)",
                           "o:set_alpha(1, false)",
                           "o:set_scale(1)",
                           "o:set_scale(1, false)",
                           "o:set_angle(0)",
                           "o:set_angle(0, Position(0, 0))",
                           "o:set_angle(0, Position(0, 0), false)",
                           "o:set_deep_level(1)",
                           "o:set_deep_level(1, false)",
                           "o:is_crossing(o)",
                           "o:is_crossing(r)",
                           "o:is_crossing_accurate(o)",
                           "o:is_crossing_accurate(r)",
                           "ts:set_text_key('k')",
                           "ts:set_text_key('k', nil)",
                           "ts:set_text_key('k', Matching())",
                           "r:show()",
                           "r:show(1)",
                           "r:hide()",
                           "r:hide(1)",
                           "r:set_above_interface(true)",
                           "r:set_above_interface(1)",
                           "r:set_position(1, 2)",
                           "r:set_position(Position(1, 2))",
                           "r:set_color(Color(1, 2, 3, 4))",
                           "r:set_color(1, 2, 3, 4)",
                           "r:set_color(1, 2, 3)",
                           "t:set_text_key('k')",
                           "t:set_text_key('k', nil)",
                           "t:set_color(1, 2, 3)",
                           "t:set_color(1, 2, 3, 4)",
                           "oc:move(Position(1, 1), 1, 0)",
                           "oc:move(Position(1, 1), 1)",
                           "oc:alpha(1, 1, 0)",
                           "oc:alpha(1, 1)",
                           "oc:scale(1, 1, 0)",
                           "oc:scale(1, 1)",
                           "oc:angle(1, 1, 0)",
                           "oc:angle(1, 1)",
                           "oc:set_auto_remove()",
                           "oc:set_auto_remove(false)",
                           "rc:move(Position(1, 1), 1, 0)",
                           "rc:move(Position(1, 1), 1)",
                           "rc:alpha(1, 1, 0)",
                           "rc:alpha(1, 1)",
                           "rc:scale(1, 1, 0)",
                           "rc:scale(1, 1)",
                           "rc:angle(1, 1, 0)",
                           "rc:angle(1, 1)",
                           "rc:set_auto_remove()",
                           "rc:set_auto_remove(false)",
                           "gr:set_color(1, 2, 3)",
                           "gr:set_color(1, 2, 3, 4)",
                           "gr:set_color(Color(1, 2, 3))",
                           "gr:draw_line(0, 0, 1, 1)",
                           "gr:draw_line(Position(0, 0), Position(1, 1))",
                           "gr:draw_rect(0, 0, 1, 1)",
                           "gr:draw_rect(Rectangle(0, 0, 1, 1))",
                           "gr:fill_rect(0, 0, 1, 1)",
                           "gr:fill_rect(Rectangle(0, 0, 1, 1))",
                           "gr:draw_text(1, 2, 'x')",
                           "gr:draw_text(Position(1, 2), 'x')",
                           "gr:draw_text(1, 2, 'x', 12)",
                           "gr:draw_text(Position(1, 2), 'x', 12)",
                           "map:node(1)",
                           "map:node('n')",
                           "WayNode(Position(1, 2))",
                           "WayNode(1, 2)",
                           "o:show()",
                           "o:show(1)",
                           "o:hide()",
                           "o:hide(1)",
                           "o:hide(1, false)"};
    // False covers both success and any failure other than a missing overload, so this loop proves
    // the binding and nothing about what the calls do.
    for (const char* call : calls)
        EXPECT_FALSE(fails_without_overload(call)) << call;
    // A text renderable's own colour hides the Color form of its base.
    EXPECT_TRUE(fails_without_overload("t:set_color(Color(1, 2, 3))"));
    // Clears the names bound by this test itself; o, g, s, scene and game are left to the fixture.
    for (const char* name : {"r", "t", "ts", "oc", "rc", "gr", "map"})
        luabind::globals(b.L)[name] = luabind::nil;
}
