#pragma once
// The spot of a button made of spots that shows one picture per button state, each with its own
// position, scale and tint, all read from the property tree at the spot's path and kept up to
// date by live edits. It is hit on the opaque pixels of the state's picture.
#include "game/gui/base/ButtonWithSpots.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Color.h"

#include <array>
#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap {
class ImageLoader;
}

namespace tovak::popcap_game::gui {

class ImageButtonSpot : public ButtonWithSpots::BaseSpot {
public:
    static std::shared_ptr<ImageButtonSpot> create(const std::string& path, const std::string& manager_id,
                                                   std::shared_ptr<popcap::ImageLoader> images);
    ~ImageButtonSpot() override;

    void update(float seconds, State state) override;
    void draw(Sexy::Graphics& g, State state) override;
    // Placed anew on every call from the current properties, the state's size and the box.
    math::Point2<int> position(State state) override;
    // (0, 0) without a picture; otherwise the picture's size times the state's scale.
    math::Dimensions2<int> dimensions(State state) override;
    bool hit_test(const math::Point2<int>& point, State state) override;
    void set_rect(const math::Box2<int>& rect) override;

    void set_image(const std::string& id, State state);
    void set_position(const math::Point2<int>& position, State state);
    void set_color(const Sexy::Color& color, State state);
    void set_scale(float scale, State state);

    const std::shared_ptr<Sexy::Image>& image(State state) const { return images_.at(state); }
    float scale(State state) const { return scales_.at(state); }
    const Sexy::Color& color(State state) const { return colors_.at(state); }
    const SpotAlignment& alignment() const { return alignment_; }
    bool input_enabled() const { return input_enabled_; }

private:
    ImageButtonSpot(const std::string& path, const std::string& manager_id,
                    std::shared_ptr<popcap::ImageLoader> images);
    void read_properties();

    SpotAlignment alignment_;
    popcap::PopCapPropertyHolder property_holder_;
    std::shared_ptr<popcap::ImageLoader> image_loader_;
    bool input_enabled_ = true;
    std::array<std::shared_ptr<Sexy::Image>, 4> images_;
    std::array<math::Point2<int>, 4> positions_{};
    std::array<float, 4> scales_{1, 1, 1, 1};
    std::array<Sexy::Color, 4> colors_;
    std::shared_ptr<math::Box2<int>> rect_;
};

} // namespace tovak::popcap_game::gui
