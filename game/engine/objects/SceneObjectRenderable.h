#pragma once
// The renderable of a scene object shown as an image: the state image with an optional shadow under
// it and an optional contour between the two. Every transformation is mirrored onto the shadow,
// which lies at the image position plus the shadow offset, scaled. A lazy renderable takes both
// images from the scene's image loader on first use and gives them up after every update in which
// it is invisible. Clicks are tested against the image's pixels.
#include "game/engine/base/data/ObjectResources.h"
#include "game/engine/objects/ObjectImagePart.h"
#include "game/engine/objects/SceneObjectRenderableInterface.h"

#include "tovak/Vector2.h"

#include <memory>
#include <string>

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game::kr_engine {

class SceneObjectRenderable : public SceneObjectRenderableInterface {
public:
    // The outline drawn between shadow and image, following the owner's transformation.
    class ContourRenderable : public ObjectImagePart {
    public:
        ContourRenderable(std::shared_ptr<Sexy::Image> contour, const math::Point2<float>& offset,
                          const SceneObjectRenderable& owner);
        void bring_up_to_date();
        void draw(Sexy::Graphics& g);
        const math::Point2<float>& offset() const { return offset_; }

    private:
        math::Point2<float> offset_; // of the contour's top-left from the image's, unscaled
        const SceneObjectRenderable& owner_;
    };

    // Ready images; a holder binds the shadow offset to its "shadow_offset".
    SceneObjectRenderable(std::shared_ptr<Sexy::Image> image, std::shared_ptr<Sexy::Image> shadow,
                          popcap::PopCapPropertyHolder* holder, int deep_level);
    SceneObjectRenderable(std::shared_ptr<Sexy::Image> image, int deep_level);
    // Images by resource id, loaded on first use.
    SceneObjectRenderable(std::string image_id, std::string shadow_id, popcap::PopCapPropertyHolder* holder,
                          int deep_level, std::shared_ptr<ObjectImageLoader> loader);
    ~SceneObjectRenderable() override;

    void after_update() override;
    void draw(Sexy::Graphics& g) override;
    void set_x(float x) override;
    void set_y(float y) override;
    void set_scale(float sx, float sy) override;
    float x() const override { return image_part_.position_f().x(); }
    float y() const override { return image_part_.position_f().y(); }
    float scale_x() const override { return image_part_.scale_x(); }
    float scale_y() const override { return image_part_.scale_y(); }

    void set_position(const math::Point2<int>& p) override;
    void set_position(const math::Point2<float>& p) override;
    void set_alpha(float alpha) override;
    void set_color(const Sexy::Color& color) override;
    void set_angle(float angle, float cx, float cy) override;
    void set_draw_mode(int mode) override;
    void set_color_operation(int operation) override;
    void set_alpha_operation(int operation) override;
    math::Point2<int> int_position() const override;
    math::Point2<float> position() const override { return image_part_.position_f(); }
    math::Dimensions2<int> dimensions() override;
    float alpha() const override { return image_part_.alpha(); }
    Sexy::Color color() const override { return image_part_.color(); }
    float scale() const override { return image_part_.scale_x(); }
    float angle() const override { return image_part_.angle(); }
    math::Point2<float> rotation_center() const override { return image_part_.rotation_center(); }
    bool is_ready() override;
    bool hit_test(const math::Point2<int>& point) override;
    bool hit_test_untransformed(const math::Point2<int>& point) override;

    const std::shared_ptr<Sexy::Image>& image();
    const std::shared_ptr<Sexy::Image>& shadow_image();
    void set_image(std::shared_ptr<Sexy::Image> image) { image_part_.image = std::move(image); }
    void set_shadow_image(std::shared_ptr<Sexy::Image> image) { shadow_part_.image = std::move(image); }
    void set_draw_shadow(bool draw) { draw_shadow_ = draw; }
    void set_shadow_alpha(float alpha) { shadow_part_.set_alpha(alpha); }
    float shadow_alpha() const { return shadow_part_.alpha(); }
    bool has_shadow_image() const { return shadow_part_.image != nullptr; }
    void set_shadow_offset(const math::Vector2<int>& offset);
    const math::Vector2<int>& shadow_offset() const { return shadow_offset_; }
    math::Point2<float> shadow_position() const { return shadow_part_.position_f(); }
    // The size of the image goes into the node's "dimensions" when it is loaded.
    void set_auto_dimensions_target(std::string path, std::string manager_id);
    void set_contour(const std::string& name, std::shared_ptr<Sexy::Image> contour, const math::Point2<float>& offset);
    void clear_contour();
    const std::string& contour_name() const { return contour_name_; }
    bool has_contour() const { return contour_ != nullptr; }
    bool is_lazy() const { return lazy_; }
    bool is_loaded() const { return loaded_; }

private:
    void bind_holder(popcap::PopCapPropertyHolder* holder);
    void ensure_loaded();
    void place_shadow();
    bool test_pixel(const math::Point2<int>& point);

    ObjectImagePart image_part_;
    ObjectImagePart shadow_part_;
    std::shared_ptr<ContourRenderable> contour_;
    bool draw_shadow_ = true;
    math::Dimensions2<int> dimensions_;
    math::Vector2<int> shadow_offset_;
    std::string image_id_, shadow_id_;
    std::shared_ptr<ObjectImageLoader> loader_;
    bool lazy_ = false;
    bool loaded_ = true;
    std::string auto_dimensions_path_, auto_dimensions_manager_;
    std::string contour_name_;
    std::shared_ptr<SceneObjectRenderable*> self_; // what the property updater reaches; cleared on destruction
};

} // namespace tovak::popcap_game::kr_engine
