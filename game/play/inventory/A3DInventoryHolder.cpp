/*
 * Shows the inventory as an animated drawer that carries the given panel as its child. open_holder
 * and close_holder only choose a direction and play a sound; update then moves the animation's
 * time, settles the state at either end and puts the panel back on its place in the animation. The
 * show controller decides when to call them: it counts holds on the drawer, and timed holds expire
 * in its own update.
 */
#include "game/play/inventory/A3DInventoryHolder.h"

#include "game/engine/base/data/Screen.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/input/KestrelRoadSceneInputHandler.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameSession.h"
#include "game/play/inventory/InventoryGameObject.h"

#include "animation/render/AnimationRender.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueText.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"

#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

logic::BaseScene* current_scene_of(const logic::BaseGame* game)
{
    auto* source = dynamic_cast<const PlayTimeSource*>(game);
    return source ? source->current_scene().get() : nullptr;
}

// lround takes halves away from zero, so 10.5 gives 11 and -10.5 gives -11; a plain cast would
// pull both toward 0.
int rounded(float v) { return int(std::lround(v)); }

} // namespace

A3DInventoryHolder::A3DInventoryHolder(InventoryGameObject* inventory, std::shared_ptr<InventoryControl> panel)
    : InventoryControl(inventory, holder_path, 743), panel_(std::move(panel))
{
    std::shared_ptr<GameResources> resources;
    if (inventory && inventory->owner())
        resources = resources_of_game(*inventory->owner());
    const std::string id = "interface/a3d_inventory_holder";
    animation_ = std::make_shared<popcap::a3d::AnimationRender>();
    if (resources) {
        std::shared_ptr<popcap::a3d::Animation> found;
        if (is_wide_screen())
            found = resources->animation(id + "_wide");
        // A wide screen without a "_wide" animation falls back to the common one.
        if (!found)
            found = resources->animation(id);
        animation_->set_animation(found);
    }
    if (panel_)
        add_child(panel_.get());
    // Decors are numbered from 1 and the first missing number ends the search: with 1, 2 and 4
    // present, 4 is not loaded.
    for (int n = 1; resources; ++n) {
        const auto decor = resources->animation(id + "_decor_" + std::to_string(n));
        if (!decor)
            break;
        auto render = std::make_shared<popcap::a3d::AnimationRender>();
        render->set_animation(decor);
        auto settings = std::make_shared<popcap::PopCapPropertyHolder>(
            property_path() + "/decors/decor_" + std::to_string(n), popcap::common_property_manager_id);
        // The updater holds the render weakly: a changed "position" text moves a render that still
        // exists, and a text that does not parse leaves it where it is.
        const std::weak_ptr<popcap::a3d::AnimationRender> weak = render;
        const math::Point2<int> at =
            settings->position_value("position", math::Point2<int>(0, 0),
                                     properties::make_property_value_updater([weak](const std::string& text) {
                                         const auto value =
                                             properties::ValueConversion<math::Point2<int>>::from_text(text);
                                         if (auto r = weak.lock(); r && value)
                                             r->set_position(float(value->x()), float(value->y()));
                                     }));
        render->set_position(float(at.x()), float(at.y()));
        decor_animations_.push_back(render);
        decor_settings_.push_back(settings);
    }
    place_panel();
}

A3DInventoryHolder::~A3DInventoryHolder()
{
    decor_settings_.clear();
    decor_animations_.clear();
    animation_.reset();
    // Others may share the panel and keep it after this object, so it is taken from its parent
    // before the reference is dropped.
    if (panel_)
        panel_->remove_from_parent();
    panel_.reset();
}

// Centres the panel on the animation's "Inventory_items" object as it stands at the given time.
// With the object at (400.4, 300.6) and a panel of 200 by 61, the corner is (400 - 100, 301 - 30)
// = (300, 271).
math::Point2<int> A3DInventoryHolder::panel_place_at(float time) const
{
    float x = 0, y = 0;
    animation_->object_position("Inventory_items", time, x, y);
    const auto size = panel_->dimensions();
    return {rounded(x) - size.width() / 2, rounded(y) - size.height() / 2};
}

void A3DInventoryHolder::place_panel()
{
    if (!panel_ || !animation_->has_animation())
        return;
    panel_->set_position(panel_place_at(animation_->time()));
}

// The panel gives slots relative to itself; adding its position makes them relative to this
// holder. Slot (12, 8) in a panel at (300, 271) becomes (312, 279).
math::Point2<int> A3DInventoryHolder::panel_slot_position(int index) const
{
    const auto slot = panel_->panel_slot_position(index);
    const auto at = panel_->position();
    return {slot.x() + at.x(), slot.y() + at.y()};
}

math::Point2<int> A3DInventoryHolder::panel_slot_target(int index) const
{
    if (!animation_->has_animation())
        return panel_slot_position(index);
    // Uses the end of the animation instead of its current time, so the answer is the slot's place
    // in the fully open drawer even while the drawer is still moving or closed.
    const auto at = panel_place_at(animation_->length());
    const auto slot = panel_->panel_slot_position(index);
    return {at.x() + slot.x(), at.y() + slot.y()};
}

void A3DInventoryHolder::open_holder()
{
    if (holder_state_ == open)
        return;
    // Repeated calls while opening play the sound once. A call during closing keeps the
    // animation's time, so the drawer turns back from where it stands.
    if (holder_state_ != opening && may_play_sound())
        if (auto* scene = dynamic_cast<ObjectScene*>(current_scene_of(inventory()->owner())))
            scene->play_sound("inventory_open", true);
    holder_state_ = opening;
}

void A3DInventoryHolder::close_holder()
{
    if (holder_state_ == closed)
        return;
    if (holder_state_ != closing && may_play_sound())
        if (auto* scene = dynamic_cast<ObjectScene*>(current_scene_of(inventory()->owner())))
            scene->play_sound("inventory_close", true);
    holder_state_ = closing;
}

// A true result also promises that the inventory and its owner exist, which open_holder and
// close_holder rely on when they call inventory()->owner(). One hidden ancestor of the panel, or
// one with a running visibility effect, is enough to silence the drawer.
bool A3DInventoryHolder::may_play_sound() const
{
    for (const popcap::Control* c = panel_.get(); c; c = c->parent())
        if (!c->is_visible() || c->has_running_visibility_effect())
            return false;
    const InventoryGameObject* owner = inventory();
    logic::BaseGame* game = owner ? owner->owner() : nullptr;
    if (!game || !game->session())
        return false;
    if (const auto* kr = dynamic_cast<const KestrelRoadGame*>(game); kr && kr->scene_change_active())
        return false;
    logic::BaseScene* scene = current_scene_of(game);
    return scene && scene->owner() && scene->owner()->session();
}

void A3DInventoryHolder::update(float seconds)
{
    InventoryControl::update(seconds);
    if (holder_state_ == opening) {
        animation_->update(seconds);
        // A step can pass the end, so the time is set back to the exact length before the panel is
        // placed by it.
        if (animation_->time() >= animation_->length()) {
            animation_->set_time(animation_->length());
            holder_state_ = open;
        }
        place_panel();
    } else if (holder_state_ == closing) {
        // Closing runs the same animation backwards by setting its time. From 0.1 with a step of
        // 0.25 the result is -0.15, which becomes 0 and ends in closed.
        float time = animation_->time() - seconds;
        if (time <= 0) {
            time = 0;
            holder_state_ = closed;
        }
        animation_->set_time(time);
        place_panel();
    }
    // Decors run in every state, also while the drawer stands still.
    for (const auto& decor : decor_animations_)
        decor->update(seconds);
}

void A3DInventoryHolder::draw(Sexy::Graphics& g)
{
    // The items are the panel's, its child, which draws them over the drawer: drawn here as well
    // they would cost a second pass at the same places and be covered.
    draw_background(g);
    animation_->draw(g);
    for (const auto& decor : decor_animations_)
        decor->draw(g);
}

popcap::EventInterest A3DInventoryHolder::wants_event(const popcap::events::Event&) { return {}; }

popcap::EventResult A3DInventoryHolder::process_event(const popcap::events::Event&) { return {}; }

bool A3DInventoryHolder::hit_test(const math::Point2<int>& point) const
{
    // The cheap refusals come before the pixel is read, so the drawer takes the point only if
    // input is free, the control's own test passes and there is an animation.
    if (!scene_input_free())
        return false;
    if (!popcap::Control::hit_test(point) || !animation_->has_animation())
        return false;
    // The render's bounds already stand at its position; its pixels are read from their corner.
    const auto at = absolute_position();
    const popcap::a3d::Bounds b = animation_->bounds();
    // Turns the point into picture coordinates. Point (500, 400), holder at (100, 50) and bounds
    // starting at (380, 330) give (20, 20).
    const float x = float(point.x() - at.x()) - b.left, y = float(point.y() - at.y()) - b.top;
    // Must be tested before the cast: int(-0.5) is 0 and would read the first column or row for a
    // point outside the picture.
    if (x < 0 || y < 0)
        return false;
    // Only the top byte decides: 0x00FFFFFF is a miss, 0x01000000 a hit.
    return (animation_->pixel_at(int(x), int(y)) >> 24) != 0;
}

// The show controller

void A3DInventoryHolderShowController::update(float dt)
{
    for (auto it = hide_timers_.begin(); it != hide_timers_.end();) {
        *it -= dt;
        if (*it <= 0) {
            // erase returns the next timer, so the iterator stays valid and several holds can end
            // in one update.
            it = hide_timers_.erase(it);
            hide();
        } else {
            ++it;
        }
    }
}

// Opens without taking a hold, so no hide has to answer it.
void A3DInventoryHolderShowController::activate() { holder_->open_holder(); }

void A3DInventoryHolderShowController::deactivate()
{
    if (!is_shown())
        holder_->close_holder();
}

void A3DInventoryHolderShowController::show(int32_t, float delay)
{
    // Each call is one hold. After one show with delay 2 and one with delay 0 the count is 2; two
    // seconds later it is 1, and the second hold waits for an explicit hide.
    ++show_count_;
    holder_->open_holder();
    if (delay > 0)
        hide_timers_.push_back(delay);
}

void A3DInventoryHolderShowController::hide()
{
    // A hide without a hold of its own takes nobody's: the count never goes below 0.
    if (show_count_ <= 0)
        return;
    --show_count_;
    // With the cursor over the panel the drawer stays open even after the last hold, until a later
    // deactivate.
    if (is_shown() || holder_->is_cursor_over_panel())
        return;
    deactivate();
}

math::Point2<int> A3DInventoryHolderShowController::panel_position(int32_t) const { return holder_->position(); }

int32_t A3DInventoryHolderShowController::state() const
{
    // Translates the holder's states into the controller's own constants of the same names;
    // returning the holder's value directly would tie the two numberings together.
    switch (holder_->holder_state()) {
    case A3DInventoryHolder::open: return opened;
    case A3DInventoryHolder::closed: return closed;
    case A3DInventoryHolder::opening: return opening;
    case A3DInventoryHolder::closing: return closing;
    default: return closed;
    }
}

} // namespace tovak::popcap_game::kr_engine
