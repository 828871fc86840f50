/*
 * Splits the flight between update, which steps the whirl until its callback sets arrived_, and
 * draw, which reports that arrival and ends the flight. Both have to be called for a flight to
 * finish.
 */
#include "game/play/inventory/WhirlFlyToInventorySlotRenderable.h"

#include "game/engine/support/WhirlMoveImageRenderableController.h"

#include <algorithm>

namespace tovak::popcap_game::kr_engine {

WhirlFlyToInventorySlotRenderable::WhirlFlyToInventorySlotRenderable(std::shared_ptr<Sexy::Image> picture,
                                                                     const math::Point2<int>& start,
                                                                     const math::Point2<int>& target,
                                                                     const math::Dimensions2<int>& size)
    : target_(target), size_(size), picture_(std::make_shared<ImageRenderable>(std::move(picture)))
{
    picture_->set_position(start);
}

WhirlFlyToInventorySlotRenderable::~WhirlFlyToInventorySlotRenderable() = default;

void WhirlFlyToInventorySlotRenderable::update(float dt)
{
    // After the arrival nothing is stepped any more, even if no draw has followed yet.
    if (arrived_)
        return;
    if (!started_) {
        started_ = true;
        auto whirl = std::make_shared<WhirlMoveImageRenderableController>(picture_, target_, size_.width(),
                                                                          size_.height(), 1, whirl_seconds);
        whirl->set_on_done([this] { arrived_ = true; });
        // The new controller joins the list before the copy below is taken, so it already gets
        // this call's dt.
        controllers_.push_back(whirl);
    }
    // A copy: a finishing controller may not take the list away under its own step.
    const auto stepping = controllers_;
    for (const auto& controller : stepping)
        if (!controller->is_finished())
            controller->do_step(dt);
    controllers_.erase(
        std::remove_if(controllers_.begin(), controllers_.end(), [](const auto& c) { return c->is_finished(); }),
        controllers_.end());
}

// Dropping the controllers releases their hold on the picture and stops further steps.
void WhirlFlyToInventorySlotRenderable::on_kill() { controllers_.clear(); }

void WhirlFlyToInventorySlotRenderable::draw(Sexy::Graphics& g)
{
    if (picture_->is_visible())
        picture_->draw(g);
    // Lands once: a second draw of the dead flight reports nothing.
    if (arrived_ && !landed_) {
        // Set before the listeners run, so a draw triggered from inside one of them cannot report
        // a second landing.
        landed_ = true;
        fire_on_finished();
        kill();
    }
}

} // namespace tovak::popcap_game::kr_engine
