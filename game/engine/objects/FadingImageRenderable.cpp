/*
 * Fades an image by linear interpolation: each update adds to the elapsed time and sets the part's
 * alpha from the result.
 */
#include "game/engine/objects/FadingImageRenderable.h"

#include "media/ExtendedMemoryImage.h"
#include "sexy/Image.h"
#include "sexy/MemoryImage.h"

#include <algorithm>
#include <vector>

namespace tovak::popcap_game::kr_engine {

FadingImageRenderable::FadingImageRenderable(std::shared_ptr<Sexy::Image> image, int deep_level, float start_alpha,
                                             float end_alpha, float duration, bool remove_when_done)
    : start_(std::clamp(start_alpha, 0.0f, 1.0f)), end_(std::clamp(end_alpha, 0.0f, 1.0f)), duration_(duration),
      remove_(remove_when_done)
{
    part_.image = std::move(image);
    part_.set_alpha(start_);
    set_deep_level(deep_level);
}

void FadingImageRenderable::update(float dt)
{
    elapsed_ += dt;
    // A duration of 0 or less counts as finished, which also avoids dividing by it. From 1 to 0
    // over 2 s, the alpha after 0.5 s is 0.75.
    const float k = duration_ > 0 ? std::min(elapsed_ / duration_, 1.0f) : 1.0f;
    part_.set_alpha(start_ + (end_ - start_) * k);
    if (k >= 1.0f && remove_ && !is_dead())
        kill();
}

} // namespace tovak::popcap_game::kr_engine
