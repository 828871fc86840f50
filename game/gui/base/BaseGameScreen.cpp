/*
 * Connects a running game to the screen that shows it. Actions dispatched by the session arrive in
 * one handler, which turns them into renderables, controls, input handlers and zoom blocks on the
 * right layer. Input takes another path: the input handler control filters events, converts their
 * positions and passes them to the attached scene handlers. Each frame the screen updates the game
 * first and then credits the same time to the render layers, which spend it when they are drawn.
 * The session must exist when the screen is constructed, because the actions are registered only
 * there.
 */
#include "game/gui/base/BaseGameScreen.h"

#include "game/gui/base/GameScreenSystem.h"

#include "game/logic/BaseInputHandler.h"
#include "game/logic/Constants.h"
#include "game/logic/GameSession.h"
#include "game/render/BaseRenderable.h"

#include "app/App.h"
#include "tovak/popcap/gui/Events.h"

#include <algorithm>

namespace tovak::popcap_game::gui {

namespace {

// Set by each constructor, so the latest screen wins; a destructor clears it only if it still
// points to that screen.
BaseGameScreen* g_instance = nullptr;

const logic::ActionId ignore_touch_begin_drag_radius("ignore_touch_begin_drag_radius");

} // namespace

RenderLayerControl::~RenderLayerControl() = default;

// Spends all the time gathered since the last draw in one step: two advances of 0.016 s before one
// draw give a single update of 0.032 s. The draw list is updated before it is drawn, so the
// picture shows the current time.
void RenderLayerControl::draw(Sexy::Graphics& g)
{
    const float seconds = pending_seconds_;
    // Cleared before the update, so that time credited while the renderables update is kept for
    // the next draw instead of being wiped.
    pending_seconds_ = 0;
    layers_.update(seconds);
    layers_.draw(g);
}

void RenderLayerControl::on_detached()
{
    popcap::Control::on_detached();
    layers_.clear();
}

BaseGameScreen::InputHandler::~InputHandler() = default;

// Appends without looking for duplicates: a handler attached twice is called twice per event, and
// each detach takes away one entry. The new handler is told the last known cursor position at
// once, with the handled flag set, so it need not wait for the pointer to move.
void BaseGameScreen::InputHandler::attach(logic::BaseInputHandler* handler)
{
    if (!handler)
        return;
    handlers_.push_back(handler);
    handler->set_cursor_position(cursor_, true);
}

// Removes the first matching entry and keeps the order of the rest; an unknown or null handler
// changes nothing.
void BaseGameScreen::InputHandler::detach(logic::BaseInputHandler* handler)
{
    if (auto at = std::find(handlers_.begin(), handlers_.end(), handler); at != handlers_.end())
        handlers_.erase(at);
}

// Asks for cursor and keyboard events only. This says nothing about whether the game can take them
// now; process_event tests that for each event.
popcap::EventInterest BaseGameScreen::InputHandler::wants_event(const popcap::events::Event& e)
{
    popcap::EventInterest interest;
    interest.interested = dynamic_cast<const popcap::events::CursorEvent*>(&e) != nullptr ||
                          dynamic_cast<const popcap::events::KeyboardEvent*>(&e) != nullptr;
    return interest;
}

// Input reaches the scene only while a session has a game whose updates are enabled, the system is
// not paused and this screen is on top. The null tests come first because the later terms go
// through the session and its game.
bool BaseGameScreen::InputHandler::takes_input() const
{
    const GameScreenSystem& system = screen_.game_screen_system();
    const logic::BaseGameSession* session = system.game_session().get();
    return session && session->game() && session->game()->is_update_enabled() && !system.is_paused() &&
           screen_.is_top();
}

// Fans one event out to the attached handlers. The result is a default one on every path, so what
// the handlers do with the event is not reported back to the caller.
popcap::EventResult BaseGameScreen::InputHandler::process_event(const popcap::events::Event& e)
{
    if (!takes_input())
        return {};
    // Read once, so that all handlers get the same flag for this event. They are still called when
    // the event was handled before; the flag lets them decide what to ignore.
    const bool handled = e.handled() != 0;
    // Every call goes over a copy of the list taken first: a handler may attach or detach handlers
    // (itself or another) while it is being called.
    const std::vector<logic::BaseInputHandler*> list = handlers_;
    // Handlers work in coordinates relative to this control: with the control at (100, 20), an
    // event at (130, 50) reaches them as (30, 30).
    const math::Point2<int> origin = absolute_position();
    const auto relative = [&origin](const math::Point2<int>& p) {
        return math::Point2<int>(p.x() - origin.x(), p.y() - origin.y());
    };
    const auto* cursor_event = dynamic_cast<const popcap::CursorEvent*>(&e);
    // The primary touch also acts as the mouse, so it drives both the touch calls and the cursor
    // and button calls. Other touches drive the touch calls alone. It is false for events that are
    // not cursor events, such as keys.
    const bool mouse_or_primary = cursor_event && (!cursor_event->is_touch() || cursor_event->is_primary());
    if (const auto* moved = dynamic_cast<const popcap::PositionEvent*>(&e)) {
        cursor_ = relative(moved->position());
        if (moved->is_touch()) {
            math::Point2<int> p = cursor_;
            for (logic::BaseInputHandler* h : list)
                h->touch_move(moved->contact(), p, handled);
        }
        if (mouse_or_primary)
            for (logic::BaseInputHandler* h : list)
                h->set_cursor_position(cursor_, handled);
    } else if (const auto* press = dynamic_cast<const popcap::SelectPressEvent*>(&e)) {
        // Cleared before the handlers run, so a request made by one of them during this press
        // stays in force until the next press or release.
        ignore_drag_radius_ = false;
        math::Point2<int> p = relative(press->position());
        if (press->is_touch())
            for (logic::BaseInputHandler* h : list)
                h->touch_down(press->contact(), p, handled, press->is_primary());
        // A press that belongs to a multi-touch gesture gives touch_down but no mouse_down.
        if (mouse_or_primary && !press->is_multi_touch()) {
            // mouse_down carries no position, so the handlers must learn the new place first. This
            // matters for touch, where a press can come without a move before it: with the cursor
            // at (10, 10) and a press at (200, 80), set_cursor_position(200, 80) goes to every
            // handler before the first mouse_down.
            if (p != cursor_) {
                cursor_ = p;
                for (logic::BaseInputHandler* h : list)
                    h->set_cursor_position(p, handled);
            }
            for (logic::BaseInputHandler* h : list)
                h->mouse_down(handled);
        }
    } else if (const auto* release = dynamic_cast<const popcap::SelectReleaseEvent*>(&e)) {
        ignore_drag_radius_ = false;
        math::Point2<int> p = relative(release->position());
        if (release->is_touch())
            for (logic::BaseInputHandler* h : list)
                h->touch_up(release->contact(), p, handled);
        // mouse_up carries no position either; here the handlers keep the last cursor position
        // they were told.
        if (mouse_or_primary && !release->is_multi_touch())
            for (logic::BaseInputHandler* h : list)
                h->mouse_up(handled);
    } else if (const auto* key = dynamic_cast<const popcap::KeyPressEvent*>(&e)) {
        // Key calls carry no handled flag, so a handler cannot tell whether the key was already
        // used elsewhere.
        for (logic::BaseInputHandler* h : list)
            h->key_down(key->key());
    } else if (const auto* key_up = dynamic_cast<const popcap::KeyReleaseEvent*>(&e)) {
        for (logic::BaseInputHandler* h : list)
            h->key_up(key_up->key());
    }
    return {};
}

BaseGameScreen::BaseGameScreen(GameScreenSystem& system)
    : system_(system), input_handler_(std::make_shared<InputHandler>(*this)),
      render_layer_0_(std::make_unique<RenderLayerControl>()), controls_layer_(std::make_unique<popcap::Control>()),
      render_layer_1_(std::make_unique<RenderLayerControl>()), render_layer_2_(std::make_unique<RenderLayerControl>())
{
    g_instance = this;
    set_resource_group("game");
    size_to_screen();
    // Without a session no action is registered, and the screen can then be filled only by direct
    // calls. All ids share one callback; handle_action tells them apart.
    if (logic::BaseGameSession* session = system_.game_session().get()) {
        actions_ = std::make_unique<logic::PacketActionRegistrator>(&session->actions_dispatcher());
        for (const logic::ActionId& id :
             {logic::actions::add_renderable(), ids::attach_control, ids::attach_input_handler,
              ids::detach_input_handler, ids::add_zoom_block, ids::remove_zoom_block, ignore_touch_begin_drag_radius})
            actions_->add(id, [this](const logic::BaseAction& action) { handle_action(action); });
    }
}

BaseGameScreen::~BaseGameScreen()
{
    // A newer screen may have been made before this one goes; its pointer must survive.
    if (g_instance == this)
        g_instance = nullptr;
    // The callbacks registered through it capture this screen, so it goes first, while the layers
    // they would reach still exist.
    actions_.reset();
    child_priorities_.clear();
}

BaseGameScreen* BaseGameScreen::instance() { return g_instance; }

GameScreenSystem* BaseGameScreen::screen_system_of(const screens::Screen& screen)
{
    return dynamic_cast<GameScreenSystem*>(screen.system());
}

void BaseGameScreen::size_to_screen()
{
    size_to_layout(system_, {&control(), render_layer_0_.get(), controls_layer_.get(), render_layer_1_.get(),
                             render_layer_2_.get()});
}

// The callers in this code that take an index test the result for null, so a call with an unknown
// render layer does nothing or gives a fallback value.
RenderLayerControl* BaseGameScreen::render_layer(int index) const
{
    switch (index) {
    case 0: return render_layer_0_.get();
    case 1: return render_layer_1_.get();
    case 2: return render_layer_2_.get();
    default: return nullptr;
    }
}

// This numbering counts the controls layer, so it differs from render_layer: index 2 is render
// layer 1 here but render layer 2 there.
popcap::Control* BaseGameScreen::control_layer(int index) const
{
    switch (index) {
    case 0: return render_layer_0_.get();
    case 1: return controls_layer_.get();
    case 2: return render_layer_1_.get();
    case 3: return render_layer_2_.get();
    default: return nullptr;
    }
}

// Unlike the two lookups above it gives no null, which lets show_control_layer and
// freeze_control_layer use the result untested. Any index other than 0 and 1 falls to render layer
// 1, so 3 acts like 2.
popcap::Control* BaseGameScreen::shown_layer(int index) const
{
    if (index == 0)
        return render_layer_0_.get();
    if (index == 1)
        return controls_layer_.get();
    return render_layer_1_.get();
}

void BaseGameScreen::attach_layers()
{
    layout();
    popcap::Control& root = control();
    // The order of adding is the stacking order, bottom first; changing this list changes what
    // covers what.
    for (popcap::Control* layer :
         {static_cast<popcap::Control*>(input_handler_.get()), static_cast<popcap::Control*>(render_layer_0_.get()),
          controls_layer_.get(), static_cast<popcap::Control*>(render_layer_1_.get()),
          static_cast<popcap::Control*>(render_layer_2_.get())})
        root.add_child(layer);
    size_to_screen();
    controls_layer_->set_visibility_effect(nullptr);
    // Undoes a freeze left from earlier use, as freezing is done through the enabled state.
    // Visibility is not restored here.
    for (popcap::Control* layer :
         {controls_layer_.get(), static_cast<popcap::Control*>(input_handler_.get()),
          static_cast<popcap::Control*>(render_layer_0_.get()), static_cast<popcap::Control*>(render_layer_1_.get()),
          static_cast<popcap::Control*>(render_layer_2_.get())})
        layer->set_enabled(true);
}

// Only unlinks the layers from the root. The screen still owns them, so attach_layers can put them
// back.
void BaseGameScreen::detach_layers()
{
    for (popcap::Control* layer :
         {static_cast<popcap::Control*>(input_handler_.get()), static_cast<popcap::Control*>(render_layer_0_.get()),
          controls_layer_.get(), static_cast<popcap::Control*>(render_layer_1_.get()),
          static_cast<popcap::Control*>(render_layer_2_.get())})
        layer->remove_from_parent();
}

// The base update runs even while paused; the game and the clocks of the render layers stand still
// then.
void BaseGameScreen::update()
{
    popcap::BasicScreen::update();
    if (system_.is_paused())
        return;
    const float dt = system_.frame_seconds();
    if (logic::BaseGameSession* session = system_.game_session().get(); session && session->game())
        session->game()->update(dt);
    // A frozen layer gathers no time and so resumes where it stopped, whereas a hidden one still
    // gathers it. Render layer 2 needs no such test, as freeze_control_layer cannot reach it.
    if (render_layer_0_->is_enabled())
        render_layer_0_->advance(dt);
    if (render_layer_1_->is_enabled())
        render_layer_1_->advance(dt);
    render_layer_2_->advance(dt);
}

void BaseGameScreen::show_control_layer(int index, bool visible) { shown_layer(index)->set_visible(visible); }

void BaseGameScreen::freeze_control_layer(int index, bool frozen) { shown_layer(index)->set_enabled(!frozen); }

void BaseGameScreen::attach_control(popcap::Control* control, int index, int priority)
{
    popcap::Control* layer = control_layer(index);
    if (!layer || !control)
        return;
    layer->add_child(control);
    // Keyed by widget, because the sort walks the layer's widget list. Attaching the same control
    // again to this layer replaces its priority.
    child_priorities_[layer][control->widget()] = priority;
    sort_layer_children(*layer);
}

// Reorders by adding the prioritised children again in ascending order, which moves each to the
// end of the layer. Children A (5), B (no priority) and C (1) become B, C, A: B is never touched
// and so ends up first.
void BaseGameScreen::sort_layer_children(popcap::Control& layer)
{
    std::map<Sexy::Widget*, int>& priorities = child_priorities_[&layer];
    std::vector<std::pair<popcap::Control*, int>> sorted;
    std::map<Sexy::Widget*, int> kept;
    // A copy, because adding children changes the widget list of the layer.
    const std::vector<Sexy::Widget*> children(layer.widget()->mWidgets.begin(), layer.widget()->mWidgets.end());
    for (Sexy::Widget* child : children) {
        auto found = priorities.find(child);
        popcap::Control* control = popcap::Control::control_of_widget(child);
        if (found == priorities.end() || !control)
            continue;
        sorted.emplace_back(control, found->second);
        kept.emplace(child, found->second);
    }
    // Keeps only the priorities of widgets still in the layer, so entries of controls that have
    // left do not pile up.
    priorities = std::move(kept);
    // Stable, so that controls of equal priority keep their order among themselves.
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    for (const auto& [control, priority] : sorted)
        layer.add_child(control);
}

void BaseGameScreen::add_renderable(int render_layer_index, const std::shared_ptr<BaseRenderable>& renderable, int sub)
{
    if (RenderLayerControl* layer = render_layer(render_layer_index); layer && renderable)
        layer->layers().add(renderable, sub);
}

int BaseGameScreen::sub_layer_min_priority(int render_layer_index, int sub) const
{
    if (RenderLayerControl* layer = render_layer(render_layer_index))
        return layer->layers().sub_layer_min_priority(sub);
    return 2147483646;
}

void BaseGameScreen::set_sub_layer_min_priority(int render_layer_index, int sub, int value)
{
    if (RenderLayerControl* layer = render_layer(render_layer_index))
        layer->layers().set_sub_layer_min_priority(sub, value);
}

void BaseGameScreen::push_clip_rect(int render_layer_index, int sub, const math::Box2<int>& rect, int min_deep_level,
                                    int max_deep_level, bool transform)
{
    if (RenderLayerControl* layer = render_layer(render_layer_index))
        layer->layers().push_clip_rect(sub, rect, min_deep_level, max_deep_level, transform);
}

void BaseGameScreen::pop_clip_rect(int render_layer_index, int sub)
{
    if (RenderLayerControl* layer = render_layer(render_layer_index))
        layer->layers().pop_clip_rect(sub);
}

void BaseGameScreen::sub_layer_renderables(int render_layer_index, int sub, RenderLayers::Renderables& out) const
{
    if (RenderLayerControl* layer = render_layer(render_layer_index))
        layer->layers().layer_renderables(sub, out);
}

void BaseGameScreen::add_zoom_block(int render_layer_index, const std::string& name, const math::Box2<float>& source,
                                    const math::Box2<float>& target, int sub, int min_deep_level, int max_deep_level)
{
    if (RenderLayerControl* layer = render_layer(render_layer_index))
        layer->layers().add_zoom_block(name, source, target, sub, min_deep_level, max_deep_level);
}

// Mind the argument order: sub-layer before name here, name before sub-layer in the draw list.
void BaseGameScreen::remove_zoom_block(int render_layer_index, int sub, const std::string& name)
{
    if (RenderLayerControl* layer = render_layer(render_layer_index))
        layer->layers().remove_zoom_block(name, sub);
}

// The id alone decides the type the action is cast to, without a run-time check. Whoever
// dispatches one of these ids must send the matching action type. Other ids are ignored.
void BaseGameScreen::handle_action(const logic::BaseAction& action)
{
    if (action.id == logic::actions::add_renderable()) {
        const auto& a = static_cast<const kr_engine::RenderableAction&>(action);
        // In the render actions render_set picks the render layer (0 to 2) and layer the sub-layer
        // within it.
        add_renderable(a.render_set, a.renderable, a.layer);
    } else if (action.id == ids::attach_control) {
        const auto& a = static_cast<const AttachControlAction&>(action);
        // Here host is a control layer index (0 to 3), not a render layer index.
        attach_control(a.control, a.host, a.order);
    } else if (action.id == ids::attach_input_handler) {
        const auto& a = static_cast<const logic::InputHandlerAction&>(action);
        input_handler_->attach(a.handler);
    } else if (action.id == ids::detach_input_handler) {
        const auto& a = static_cast<const logic::InputHandlerAction&>(action);
        input_handler_->detach(a.handler);
    } else if (action.id == ids::add_zoom_block) {
        const auto& a = static_cast<const kr_engine::AddZoomBlockAction&>(action);
        add_zoom_block(a.render_set, a.name, a.source, a.target, a.layer, a.min_deep_level, a.max_deep_level);
    } else if (action.id == ids::remove_zoom_block) {
        const auto& a = static_cast<const kr_engine::RemoveZoomBlockAction&>(action);
        remove_zoom_block(a.render_set, a.layer, a.name);
    } else if (action.id == ignore_touch_begin_drag_radius) {
        input_handler_->set_ignore_drag_radius();
    }
}

} // namespace tovak::popcap_game::gui
