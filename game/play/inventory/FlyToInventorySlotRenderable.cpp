/*
 * Moves a taken item's picture to its cell in the inventory panel, scaling it on the way. Each
 * update turns elapsed time into a progress from 0 to 1, and position and scale are interpolated
 * from that progress. The slot flight asks the panel for its target again on every update, while
 * the dialog flight fixes its target when constructed and leaves a particle trail. Both report
 * their end through a callback and then kill themselves; the dialog flight first waits for its
 * trail to run out.
 */
#include "game/play/inventory/FlyToInventorySlotRenderable.h"

#include "game/engine/base/inventory/BaseInventoryControl.h"
#include "game/engine/effects/EffectFrame.h"
#include "game/engine/util/Lookups.h"
#include "game/play/inventory/InventoryControl.h"
#include "game/play/inventory/InventoryGameObject.h"

#include "animation/Model.h"
#include "animation/render/AnimationRender.h"
#include "app/Utils.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/GameResources.h"
#include "sexy/Image.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

math::Dimensions2<int> size_of(const std::shared_ptr<Sexy::Image>& image)
{
    return image ? math::Dimensions2<int>(image->GetWidth(), image->GetHeight()) : math::Dimensions2<int>(0, 0);
}

bool has_area(const math::Dimensions2<int>& d) { return d.width() > 0 && d.height() > 0; }

float grown(float progress, float dt, float fly_time)
{
    return fly_time <= 0 ? 1.0f : std::min(1.0f, progress + dt / fly_time);
}

// start + (target - start) x progress on each axis, rounded half away from zero.
math::Point2<int> between(const math::Point2<int>& start, const math::Point2<int>& target, float progress)
{
    // Going from 10 to 20 at progress 0.25 gives 12.5, which becomes 13.
    return {int(std::lround(float(start.x()) + float(target.x() - start.x()) * progress)),
            int(std::lround(float(start.y()) + float(target.y() - start.y()) * progress))};
}

// The factor for the original picture, not for its last drawn size. A width of 100 going to 50
// gives 0.75 halfway. The width must not be zero, so callers test has_area() first.
float scale_towards(int width, int target_width, float progress)
{
    return (float(width) + float(target_width - width) * progress) / float(width);
}

math::Point2<int> plus(const math::Point2<int>& a, const math::Point2<int>& b)
{
    return {a.x() + b.x(), a.y() + b.y()};
}

unsigned bound(int value) { return std::min(unsigned(value), 255u); } // a negative value counts 255

} // namespace

FittedPicture fit_into_cell(const math::Dimensions2<int>& cell, const math::Dimensions2<int>& picture)
{
    // No ratio can be formed here. The result has no size and its offset is the middle of the
    // cell.
    if (!has_area(picture))
        return {{0, 0}, {cell.width() / 2, cell.height() / 2}};
    // A 30 by 20 picture in a 60 by 60 cell has ratios 2 and 3; the smaller makes it 60 by 40,
    // with the offset 0, 10.
    const float scale =
        std::min(float(cell.width()) / float(picture.width()), float(cell.height()) / float(picture.height()));
    const math::Dimensions2<int> fitted(int(float(picture.width()) * scale + 0.5f),
                                        int(float(picture.height()) * scale + 0.5f));
    return {fitted, {(cell.width() - fitted.width()) / 2, (cell.height() - fitted.height()) / 2}};
}

void BaseFlyToInventorySlotRenderable::fire_on_finished() const
{
    if (on_finished_)
        on_finished_();
}

// The plain flight

FlyImageRenderable::FlyImageRenderable(std::shared_ptr<Sexy::Image> image, const math::Point2<int>& start,
                                       float fly_time)
    : ImageRenderable(std::move(image), 0), start_(start), fly_time_(fly_time)
{}

math::Dimensions2<int> FlyImageRenderable::target_dimensions() const { return size_of(image()); }

void FlyImageRenderable::update(float dt)
{
    if (is_dead())
        return;
    // Asked anew on every update, so a target that moves during the flight is followed and still
    // reached at progress 1.
    const math::Point2<int> target = target_position();
    const math::Dimensions2<int> target_size = target_dimensions();
    progress_ = grown(progress_, dt, fly_time_);
    const math::Dimensions2<int> size = size_of(image());
    if (!has_area(size)) { // nothing to scale: the flight is over at once
        progress_ = 1;
        finish();
        return;
    }
    // The width alone sets the scale and both axes share it, which keeps the picture's
    // proportions.
    const float scale = scale_towards(size.width(), target_size.width(), progress_);
    set_scale_x(scale);
    set_scale_y(scale);
    set_position(between(start_, target, progress_));
    if (progress_ >= 1)
        finish();
}

// The callback runs while the flight is still alive. The kill afterwards makes update() return
// early from then on, so the callback is not repeated.
void FlyImageRenderable::finish()
{
    if (on_finished_)
        on_finished_();
    kill();
}

FlyToInventorySlotRenderable::FlyToInventorySlotRenderable(std::shared_ptr<Sexy::Image> image,
                                                           const math::Point2<int>& start,
                                                           const std::shared_ptr<BaseInventoryControl>& control,
                                                           int slot)
    : FlyImageRenderable(std::move(image), start, flight_seconds), control_(control), slot_(slot)
{}

math::Dimensions2<int> FlyToInventorySlotRenderable::target_dimensions() const
{
    // The panel is held weakly and may go away in mid-flight. The size then falls back to the
    // picture's own, which gives a scale of 1.
    const auto control = control_.lock();
    if (!control)
        return size_of(image());
    return fit_into_cell(control->panel_slot_dimensions(slot_), size_of(image())).dimensions;
}

math::Point2<int> FlyToInventorySlotRenderable::target_position() const
{
    const auto control = control_.lock();
    // With the panel gone the target is the start itself, so the picture stays there until the
    // time is up, and the callback still comes.
    if (!control)
        return start();
    const FittedPicture fitted = fit_into_cell(control->panel_slot_dimensions(slot_), size_of(image()));
    // Slot position within the panel, the panel's place, the screen offset, and last the shift
    // that centres the fitted picture in its cell.
    return plus(plus(plus(control->panel_slot_position(slot_), control->absolute_position()), effect_screen_offset()),
                fitted.offset);
}

// The flight from the item dialog

namespace {

// Walks from the panel to its inventory and on to the game's resources. A gap at any step gives
// null, and the flight then has no trail.
std::shared_ptr<popcap::a3d::Animation> particle_animation_of(const BaseInventoryControl* control)
{
    const auto* panel = dynamic_cast<const InventoryControl*>(control);
    const InventoryGameObject* inventory = panel ? panel->inventory() : nullptr;
    const auto resources = inventory ? resources_of_game_object(*inventory) : nullptr;
    return resources ? resources->animation("interface/take_inventory_item_particle") : nullptr;
}

// Prefers the place the show controller opens the panel to, since the panel may not have arrived
// there yet. Without a controller the panel's present position is used.
math::Point2<int> open_place_of(const BaseInventoryControl* control)
{
    const auto* panel = dynamic_cast<const InventoryControl*>(control);
    const InventoryGameObject* inventory = panel ? panel->inventory() : nullptr;
    const auto shower = inventory ? inventory->show_controller().lock() : nullptr;
    if (shower)
        return shower->panel_position(1);
    return control ? control->position() : math::Point2<int>();
}

} // namespace

FlyFromInventoryItemDialogRenderable::FlyFromInventoryItemDialogRenderable(
    std::shared_ptr<Sexy::Image> image, const math::Point2<int>& start,
    const std::shared_ptr<BaseInventoryControl>& control, int cell)
    : FlyFromInventoryItemDialogRenderable(std::move(image), start, control, cell, particle_animation_of(control.get()),
                                           open_place_of(control.get()))
{}

FlyFromInventoryItemDialogRenderable::FlyFromInventoryItemDialogRenderable(
    std::shared_ptr<Sexy::Image> image, const math::Point2<int>& start,
    const std::shared_ptr<BaseInventoryControl>& control, int cell,
    std::shared_ptr<popcap::a3d::Animation> particle_animation, const math::Point2<int>& open_panel_position)
    : image_(std::make_unique<ImageRenderable>(std::move(image), 0)), start_(start), target_(start), control_(control),
      cell_(cell), particle_animation_(std::move(particle_animation))
{
    image_->set_position(start_);
    read_settings();
    // Without a panel the target stays at the start and the target size keeps its default of 50 by
    // 50, so the picture changes size on the spot.
    if (!control)
        return;
    const FittedPicture fitted = fit_into_cell(control->panel_slot_dimensions(cell), size_of(image_->image()));
    // Summed once from the open position passed in; later movement of the panel does not change
    // the target.
    math::Point2<int> target = plus(control->panel_slot_target(cell), open_panel_position);
    if (const popcap::Control* parent = control->parent())
        target = plus(target, parent->absolute_position());
    target_ = plus(plus(target, effect_screen_offset()), fitted.offset);
    target_dimensions_ = fitted.dimensions;
}

FlyFromInventoryItemDialogRenderable::~FlyFromInventoryItemDialogRenderable() = default;

void FlyFromInventoryItemDialogRenderable::read_settings()
{
    // The holder is local, so the values are read once and stay fixed for this flight.
    popcap::PopCapPropertyHolder settings("root/gui/dialog/inventory_item_dialog", true);
    fly_time_ = settings.float_value("fly_time", 0.4f);
    time_to_particle_ = settings.float_value("time_to_particle", 0.01f);
    min_r_value_ = bound(settings.int_value("min_r_value", 0));
    max_r_value_ = bound(settings.int_value("max_r_value", 255));
    min_g_value_ = bound(settings.int_value("min_g_value", 0));
    max_g_value_ = bound(settings.int_value("max_g_value", 255));
    min_b_value_ = bound(settings.int_value("min_b_value", 0));
    max_b_value_ = bound(settings.int_value("max_b_value", 255));
    particles_range_ = unsigned(std::max(0, settings.int_value("particles_range", 50)));
    fade_out_begin_progress_ = settings.float_value("fade_out_begin_progress", 0.8f);
    // Starts at a full interval, so the first particle comes only after that time has passed.
    particle_countdown_ = time_to_particle_;
}

// Ends in two steps: one update sets finished_, then the next draw() fires the callback and kills
// the flight. If no draw() comes in between, the next update does it instead, so a flight that is
// not drawn still lands its item.
void FlyFromInventoryItemDialogRenderable::update(float dt)
{
    if (is_dead())
        return;
    if (finished_) { // not drawn since it finished: the callback comes now
        fire_on_finished();
        kill();
        return;
    }
    progress_ = grown(progress_, dt, fly_time_);
    const math::Dimensions2<int> size = size_of(image_->image());
    if (!has_area(size)) { // nothing to scale: over at once
        progress_ = 1;
        particles_.clear();
    }
    // Reaching the cell is not enough: the flight waits until the trail is empty. The test comes
    // before the particles advance, so when the last one expires below, the flight finishes in the
    // following update.
    if (progress_ >= 1 && particles_.empty()) {
        finished_ = true;
        return;
    }
    const float scale = scale_towards(size.width(), target_dimensions_.width(), progress_);
    image_->set_scale_x(scale);
    image_->set_scale_y(scale);
    image_->set_position(between(start_, target_, progress_));
    if (particle_animation_ && progress_ < 1) {
        particle_countdown_ -= dt;
        if (particle_countdown_ <= 0) {
            // Reset to the full interval without carrying over the overshoot, so an update makes
            // one particle at most, however long dt is.
            particle_countdown_ = time_to_particle_;
            make_particle();
        }
    }
    // A particle lives one animation length at most, so a looping animation still ends the trail.
    for (auto it = particles_.begin(); it != particles_.end();) {
        it->player->update(dt);
        it->played += dt;
        if (it->played >= it->player->length() || it->player->time() >= it->player->length())
            it = particles_.erase(it);
        else
            ++it;
    }
}

void FlyFromInventoryItemDialogRenderable::make_particle()
{
    auto player = std::make_shared<popcap::a3d::AnimationRender>();
    player->set_animation(particle_animation_);
    player->set_time(0);
    // The spread is centred on the picture: a range of 50 moves a particle by up to 25 either way
    // on each axis.
    const float half = float(particles_range_) / 2;
    const float dx = random_between(-half, half);
    const float dy = random_between(-half, half);
    const math::Point2<int> at = image_->int_position();
    const math::Dimensions2<int> size = size_of(image_->image());
    // Aims at the middle of the picture as drawn. At x 200, with a width of 100 and a scale of
    // 0.5, the middle is 225 before the random shift. scale_x() serves both axes because update()
    // sets them equal.
    player->set_position(float(at.x()) + dx + float(size.width()) / 2 * image_->scale_x(),
                         float(at.y()) + dy + float(size.height()) / 2 * image_->scale_x());
    const auto component = [](unsigned lo, unsigned hi) { return int(random_between(float(lo), float(hi)) + 0.5f); };
    const int blue = component(min_b_value_, max_b_value_);
    const int green = component(min_g_value_, max_g_value_);
    const int red = component(min_r_value_, max_r_value_);
    int alpha = 255;
    // Particles made late in the flight start fainter. With fading from 0.8, one made at progress
    // 0.9 gets about half of 255. A setting of 1 never reaches the division, since particles are
    // made only below progress 1.
    if (progress_ > fade_out_begin_progress_)
        alpha = int(255 * (1 - (progress_ - fade_out_begin_progress_) / (1 - fade_out_begin_progress_)));
    const Sexy::Color color(red, green, blue, alpha);
    player->set_color(color);
    particle_colors_.push_back(color);
    particles_.push_back({std::move(player), 0});
}

void FlyFromInventoryItemDialogRenderable::draw(Sexy::Graphics& g)
{
    if (is_dead())
        return;
    // The trail is drawn first so that the picture lies over it.
    for (const Particle& particle : particles_)
        particle.player->draw(g);
    if (is_visible())
        image_->draw(g);
    if (finished_) {
        fire_on_finished();
        kill();
    }
}

} // namespace tovak::popcap_game::kr_engine
