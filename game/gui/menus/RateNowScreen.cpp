/*
 * Shows a strip of screenshots that cross-fade in rotation, with an optional frame around them.
 * ScreensControl loads the pictures once, when it is built; update() then moves two countdowns,
 * wait_ and arrive_, and draw() reads arrive_ and the list order to decide what to paint.
 * RateNowScreen places the strip and the frame as children of its control and takes them out again
 * when it is destroyed.
 */
#include "game/gui/menus/RateNowScreen.h"

#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/PropButtonsWithSpots.h"

#include "app/Utils.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/ResourcesWalker.h"
#include "resources/SplitList.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/Tooltip.h"
#include "win32/MessageBox.h"

#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {
const std::string rate_now_path = "root/gui/rate_now_screen";
} // namespace

ScreensControl::ScreensControl(const std::string& path, std::shared_ptr<popcap::ImageLoader> images,
                               const std::string& gui_folder)
{
    holder_ = std::make_shared<popcap::PropertyControlHolder>(
        this, math::Point2<int>(192, 164), math::Dimensions2<int>(640, 480), path, popcap::common_property_manager_id);
    // The callback rereads the value but leaves wait_ alone, so a countdown already running keeps
    // its old length and the new one counts from the next wait.
    time_to_arrive_ = holder_->float_value("time_to_arrive", 3.0f,
                                           properties::make_property_value_updater([this](const std::string&) {
                                               time_to_arrive_ = holder_->float_value("time_to_arrive", 3.0f);
                                           }));
    arrive_time_ =
        holder_->float_value("arrive_time", 0.5f, properties::make_property_value_updater([this](const std::string&) {
                                 arrive_time_ = holder_->float_value("arrive_time", 0.5f);
                             }));
    wait_ = time_to_arrive_;
    ResourcesWalker walker(gui_folder);
    walker.walk("screenshots", "", "*");
    // Pictures that fail to load are dropped, so images_ holds no null pointer and the drawing
    // code can dereference its entries. Without a loader the list stays empty, and update() and
    // draw() return early.
    for (const ResourceDescription& found : walker.results)
        if (std::shared_ptr<Sexy::Image> image = images ? images->load(found.id) : nullptr)
            images_.push_back(std::move(image));
}

ScreensControl::~ScreensControl() = default;

void ScreensControl::update(float seconds)
{
    popcap::Control::update(seconds);
    if (images_.empty())
        return;
    // At most one of wait_ and arrive_ is above zero, so showing and fading alternate. Time left
    // over when a countdown ends is dropped, and the next phase starts at its full length.
    if (wait_ > 0) {
        wait_ -= seconds;
        if (wait_ <= 0) {
            wait_ = 0;
            arrive_ = arrive_time_;
            // Moves the shown picture to the back and brings the next to the front; draw() relies
            // on this order during the fade. With a single picture the list stays as it is.
            images_.splice(images_.end(), images_, images_.begin());
            // Without a cross-fade time the next screenshot shows at once and waits its time (else
            // the strip would stop after its first switch).
            if (arrive_time_ <= 0) {
                arrive_ = 0;
                wait_ = time_to_arrive_;
            }
        }
    } else if (arrive_ > 0) {
        arrive_ -= seconds;
        if (arrive_ <= 0) {
            arrive_ = 0;
            wait_ = time_to_arrive_;
        }
    }
}

// Scales the picture to fit inside the control with its proportions kept, and centres it. In a 640
// by 480 control, a 1280 by 720 picture gets scale 0.5, is drawn 640 by 360 and starts at y = 60.
void ScreensControl::draw_fitted(Sexy::Graphics& g, Sexy::Image& image, float opacity)
{
    const math::Dimensions2<int> size = dimensions();
    if (image.GetWidth() <= 0 || image.GetHeight() <= 0)
        return;
    const float scale = std::min(static_cast<float>(size.width()) / static_cast<float>(image.GetWidth()),
                                 static_cast<float>(size.height()) / static_cast<float>(image.GetHeight()));
    const int w = static_cast<int>(static_cast<float>(image.GetWidth()) * scale + 0.5f);
    const int h = static_cast<int>(static_cast<float>(image.GetHeight()) * scale + 0.5f);
    // The colour state is put back afterwards, so the fade's opacity doesn't leak into later
    // drawing on the same Graphics.
    const bool colorize = g.GetColorizeImages();
    const Sexy::Color kept = g.GetColor();
    g.SetColorizeImages(true);
    g.SetColor(popcap::white_with_alpha(opacity));
    g.DrawImage(&image, (size.width() - w) / 2, (size.height() - h) / 2, w, h);
    g.SetColor(kept);
    g.SetColorizeImages(colorize);
}

void ScreensControl::draw(Sexy::Graphics& g)
{
    if (images_.empty())
        return;
    if (arrive_ != 0) {
        // The outgoing picture stays opaque beneath while the incoming one gains opacity: with
        // arrive_time_ 0.5 and arrive_ 0.2 left, the front is drawn at 0.6.
        draw_fitted(g, *images_.back(), 1.0f);
        draw_fitted(g, *images_.front(), 1.0f - arrive_ / arrive_time_);
    } else {
        draw_fitted(g, *images_.front(), 1.0f);
    }
}

RateNowScreen::RateNowScreen(gui::GameScreenSystem& system) : CustomScreen(system, rate_now_path)
{
    auto images = gui::GameResourcesImageLoader::create(game_resources());
    screens_ = std::make_shared<ScreensControl>(rate_now_path + "/screens", images, popcap::Skin::data_path("gui"));
    control().add_child(screens_.get());
    popcap::PopCapPropertyHolder frame(rate_now_path + "/screens/frame", popcap::common_property_manager_id);
    const std::string base = frame.value("frame_tooltip_base", "");
    // The frame is optional: each early return leaves frame_ null and the strip already in place.
    if (base.empty())
        return;
    const std::string image_id =
        popcap::PopCapPropertyHolder(base, popcap::common_property_manager_id).value("frame_image", "");
    std::shared_ptr<Sexy::Image> border = image_id.empty() ? nullptr : images->load(image_id);
    if (!border)
        return;
    frame_ = std::make_shared<popcap::Tooltip>(base, popcap::common_property_manager_id);
    frame_->set_border(border);
    frame_content_ = std::make_shared<popcap::Control>();
    frame_content_->set_dimensions(screens_->dimensions());
    frame_->set_content(frame_content_);
    const math::Point2<int> at = screens_->position();
    // Shifts the frame up and left by its border, so that its content area falls on the strip:
    // borders of 10 put the frame of a strip at (192, 164) at (182, 154).
    frame_->set_position(
        {at.x() - static_cast<int>(frame_->border_left()), at.y() - static_cast<int>(frame_->border_top())});
    control().add_child(frame_.get());
}

// The children were added as raw pointers, and these members die before the base class, so they're
// detached first.
RateNowScreen::~RateNowScreen()
{
    if (frame_)
        frame_->remove_from_parent();
    screens_->remove_from_parent();
}

void RateNowScreen::on_escape_key() { game_screen_system().pop_top(); }

void RateNowScreen::on_button(const std::string& name)
{
    if (name == "close")
        on_escape_key();
    else
        win32::message_box(nullptr, name, name, win32::MB_OK);
}

} // namespace tovak::popcap_game::kr_engine
