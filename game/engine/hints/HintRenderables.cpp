/*
 * Draws and times the on-screen hint highlights: a ring of turning image copies, a 3-D animation
 * played once, a shrinking picture and a flying star that turns into a highlight. An owner sets a
 * target position, then drives each highlight through update and draw. Update moves its timers,
 * alpha and place, and ends it with kill; start_hiding makes the ring and the animated highlights
 * fade out first. The variants tied to a scene object or an inventory slot hold weak pointers and
 * start hiding once what they mark is gone. MoveHintRenderableToObject steers a highlight from
 * outside by rewriting its target.
 */
#include "game/engine/hints/HintRenderables.h"

#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/base/inventory/BaseInventorySlotGameObject.h"
#include "game/engine/hints/InventorySlotUpdatePositionController.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameObjects.h"
#include "game/render/Animation3DRenderable.h"
#include "resources/GameResources.h"

#include "animation/render/AnimationRender.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

// Halves go away from zero on both sides: 2.5 gives 3 and -2.5 gives -3, where adding 0.5 and
// truncating would give -2.
int round_half_away(float v) { return int(v < 0 ? v - 0.5f : v + 0.5f); }

// Adding 0.5 and truncating toward zero.
int truncate_half_up(float v) { return int(v + 0.5f); }

// The clamp lets callers pass a remaining time as alpha: 1.7 still shows fully opaque, 0.4 gives
// 102 of 255.
void set_white_alpha(Animation3DRenderable& player, float alpha)
{
    player.player().set_color(Sexy::Color(255, 255, 255, round_half_away(std::clamp(alpha, 0.0f, 1.0f) * 255)));
}

// Null without a game or its resources; the ring's draw then shows nothing.
std::shared_ptr<Sexy::Image> hint_image_of(const logic::BaseGame* game)
{
    const auto resources = game ? resources_of_game(*game) : nullptr;
    return resources ? resources->image("game/hint") : nullptr;
}

// A time equal to the length counts as over.
bool animation_over(const Animation3DRenderable& player) { return !(player.length() > player.time()); }

} // namespace

// The base

void BaseHintRenderable::set_target_position(const math::Point2<int>& target)
{
    // Stored before the notification, because overrides read target_position().
    target_ = target;
    on_target_position_changed();
}

void BaseHintRenderable::set_target_position(float x, float y)
{
    set_target_position(math::Point2<int>(round_half_away(x), round_half_away(y)));
}

// The ring

void HintRenderable::update(float dt)
{
    // Both the turn and the remaining time run on while hiding, so a ring that is not looped can
    // end by time before its fade does.
    BaseHintRenderable::update(dt);
    angle_ += dt * 0.5f;
    time_left_ -= dt;
    if (time_left_ <= 0 && !looped_) {
        kill();
        return;
    }
    // Leaves before the alpha curve below, which would overwrite the fading value. The fade starts
    // from the current alpha, so a ring hidden while half visible goes out in half the time.
    if (is_hiding()) {
        alpha_ -= dt;
        if (alpha_ <= 0) {
            alpha_ = 0;
            kill();
        }
        return;
    }
    // The used share of the duration shapes alpha: up to 1 over the first tenth, full until 0.75,
    // then down to 0 at the end. With a duration of 4 and 0.4 left, c is 0.9 and alpha 0.4.
    const float c = 1 - time_left_ / duration_;
    if (c <= 0.1f) {
        alpha_ = c / 0.1f;
    } else if (c < 0.75f) {
        alpha_ = 1;
        // Setting the time back puts c at 0.575, inside the full-alpha stretch. With a duration of
        // 4, the time left returns to 1.7 on each such update, so the ring stays until it is
        // hidden, provided a step is shorter than 0.175 of the duration.
        if (looped_)
            time_left_ = duration_ * 0.425f;
    } else {
        alpha_ = 4 - 4 * c;
    }
}

// Copies are spaced evenly around the target, with angle_ in radians: of 4 copies, number 1 stands
// a quarter turn after number 0. Half the scaled size is taken off because drawing starts at the
// image's top left corner.
math::Point2<int> HintRenderable::copy_position(unsigned i) const
{
    const float width = image_ ? float(image_->GetWidth()) : 0;
    const float height = image_ ? float(image_->GetHeight()) : 0;
    const float theta = angle_ + (360.0f / float(count_) * float(i)) / 180.0f * 3.1415927f;
    return {truncate_half_up(float(target_position().x()) - width * scale_ * 0.5f + std::cos(theta) * float(radius_)),
            truncate_half_up(float(target_position().y()) - height * scale_ * 0.5f + std::sin(theta) * float(radius_))};
}

void HintRenderable::draw(Sexy::Graphics& g)
{
    if (!image_ || alpha_ <= 0 || scale_ <= 0)
        return;
    // The colour state belongs to the shared Graphics and is put back at the end, so that later
    // drawing is not tinted.
    const Sexy::Color colour = g.GetColor();
    const bool colorize = g.GetColorizeImages();
    g.SetColorizeImages(true);
    g.SetColor(Sexy::Color(255, 255, 255, round_half_away(std::min(alpha_, 1.0f) * 255)));
    const int width = truncate_half_up(float(image_->GetWidth()) * scale_);
    const int height = truncate_half_up(float(image_->GetHeight()) * scale_);
    for (unsigned i = 0; i < count_; ++i) {
        const math::Point2<int> at = copy_position(i);
        g.DrawImage(image_.get(), at.x(), at.y(), width, height);
    }
    g.SetColor(colour);
    g.SetColorizeImages(colorize);
}

// On a scene object

RenderableSceneObjectHintRenderable::RenderableSceneObjectHintRenderable(std::weak_ptr<RenderableSceneObject> object)
    : object_(std::move(object))
{
    // If the object is already gone, target and image stay unset, and the first update starts
    // hiding.
    const auto shown = object_.lock();
    if (!shown)
        return;
    // The target is the object's centre plus its hint offset: an object at (100, 50) sized 40 by
    // 20 with offset (0, -5) gives (120, 55).
    const math::Point2<int> p = shown->position();
    const math::Vector2<int> o = shown->hint_offset();
    math::Point2<int> target(p.x() + shown->dimensions().width() / 2 + o.x(),
                             p.y() + shown->dimensions().height() / 2 + o.y());
    // With an input mask the centre of the mask is marked instead, since it can lie away from the
    // centre of the whole object.
    if (auto* material = dynamic_cast<MaterialSceneObject*>(shown.get()); material && material->input_mask()) {
        const math::Vector2<int> in = material->input_offset();
        target = math::Point2<int>(p.x() + in.x() + material->input_mask()->GetWidth() / 2 + o.x(),
                                   p.y() + in.y() + material->input_mask()->GetHeight() / 2 + o.y());
    }
    set_target_position(target);
    const logic::BaseScene* scene = shown->owner();
    set_image(hint_image_of(scene ? scene->owner() : nullptr));
}

void RenderableSceneObjectHintRenderable::update(float dt)
{
    HintRenderable::update(dt);
    const auto shown = object_.lock();
    // While the host plays a mini game, objects on render layer 0 lose their ring too. The base
    // update has already run, so the fade begins with the next one.
    const auto* host = shown ? dynamic_cast<const MiniGameHost*>(shown->owner()) : nullptr;
    if (!shown || !shown->owner() || !shown->is_visible() ||
        (host && host->plays_mini_game() && shown->render_layer() == 0))
        start_hiding();
}

// On an inventory slot

InventoryItemSceneObjectHintRenderable::InventoryItemSceneObjectHintRenderable(
    std::weak_ptr<BaseInventorySlotGameObject> item)
    : item_(std::move(item))
{
    const auto shown = item_.lock();
    set_image(hint_image_of(shown ? shown->owner() : nullptr));
    set_radius(50);
    // Places the ring at once, so a draw before the first update finds it on the slot.
    follow_slot();
}

void InventoryItemSceneObjectHintRenderable::update(float dt)
{
    HintRenderable::update(dt);
    follow_slot();
}

void InventoryItemSceneObjectHintRenderable::follow_slot()
{
    const auto shown = item_.lock();
    if (!shown || !shown->owner()) {
        start_hiding();
        return;
    }
    // The slot is looked up anew on each update, so the ring follows an item whose slot moves.
    // When no centre is found, the last target stays.
    const auto inventory = find_game_object<BaseInventoryGameObject>(*shown->owner());
    math::Point2<int> centre;
    if (inventory && inventory_slot_centre(*inventory, inventory->find_slot(shown->item_name().str()), centre))
        set_target_position(centre);
}

// A 3-D animation played once

Animation3DHintRenderable::Animation3DHintRenderable(std::shared_ptr<popcap::a3d::Animation> animation)
    : animation_(std::move(animation)), player_(std::make_unique<Animation3DRenderable>())
{
    player_->set_animation(animation_);
}

// Defined where Animation3DRenderable is a complete type, as destroying the unique_ptr requires.
Animation3DHintRenderable::~Animation3DHintRenderable() = default;

void Animation3DHintRenderable::on_target_position_changed()
{
    player_->set_position(math::Point2<float>(float(target_position().x()), float(target_position().y())));
}

void Animation3DHintRenderable::update(float dt)
{
    BaseHintRenderable::update(dt);
    if (is_hiding()) {
        // The fade has no field of its own: alpha is read back from the player's colour, lowered
        // and stored again. From 255 with dt 0.2 it becomes 204.
        const float alpha = float(player_->player().color().mAlpha) / 255.0f - dt;
        if (alpha <= 0) {
            kill();
            return;
        }
        set_white_alpha(*player_, alpha);
    }
    player_->update(dt);
    if (animation_over(*player_))
        kill();
}

void Animation3DHintRenderable::draw(Sexy::Graphics& g) { player_->draw(g); }

// The target of the item in hand

ItemInHandTargetHintRenderable::ItemInHandTargetHintRenderable(float duration, const math::Point2<int>& point,
                                                               const GameResources* resources)
    : ItemInHandTargetHintRenderable(duration, point,
                                     resources ? resources->image("game/item_in_hand_target_hint") : nullptr)
{}

ItemInHandTargetHintRenderable::ItemInHandTargetHintRenderable(float duration, const math::Point2<int>& point,
                                                               std::shared_ptr<Sexy::Image> picture)
    : ImageRenderable(std::move(picture), 0), point_(point), duration_(duration), time_left_(duration)
{
    // A highlight born dead never gets past the check in update, which keeps the division by
    // duration_ away from zero. The negated test also catches NaN.
    if (!image() || !(duration > 0))
        kill();
}

void ItemInHandTargetHintRenderable::update(float dt)
{
    if (is_dead())
        return;
    // Stopping at zero keeps a at most 1, so the scale cannot turn negative on a long step.
    time_left_ = std::max(0.0f, time_left_ - dt);
    // The picture shrinks to nothing while its alpha climbs to a half. With a duration of 2 and
    // 1.5 left, a is 0.25, the scale 0.75 and alpha 0.125.
    const float a = 1 - time_left_ / duration_;
    const float scale = 1 - a;
    set_scale_x(scale);
    set_scale_y(scale);
    set_alpha(a * 0.5f);
    const float width = image() ? float(image()->GetWidth()) : 0;
    const float height = image() ? float(image()->GetHeight()) : 0;
    // Recomputed with each scale to keep the picture centred on the point: at width 100 and scale
    // 0.75 it starts 38 to the left.
    set_position(math::Point2<int>(point_.x() - int(width * scale * 0.5f + 0.5f),
                                   point_.y() - int(height * scale * 0.5f + 0.5f)));
    if (a >= 1)
        kill();
}

// The flying star

Ferrowick3HintRenderable::Ferrowick3HintRenderable() = default;

Ferrowick3HintRenderable::~Ferrowick3HintRenderable() = default;

void Ferrowick3HintRenderable::load_animations(const GameResources& resources)
{
    load_animations([&resources](const std::string& id) { return resources.animation(id); });
}

// Can come after updates have run, as the players are tested for null wherever they are used. The
// hook runs last, so subclasses find the base players ready.
void Ferrowick3HintRenderable::load_animations(const HintAnimationLookup& animations)
{
    hint_player_ = std::make_shared<Animation3DRenderable>();
    hint_player_->set_animation(animations("game/hint_anim"));
    // The star flies only while the flight lasts (an update may have come before this).
    star_player_.reset();
    if (flying()) {
        star_player_ = std::make_shared<Animation3DRenderable>();
        star_player_->set_animation(animations("game/hint_anim_star"));
    }
    trail_animation_ = animations("game/hint_anim_track");
    on_animations_loaded(animations);
}

void Ferrowick3HintRenderable::set_scale(float scale)
{
    // Without effect until load_animations has made the player.
    if (hint_player_)
        hint_player_->player().set_scale(scale, scale, scale);
}

void Ferrowick3HintRenderable::update(float dt)
{
    BaseHintRenderable::update(dt);
    const math::Point2<float> target(float(target_position().x()), float(target_position().y()));
    // Dropping the star when the time runs out is also what makes draw switch to the highlight.
    if (fly_time_left_ > 0) {
        fly_time_left_ -= dt;
        if (fly_time_left_ <= 0) {
            fly_time_left_ = 0;
            star_player_.reset();
        } else if (star_player_) {
            // Start and current target are blended by the elapsed share, so a target that moves in
            // flight is still met. From x 100 to 300 with a quarter of the time left, the star is
            // at 250.
            const float t = 1 - fly_time_left_ / fly_time_;
            const math::Point2<float> at(start_.x() + t * (target.x() - start_.x()),
                                         start_.y() + t * (target.y() - start_.y()));
            star_player_->set_position(at);
            star_player_->update(dt);
            trail_countdown_ -= dt;
            if (trail_countdown_ <= 0) {
                // The countdown restarts at the full interval, so one update leaves at most one
                // spark, however long the step.
                trail_countdown_ = trail_interval_;
                if (trail_animation_) {
                    auto spark = std::make_shared<Animation3DRenderable>();
                    spark->set_animation(trail_animation_);
                    spark->set_position(at);
                    trail_.push_back(std::move(spark));
                }
            }
        }
    }
    // The flight, the hold and the fade go by the highlight's own times: one updated before its
    // animations were loaded is where its times say once they are.
    if (!flying()) {
        if (hint_player_) {
            hint_player_->set_position(target);
            hint_player_->update(dt);
        }
        // A hold that is zero from the start never triggers the fade here; the highlight then
        // stays until it is hidden from elsewhere.
        if (hold_time_left_ > 0) {
            hold_time_left_ -= dt;
            if (hold_time_left_ <= 0) {
                hold_time_left_ = 0;
                start_hiding();
            }
        }
    }
    // Sparks play out after the flight as well, each until its own animation ends.
    for (auto it = trail_.begin(); it != trail_.end();) {
        (*it)->update(dt);
        it = animation_over(**it) ? trail_.erase(it) : std::next(it);
    }
    if (!is_hiding())
        return;
    // The remaining fade time doubles as alpha: anything above 1 still shows opaque, and the
    // visible fade takes the last unit of time. Hiding during the flight fades star and sparks
    // too.
    fade_time_left_ -= dt;
    if (fade_time_left_ <= 0) {
        kill();
        return;
    }
    for (const auto& player : {hint_player_, star_player_})
        if (player)
            set_white_alpha(*player, fade_time_left_);
    for (const auto& spark : trail_)
        set_white_alpha(*spark, fade_time_left_);
}

void Ferrowick3HintRenderable::draw(Sexy::Graphics& g)
{
    if (star_player_)
        star_player_->draw(g);
    else if (hint_player_)
        hint_player_->draw(g);
    for (const auto& spark : trail_)
        spark->draw(g);
}

void Ferrowick3DoubleHintRenderable::on_animations_loaded(const HintAnimationLookup& animations)
{
    // A second highlight at half size marks the start of the flight.
    second_player_ = std::make_shared<Animation3DRenderable>();
    second_player_->set_animation(animations("game/hint_anim"));
    second_player_->set_position(start_position());
    second_player_->player().set_scale(0.5f, 0.5f, 0.5f);
}

void Ferrowick3DoubleHintRenderable::update(float dt)
{
    // The base goes first, since it settles hiding, death and the fade time used below. The second
    // highlight plays during the flight too, without waiting for the star.
    Ferrowick3HintRenderable::update(dt);
    if (!second_player_)
        return;
    second_player_->set_position(start_position());
    second_player_->update(dt);
    if (is_dead())
        return;
    if (is_hiding())
        set_white_alpha(*second_player_, fade_time_left());
}

void Ferrowick3DoubleHintRenderable::draw(Sexy::Graphics& g)
{
    Ferrowick3HintRenderable::draw(g);
    if (second_player_)
        second_player_->draw(g);
}

// The move to another object

MoveHintRenderableToObject::MoveHintRenderableToObject(std::weak_ptr<BaseHintRenderable> hint_renderable,
                                                       std::weak_ptr<RenderableSceneObject> object)
    : hint_renderable_(std::move(hint_renderable)), object_(std::move(object))
{
    // The starting point is fixed once here. If the highlight is already gone, step finishes
    // before using it.
    if (const auto shown = hint_renderable_.lock())
        from_ = math::Point2<float>(float(shown->target_position().x()), float(shown->target_position().y()));
}

void MoveHintRenderableToObject::step(float dt)
{
    // At 2 per unit of time the move takes half a unit.
    progress_ += 2 * dt;
    if (progress_ >= 1) {
        progress_ = 1;
        // Goes on after finishing, so that the last step puts the highlight exactly on the
        // object's centre.
        finish();
    }
    const auto shown = hint_renderable_.lock();
    if (!shown || shown->is_dead()) {
        finish();
        return;
    }
    const auto object = object_.lock();
    if (!object || !object->owner() || !object->is_visible()) {
        finish();
        return;
    }
    // The centre is read again on each step, so a moving object is followed. From x 100 to a
    // centre at 300, progress 0.5 gives 200.
    const math::Point2<int> p = object->position();
    const float cx = float(p.x() + object->dimensions().width() / 2);
    const float cy = float(p.y() + object->dimensions().height() / 2);
    shown->set_target_position(from_.x() + progress_ * (cx - from_.x()), from_.y() + progress_ * (cy - from_.y()));
}

} // namespace tovak::popcap_game::kr_engine
