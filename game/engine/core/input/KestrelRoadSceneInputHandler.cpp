/*
 * Turns pointer, touch and key events into presses, clicks, carries, exits and cursors for the
 * scene that owns the handler. An event passes the input locks and the game's state first, is then
 * offered to the scripts, which may cancel it, and only afterwards reaches the hand, the exits and
 * the objects. A press records an object or an exit, and the release acts only when it meets the
 * same one. Actions heard during a click or long press are queued until that is judged. attach
 * subscribes and postpones the search for special objects to the next update; detach answers what
 * is queued and unsubscribes.
 */
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/ClickPenaltySceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByTypeSceneObject.h"
#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/engine/objects/ScriptSceneObject.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/dialogs/DialogControl.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/GameObjects.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/scripting/GameScriptEvents.h"

#include "app/ConfigValue.h"
#include "app/WebStatistics.h"
#include "game/engine/support/ObjectInHandFlyBackRenderable.h"
#include "game/logic/GameSession.h"
#include "game/render/Animation3DRenderable.h"
#include "resources/GameResources.h"
#include "tovak/HookSlot.h"
#include "tovak/LogChannel.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <climits>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

const std::string disabled_cursor = "disabled";
const std::string open_container_cursor = "open_container";
const BasicStrDup change_scene_name(std::string("change_scene"));
const BasicStrDup reset_item_in_hand_name(std::string("reset_item_in_hand"));
const BasicStrDup enable_input_name(std::string("enable_input"));
const BasicStrDup set_permanent_cursor_name(std::string("set_permanent_cursor"));
const BasicStrDup set_cursor_name(std::string("set_cursor"));
const BasicStrDup key_name(std::string("name"));
const BasicStrDup key_effect(std::string("effect"));
const BasicStrDup key_effect_hard(std::string("effect_hard"));
const BasicStrDup key_start_new(std::string("start_new"));
const BasicStrDup key_action_delay(std::string("action_delay"));
const BasicStrDup key_need_fly_back(std::string("need_fly_back"));
const BasicStrDup key_enable(std::string("enable"));
const BasicStrDup key_need_save(std::string("need_save"));
const BasicStrDup key_cursor_name(std::string("cursor_name"));

constexpr int still_radius = 5; // more than this many pixels is a move
// Serves both the long press with the button down and the resting touch in update.
constexpr float hold_seconds = 0.5f;
constexpr int tap_hold_offset = 30;
constexpr int exit_hint_radius = 50; // a touch this near an exit's hint goes through the exit

constinit tovak::HookSlot<std::function<bool()>> scene_view_visible;

constinit tovak::HookSlot<KestrelRoadSceneInputHandler::Hooks> hooks;

bool scene_view_shown()
{
    const auto& query = scene_view_visible();
    // With no query installed the scene view counts as shown.
    return !query || query();
}

} // namespace

KestrelRoadSceneInputHandler::KestrelRoadSceneInputHandler() = default;
KestrelRoadSceneInputHandler::~KestrelRoadSceneInputHandler() = default;

std::function<bool()> KestrelRoadSceneInputHandler::set_scene_view_visible_query(std::function<bool()> query)
{
    return scene_view_visible.set(std::move(query));
}

KestrelRoadSceneInputHandler::Hooks KestrelRoadSceneInputHandler::set_hooks(Hooks installed)
{
    return hooks.set(std::move(installed));
}

KestrelRoadScene* KestrelRoadSceneInputHandler::scene() const { return dynamic_cast<KestrelRoadScene*>(owner()); }

KestrelRoadGame* KestrelRoadSceneInputHandler::game() const
{
    KestrelRoadScene* s = scene();
    return s ? dynamic_cast<KestrelRoadGame*>(s->owner()) : nullptr;
}

bool KestrelRoadSceneInputHandler::preparing() const
{
    KestrelRoadGame* g = game();
    // Only the current scene is held back; a handler of another scene is not considered preparing.
    return g && g->current_scene().get() == scene() && g->preparing_scenes();
}

bool KestrelRoadSceneInputHandler::transition() const
{
    KestrelRoadGame* g = game();
    return g && g->scene_change_active();
}

bool KestrelRoadSceneInputHandler::running() const
{
    KestrelRoadScene* s = scene();
    return s && s->game_updating();
}

bool KestrelRoadSceneInputHandler::input_enabled() const
{
    // A fly-back that has ended but is still stored blocks input here; ready_for_input differs by
    // letting a dead one pass.
    return script_locks_ == 0 && saved_locks_ == 0 && !hand_.object_fly_back_renderable();
}

bool KestrelRoadSceneInputHandler::ready_for_input() const
{
    const auto& flight = hand_.object_fly_back_renderable();
    return script_locks_ == 0 && saved_locks_ == 0 && (!flight || flight->is_dead());
}

void KestrelRoadSceneInputHandler::lock_input(bool enable, bool saved)
{
    // The two counters are separate: a lock taken with saved set must be removed with it set as
    // well, or the wrong counter is asked. Locks nest, so two locks and one removal leave input
    // disabled.
    int32_t& count = saved ? saved_locks_ : script_locks_;
    // The cap keeps the saved counter within what load accepts; a stored count above most_locks
    // would come back as no lock at all.
    if (!enable && count < most_locks)
        ++count;
    else if (!enable) {
        if (auto s = logs::warning().stream())
            s << "input handler: an input lock past " << most_locks << " locks is not counted" << std::endl;
    } else if (count > 0)
        --count;
    else if (auto s = logs::warning().stream())
        s << "input handler: an input lock was removed that none holds" << std::endl;
    // The cursor follows the combined state, not this one counter: removing the last script lock
    // still shows "disabled" while a saved lock remains.
    set_cursor(input_enabled() ? ids::normal_cursor : disabled_cursor);
}

bool KestrelRoadSceneInputHandler::object_busy(MaterialSceneObject& object) const
{
    auto* s = dynamic_cast<KestrelRoadScene*>(object.owner());
    // An object outside a scene of this engine counts as busy, so callers leave it alone.
    return !s || s->drops().is_dropping(&object) || s->rotations().is_rotating(&object) ||
           s->show_hide().is_fading(&object);
}

bool KestrelRoadSceneInputHandler::object_free(MaterialSceneObject& object) const
{
    auto* s = dynamic_cast<KestrelRoadScene*>(object.owner());
    if (!s || s->rotations().is_rotating(&object) || s->show_hide().is_fading(&object))
        return false;
    bool click_enabled = false;
    // Looser than object_busy: a dropping object is free when its drop reports that clicks are
    // enabled, while turning and fading rule it out regardless.
    return !s->drops().is_dropping(&object, &click_enabled) || click_enabled;
}

// Marks a pointer event as being handled, for the scripts' cancelling; an event handled inside
// another (a pointer move the handler reports itself) leaves the outer one as it was.
class KestrelRoadSceneInputHandler::EventScope {
public:
    explicit EventScope(KestrelRoadSceneInputHandler& h)
        : h_(h), in_progress_(h.event_in_progress_), cancelled_(h.event_cancelled_)
    {
        // Each event starts uncancelled. The outer event's flags were copied in the initialiser
        // list and return in the destructor, so a cancelled inner event does not cancel the outer
        // one.
        h.event_in_progress_ = true;
        h.event_cancelled_ = false;
    }
    ~EventScope()
    {
        h_.event_in_progress_ = in_progress_;
        h_.event_cancelled_ = cancelled_;
    }
    EventScope(const EventScope&) = delete;
    EventScope& operator=(const EventScope&) = delete;

private:
    KestrelRoadSceneInputHandler& h_;
    bool in_progress_, cancelled_;
};

// Holds the records the handler hears while it runs and judges a release's click or a long press's,
// and answers them in their order when it is done (or when the handler detaches meanwhile).
class KestrelRoadSceneInputHandler::HeldRecords {
public:
    explicit HeldRecords(KestrelRoadSceneInputHandler& h) : h_(h), outer_(h.holding_records_)
    {
        h.holding_records_ = true;
    }
    ~HeldRecords()
    {
        // A nested holder leaves the records to the outermost one, so none is answered while an
        // outer click is still being judged.
        if (outer_)
            return;
        // Cleared before answering, or on_action would queue again whatever the answers raise.
        h_.holding_records_ = false;
        h_.answer_held_records();
    }
    HeldRecords(const HeldRecords&) = delete;
    HeldRecords& operator=(const HeldRecords&) = delete;

private:
    KestrelRoadSceneInputHandler& h_;
    bool outer_;
};

// Gives the event to the game's scripts first and then to the scene's script objects in index
// order, and stops at the first cancellation. True means cancelled, and the caller must then do
// nothing more with the event.
bool KestrelRoadSceneInputHandler::offer_to_scripts(ScriptEvent event, int value, const Point& position)
{
    KestrelRoadScene* s = scene();
    if (!s)
        return false;
    if (KestrelRoadGame* g = game()) {
        LuaGameScripts& scripts = g->scripts();
        switch (event) {
        case ScriptEvent::move: scripts_mouse_move(scripts); break;
        case ScriptEvent::press: scripts_mouse_down(scripts); break;
        case ScriptEvent::release: scripts_mouse_up(scripts); break;
        case ScriptEvent::touch_down: scripts_touch_down(scripts, value, position); break;
        case ScriptEvent::touch_move: scripts_touch_move(scripts, value, position); break;
        case ScriptEvent::touch_up: scripts_touch_up(scripts, value, position); break;
        case ScriptEvent::key_down: scripts_key_down(scripts, value); break;
        case ScriptEvent::key_up: scripts_key_up(scripts, value); break;
        }
    }
    if (event_cancelled_)
        return true;
    // Script objects that a script call adds or removes meanwhile are seen by index, as they stand.
    for (size_t i = 0; i < s->input_objects_count(); ++i) {
        std::shared_ptr<ScriptSceneObject> object = s->input_object_at(unsigned(i));
        if (!object)
            continue;
        switch (event) {
        case ScriptEvent::move: object->on_mouse_move(position); break;
        case ScriptEvent::press: object->on_lb_down(position); break;
        case ScriptEvent::release: object->on_lb_up(position); break;
        case ScriptEvent::touch_down: object->on_touch_down(value, position); break;
        case ScriptEvent::touch_move: object->on_touch_move(value, position); break;
        case ScriptEvent::touch_up: object->on_touch_up(value, position); break;
        case ScriptEvent::key_down: object->on_key_down(value); break;
        case ScriptEvent::key_up: object->on_key_up(value); break;
        }
        if (event_cancelled_)
            return true;
    }
    return false;
}

void KestrelRoadSceneInputHandler::rebind()
{
    // Lowered before the scene is tested, so update does not repeat the search. The four members
    // are weak and serve wanted and judge_miss; a kind that the scene lacks just stays empty.
    rebind_pending_ = false;
    KestrelRoadScene* s = scene();
    if (!s)
        return;
    click_penalty_ = find_first_scene_object<ClickPenaltySceneObject>(*s);
    wanted_by_name_ = find_first_scene_object<NecessaryObjectsByNameSceneObject>(*s);
    wanted_by_type_ = find_first_scene_object<NecessaryObjectsByTypeSceneObject>(*s);
    wanted_by_contour_ = find_first_scene_object<NecessaryObjectsByContourSceneObject>(*s);
}

std::shared_ptr<MaterialSceneObject> KestrelRoadSceneInputHandler::hovered_object() const
{
    // A touch has no resting pointer that keeps hovered_object_ up to date, so the answer is
    // worked out afresh from the current position.
    if (touch_mode()) {
        KestrelRoadScene* s = scene();
        return s ? hit_test(*s, current_position(), nullptr, false) : nullptr;
    }
    return hovered_object_;
}

void KestrelRoadSceneInputHandler::block_drag_in_radius(int32_t radius)
{
    // mouse_move ignores moves inside this circle; the first one outside it, or a release, lifts
    // the block.
    drag_block_center_ = current_position();
    drag_block_radius_ = radius;
}

void KestrelRoadSceneInputHandler::set_cursor(const std::string& name)
{
    // Only a change is dispatched. The name is remembered even when no session exists to receive
    // it, so code that needs the event repeated must clear current_cursor_ first, as mouse_move
    // does.
    if (name == current_cursor_ || !owner())
        return;
    current_cursor_ = name;
    if (KestrelRoadGame* g = game(); g && g->session())
        g->actions_dispatcher().dispatch(SetCursorEvent(name));
}

std::shared_ptr<MaterialSceneObject> KestrelRoadSceneInputHandler::hit_test(const KestrelRoadScene& scene,
                                                                            const Point& point,
                                                                            const MaterialSceneObject* skip,
                                                                            bool above_interface_only)
{
    // From the last object to the first, so where objects overlap the one later in the scene's
    // order wins. Hidden objects and the skipped one let the point through to those beneath.
    for (size_t i = scene.objects_count(); i-- > 0;) {
        std::shared_ptr<MaterialSceneObject> object = scene.object_at(unsigned(i));
        if (!object || (above_interface_only && object->render_layer() == 0) || object.get() == skip ||
            !object->is_visible() || !object->inside(point))
            continue;
        std::shared_ptr<ContainerSceneObject> holder;
        // Containers list their contents by name. An item found in one is subject to the frame
        // test below; the first container that lists it decides.
        for (const auto& weak : scene.material_containers()) {
            auto c = weak.lock();
            if (c && c->items().count(object->name()) != 0) {
                holder = std::move(c);
                break;
            }
        }
        if (!holder)
            return object;
        // A container without a frame in the scene does not restrict its items.
        auto frame = scene.find_container_frame("container/frame/" + holder->name());
        if (!frame)
            return object;
        const auto& p = frame->frame_position();
        const auto& d = frame->frame_dimensions();
        const Point at = frame->renderable() ? frame->renderable()->screen_to_local(point) : point; // the frame's space
        // Left and top edges belong to the frame, right and bottom do not: a frame at (100, 50)
        // sized 200 by 100 takes x from 100 to 299 and y from 50 to 149. A point outside cannot
        // hit the item, and the search goes on below it.
        if (at.x() >= p.x() && at.y() >= p.y() && at.x() < p.x() + d.width() && at.y() < p.y() + d.height())
            return object;
    }
    return nullptr;
}

std::string KestrelRoadSceneInputHandler::exit_at(const Point& point, int32_t deep_level) const
{
    KestrelRoadScene* s = scene();
    if (!s || !scene_view_shown())
        return {};
    // The exit near a touch is preferred and is not compared with the object's level.
    std::string name = touch_exit_at(point);
    if (!name.empty())
        return name;
    name = s->exit_rects().exit_at(point, true, true);
    // An exit behind the object is covered by it: with the object at level 10, an exit at 8 is
    // dropped while one at 10 still wins. Callers pass INT32_MIN for no object, which no exit lies
    // below.
    if (!name.empty() && s->exit_rects().deep_level(name) < deep_level)
        return {};
    return name;
}

std::string KestrelRoadSceneInputHandler::touch_exit_at(const Point& point) const
{
    if (!touch_mode() || !scene_view_shown())
        return {};
    auto touch = touch_mode_object();
    return touch ? touch->find_exit_near(point, exit_hint_radius) : std::string();
}

void KestrelRoadSceneInputHandler::go_through_exit(const std::string& name)
{
    KestrelRoadScene* s = scene();
    if (!s)
        return;
    // The exit's own actions run before the scene change is sent, and run even when the exit has
    // no target scene.
    if (const auto* actions = s->exit_rects().exit_actions(name); actions && hooks().run_actions)
        hooks().run_actions(*actions, *s);
    const std::string target = s->exit_rects().target_scene(name);
    if (target.empty())
        return;
    NamedProperties change(change_scene_name);
    change.set_text(key_name, target);
    // The effect has the same value either way; the configuration only decides under which key it
    // is sent.
    change.set_text(popcap::config::hard_zoom_style.value() ? key_effect_hard : key_effect,
                    s->exit_rects().change_effect(name));
    change.set_text(key_start_new, "false");
    change.set_text(key_action_delay, "-1");
    if (KestrelRoadGame* g = game(); g && g->session())
        g->actions_dispatcher().dispatch(logic::CustomActionEvent(std::move(change)));
}

void KestrelRoadSceneInputHandler::mouse_down(bool handled)
{
    EventScope scope(*this);
    // The button state and the hold timer are set before any early return, so update can tell that
    // the button is down even when the press itself is refused.
    hold_time_ = 0;
    cursor_event_handled_ = handled;
    button_down_ = true;
    if (!input_enabled() || preparing())
        return;
    press_position_ = current_position();
    if (!running() || transition())
        return;
    KestrelRoadScene* s = scene();
    if (!s)
        return;
    const Point at = current_position();
    // Only for a press the interface did not take. A busy inventory swallows it before the scripts
    // hear of it.
    if (!handled) {
        if (KestrelRoadGame* g = game()) {
            auto inventory = find_game_object<BaseInventoryGameObject>(*g);
            if (inventory && inventory->is_busy())
                return;
        }
        hand_.choose_target_at_press();
        // Noted only with empty hands and compared again at the release, where both must name the
        // same exit.
        touch_press_exit_ = hands_empty() ? touch_exit_at(at) : std::string();
        if (!touch_press_exit_.empty())
            cursor_event_handled_ = true;
    }
    if (offer_to_scripts(ScriptEvent::press, 0, at)) {
        pressed_object_.reset();
        pressed_exit_.clear();
        return;
    }
    // A press the interface took can still reach an object drawn above it. That object is not
    // recorded as pressed, so no click follows from it.
    if (handled) {
        if (auto found = hit_test(*s, at, nullptr, true))
            found->on_press(at);
        return;
    }
    pressed_object_.reset();
    if (hand_.item_in_hand() || hand_.selected_item())
        return;
    auto carried = hand_.object_in_hand();
    auto found = hit_test(*s, at, hand_.object_follows_pointer() ? carried.get() : nullptr, false);
    // A carried object that follows the pointer was skipped by the hit test, so nothing found can
    // equal it and the press ends here. One that lies still can be pressed again, to be picked up
    // by a drag.
    if (carried && found != std::static_pointer_cast<MaterialSceneObject>(carried))
        return;
    // In touch mode touch_down records the pressed exit instead.
    if (!touch_mode()) {
        const std::string exit = exit_at(at, found ? found->deep_level() : INT32_MIN);
        if (!exit.empty()) {
            // An exit takes the press away from the object, so a press never records both.
            found.reset();
            pressed_exit_ = exit;
        }
    }
    // Only a free object becomes the pressed one; without it the release runs no on_click.
    if (found && object_free(*found)) {
        found->on_press(at);
        pressed_object_ = found;
        if (KestrelRoadGame* g = game(); g && g->session())
            g->actions_dispatcher().dispatch(logic::GameEvent(ids::lb_down, found));
    }
    if (dynamic_cast<ObjectInHandSceneObject*>(found.get()))
        freeze_pan_zoom(true); // the press may become a carry
}

void KestrelRoadSceneInputHandler::mouse_up(bool handled)
{
    EventScope scope(*this);
    button_down_ = false;
    // The release ends any drag block, whatever becomes of the rest of the event.
    drag_block_center_ = current_position();
    drag_block_radius_ = 0;
    cursor_event_handled_ = handled;
    if (!input_enabled()) {
        pressed_object_.reset();
        return;
    }
    if (preparing() || !running())
        return;
    KestrelRoadScene* s = scene();
    if (!s)
        return;
    const Point at = current_position();
    const bool touch = touch_mode();
    if (touch) {
        // A tap whose press and release both lie near the same exit's hint: the first selects the
        // exit (its hint then pulses), the next on it goes through.
        const std::string exit = touch_exit_at(at);
        // Moved out at once, so that the exit of this press cannot match a later release.
        const std::string pressed = std::move(touch_press_exit_);
        touch_press_exit_.clear();
        auto touch_object = touch_mode_object();
        if (!exit.empty() && exit == pressed && touch_object) {
            if (touch_object->selected_exit() != exit)
                touch_object->select_exit(exit);
            else
                go_through_exit(exit);
            cursor_event_handled_ = true;
            pressed_object_.reset();
            pressed_exit_.clear();
            return;
        }
    }
    // A cancelled release also forgets the press, so nothing is left for the next release to
    // complete.
    if (offer_to_scripts(ScriptEvent::release, 0, at)) {
        pressed_object_.reset();
        pressed_exit_.clear();
        return;
    }
    if (handled)
        return;
    if (touch)
        exit_under_pointer_.clear();
    play_click_animation(at);
    // With an item held or selected, the release uses it and no object is clicked, unless a reset
    // of the hand is already pending.
    if ((hand_.item_in_hand() || hand_.selected_item()) && !hand_.reset_pending()) {
        hand_.use_item_in_hand();
        pressed_object_.reset();
        hand_.end_object_in_hand();
        if (touch)
            hand_.stop_following();
        return;
    }
    if (hand_.object_in_hand()) {
        hand_.use_object_in_hand();
        pressed_object_.reset();
        // The finger is up, so there is no pointer left for the object to follow.
        if (touch)
            hand_.stop_following();
        return;
    }
    auto found = hit_test(*s, at, nullptr, false);
    const std::string exit = exit_at(at, found ? found->deep_level() : INT32_MIN);
    // Taken before pressed_exit_ is cleared. A press that began on an exit never becomes an object
    // click or a miss, even when it is released elsewhere.
    const bool over_exit_press = !pressed_exit_.empty();
    auto touch_object = touch ? touch_mode_object() : nullptr;
    if (!exit.empty() && exit == pressed_exit_) {
        found.reset();
        if (touch_object && touch_object->selected_exit() != exit)
            touch_object->select_exit(exit); // the first tap on an exit only selects it
        else
            go_through_exit(exit);
    } else if (touch_object) {
        // A touch released anywhere but on the pressed exit takes the selection back, so the next
        // tap on that exit selects again.
        touch_object->select_exit(std::string());
    }
    pressed_exit_.clear();
    if (!over_exit_press) {
        auto pressed = pressed_object_.lock();
        auto takeable = std::dynamic_pointer_cast<ObjectInHandSceneObject>(found);
        // The object as the player clicked it: the click's own actions may move, turn, fade or drop
        // it, or change its state, and none of that makes the click a miss.
        const bool busy = found && !object_free(*found);
        const bool missed = busy || misses(found.get());
        // Opened after the judgement values are fixed: whatever on_click raises, such as an opened
        // container, waits until the miss is judged and an object taken.
        HeldRecords held(*this);
        // A click needs press and release on the same object. The miss is judged without that
        // condition, by the object under the release.
        if (pressed && pressed == found)
            found->on_click(at);
        if (busy) {
            // A busy object cannot answer the click, so it counts as a miss even when the object
            // is a wanted one.
            judge_miss(true);
        } else if (takeable && pressed == found) {
            // By mouse the taken object follows the pointer, by touch it does not. When it cannot
            // be taken, its refusal actions stand in for the miss if they ran.
            if (takeable->can_take())
                hand_.take_object_into_hand(takeable, !touch);
            else if (!takeable->run_cant_take_actions())
                judge_miss(missed);
        } else {
            judge_miss(missed);
        }
    }
    pressed_object_.reset();
}

bool KestrelRoadSceneInputHandler::misses(MaterialSceneObject* found) const
{
    if (!found)
        return true;
    // An object with state actions, or the fader of a container, is a sensible thing to click even
    // when no list wants it.
    if (!found->state_actions().empty() || dynamic_cast<ContainerFaderSceneObject*>(found))
        return false;
    return !wanted(*found);
}

void KestrelRoadSceneInputHandler::judge_miss(bool missed)
{
    if (!missed)
        return;
    // A penalty object that is present but disabled silences the miss; a scene without one still
    // reports it.
    if (auto penalty = click_penalty_.lock(); penalty && !penalty->enabled())
        return;
    miss_click();
}

void KestrelRoadSceneInputHandler::answer_held_records()
{
    // What an answer raises in turn is answered at once, or joins the list when held again.
    while (!held_records_.empty()) {
        std::vector<std::function<void()>> records;
        // Swapped out before the calls, because an answer may append to held_records_ and would
        // otherwise disturb the loop over it.
        records.swap(held_records_);
        for (auto& record : records)
            record();
    }
}

// Each kind of findable object is compared with its own list: by entry for names, by type text for
// types and by identity for contours. Pending entries still count as wanted for names and
// contours. An inventory item asks no list, only whether it can be taken.
bool KestrelRoadSceneInputHandler::wanted(MaterialSceneObject& object) const
{
    if (auto* by_name = dynamic_cast<ItemByNameSceneObject*>(&object))
        if (auto list = wanted_by_name_.lock(); list && (list->find_entry(*by_name) || list->is_pending(*by_name)))
            return true;
    if (auto* by_type = dynamic_cast<ItemByTypeSceneObject*>(&object))
        if (auto list = wanted_by_type_.lock())
            for (const auto& kind : list->kinds())
                if (kind && kind->type().str() == by_type->type_name())
                    return true;
    if (auto* by_contour = dynamic_cast<ItemByContourSceneObject*>(&object))
        if (auto list = wanted_by_contour_.lock()) {
            for (const auto& listed : list->task_items())
                if (listed.get() == by_contour)
                    return true;
            for (const auto& listed : list->pending_items())
                if (listed.get() == by_contour)
                    return true;
        }
    if (auto* item = dynamic_cast<InventoryItemSceneObject*>(&object))
        return item->can_take();
    return false;
}

void KestrelRoadSceneInputHandler::miss_click()
{
    if (hooks().play_sound)
        hooks().play_sound("miss_click");
}

std::shared_ptr<BaseRenderable> KestrelRoadSceneInputHandler::play_click_animation(const Point& position)
{
    KestrelRoadGame* g = game();
    const std::shared_ptr<GameResources> resources = g && g->session() ? g->session()->resources() : nullptr;
    std::shared_ptr<popcap::a3d::Animation> animation = resources ? resources->animation("game/click_anim") : nullptr;
    // Without a game, a session or the animation there is nothing to play and null is returned;
    // mouse_up does not depend on the result.
    if (!animation)
        return nullptr;
    auto click = std::make_shared<Animation3DRenderable>();
    click->set_animation(std::move(animation));
    click->set_position(position);
    click->set_kill_at_end();
    announce(click, 2, 0);
    return click;
}

void KestrelRoadSceneInputHandler::mouse_move(bool handled)
{
    EventScope scope(*this);
    const Point at = current_position();
    // With a radius of 30, a move 29 pixels from the centre is dropped and one at 30 is handled.
    // Dropped moves leave the centre alone, so small steps add up and do get out.
    if (drag_block_radius_ > 0 && pixel_distance(at, drag_block_center_) < drag_block_radius_)
        return;
    drag_block_center_ = at;
    drag_block_radius_ = 0;
    cursor_event_handled_ = handled;
    // Measured from where the pointer last rested, not from the previous move: two steps of 3
    // pixels the same way make 6, which passes the limit of 5 and restarts the hold timer.
    if (pixel_distance(at, still_position_) > still_radius) {
        still_position_ = at;
        hold_time_ = 0;
    }
    const bool touch = touch_mode();
    if (!touch)
        exit_under_pointer_.clear();
    if (handled) {
        // Forgetting the cursor name makes the next set_cursor dispatch even if the name is the
        // same, since the interface may have shown another cursor meanwhile.
        current_cursor_.clear();
        hovered_object_.reset();
    }
    if (!input_enabled()) {
        // Over the interface the disabled cursor is left out, although the event still ends here.
        if (!handled)
            set_cursor(disabled_cursor);
        return;
    }
    if (preparing() || transition())
        return;
    KestrelRoadScene* s = scene();
    if (!s)
        return;
    hand_.take_selected_when_dragged();
    if (offer_to_scripts(ScriptEvent::move, 0, at))
        return;
    // Over the interface the item's target hint is hidden, a following object still moves along,
    // and with empty hands only an object above the interface can set the cursor.
    if (handled) {
        if (hand_.item_in_hand())
            update_target_hint(true);
        else if (hand_.object_in_hand()) {
            if (hand_.object_follows_pointer())
                hand_.move_object_in_hand();
        } else if (auto found = hit_test(*s, at, nullptr, true))
            set_cursor(found->cursor_name().str());
        return;
    }
    // With an item in the hand the hand looks after the move, so hovering and the ordinary cursor
    // choice below are skipped.
    if (hand_.item_in_hand()) {
        hand_.move_with_item();
        return;
    }
    // A press turns into a drag only beyond drag_take_radius from where it began, so a slightly
    // shaky click stays a click.
    if (auto pressed = pressed_object_.lock(); pressed && !hand_.object_follows_pointer() &&
                                               pixel_distance(at, press_position_) > SceneHand::drag_take_radius) {
        if (auto takeable = std::dynamic_pointer_cast<ObjectInHandSceneObject>(pressed)) {
            if (takeable == hand_.object_in_hand())
                hand_.follow_pointer();
            else if (takeable->can_take())
                hand_.take_object_into_hand(takeable, true);
            else
                takeable->run_cant_take_actions();
            // Forgotten whether or not it was taken: one press makes one attempt, and the refusal
            // actions do not repeat with each further move.
            pressed_object_.reset();
        }
    }
    choose_cursor(running());
}

void KestrelRoadSceneInputHandler::choose_cursor(bool is_running)
{
    std::string cursor = ids::normal_cursor;
    KestrelRoadScene* s = scene();
    // A carried object gives the cursor by itself; exits and hovering are not looked at while it
    // is in the hand.
    if (auto carried = hand_.object_in_hand(); is_running && carried) {
        if (hand_.object_follows_pointer())
            hand_.move_object_in_hand();
        cursor = carried->cursor_name().str();
    } else if (is_running && s) {
        const Point at = current_position();
        auto found = hit_test(*s, at, nullptr, false);
        if (!touch_mode()) {
            const std::string exit = exit_at(at, found ? found->deep_level() : INT32_MIN);
            if (!exit.empty()) {
                // With the object dropped, an exit in front also ends the hover on whatever lies
                // behind it.
                found.reset();
                exit_under_pointer_ = exit;
                cursor = s->exit_rects().cursor(exit);
            }
            if (found) {
                cursor = found->cursor_name().str();
                auto* container = dynamic_cast<ContainerSceneObject*>(found.get());
                // The container cursor replaces only the normal one, so a container with a cursor
                // of its own keeps it.
                if (cursor == ids::normal_cursor && container && container->enabled())
                    cursor = open_container_cursor;
            }
        }
        if (found != hovered_object_) {
            // The old object hears the leave before the new one hears the enter. One without an
            // owner has left its scene and is not told.
            if (hovered_object_ && hovered_object_->owner())
                hovered_object_->on_mouse_leave();
            if (found)
                found->on_mouse_over();
            hovered_object_ = found;
        }
    }
    // Applied last, so it overrides the choice made above while the hover state still stays
    // current.
    if (!permanent_cursor_.empty())
        cursor = permanent_cursor_;
    set_cursor(cursor);
}

void KestrelRoadSceneInputHandler::update(float elapsed)
{
    // Put off from attach to the first update, and done before anything here that may need the
    // scene's lists.
    if (rebind_pending_)
        rebind();
    hand_.update();
    KestrelRoadScene* s = scene();
    const gui::DialogControl* dialog = s ? s->dialogs().current_dialog().get() : nullptr;
    // Holding does not count while a dialog takes the input; the timers pause at their value
    // rather than restart.
    const bool dialog_free = !dialog || dialog->input_transparent();
    if (dialog_free && input_enabled()) {
        hold_time_ += elapsed;
        touch_hold_time_ += elapsed;
    }
    // A finger that rests for more than half a second nudges the pointer to the right and back: at
    // (400, 300) it goes to (430, 300) and returns. The flag is lowered first, so this happens
    // once per touch.
    if (touch_hold_pending_ && touch_hold_time_ > hold_seconds) {
        touch_hold_pending_ = false;
        const Point at = current_position();
        set_cursor_position(Point(at.x() + tap_hold_offset, at.y()), false);
        set_cursor_position(at, false);
    }
    if (button_down_ && hold_time_ > hold_seconds) {
        // Restarted so that a button kept down is looked at again each half second, while the
        // distance test prevents a second long press at the same spot.
        hold_time_ = 0;
        if (pixel_distance(current_position(), long_press_position_) > still_radius) {
            long_press_position_ = current_position();
            if (hand_.item_in_hand()) {
                // The item's reaction is judged first; records it raises are answered when this
                // scope closes.
                HeldRecords held(*this);
                hand_.long_press();
            }
        }
    }
}

void KestrelRoadSceneInputHandler::touch_down(int id, Point& position, bool handled, bool primary)
{
    EventScope scope(*this);
    cursor_event_handled_ = handled;
    if (!input_enabled() || preparing() || !running())
        return;
    KestrelRoadScene* s = scene();
    if (!s)
        return;
    if (!primary) {
        // Read before the reset, since it decides whether panning and zooming, frozen by the
        // press, must be released again.
        const bool pressed_carryable = dynamic_cast<ObjectInHandSceneObject*>(pressed_object_.lock().get()) != nullptr;
        pressed_object_.reset();
        // Another finger ends a carry, which leaves two fingers free for the view.
        if (hand_.object_follows_pointer() && hand_.object_in_hand()) {
            if (pressed_carryable)
                freeze_pan_zoom(false);
            hand_.drop_object_in_hand(true);
        }
        touch_hold_pending_ = false;
    } else {
        touch_hold_pending_ = true;
        touch_hold_time_ = 0;
        touch_start_position_ = current_position();
        if (hands_empty() && !touch_exit_at(current_position()).empty())
            cursor_event_handled_ = true;
    }
    // Each object hears the touch, hidden or not and wherever it lies, before the scripts can
    // cancel the event.
    for (size_t i = s->objects_count(); i-- > 0;)
        if (auto object = s->object_at(unsigned(i)))
            object->on_touch_begin(id, position);
    if (offer_to_scripts(ScriptEvent::touch_down, id, position))
        return;
    if (!handled) {
        // The touch counterpart of the exit choice in mouse_down; mouse_up compares its exit with
        // the one stored here.
        pressed_exit_.clear();
        exit_under_pointer_.clear();
        auto found = hit_test(*s, current_position(), nullptr, false);
        const std::string exit = exit_at(current_position(), found ? found->deep_level() : INT32_MIN);
        if (!exit.empty())
            pressed_exit_ = exit_under_pointer_ = exit;
    }
}

void KestrelRoadSceneInputHandler::touch_move(int id, Point& position, bool handled)
{
    EventScope scope(*this);
    // A finger that has moved is no longer resting. This is checked before the early returns, so
    // it holds even when the move is otherwise ignored.
    if (pixel_distance(current_position(), touch_start_position_) > still_radius)
        touch_hold_pending_ = false;
    if (drag_block_radius_ > 0)
        return;
    if (!input_enabled() || preparing() || !running())
        return;
    KestrelRoadScene* s = scene();
    if (!s)
        return;
    for (size_t i = s->objects_count(); i-- > 0;)
        if (auto object = s->object_at(unsigned(i)))
            object->on_touch_move(id, position);
    if (offer_to_scripts(ScriptEvent::touch_move, id, position))
        return;
    exit_under_pointer_.clear();
    if (!handled) {
        const std::string exit = exit_at(current_position(), INT32_MIN);
        // The exit is marked only while the finger is over the one it pressed; sliding onto
        // another marks nothing, and sliding back marks it again.
        if (!exit.empty() && exit == pressed_exit_)
            exit_under_pointer_ = exit;
    }
}

void KestrelRoadSceneInputHandler::touch_up(int id, Point& position, bool handled)
{
    EventScope scope(*this);
    (void)handled;
    // Lowered before the state checks, so a touch that ends while input is locked cannot set off
    // the rest action later.
    touch_hold_pending_ = false;
    if (!input_enabled() || preparing() || !running())
        return;
    KestrelRoadScene* s = scene();
    if (!s)
        return;
    if (hands_empty() && !touch_exit_at(current_position()).empty())
        cursor_event_handled_ = true;
    for (size_t i = s->objects_count(); i-- > 0;)
        if (auto object = s->object_at(unsigned(i)))
            object->on_touch_end(id, position);
    if (offer_to_scripts(ScriptEvent::touch_up, id, position))
        return;
    // Reached only when no script cancelled the event.
    hand_.touch_ended();
}

void KestrelRoadSceneInputHandler::key_down(int key)
{
    // Keys go to the scripts alone, so the answer about cancelling is not needed.
    if (input_enabled() && running() && !preparing())
        offer_to_scripts(ScriptEvent::key_down, key, current_position());
}

void KestrelRoadSceneInputHandler::key_up(int key)
{
    if (input_enabled() && running() && !preparing())
        offer_to_scripts(ScriptEvent::key_up, key, current_position());
}

void KestrelRoadSceneInputHandler::attach()
{
    BaseInputHandler::attach();
    registrator_ = std::make_unique<logic::PacketActionRegistrator>(&actions_dispatcher());
    // The callbacks capture this; the registrator that holds them is released in detach.
    const auto handle = [this](const logic::BaseAction& a) { on_action(a); };
    registrator_->add(ids::take_item_from_inventory, handle);
    registrator_->add(ids::custom_action, handle);
    registrator_->add(ids::container_opened, handle);
    exit_under_pointer_.clear();
    pressed_exit_.clear();
    hold_time_ = 0;
    // The next update looks up the scene's special objects, as more objects may join the scene
    // after attaching.
    rebind_pending_ = true;
    hand_.read_settings();
    button_down_ = false;
    touch_hold_pending_ = false;
}

void KestrelRoadSceneInputHandler::detach()
{
    // Done before the base detach, so that the answers still find the handler as it was when it
    // heard them.
    answer_held_records(); // heard while attached
    BaseInputHandler::detach();
    current_cursor_.clear();
    exit_under_pointer_.clear();
    update_target_hint(true);
    hand_.detach();
    registrator_.reset();
}

void KestrelRoadSceneInputHandler::on_action(const logic::BaseAction& action)
{
    // The action is only a reference for the length of this call, so the queued function takes
    // copies of the properties or the fields it needs. Actions with other ids are dropped, as they
    // are below.
    if (holding_records_) {
        if (action.id == ids::custom_action) {
            held_records_.push_back(
                [this, properties = static_cast<const logic::CustomActionEvent&>(action).properties] {
                    on_custom_action(properties);
                });
        } else if (action.id == ids::container_opened) {
            held_records_.push_back([this] { hand_.container_opened(); });
        } else if (action.id == ids::take_item_from_inventory) {
            const auto& take = static_cast<const TakeItemFromInventoryAction&>(action);
            held_records_.push_back([this, item = take.item, just_select = take.just_select, drag = take.drag] {
                if (auto slot = std::dynamic_pointer_cast<BaseInventorySlotGameObject>(item))
                    hand_.take_item_from_inventory(slot, just_select, drag);
            });
        }
        return;
    }
    if (action.id == ids::custom_action) {
        on_custom_action(static_cast<const logic::CustomActionEvent&>(action).properties);
    } else if (action.id == ids::container_opened) {
        hand_.container_opened();
    } else if (action.id == ids::take_item_from_inventory) {
        // The cast relies on the id alone: whoever sends this id must send this action type. An
        // item that is not an inventory slot is ignored.
        const auto& take = static_cast<const TakeItemFromInventoryAction&>(action);
        if (auto item = std::dynamic_pointer_cast<BaseInventorySlotGameObject>(take.item))
            hand_.take_item_from_inventory(item, take.just_select, take.drag);
    }
}

void KestrelRoadSceneInputHandler::on_custom_action(const NamedProperties& params)
{
    if (params.name == reset_item_in_hand_name) {
        // Stands unless the action says otherwise, so a plain reset flies the item back.
        bool fly_back = true;
        params.get_bool(key_need_fly_back, fly_back);
        hand_.request_reset(fly_back);
    } else if (params.name == enable_input_name) {
        bool enable = false, need_save = true;
        // Without "enable" the request is ignored rather than guessed. Without "need_save" the
        // lock goes to the saved counter, so the matching removal must leave it out too or set it
        // to true.
        if (!params.get_bool(key_enable, enable))
            return;
        params.get_bool(key_need_save, need_save);
        lock_input(enable, need_save);
    } else if (params.name == set_permanent_cursor_name) {
        // Only stored here; it shows at the next choose_cursor. An empty name gives the choice
        // back to the objects and exits.
        params.get_text(key_cursor_name, permanent_cursor_);
    } else if (params.name == set_cursor_name) {
        std::string cursor;
        if (params.get_text(key_cursor_name, cursor))
            set_cursor(cursor);
    }
}

void KestrelRoadSceneInputHandler::run_actions(const std::vector<std::shared_ptr<NamedProperties>>& actions)
{
    KestrelRoadScene* s = scene();
    // Without a scene, an action or an installed hook nothing runs and nothing is reported.
    if (s && !actions.empty() && hooks().run_actions)
        hooks().run_actions(actions, *s);
}

std::shared_ptr<BaseRenderable> KestrelRoadSceneInputHandler::make_item_fly_back_renderable(
    const std::shared_ptr<Sexy::Image>& image, const Point& start,
    const std::shared_ptr<BaseInventoryGameObject>& inventory, const std::string& item)
{
    return std::make_shared<InventoryItemFlyBackRenderable>(image, start, inventory, item);
}

void KestrelRoadSceneInputHandler::announce(const std::shared_ptr<BaseRenderable>& renderable, int render_set,
                                            int layer)
{
    // A renderable is dropped silently when no session is there to take it; the caller keeps its
    // own pointer.
    if (renderable && owner() && game() && game()->session())
        actions_dispatcher().dispatch(RenderableAction(renderable, render_set, layer));
}

std::shared_ptr<BaseTouchModeGameObject> KestrelRoadSceneInputHandler::touch_mode_object() const
{
    // The weak member is a cache: it is used while the object lives and refilled by a search
    // afterwards. A search that finds nothing is repeated at the next call.
    if (auto held = touch_mode_object_.lock())
        return held;
    KestrelRoadGame* g = game();
    auto found = g ? find_game_object<BaseTouchModeGameObject>(*g) : nullptr;
    touch_mode_object_ = found;
    return found;
}

void KestrelRoadSceneInputHandler::freeze_pan_zoom(bool carrying)
{
    auto touch = touch_mode_object();
    if (!touch)
        return;
    KestrelRoadScene* s = scene();
    // Ending a carry returns panning and zooming to what the scene allows, not simply to on.
    touch->set_pan_zoom_enabled(!carrying && (!s || s->pan_zoom_enabled()));
    touch->set_edge_scroll_zone(carrying ? 200.0f : -1.0f);
}

std::string KestrelRoadSceneInputHandler::leads_to_scene(MaterialSceneObject& object, KestrelRoadScene& scene) const
{
    const auto& query = hooks().leads_to_scene;
    // An empty answer means the object leads nowhere, which is also the answer without a hook.
    return query ? query(object, scene) : std::string();
}

const KestrelRoadSceneInputHandler::Hooks& KestrelRoadSceneInputHandler::installed_hooks() { return hooks(); }

std::shared_ptr<MaterialSceneObject> KestrelRoadSceneInputHandler::object_under(const Point& point) const
{
    KestrelRoadScene* s = scene();
    return s ? hit_test(*s, point, nullptr, false) : nullptr;
}

void KestrelRoadSceneInputHandler::play_hand_sound(const std::string& name) const
{
    if (hooks().play_sound)
        hooks().play_sound(name);
}

std::function<void(const std::string&)> KestrelRoadSceneInputHandler::sound_player() const
{
    // Captures nothing and asks for the hook at each call, so the returned player may outlive the
    // handler and follows a hook installed later.
    return [](const std::string& name) {
        if (hooks().play_sound)
            hooks().play_sound(name);
    };
}

void KestrelRoadSceneInputHandler::report_statistics(const std::string& event) const
{
    // An installed hook replaces the default sender; an event never goes to both.
    if (hooks().statistics)
        hooks().statistics(event);
    else
        popcap::WebStatistics::instance().send_event(event);
}

void KestrelRoadSceneInputHandler::global_item_targets(const logic::BaseScene& scene, std::set<std::string>& out) const
{
    // Without the hook the set is left exactly as the caller passed it.
    if (hooks().global_item_targets)
        hooks().global_item_targets(scene, out);
}

void KestrelRoadSceneInputHandler::save(io::OStream& out) const
{
    out.write_i32_le(2);
    // Only the saved counter is written; script locks, the hand and the pressed state are not part
    // of this record.
    out.write_i32_le(saved_locks_);
}

void KestrelRoadSceneInputHandler::load(io::IStream& in)
{
    saved_locks_ = 0; // what a record without a count (cut, or of no known version) holds
    int32_t version = 0;
    in.read_i32_le(version);
    if (version < 1)
        return;
    int32_t stored = 0;
    in.read_i32_le(stored);
    saved_locks_ = stored;
    // A count outside 0 to most_locks is refused as a whole and not clamped: -1 in a version 2
    // record loads as 0, while 2 loads as 2. With version 1 that same 2 loads as 0.
    if (saved_locks_ < 0 || saved_locks_ > most_locks) {
        if (auto s = logs::warning().stream())
            s << "input handler: a stored input lock count of " << saved_locks_ << " loads as no lock" << std::endl;
        saved_locks_ = 0;
    } else if (version == 1 && saved_locks_ > 0) {
        // Written while the diary and the map took their locks on this counter: their windows come
        // back closed, so nothing would ever remove such a lock.
        if (auto s = logs::warning().stream())
            s << "input handler: " << saved_locks_
              << " input locks stored by an older game, which no loaded window holds, load as no lock" << std::endl;
        saved_locks_ = 0;
    }
}

} // namespace tovak::popcap_game::kr_engine
