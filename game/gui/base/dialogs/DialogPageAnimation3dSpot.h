#pragma once
// A 3-D animation on a dialog page, taken from the dialog's resources by name, played with its
// origin at the spot's position and faded with the spot's alpha.
#include "game/gui/base/dialogs/DialogPagePropertySpot.h"

#include "tovak/popcap/gui/Spot.h"

#include <memory>
#include <string>

namespace tovak::popcap {
class Control;
class PropertySpotHolder;
} // namespace tovak::popcap
namespace tovak::popcap::a3d {
class AnimationRender;
}

namespace tovak::popcap_game::gui {

class DialogResources;

class DialogPageAnimation3dSpot : public DialogPagePropertySpot {
public:
    DialogPageAnimation3dSpot(std::shared_ptr<DialogResources> resources, popcap::Control* owner,
                              const std::string& path, const std::string& manager_id, bool design_mode);
    ~DialogPageAnimation3dSpot() override;

    void update(float dt) override;
    // Loads the animation first (even at alpha 0), then draws it while the alpha is above 0.
    void draw(Sexy::Graphics& g) override;
    void unload_resources() override;
    // Where the animation draws a texel of a non-zero alpha.
    bool hit_test(const math::Point2<int>& p) override;

    // A new name: the next draw or hit test loads it and plays from time 0.
    void set_animation(const std::string& name);
    const std::string& animation_name() const { return animation_name_; }
    void load_animation();
    const std::shared_ptr<popcap::a3d::AnimationRender>& player() const { return player_; }

private:
    std::shared_ptr<DialogResources> resources_;
    bool design_mode_;
    popcap::BasicSpot rect_;
    bool common_resource_ = false;
    bool unload_on_die_ = false;
    std::string animation_name_;
    std::shared_ptr<popcap::a3d::AnimationRender> player_;
};

} // namespace tovak::popcap_game::gui
