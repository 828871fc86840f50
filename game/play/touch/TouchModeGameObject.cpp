/*
 * Joins the pan-and-zoom control, the hint toggle button and the touch hint animations to the
 * current scene. attach() builds the controls and subscribes to the dispatcher; the events mostly
 * zoom the view out or zero the refresh timer, and update() does the regular work: it passes the
 * view to the scene, ends the busy event of a finished zoom and runs refresh_touch_hints() when
 * the timer expires. Hints live in touch_hints_ under prefixed names, which the pulse and
 * find_exit_near() use to reach an exit's hint. Settings are kept in the base class and passed on
 * to the control while it exists.
 */
#include "game/play/touch/TouchModeGameObject.h"

#include "game/play/hints/HintGameObject.h"

#include "game/engine/actions/ActionQueries.h"
#include "game/engine/base/app/EngineApp.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/HintRenderables.h"
#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/ObjectHitTests.h"
#include "game/engine/support/SceneExitServices.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Actions.h"
#include "game/logic/Constants.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/render/Animation3DRenderable.h"

#include "app/App.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/GameResources.h"
#include "sexy/SexyAppBase.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Tooltip.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

namespace tovak::popcap_game::kr_engine {

namespace {

// The scene carries this busy event while the view animates. It is added where an animation starts
// and removed by update() or detach().
const char* const zooming_out_event = "zooming_out_event";
const char* const touch_hint_path = "root/gui/interface/touch_hint";
// The prefixes keep exits, containers and ports apart in one map: an exit and a container both
// named "door" become "exit_rect@door" and "container@door".
const std::string exit_prefix = "exit_rect@";
const std::string container_prefix = "container@";
const std::string port_prefix = "scene_port@";

// The clock of the pressed exit's pulse, shared by all touch mode objects.
float pulse_clock = 0;

math::Dimensions2<int> screen_size()
{
    if (!Sexy::gSexyAppBase)
        return {0, 0};
    return {Sexy::gSexyAppBase->mWidth, Sexy::gSexyAppBase->mHeight};
}

const ContainerFaderSceneObject* open_close_up(const KestrelRoadScene& scene)
{
    const logic::BaseScene& objects = scene;
    for (size_t i = 0; i < objects.objects_count(); ++i)
        if (auto* fader = dynamic_cast<const ContainerFaderSceneObject*>(objects.object_at(unsigned(i)).get()))
            return fader;
    return nullptr;
}

bool has_open_close_up(const KestrelRoadScene& scene) { return open_close_up(scene) != nullptr; }

// "x; y" (or "x, y", "x y"): both numbers, or nothing.
std::optional<math::Point2<float>> parse_pair(const std::string& text)
{
    float a = 0, b = 0;
    // The skipped separator is not counted, so two numbers give 2. It must match at least one
    // character: "10; 20" is accepted, while "10" alone gives 1 and is refused.
    if (std::sscanf(text.c_str(), "%f%*[;, ]%f", &a, &b) != 2)
        return std::nullopt;
    return math::Point2<float>(a, b);
}

std::string trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    // Text of blanks alone ends here; past this point a last non-blank character is sure to exist.
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

TouchModeGameObject::TouchModeGameObject() = default;

TouchModeGameObject::~TouchModeGameObject() = default;

void TouchModeGameObject::save(io::OStream& out) const
{
    // The version is followed by a single byte; the hints themselves are not saved, as
    // refresh_touch_hints() builds them again from the scene.
    out.write_i32_le(1);
    out.write_u8(hints_visible() ? 1 : 0);
}

void TouchModeGameObject::load(io::IStream& in)
{
    const int32_t version = io::read_block_version(in, class_name(), 1);
    // Form 0 has no flag and means visible. The base setter is called directly, so loading changes
    // the flag without creating or removing hints.
    BaseTouchModeGameObject::set_hints_visible(true);
    if (version >= 1) {
        uint8_t visible = 1;
        in.read_u8(visible);
        BaseTouchModeGameObject::set_hints_visible(visible != 0);
    }
}

// Null without an owner, without a current scene, or when the game or the scene is of another
// type, so callers test the result.
KestrelRoadScene* TouchModeGameObject::scene() const
{
    const auto* game = dynamic_cast<const PlayTimeSource*>(owner());
    return game ? dynamic_cast<KestrelRoadScene*>(game->current_scene().get()) : nullptr;
}

std::shared_ptr<HintGameObject> TouchModeGameObject::hint_object()
{
    // The weak pointer is looked up again once the object it named is gone. The const methods read
    // hint_object_ directly and rely on update() calling this first.
    if (auto found = hint_object_.lock())
        return found;
    if (owner())
        hint_object_ = find_game_object<HintGameObject>(*owner());
    return hint_object_.lock();
}

// Attach and detach

void TouchModeGameObject::attach()
{
    BaseTouchModeGameObject::attach();
    create_touch_button();
    popcap::PopCapPropertyHolder params("root/common/params", ids::common_property_manager_id);
    const float k = params.float_value("pan_zoom_k", 1.5f);
    const math::Dimensions2<int> screen = screen_size();
    pan_zoom_ = std::make_shared<gui::PanZoomControl>(screen.width(), screen.height(), 0, 0, 1.0f, k, 1.0f, 0, 0);
    // The base class may have received these settings before the control existed, so the new
    // control takes them over here.
    pan_zoom_->set_gestures_enabled(pan_zoom().enabled);
    pan_zoom_->set_edge_zone(pan_zoom().value);
    if (!owner() || !owner()->session())
        return;
    logic::ActionDispatcher& dispatcher = owner()->actions_dispatcher();
    action_connections_ = std::make_shared<logic::PacketActionRegistrator>(&dispatcher);
    for (const logic::ActionId& id : {ids::make_app_window, ids::container_fader_attached, ids::hint_button_pressed,
                                      ids::custom_action, ids::restart_current_scene, ids::attach_scene})
        action_connections_->add(id, [this](const logic::BaseAction& action) { on_action(action); });
    // The action carries a plain pointer; pan_zoom_ remains the owner of the control.
    dispatcher.dispatch(AttachControlAction(pan_zoom_.get(), 0, 0));
}

void TouchModeGameObject::detach()
{
    // A zoom may still be running, and update() would not be there to end its busy event. scene()
    // goes through owner(), so this comes before the base class detaches.
    if (KestrelRoadScene* s = scene())
        s->remove_busy_event(zooming_out_event);
    pan_zoom_.reset();
    action_connections_.reset();
    remove_all_touch_hints();
    touch_button_.reset();
    BaseTouchModeGameObject::detach();
}

void TouchModeGameObject::zoom_out_now()
{
    if (pan_zoom_)
        pan_zoom_->ensure_visible(0);
}

void TouchModeGameObject::on_action(const logic::BaseAction& action)
{
    if (action.id == ids::hint_button_pressed) {
        // Zeroing the timer leaves the work to the next update(), so several events in one frame
        // cost a single refresh.
        hint_refresh_timer_ = 0;
    } else if (action.id == ids::make_app_window) {
        // The button is rebuilt only if there was one; a button disabled in the properties is not
        // looked at again here.
        if (touch_button_)
            create_touch_button();
    } else if (action.id == ids::restart_current_scene) {
        zoom_out_now();
        remove_all_touch_hints();
        hint_refresh_timer_ = 0;
    } else if (action.id == ids::attach_scene) {
        zoom_out_now();
        // Hints are keyed by name alone, so without this an exit of the new scene would take over
        // the old scene's hint of the same name, position included.
        remove_all_touch_hints();
        if (KestrelRoadScene* s = scene())
            set_pan_zoom_enabled(s->pan_zoom_enabled());
        hint_refresh_timer_ = 0;
        BaseTouchModeGameObject::select_exit(std::string());
        shown_pressed_exit_.clear();
    } else if (action.id == ids::custom_action) {
        const NamedProperties& params = static_cast<const logic::CustomActionEvent&>(action).properties;
        if (params.name.str() != "zoom_out" || !pan_zoom_)
            return;
        std::optional<FloatBox> rect;
        std::string pos_text, dim_text;
        if (params.get_text(BasicStrDup(std::string("ensure_visible_pos")), pos_text) &&
            params.get_text(BasicStrDup(std::string("ensure_visible_dim")), dim_text)) {
            const auto pos = parse_pair(pos_text), dim = parse_pair(dim_text);
            // Position and size become two corners: "100; 50" with "400; 300" gives the box from
            // (100, 50) to (500, 350). If either text is missing or malformed, the zoom runs
            // without a box.
            if (pos && dim)
                rect = FloatBox{pos->x(), pos->y(), pos->x() + dim->x(), pos->y() + dim->y()};
        }
        float duration = 0.5f;
        params.get_float(BasicStrDup(std::string("time")), duration);
        ensure_visible(duration, rect);
    }
}

// The view

void TouchModeGameObject::set_pan_zoom_enabled(bool enabled)
{
    // Stored even while there is no control; attach() reads the stored value when it creates one.
    BaseTouchModeGameObject::set_pan_zoom_enabled(enabled);
    if (pan_zoom_)
        pan_zoom_->set_gestures_enabled(enabled);
}

void TouchModeGameObject::set_edge_scroll_zone(float width)
{
    BaseTouchModeGameObject::set_edge_scroll_zone(width);
    if (pan_zoom_)
        pan_zoom_->set_edge_zone(width);
}

void TouchModeGameObject::set_allowed_area(const math::Box2<int>& area)
{
    BaseTouchModeGameObject::set_allowed_area(area);
    if (pan_zoom_)
        pan_zoom_->set_allowed_area(area);
}

void TouchModeGameObject::clear_allowed_area()
{
    BaseTouchModeGameObject::clear_allowed_area();
    if (pan_zoom_)
        pan_zoom_->clear_allowed_area();
}

TouchModeGameObject::FloatBox TouchModeGameObject::pan_zoom_view_box() const
{
    // Without a control the view is the whole screen, that is, not zoomed.
    if (pan_zoom_)
        return pan_zoom_->view_box();
    const math::Dimensions2<int> screen = screen_size();
    return {0, 0, float(screen.width()), float(screen.height())};
}

BaseTouchModeGameObject::View TouchModeGameObject::view_box() const
{
    const FloatBox box = pan_zoom_view_box();
    return {box.x1, box.y1, box.x2, box.y2};
}

void TouchModeGameObject::move_view_to(const View& view, float seconds)
{
    zoom_to_view_box(seconds, {view.left, view.top, view.right, view.bottom});
}

void TouchModeGameObject::zoom_to_view_box(float duration, const FloatBox& box)
{
    if (!pan_zoom_)
        return;
    pan_zoom_->animate_to_view(duration, box);
    // The event is tied to a running animation, not to the request, so a move that does not
    // animate leaves the scene free.
    if (pan_zoom_->is_animating())
        if (KestrelRoadScene* s = scene())
            s->add_busy_event(zooming_out_event);
}

void TouchModeGameObject::ensure_visible(float duration, const std::optional<FloatBox>& rect)
{
    if (!pan_zoom_)
        return;
    pan_zoom_->ensure_visible(duration, rect);
    // As in zoom_to_view_box(), update() takes the event off again once the control stops
    // animating.
    if (pan_zoom_->is_animating())
        if (KestrelRoadScene* s = scene())
            s->add_busy_event(zooming_out_event);
}

void TouchModeGameObject::set_pressed_exit(const std::string& name)
{
    BaseTouchModeGameObject::select_exit(name);
    // The next update() then refreshes the hints, which shows the pressed exit's hint even while
    // hints are switched off.
    hint_refresh_timer_ = 0;
}

std::shared_ptr<popcap::Control> TouchModeGameObject::button() const { return touch_button_; }

// The frame

void TouchModeGameObject::update(float seconds)
{
    KestrelRoadScene* s = scene();
    const bool close_up = s && has_open_close_up(*s);
    if (pan_zoom_) {
        pan_zoom_->set_gestures_blocked(close_up);
        // The end of the zoom is found by asking each frame. If this test were skipped, the scene
        // would stay busy after the animation.
        if (s && s->has_busy_event(zooming_out_event) && !pan_zoom_->is_animating())
            s->remove_busy_event(zooming_out_event);
    }
    // Called for its effect on hint_object_, which any_hint_shown() reads on the next line.
    hint_object();
    if (any_hint_shown()) {
        // Hints are shown over the unzoomed scene, so the view is brought back on every frame
        // while one is up, and the scene gets no new touch view in that frame.
        zoom_out_now();
    } else if (s && !close_up && pan_zoom_) {
        const FloatBox box = pan_zoom_view_box();
        s->set_touch_view(math::Box2<float>::from_corners(box.x1, box.y1, box.x2, box.y2));
    }
    hint_refresh_timer_ -= seconds;
    if (hint_refresh_timer_ <= 0) {
        // The timer is set before the refresh, because refresh_touch_hints() may shorten it while
        // the scene has not started.
        hint_refresh_timer_ = hint_refresh_period_;
        refresh_touch_hints();
    }
    // Runs after the refresh, so a hint created in this frame is already scaled in it.
    pulse_pressed_exit(seconds);
}

// The toggle button

void TouchModeGameObject::create_touch_button()
{
    auto button = std::make_shared<gui::ButtonWithSpots>();
    auto holder =
        std::make_shared<popcap::PropertyControlHolder>(button.get(), touch_hint_path, ids::common_property_manager_id);
    // Without a button the player could not switch hints back on, so they are made visible here,
    // whatever a saved game said.
    if (!holder->bool_value("enabled", false)) {
        touch_button_.reset();
        BaseTouchModeGameObject::set_hints_visible(true);
        return;
    }
    touch_button_ = std::move(button);
    touch_button_->set_property_holder(holder);
    const std::string checked = std::string(touch_hint_path) + "/checked";
    const std::string unchecked = std::string(touch_hint_path) + "/unchecked";
    popcap::register_property_view(checked, ids::common_property_manager_id, "root/templates/gui/button/image");
    popcap::register_property_view(unchecked, ids::common_property_manager_id, "root/templates/gui/button/image");
    const std::shared_ptr<GameResources> resources =
        owner() && owner()->session() ? owner()->session()->resources() : nullptr;
    auto images = gui::GameResourcesImageLoader::create(resources);
    touch_button_->add_spot(gui::ImageButtonSpot::create(checked, ids::common_property_manager_id, images), 1);
    touch_button_->add_spot(gui::ImageButtonSpot::create(unchecked, ids::common_property_manager_id, images), 2);
    // The click changes the flag first and sets the button's look from it, so the two cannot drift
    // apart.
    touch_button_->set_on_click([this] { toggle_touch_hints(); });
    if (design_mode()) {
        // The editor's rectangle of the button is the union of its spots.
        const math::Point2<int> from = touch_button_->spots_position(), to = touch_button_->spots_end_position();
        // The subtraction is done in 64 bits because two int coordinates can lie further apart
        // than an int holds: 2000000000 - (-1000000000) is 3000000000. The test below keeps empty,
        // inverted and oversized rectangles out, so the casts back to int lose nothing.
        const int64_t width = int64_t(to.x()) - from.x(), height = int64_t(to.y()) - from.y();
        if (width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX)
            holder->set_dimensions({int(width), int(height)});
    }
    // A button rebuilt by make_app_window starts with the present state of the hints, not with its
    // own default.
    touch_button_->set_toggled(hints_visible());
    touch_button_->set_enabled(true);
    if (owner() && owner()->session())
        owner()->actions_dispatcher().dispatch(AttachControlAction(touch_button_.get(), 1, 3));
    popcap::Tooltip::register_border_link_properties(touch_button_.get(), touch_hint_path,
                                                     ids::common_property_manager_id);
}

void TouchModeGameObject::set_touch_hints_visible(bool visible)
{
    // The flag comes first because refresh_touch_hints() reads it. Hiding removes all hints, the
    // pressed exit's among them, and the next refresh brings that one back.
    BaseTouchModeGameObject::set_hints_visible(visible);
    if (visible)
        refresh_touch_hints();
    else
        remove_all_touch_hints();
}

void TouchModeGameObject::toggle_touch_hints()
{
    set_touch_hints_visible(!hints_visible());
    if (touch_button_)
        touch_button_->set_toggled(hints_visible());
}

// The hints

std::string TouchModeGameObject::exit_hint_id(const std::string& cursor)
{
    // The name comes from the cursor. "left" gives "game/exit_hint_left_touch", and so does
    // "text(label, 12, left)", whose third part is taken. A text cursor with two parts gives an
    // empty name; one with a single part or no closing bracket keeps the whole cursor text.
    std::string n = cursor;
    const size_t text = cursor.find("text(");
    if (text != std::string::npos) {
        // "text(" has five characters, so adding 4 lands on the bracket itself and the inner text
        // starts one further on.
        const size_t open = text + 4, close = cursor.find(')', open);
        if (close != std::string::npos) {
            std::vector<std::string> parts;
            const std::string inner = cursor.substr(open + 1, close - open - 1);
            size_t from = 0;
            for (size_t comma; (comma = inner.find(',', from)) != std::string::npos; from = comma + 1)
                parts.push_back(trim(inner.substr(from, comma - from)));
            // The piece after the last comma is added outside the loop, so there is at least one
            // part, even for "text()".
            parts.push_back(trim(inner.substr(from)));
            if (parts.size() >= 2)
                n = parts.size() >= 3 ? parts[2] : std::string();
        }
    }
    return "game/exit_hint_" + n + "_touch";
}

bool TouchModeGameObject::any_hint_shown() const
{
    // False as well while no hint object has been found yet.
    auto hint = hint_object_.lock();
    if (!hint)
        return false;
    return hint->hints_shown();
}

std::vector<math::Point2<float>> TouchModeGameObject::shown_hint_points() const
{
    std::vector<math::Point2<float>> points;
    auto hint = hint_object_.lock();
    if (!hint)
        return points;
    EventConnections::Renderables shown;
    if (hint->renderables())
        hint->renderables()->renderables(shown);
    // Other renderables of the hint object are passed over; those with a target position are the
    // ones touch hints may collide with.
    for (const auto& renderable : shown)
        if (const auto* marker = dynamic_cast<const BaseHintRenderable*>(renderable.get()))
            points.emplace_back(float(marker->target_position().x()), float(marker->target_position().y()));
    return points;
}

bool TouchModeGameObject::near_any(const std::vector<math::Point2<float>>& points, const math::Point2<float>& point)
{
    // The limit is inclusive: a distance of 60 across and 80 down is exactly 100 and counts as
    // near.
    for (const math::Point2<float>& at : points)
        if (std::hypot(at.x() - point.x(), at.y() - point.y()) <= 100)
            return true;
    return false;
}

bool TouchModeGameObject::has_hint(const std::string& key) const
{
    auto found = touch_hints_.find(key);
    // An entry can be null, after drop_hint() or when its animation was not available, so finding
    // the key is not enough.
    return found != touch_hints_.end() && found->second;
}

void TouchModeGameObject::make_hint(const std::string& key, const std::string& animation_id,
                                    const math::Point2<float>& at, bool over_close_up)
{
    // The lookup creates a null entry if there is none. An existing hint is left alone, so its
    // position is the one it was created with.
    std::shared_ptr<BaseRenderable>& entry = touch_hints_[key];
    if (!entry)
        make_hint(entry, animation_id, at, over_close_up);
}

void TouchModeGameObject::make_hint(std::shared_ptr<BaseRenderable>& entry, const std::string& animation_id,
                                    const math::Point2<float>& at, bool over_close_up)
{
    const std::shared_ptr<GameResources> resources =
        owner() && owner()->session() ? owner()->session()->resources() : nullptr;
    std::shared_ptr<popcap::a3d::Animation> animation = resources ? resources->animation(animation_id) : nullptr;
    if (!animation)
        return; // tried again at the next refresh
    auto renderable = std::make_shared<Animation3DRenderable>();
    renderable->set_animation(std::move(animation));
    renderable->set_position(at);
    KestrelRoadScene* s = scene();
    // A hint over a close-up takes the highest level there is. Others go one below the scene's
    // lowest zoom level, so 10 gives 9.
    renderable->set_deep_level(over_close_up || !s ? INT_MAX : s->lowest_zoom_level() - 1);
    renderable->fixed_scale = true;
    if (owner() && owner()->session())
        owner()->actions_dispatcher().dispatch(RenderableAction(renderable, 0, 0));
    entry = std::move(renderable);
}

void TouchModeGameObject::remove_hint(const std::string& key)
{
    auto found = touch_hints_.find(key);
    // The entry stays in the map as null, so a later refresh can fill it again.
    if (found != touch_hints_.end())
        drop_hint(found->second);
}

void TouchModeGameObject::drop_hint(std::shared_ptr<BaseRenderable>& entry)
{
    // The renderable was also handed to the dispatcher, so releasing this pointer alone need not
    // end it.
    if (entry)
        entry->kill();
    entry.reset();
}

void TouchModeGameObject::remove_all_touch_hints()
{
    for (auto& [key, renderable] : touch_hints_)
        if (renderable)
            renderable->kill();
    // This also ends the entries that kept_hints_ may point to. refresh_touch_hints() empties that
    // list before using it, and no other use may come in between.
    touch_hints_.clear();
}

void TouchModeGameObject::refresh_touch_hints()
{
    // shown_pressed_exit_ holds the exit of the last refresh. With hints off, it lets one more
    // refresh through after the exit is released, which removes that exit's hint.
    if (!hints_visible() && pressed_exit().empty() && shown_pressed_exit_.empty())
        return;
    shown_pressed_exit_ = pressed_exit();
    KestrelRoadScene* s = scene();
    if (!s)
        return;
    if (!s->is_started()) {
        // Tries again in a tenth of a second instead of waiting a full period, so the hints appear
        // soon after the scene starts.
        hint_refresh_timer_ = 0.1f;
        return;
    }
    const auto exit_point = [&](const std::string& name) {
        // The four values are read as left, top, right and bottom: {100, 200, 300, 260} has its
        // centre at (200, 230), to which the exit's hint offset is added.
        const std::array<int, 4> r = s->exit_rects().exit_rect(name);
        const math::Vector2<int> offset = s->exit_rects().hint_offset(name);
        return math::Point2<float>(float(r[0] + r[2]) / 2 + float(offset.x()),
                                   float(r[1] + r[3]) / 2 + float(offset.y()));
    };
    // With hints switched off, the pressed exit is the one exit that still qualifies.
    const auto wanted_exit = [&](const std::string& name) {
        return s->exit_rects().is_exit_enabled(name) && (hints_visible() || name == pressed_exit());
    };
    // One pass over the scene's objects finds its containers and any open close-up.
    containers_.clear();
    const ContainerFaderSceneObject* close_up = nullptr;
    const logic::BaseScene& objects = *s;
    // The walk stops at the first close-up, so containers_ may be incomplete then. That does no
    // harm, because the close-up branch returns without using it.
    for (size_t i = 0; i < objects.objects_count() && !close_up; ++i) {
        auto* object = objects.object_at(unsigned(i)).get();
        if (auto* container = dynamic_cast<ContainerSceneObject*>(object))
            containers_.push_back(container);
        else
            close_up = dynamic_cast<const ContainerFaderSceneObject*>(object);
    }
    if (close_up) {
        if (!close_up->hard_style())
            return; // the exits over a close-up are hinted in the hard zoom style only
        std::vector<std::string> exits;
        s->exit_rects().exit_names(exits);
        for (const std::string& name : exits) {
            // Over a close-up, the exits that belong to it get hints and the scene's ordinary
            // exits lose theirs. Hints of containers and ports are not touched in this branch.
            if (wanted_exit(name) && s->exit_rects().is_over_container(name)) {
                if (!has_hint(exit_prefix + name))
                    make_hint(exit_prefix + name, exit_hint_id(s->exit_rects().cursor(name)), exit_point(name), true);
            } else
                remove_hint(exit_prefix + name);
        }
        return;
    }
    // Collected once per refresh and used for ports and exits alike, so that touch hints do not
    // cover the hint markers.
    const std::vector<math::Point2<float>> shown = shown_hint_points();
    // Every hint this refresh keeps is marked; the others go at its end.
    kept_hints_.clear();
    const math::Dimensions2<int> screen = screen_size();
    // The scene's visible box: the scene as the screen shows it without the touch view. The hints
    // are drawn among the scene's deep levels, which the scene's pan-and-zoom block maps onto the
    // touch view, so an exit's hint takes the exit's scene point and moves and zooms with the scene.
    const FloatBox b{0, 0, float(screen.width()), float(screen.height())};
    // A visible box of no width (or no screen) places no exit hints: the mapping divides by it.
    const float scale = screen.width() > 0 ? (b.x2 - b.x1) / float(screen.width()) : 0.0f;
    math::Point2<int> screen_offset(0, 0);
    if (auto* app = dynamic_cast<popcap::App*>(Sexy::gSexyAppBase))
        screen_offset = app->screen_offset();
    std::string key;
    if (hints_visible()) {
        const ObjectsStaticData::SceneStaticData* static_data = scene_static_data(*s);
        for (ContainerSceneObject* container : containers_) {
            key.assign(container_prefix);
            key += container->name();
            // An open container needs a hint only if it has a zoom of its own. Containers listed
            // as covers get none; without static data for the scene, no container counts as a
            // cover.
            const bool wanted = container->is_visible() && container->enabled() && container->can_open() &&
                                (!container->is_open() || container->own_zoom()) &&
                                (!static_data || static_data->covers.count(container->name()) == 0);
            if (!wanted) {
                remove_hint(key);
                continue;
            }
            std::shared_ptr<BaseRenderable>& entry = touch_hints_[key];
            // The address of the map's entry is the mark. It must stay valid while further keys
            // are added below, so the map has to keep its elements in place.
            kept_hints_.push_back(&entry);
            if (entry)
                continue;
            const math::Point2<int> at = object_touch_point(*container);
            make_hint(entry, "game/zoom_touch", math::Point2<float>(float(at.x()), float(at.y())), false);
        }
    }
    if (hints_visible())
        for (const ScenePort& port : scene_ports(*s)) {
            key.assign(port_prefix);
            key += port.object;
            const std::shared_ptr<MaterialSceneObject> object = find_scene_object<MaterialSceneObject>(*s, port.object);
            if (!object || !object->is_visible() || !scene_port_available(port, *s)) {
                remove_hint(key);
                continue;
            }
            std::shared_ptr<BaseRenderable>& entry = touch_hints_[key];
            kept_hints_.push_back(&entry);
            const math::Point2<int> at = object_touch_point(*object);
            if (!entry)
                make_hint(entry, exit_hint_id(object->cursor_name().str()),
                          math::Point2<float>(float(at.x()), float(at.y())), false);
            if (entry) {
                // The markers are compared in screen coordinates, so the object's touch point is
                // converted first; an object without a renderable uses the point as it is.
                const math::Point2<int> test = object->renderable() ? object->renderable()->local_to_screen(at) : at;
                // A hint too near a marker is hidden rather than removed, and shows again at the
                // first refresh after the marker has gone.
                entry->set_visible(!near_any(shown, math::Point2<float>(float(test.x()), float(test.y()))));
            }
        }
    // The exits' records are read directly: looking each field up by name costs a search each.
    const std::shared_ptr<SceneExitServices> services = SceneExitServices::get();
    for (const auto& [name, exit] : s->exit_rects().exits()) {
        key.assign(exit_prefix);
        key += name;
        // Exits over a container belong to the close-up branch. The conditions come last, so they
        // are evaluated just for exits that pass the cheaper tests.
        const bool wanted = !exit->over_container && (hints_visible() || name == pressed_exit()) &&
                            services->test_active_conditions(exit->conditions, s);
        if (!wanted) {
            remove_hint(key);
            continue;
        }
        const math::Point2<float> p(float(exit->position.x()) + float(exit->dimensions.width()) / 2,
                                    float(exit->position.y()) + float(exit->dimensions.height()) / 2);
        const math::Point2<float> hint_point(p.x() + float(exit->hint_offset.x()),
                                             p.y() + float(exit->hint_offset.y()));
        // Written as a negation so that a scale that is not a number ends here too. An existing
        // hint is marked as kept, and find() avoids adding an empty entry.
        if (!(scale > 0)) {
            if (auto found = touch_hints_.find(key); found != touch_hints_.end())
                kept_hints_.push_back(&found->second);
            continue;
        }
        std::shared_ptr<BaseRenderable>& renderable = touch_hints_[key];
        kept_hints_.push_back(&renderable);
        if (!renderable)
            make_hint(renderable, exit_hint_id(exit->cursor),
                      {(hint_point.x() - b.x1) / scale - float(screen_offset.x()),
                       (hint_point.y() - b.y1) / scale - float(screen_offset.y())},
                      false);
        // hint_point is used here without the scale and the screen offset, unlike the position the
        // hint was created with.
        if (renderable)
            renderable->set_visible(!near_any(shown, hint_point));
    }
    // binary_search() needs the addresses in order.
    std::sort(kept_hints_.begin(), kept_hints_.end());
    // Removes hints that no loop above marked, such as those of all containers and ports once
    // hints are switched off. drop_hint() empties the entry without erasing it, so the walk over
    // the map stays valid.
    for (auto& [hint_key, renderable] : touch_hints_)
        if (renderable && !std::binary_search(kept_hints_.begin(), kept_hints_.end(), &renderable))
            drop_hint(renderable);
}

void TouchModeGameObject::pulse_pressed_exit(float seconds)
{
    if (pressed_exit().empty())
        return;
    auto found = touch_hints_.find(exit_prefix + pressed_exit());
    // Nothing is scaled while the pressed exit has no hint, and the clock stands still as well.
    auto* renderable =
        found != touch_hints_.end() ? dynamic_cast<Animation3DRenderable*>(found->second.get()) : nullptr;
    if (!renderable)
        return;
    pulse_clock += seconds;
    // A float loses fine steps as it grows: near 100000 neighbouring values are about 0.008 apart,
    // close to the length of a frame. Starting again at 0 keeps the pulse smooth.
    if (pulse_clock > 100000)
        pulse_clock = 0;
    // make_hint() creates the renderable with a fixed scale, which is switched off before the
    // pulse sets its own.
    renderable->fixed_scale = false;
    // The scale swings between 0.9 and 1.1 and repeats about every 1.26 seconds (2 * pi / 5).
    const float scale = 1 + std::sin(5 * pulse_clock) / 10;
    renderable->set_scale(scale, scale);
}

std::string TouchModeGameObject::find_exit_near(const math::Point2<int>& point, int radius) const
{
    // The hints themselves are tried first. The first one within the radius wins, in the map's
    // order, which need not be the nearest.
    for (const auto& [key, renderable] : touch_hints_) {
        // rfind() from position 0 tests whether the key starts with the prefix.
        if (key.rfind(exit_prefix, 0) != 0)
            continue;
        const auto* hint = dynamic_cast<const Animation3DRenderable*>(renderable.get());
        if (!hint)
            continue;
        // The point is converted into the hint's own coordinates, so the distance is right for a
        // panned or zoomed view too.
        const math::Point2<float> local =
            hint->screen_to_local(math::Point2<float>(float(point.x()), float(point.y())));
        // The distance is cut to a whole number first: with a radius of 40, a distance of 40.9
        // becomes 40 and still counts.
        if (int(std::hypot(hint->x() - local.x(), hint->y() - local.y())) <= radius)
            return key.substr(exit_prefix.size());
    }
    KestrelRoadScene* s = scene();
    // The second search depends on the markers of the hint object, so without one there is nothing
    // more to find.
    if (!s || hint_object_.expired())
        return {};
    const bool close_up = has_open_close_up(*s);
    const std::vector<math::Point2<float>> shown = shown_hint_points();
    std::vector<std::string> exits;
    s->exit_rects().exit_names(exits);
    for (const std::string& name : exits) {
        // While a close-up is open, just the exits over it can be picked; otherwise just the
        // ordinary ones.
        if (!s->exit_rects().is_exit_enabled(name) || s->exit_rects().is_over_container(name) != close_up)
            continue;
        const std::array<int, 4> r = s->exit_rects().exit_rect(name);
        const math::Vector2<int> offset = s->exit_rects().hint_offset(name);
        const float cx = float(r[0] + r[2]) / 2 + float(offset.x()), cy = float(r[1] + r[3]) / 2 + float(offset.y());
        // Lets the player press an exit through the hint marker beside it, even where the exit has
        // no touch hint. The radius is exclusive here: with 40, a distance of 39.9 passes and 40
        // does not.
        if (near_any(shown, {cx, cy}) && int(std::hypot(cx - float(point.x()), cy - float(point.y()))) < radius)
            return name;
    }
    return {};
}

} // namespace tovak::popcap_game::kr_engine
