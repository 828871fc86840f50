#pragma once
// A button drawn by spots, and the three spot kinds it is made of: an image spot from state images,
// a text spot with a font and a colour, and a spot holding a 3-D animation. The spots draw in their
// order; the button's property holder offers "inside_by_rect".
//
// The least form of the game GUI's spot button until it lands (the same names and calls): a spot's
// node holds "image" (an image id), or "font" and "color", or "animation" (an animation id).
#include "tovak/popcap/gui/BasicButton.h"
#include "tovak/popcap/gui/ImageSpot.h"
#include "tovak/popcap/gui/Spot.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tovak::popcap {
class AnimationLoader;
class FontLoader;
class ImageLoader;
class PopCapPropertyHolder;
namespace a3d {
class Animation;
}
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {

class ButtonWithSpots : public popcap::BasicButton {
public:
    // Spots of a lower order draw first; equal orders keep the order of adding.
    void add_spot(std::shared_ptr<popcap::BasicSpot> spot, int order);
    const std::vector<std::pair<int, std::shared_ptr<popcap::BasicSpot>>>& spots() const { return spots_; }
    void set_property_holder(std::shared_ptr<popcap::PopCapPropertyHolder> holder);
    const std::shared_ptr<popcap::PopCapPropertyHolder>& property_holder() const { return holder_; }
    bool inside_by_rect() const { return inside_by_rect_; }
    void draw(Sexy::Graphics& g) override;

private:
    std::vector<std::pair<int, std::shared_ptr<popcap::BasicSpot>>> spots_;
    std::shared_ptr<popcap::PopCapPropertyHolder> holder_;
    bool inside_by_rect_ = false;
};

class ImageButtonSpot {
public:
    static std::shared_ptr<popcap::ImageSpot> create(const std::string& path, const std::string& manager_id,
                                                     const std::shared_ptr<popcap::ImageLoader>& images);
};

class TextButtonSpot {
public:
    static std::shared_ptr<popcap::TextSpot> create(const std::string& path, const std::string& manager_id,
                                                    const std::wstring& text,
                                                    const std::shared_ptr<popcap::FontLoader>& fonts);
};

class A3DButtonSpot : public popcap::BasicSpot {
public:
    static std::shared_ptr<A3DButtonSpot> create(const std::string& path, const std::string& manager_id,
                                                 const std::shared_ptr<popcap::AnimationLoader>& animations);
    const std::shared_ptr<popcap::a3d::Animation>& animation() const { return animation_; }

private:
    std::shared_ptr<popcap::a3d::Animation> animation_;
};

} // namespace tovak::popcap_game::gui
