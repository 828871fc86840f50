/*
 * Computes the alpha of a fade as a straight line between two clamped ends, leaving the timing to
 * the base class.
 */
#include "game/render/AlphaImageRenderableController.h"

#include "game/render/ImageRenderable.h"

#include <algorithm>

namespace tovak::popcap_game {

AlphaImageRenderableController::AlphaImageRenderableController(std::weak_ptr<ImageRenderable> target, float from,
                                                               float to, float duration)
    : TimedImageController(std::move(target), duration), from_(std::clamp(from, 0.0f, 1.0f)),
      to_(std::clamp(to, 0.0f, 1.0f))
{}

void AlphaImageRenderableController::apply(ImageRenderable& target, float t)
{
    target.set_alpha(from_ + (to_ - from_) * t);
}

// Writes the end value itself, so rounding in the interpolation can't leave the image slightly off
// it.
void AlphaImageRenderableController::apply_end(ImageRenderable& target) { target.set_alpha(to_); }

} // namespace tovak::popcap_game
