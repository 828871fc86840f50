#pragma once
// Image spots: one image at the spot's corner or centred, cropped to the spot, optionally
// mirrored, tinted and scaled about its centre; and the frame-animation spot, which plays the
// frames of an image cut by the skin's frame layout for it.
#include "tovak/popcap/gui/Spot.h"

#include <array>
#include <memory>

namespace Sexy {
class Image;
}

namespace tovak::popcap {

class AnimationData;

struct SourceRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SourceRect&) const = default;
};

class ImageSpot : public BasicSpot {
public:
    ImageSpot();
    ~ImageSpot() override;
    void do_draw(Sexy::Graphics* g) override;

    void set_image(std::shared_ptr<Sexy::Image> image);
    const std::shared_ptr<Sexy::Image>& image() const;
    math::Dimensions2<int> image_size() const;
    void set_centered(bool on);
    void set_color(const Sexy::Color& color);
    const Sexy::Color& color() const;
    void set_scale(float scale);
    float scale() const;
    void set_mirror(bool on);
    bool mirror() const;
    void set_source_rect(int x, int y, int width, int height);
    void clear_source_rect();
    SourceRect source_rect() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

class AnimationSpot : public BasicSpot {
public:
    using Matrix = std::array<float, 16>;

    AnimationSpot();
    ~AnimationSpot() override;
    void do_draw(Sexy::Graphics* g) override;
    // False without an image, while stopped or paused; true when the play ended or the frame
    // changed. A direction other than 0 and 1 raises "NOT IMPLEMENTED".
    bool update(float seconds) override;
    void on_moved() override;
    virtual std::unique_ptr<AnimationSpot> clone() const;

    // The frames come from the skin's layout for the image.
    void set_image(std::shared_ptr<Sexy::Image> image);
    // The same with a known layout.
    void set_image(std::shared_ptr<Sexy::Image> image, std::shared_ptr<AnimationData> frames);
    const std::shared_ptr<Sexy::Image>& image() const;
    bool has_image() const;
    const std::shared_ptr<AnimationData>& frames() const;
    int frame_count() const;
    math::Dimensions2<int> frame_size() const;
    SourceRect source_rect() const;
    SpotRect frame_rect() const;
    int current_frame() const;

    void set_play_time(float seconds);
    float play_time() const;
    float elapsed_time() const;
    void set_loop(bool on);
    bool loop() const;
    void set_mirror(bool on);
    bool mirror() const;
    void set_additive(bool on);
    bool additive() const;
    void set_hide_when_stopped(bool on);
    void set_direction(int direction);
    int direction() const;
    void set_color(const Sexy::Color& color);
    const Sexy::Color& color() const;
    void set_angle(float radians);
    float angle() const;
    void set_scale(float scale);
    float scale() const;
    void set_alpha(float alpha);
    float alpha() const;
    void set_transform(const Matrix& m);
    const Matrix& transform() const;
    static Matrix matrix_from_transform(const float m[3][3]);
    void set_float_position(float x, float y);
    std::pair<float, float> float_position() const;

    void play();
    void stop();
    void set_time(float seconds);
    void pause();
    void resume();
    bool is_playing() const;
    struct Bounds {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    // The box around the current frame turned, scaled and placed as drawn, without the extra
    // transform; zero without a current frame.
    Bounds bounds() const;
    // The skin's image of the path, then "position", "play_time", "loop" and "additive" of the
    // path's common property node, where the language node's values take the place of its own.
    // Raises "Image resource not found: <path>" without the image.
    void load(const std::string& path);

private:
    bool update_frame();
    Matrix drawing_matrix() const;

    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace tovak::popcap
