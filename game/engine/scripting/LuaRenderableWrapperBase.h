#pragma once
// The base of the renderables scripts make ("Renderable"): a weak pointer to the drawable (a
// scene-object renderable: a picture, a text, a 3-D animation) and the values scripts set on it:
// where it stands, its alpha, scale, angle (radians, turned about a centre), colour, draw mode and
// the two texture-stage operations. Every setter goes to the drawable while it exists; the values are
// kept either way, so that a wrapper whose drawable is gone answers what it was last given.
#include "sexy/Color.h"
#include "tovak/Point2.h"

#include <functional>
#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap_game::logic {
class ActionDispatcher;
}

namespace tovak::popcap_game::kr_engine {

class SceneObjectRenderableInterface;

class LuaRenderableWrapperBase {
public:
    // The texture-stage operations the drawable passes to the device.
    static constexpr int select_arg_1 = 2;
    static constexpr int select_arg_2 = 3;
    static constexpr int modulate = 4;
    static constexpr int blend_diffuse_alpha = 12;

    LuaRenderableWrapperBase() = default;
    explicit LuaRenderableWrapperBase(std::shared_ptr<SceneObjectRenderableInterface> drawable);
    virtual ~LuaRenderableWrapperBase() = default;
    LuaRenderableWrapperBase(const LuaRenderableWrapperBase&) = delete;
    LuaRenderableWrapperBase& operator=(const LuaRenderableWrapperBase&) = delete;

    virtual void set_position(const math::Point2<float>& p);
    virtual void set_alpha(float alpha);
    virtual void set_scale(float scale);
    virtual void set_angle(float angle, const math::Point2<float>& centre);
    virtual math::Point2<float> position_f() const { return position_; }
    virtual float alpha() const { return alpha_; }
    virtual float scale() const { return scale_; }
    virtual float angle() const { return angle_; }
    const math::Point2<float>& rotation_center() const { return rotation_center_; }

    // Shown or hidden at once (the duration of a gradual change is not kept).
    void show(float duration = 0);
    void hide(float duration = 0);
    bool visible() const { return visible_; }
    void set_color(const Sexy::Color& color);
    const Sexy::Color& color() const { return color_; }
    void set_draw_mode(int mode); // 0 normal, 1 additive, 2 multiplicative, 3 replace
    int draw_mode() const { return draw_mode_; }
    void set_color_operation(int operation);
    int color_operation() const { return color_operation_; }
    void set_alpha_operation(int operation);
    int alpha_operation() const { return alpha_operation_; }

    // Kills the drawable; the layers drop it at their next update. The removed flag stays set, and
    // the script's owner lets go of it at its next update.
    void remove();
    bool removed() const { return removed_; }
    // The owner let go of it: removed, and cut off from everything of the owner's, so that a script
    // that kept it gets neutral answers (its last values; nothing drawn, nothing looked up).
    virtual void release() { remove(); }
    // The drawable still exists and is not dead.
    bool exist() const;
    std::shared_ptr<SceneObjectRenderableInterface> drawable() const { return drawable_.lock(); }
    void set_drawable(const std::shared_ptr<SceneObjectRenderableInterface>& drawable);

private:
    std::weak_ptr<SceneObjectRenderableInterface> drawable_;
    bool removed_ = false;
    math::Point2<float> position_;
    float alpha_ = 1;
    float scale_ = 1;
    float angle_ = 0;
    math::Point2<float> rotation_center_;
    bool visible_ = true;
    Sexy::Color color_{255, 255, 255, 255};
    int draw_mode_ = 0;
    int color_operation_ = modulate;
    int alpha_operation_ = modulate;
};

// A renderable over a resource of its owner (the scene's or the game's resources): its name is kept
// so that the owner can make it again, and the owner's pictures are looked up through a function
// the owner gives (none: the renderable has no owner).
class LuaRenderableWrapper : public LuaRenderableWrapperBase {
public:
    using Images = std::function<std::shared_ptr<Sexy::Image>(const std::string& id)>;

    LuaRenderableWrapper(std::string resource, std::shared_ptr<SceneObjectRenderableInterface> drawable,
                         Images images = {})
        : LuaRenderableWrapperBase(std::move(drawable)), resource_(std::move(resource)), images_(std::move(images))
    {}
    const std::string& resource() const { return resource_; }

    // Draws the owner's named picture into the drawable's picture at the rounded point. While the
    // drawable still shows the resource's own picture (which others share), a private copy takes
    // its place first. Nothing without an owner, either picture or a picture drawable.
    void apply_image(const math::Point2<float>& point, const std::string& image);
    void release() override
    {
        LuaRenderableWrapperBase::release();
        images_ = nullptr;
    }

private:
    std::string resource_;
    Images images_;
};

// A renderable over a ready picture (a control's snapshot), shown over the game (render set 0,
// layer 0) through the dispatcher when one is given.
class LuaImageRenderableWrapper : public LuaRenderableWrapperBase {
public:
    LuaImageRenderableWrapper(std::shared_ptr<Sexy::Image> image, logic::ActionDispatcher* dispatcher);
};

// Gives a 3-D animation renderable's named part the picture of a text or spots-panel renderable
// (laid out or rebuilt first). Nothing for any other pair, or without an animation.
void set_animation_texture(LuaRenderableWrapperBase& target, const std::string& part,
                           const LuaRenderableWrapperBase& source);

// Script names of the modes: "additive" 1, "multiplicative" 2, "replace" 3, anything else 0; the
// colour operation "diffuse_alpha" blends by the diffuse alpha, anything else modulates; the alpha
// operation "select_arg_1" or "select_arg_2" selects, anything else modulates.
int renderable_draw_mode(const std::string& name);
int renderable_color_operation(const std::string& name);
int renderable_alpha_operation(const std::string& name);

} // namespace tovak::popcap_game::kr_engine
