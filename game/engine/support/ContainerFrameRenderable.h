#pragma once
// The frame around an opened container's area and its close button: a tooltip whose empty content
// has the area's size draws the border; the button picture (normal, active or pressed) sits on a
// corner or edge point of the area. Only the button's opaque pixels are hit. The frame object
// forwards the pointer entering, leaving, pressing and clicking the button; a click after a press
// runs the close function.
#include "game/engine/objects/SceneObjectRenderableInterface.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}
namespace tovak::popcap {
class Control;
class ImageLoader;
class Tooltip;
} // namespace tovak::popcap

namespace tovak::popcap_game::kr_engine {

class ContainerFrameRenderable : public SceneObjectRenderableInterface {
public:
    ContainerFrameRenderable(const std::string& container_name, std::string frame_style, std::string button_style,
                             const math::Point2<float>& position, const math::Dimensions2<int>& area,
                             std::shared_ptr<popcap::ImageLoader> images, int deep_level, std::function<void()> close);
    ~ContainerFrameRenderable() override;

    // The ids of the pictures build_frame loads for these styles: the frame's border and the close
    // button's normal, active and selected states.
    static std::vector<std::string> picture_ids(const std::string& frame_style, const std::string& button_style);

    // Builds the tooltip and the button pictures unless the tooltip exists.
    void build_frame();
    void set_area(int width, int height);
    void reset_frame(const math::Point2<float>& point);
    void release_frame();
    void on_object_activated() {}

    void on_button_activated();
    void on_button_deactivated();
    void on_button_selected();
    void on_button_deselected();

    // What plays the button's sounds ("container_close_button_" and the state); none by default.
    void set_sound_player(std::function<void(const std::string&)> play) { play_ = std::move(play); }

    const math::Point2<int>& button_offset() const { return button_offset_; }
    bool activated() const { return activated_; }
    bool selected() const { return selected_; }
    const std::shared_ptr<Sexy::Image>& normal_image() const { return normal_; }
    const std::shared_ptr<Sexy::Image>& active_image() const { return active_; }
    const std::shared_ptr<Sexy::Image>& selected_image() const { return selected_image_; }
    const std::shared_ptr<popcap::Tooltip>& tooltip() const { return tooltip_; }

    void update(float) override {}
    void draw(Sexy::Graphics& g) override;
    void set_x(float x) override { position_ = {x, position_.y()}; }
    void set_y(float y) override { position_ = {position_.x(), y}; }
    float x() const override { return position_.x(); }
    float y() const override { return position_.y(); }
    void set_scale(float sx, float) override { scale_ = sx; }
    float scale_x() const override { return 1.0f; }
    float scale_y() const override { return 1.0f; }

    void set_position(const math::Point2<int>& p) override { position_ = {float(p.x()), float(p.y())}; }
    void set_position(const math::Point2<float>& p) override { position_ = p; }
    void set_alpha(float alpha) override; // 0..1, clamped before the byte is taken
    void set_color(const Sexy::Color& color) override { color_ = color; }
    void set_angle(float angle, float cx, float cy) override;
    void set_draw_mode(int mode) override { draw_mode_ = mode; }
    void set_color_operation(int) override {}
    void set_alpha_operation(int) override {}

    math::Point2<int> int_position() const override;
    math::Point2<float> position() const override; // builds the frame first
    math::Dimensions2<int> dimensions() override;  // the frame's size; builds it first
    float alpha() const override { return float(color_.mAlpha) / 255.0f; }
    Sexy::Color color() const override { return color_; }
    float scale() const override { return scale_; }
    float angle() const override { return angle_; }
    math::Point2<float> rotation_center() const override { return center_; }
    bool is_ready() override { return true; }
    bool hit_test(const math::Point2<int>& point) override; // over the button's opaque pixels
    bool hit_test_untransformed(const math::Point2<int>&) override { return false; }

private:
    math::Point2<int> content_offset() const;
    void play(const char* state);

    std::shared_ptr<Sexy::Image> normal_, active_, selected_image_;
    std::function<void()> close_;
    math::Point2<int> button_offset_{0, 0};
    math::Dimensions2<int> frame_size_;
    math::Dimensions2<int> area_;
    std::string button_style_;
    std::shared_ptr<popcap::Tooltip> tooltip_;
    std::shared_ptr<popcap::ImageLoader> images_;
    math::Point2<float> position_{0, 0};
    float scale_ = 1.0f;
    float angle_ = 0;
    math::Point2<float> center_{0, 0};
    int draw_mode_ = 0;
    bool activated_ = false, selected_ = false;
    Sexy::Color color_{255, 255, 255, 255};
    std::string frame_style_;
    std::shared_ptr<popcap::Control> content_;
    std::function<void(const std::string&)> play_;
};

} // namespace tovak::popcap_game::kr_engine
