#pragma once
// The base of every visible object of a scene: its visual settings (position, size, colour, alpha,
// scale, angle, draw mode, deep level, render layer, visibility, state), the renderable that draws
// it, the binding of those settings to the object's node of the level data, and the saved form of
// what the game changed at run time. A setting changed at run time is saved only while its saveable
// flag is set; an object with the flag set applies its stored value at start instead of the key.
// The position read from the node or from a saved game is kept within the level coordinates'
// bound (level_coordinate_limit); an alpha that is not a number is refused wherever it comes from.
//
// Hooks: added / removed / attach / detach are the scene's "put into the scene", "left it", "scene
// became active" and "scene became inactive"; start runs at the scene's first update.
#include "game/engine/objects/KRSceneObject.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/SceneObjectRenderableInterface.h"
#include "game/render/ControllerManager.h"

#include "media/SubSceneVisibility.h"

#include "sexy/Color.h"
#include "tovak/BasicStrDup.h"
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"
#include "tovak/Vector2.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tovak::popcap {
class PopCapPropertyHolder;
}

namespace tovak::popcap_game::kr_engine {

class Animation3dSceneObjectRenderable;
class ParticlesRenderable;
class RenderableSceneObjectController;
class RenderableSceneObjectWaveController;

const BasicStrDup& normal_state_name(); // "normal"

// One particle system of an object: the particle image, the description file (its name in the
// particle folder, without ".psi") and the emitter's offset from the object's renderable.
struct ParticleSystemData {
    std::string image_id;
    std::string psi_file;
    math::Point2<int> offset{0, 0};

    bool operator==(const ParticleSystemData&) const = default;
};

class RenderableSceneObject : public KRSceneObject, public SubSceneObject {
public:
    using Renderable = std::shared_ptr<SceneObjectRenderableInterface>;
    using ResourceList = std::vector<std::pair<BasicStrDup, int>>; // resource id, loading priority

    RenderableSceneObject();
    RenderableSceneObject(const std::string& name, int deep_level);
    explicit RenderableSceneObject(const std::string& name) : RenderableSceneObject(name, 0) {}
    ~RenderableSceneObject() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::RenderableSceneObject"; }
    void update(float dt) override;
    void added() override;
    void removed() override; // gives back an input lock it holds
    void attach() override;
    void detach() override;
    void on_start() override;

    virtual void set_deep_level(int level);
    virtual void set_color(const Sexy::Color& color);
    virtual void set_alpha(float alpha); // clamped to 0..1; NaN changes nothing
    virtual void set_scale(float scale);
    virtual void set_angle(float angle);
    virtual void set_angle(float angle, const math::Point2<float>& rotation_center);
    virtual void set_position(const math::Point2<int>& position);
    virtual void set_position(const math::Point2<float>& position);
    virtual void set_dimensions(const math::Dimensions2<int>& dimensions) { dimensions_ = dimensions; }
    virtual void set_draw_mode(int mode);
    virtual void set_position_saveable(bool on) { position_saveable_ = on; }
    virtual void set_angle_saveable(bool on) { angle_saveable_ = on; }
    virtual void set_color_saveable(bool on) { color_saveable_ = on; }
    virtual void set_alpha_saveable(bool on) { alpha_saveable_ = on; }
    virtual void set_scale_saveable(bool on) { scale_saveable_ = on; }
    virtual void set_deep_level_saveable(bool on) { deep_level_saveable_ = on; }
    virtual void set_draw_mode_saveable(bool on) { draw_mode_saveable_ = on; }
    virtual void set_animation_time(float t);
    virtual void set_play_k(float k);
    virtual math::Point2<int> position() const;
    virtual math::Point2<float> position_f() const { return position_; }
    virtual const math::Dimensions2<int>& dimensions() const { return dimensions_; }
    virtual const math::Vector2<int>& hint_offset() const { return hint_offset_; }
    virtual void on_state_changed() {}
    // Its pictures with the visible objects when it is visible, or when its data's "load_with_scene"
    // says a hidden object's picture is drawn from the scene's start (by a script); with the
    // invisible objects otherwise.
    virtual void collect_resources(ResourceList& list);
    // The group its pictures go to: the visible objects' or the invisible objects' (see above).
    int resources_kind() const;
    virtual void on_visibility_changed(bool old_visible);
    virtual Renderable create_renderable(const std::shared_ptr<ObjectResources>& resources);
    virtual std::shared_ptr<popcap::PopCapPropertyHolder> create_property_holder();
    virtual void on_input_lock_changed(bool locked) { (void)locked; }

    // Appends the controller to the object's controllers (stepped by update), makes the object its
    // target and starts it.
    void add_controller(const std::shared_ptr<RenderableSceneObjectController>& controller);
    ControllerManager& controllers() { return controllers_; }
    // The "waves" setting: wave names separated by ";". The running waves finish first, then one wave
    // controller per name starts.
    void set_waves(const std::string& names);

    // Particle systems that follow the object's renderable, one deep level above it, kept in the
    // saved game until removed or ended by themselves.
    void add_particles(const std::string& name, const ParticleSystemData& data);
    void remove_particles(const std::string& name);
    const std::map<std::string, ParticleSystemData>& particles() const { return particles_; }
    std::shared_ptr<ParticlesRenderable> particles_renderable(const std::string& name) const;
    // The point from which "hint_offset" is edited: the middle of the input mask of a clickable
    // object, else of the object.
    virtual math::Point2<int> hint_anchor();

    const std::string& name() const { return name_; }
    const BasicStrDup& resource_name() const { return resource_name_; }
    const std::string& sub_scene() const override { return sub_scene_; }
    const BasicStrDup& state_name() const { return state_; }
    int deep_level() const { return deep_level_; }
    int render_layer() const { return render_layer_; }
    const Sexy::Color& color() const { return color_; }
    float alpha() const { return alpha_; }
    float scale() const { return scale_; }
    float angle() const { return angle_; }
    const math::Point2<float>& rotation_center() const { return rotation_center_; }
    int draw_mode() const { return draw_mode_; }
    float play_k() const { return play_k_; }
    bool animation_paused() const { return animation_paused_; }
    const Renderable& renderable() const { return renderable_; }
    const std::shared_ptr<popcap::PopCapPropertyHolder>& properties() const { return properties_; }
    const ActionList& actions_after_play_over() const { return actions_after_play_over_; }
    bool position_saveable() const { return position_saveable_; }
    bool color_saveable() const { return color_saveable_; }
    bool deep_level_saveable() const { return deep_level_saveable_; }

    void set_sub_scene(const std::string& sub_scene) { sub_scene_ = sub_scene; }
    void set_name(const std::string& name) { name_ = name; }
    bool is_attached() const override { return owner() != nullptr; }
    void set_resource_name(const std::string& name) { resource_name_ = BasicStrDup(name); }
    // The resource name, under "sub_scenes/" + sub-scene + "/" when the object has a sub-scene.
    std::string resource_id() const;
    std::string shadow_path() const;
    bool is_visible() const override;
    bool visible_flag() const { return visible_; } // its own flag, not its renderable's
    void set_visible(bool visible) override;
    void hide() override { set_visible(false); }
    void set_input_locked(bool locked);
    void set_disable_input_while_playing(bool on) { disable_input_while_playing_ = on; }
    bool input_locked() const { return input_locked_; }

    void set_state(const std::string& state);
    void set_render_layer(int layer);
    std::shared_ptr<Sexy::Image> full_image() const;
    math::Vector2<int> full_image_offset() const;

    // Announces the renderable to the game screen ("add_renderable") after giving it the playback
    // settings.
    void apply_animation_settings(const std::shared_ptr<BaseRenderable>& renderable);
    void set_animation_paused(bool paused);
    float saved_animation_time() const;
    // Keeps the play position in the saved game from now on (and, in design mode, in the node).
    void enable_save_animation_time();
    void request_play_over() { play_over_requested_ = true; }
    bool play_over_requested() const { return play_over_requested_; }
    bool save_animation_time() const { return save_animation_time_; }
    bool remove_after_play_over() const { return remove_after_play_over_; }
    bool hide_after_play_over() const { return hide_after_play_over_; }
    bool disable_input_while_playing() const { return disable_input_while_playing_; }

    // The node path of the object: "root/scenes/" + scene (+ "/sub_scenes/" + sub-scene) + "/objects/" + name.
    std::string node_path() const;
    // The name of the object's scene (the manager id of its node); empty in no scene.
    std::string scene_name() const;

protected:
    // Reads the saved form of this class (after a derived class's version word).
    void save_base(io::OStream& out) const;
    // The weak face of this object the property updaters hold.
    std::weak_ptr<RenderableSceneObject*> self() const { return self_; }
    // Passes every visual setting to the renderable (position, deep level, visibility, colour, scale,
    // angle, draw mode).
    void apply_settings_to_renderable(bool visible);

private:
    void bind_visual_keys();
    void register_view(const std::string& template_path) const;
    void set_render_layer_text(const std::string& text);
    void set_draw_mode_text(const std::string& text);
    void check_next_state();
    void check_play_over();
    void start_particles(const std::string& name, const ParticleSystemData& data);
    void drop_finished_particles();
    void reattach_particles();
    void register_editing_aids();
    void register_value_selecters();
    void convert_show_objects_key(popcap::PopCapPropertyHolder& holder);
    std::string animation_node_path() const { return node_path() + "/animation"; }

    std::string name_;
    BasicStrDup resource_name_;
    std::string sub_scene_;
    BasicStrDup state_;
    int deep_level_ = 0;
    int render_layer_ = 0;
    Sexy::Color color_{255, 255, 255, 255};
    float alpha_ = 1.0f;
    float scale_ = 1.0f;
    float angle_ = 0.0f;
    math::Point2<float> rotation_center_;
    int draw_mode_ = 0;
    Renderable renderable_;
    std::weak_ptr<SceneObjectRenderableInterface> next_state_watch_;
    std::weak_ptr<Animation3dSceneObjectRenderable>
        lazy_next_state_watch_; // a hidden state's animation, not yet loaded
    std::string lazy_next_state_;
    math::Point2<float> position_;
    math::Dimensions2<int> dimensions_;
    math::Vector2<int> hint_offset_;
    bool visible_ = true;
    bool load_with_scene_ = false; // read from the data as it is added to a scene
    bool position_saveable_ = false;
    bool angle_saveable_ = false;
    bool color_saveable_ = false;
    bool alpha_saveable_ = false;
    bool scale_saveable_ = false;
    bool deep_level_saveable_ = false;
    bool draw_mode_saveable_ = false;
    bool animation_paused_ = false;
    float play_k_ = 1.0f;
    bool save_animation_time_ = false;
    bool remove_after_play_over_ = false;
    bool disable_input_while_playing_ = false;
    bool hide_after_play_over_ = false;
    bool start_paused_applied_ = false;
    ActionList actions_after_play_over_;
    float animation_time_ = 0.0f;
    bool play_over_requested_ = false;
    bool input_locked_ = false;
    bool visible_bound_ = false;
    bool binding_ = false; // on_start binds the visual keys
    std::shared_ptr<popcap::PopCapPropertyHolder> properties_;
    std::shared_ptr<RenderableSceneObject*> self_;
    ControllerManager controllers_;
    std::vector<std::weak_ptr<RenderableSceneObjectWaveController>> waves_;
    std::map<std::string, ParticleSystemData> particles_;
    std::map<std::string, std::shared_ptr<ParticlesRenderable>> particle_renderables_;
};

} // namespace tovak::popcap_game::kr_engine
