/*
 * Shows a named picture of the dialog's resources, loading it when it is first needed. The
 * constructor records the properties and set_image() just stores the name and empties the cache;
 * image() then loads through load_image() when a draw or a hit test asks for it. Both of these
 * take the corner from draw_position(), so the clickable pixels lie where the picture is drawn.
 */
#include "game/gui/base/dialogs/DialogPageImageSpot.h"

#include "game/gui/base/dialogs/DialogResources.h"
#include "game/gui/base/dialogs/DialogSpotPictures.h"

#include "game/scripting/ImageUtilities.h"
#include "media/ImageDrawing.h"
#include "properties/Property.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/popcap/gui/PropertySpotHolder.h"

#include <algorithm>

namespace tovak::popcap_game::gui {

namespace {

properties::PropertyValueUpdaterPtr bool_updater(std::function<void(bool)> f)
{
    return std::make_shared<properties::PropertyValueUpdater<bool>>(std::move(f));
}

} // namespace

DialogPageImageSpot::DialogPageImageSpot(std::shared_ptr<DialogResources> resources, popcap::Control* owner,
                                         const std::string& path, const std::string& manager_id, bool design_mode)
    : resources_(std::move(resources)), design_mode_(design_mode)
{
    popcap::PropertySpotHolder& h = open_spot_holder(&rect_, owner, path, manager_id);
    unload_on_die_ =
        h.bool_value("unload_resource_on_die", false, bool_updater([this](bool v) { unload_on_die_ = v; }));
    read_die_on_page(h);
    common_resource_ = h.bool_value("common_resource", false, bool_updater([this](bool v) { common_resource_ = v; }));
    read_deep_level(h);
    // Nothing is loaded here, so the alignments and "fit_in_rect", read further down, are already
    // known when load_image() first runs from a draw.
    set_image(h.value("image", "",
                      properties::make_property_value_updater([this](const std::string& name) { set_image(name); })));
    const math::Point2<int> at = h.position_value(
        "position", math::Point2<int>(0, 0),
        properties::make_point_updater([this](const math::Point2<int>& p) { set_position(p.x(), p.y()); }));
    set_position(at.x(), at.y());
    h_align_ = h.value("h_align", "left",
                       properties::make_property_value_updater([this](const std::string& v) { h_align_ = v; }));
    v_align_ = h.value("v_align", "top",
                       properties::make_property_value_updater([this](const std::string& v) { v_align_ = v; }));
    fit_in_rect_ = h.bool_value("fit_in_rect", false, bool_updater([this](bool v) { fit_in_rect_ = v; }));
    if (properties::SelecterRegistry* registry = properties::selecter_registry())
        properties::register_alignment_selecters(*registry, h.path().str(), {"h_align"}, {"v_align"});
}

DialogPageImageSpot::~DialogPageImageSpot() = default;

void DialogPageImageSpot::set_image(const std::string& name)
{
    image_name_ = name;
    image_.reset();
}

math::Dimensions2<int> DialogPageImageSpot::dimensions() const { return rect_.dimensions(); }

std::shared_ptr<Sexy::Image> DialogPageImageSpot::load_image()
{
    // A null result leaves the cache empty, so image() tries the load again the next time it is
    // called.
    std::shared_ptr<Sexy::Image> picture = resources_ ? resources_->image(image_name_, common_resource_) : nullptr;
    if (!picture)
        return nullptr;
    if (fit_in_rect_) {
        const math::Dimensions2<int> d = dimensions();
        const int sw = picture->GetWidth(), sh = picture->GetHeight();
        // The smaller ratio keeps the whole picture inside and its proportions unchanged. A
        // 400x100 picture in a 200x100 rectangle has ratios 0.5 and 1, so it becomes 200x50 and
        // lies at (0, 25). Small pictures are enlarged in the same way. A picture without width or
        // height gets scale 0, which also avoids dividing by zero.
        const float scale =
            sw > 0 && sh > 0 ? std::min(float(d.width()) / float(sw), float(d.height()) / float(sh)) : 0;
        const int w = int(float(sw) * scale + 0.5f), h = int(float(sh) * scale + 0.5f);
        const int x = (d.width() - w) / 2, y = (d.height() - h) / 2;
        // The result has the size of the rectangle, margins included, so the alignments in
        // draw_position() then add nothing.
        return render_spot_picture(d.width(), d.height(), [&](Sexy::Graphics& g) {
            popcap::draw_image_stretched(picture.get(), &g, x, y, w, h);
        });
    }
    // In design mode the rectangle takes the size of the picture, written as "width; height". This
    // is limited to the left and top alignments, because the others place the picture by the
    // difference between the two sizes, which this would turn into zero.
    if (design_mode_ && h_align_ == "left" && v_align_ == "top")
        spot_holder()
            .get_property("dimensions", "", {})
            ->set_value(std::to_string(picture->GetWidth()) + "; " + std::to_string(picture->GetHeight()));
    return picture;
}

const std::shared_ptr<Sexy::Image>& DialogPageImageSpot::image()
{
    if (!image_ || spot_picture_lost(image_))
        image_ = load_image();
    return image_;
}

math::Point2<int> DialogPageImageSpot::draw_position()
{
    int x = position().x(), y = position().y();
    if (const std::shared_ptr<Sexy::Image>& picture = image()) {
        const math::Dimensions2<int> d = dimensions();
        // With a rectangle 100 wide and a picture 60 wide, "center" adds 20 and "right" adds 40. A
        // picture wider than the rectangle gives a negative shift: at 140, "center" moves it 20 to
        // the left. Any other word acts as "left", and as "top" in the vertical test below.
        if (h_align_ == "center")
            x += (d.width() - picture->GetWidth()) / 2;
        else if (h_align_ == "right")
            x += d.width() - picture->GetWidth();
        if (v_align_ == "center")
            y += (d.height() - picture->GetHeight()) / 2;
        else if (v_align_ == "bottom")
            y += d.height() - picture->GetHeight();
    }
    last_draw_position_ = {x, y};
    return last_draw_position_;
}

void DialogPageImageSpot::draw(Sexy::Graphics& g)
{
    const std::shared_ptr<Sexy::Image>& picture = image();
    if (!picture)
        return;
    const math::Point2<int> at = draw_position();
    popcap::draw_image_alpha(picture.get(), &g, at.x(), at.y(), alpha());
}

bool DialogPageImageSpot::hit_test(const math::Point2<int>& p)
{
    const std::shared_ptr<Sexy::Image>& picture = image();
    if (!picture)
        return false;
    const math::Point2<int> at = draw_position();
    // The test wants a point inside the picture, so the drawn corner is subtracted: with the
    // corner at (30, 40), the point (35, 42) becomes (5, 2).
    return popcap::image_hit_test(picture.get(), {p.x() - at.x(), p.y() - at.y()});
}

void DialogPageImageSpot::unload_resources()
{
    // The name and the common flag must be the ones used for loading, since together they select
    // the resource.
    if (unload_on_die_ && resources_)
        resources_->unload(image_name_, common_resource_);
}

} // namespace tovak::popcap_game::gui
