/*
 * Plays the take effect as a chain of controllers acting on one image. The first update builds the
 * chain; the end callback of each pulse step adds the next step to controllers_, and the last step
 * sets done_, which update turns into a kill. Being killed runs the creator's finished callback
 * and then drops the controllers.
 */
#include "game/engine/objects/TakeObjectRenderable.h"

#include "game/engine/support/WhirlMoveImageRenderableController.h"

#include "game/render/CoordinatesImageRenderableController.h"
#include "game/render/ImageRenderable.h"

#include "sexy/Image.h"

#include <cmath>

namespace tovak::popcap_game::kr_engine {

TakeObjectRenderable::TakeObjectRenderable(std::shared_ptr<Sexy::Image> picture, const math::Point2<int>& start,
                                           const math::Point2<int>& target,
                                           const math::Dimensions2<int>& target_dimensions, int deep_level)
    : start_(start), target_(target), target_dimensions_(target_dimensions),
      image_(std::make_shared<ImageRenderable>(std::move(picture), deep_level))
{
    image_->set_position(start_);
    set_deep_level(deep_level);
}

TakeObjectRenderable::~TakeObjectRenderable() = default;

void TakeObjectRenderable::build()
{
    using Corners = CoordinatesImageRenderableController::Corners;
    const math::Point2<int> size = image_->image_dimensions();
    const float x = float(start_.x()), y = float(start_.y()), w = float(size.x()), h = float(size.y());
    const Corners corners{math::Point2<float>(x, y), math::Point2<float>(x + w, y), math::Point2<float>(x + w, y + h),
                          math::Point2<float>(x, y + h)};
    const math::Point2<float> centre(x + w / 2, y + h / 2);
    Corners expanded = corners;
    for (auto& corner : expanded) {
        const float dx = corner.x() - centre.x(), dy = corner.y() - centre.y();
        const float length = std::sqrt(dx * dx + dy * dy);
        // Moves the corner 10 pixels outward along its diagonal, not 10 on each side. For a 60 by
        // 80 picture the corner offset (-30, -40) has length 50, so k = 60 / 50 = 1.2 and the
        // offset becomes (-36, -48). The length is above 0 because update turns away empty
        // pictures before calling build.
        const float k = (length + float(pulse_pixels)) / length;
        corner = {centre.x() + dx * k, centre.y() + dy * k};
    }
    auto whirl = std::make_shared<WhirlMoveImageRenderableController>(image_, target_, target_dimensions_.width(),
                                                                      target_dimensions_.height(), 1, whirl_seconds);
    // The callbacks hold a raw this; the chain hangs from controllers_, a member of this object.
    whirl->set_on_done([this] { done_ = true; });
    std::shared_ptr<BaseController> next = whirl;
    // Built from the last step back, each step adding the one after it when it ends.
    for (int i = 5; i >= 0; --i) {
        // Even steps swell and odd ones shrink. The loop ends with step 0, which runs first and
        // swells, and step 5 brings the picture back to its own size before the whirl.
        const bool out = i % 2 == 0;
        auto step = std::make_shared<CoordinatesImageRenderableController>(image_, out ? corners : expanded,
                                                                           out ? expanded : corners, pulse_seconds);
        // Capturing next by value keeps the following step alive until it is added.
        step->set_on_done([this, next] { controllers_.add(next); });
        next = step;
    }
    controllers_.add(next);
}

void TakeObjectRenderable::update(float dt)
{
    if (!started_) {
        started_ = true;
        const math::Point2<int> size = image_->image_dimensions();
        // Nothing to pulse or whirl (and nothing to divide by): the effect is over.
        if (size.x() <= 0 || size.y() <= 0) {
            kill();
            return;
        }
        build();
    }
    controllers_.update(dt);
    // The whirl's callback only raises the flag; killing here, after controllers_.update has
    // returned, keeps on_kill from clearing the controllers while they are being updated.
    if (done_)
        kill();
}

void TakeObjectRenderable::on_kill()
{
    TakeItemByNameRenderable::on_kill();
    controllers_.clear();
}

void TakeObjectRenderable::draw(Sexy::Graphics& g)
{
    if (image_->is_visible())
        image_->draw(g);
}

} // namespace tovak::popcap_game::kr_engine
