#pragma once
// A small panel of text and image spots inside a scene, built from its property node ("spots"
// lists the spot names; each has its own node below) into one picture that the scene moves, fades
// and hit-tests like an object's picture. The panel is aligned inside an area; the picture is
// rebuilt at the update after a change, never while drawing.
#include "game/engine/objects/SceneObjectRenderable.h"

#include <map>
#include <memory>
#include <string>

namespace tovak::popcap {
class FontLoader;
class ImageLoader;
class PopCapPropertyHolder;
} // namespace tovak::popcap

namespace tovak::popcap_game::kr_engine {

class SpotsPanelSceneObjectRenderable : public SceneObjectRenderable {
public:
    // The loaders stand for the current game's resources.
    SpotsPanelSceneObjectRenderable(const std::string& layout_path, const std::string& manager_id, int deep_level,
                                    std::shared_ptr<popcap::FontLoader> fonts = {},
                                    std::shared_ptr<popcap::ImageLoader> images = {});

    void set_text_key_for_spot(const std::string& spot, const std::string& key) { text_keys_[spot] = key; }
    void invalidate() { dirty_ = true; }
    // 0 left (top), 1 centre, 2 right (bottom); the panel moves at once.
    void set_horizontal_alignment(int alignment);
    void set_vertical_alignment(int alignment);
    void set_area(int width, int height) { area_ = {width, height}; } // the offset follows at the next move

    const math::Dimensions2<int>& natural_size() const { return natural_; }
    const math::Point2<float>& offset() const { return offset_; }
    // The scale the spots were drawn at: below 1 when an image font is drawn smaller than its design.
    float render_scale() const { return render_scale_; }
    // The size the picture is drawn at: the panel's, also when the picture was drawn larger; 0, 0
    // without a picture.
    math::Dimensions2<int> shown_size();

    void update(float dt) override;
    void draw(Sexy::Graphics& g) override; // the picture at the aligned position, with the alpha
    using SceneObjectRenderable::set_position;
    void set_position(const math::Point2<float>& p) override;
    math::Point2<float> position() const override { return position_; }
    // The unaligned position, as set.
    void set_x(float x) override { set_position(math::Point2<float>(x, position_.y())); }
    void set_y(float y) override { set_position(math::Point2<float>(position_.x(), y)); }
    float x() const override { return position_.x(); }
    float y() const override { return position_.y(); }
    math::Dimensions2<int> dimensions() override { return area_; }
    // Inside the shown picture at the aligned position.
    bool hit_test(const math::Point2<int>& point) override;
    bool hit_test_untransformed(const math::Point2<int>& point) override { return hit_test(point); }

private:
    void rebuild();
    void build_picture(popcap::PopCapPropertyHolder& holder);

    std::string layout_path_;
    std::string manager_id_;
    std::map<std::string, std::string> text_keys_;
    bool dirty_ = true;
    math::Dimensions2<int> area_{0, 0};
    math::Dimensions2<int> natural_{0, 0};
    int horizontal_ = 0;
    int vertical_ = 0;
    math::Point2<float> position_{0, 0};
    math::Point2<float> offset_{0, 0};
    float render_scale_ = 1.0f;
    std::shared_ptr<popcap::FontLoader> fonts_;
    std::shared_ptr<popcap::ImageLoader> images_;
};

// The words of the script methods: "center" 1, "right" or "bottom" 2, any other 0.
int spots_panel_alignment(const std::string& word);

} // namespace tovak::popcap_game::kr_engine
