#pragma once
// A flip-book animation on a dialog page: one picture cut into a grid of equal cells ("cols"
// across, "rows" down), shown one after the other during "play_time", once or looping. The grid is
// the spot's own, so spots cutting one picture differently each keep their cells.
#include "game/gui/base/dialogs/DialogPagePropertySpot.h"

#include "tovak/popcap/gui/Spot.h"

#include <memory>
#include <string>

namespace tovak::popcap {
class AnimationSpot;
class Control;
class PropertySpotHolder;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {

class DialogResources;

class DialogPageAnimationSpot : public DialogPagePropertySpot {
public:
    DialogPageAnimationSpot(std::shared_ptr<DialogResources> resources, popcap::Control* owner, const std::string& path,
                            const std::string& manager_id);
    ~DialogPageAnimationSpot() override;

    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;
    // On an opaque pixel of the picture's top-left cell area, whichever cell is shown.
    bool hit_test(const math::Point2<int>& p) override;

    // Each drops the player: the next draw or hit test starts again from the first cell.
    void set_image(const std::string& name);
    void set_play_time(float seconds);
    void set_loop(bool loop);
    void set_cols(int columns); // 1 for 0 or less
    void set_rows(int rows);    // 1 for 0 or less
    // A new player over the picture, or none without the picture.
    std::shared_ptr<popcap::AnimationSpot> make_player();
    const std::shared_ptr<popcap::AnimationSpot>& player() const { return player_; }

private:
    std::shared_ptr<DialogResources> resources_;
    popcap::BasicSpot rect_;
    bool common_resource_ = false;
    std::string image_name_;
    float play_time_ = 1.0f;
    bool loop_ = false;
    int columns_ = 1;
    int rows_ = 1;
    std::shared_ptr<popcap::AnimationSpot> player_;
};

} // namespace tovak::popcap_game::gui
