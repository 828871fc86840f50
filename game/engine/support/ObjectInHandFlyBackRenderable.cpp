/*
 * Flies a let-go picture back to its place, in one form for inventory items and one for scene
 * objects. Each constructor works out where the flight ends, or kills the renderable when there is
 * nothing to fly. The first update hands picture, end position and size to a whirl controller,
 * whose callback sets arrived_; later updates step it. The kill after a completed flight is left
 * to draw, so the picture is still drawn in the frame that ends it.
 */
#include "game/engine/support/ObjectInHandFlyBackRenderable.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"

#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/support/WhirlMoveImageRenderableController.h"
#include "game/logic/GameObjects.h"
#include "game/render/ImageRenderable.h"

namespace tovak::popcap_game::kr_engine {

// The end rectangle is worked out once, here: the panel's slot rectangle moved by the shower's
// panel position. A slot at (40, 10) with a panel position of (0, 500) gives (40, 510); without a
// shower the offset stays (0, 0).
InventoryItemFlyBackRenderable::InventoryItemFlyBackRenderable(std::shared_ptr<Sexy::Image> picture,
                                                               const math::Point2<int>& start,
                                                               std::weak_ptr<BaseInventoryGameObject> inventory,
                                                               std::string item_name)
    : inventory_(std::move(inventory)), item_name_(std::move(item_name))
{
    picture_ = std::make_shared<ImageRenderable>(std::move(picture), 0);
    picture_->set_position(start);
    const auto held = inventory_.lock();
    const int index = held ? held->find_slot(item_name_) : -1;
    if (!held || index < 0 || size_t(index) >= held->slots_count()) {
        kill();
        return;
    }
    int place = index;
    // Must come before the panel is asked for the slot's position, which scrolling can change.
    held->make_slot_visible(place);
    math::Point2<int> offset(0, 0);
    if (const auto shower = held->show_controller().lock()) {
        shower->show(int(held->slots_count()), 1.0f);
        offset = shower->panel_position(int32_t(held->slots_count()));
    }
    const auto panel = held->inventory_panel().lock();
    const math::Box2<int> spot =
        panel ? math::Box2<int>(panel->panel_slot_position(place), panel->panel_slot_dimensions(place))
              : math::Box2<int>();
    slot_position_ = {spot.x() + offset.x(), spot.y() + offset.y()};
    slot_size_ = {spot.width(), spot.height()};
}

InventoryItemFlyBackRenderable::~InventoryItemFlyBackRenderable() = default;

// Looks the item up by name on each call instead of keeping the index from the constructor, since
// slots may shift during the flight. A destroyed inventory counts as gone too.
bool InventoryItemFlyBackRenderable::slot_gone() const
{
    const auto held = inventory_.lock();
    if (!held)
        return true;
    const int index = held->find_slot(item_name_);
    return index < 0 || size_t(index) >= held->slots_count();
}

void InventoryItemFlyBackRenderable::update(float dt)
{
    // Arrival becomes finished_ only on the update after it, while a lost slot sets finished_
    // within the same update.
    if (arrived_) {
        finished_ = 1;
        return;
    }
    if (!started_) {
        started_ = 1;
        auto whirl = std::make_shared<WhirlMoveImageRenderableController>(picture_, slot_position_, slot_size_.x(),
                                                                          slot_size_.y(), 1, 0.5f);
        whirl->set_on_done([this] { arrived_ = 1; });
        controllers_.add(whirl);
    }
    controllers_.update(dt);
    if (slot_gone())
        finished_ = 1;
}

void InventoryItemFlyBackRenderable::on_kill() { controllers_.clear(); }

void InventoryItemFlyBackRenderable::draw(Sexy::Graphics& g)
{
    if (picture_ && picture_->is_visible())
        picture_->draw(g);
    if (finished_)
        kill();
}

ObjectInHandFlyBackRenderable::ObjectInHandFlyBackRenderable(std::weak_ptr<SceneObjectRenderableInterface> object,
                                                             const math::Point2<int>& start,
                                                             const math::Point2<int>& home)
    : object_(std::move(object)), home_(home), target_position_(home)
{
    const auto renderable = std::dynamic_pointer_cast<SceneObjectRenderable>(object_.lock());
    if (!renderable || !renderable->image()) {
        kill();
        return;
    }
    // Hidden only once an image is known to take its place; on_kill shows it again.
    renderable->set_visible(false);
    picture_ = std::make_shared<ImageRenderable>(renderable->image());
    picture_->set_position(start);
    const math::Dimensions2<int> size = renderable->dimensions();
    // The object's own size is the default. The first update passes the size to the whirl, so
    // set_target_size has to be called before that to change the flight.
    target_size_ = {size.width(), size.height()};
}

ObjectInHandFlyBackRenderable::~ObjectInHandFlyBackRenderable() = default;

void ObjectInHandFlyBackRenderable::update(float dt)
{
    if (arrived_)
        return;
    // With the object destroyed there is nothing left to show again, so the flight ends here
    // without waiting for draw.
    if (object_.expired()) {
        kill();
        return;
    }
    if (!started_) {
        started_ = 1;
        auto whirl = std::make_shared<WhirlMoveImageRenderableController>(picture_, target_position_, target_size_.x(),
                                                                          target_size_.y(), 1, 0.5f);
        whirl->set_on_done([this] { arrived_ = 1; });
        controllers_.add(whirl);
        if (play_)
            play_("object_in_hand_fly_back");
    }
    controllers_.update(dt);
}

// Serves flights cut short as well as completed ones, so the object does not stay hidden after
// either.
void ObjectInHandFlyBackRenderable::on_kill()
{
    if (const auto object = object_.lock())
        object->set_visible(true);
    controllers_.clear();
}

void ObjectInHandFlyBackRenderable::draw(Sexy::Graphics& g)
{
    if (picture_ && picture_->is_visible())
        picture_->draw(g);
    if (arrived_)
        kill();
}

} // namespace tovak::popcap_game::kr_engine
