#include "game/gui/base/FaderPushScreenEffect.h"

#include "game/gui/base/GameScreenSystem.h"

#include "app/App.h"
#include "media/ExtendedMemoryImage.h"
#include "media/ImageDrawing.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/popcap/gui/BasicScreen.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/ScreenEffect.h"

#include <cmath>

namespace tovak::popcap_game::gui {

FaderPushScreenEffect::FaderPushScreenEffect(popcap::BasicScreen* screen, GameScreenSystem* screen_system,
                                             float duration)
    : PushScreenEffect(screen), screen_system_(screen_system), rate_(1.0f / duration)
{}

FaderPushScreenEffect::~FaderPushScreenEffect() = default;

void FaderPushScreenEffect::start()
{
    progress_ = 0;
    snapshot_.reset();
    if (!screen())
        return;
    popcap::Control& root = screen()->control();
    const math::Dimensions2<int> size = root.dimensions();
    if (size.width() <= 0 || size.height() <= 0)
        return;
    auto image = std::make_unique<Sexy::ExtendedMemoryImage>(); // a memory image the renderer draws
    image->Create(size.width(), size.height());
    Sexy::Graphics g(image.get());
    root.draw_to(g, 0, 0);
    snapshot_ = std::move(image);
}

bool FaderPushScreenEffect::step()
{
    const float seconds = screen_system_ ? screen_system_->frame_seconds() : 0.0f;
    // A rate that is no finite positive number comes from a duration of 0 or less: that effect
    // ends at once instead of turning 0 x infinity into a progress that is no number.
    if (!(rate_ > 0) || !std::isfinite(rate_))
        progress_ = 1;
    else
        progress_ += seconds * rate_;
    if (progress_ > 1)
        progress_ = 1;
    return progress_ < 1;
}

void FaderPushScreenEffect::draw(Sexy::Graphics& g)
{
    // The effect's layer covers the layout, which the 4:3 screen shows the middle of: the dim covers
    // it whole and the board lies in its middle, where the shown screen lies.
    int width = 0, height = 0;
    if (layer()) {
        width = layer()->dimensions().width();
        height = layer()->dimensions().height();
    } else if (screen_system_) {
        width = screen_system_->app().mWidth;
        height = screen_system_->app().mHeight;
    }
    const Sexy::Color saved = g.GetColor();
    g.SetColor(Sexy::Color(0, 0, 0, static_cast<int>(progress_ * 127.5f + 0.5f)));
    g.FillRect(0, 0, width, height);
    g.SetColor(saved);
    if (snapshot_)
        popcap::draw_image_alpha(snapshot_.get(), &g, width / 2 - snapshot_->mWidth / 2,
                                 height / 2 - snapshot_->mHeight / 2, progress_);
}

} // namespace tovak::popcap_game::gui
