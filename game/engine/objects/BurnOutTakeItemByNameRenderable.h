#pragma once
// The take effect that burns a found object out where it stood: the burn-out animation
// "game/item_by_name_dissapear" plays with the object's picture on its "@ghost_object", while puffs of
// fog ("game/item_by_name_overed_fog", "_2", "_3", ...) rise from a grid over the opaque points of
// the object's shape, each after a random delay of at most a quarter second. The finished callback
// runs after the callback delay (a negative delay leaves it to the kill); the effect kills itself
// when the animation and every puff have played out. Without the animation, or with a picture of
// no size, it ends in its first update.
#include "game/engine/objects/TakeItemByNameRenderable.h"

#include "tovak/Point2.h"

#include <list>
#include <memory>
#include <utility>

namespace Sexy {
class Image;
}
namespace tovak::popcap::a3d {
class AnimationRender;
}

namespace tovak::popcap_game::kr_engine {

class ObjectResources;

class BurnOutTakeItemByNameRenderable : public TakeItemByNameRenderable {
public:
    struct Puff {
        float delay;
        std::shared_ptr<popcap::a3d::AnimationRender> player;
        float played = 0; // seconds played: a looping fog still ends after one length
    };

    BurnOutTakeItemByNameRenderable(const std::shared_ptr<ObjectResources>& resources,
                                    const std::shared_ptr<Sexy::Image>& picture, const math::Point2<int>& position,
                                    float scale, const std::shared_ptr<Sexy::Image>& shape_image,
                                    const math::Point2<int>& origin, float callback_delay);
    ~BurnOutTakeItemByNameRenderable() override;

    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;

    const std::shared_ptr<popcap::a3d::AnimationRender>& animation() const { return animation_; }
    float callback_delay() const { return callback_delay_; }
    bool called_back() const { return called_back_; }
    const std::list<Puff>& puffs() const { return puffs_; }
    // What the effect was made from.
    const std::shared_ptr<Sexy::Image>& picture() const { return picture_; }
    const math::Point2<int>& position() const { return position_; }
    float scale() const { return scale_; }
    const std::shared_ptr<Sexy::Image>& shape_image() const { return shape_image_; }
    const math::Point2<int>& origin() const { return origin_; }
    // The fog grid's step and jitter range for a shape of that size.
    static int grid_step(int width, int height);
    static int jitter_range(int step);

private:
    std::shared_ptr<popcap::a3d::AnimationRender> animation_;
    float callback_delay_;
    bool called_back_ = false;
    std::list<Puff> puffs_;
    float played_ = 0;
    std::shared_ptr<Sexy::Image> picture_, shape_image_;
    math::Point2<int> position_, origin_;
    float scale_;
};

} // namespace tovak::popcap_game::kr_engine
