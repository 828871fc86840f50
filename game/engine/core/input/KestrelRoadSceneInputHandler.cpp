#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/ItemInHandRenderable.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/objects/ClickPenaltySceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/FindableItems.h"
#include "game/engine/objects/InventoryItemSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByContourSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByNameSceneObject.h"
#include "game/engine/objects/NecessaryObjectsByTypeSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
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
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/support/ObjectInHandFlyBackRenderable.h"
#include "game/logic/GameSession.h"
#include "game/render/Animation3DRenderable.h"
#include "game/render/ContourImages.h"
#include "game/render/ImageRenderable.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/GameResources.h"
#include "sexy/Image.h"
#include "tovak/LogChannel.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <climits>
#include <cmath>
#include <limits>
#include <set>
#include <sstream>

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
const BasicStrDup open_container_name(std::string("open_container"));
const BasicStrDup remove_from_inventory_name(std::string("remove_from_inventory"));
const BasicStrDup take_from_inventory_name(std::string("take_from_inventory"));
const BasicStrDup key_scene_name(std::string("scene_name"));
const std::string default_entry = "default";
const std::string any_click_entry = "any_click";

constexpr int still_radius = 5;      // more than this many pixels is a move
constexpr int drag_take_radius = 20; // a pressed object further than this is dragged
constexpr float hold_seconds = 0.5f;
constexpr int tap_hold_offset = 30;
constexpr int exit_hint_radius = 50; // a touch this near an exit's hint goes through the exit

std::function<bool()>& scene_view_visible()
{
    static std::function<bool()> query;
    return query;
}

KestrelRoadSceneInputHandler::Hooks& hooks()
{
    static KestrelRoadSceneInputHandler::Hooks installed;
    return installed;
}

KestrelRoadSceneInputHandler::HandMaker& hand_maker()
{
    static KestrelRoadSceneInputHandler::HandMaker maker;
    return maker;
}

int& screen_top()
{
    static int y = 0;
    return y;
}

bool scene_view_shown()
{
    const auto& query = scene_view_visible();
    return !query || query();
}

} // namespace

int pixel_distance(const math::Point2<int>& a, const math::Point2<int>& b)
{
    const double dx = double(a.x()) - b.x(), dy = double(a.y()) - b.y();
    return int(std::sqrt(dx * dx + dy * dy));
}

KestrelRoadSceneInputHandler::KestrelRoadSceneInputHandler() = default;
KestrelRoadSceneInputHandler::~KestrelRoadSceneInputHandler() = default;

void KestrelRoadSceneInputHandler::set_scene_view_visible_query(std::function<bool()> query)
{
    scene_view_visible() = std::move(query);
}

void KestrelRoadSceneInputHandler::set_hooks(Hooks installed) { hooks() = std::move(installed); }

KestrelRoadScene* KestrelRoadSceneInputHandler::scene() const { return dynamic_cast<KestrelRoadScene*>(owner()); }

KestrelRoadGame* KestrelRoadSceneInputHandler::game() const
{
    KestrelRoadScene* s = scene();
    return s ? dynamic_cast<KestrelRoadGame*>(s->owner()) : nullptr;
}

bool KestrelRoadSceneInputHandler::preparing() const
{
    KestrelRoadGame* g = game();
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
    return script_locks_ == 0 && saved_locks_ == 0 && !object_fly_back_renderable_;
}

bool KestrelRoadSceneInputHandler::ready_for_input() const
{
    return script_locks_ == 0 && saved_locks_ == 0 &&
           (!object_fly_back_renderable_ || object_fly_back_renderable_->is_dead());
}

void KestrelRoadSceneInputHandler::lock_input(bool enable, bool saved)
{
    int32_t& count = saved ? saved_locks_ : script_locks_;
    if (!enable)
        ++count;
    else if (count > 0)
        --count;
    else if (auto s = logs::warning().stream())
        s << "input handler: an input lock was removed that none holds" << std::endl;
    set_cursor(input_enabled() ? ids::normal_cursor : disabled_cursor);
}

bool KestrelRoadSceneInputHandler::object_busy(MaterialSceneObject& object) const
{
    auto* s = dynamic_cast<KestrelRoadScene*>(object.owner());
    return !s || s->drops().is_dropping(&object) || s->rotations().is_rotating(&object) ||
           s->show_hide().is_fading(&object);
}

bool KestrelRoadSceneInputHandler::object_free(MaterialSceneObject& object) const
{
    auto* s = dynamic_cast<KestrelRoadScene*>(object.owner());
    if (!s || s->rotations().is_rotating(&object) || s->show_hide().is_fading(&object))
        return false;
    bool click_enabled = false;
    return !s->drops().is_dropping(&object, &click_enabled) || click_enabled;
}

// Marks a pointer event as being handled, for the scripts' cancelling; an event handled inside
// another (a pointer move the handler reports itself) leaves the outer one as it was.
class KestrelRoadSceneInputHandler::EventScope {
public:
    explicit EventScope(KestrelRoadSceneInputHandler& h)
        : h_(h), in_progress_(h.event_in_progress_), cancelled_(h.event_cancelled_)
    {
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
    if (touch_mode()) {
        KestrelRoadScene* s = scene();
        return s ? hit_test(*s, current_position(), nullptr, false) : nullptr;
    }
    return hovered_object_;
}

void KestrelRoadSceneInputHandler::block_drag_in_radius(int32_t radius)
{
    drag_block_center_ = current_position();
    drag_block_radius_ = radius;
}

void KestrelRoadSceneInputHandler::set_cursor(const std::string& name)
{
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
    for (size_t i = scene.objects_count(); i-- > 0;) {
        std::shared_ptr<MaterialSceneObject> object = scene.object_at(unsigned(i));
        if (!object || (above_interface_only && object->render_layer() == 0) || object.get() == skip ||
            !object->is_visible() || !object->inside(point))
            continue;
        std::shared_ptr<ContainerSceneObject> holder;
        for (const auto& weak : scene.material_containers()) {
            auto c = weak.lock();
            if (c && c->items().count(object->name()) != 0) {
                holder = std::move(c);
                break;
            }
        }
        if (!holder)
            return object;
        auto frame = scene.find_container_frame("container/frame/" + holder->name());
        if (!frame)
            return object;
        const auto& p = frame->frame_position();
        const auto& d = frame->frame_dimensions();
        const Point at = frame->renderable() ? frame->renderable()->screen_to_local(point) : point; // the frame's space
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
    std::string name = touch_exit_at(point);
    if (!name.empty())
        return name;
    name = s->exit_rects().exit_at(point, true, true);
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
    if (const auto* actions = s->exit_rects().exit_actions(name); actions && hooks().run_actions)
        hooks().run_actions(*actions, *s);
    const std::string target = s->exit_rects().target_scene(name);
    if (target.empty())
        return;
    NamedProperties change(change_scene_name);
    change.set_text(key_name, target);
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
    if (!handled) {
        if (KestrelRoadGame* g = game()) {
            auto inventory = find_game_object<BaseInventoryGameObject>(*g);
            if (inventory && inventory->is_busy())
                return;
        }
        if (selected_item_) {
            if (!touch_mode())
                take_into_hand(selected_item_);
            auto target = find_item_target();
            if (target && !object_busy(*target))
                item_target_ = target;
            else
                item_target_.reset();
        }
        touch_press_exit_ = hands_empty() ? touch_exit_at(at) : std::string();
        if (!touch_press_exit_.empty())
            cursor_event_handled_ = true;
    }
    if (offer_to_scripts(ScriptEvent::press, 0, at)) {
        pressed_object_.reset();
        pressed_exit_.clear();
        return;
    }
    if (handled) {
        if (auto found = hit_test(*s, at, nullptr, true))
            found->on_press(at);
        return;
    }
    pressed_object_.reset();
    if (item_in_hand_ || selected_item_)
        return;
    auto carried = object_in_hand_.lock();
    auto found = hit_test(*s, at, object_follows_pointer_ ? carried.get() : nullptr, false);
    if (carried && found != std::static_pointer_cast<MaterialSceneObject>(carried))
        return;
    if (!touch_mode()) {
        const std::string exit = exit_at(at, found ? found->deep_level() : INT32_MIN);
        if (!exit.empty()) {
            found.reset();
            pressed_exit_ = exit;
        }
    }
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
    if ((item_in_hand_ || selected_item_) && !reset_pending_) {
        use_item_in_hand();
        pressed_object_.reset();
        end_object_in_hand();
        if (touch)
            item_follows_pointer_ = false;
        return;
    }
    if (!object_in_hand_.expired()) {
        use_object_in_hand();
        pressed_object_.reset();
        if (touch)
            item_follows_pointer_ = false;
        return;
    }
    auto found = hit_test(*s, at, nullptr, false);
    const std::string exit = exit_at(at, found ? found->deep_level() : INT32_MIN);
    const bool over_exit_press = !pressed_exit_.empty();
    auto touch_object = touch ? touch_mode_object() : nullptr;
    if (!exit.empty() && exit == pressed_exit_) {
        found.reset();
        if (touch_object && touch_object->selected_exit() != exit)
            touch_object->select_exit(exit); // the first tap on an exit only selects it
        else
            go_through_exit(exit);
    } else if (touch_object) {
        touch_object->select_exit(std::string());
    }
    pressed_exit_.clear();
    if (!over_exit_press) {
        auto pressed = pressed_object_.lock();
        if (pressed && pressed == found)
            found->on_click(at);
        auto takeable = std::dynamic_pointer_cast<ObjectInHandSceneObject>(found);
        if (found && !object_free(*found)) {
            judge_miss(nullptr);
        } else if (takeable && pressed == found) {
            if (takeable->can_take())
                take_object_into_hand(takeable, !touch);
            else if (!takeable->run_cant_take_actions())
                judge_miss(found);
        } else {
            judge_miss(found);
        }
    }
    pressed_object_.reset();
}

void KestrelRoadSceneInputHandler::judge_miss(const std::shared_ptr<MaterialSceneObject>& found)
{
    if (found) {
        if (!found->state_actions().empty() || dynamic_cast<ContainerFaderSceneObject*>(found.get()))
            return;
        if (wanted(*found))
            return;
    }
    if (auto penalty = click_penalty_.lock(); penalty && !penalty->enabled())
        return;
    miss_click();
}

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
    if (drag_block_radius_ > 0 && pixel_distance(at, drag_block_center_) < drag_block_radius_)
        return;
    drag_block_center_ = at;
    drag_block_radius_ = 0;
    cursor_event_handled_ = handled;
    if (pixel_distance(at, still_position_) > still_radius) {
        still_position_ = at;
        hold_time_ = 0;
    }
    const bool touch = touch_mode();
    if (!touch)
        exit_under_pointer_.clear();
    if (handled) {
        current_cursor_.clear();
        hovered_object_.reset();
    }
    if (!input_enabled()) {
        if (!handled)
            set_cursor(disabled_cursor);
        return;
    }
    if (preparing() || transition())
        return;
    KestrelRoadScene* s = scene();
    if (!s)
        return;
    if (!touch && selected_item_) {
        const double dx = double(at.x()) - selection_position_.x(), dy = double(at.y()) - selection_position_.y();
        if (std::sqrt(dx * dx + dy * dy) >= drag_take_radius)
            take_into_hand(selected_item_);
    }
    if (offer_to_scripts(ScriptEvent::move, 0, at))
        return;
    if (handled) {
        if (item_in_hand_)
            update_target_hint(true);
        else if (!object_in_hand_.expired()) {
            if (object_follows_pointer_)
                move_object_in_hand();
        } else if (auto found = hit_test(*s, at, nullptr, true))
            set_cursor(found->cursor_name().str());
        return;
    }
    if (item_in_hand_) {
        move_with_item();
        return;
    }
    if (auto pressed = pressed_object_.lock();
        pressed && !object_follows_pointer_ && pixel_distance(at, press_position_) > drag_take_radius) {
        if (auto takeable = std::dynamic_pointer_cast<ObjectInHandSceneObject>(pressed)) {
            if (takeable == object_in_hand_.lock())
                object_follows_pointer_ = true;
            else if (takeable->can_take())
                take_object_into_hand(takeable, true);
            else
                takeable->run_cant_take_actions();
            pressed_object_.reset();
        }
    }
    choose_cursor(running());
}

void KestrelRoadSceneInputHandler::choose_cursor(bool is_running)
{
    std::string cursor = ids::normal_cursor;
    KestrelRoadScene* s = scene();
    if (auto carried = object_in_hand_.lock(); is_running && carried) {
        if (object_follows_pointer_)
            move_object_in_hand();
        cursor = carried->cursor_name().str();
    } else if (is_running && s) {
        const Point at = current_position();
        auto found = hit_test(*s, at, nullptr, false);
        if (!touch_mode()) {
            const std::string exit = exit_at(at, found ? found->deep_level() : INT32_MIN);
            if (!exit.empty()) {
                found.reset();
                exit_under_pointer_ = exit;
                cursor = s->exit_rects().cursor(exit);
            }
            if (found) {
                cursor = found->cursor_name().str();
                auto* container = dynamic_cast<ContainerSceneObject*>(found.get());
                if (cursor == ids::normal_cursor && container && container->enabled())
                    cursor = open_container_cursor;
            }
        }
        if (found != hovered_object_) {
            if (hovered_object_ && hovered_object_->owner())
                hovered_object_->on_mouse_leave();
            if (found)
                found->on_mouse_over();
            hovered_object_ = found;
        }
    }
    if (!permanent_cursor_.empty())
        cursor = permanent_cursor_;
    set_cursor(cursor);
}

void KestrelRoadSceneInputHandler::update(float elapsed)
{
    if (rebind_pending_)
        rebind();
    if (reset_pending_) {
        reset_pending_ = false;
        reset_item_in_hand(reset_with_fly_back_);
    }
    if (hand_renderable_ && item_follows_pointer_)
        hand_renderable_->set_position(current_position());
    if (item_fly_back_renderable_ && item_fly_back_renderable_->is_dead()) {
        item_fly_back_renderable_.reset();
        returning_item_.reset();
    }
    if (object_fly_back_renderable_ && object_fly_back_renderable_->is_dead())
        object_fly_back_renderable_.reset();
    if (target_hint_renderable_ && target_hint_renderable_->is_dead())
        target_hint_renderable_.reset();
    if (auto carried = object_in_hand_.lock(); carried && !carried->owner())
        end_object_in_hand();
    KestrelRoadScene* s = scene();
    const gui::DialogControl* dialog = s ? s->dialogs().current_dialog().get() : nullptr;
    const bool dialog_free = !dialog || dialog->input_transparent();
    if (dialog_free && input_enabled()) {
        hold_time_ += elapsed;
        touch_hold_time_ += elapsed;
    }
    if (touch_hold_pending_ && touch_hold_time_ > hold_seconds) {
        touch_hold_pending_ = false;
        const Point at = current_position();
        set_cursor_position(Point(at.x() + tap_hold_offset, at.y()), false);
        set_cursor_position(at, false);
    }
    if (button_down_ && hold_time_ > hold_seconds) {
        hold_time_ = 0;
        if (pixel_distance(current_position(), long_press_position_) > still_radius) {
            long_press_position_ = current_position();
            if (item_in_hand_)
                long_press();
        }
    }
}

void KestrelRoadSceneInputHandler::long_press()
{
    KestrelRoadScene* s = scene();
    if (!s)
        return;
    const Point at = current_position();
    auto found = hit_test(*s, at, nullptr, false);
    if (found && dynamic_cast<ContainerSceneObject*>(found.get())) {
        found->on_click(at);
        return;
    }
    if (found || !item_follows_pointer_ || !hand_renderable_)
        return;
    const Point& offset = hand_renderable_->offset();
    const Point centre(at.x() - offset.x(), at.y() - offset.y());
    found = hit_test(*s, centre, nullptr, false);
    if (found &&
        (dynamic_cast<ContainerSceneObject*>(found.get()) || dynamic_cast<ContainerFaderSceneObject*>(found.get())))
        found->on_click(centre);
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
        const bool pressed_carryable = dynamic_cast<ObjectInHandSceneObject*>(pressed_object_.lock().get()) != nullptr;
        pressed_object_.reset();
        if (object_follows_pointer_ && !object_in_hand_.expired()) {
            if (pressed_carryable)
                freeze_pan_zoom(false);
            drop_object_in_hand(true);
        }
        touch_hold_pending_ = false;
    } else {
        touch_hold_pending_ = true;
        touch_hold_time_ = 0;
        touch_start_position_ = current_position();
        if (hands_empty() && !touch_exit_at(current_position()).empty())
            cursor_event_handled_ = true;
    }
    for (size_t i = s->objects_count(); i-- > 0;)
        if (auto object = s->object_at(unsigned(i)))
            object->on_touch_begin(id, position);
    if (offer_to_scripts(ScriptEvent::touch_down, id, position))
        return;
    if (!handled) {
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
        if (!exit.empty() && exit == pressed_exit_)
            exit_under_pointer_ = exit;
    }
}

void KestrelRoadSceneInputHandler::touch_up(int id, Point& position, bool handled)
{
    EventScope scope(*this);
    (void)handled;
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
    if (hand_renderable_ && !item_follows_pointer_)
        hand_renderable_->set_position(current_position());
}

void KestrelRoadSceneInputHandler::key_down(int key)
{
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
    const auto handle = [this](const logic::BaseAction& a) { on_action(a); };
    registrator_->add(ids::take_item_from_inventory, handle);
    registrator_->add(ids::custom_action, handle);
    registrator_->add(ids::container_opened, handle);
    exit_under_pointer_.clear();
    pressed_exit_.clear();
    hold_time_ = 0;
    rebind_pending_ = true;
    settings_ =
        std::make_unique<popcap::PopCapPropertyHolder>("root/common/input_handler", ids::common_property_manager_id);
    contour_for_item_in_hand_ = settings_->bool_value("contour_for_item_in_hand", false);
    contour_for_item_in_hand_touch_mode_ = settings_->bool_value("contour_for_item_in_hand_touch_mode", false);
    button_down_ = false;
    touch_hold_pending_ = false;
}

void KestrelRoadSceneInputHandler::detach()
{
    BaseInputHandler::detach();
    settings_.reset();
    current_cursor_.clear();
    exit_under_pointer_.clear();
    update_target_hint(true);
    if (object_fly_back_renderable_)
        object_fly_back_renderable_->kill();
    object_fly_back_renderable_.reset();
    if (object_contour_renderable_)
        object_contour_renderable_->kill();
    object_contour_renderable_.reset();
    reset_item_in_hand(false);
    registrator_.reset();
}

void KestrelRoadSceneInputHandler::on_action(const logic::BaseAction& action)
{
    if (action.id == ids::custom_action) {
        on_custom_action(static_cast<const logic::CustomActionEvent&>(action).properties);
    } else if (action.id == ids::container_opened) {
        if (hand_renderable_) // a container opening under the item changes its look at once
            hand_renderable_->set_over_target(find_highlight_target() != nullptr);
    } else if (action.id == ids::take_item_from_inventory) {
        const auto& take = static_cast<const TakeItemFromInventoryAction&>(action);
        if (auto item = std::dynamic_pointer_cast<BaseInventorySlotGameObject>(take.item))
            take_item_from_inventory(item, take.just_select, take.drag);
    }
}

void KestrelRoadSceneInputHandler::on_custom_action(const NamedProperties& params)
{
    if (params.name == reset_item_in_hand_name) {
        reset_pending_ = true;
        reset_with_fly_back_ = true;
        params.get_bool(key_need_fly_back, reset_with_fly_back_);
    } else if (params.name == enable_input_name) {
        bool enable = false, need_save = true;
        if (!params.get_bool(key_enable, enable))
            return;
        params.get_bool(key_need_save, need_save);
        lock_input(enable, need_save);
    } else if (params.name == set_permanent_cursor_name) {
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
    if (s && !actions.empty() && hooks().run_actions)
        hooks().run_actions(actions, *s);
}

void KestrelRoadSceneInputHandler::take_item_from_inventory(const ItemPtr& item, bool just_select, bool drag)
{
    if (preparing() || !item)
        return;
    if (!just_select) {
        selected_item_.reset();
        take_into_hand(item);
        item_follows_pointer_ = drag;
    } else if (item == selected_item_) {
        selected_item_.reset();
    } else {
        selected_item_ = item;
        item_follows_pointer_ = false;
        selection_position_ = current_position();
    }
}

void KestrelRoadSceneInputHandler::set_hand_renderable_maker(HandMaker maker) { hand_maker() = std::move(maker); }

const KestrelRoadSceneInputHandler::HandMaker& KestrelRoadSceneInputHandler::hand_renderable_maker()
{
    return hand_maker();
}

std::shared_ptr<ItemInHandRenderable> KestrelRoadSceneInputHandler::make_hand_renderable(const ItemPtr& item)
{
    if (const HandMaker& maker = hand_maker())
        if (auto made = maker(item, contour_for_item_in_hand_, contour_for_item_in_hand_touch_mode_))
            return made;
    return std::make_shared<ItemInHandRenderable>(item, contour_for_item_in_hand_,
                                                  contour_for_item_in_hand_touch_mode_);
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
    if (renderable && owner() && game() && game()->session())
        actions_dispatcher().dispatch(RenderableAction(renderable, render_set, layer));
}

void KestrelRoadSceneInputHandler::take_into_hand(const ItemPtr& item)
{
    if (hand_renderable_)
        hand_renderable_->kill();
    item_in_hand_ = item;
    if (!touch_mode())
        item_follows_pointer_ = true;
    hand_renderable_ = make_hand_renderable(item);
    announce(hand_renderable_, 2, 0);
    hand_renderable_->set_position(current_position());
    if (touch_mode()) {
        freeze_pan_zoom(true);
        hand_renderable_->set_offset(Point(0, 100));
    }
    selected_item_.reset();
}

void KestrelRoadSceneInputHandler::reset_item_in_hand(bool fly_back)
{
    selected_item_.reset();
    returning_item_.reset();
    if (item_fly_back_renderable_) {
        item_fly_back_renderable_->kill();
        item_fly_back_renderable_.reset();
    }
    if (hand_renderable_) {
        KestrelRoadGame* g = game();
        auto inventory = g ? find_game_object<BaseInventoryGameObject>(*g) : nullptr;
        if (fly_back && item_in_hand_ && inventory)
            if (std::shared_ptr<Sexy::Image> image = hand_renderable_->item_image()) {
                const Point centre = hand_renderable_->image_centre(); // the picture starts where it is drawn
                auto flight = make_item_fly_back_renderable(
                    image, Point(centre.x() - image->mWidth / 2, centre.y() - image->mHeight / 2), inventory,
                    item_in_hand_->item_name().str());
                if (flight && !flight->is_dead()) {
                    item_fly_back_renderable_ = flight;
                    announce(flight, 2, 3);
                    returning_item_ = item_in_hand_;
                    if (hooks().play_sound)
                        hooks().play_sound("item_in_hand_fly_back");
                }
            }
        hand_renderable_->kill();
        hand_renderable_.reset();
        freeze_pan_zoom(false);
    }
    item_in_hand_.reset();
    item_target_.reset();
}

std::shared_ptr<BaseTouchModeGameObject> KestrelRoadSceneInputHandler::touch_mode_object() const
{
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
    touch->set_pan_zoom_enabled(!carrying && (!s || s->pan_zoom_enabled()));
    touch->set_edge_scroll_zone(carrying ? 200.0f : -1.0f);
}

bool KestrelRoadSceneInputHandler::reachable(const KestrelRoadScene& s, MaterialSceneObject& object,
                                             const RenderableSceneObject* close_up) const
{
    if (object.owner() != &s || !object.is_visible())
        return false;
    if (close_up && close_up->is_visible() && object.deep_level() < close_up->deep_level())
        return false;
    return accepts_input_in_mini_game(s, object);
}

const std::vector<uint8_t>& KestrelRoadSceneInputHandler::material_kinds(const KestrelRoadScene& s)
{
    // The classes of the scene's material objects never change: they are asked once for each
    // version of the list, not for every object at every move.
    if (kinds_scene_ != &s || kinds_revision_ != s.material_revision() ||
        material_kinds_.size() != s.material_objects().size()) {
        kinds_scene_ = &s;
        kinds_revision_ = s.material_revision();
        material_kinds_.clear();
        for (const auto& weak : s.material_objects()) {
            auto o = weak.lock();
            uint8_t kind = 0;
            if (dynamic_cast<ContainerSceneObject*>(o.get()))
                kind |= kind_container;
            if (dynamic_cast<ContainerFaderSceneObject*>(o.get()))
                kind |= kind_fader;
            material_kinds_.push_back(kind);
        }
    }
    return material_kinds_;
}

std::shared_ptr<MaterialSceneObject> KestrelRoadSceneInputHandler::find_item_target()
{
    return search_targets(Search::targets);
}

std::shared_ptr<MaterialSceneObject> KestrelRoadSceneInputHandler::find_highlight_target()
{
    return search_targets(Search::highlight);
}

const std::set<std::string>& KestrelRoadSceneInputHandler::linked_objects(const logic::BaseScene& scene)
{
    auto found = link_cache_.find(scene.name());
    if (found == link_cache_.end()) {
        found = link_cache_.emplace(scene.name(), std::set<std::string>()).first;
        if (hooks().global_item_targets)
            hooks().global_item_targets(scene, found->second);
    }
    return found->second;
}

std::string KestrelRoadSceneInputHandler::leads_to_scene(MaterialSceneObject& object, KestrelRoadScene& scene) const
{
    const auto& query = hooks().leads_to_scene;
    return query ? query(object, scene) : std::string();
}

std::shared_ptr<MaterialSceneObject> KestrelRoadSceneInputHandler::search_targets(Search search, bool* first_hit)
{
    if (first_hit)
        *first_hit = false;
    const bool highlight = search != Search::targets;
    const bool first_groups = search != Search::linked;
    KestrelRoadScene* s = scene();
    const ItemPtr item = item_in_hand_ ? item_in_hand_ : selected_item_;
    if (!s || !item)
        return nullptr;
    std::shared_ptr<ItemInHandRenderable> probe = hand_renderable_;
    if (!probe) // a selected item: a hand renderable of its own for the test, dropped afterwards
        probe = make_hand_renderable(item);
    // The open close-up (the first container fader) limits the reachable objects to those in front.
    const auto& objects = s->material_objects();
    const std::vector<uint8_t>& kinds = material_kinds(*s);
    std::shared_ptr<MaterialSceneObject> close_up_object;
    for (size_t i = 0; i < objects.size() && !close_up_object; ++i)
        if (kinds[i] & kind_fader)
            close_up_object = objects[i].lock();
    const RenderableSceneObject* close_up = close_up_object.get();

    // Candidates in a fixed order: the item's targets by name, the containers, then the objects with
    // a reaction to any item (for the highlight, the objects global items are used on). Ties are
    // decided by this order.
    std::vector<std::shared_ptr<MaterialSceneObject>>& candidates = candidates_;
    candidates.clear();
    struct Release { // the lists hold no object after the search
        std::vector<std::shared_ptr<MaterialSceneObject>>& a;
        std::vector<std::shared_ptr<MaterialSceneObject>>& b;
        ~Release() { a.clear(), b.clear(); }
    } release{candidates_, reacting_};
    auto& cached = target_cache_[s->name()];
    const auto by_name = [&](const std::string& name) {
        auto found = cached.find(name);
        if (found == cached.end()) {
            std::weak_ptr<MaterialSceneObject> named;
            for (size_t i = 0; i < s->objects_count(); ++i)
                if (auto o = s->object_at(unsigned(i)); o && o->name() == name) {
                    named = o;
                    break;
                }
            found = cached.emplace(name, named).first;
        }
        auto o = found->second.lock();
        return o && reachable(*s, *o, close_up) ? o : nullptr;
    };
    const bool design = first_groups && design_mode();
    std::set<std::string> scenes;
    for (const std::string& name : first_groups ? item->use_target_names() : std::vector<std::string>()) {
        if (BaseInventorySlotGameObject::is_special_target(name))
            continue;
        item->target_scenes(name, scenes);
        if (!scenes.empty() && !item->is_target_in_scene(name, s->name()))
            continue;
        auto o = by_name(name);
        if (!o)
            continue;
        if (auto* item_object = dynamic_cast<InventoryItemSceneObject*>(o.get());
            item_object && !item_object->can_take())
            continue;
        // While the levels are made, a target found in a scene records that scene in its entry.
        if (design && scenes.empty())
            item->add_target_scene(name, s->name());
        candidates.push_back(o);
    }
    std::vector<std::shared_ptr<MaterialSceneObject>>& reacting = reacting_;
    reacting.clear();
    const auto& leads = hooks().leads_to_scene;
    for (size_t i = 0; i < objects.size() && first_groups; ++i) {
        const bool container = (kinds[i] & kind_container) != 0;
        if (!container && highlight)
            continue;
        auto o = objects[i].lock();
        if (!o || !reachable(*s, *o, close_up))
            continue;
        if (container) {
            auto& c = static_cast<ContainerSceneObject&>(*o);
            if (c.enabled() && c.can_open())
                candidates.push_back(o);
        }
        if (!highlight && (!o->state_any_inventory_item_actions().empty() || (leads && !leads(*o, *s).empty())))
            reacting.push_back(std::move(o));
    }
    if (highlight)
        for (const std::string& name : linked_objects(*s))
            if (auto o = by_name(name))
                reacting.push_back(std::move(o));
    const size_t first_count = candidates.size();
    candidates.insert(candidates.end(), reacting.begin(), reacting.end());
    reacting.clear();
    if (candidates.empty())
        return nullptr;

    const Point saved_position = probe->position(), saved_offset = probe->offset();
    if (!item_follows_pointer_) {
        probe->set_position(current_position());
        probe->set_offset(Point(0, 0));
    }
    std::vector<std::shared_ptr<MaterialSceneObject>> hits;
    std::vector<std::shared_ptr<MaterialSceneObject>> drawn; // the objects in draw order, when a hit needs them
    for (size_t i = 0; i < candidates.size(); ++i) {
        const auto& c = candidates[i];
        if (!probe->overlaps(*c))
            continue;
        if (drawn.empty())
            for (const auto& weak : objects)
                drawn.push_back(weak.lock());
        if (!is_not_covered(drawn, *c)) // an object drawn after it hides it
            continue;
        hits.push_back(c);
        if (first_hit && i < first_count)
            *first_hit = true;
    }
    probe->set_position(saved_position);
    probe->set_offset(saved_offset);
    if (hits.size() <= 1)
        return hits.empty() ? nullptr : hits.front();

    // The hit nearest to the pointer by its centre (the middle of its input mask when it has one);
    // the nearest hit the item has a use for goes first.
    const Point at = current_position();
    std::shared_ptr<MaterialSceneObject> nearest, nearest_with_entry;
    float best = std::numeric_limits<float>::max(), best_with_entry = std::numeric_limits<float>::max();
    for (const auto& h : hits) {
        const auto p = h->position();
        float cx = float(p.x()), cy = float(p.y());
        if (const auto& mask = h->input_mask()) {
            const auto& offset = h->input_offset();
            cx += float(offset.x()) + float(mask->mWidth) / 2.0f;
            cy += float(offset.y()) + float(mask->mHeight) / 2.0f;
        } else {
            const auto& d = h->dimensions();
            cx += float(d.width()) / 2.0f;
            cy += float(d.height()) / 2.0f;
        }
        const float distance = std::hypot(cx - float(at.x()), cy - float(at.y()));
        if (distance < best) {
            best = distance;
            nearest = h;
        }
        if (item->target_actions(h->name()) && distance < best_with_entry) {
            best_with_entry = distance;
            nearest_with_entry = h;
        }
    }
    return nearest_with_entry ? nearest_with_entry : nearest;
}

void KestrelRoadSceneInputHandler::move_with_item()
{
    const Point at = current_position();
    if (button_down_ && pixel_distance(at, press_position_) > drag_take_radius)
        item_follows_pointer_ = true;
    bool named_or_container = false;
    auto target = search_targets(Search::targets, &named_or_container);
    auto old = item_target_.lock();
    if (target != old && !(target && object_busy(*target)) && !(old && object_busy(*old))) {
        item_target_ = target;
        if (old)
            run_actions(item_in_hand_->leave_actions_of(old->name()));
        if (target)
            run_actions(item_in_hand_->over_actions_of(target->name()));
    }
    choose_item_cursor(item_target_.lock());
    // The highlight search shares the first two groups with the target search: a hit there is a
    // highlight; otherwise only the objects global items are used on can give one.
    if (hand_renderable_)
        hand_renderable_->set_over_target(named_or_container || (scene() && !linked_objects(*scene()).empty() &&
                                                                 search_targets(Search::linked) != nullptr));
    update_target_hint(false);
}

void KestrelRoadSceneInputHandler::choose_item_cursor(const std::shared_ptr<MaterialSceneObject>& over)
{
    if (permanent_cursor_.empty())
        set_cursor(over ? item_in_hand_->over_object_cursor(over->name()).str() : ids::normal_cursor);
}

const KestrelRoadSceneInputHandler::Hooks& KestrelRoadSceneInputHandler::installed_hooks() { return hooks(); }

void KestrelRoadSceneInputHandler::update_target_hint(bool hide)
{
    if (hide) {
        if (target_hint_renderable_)
            target_hint_renderable_->kill();
        target_hint_renderable_.reset();
        target_hint_spent_on_.reset();
        return;
    }
    auto target = item_target_.lock();
    if (target_hint_spent_on_.lock() != target)
        target_hint_spent_on_.reset();
    if (target_hint_renderable_ || !target || !item_in_hand_ || target_hint_spent_on_.lock() == target)
        return;
    const auto* actions = item_in_hand_->target_actions(target->name());
    if (!actions || actions->empty())
        return;
    KestrelRoadGame* g = game();
    const std::shared_ptr<GameResources> resources = g && g->session() ? g->session()->resources() : nullptr;
    target_hint_renderable_ =
        std::make_shared<ItemInHandTargetHintRenderable>(0.35f, current_position(), resources.get());
    target_hint_renderable_->set_deep_level(INT32_MAX);
    if (hand_renderable_)
        hand_renderable_->start_target_hint();
    announce(target_hint_renderable_, 0, 0);
    if (hooks().play_sound)
        hooks().play_sound("item_in_hand_target_hint");
    if (target_hint_renderable_->is_dead())
        target_hint_spent_on_ = target;
}

void KestrelRoadSceneInputHandler::use_item_in_hand()
{
    use_item_on_target(item_in_hand_ ? item_in_hand_ : selected_item_, find_item_target());
}

void KestrelRoadSceneInputHandler::use_item_on_target(const ItemPtr& item,
                                                      const std::shared_ptr<MaterialSceneObject>& target)
{
    KestrelRoadScene* s = scene();
    if (!item || !s)
        return;
    if (target && target->owner() && dynamic_cast<InventoryItemSceneObject*>(target.get())) {
        // The inventory answers by taking the item; the use goes on.
        if (KestrelRoadGame* g = game(); g && g->session())
            g->actions_dispatcher().dispatch(logic::GameEvent(ids::click_inventory_item, target));
    } else if (target && dynamic_cast<ContainerSceneObject*>(target.get())) {
        reset_pending_ = false;
        auto open = std::make_shared<NamedProperties>(open_container_name);
        open->set_text(key_name, target->name());
        run_actions({open});
        return;
    } else if (target && !touch_mode() && !item->target_actions(target->name())) {
        // An object that leads to another scene takes the item along: it is taken into the hand
        // again there.
        if (const std::string next = leads_to_scene(*target, *s); !next.empty()) {
            auto take = std::make_shared<NamedProperties>(take_from_inventory_name);
            take->set_text(key_name, item->item_name().str());
            take->set_text(key_scene_name, next);
            run_actions({take});
            run_actions(target->state_actions());
            return;
        }
    }
    if (KestrelRoadGame* g = game(); g && g->session())
        g->actions_dispatcher().dispatch(UseInventoryItemAction(ids::use_inventory_item, item, target));
    std::ostringstream event;
    event << "inventory_item&name=" << item->item_name().str() << "&action=use&on=";
    if (target)
        event << target->name();
    else
        event << "none&cursor_pos=" << current_position().x() << "; " << current_position().y();
    if (hooks().statistics)
        hooks().statistics(event.str());
    else
        popcap::WebStatistics::instance().send_event(event.str());

    const std::string target_name = target ? target->name() : std::string();
    reset_pending_ = !target || item->removes_from_hand(target_name);
    reset_with_fly_back_ = reset_pending_ && (!target || item->flies_back(target_name));
    const BaseInventorySlotGameObject::ActionList* entry = target ? item->target_actions(target_name) : nullptr;
    if (!entry) {
        if (hooks().play_sound)
            hooks().play_sound("inventory_item_miss_target");
        if (target && !target->state_any_inventory_item_actions().empty())
            run_actions(target->state_any_inventory_item_actions());
        else
            entry = item->target_actions(default_entry);
    }
    if (entry) {
        auto actions = *entry;
        if (target && item->removes_from_inventory(target_name)) {
            auto remove = std::make_shared<NamedProperties>(remove_from_inventory_name);
            remove->set_text(key_name, item->item_name().str());
            actions.push_back(remove);
        }
        run_actions(actions);
    }
    if (const auto* any = item->target_actions(any_click_entry))
        run_actions(*any);
    if (reset_with_fly_back_)
        set_cursor("default");
}

void KestrelRoadSceneInputHandler::set_item_in_hand_angle(float angle)
{
    if (hand_renderable_)
        hand_renderable_->set_angle(angle);
}

void KestrelRoadSceneInputHandler::set_item_in_hand_offset(const Point& offset)
{
    if (hand_renderable_)
        hand_renderable_->set_offset(offset);
}

void KestrelRoadSceneInputHandler::set_screen_top(int y) { screen_top() = y; }

void KestrelRoadSceneInputHandler::take_object_into_hand(const std::shared_ptr<ObjectInHandSceneObject>& object,
                                                         bool follow)
{
    if (!object)
        return;
    object_in_hand_ = object;
    object_state_before_hand_ = object->state_name().str();
    object->take_into_hand();
    object->set_state("in_hand");
    object_position_ = object_home_ = object->position();
    if (const auto& r = object->renderable())
        r->set_deep_level(INT32_MAX); // drawn in front of everything while carried
    const auto& d = object->dimensions();
    if (touch_mode()) {
        grab_offset_ = Point(int(std::lround(d.width() / 2.0)), int(std::lround(d.height() / 2.0)) + 80);
        if (object_contour_renderable_)
            object_contour_renderable_->kill();
        object_contour_renderable_ = make_object_contour(*object);
        if (object_contour_renderable_) {
            if (const auto& r = object->renderable()) {
                object_contour_renderable_->set_position(r->position());
                object_contour_renderable_->set_deep_level(r->deep_level() - 1);
            }
            announce(object_contour_renderable_, 1, 0);
        }
    } else {
        grab_offset_ = Point(d.width() / 2, d.height() / 2);
    }
    move_object_in_hand();
    object_follows_pointer_ = follow;
    freeze_pan_zoom(follow);
    if (KestrelRoadScene* s = scene())
        s->refresh_input_masks();
}

std::shared_ptr<ImageRenderable> KestrelRoadSceneInputHandler::make_object_contour(RenderableSceneObject& object)
{
    auto* picture = dynamic_cast<SceneObjectRenderable*>(object.renderable().get());
    if (!picture)
        return nullptr;
    const std::shared_ptr<Sexy::Image>& image = picture->image();
    if (!image)
        return nullptr;
    popcap::PopCapPropertyHolder holder("root/gui/contours/object_in_hand", ids::common_property_manager_id);
    std::shared_ptr<Sexy::Image> contour = create_contour_image(*image, read_contour_settings(holder));
    return contour ? std::make_shared<ImageRenderable>(contour) : nullptr;
}

void KestrelRoadSceneInputHandler::move_object_in_hand()
{
    auto carried = object_in_hand_.lock();
    if (!carried)
        return;
    const Point previous = object_position_ = carried->position();
    const Point at = current_position();
    Point place(at.x() - grab_offset_.x(), at.y() - grab_offset_.y());
    if (place.y() < screen_top())
        place.set_y(screen_top());
    carried->set_position(place);
    if (object_contour_renderable_) {
        // The contour keeps its offset from the object.
        const auto p = object_contour_renderable_->position();
        object_contour_renderable_->set_position(
            math::Point2<float>(p.x() + float(place.x() - previous.x()), p.y() + float(place.y() - previous.y())));
        if (const auto& r = carried->renderable()) {
            object_contour_renderable_->set_scale_x(r->scale_x());
            object_contour_renderable_->set_scale_y(r->scale_y());
        }
    }
}

bool KestrelRoadSceneInputHandler::use_object_in_hand()
{
    auto carried = object_in_hand_.lock();
    if (!carried)
        return false;
    const Point saved = carried->position();
    const Point at = current_position();
    const int lift = object_follows_pointer_ ? 0 : 40;
    carried->set_position(Point(at.x() - grab_offset_.x(), at.y() - (grab_offset_.y() - lift)));
    const bool used = carried->use_on_objects();
    carried->set_position(saved);
    if (!used)
        return false;
    drop_object_in_hand(true);
    return true;
}

void KestrelRoadSceneInputHandler::drop_object_in_hand(bool fly_back)
{
    auto carried = object_in_hand_.lock();
    if (!carried)
        return;
    if (object_fly_back_renderable_) {
        object_fly_back_renderable_->kill();
        object_fly_back_renderable_.reset();
    }
    const Point start = carried->position();
    carried->release_from_hand();
    if (object_contour_renderable_) {
        object_contour_renderable_->kill();
        object_contour_renderable_.reset();
    }
    if (const auto& r = carried->renderable())
        r->set_scale(carried->scale(), carried->scale());
    // The level it was drawn at while carried (the earlier state may bring another renderable).
    const int carried_level = carried->renderable() ? carried->renderable()->deep_level() : carried->deep_level();
    carried->set_state(object_state_before_hand_);
    if (fly_back && carried->place_back()) {
        carried->set_position(object_home_);
        const auto& r = carried->renderable();
        if (r && carried->is_visible()) {
            auto flight = std::make_shared<ObjectInHandFlyBackRenderable>(r, start, object_home_);
            flight->set_sound_player([](const std::string& name) {
                if (hooks().play_sound)
                    hooks().play_sound(name);
            });
            if (!flight->is_dead()) {
                flight->set_deep_level(carried_level); // in front, as it was carried
                object_fly_back_renderable_ = flight;
                announce(flight, 2, 3);
            }
        }
    }
    end_object_in_hand();
}

void KestrelRoadSceneInputHandler::end_object_in_hand()
{
    auto carried = object_in_hand_.lock();
    if (!carried)
        return;
    carried->release_from_hand();
    if (const auto& r = carried->renderable())
        r->set_deep_level(carried->deep_level()); // back among the scene's objects
    object_in_hand_.reset();
    object_follows_pointer_ = false;
    freeze_pan_zoom(false);
}

void KestrelRoadSceneInputHandler::save(io::OStream& out) const
{
    out.write_i32_le(1);
    out.write_i32_le(saved_locks_);
}

void KestrelRoadSceneInputHandler::load(io::IStream& in)
{
    int32_t version = 0;
    in.read_i32_le(version);
    if (version < 1)
        return;
    in.read_i32_le(saved_locks_);
    if (saved_locks_ < 0) {
        if (auto s = logs::warning().stream())
            s << "input handler: a stored input lock count of " << saved_locks_ << " loads as no lock" << std::endl;
        saved_locks_ = 0;
    }
}

} // namespace tovak::popcap_game::kr_engine
