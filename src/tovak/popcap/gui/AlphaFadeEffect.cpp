/*
 * Draws a stored picture of a control at an opacity that update moves towards 1 while showing and
 * towards 0 while hiding. prepare takes the picture beforehand, and is_done reads the opacity that
 * update leaves.
 */
#include "tovak/popcap/gui/AlphaFadeEffect.h"

#include "media/ExtendedMemoryImage.h"
#include "media/ImageDrawing.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/Control.h"

namespace tovak::popcap {

AlphaFadeControlVisibilityChangeEffect::AlphaFadeControlVisibilityChangeEffect(float show_time, float hide_time,
                                                                               std::function<void()> on_faded_out)
    : show_time_(show_time), hide_time_(hide_time), on_faded_out_(std::move(on_faded_out))
{}

AlphaFadeControlVisibilityChangeEffect::~AlphaFadeControlVisibilityChangeEffect() = default;

// The flag is unused, since both directions draw the same picture. alpha_ is left alone so that a
// reversed fade carries on from it. Without a control or a positive size, no picture remains and
// draw does nothing.
void AlphaFadeControlVisibilityChangeEffect::prepare(bool)
{
    snapshot_.reset();
    if (!control)
        return;
    const math::Dimensions2<int> size = control->dimensions();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>(); // a memory image the renderer draws
    image->Create(size.width(), size.height());
    Sexy::Graphics g(image.get());
    control->draw_to(g, 0, 0);
    snapshot_ = std::move(image);
}

void AlphaFadeControlVisibilityChangeEffect::update(float seconds)
{
    if (showing) {
        // With a show time of 0.5, a step of 0.1 seconds adds 0.2.
        alpha_ = show_time_ > 0 ? alpha_ + seconds / show_time_ : 1.0f;
        if (alpha_ > 1)
            alpha_ = 1;
    } else if (hiding) {
        alpha_ = hide_time_ > 0 ? alpha_ - seconds / hide_time_ : 0.0f;
        if (alpha_ <= 0) {
            alpha_ = 0;
            if (on_faded_out_)
                on_faded_out_();
        }
    }
}

bool AlphaFadeControlVisibilityChangeEffect::is_done() const
{
    // Exact comparison works because update clamps to exactly 1 and 0.
    if (showing)
        return alpha_ == 1;
    return hiding && alpha_ == 0;
}

void AlphaFadeControlVisibilityChangeEffect::draw(Sexy::Graphics& g)
{
    if (snapshot_)
        draw_image_alpha(snapshot_.get(), &g, 0, 0, alpha_);
}

} // namespace tovak::popcap
