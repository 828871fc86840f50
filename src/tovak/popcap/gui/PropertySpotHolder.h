#pragma once
// Editing spots in the live property editor: a spot's position and size as the rectangle of its
// property node, placed in the window through the control that owns the spot; and the preview of
// an image value that the editor window shows.
#include "properties/popcap/PropertyWndInfoContext.h"
#include "properties/popcap/RectanglePropertyHolder.h"

#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap {

class BasicSpot;
class Control;

// Registers "position" and, unless without_dimensions, "dimensions" with the spot's current
// geometry as defaults; the stored values and every later edit go to the spot at once.
class PropertySpotHolder : public RectanglePropertyHolder {
public:
    PropertySpotHolder(BasicSpot* spot, Control* owner, const std::string& path, bool without_dimensions, bool common);
    PropertySpotHolder(BasicSpot* spot, Control* owner, const std::string& path, bool without_dimensions,
                       const std::string& manager_id);
    PropertySpotHolder(BasicSpot* spot, Control* owner, const std::string& path, bool without_dimensions,
                       const char* manager_id); // not the bool form
    PropertySpotHolder(BasicSpot* spot, Control* owner, const std::string& path, bool without_dimensions,
                       const math::Point2<int>& position, const math::Dimensions2<int>& dimensions,
                       const std::string& manager_id);
    ~PropertySpotHolder() override;

    // The owner's window position plus the spot's corner (the corner alone without an owner).
    math::Point2<int> screen_position() const override;
    // While the owner is on the current screen; never without an owner.
    bool is_editable_on_screen() const override;

    BasicSpot* spot() const { return spot_; }
    Control* owner() const { return owner_; }

private:
    void register_geometry(bool without_dimensions);

    BasicSpot* spot_;
    Control* owner_;
};

// The whole image at (0, 0) in a box of its size, at the given offset in the preview.
class PropertyWndImageInfoContext : public PropertyWndInfoContext {
public:
    explicit PropertyWndImageInfoContext(std::shared_ptr<Sexy::Image> image);
    PropertyWndImageInfoContext(std::shared_ptr<Sexy::Image> image, const math::Point2<int>& offset);
    ~PropertyWndImageInfoContext() override;

    math::Point2<int> position() const override { return offset_; }
    math::Dimensions2<int> size() const override; // (0, 0) without an image
    void draw(Sexy::Graphics& graphics) override;

private:
    std::shared_ptr<Sexy::Image> image_;
    math::Point2<int> offset_;
};

} // namespace tovak::popcap
