/*
 * Turns a thumbnail's name into a control that shows that screenshot and can export it. The
 * factory loads the picture and hands it, together with the shared image loader, to a new
 * ScreenShotImage. That control recomputes the picture's place on each draw, so a resize needs no
 * extra call, and it keeps a child save button whose click leads to save_to_file(). Asking for the
 * path and telling the player the outcome go through the bonus-file helpers.
 */
#include "game/gui/menus/ScreenShotsContent.h"

#include "game/gui/menus/BonusFiles.h"

#include "game/engine/base/app/EngineApp.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/ImageButtonSpot.h"

#include "app/ImageFiles.h"
#include "app/Utils.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Loaders.h"

namespace tovak::popcap_game::kr_engine {

namespace {
const char* const image_template = "root/templates/gui/button/image";
} // namespace

ScreenShotsContentFactory::ScreenShotsContentFactory(std::string path, std::shared_ptr<popcap::ImageLoader> images)
    : path_(std::move(path)), images_(std::move(images))
{}

ScreenShotsContentFactory::~ScreenShotsContentFactory() = default;

std::shared_ptr<popcap::Control> ScreenShotsContentFactory::create(const std::string& name)
{
    // A missing loader ends the same way as an unknown name: the caller gets an empty pointer and
    // no control is built.
    std::shared_ptr<Sexy::Image> image = images_ ? images_->load("bonus_content/screenshots/" + name) : nullptr;
    if (!image)
        return nullptr;
    return std::make_shared<ScreenShotImage>(path_, name, std::move(image), images_);
}

ScreenShotImage::ScreenShotImage(const std::string& path, const std::string& name, std::shared_ptr<Sexy::Image> image,
                                 std::shared_ptr<popcap::ImageLoader> images)
    : image_(std::move(image)), save_(std::make_shared<gui::ButtonWithSpots>())
{
    const std::string button_path = path + "/save_button";
    save_holder_ =
        std::make_shared<popcap::PropertyControlHolder>(save_.get(), button_path, popcap::common_property_manager_id);
    save_->set_property_holder(save_holder_);
    popcap::register_property_view(button_path, popcap::common_property_manager_id, image_template);
    add_child(save_.get());
    popcap::register_property_view(button_path + "/back", popcap::common_property_manager_id, image_template);
    save_->add_spot(
        gui::ImageButtonSpot::create(button_path + "/back", popcap::common_property_manager_id, std::move(images)), 0);
    // The name is captured by value because the constructor's parameter is only a reference.
    // Capturing this relies on the destructor detaching the button.
    save_->set_on_click([this, name] { save_to_file(name); });
    if (design_mode()) {
        // In design mode the button's size is taken from the extent of its spots: from (10, 5) to
        // (130, 45) gives 120 by 40. With no spots, or an end before the start, the size stays as
        // it was.
        const math::Point2<int> from = save_->spots_position(), to = save_->spots_end_position();
        if (!save_->spots().empty() && to.x() >= from.x() && to.y() >= from.y())
            save_holder_->set_dimensions({to.x() - from.x(), to.y() - from.y()});
    }
}

// The parent was given a raw pointer, so the button is detached while save_ still keeps it alive.
ScreenShotImage::~ScreenShotImage() { save_->remove_from_parent(); }

popcap::EventInterest ScreenShotImage::wants_event(const popcap::events::Event& e)
{
    return {dynamic_cast<const popcap::events::CursorEvent*>(&e) != nullptr, false};
}

popcap::EventResult ScreenShotImage::process_event(const popcap::events::Event& e)
{
    // An event that someone else has handled is declined. Otherwise the answer is true for a
    // cursor event that hit_test() accepts, which does not depend on where the picture lies inside
    // the control.
    if (e.handled())
        return {false};
    const auto* cursor = dynamic_cast<const popcap::CursorEvent*>(&e);
    return {cursor && hit_test(cursor->position())};
}

ScreenShotImage::Placement ScreenShotImage::placement() const
{
    Placement at;
    if (!image_ || image_->GetWidth() <= 0 || image_->GetHeight() <= 0)
        return at;
    const float w = float(dimensions().width()), h = float(dimensions().height());
    const float iw = float(image_->GetWidth()), ih = float(image_->GetHeight());
    // The smaller ratio makes both sides fit. An 800 by 600 picture in a 400 by 400 control gets
    // min(0.5, 0.67) = 0.5, so it is drawn 400 by 300 at (0, 50). Adding 0.5 rounds the size to
    // the nearest pixel.
    const float scale = std::min(w / iw, h / ih);
    at.width = static_cast<int>(iw * scale + 0.5f);
    at.height = static_cast<int>(ih * scale + 0.5f);
    at.x = (dimensions().width() - at.width) / 2;
    at.y = (dimensions().height() - at.height) / 2;
    return at;
}

void ScreenShotImage::draw(Sexy::Graphics& g)
{
    const Placement at = placement();
    if (!image_ || at.width <= 0 || at.height <= 0)
        return;
    g.DrawImage(image_.get(), at.x, at.y, at.width, at.height);
}

bool ScreenShotImage::save_to_file(const std::string& name)
{
    const std::string extension = ".png";
    std::optional<std::string> chosen = choose_bonus_save_path(name, extension, win32::SaveFileKind::picture);
    // No path, or an empty one, ends quietly: neither message is shown.
    if (!chosen || chosen->empty())
        return false;
    std::string target = *chosen;
    // The length is tested first because the subtraction is unsigned and would wrap for a name
    // shorter than the extension. "shot" becomes "shot.png", and "shot.PNG" becomes
    // "shot.PNG.png".
    if (target.size() < extension.size() || target.compare(target.size() - extension.size(), 4, extension) != 0)
        target += extension;
    // A missing picture takes the same path as a failed write, so the player is told about it too.
    if (image_ && popcap::save_image_file(*image_, target)) {
        tell_bonus_saved(target);
        return true;
    }
    tell_bonus_save_failed(target);
    return false;
}

} // namespace tovak::popcap_game::kr_engine
