#pragma once
// The pictures that fly into a slot of the inventory panel, in their least form: straight to the
// slot's landing point (the panel's `panel_slot_target` plus its absolute position) in a fixed
// time. Each calls its landing callback once, when the flight ends, and is dead afterwards; one
// killed before that never lands.
#include "game/engine/core/inventory/BaseInventoryControl.h"
#include "game/render/ImageRenderable.h"

#include "tovak/Box2.h"

#include <functional>
#include <memory>

namespace tovak::popcap_game::kr_engine {

class BaseFlyToInventorySlotRenderable : public ImageRenderable {
public:
    using Landing = std::function<void()>;
    using ImageRenderable::ImageRenderable;
    void set_on_landed(Landing landing) { on_landed_ = std::move(landing); }

protected:
    void land(); // calls the callback once, then dies

private:
    Landing on_landed_;
    bool landed_ = false;
};

class FlyToInventorySlotRenderable : public BaseFlyToInventorySlotRenderable {
public:
    static constexpr float flight_seconds = 0.5f;

    FlyToInventorySlotRenderable(std::shared_ptr<Sexy::Image> picture, const math::Point2<int>& start,
                                 const std::shared_ptr<BaseInventoryControl>& control, int window_position);
    void update(float dt) override;

    const math::Point2<int>& target() const { return target_; }

private:
    math::Point2<int> start_;
    math::Point2<int> target_;
    float elapsed_ = 0;
};

class FlyFromInventoryItemDialogRenderable : public FlyToInventorySlotRenderable {
public:
    FlyFromInventoryItemDialogRenderable(std::shared_ptr<Sexy::Image> picture, const math::Point2<int>& position,
                                         const math::Box2<int>& box,
                                         const std::shared_ptr<BaseInventoryControl>& control, int window_position);

private:
    math::Box2<int> box_;
};

} // namespace tovak::popcap_game::kr_engine
