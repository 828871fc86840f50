#pragma once
// The spot of a button made of spots that plays a 3-D animation per button state: the state's
// animation ("normal_animation", "active_animation", "selected_animation",
// "disabled_animation", by the loader's ids) at its "<state>_position", advanced by the button's
// update. It is hit inside the box of the animation's current frame.
#include "game/gui/base/ButtonWithSpots.h"
#include "properties/popcap/PopCapPropertyHolder.h"

#include <array>
#include <memory>
#include <string>

namespace tovak::popcap {
class AnimationLoader;
namespace a3d {
class Animation;
class AnimationRender;
} // namespace a3d
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {

class A3DButtonSpot : public ButtonWithSpots::BaseSpot {
public:
    static std::shared_ptr<A3DButtonSpot> create(const std::string& path, const std::string& manager_id,
                                                 std::shared_ptr<popcap::AnimationLoader> animations);
    ~A3DButtonSpot() override;

    void update(float seconds, State state) override;
    void draw(Sexy::Graphics& g, State state) override;
    math::Point2<int> position(State state) override;
    math::Dimensions2<int> dimensions(State state) override;
    bool hit_test(const math::Point2<int>& point, State state) override;
    void set_rect(const math::Box2<int>& rect) override { rect_ = rect; }

    void set_animation(const std::string& id, State state);
    const std::shared_ptr<popcap::a3d::Animation>& animation(State state) const { return animations_.at(state); }
    float time() const { return time_; }

private:
    A3DButtonSpot(const std::string& path, const std::string& manager_id,
                  std::shared_ptr<popcap::AnimationLoader> animations);
    void read_properties();
    // The player on the state's animation at the spot's time; none without an animation.
    popcap::a3d::AnimationRender* player_for(State state);

    popcap::PopCapPropertyHolder property_holder_;
    std::shared_ptr<popcap::AnimationLoader> animation_loader_;
    std::array<std::shared_ptr<popcap::a3d::Animation>, 4> animations_;
    std::array<math::Point2<int>, 4> positions_{};
    math::Box2<int> rect_;
    float time_ = 0;
    int last_state_ = 0;
    std::unique_ptr<popcap::a3d::AnimationRender> player_;
};

} // namespace tovak::popcap_game::gui
