#pragma once
// The base of the renderables scripts make ("Renderable"): the state a script wants of one element
// on screen (position, colour, alpha, scale, angle about a centre, blend settings, deep level,
// visibility, render layer), and a weak pointer to the renderable that shows it. The wrapper never
// owns the renderable: it makes one at each attach (create_renderable, applying every stored value)
// and hands it to the in-game screen's layers through its dispatcher ("add_renderable", or
// "attach_control" while it is attached to the interface). Every setter stores its value and passes
// it on to a live renderable. The wrapper also runs the timed fades of show and hide.
#include "game/scripting/LuaColor.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

#include <climits>
#include <functional>
#include <memory>
#include <string>

namespace Sexy {
class Image;
}

namespace tovak::popcap {
class Control;
}

namespace tovak::popcap_game::logic {
class ActionDispatcher;
class BaseGame;
} // namespace tovak::popcap_game::logic

namespace tovak::popcap_game::kr_engine {

class KestrelRoadScene;
class SceneObjectRenderableInterface;

class LuaRenderableWrapperBase {
public:
    // The texture-stage operations the renderable passes to the device.
    static constexpr int select_arg_1 = 2;
    static constexpr int select_arg_2 = 3;
    static constexpr int modulate = 4;
    static constexpr int blend_diffuse_alpha = 12;

    // One running fade; times in seconds.
    struct ShowHideData {
        float start = 0;
        float end = 0;
        float duration = 0;
        float remaining = 0;
    };

    LuaRenderableWrapperBase() = default;
    virtual ~LuaRenderableWrapperBase();
    LuaRenderableWrapperBase(const LuaRenderableWrapperBase&) = delete;
    LuaRenderableWrapperBase& operator=(const LuaRenderableWrapperBase&) = delete;

    // A new renderable for the wrapper; empty when none can be made.
    virtual std::shared_ptr<SceneObjectRenderableInterface> create_renderable() { return nullptr; }
    // Where the renderable is handed; null when there is nowhere.
    virtual logic::ActionDispatcher* actions_dispatcher() const { return nullptr; }

    void set_position(const math::Point2<float>& p);
    // White with that alpha (its byte alpha × 255 rounded); a live renderable keeps its own red,
    // green and blue.
    void set_alpha(float alpha);
    // The alpha follows the colour's alpha byte.
    void set_color(const LuaColor& color);
    void set_scale(float scale);
    void set_deep_level(int deep_level);
    void set_rotation(float angle, const math::Point2<float>& centre); // radians
    // The controllers' name of set_rotation.
    void set_angle(float angle, const math::Point2<float>& centre) { set_rotation(angle, centre); }
    void set_draw_mode(int mode); // 0 normal, 1 additive, 2 multiplicative, 3 replace
    void set_color_op(int operation);
    void set_alpha_op(int operation);

    // The render layer: 0 lower, 1 middle (above the interface), 2 upper (on top), and the sub-layer
    // inside it. A change drops the interface priority; a live renderable is made anew there.
    void set_render_layer(int layer, int sub_layer);
    void set_on_top() { set_render_layer(2, 0); }
    void set_above_interface(unsigned sub_layer) { set_render_layer(1, static_cast<int>(sub_layer)); }
    // true: the middle layer's first sub-layer; false: the lower layer, the sub-layer kept.
    void set_above_interface(bool above) { above ? set_render_layer(1, 0) : set_render_layer(0, sub_layer_); }
    // Among the interface's controls, sorted by the priority; a live renderable is made anew there.
    void attach_to_interface(int priority);

    // A time of 0 or less shows (hides) at once; a longer one fades from the alpha now, the time
    // being that of a whole fade between 0 and 1.
    void show(float time = 0);
    void hide(float time = 0);
    void update_effects(float elapsed);
    // Makes and places the renderable from the stored state; nothing once removed.
    void attach();
    // Kills a live renderable (its layer drops it at its next update).
    void detach();
    // The fades end at once, then detach.
    void finish_effects_and_detach();
    // Detaches for good: attach makes nothing from now on. The owning script lets go of a removed
    // wrapper at its next update.
    void remove();
    // The owner let go of it: removed, and cut off from everything of the owner's, so that a script
    // that kept it gets neutral answers (its last values; nothing drawn, nothing looked up).
    virtual void release() { remove(); }

    math::Dimensions2<int> dimensions() const; // (0, 0) without a live renderable
    bool inside(const math::Point2<float>& p) const;
    bool exist() const; // the renderable is alive

    math::Point2<float> position() const { return position_; }
    // The controllers' name of position.
    math::Point2<float> position_f() const { return position_; }
    float alpha() const { return alpha_; }
    LuaColor color() const { return color_; }
    float scale() const { return scale_; }
    float angle() const { return angle_; }
    math::Point2<float> rotation_center() const { return rotation_center_; }
    int deep_level() const { return deep_level_; }
    bool visible() const { return visible_; }
    bool showing() const { return show_ != nullptr; }
    bool hiding() const { return hide_ != nullptr; }
    bool removed() const { return removed_; }
    // The read-backs under the scripts' names of the accessors above.
    math::Point2<float> get_position() const { return position_; }
    float get_alpha() const { return alpha_; }
    LuaColor get_color() const { return color_; }
    bool is_visible() const { return visible_; }
    bool is_showing() const { return showing(); }
    bool is_hiding() const { return hiding(); }
    bool is_removed() const { return removed_; }
    // The drawn renderable's handle itself; callers lock it.
    const std::weak_ptr<SceneObjectRenderableInterface>& renderable_handle() const { return renderable_; }
    int draw_mode() const { return draw_mode_; }
    int color_operation() const { return color_operation_; }
    int alpha_operation() const { return alpha_operation_; }
    int render_layer() const { return render_layer_; }
    int sub_layer() const { return sub_layer_; }
    // The control that carries the renderable among the interface's controls, while it does.
    const std::shared_ptr<popcap::Control>& interface_control() const { return interface_control_; }
    std::shared_ptr<SceneObjectRenderableInterface> drawable() const { return renderable_.lock(); }

private:
    int deep_level_ = INT_MAX;
    math::Point2<float> position_{0, 0};
    float alpha_ = 1;
    LuaColor color_{255, 255, 255, 255};
    float scale_ = 1;
    float angle_ = 0;
    math::Point2<float> rotation_center_{0, 0};
    int draw_mode_ = 0;
    int color_operation_ = modulate;
    int alpha_operation_ = modulate;
    int render_layer_ = 0;
    int sub_layer_ = 0;
    std::shared_ptr<popcap::Control> interface_control_;
    std::shared_ptr<int> interface_priority_;
    bool removed_ = false;
    bool visible_ = true;
    std::weak_ptr<SceneObjectRenderableInterface> renderable_;
    std::shared_ptr<ShowHideData> show_;
    std::shared_ptr<ShowHideData> hide_;
};

// A renderable of a resource of its owner: the game's resources (its session's), or those of a
// scene. The animation of the name is looked up first, then the picture.
class LuaRenderableWrapper : public LuaRenderableWrapperBase {
public:
    LuaRenderableWrapper(logic::BaseGame* game, std::string resource);
    LuaRenderableWrapper(KestrelRoadScene* scene, std::string resource);
    const std::string& resource() const { return resource_; }

    std::shared_ptr<SceneObjectRenderableInterface> create_renderable() override;
    logic::ActionDispatcher* actions_dispatcher() const override;
    // The owner's picture of that name; empty without one.
    virtual std::shared_ptr<Sexy::Image> owner_image(const std::string& id) const;

    // Draws the owner's named picture into the renderable's picture at the rounded point. While the
    // renderable still shows the resource's own picture (which others share), a private copy takes
    // its place first. Nothing without an owner, either picture or a picture renderable.
    void apply_image(const math::Point2<float>& point, const std::string& image);
    void release() override;

private:
    logic::BaseGame* game_ = nullptr;
    KestrelRoadScene* scene_ = nullptr;
    std::string resource_;
};

// A renderable over a ready picture (a control's snapshot).
class LuaImageRenderableWrapper : public LuaRenderableWrapperBase {
public:
    LuaImageRenderableWrapper(std::shared_ptr<Sexy::Image> image, logic::ActionDispatcher* dispatcher)
        : image_(std::move(image)), dispatcher_(dispatcher)
    {}
    std::shared_ptr<SceneObjectRenderableInterface> create_renderable() override;
    logic::ActionDispatcher* actions_dispatcher() const override { return dispatcher_; }
    void release() override
    {
        LuaRenderableWrapperBase::release();
        dispatcher_ = nullptr;
    }

private:
    std::shared_ptr<Sexy::Image> image_;
    logic::ActionDispatcher* dispatcher_;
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
