/*
 * Plays a picture of a control growing out of a small box, or shrinking back into it. The
 * constructor takes the picture and copies the target's position and size, so later changes to the
 * target do not show. After that update only counts the time down, and draw derives size, place,
 * opacity and darkening from progress(). The effect reports its end through done() and leaves the
 * removal to its owner.
 */
#include "game/play/journal/OpenCloseEffectControl.h"

#include "game/engine/util/Lookups.h"
#include "game/engine/util/TextImages.h"
#include "game/logic/ObjectTree.h"

#include "app/App.h"
#include "app/ScreenCapture.h"
#include "media/RTImage.h"
#include "tovak/popcap/gui/Tooltip.h"

#include "sexy/Graphics.h"
#include "sexy/Image.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

OpenCloseEffectControl::OpenCloseEffectControl(popcap::Control& target, bool opening,
                                               const math::Point2<int>& start_center,
                                               const math::Dimensions2<int>& start_size, float time,
                                               const Darkening& darkening)
    : opening_(opening), total_time_(time), start_center_(start_center), start_size_(start_size), time_left_(time),
      target_position_(target.position()), target_size_(target.dimensions())
{
    // A time of 0 or less has nothing to run: the effect is over before its first frame.
    if (total_time_ <= 0) {
        time_left_ = 0;
        done_ = true;
    }
    // The layout's size, like the control it grows into: the 4:3 screen shows the layout's middle.
    if (popcap::App* app = popcap::App::instance())
        set_dimensions(math::Dimensions2<int>(app->layout_width(), app->layout_height()));
    // With its own darkening left on, the target would be captured already dimmed, and draw would
    // darken the screen on top of that.
    if (darkening)
        darkening(false);
    // An empty target or a missing application leaves the picture null. The effect then draws
    // nothing but still runs for its full time.
    if (target_size_.width() > 0 && target_size_.height() > 0 && popcap::App::instance())
        picture_ = popcap::capture_control(*target.widget());
    if (darkening)
        darkening(true);
}

void OpenCloseEffectControl::update(float seconds)
{
    popcap::Control::update(seconds);
    if (done_)
        return;
    time_left_ -= seconds;
    if (time_left_ <= 0) {
        time_left_ = 0;
        done_ = true;
    }
}

float OpenCloseEffectControl::progress() const
{
    // With 0.1 of 0.4 seconds left the share is 0.25, so opening stands at 0.75 and closing at
    // 0.25. A total of 0 or less skips the division and gives the end value, 1 or 0.
    const float a = total_time_ > 0 ? time_left_ / total_time_ : 0.0f;
    return opening_ ? 1 - a : a;
}

int OpenCloseEffectControl::darkening_alpha(float m)
{
    if (m <= 0.5f)
        return 0;
    // Stretches the upper half of the progress over the whole range: 0.75 gives 75, and 1 gives
    // 150.
    return int(std::lround(double(dim_alpha()) * ((m - 0.5) / (1 - 0.5)) * 255.0));
}

void OpenCloseEffectControl::draw(Sexy::Graphics& g)
{
    if (!picture_)
        return;
    const float m = progress();
    const int W = picture_->GetWidth(), H = picture_->GetHeight();
    // A box 40 wide and a picture 1000 wide give 520 at half progress.
    const int w = start_size_.width() + int(std::lround(std::abs(W - start_size_.width()) * m));
    const int h = start_size_.height() + int(std::lround(std::abs(H - start_size_.height()) * m));
    // The centre is what travels, from the box's centre to that of the picture in its final place;
    // the top left corner is worked out from it when drawing.
    const float tx = float(target_position_.x() + W / 2), ty = float(target_position_.y() + H / 2);
    const float cx = start_center_.x() + m * (tx - start_center_.x());
    const float cy = start_center_.y() + m * (ty - start_center_.y());
    if (m > dim_threshold_) {
        const Sexy::Color before = g.GetColor();
        g.SetColor(Sexy::Color(0, 0, 0, darkening_alpha(m)));
        g.FillRect(0, 0, dimensions().width(), dimensions().height());
        g.SetColor(before);
    }
    const Sexy::Color before = g.GetColor();
    const bool colorize = g.GetColorizeImages();
    // Image drawing takes the colour's alpha into account only with colorizing on, and this is
    // what fades the picture in with the progress. Both settings are restored below for whatever
    // is drawn next.
    g.SetColorizeImages(true);
    g.SetColor(Sexy::Color(255, 255, 255, std::clamp(int(m * 255 + 0.5f), 0, 255)));
    g.DrawImage(picture_.get(), int(cx - w / 2.0f), int(cy - h / 2.0f), w, h);
    g.SetColorizeImages(colorize);
    g.SetColor(before);
}

void give_button_tooltip(popcap::Control& button, const logic::BaseGame* game, const char* description)
{
    // Makes repeated calls cheap: the tooltip is built once and then kept.
    if (button.tooltip())
        return;
    const auto resources = game ? resources_of_game(*game) : nullptr;
    button.set_tooltip(make_cursor_tooltip(description, text_image_resources(resources)));
}

} // namespace tovak::popcap_game::kr_engine
