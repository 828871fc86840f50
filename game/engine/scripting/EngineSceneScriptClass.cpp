// "Scene": the scene's script side and the sounds scripts make in it. Every member
// answers a neutral value when the part of the scene it reaches is missing.
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/scripting/EngineScriptClasses_local.h"

#include "game/engine/base/data/EngineServices.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/HintData.h"
#include "game/engine/objects/BlinksSceneObject.h"
#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/SceneMarkObjects.h"
#include "game/engine/scripting/LuaSceneScriptWrapper.h"
#include "game/engine/scripting/LuaSceneWrapper.h"
#include "game/engine/scripting/LuaScriptSceneObject.h"
#include "game/engine/scripting/LuaSoundWrapper.h"
#include "game/engine/scripting/ScriptActionCalls.h"
#include "game/engine/support/SceneExitRectsHolder.h"
#include "game/gui/base/dialogs/DialogControl.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"

#include "game/engine/support/ShowHideObjectManager.h"
#include "game/engine/util/Lookups.h"
#include "game/scripting/LuaRectangle.h"
#include "game/scripting/ScriptValueTypes.h"
#include <stdexcept>

#include <luabind/std_shared_ptr_converter.hpp>

#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

using W = LuaSceneWrapper;
using ObjectPtr = std::shared_ptr<RenderableSceneObject>;
// Used to turn the degrees scripts give into radians.
constexpr float pi = 3.1415927f;

// Null both when the wrapper has no scene and when its scene is of another type, since a
// dynamic_cast of null is null. Callers test this one pointer and so cover both cases.
KestrelRoadScene* scene_of(const W& w) { return dynamic_cast<KestrelRoadScene*>(w.scene()); }

// The result shares ownership, so the handler stays alive for as long as the calling function
// holds it. It is null without a fitting scene, without a handler, or with a handler of another
// class.
std::shared_ptr<KestrelRoadSceneInputHandler> handler_of(const W& w)
{
    KestrelRoadScene* s = scene_of(w);
    return s ? std::dynamic_pointer_cast<KestrelRoadSceneInputHandler>(s->input_handler()) : nullptr;
}

// Asks the base scene and does not go through scene_of, so a scene of any type answers its name.
std::string name(const W& w) { return w.scene() ? w.scene()->name() : std::string(); }
// The script of the scene's script object of that name; nil when none runs.
LuaSceneScriptWrapper* scene_script(const W& w, const std::string& name)
{
    auto* scene = dynamic_cast<KestrelRoadScene*>(w.scene());
    const auto object = scene ? scene->find_script_object(name) : nullptr;
    // The script object keeps ownership of its script; Lua gets a plain pointer, which luabind
    // does not delete when the Lua value is collected.
    return object ? object->script() : nullptr;
}

// Climbs from the scene to the game that owns it and looks for the inventory among the game's
// objects. Any scene type will do here, and a null result stands for a missing scene, game or
// inventory alike.
std::shared_ptr<BaseInventoryGameObject> inventory_of(const W& w)
{
    logic::BaseGame* game = w.scene() ? w.scene()->owner() : nullptr;
    return game ? find_game_object<BaseInventoryGameObject>(*game) : nullptr;
}

int inventory_items_count(const W& w)
{
    const auto inventory = inventory_of(w);
    // Counts slots, filled or not: five slots with items in two of them answer 5. That makes the
    // result the upper bound for the index of inventory_item_name, which runs from 0 to count - 1.
    return inventory ? int(inventory->slots_count()) : 0;
}

// The name of the top item of the slot (from 0); beyond the slots a checked-index error.
std::string inventory_item_name(const W& w, int index)
{
    const auto inventory = inventory_of(w);
    // This comes before the index check, so without an inventory every index answers an empty
    // string and none raises an error.
    if (!inventory)
        return {};
    // With three slots the indexes 0 to 2 pass and 3 throws. The sign is tested before the cast,
    // because -1 as a size_t would be a huge number. luabind turns the exception into a Lua error
    // that carries this text.
    if (index < 0 || size_t(index) >= inventory->slots_count())
        throw std::out_of_range("invalid vector<T> subscript");
    const unsigned size = inventory->slot_size(unsigned(index));
    // The top item is the last one in the slot: with three items it is number 2. The test for zero
    // has to come first, as size is unsigned and 0 - 1 would wrap round to a huge index.
    return size == 0 ? std::string() : inventory->slot_object(unsigned(index), size - 1)->item_name().str();
}

// At each slot's number from 1 the name of the slot's top item; empty slots leave holes.
luabind::object items_in_inventory_table(const W& w, lua_State* L)
{
    // Made before the inventory is looked up, so a script always gets a table, if need be an empty
    // one, and can loop over it without testing for nil.
    luabind::object table = luabind::newtable(L);
    const auto inventory = inventory_of(w);
    if (!inventory)
        return table;
    // Slots holding a key, nothing and a lamp give entries at 1 and 3 only. Because of such holes
    // Lua's # operator is not a reliable count, and pairs is the way to walk the table. The
    // numbers are one higher than the indexes of inventory_item_name: entry 3 is
    // inventory_item_name(2).
    for (unsigned i = 0; i < inventory->slots_count(); ++i)
        if (const unsigned size = inventory->slot_size(i))
            table[i + 1] = inventory->slot_object(i, size - 1)->item_name().str();
    return table;
}

// The script side of the scene's game; nil while the scene belongs to none.
LuaGameWrapper* scene_game(const W& w)
{
    auto* game = w.scene() ? dynamic_cast<KestrelRoadGame*>(w.scene()->owner()) : nullptr;
    // The wrapper is a part of the game object or is at least owned on the C++ side, so its
    // address goes out without passing ownership to Lua.
    return game ? &game->script_wrapper() : nullptr;
}

// The side is a position in the array below: 0 left, 1 right, 2 top, 3 bottom. The four lambdas in
// scene_script_class pass these numbers as literals, so the order of the array and the lambdas
// must change together. Nothing checks the range, so a caller has to stay within 0 to 3.
int offset(const W& w, int side)
{
    const KestrelRoadScene* s = scene_of(w);
    if (!s)
        return 0;
    const int32_t sides[] = {s->scene_left_offset(), s->scene_right_offset(), s->scene_top_offset(),
                             s->scene_bottom_offset()};
    return sides[side];
}

// The rectangle is built as x, y, width, height, not as two corners; the other rectangles answered
// in this class follow the same order.
LuaRectangle active_zone(const W& w)
{
    const KestrelRoadScene* s = scene_of(w);
    if (!s)
        return {};
    return {float(s->active_zone_position().x()), float(s->active_zone_position().y()),
            float(s->active_zone_dimensions().width()), float(s->active_zone_dimensions().height())};
}

bool input_enabled(const W& w)
{
    const auto h = handler_of(w);
    // False can mean that input is switched off or that there is no handler to ask; a script can't
    // tell the two apart.
    return h && h->input_enabled();
}

// Without an input handler these answer false or do nothing.
bool cursor_event_handled(const W& w)
{
    const auto h = handler_of(w);
    return h && h->cursor_event_handled();
}

void cancel_input_event(const W& w)
{
    if (const auto h = handler_of(w))
        h->cancel_event();
}

void set_cursor(const W& w, const std::string& cursor)
{
    if (const auto h = handler_of(w))
        h->set_cursor(cursor);
}

std::string permanent_cursor(const W& w)
{
    const auto h = handler_of(w);
    // An empty string is also the answer when the scene has no handler of the expected class.
    return h ? h->permanent_cursor() : std::string();
}

void block_drag_in_radius(const W& w, int radius)
{
    if (const auto h = handler_of(w))
        h->block_drag_in_radius(radius);
}

void block_tap_hold_drag(const W& w)
{
    if (const auto h = handler_of(w))
        h->block_tap_hold_drag();
}

void enable_pan_zoom(const W& w, bool enable)
{
    if (KestrelRoadScene* s = scene_of(w))
        s->enable_pan_zoom(enable); // in touch input also the touch mode's pan and zoom
}

bool zooming_out(const W& w)
{
    const KestrelRoadScene* s = scene_of(w);
    // The scene is asked for a busy event by its name, so this string has to match the name under
    // which the event is added.
    return s && s->has_busy_event("zooming_out_event");
}

// Scripts give degrees while the wrapper takes radians: 90 becomes 90 * pi / 180, about 1.5708.
void set_item_in_hand_angle(W& w, float degrees) { w.set_item_in_hand_angle(degrees * pi / 180); }

void set_item_in_hand_offset(W& w, const ScriptPosition& p)
{
    // lround goes to the nearest whole number, with halves away from zero: 2.7 becomes 3 and -2.5
    // becomes -3. A bare cast to int would cut towards zero and turn 2.7 into 2.
    w.set_item_in_hand_offset({static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y()))});
}

bool skipable_block_mode(const W& w)
{
    KestrelRoadScene* s = scene_of(w);
    // There is no separate flag for the mode: a block counts as current as long as its name is not
    // empty, and skip_progress uses the same test.
    return s && !s->skipable_blocks().current_block_name().empty();
}

float skip_progress(const W& w)
{
    KestrelRoadScene* s = scene_of(w);
    // No scene and no current block both answer 1, the far end of the scale from the 0 given
    // below.
    if (!s || s->skipable_blocks().current_block_name().empty())
        return 1;
    const std::string& block = s->skipable_blocks().current_block_name();
    // Keeps progress() from being asked about a name that blocks() does not hold; a current block
    // that is not listed there answers 0.
    if (!s->skipable_blocks().blocks().count(block))
        return 0;
    return s->skipable_blocks().progress(block);
}

bool have_mark(const W& w, const std::string& mark)
{
    const KestrelRoadScene* s = scene_of(w);
    const std::shared_ptr<KeyHolderSceneObject> holder = s ? s->key_holder() : nullptr;
    // Marks are kept by the scene's key holder, so a scene without one has no marks and the answer
    // is false.
    return holder && holder->has_mark(mark);
}

bool have_global_mark(const W& w, const std::string& mark)
{
    const KestrelRoadScene* s = scene_of(w);
    const ActionGame* game = s ? s->owner_game() : nullptr;
    // Global marks belong to the game and not to the scene, so when no game can be reached through
    // the scene the current game is asked instead. have_mark has no such fallback.
    if (!game)
        game = current_game();
    return game && game->has_global_mark(mark);
}

LuaRectangle exit_rect_rect(const W& w, const std::string& exit)
{
    KestrelRoadScene* s = scene_of(w);
    if (!s)
        return {};
    const std::array<int, 4> r = s->exit_rects().exit_rect(exit);
    // The holder gives two corners, left, top, right and bottom, while the script rectangle wants
    // a size. Corners 100, 50, 300, 200 become x 100, y 50, width 200, height 150.
    return {float(r[0]), float(r[1]), float(r[2] - r[0]), float(r[3] - r[1])};
}

bool any_object_hiding_showing(const W& w)
{
    KestrelRoadScene* s = scene_of(w);
    // The manager reports idleness, so the answer is turned round: true while it is busy, without
    // saying whether an object is being shown or hidden.
    return s && !s->show_hide().is_idle();
}

std::string top_container(const W& w)
{
    KestrelRoadScene* s = scene_of(w);
    const auto fader = s ? find_container_fader_of<ContainerFaderSceneObject>(*s) : nullptr;
    // The container's name is read from the fader object in the scene. Without a fader the result
    // is empty, which container_rect takes as having no container to measure.
    return fader ? fader->container_name() : std::string();
}

LuaRectangle container_rect(const W& w, const std::string& container)
{
    KestrelRoadScene* s = scene_of(w);
    if (!s)
        return {};
    // An empty name asks for the top container, and this is how the binding without a name works:
    // it passes "".
    const std::string name = container.empty() ? top_container(w) : container;
    // Still empty when there is no top container either. Returning here avoids a search for the
    // bare prefix "container/frame/".
    if (name.empty())
        return {};
    // A frame object takes precedence over the container itself. For "box" the scene is searched
    // for "container/frame/box" first, and only if that is missing do the position and size of
    // "box" count.
    if (const auto frame = find_scene_object<RenderableSceneObject>(*s, "container/frame/" + name))
        return {frame->position_f().x(), frame->position_f().y(), float(frame->dimensions().width()),
                float(frame->dimensions().height())};
    const auto c = find_scene_object<ContainerSceneObject>(*s, name);
    if (!c)
        return {};
    return {c->position_f().x(), c->position_f().y(), float(c->dimensions().width()), float(c->dimensions().height())};
}

bool is_hos(const W& w)
{
    const KestrelRoadScene* s = scene_of(w);
    // Judged by content: one object of this class in the scene is enough, and the scene's name or
    // type plays no part.
    return s && find_first_scene_object<NecessaryObjectsByNameSceneObject>(*s);
}

void set_blinks_enabled(const W& w, bool enable)
{
    if (KestrelRoadScene* s = scene_of(w))
        enable_blinks(*s, enable);
}

// The one lookup behind the three container queries below. Null covers a missing scene, an unknown
// name and an object of that name that is not a container, and each query turns it into false or
// an empty rectangle.
std::shared_ptr<ContainerSceneObject> container_of(const W& w, const std::string& name)
{
    const KestrelRoadScene* s = scene_of(w);
    return s ? find_scene_object<ContainerSceneObject>(*s, name) : nullptr;
}

bool container_open_close_effect_active(const W& w, const std::string& name)
{
    const auto c = container_of(w, name);
    return c && c->is_zooming();
}

LuaRectangle container_active_zone(const W& w, const std::string& name)
{
    const auto c = container_of(w, name);
    if (!c)
        return {};
    return {float(c->active_zone_position().x()), float(c->active_zone_position().y()),
            float(c->active_zone_dimensions().width()), float(c->active_zone_dimensions().height())};
}

bool container_opaque_full_screen(const W& w, const std::string& name)
{
    const auto c = container_of(w, name);
    return c && c->opaque_full_screen();
}

void show_inventory_item_slot(const W& w, const std::string& item, bool show)
{
    // The inventory refers to its panel weakly, so lock() is needed: it gives null once the panel
    // is gone and otherwise keeps it alive for the call. With no inventory or no panel nothing
    // happens.
    if (const auto inventory = inventory_of(w))
        if (const auto panel = inventory->inventory_panel().lock())
            panel->set_item_slot_shown(item, show);
}

void show_hint_inventory_item_on_target(const W& w, int slot, const std::string& target)
{
    KestrelRoadScene* s = scene_of(w);
    const auto found = s ? find_scene_object<RenderableSceneObject>(*s, target) : nullptr;
    // The target is checked before a hint is built, so an unknown name leaves the scene untouched.
    if (!found)
        return;
    // The hint data lives on the stack and is gone when this function returns; execute runs on it
    // at once with the scene.
    InventoryItemOnTargetHintData hint;
    hint.set_slot_index(slot);
    hint.set_target(found);
    hint.execute(*s);
}

void show_hint_object_in_hand_on_target(const W& w, const std::string& object, const std::string& target)
{
    KestrelRoadScene* s = scene_of(w);
    const auto in_hand = s ? find_scene_object<RenderableSceneObject>(*s, object) : nullptr;
    const auto found = s ? find_scene_object<RenderableSceneObject>(*s, target) : nullptr;
    // Both names have to be found in the scene; if one is missing, no hint is shown for the other.
    if (!in_hand || !found)
        return;
    UseObjectInHandHintData hint;
    hint.set_object(in_hand);
    hint.set_target(found);
    hint.execute(*s);
}

// The set the session's music plays now; empty without a game, a session or music.
std::string music_mode(const W& w)
{
    logic::BaseGame* game = w.scene() ? w.scene()->owner() : nullptr;
    // dynamic_cast of a null session gives null, so only the game needs a test of its own before
    // it is used.
    auto* session = game ? dynamic_cast<KestrelRoadGameSession*>(game->session()) : nullptr;
    return session && session->music() ? session->music()->set_name() : std::string();
}

// Advances the dialogs once, then closes every dialog shown and queued, one after the other; a
// dialog that refuses to close stops it.
void close_all_dialogs(const W& w)
{
    KestrelRoadScene* s = scene_of(w);
    if (!s)
        return;
    KRDialogManager& dialogs = s->dialogs();
    // Time does not advance, as the step is 0, but a dialog that has already ended can make way
    // for the next before the loop looks at the current one.
    if (dialogs.current_dialog())
        dialogs.update(0);
    // A dialog closed at once ends at the next update, which starts the one behind it.
    while (const std::shared_ptr<gui::DialogControl> shown = dialogs.current_dialog()) {
        // True asks the dialog to skip its pages; a dialog that answers false stays open and ends
        // the loop, so those queued behind it stay too.
        if (!shown->skip_pages(true))
            break;
        dialogs.update(0);
        // Without this test the loop could spin for ever on a dialog that accepts the skip but
        // stays current without finishing. Since shown still owns the dialog, its address can't be
        // reused by the next one, and the comparison is reliable.
        if (dialogs.current_dialog() == shown && !dialogs.dialog_finished())
            break;
    }
}

std::string current_dialog_base(const W& w)
{
    KestrelRoadScene* s = scene_of(w);
    const gui::DialogControl* shown = s ? s->dialogs().current_dialog().get() : nullptr;
    // This is the path of the dialog, not its text, and an empty string when none is shown.
    return shown ? shown->dialog_path() : std::string();
}

// Creates and starts the sound in one step. The wrapper is handed back so that the script can go
// on working with that sound; the "sound" binding gives a wrapper without the call to play.
std::shared_ptr<LuaSoundWrapper> play_sound(W& w, const std::string& sound, bool looped)
{
    std::shared_ptr<LuaSoundWrapper> made = w.sound(sound);
    made->play(looped);
    return made;
}

ObjectPtr object_by_name(const W& w, const std::string& n) { return w.object(n); }
ObjectPtr object_at_point(const W& w, const ScriptPosition& p) { return w.object_at_point(p); }
// Scripts count objects from 1. Zero and negative numbers answer nil here, before the cast, as -1
// would become a huge unsigned index; a positive number is passed on as it is, without taking 1
// off. Together with the two functions above it forms the overloads of "object", chosen by whether
// the argument is a name, a point or a number.
ObjectPtr object_at_index(const W& w, int index) { return index > 0 ? w.object_at_index(unsigned(index)) : nullptr; }

} // namespace

// Builds the "Scene" class from the functions above and from members of W. luabind treats the
// first parameter of a free function as the object the method is called on, so each takes a W and
// keeps its checks in C++, away from the scripts.
luabind::scope scene_script_class()
{
    using namespace luabind;
    // The four bindings that add objects share W::add_object: the last argument is true for the
    // material forms, and the optional one is empty when the script leaves its third string out.
    // Passing "" is not the same as leaving it out, since the optional then holds a value. The
    // show and hide bindings for an inventory slot likewise differ only in the flag they pass.
    return def_scene_action_calls(
        class_<W>("Scene")
            .def("name", &name)
            .def("game", &scene_game)
            .def("script", &scene_script)
            .def("inventory_items_count", &inventory_items_count)
            .def("inventory_item_name", &inventory_item_name)
            .def("items_in_inventory_table", &items_in_inventory_table)
            .def(
                "left_offset", +[](const W& w) { return offset(w, 0); })
            .def(
                "right_offset", +[](const W& w) { return offset(w, 1); })
            .def(
                "top_offset", +[](const W& w) { return offset(w, 2); })
            .def(
                "bottom_offset", +[](const W& w) { return offset(w, 3); })
            .def("active_zone", &active_zone)
            .def("input_enabled", &input_enabled)
            .def("cursor_event_handled", &cursor_event_handled)
            .def("cancel_input_event", &cancel_input_event)
            .def("set_cursor", &set_cursor)
            .def("permanent_cursor", &permanent_cursor)
            .def("block_drag_in_radius", &block_drag_in_radius)
            .def("block_tap_hold_drag", &block_tap_hold_drag)
            .def("enable_pan_zoom", &enable_pan_zoom)
            .def("zooming_out", &zooming_out)
            .def("set_item_in_hand_angle", &set_item_in_hand_angle)
            .def("set_item_in_hand_offset", &set_item_in_hand_offset)
            .def("skipable_block_mode", &skipable_block_mode)
            .def("skip_progress", &skip_progress)
            .def("have_mark", &have_mark)
            .def("have_global_mark", &have_global_mark)
            .def("exit_rect_rect", &exit_rect_rect)
            .def("any_object_hiding_showing", &any_object_hiding_showing)
            .def("container_rect", &container_rect)
            .def(
                "container_rect", +[](const W& w) { return container_rect(w, ""); })
            .def("top_container", &top_container)
            .def("play_sound", &play_sound)
            .def(
                "play_sound", +[](W& w, const std::string& s) { return play_sound(w, s, false); })
            .def("sound", &W::sound)
            .def(
                "add_object", +[](W& w, const std::string& n,
                                  const std::string& r) { return w.add_object(n, r, std::nullopt, false); })
            .def(
                "add_object", +[](W& w, const std::string& n, const std::string& r,
                                  const std::string& c) { return w.add_object(n, r, c, false); })
            .def(
                "add_material_object", +[](W& w, const std::string& n,
                                           const std::string& r) { return w.add_object(n, r, std::nullopt, true); })
            .def(
                "add_material_object", +[](W& w, const std::string& n, const std::string& r,
                                           const std::string& c) { return w.add_object(n, r, c, true); })
            .def("cursor_position", &W::cursor_position)
            .def("overed_object", &W::overed_object)
            .def("is_crossing_object_in_hand", &W::is_crossing_object_in_hand)
            .def("object", &object_by_name)
            .def("object", &object_at_point)
            .def("object", &object_at_index)
            .def("objects_count", &W::objects_count)
            .def("object_in_hand", &W::object_in_hand)
            .def("item_in_hand", &W::item_in_hand)
            .def("item_in_hand_target", &W::item_in_hand_target)
            .def("reset_item_in_hand", &W::reset_item_in_hand)
            .def("reset_object_in_hand", &W::reset_object_in_hand)
            .def("test_condition", &W::test_condition)
            .def("is_hos", &is_hos)
            .def("enable_blinks", &set_blinks_enabled)
            .def("container_open_close_effect_active", &container_open_close_effect_active)
            .def("container_active_zone", &container_active_zone)
            .def("container_opaque_full_screen", &container_opaque_full_screen)
            .def(
                "show_inventory_item_slot",
                +[](const W& w, const std::string& item) { show_inventory_item_slot(w, item, true); })
            .def(
                "hide_inventory_item_slot",
                +[](const W& w, const std::string& item) { show_inventory_item_slot(w, item, false); })
            .def("show_hint_inventory_item_on_target", &show_hint_inventory_item_on_target)
            .def("show_hint_object_in_hand_on_target", &show_hint_object_in_hand_on_target)
            .def("music_mode", &music_mode)
            .def("close_all_dialogs", &close_all_dialogs)
            .def("current_dialog_base", &current_dialog_base));
}

} // namespace tovak::popcap_game::kr_engine
