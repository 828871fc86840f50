#pragma once
// One playing 3-D animation in a render layer: updates, draws, moves and scales its player. It follows
// its layer's zoom blocks (unless its scale is fixed, when they move it but never resize it) and can
// kill itself once the player's time has reached the animation's length.
#include "game/render/TransformationRenderable.h"

#include <memory>

namespace tovak::popcap::a3d {
class Animation;
class AnimationRender;
} // namespace tovak::popcap::a3d

namespace tovak::popcap_game {

class Animation3DRenderable : public TransformationRenderable {
public:
    Animation3DRenderable();
    ~Animation3DRenderable() override; // stops the player's sounds

    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;
    void set_x(float x) override;
    void set_y(float y) override;
    void set_scale(float sx, float sy) override; // ignored with a fixed scale
    float x() const override;
    float y() const override;
    float scale_x() const override; // both the player's uniform scale
    float scale_y() const override;

    void set_animation(std::shared_ptr<popcap::a3d::Animation> animation); // time 0
    void set_time(float t);
    float time() const;
    float length() const; // 0 without animation
    void set_kill_at_end() { kill_at_end_ = true; }
    void set_position(const math::Point2<float>& p);
    void set_position(const math::Point2<int>& p);
    math::Point2<int> position() const; // rounded half away from zero

    bool fixed_scale = false; // set directly by the owner
    popcap::a3d::AnimationRender& player() { return *player_; }

private:
    std::unique_ptr<popcap::a3d::AnimationRender> player_;
    bool kill_at_end_ = false;
};

} // namespace tovak::popcap_game
