#pragma once
// The renderable of a scene object shown by a 3-D animation: one animation player takes the
// transformation and the colour, is advanced by the renderable's own speed while visible, and has
// its sounds stopped while invisible. A lazy renderable takes its animation from the scene's
// loader on first use and gives it up after every update in which it is invisible.
#include "game/engine/base/data/ObjectResources.h"
#include "game/engine/objects/SceneObjectRenderableInterface.h"

#include "animation/render/AnimationRender.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class Animation3dSceneObjectRenderable : public SceneObjectRenderableInterface {
public:
    Animation3dSceneObjectRenderable(std::shared_ptr<popcap::a3d::Animation> animation, int deep_level);
    Animation3dSceneObjectRenderable(std::string animation_id, int deep_level,
                                     std::shared_ptr<ObjectAnimationLoader> loader);

    void after_update() override;
    void update(float dt) override;
    void on_visibility_changed() override;
    void draw(Sexy::Graphics& g) override;
    void set_x(float x) override;
    void set_y(float y) override;
    void set_scale(float sx, float sy) override;
    float x() const override { return position().x(); }
    float y() const override { return position().y(); }
    float scale_x() const override { return player_->scale(); }
    float scale_y() const override { return player_->scale(); }

    void set_position(const math::Point2<int>& p) override;
    void set_position(const math::Point2<float>& p) override;
    void set_alpha(float alpha) override; // white at that alpha: a tint set before is lost
    void set_color(const Sexy::Color& color) override;
    void set_angle(float angle, float cx, float cy) override;
    void set_draw_mode(int) override {}
    void set_color_operation(int operation) override { color_operation_ = operation; }
    void set_alpha_operation(int operation) override { alpha_operation_ = operation; }
    math::Point2<int> int_position() const override;
    math::Point2<float> position() const override;
    math::Dimensions2<int> dimensions() override;
    float alpha() const override { return color_.mAlpha / 255.0f; }
    Sexy::Color color() const override { return color_; }
    float scale() const override { return player_->scale(); }
    float angle() const override { return angle_; }
    math::Point2<float> rotation_center() const override { return center_; }
    bool is_ready() override;
    bool hit_test(
        const math::Point2<int>& point) override; // inside the bounds (right and bottom edges out), then the player
    bool hit_test_untransformed(const math::Point2<int>&) override { return false; }

    float current_time() const { return player_->time(); }
    void set_time(float t);
    void set_paused(bool paused);
    void resume() { set_paused(false); }
    bool paused() const { return paused_; }
    void set_speed(float speed) { speed_ = speed; }
    float speed() const { return speed_; }
    void set_restart_on_show(bool restart);
    const std::shared_ptr<popcap::a3d::Animation>& animation();
    float length();
    popcap::a3d::Bounds bounds();
    size_t object_names_count();
    const std::string& object_name(size_t index); // std::out_of_range past the end
    const std::shared_ptr<popcap::a3d::AnimationRender>& player() const { return player_; }
    // The current frame drawn into a new render target of the animation's own size (of its bounds
    // at the current time, without the placement); empty without animation, with empty bounds or
    // without a renderer.
    std::shared_ptr<Sexy::Image> snapshot();
    bool is_lazy() const { return lazy_; }
    bool is_loaded() const { return loaded_; }

private:
    void ensure_loaded();

    std::shared_ptr<popcap::a3d::AnimationRender> player_ = std::make_shared<popcap::a3d::AnimationRender>();
    bool restart_on_show_ = true;
    std::vector<std::string> object_names_;
    float speed_ = 1.0f;
    bool paused_ = false;
    bool invisible_handled_ = true;
    int color_operation_ = 4;
    int alpha_operation_ = 4;
    std::string animation_id_;
    std::shared_ptr<ObjectAnimationLoader> loader_;
    bool lazy_ = false;
    bool loaded_ = true;
    // The player keeps these but does not hand them back.
    Sexy::Color color_{255, 255, 255, 255};
    float angle_ = 0.0f;
    math::Point2<float> center_;
};

} // namespace tovak::popcap_game::kr_engine
