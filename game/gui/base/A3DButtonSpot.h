#pragma once
// The spot of a button made of spots that plays a 3-D animation per button state: the state's
// animation ("<state>_animation", by the loader's ids) at its "<state>_position", scaled by
// "<state>_scale" and tinted by "<state>_color", placed by the alignments like the other spots.
// All states are drawn at one clock that the button's updates advance: a state change shows the
// new state's animation at the current time, without a restart. Every state measures the normal
// animation's box at time 0 at its own scale; a state is hit on its animation's geometry.
#include "game/gui/base/ButtonWithSpots.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/Color.h"

#include <array>
#include <memory>
#include <string>

namespace tovak::popcap {
class AnimationLoader;
namespace a3d {
class Animation;
} // namespace a3d
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {

class A3DButtonSpot : public ButtonWithSpots::BaseSpot {
public:
    // The loader must not be empty.
    static std::shared_ptr<A3DButtonSpot> create(const std::string& path, const std::string& manager_id,
                                                 const std::shared_ptr<popcap::AnimationLoader>& animations);
    ~A3DButtonSpot() override;

    void update(float seconds, State state) override;
    void draw(Sexy::Graphics& g, State state) override;
    math::Point2<int> position(State state) override;
    math::Dimensions2<int> dimensions(State state) override;
    bool hit_test(const math::Point2<int>& point, State state) override;
    // The box of all the button's spots, for the box alignments.
    void set_rect(const math::Box2<int>& rect) override { bounds_ = std::make_shared<math::Box2<int>>(rect); }

    const std::shared_ptr<popcap::a3d::Animation>& animation(State state) const { return animations_.at(state); }
    float time() const { return clock_; }

private:
    A3DButtonSpot(const std::string& path, const std::string& manager_id,
                  std::shared_ptr<popcap::AnimationLoader> animations);
    void read_properties();
    void set_animation(const std::string& id, State state);

    SpotAlignment alignment_;
    popcap::PopCapPropertyHolder property_holder_;
    std::shared_ptr<popcap::AnimationLoader> animation_loader_;
    bool input_enabled_ = true;
    float clock_ = 0;
    std::array<std::shared_ptr<popcap::a3d::Animation>, 4> animations_;
    std::array<math::Point2<int>, 4> positions_{};
    std::array<float, 4> scales_{1, 1, 1, 1};
    std::array<Sexy::Color, 4> colors_{Sexy::Color(255, 255, 255, 255), Sexy::Color(255, 255, 255, 255),
                                       Sexy::Color(255, 255, 255, 255), Sexy::Color(255, 255, 255, 255)};
    std::shared_ptr<math::Box2<int>> bounds_;
};

} // namespace tovak::popcap_game::gui
