#pragma once
// A taken item's picture whirling into its inventory slot: on its first update a whirl controller
// starts turning it once towards the target over half a second while it takes the arrival size;
// the first draw after the whirl ended reports the landing and kills the flight.
#include "game/play/inventory/FlyToInventorySlotRenderable.h"

#include "tovak/Dimensions2.h"

#include <memory>
#include <vector>

namespace tovak::popcap_game {
class BaseController;
}

namespace tovak::popcap_game::kr_engine {

class WhirlFlyToInventorySlotRenderable : public BaseFlyToInventorySlotRenderable {
public:
    static constexpr float whirl_seconds = 0.5f;

    WhirlFlyToInventorySlotRenderable(std::shared_ptr<Sexy::Image> picture, const math::Point2<int>& start,
                                      const math::Point2<int>& target, const math::Dimensions2<int>& size);
    ~WhirlFlyToInventorySlotRenderable() override;

    void update(float dt) override;
    void on_kill() override;
    void draw(Sexy::Graphics& g) override;

    const math::Point2<int>& target() const { return target_; }
    const math::Dimensions2<int>& size() const { return size_; }
    bool started() const { return started_; }
    bool arrived() const { return arrived_; }
    const std::shared_ptr<ImageRenderable>& picture() const { return picture_; }

private:
    math::Point2<int> target_;
    math::Dimensions2<int> size_;
    bool started_ = false;
    bool arrived_ = false;
    bool landed_ = false;
    std::shared_ptr<ImageRenderable> picture_;
    std::vector<std::shared_ptr<BaseController>> controllers_;
};

} // namespace tovak::popcap_game::kr_engine
