#pragma once
// The image-drawing base that the text and spots-panel renderables build on: a picture drawn at a
// float position with an alpha, its size as the dimensions and its rectangle as the hit test.
//
// It stands in for the scene objects' own image renderable until that lands, with the same
// operations under the same names; the renderables above it then take that one as their base.
#include "game/render/TransformationRenderable.h"

#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <memory>

namespace Sexy {
class Image;
}

namespace tovak::popcap_game::kr_engine {

class SceneObjectImageRenderable : public TransformationRenderable {
public:
    explicit SceneObjectImageRenderable(int deep_level) { set_deep_level(deep_level); }

    virtual void set_position(const math::Point2<float>& p) { position_ = p; }
    virtual math::Point2<float> position() const { return position_; }
    virtual void set_alpha(float alpha) { alpha_ = alpha; }
    virtual float alpha() const { return alpha_; }
    virtual math::Dimensions2<int> dimensions();           // the picture's; 0, 0 without one
    virtual bool hit_test(const math::Point2<int>& point); // inside the picture at position()
    // Empty: nothing drawn. A shown size other than the picture's stretches it to that size.
    void set_image(std::shared_ptr<Sexy::Image> image) { set_image(std::move(image), {-1, -1}); }
    void set_image(std::shared_ptr<Sexy::Image> image, const math::Dimensions2<int>& shown_size);
    const std::shared_ptr<Sexy::Image>& image() const { return image_; }
    math::Dimensions2<int> shown_size() const; // 0, 0 without a picture

    void draw(Sexy::Graphics& g) override; // the picture at the position rounded, with the alpha

    void set_x(float x) override { set_position({x, position().y()}); }
    void set_y(float y) override { set_position({position().x(), y}); }
    float x() const override { return position().x(); }
    float y() const override { return position().y(); }
    void set_scale(float sx, float sy) override
    {
        scale_x_ = sx;
        scale_y_ = sy;
    }
    float scale_x() const override { return scale_x_; }
    float scale_y() const override { return scale_y_; }

protected:
    // The position the base draws at, for refinements that answer another one.
    math::Point2<float> base_position() const { return position_; }

private:
    std::shared_ptr<Sexy::Image> image_;
    math::Dimensions2<int> shown_{-1, -1}; // -1: the picture's own size
    math::Point2<float> position_{0, 0};
    float alpha_ = 1.0f;
    float scale_x_ = 1.0f;
    float scale_y_ = 1.0f;
};

} // namespace tovak::popcap_game::kr_engine
