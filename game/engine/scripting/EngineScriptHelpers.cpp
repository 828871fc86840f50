// The free script functions: the screen, the per-player settings, the review question, the cursor,
// the property files and the scenario's actions and conditions; and the helper classes' bindings.
#include "game/engine/scripting/EngineScriptHelpers.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/EngineServices.h"
#include "game/engine/base/data/Screen.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/scripting/EngineGameScript.h"
#include "game/engine/scripting/GameStatLuaWrapper.h"
#include "game/engine/scripting/LuaGraphicsWrapper.h"
#include "game/engine/scripting/LuaObjectWrapper.h"
#include "game/engine/scripting/LuaSceneWrapper.h"
#include "game/engine/scripting/LuaSoundWrapper.h"
#include "game/engine/scripting/LuaWayNodesMap.h"
#include "game/engine/scripting/ScriptActionCalls.h"
#include "game/engine/util/EngineNames.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameResourcesSetup.h"
#include "game/logic/GameSession.h"
#include "game/logic/LuaGameWrapper.h"

#include "app/App.h"
#include "app/ConfigValue.h"
#include "properties/Properties.h"
#include "properties/PropertyManager.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/SplitList.h"
#include "sexy/SexyAppBase.h"
#include "sexy/WidgetManager.h"
#include "tovak/HookSlot.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/Skin.h"
#include "win32/MessageBox.h"

#include <luabind/luabind.hpp>
#include <luabind/std_shared_ptr_converter.hpp>

#include <climits>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

// While this holds a mover, set_cursor_position() calls it in place of the window driver. Being
// constinit, the slot is initialised before any code runs, so static initialisers in other files
// can fill it.
constinit tovak::HookSlot<CursorMover> cursor_mover;

// Truncated toward zero and held to the int range; not a number gives 0.
int truncated(float v)
{
    // Not a number is the one value that differs from itself. Both comparisons below would be
    // false for it too, and it would reach the cast, whose result is then undefined.
    if (!(v == v))
        return 0;
    // The bound is 2 to the power 31, which a float holds exactly; INT_MAX has no exact float and
    // would round up to the same number. The largest float below it, 2147483520, still goes
    // through the cast.
    if (v >= 2147483648.0f)
        return INT_MAX;
    if (v <= -2147483648.0f)
        return INT_MIN;
    // In range by now, as the cast needs: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<int>(v);
}

bool wide_screen_mode() { return is_wide_screen(); }

// Puts a yes/no question to the player. A yes is passed on to the running session as an action and
// then stored in the setting that review_was_showed() reads.
void show_review_window()
{
    // Without a skin the text stays empty, but the question is still put, with its title and
    // buttons.
    const popcap::Skin* skin = popcap::Skin::instance();
    const std::wstring text = skin ? skin->value("root/app/@review") : std::wstring();
    std::string narrow;
    to_narrow(text.c_str(), narrow);
    // A no, or any result other than yes, leaves before the setting is written, so
    // review_was_showed() goes on answering as it did before the call.
    if (win32::message_box(nullptr, narrow, "Rate now Application", win32::MB_YESNO) != win32::IDYES)
        return;
    // The game reacts as when the window loses the focus.
    EngineApplication* app = engine_application();
    logic::BaseGameSession* session = app ? app->game_session() : nullptr;
    // Both a session and the game's screen system are needed for the action. Lacking either skips
    // the dispatch alone; the setting below is written all the same.
    if (session && game_screen_system())
        session->actions_dispatcher().dispatch(logic::BaseAction(logic::ActionId("app_lost_focus")));
    popcap::config::want_show_review.set(true);
}

// Writes the same setting that a yes in show_review_window() does, so a script can raise or clear
// it without putting the question to the player.
void set_review_was_showed(bool shown) { popcap::config::want_show_review.set(shown); }
bool review_was_showed() { return popcap::config::want_show_review.value(); }
// Does nothing, but has to stay registered while scripts use the name: calling an unregistered
// global is an error in Lua.
void mem_check() {}

ScriptPosition wide_screen_offset()
{
    // The metrics are taken once, so both parts of the offset come from the same reading.
    const ScreenMetrics m = screen_metrics();
    return ScriptPosition(float(m.offset_x), float(m.offset_y));
}

// Each of the original sizes falls back on the screen's while it is not positive.
ScriptDimensions screen_original_dimensions()
{
    // Width and height fall back separately: an original size of 0 by 600 on a screen of 1024 by
    // 768 gives 1024 by 600.
    const ScreenMetrics m = screen_metrics();
    return ScriptDimensions(m.original_width > 0 ? m.original_width : m.screen_width,
                            m.original_height > 0 ? m.original_height : m.screen_height);
}

ScriptDimensions screen_alternative_dimensions()
{
    // There is no fallback here, unlike the original size: a width or height that is not positive
    // reaches the script as it is.
    const ScreenMetrics m = screen_metrics();
    return ScriptDimensions(m.alternative_width, m.alternative_height);
}

ScriptDimensions screen_dimensions()
{
    const ScreenMetrics m = screen_metrics();
    return ScriptDimensions(m.screen_width, m.screen_height);
}

bool alternative_screen_mode()
{
    // Decided by size alone, and both sides must match: with an alternative size of 1024 by 768, a
    // screen of 1024 by 600 gives false.
    const ScreenMetrics m = screen_metrics();
    return m.screen_width == m.alternative_width && m.screen_height == m.alternative_height;
}

// A fixed shift along y, the same for every screen size and mode.
ScriptPosition touch_drag_offset() { return ScriptPosition(0, -100); }

// The plain pointer keeps nothing alive, so use it within the call and do not store it. It is null
// without a session and also for a session that has no game yet.
logic::BaseGame* session_game()
{
    logic::BaseGameSession* session = game_session();
    return session ? session->game().get() : nullptr;
}

void ignore_touch_begin_drag_radius()
{
    // Without a running game there is nobody to tell.
    logic::BaseGame* game = session_game();
    // The action goes to the session the game itself names, which may be absent even when the game
    // is there, hence the second test.
    if (game && game->session())
        game->session()->actions_dispatcher().dispatch(
            logic::BaseAction(logic::ActionId("ignore_touch_begin_drag_radius")));
}

int play_common_sound(const std::string& name) { return static_cast<int>(play_sound(name)); }
bool script_design_mode() { return design_mode(); }

bool cfg_trophy_panel_enabled() { return popcap::config::trophy_panel_enabled.value(); }
void set_cfg_trophy_panel_enabled(bool on) { popcap::config::trophy_panel_enabled.set(on); }
bool cfg_extra_sounds_enabled() { return popcap::config::extra_sounds_enabled.value(); }
void set_cfg_extra_sounds_enabled(bool on) { popcap::config::extra_sounds_enabled.set(on); }
bool cfg_hard_zoom_style() { return popcap::config::hard_zoom_style.value(); }
void set_cfg_hard_zoom_style(bool on) { popcap::config::hard_zoom_style.set(on); }

// Only while the property editor is on.
void add_actions_value_selecter(const std::string& path, const std::string& attribute)
{
    // The registry is null while the editor is off, and the call then does nothing. Every
    // attribute registered here shares the one selecter instance.
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_value_selecter(*registry, path, attribute, ActionsPropertyValueSelecter::instance());
}

// Looked up again by its name in its own scene.
LuaObjectWrapper wrap_object(const std::shared_ptr<RenderableSceneObject>& object)
{
    // A null object and an object whose owner is not this kind of scene both end up with a null
    // scene here, and so give an empty wrapper.
    auto* scene = object ? dynamic_cast<KestrelRoadScene*>(object->owner()) : nullptr;
    if (!scene)
        return LuaObjectWrapper();
    // The name is what ties the wrapper to the object: the script gets whatever the scene finds
    // under that name now, so the object must be known to its scene by it.
    return LuaObjectWrapper(scene->script_wrapper().object(object->name()));
}

std::string xml_from_property_mananger_id(const std::string& id)
{
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    // Either step can fail: there may be no selecter, or no manager for the id. Both give the
    // script an empty string.
    properties::PropertyManager* manager = selecter ? selecter->manager(id) : nullptr;
    return manager ? manager->file_name() : std::string(); // an unknown id has no file
}

// The opposite of xml_from_property_mananger_id(): from a file to the id of its manager. Without a
// selecter the result is an empty string.
std::string property_id_by_file(const std::string& file)
{
    popcap::PropertyManagerSelecter* selecter = popcap::PropertyManagerSelecter::instance();
    return selecter ? selecter->id_of_file(file) : std::string();
}

luabind::object parse_array(lua_State* L, const std::string& text)
{
    std::vector<std::string> parts;
    split_list(parts, text);
    luabind::object table = luabind::newtable(L);
    // Lua arrays start at 1. Two parts "a" and "b" become entries 1 and 2, so the script can use
    // ipairs and the length operator. The values stay strings even if they look like numbers, and
    // a text with no parts gives an empty table, not nil.
    int key = 1;
    for (const std::string& part : parts)
        table[key++] = part;
    return table;
}

bool active_zone_dev_mode()
{
    // Loaded on each call before it is read, so the answer does not depend on an earlier load.
    popcap::config::active_zone_dev_mode.load(); // writes the default when the key is missing
    return popcap::config::active_zone_dev_mode.value();
}

} // namespace

// The mover stays in force for later set_cursor_position() calls until another is set; setting an
// empty one gives the work back to the window driver.
CursorMover set_cursor_mover(CursorMover mover) { return cursor_mover.set(std::move(mover)); }

// Takes a point with fractions, turns it into whole pixels, remaps it and hands it to the mover,
// if one is set, or else to the window driver.
void set_cursor_position(const math::Point2<float>& point)
{
    if (touch_mode())
        return;
    // Adding a half before the fraction is dropped rounds to the nearest pixel: 10.4 becomes 10
    // and 10.5 becomes 11. Huge coordinates and those that are not a number are dealt with by
    // truncated().
    int x = truncated(point.x() + 0.5f), y = truncated(point.y() + 0.5f);
    Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    // Has to come before the move, so that the mover and the driver both get remapped coordinates.
    // Without a widget manager the rounded ones are used as they are.
    if (app && app->mWidgetManager)
        app->mWidgetManager->RemapMouse(x, y);
    // A mover that is set replaces the driver altogether; the two are not both called. With
    // neither of them the call has no effect.
    if (cursor_mover())
        cursor_mover()(math::Point2<int>(x, y));
    else if (Sexy::WindowDriver* driver = app ? app->GetWindowDriver() : nullptr)
        driver->warp_cursor(*driver, x, y);
}

void register_script_helpers(lua_State* L)
{
    using namespace luabind;
    using Node = LuaWayNode;
    using Way = LuaWayNodeWay;
    using Map = LuaWayNodesMap;
    using Gr = LuaGraphicsWrapper;
    using S = LuaSoundWrapper;
    using St = GameStatLuaWrapper;
    using P = const ScriptPosition&;
    using Txt = const std::string&;
    using Rect = const LuaRectangle&;
    using Byte = unsigned char;
    // A module without a name puts everything into Lua's global table. The inner parentheses keep
    // the commas as luabind's own operator, which chains the entries into the single scope the
    // brackets take. Where a name appears more than once, luabind picks by the arguments. A cast
    // selects one C++ overload, and a lambda with a plus sign, which makes it a function pointer,
    // stands in for a call with default arguments, since a pointer to a method loses them. A
    // changed C++ signature therefore changes what scripts may pass.
    module(
        L)[(def("wide_screen_mode", &wide_screen_mode), def("show_review_window", &show_review_window),
            def("set_review_was_showed", &set_review_was_showed), def("review_was_showed", &review_was_showed),
            def("mem_check", &mem_check), def("wide_screen_offset", &wide_screen_offset),
            def("screen_original_dimensions", &screen_original_dimensions),
            def("screen_alternative_dimensions", &screen_alternative_dimensions),
            def("screen_dimensions", &screen_dimensions), def("alternative_screen_mode", &alternative_screen_mode),
            def("touch_drag_offset", &touch_drag_offset),
            def("ignore_touch_begin_drag_radius", &ignore_touch_begin_drag_radius),
            def("play_common_sound", &play_common_sound), def("design_mode", &script_design_mode),
            def("cfg_trophy_panel_enabled", &cfg_trophy_panel_enabled),
            def("set_cfg_trophy_panel_enabled", &set_cfg_trophy_panel_enabled),
            def("cfg_extra_sounds_enabled", &cfg_extra_sounds_enabled),
            def("set_cfg_extra_sounds_enabled", &set_cfg_extra_sounds_enabled),
            def("cfg_hard_zoom_style", &cfg_hard_zoom_style), def("set_cfg_hard_zoom_style", &set_cfg_hard_zoom_style),
            def("add_actions_value_selecter", &add_actions_value_selecter), def("enum_actions", &enum_actions),
            def("wrap_object", &wrap_object), def("xml_from_property_mananger_id", &xml_from_property_mananger_id),
            def("property_id_by_file", &property_id_by_file), def("parse_array", &parse_array),
            def("test_condition", &test_condition), def("set_cursor_position", &set_cursor_position),
            def("active_zone_dev_mode", &active_zone_dev_mode),

            class_<St>("GameStat")
                .def(constructor<>())
                .def("games_count", &St::games_count)
                .def("add_trophy", &St::add_trophy)
                .def("trophy_exist", &St::trophy_exist)
                .def("minigames_count", &St::minigames_count)
                .def("minigame_name", &St::minigame_name)
                .def("minigame_time", &St::minigame_time)
                .def("minigame_is_skipped", &St::minigame_is_skipped)
                .def("minigame_is_completed", &St::minigame_is_completed)
                .def("hos_count", &St::hos_count)
                .def("hos_name", &St::hos_name)
                .def("hos_completes_count", &St::hos_completes_count)
                .def("hos_time", &St::hos_time)
                .def("hos_was_hint", &St::hos_was_hint)
                .def("hos_is_complete", &St::hos_is_complete),
            class_<S, std::shared_ptr<S>>("Sound")
                .def("play", &S::play)
                .def(
                    "play", +[](S& s) { s.play(false); })
                .def("stop", &S::stop)
                .def("set_volume", &S::set_volume)
                .def("volume", &S::volume)
                .def(
                    "fade_out", +[](S& s) { s.fade_out(); })
                .def(
                    "fade_out", +[](S& s, float speed) { s.fade_out(speed); })
                .def("length", &S::length)
                .def("playing", &S::playing)
                .def(
                    "__tostring", +[](const S& s) { return s.name(); }),
            class_<Map, std::shared_ptr<Map>>("WayNodesMap")
                .def(constructor<>())
                .def("add_node", &Map::add_node)
                .def("remove_node", &Map::remove_node)
                .def("link", &Map::link)
                .def("unlink", &Map::unlink)
                .def("occupy", &Map::occupy)
                .def("free", &Map::free)
                .def("occupied", &Map::occupied)
                .def("linked", &Map::linked)
                .def("links_count", &Map::links_count)
                .def("get_link", &Map::get_link)
                .def("nodes_count", &Map::nodes_count)
                .def("node", static_cast<Map::NodePtr (Map::*)(unsigned) const>(&Map::node))
                .def("find_way", &Map::find_way)
                .def("node", static_cast<Map::NodePtr (Map::*)(Txt) const>(&Map::node))
                .def("debug_draw", &Map::debug_draw),
            class_<Node, std::shared_ptr<Node>>("WayNode")
                .def(constructor<P>())
                .def(constructor<float, float>())
                .def("position", &Node::position)
                .def("name", &Node::name)
                .def("__tostring", &way_node_text),
            class_<Way, std::shared_ptr<Way>>("WayNodeWay")
                .def(constructor<>())
                .def("add_node", &Way::add_node)
                .def("remove_node", &Way::remove_node)
                .def("nodes_count", &Way::nodes_count)
                .def("node", &Way::node)
                .def("length", &Way::length)
                .def("debug_draw", &Way::debug_draw),
            class_<Gr>("Graphics")
                .def("set_color", static_cast<void (Gr::*)(Byte, Byte, Byte)>(&Gr::set_color))
                .def("set_color", static_cast<void (Gr::*)(Byte, Byte, Byte, Byte)>(&Gr::set_color))
                .def("set_color", static_cast<void (Gr::*)(const LuaColor&)>(&Gr::set_color))
                .def("draw_line", static_cast<void (Gr::*)(float, float, float, float)>(&Gr::draw_line))
                .def("draw_line", static_cast<void (Gr::*)(P, P)>(&Gr::draw_line))
                .def("draw_rect", static_cast<void (Gr::*)(int, int, unsigned, unsigned)>(&Gr::draw_rect))
                .def("draw_rect", static_cast<void (Gr::*)(Rect)>(&Gr::draw_rect))
                .def("fill_rect", static_cast<void (Gr::*)(int, int, unsigned, unsigned)>(&Gr::fill_rect))
                .def("fill_rect", static_cast<void (Gr::*)(Rect)>(&Gr::fill_rect))
                .def(
                    "draw_text", +[](Gr& g, int x, int y, Txt text) { g.draw_text(x, y, text); })
                .def(
                    "draw_text", +[](Gr& g, P at, Txt text) { g.draw_text(at, text); })
                .def(
                    "draw_text", +[](Gr& g, int x, int y, Txt text, unsigned size) { g.draw_text(x, y, text, size); })
                .def(
                    "draw_text", +[](Gr& g, P at, Txt text, unsigned size) { g.draw_text(at, text, size); })
                .def("draw_text_font", &Gr::draw_text_font))];
}

} // namespace tovak::popcap_game::kr_engine
