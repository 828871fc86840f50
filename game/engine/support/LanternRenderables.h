#pragma once
// Scene-object pictures lit by the lantern the player carries with the pointer. The ultra-violet
// picture is invisible except under the lantern's ray: a copy of it whose alpha is multiplied by
// the ray's alpha where the ray, centred on the pointer, falls on it. The darkness picture, while
// the lantern is on, is drawn with its alpha multiplied by the light picture's (the renderer's second
// texture, clamped at its border), the light centred on the pointer and scaled. Both read the pointer
// of an input handler; when that handler is gone the ultra-violet picture stays unlit and the
// darkness draws as with the lantern off.
#include "game/engine/objects/SceneObjectRenderable.h"

#include <memory>

namespace Sexy {
class Image;
class MemoryImage;
} // namespace Sexy
namespace tovak::popcap_game::logic {
class BaseInputHandler;
}

namespace tovak::popcap_game::kr_engine {

// The image itself when both sizes are powers of two, else a copy padded with transparent right
// and bottom margins to the next powers of two. In design mode, while no "warnings" guard is
// active, padding shows an "Error" box with the message.
std::shared_ptr<Sexy::Image> power_of_two_image(std::shared_ptr<Sexy::Image> image, const char* message);

class UltraVioletSceneObjectRenderable : public SceneObjectRenderable {
public:
    UltraVioletSceneObjectRenderable(std::shared_ptr<Sexy::Image> image, int deep_level);
    ~UltraVioletSceneObjectRenderable() override;

    void set_enabled(bool enabled) { enabled_ = lit_ = enabled ? 1 : 0; }
    bool enabled() const { return enabled_ != 0; }
    void set_pointer_source(std::weak_ptr<logic::BaseInputHandler> source) { pointer_source_ = std::move(source); }
    void set_ray_picture(std::shared_ptr<Sexy::Image> ray) { ray_ = std::move(ray); }

    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;

    bool lit() const { return lit_ != 0; }
    const std::shared_ptr<Sexy::MemoryImage>& composed() const { return composed_; }
    // The area of the composed picture that the last composition wrote (left, top, right, bottom).
    const int* dirty() const { return dirty_; }
    // How many compositions wrote pixels (for the still-pointer check).
    int compositions() const { return compositions_; }

private:
    uint8_t enabled_ = 0;
    uint8_t lit_ = 0;
    std::shared_ptr<Sexy::Image> object_picture_;
    std::shared_ptr<Sexy::MemoryImage> composed_;
    std::shared_ptr<Sexy::Image> ray_;
    std::weak_ptr<logic::BaseInputHandler> pointer_source_;
    math::Point2<int> last_pointer_{-1, -1};
    int dirty_[4] = {0, 0, 0, 0};
    int compositions_ = 0;
};

class DarknessSceneObjectRenderable : public SceneObjectRenderable {
public:
    // The picture drawn is the darkness padded to powers of two.
    DarknessSceneObjectRenderable(std::shared_ptr<Sexy::Image> image, int deep_level);
    ~DarknessSceneObjectRenderable() override;

    void set_enabled(bool enabled) { enabled_ = enabled ? 1 : 0; }
    bool enabled() const { return enabled_ != 0; }
    void set_pointer_source(std::weak_ptr<logic::BaseInputHandler> source) { pointer_source_ = std::move(source); }
    // Keeps the light padded to powers of two and its scale.
    void set_light(std::shared_ptr<Sexy::Image> light, float scale);
    const std::shared_ptr<Sexy::Image>& light() const { return light_; }
    float light_scale() const { return light_scale_; }

    void draw(Sexy::Graphics& g) override;

private:
    uint8_t enabled_ = 0;
    std::shared_ptr<Sexy::Image> light_;
    float light_scale_ = 1.0f;
    std::weak_ptr<logic::BaseInputHandler> pointer_source_;
};

} // namespace tovak::popcap_game::kr_engine
