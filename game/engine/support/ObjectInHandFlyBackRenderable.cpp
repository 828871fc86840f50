#include "game/engine/support/ObjectInHandFlyBackRenderable.h"

#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/support/WhirlMoveImageRenderableController.h"
#include "game/render/ImageRenderable.h"

namespace tovak::popcap_game::kr_engine {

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
    renderable->set_visible(false);
    picture_ = std::make_shared<ImageRenderable>(renderable->image());
    picture_->set_position(start);
    const math::Dimensions2<int> size = renderable->dimensions();
    target_size_ = {size.width(), size.height()};
}

ObjectInHandFlyBackRenderable::~ObjectInHandFlyBackRenderable() = default;

void ObjectInHandFlyBackRenderable::update(float dt)
{
    if (arrived_)
        return;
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
