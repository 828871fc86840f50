/*
 * Ties a spot's corner and size to the values of a rectangle property, and describes the picture
 * box shown for an image value. Each constructor sets up the base and the two pointers before
 * register_geometry runs, because that step reads the spot at once. From then on a changed
 * property reaches the spot through the registered updaters. Spot and owner are bare pointers that
 * are not deleted here.
 */
#include "tovak/popcap/gui/PropertySpotHolder.h"

#include "sexy/Graphics.h"
#include "sexy/Image.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/Spot.h"

namespace tovak::popcap {

PropertySpotHolder::PropertySpotHolder(BasicSpot* spot, Control* owner, const std::string& path,
                                       bool without_dimensions, bool common)
    : RectanglePropertyHolder(path, common), spot_(spot), owner_(owner)
{
    register_geometry(without_dimensions);
}

PropertySpotHolder::PropertySpotHolder(BasicSpot* spot, Control* owner, const std::string& path,
                                       bool without_dimensions, const std::string& manager_id)
    : RectanglePropertyHolder(path, manager_id), spot_(spot), owner_(owner)
{
    register_geometry(without_dimensions);
}

// A string literal converts to bool more readily than to std::string, so without this overload a
// literal manager id would pick the constructor with the common flag.
PropertySpotHolder::PropertySpotHolder(BasicSpot* spot, Control* owner, const std::string& path,
                                       bool without_dimensions, const char* manager_id)
    : PropertySpotHolder(spot, owner, path, without_dimensions, std::string(manager_id))
{}

PropertySpotHolder::PropertySpotHolder(BasicSpot* spot, Control* owner, const std::string& path,
                                       bool without_dimensions, const math::Point2<int>& position,
                                       const math::Dimensions2<int>& dimensions, const std::string& manager_id)
    : RectanglePropertyHolder(path, position, dimensions, manager_id), spot_(spot), owner_(owner)
{
    register_geometry(without_dimensions);
}

PropertySpotHolder::~PropertySpotHolder() = default;

void PropertySpotHolder::register_geometry(bool without_dimensions)
{
    // The updaters capture this local copy of the pointer and not the holder, so the spot has to
    // live for as long as they can be called.
    BasicSpot* spot = spot_;
    position_value("position", spot->position(),
                   properties::make_point_updater([spot](const math::Point2<int>& p) { spot->set_position(p); }));
    if (!without_dimensions)
        dimensions_value(
            "dimensions", spot->dimensions(),
            properties::make_dimensions_updater([spot](const math::Dimensions2<int>& d) { spot->set_dimensions(d); }));
}

math::Point2<int> PropertySpotHolder::screen_position() const
{
    // The spot's position is relative to its owner: an owner at (100, 50) and a spot at (8, 4)
    // give (108, 54).
    const math::Point2<int> a = owner_ ? owner_->absolute_position() : math::Point2<int>(), p = spot_->position();
    return {a.x() + p.x(), a.y() + p.y()};
}

bool PropertySpotHolder::is_editable_on_screen() const { return owner_ && owner_->is_on_current_screen(); }

PropertyWndImageInfoContext::PropertyWndImageInfoContext(std::shared_ptr<Sexy::Image> image)
    : PropertyWndImageInfoContext(std::move(image), {0, 0})
{}

PropertyWndImageInfoContext::PropertyWndImageInfoContext(std::shared_ptr<Sexy::Image> image,
                                                         const math::Point2<int>& offset)
    : image_(std::move(image)), offset_(offset)
{}

PropertyWndImageInfoContext::~PropertyWndImageInfoContext() = default;

math::Dimensions2<int> PropertyWndImageInfoContext::size() const
{
    return image_ ? math::Dimensions2<int>{image_->mWidth, image_->mHeight} : math::Dimensions2<int>{0, 0};
}

void PropertyWndImageInfoContext::draw(Sexy::Graphics& graphics)
{
    // The offset is only reported by position() and is not added here.
    if (image_)
        graphics.DrawImage(image_.get(), 0, 0);
}

} // namespace tovak::popcap
