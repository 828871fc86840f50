/*
 * Holds what a scene object looks like and drives a replaceable renderable that shows it. Setters
 * store the value first and then hand it to the renderable if there is one, so the renderable can
 * be killed and rebuilt from the fields at a change of state or layer. on_start builds the
 * renderable, binds the level data's keys to the setters, starts the particles and announces the
 * result. update then moves on pending states, controllers, particles and the end of the
 * animation, in that order. Values flagged saveable come from the saved game instead of the level
 * data.
 */
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/RenderableSceneObjectController.h"
#include "game/engine/objects/RenderableSceneObjectWaveController.h"

#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/DeepLevelListener.h"
#include "game/engine/objects/EmptySceneObjectRenderable.h"
#include "game/engine/objects/SceneObjectPropHolders.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/objects_local.h"
#include "game/engine/support/ParticleRenderables.h"
#include "game/logic/Paths.h"

#include "game/engine/base/data/LevelBounds.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/logic/ObjectTree.h"
#include "game/logic/ReentryGuard.h"

#include "animation/Model.h"
#include "app/ConfigValue.h"
#include "media/ExtendedMemoryImage.h"
#include "properties/Properties.h"
#include "properties/Property.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/RectanglePropertyHolderBase.h"
#include "resources/SysFontCache.h"
#include "sexy/Graphics.h"
#include "sexy/Rect.h"
#include "sexy/SysFont.h"
#include "tovak/StringHelpers.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/popcap/Particles.h"
#include "tovak/popcap/gui/ValueSelecters.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

// save writes this number first, and load decides by it which fields follow. A change of the
// layout needs a higher number and a matching branch in load.
constexpr int32_t saved_version = 17;
const char* const image_template = "root/templates/object_types/image";
const char* const animation_template = "root/templates/object_types/image/animation";

// Wraps a setter for the property system, which may hold the callback longer than the object
// lives. The callback reaches the object through a weak reference to a cell holding its pointer;
// an expired cell or a null in it turns the call into nothing.
template <class T, class F>
properties::PropertyValueUpdaterPtr updater(std::weak_ptr<RenderableSceneObject*> self, F f)
{
    return std::make_shared<properties::PropertyValueUpdater<T>>([self, f](T value) {
        if (auto cell = self.lock(); cell && *cell)
            f(**cell, value);
    });
}

// The same guard for points, which have their own kind of updater.
template <class F>
properties::PropertyValueUpdaterPtr point_updater(std::weak_ptr<RenderableSceneObject*> self, F f)
{
    return properties::make_point_updater([self, f](const math::Point2<int>& value) {
        if (auto cell = self.lock(); cell && *cell)
            f(**cell, value);
    });
}

} // namespace

const BasicStrDup& normal_state_name()
{
    // Built at the first call, so it is ready for the constructors whatever the order in which
    // static objects are set up.
    static const BasicStrDup name("normal");
    return name;
}

// A single version word. load_block must take exactly what this writes, since the object's name
// follows directly.
void KRSceneObject::save_block(io::OStream& out) { out.write_i32_le(0); }

void KRSceneObject::load_block(io::IStream& in)
{
    int32_t ignored = 0;
    in.read_i32_le(ignored);
}

RenderableSceneObject::RenderableSceneObject()
    : state_(normal_state_name()), self_(std::make_shared<RenderableSceneObject*>(this))
{}

RenderableSceneObject::RenderableSceneObject(const std::string& name, int deep_level)
    : name_(name), resource_name_(name), state_(normal_state_name()), deep_level_(deep_level),
      self_(std::make_shared<RenderableSceneObject*>(this))
{}

// The cell is cleared before the renderable is killed, so an updater called from then on finds
// null and leaves the dying object alone.
RenderableSceneObject::~RenderableSceneObject()
{
    *self_ = nullptr;
    if (renderable_)
        renderable_->kill();
}

// Paths

std::string RenderableSceneObject::scene_name() const { return owner() ? owner()->name() : std::string(); }

// Depends on the object standing in a scene: without an owner the scene name in the path is empty.
std::string RenderableSceneObject::node_path() const { return scene_object_path(scene_name(), sub_scene_, name_); }

// Goes by the resource name, not the object's name. The two start out equal but are saved
// separately, so an object can show a resource called otherwise.
std::string RenderableSceneObject::resource_id() const { return join_sub_scene_id(sub_scene_, resource_name_.str()); }

std::string RenderableSceneObject::shadow_path() const { return shadows_path(sub_scene_, name_); }

std::shared_ptr<popcap::PopCapPropertyHolder> RenderableSceneObject::create_property_holder()
{
    return std::make_shared<RenderableSceneObjectPropHolder>(*this);
}

void RenderableSceneObject::register_view(const std::string& template_path) const
{
    // The property editor learns the node's template from the view registry, which exists only
    // while the editor runs; nothing to tell otherwise.
    (void)template_path;
}

// Life in a scene

void RenderableSceneObject::added()
{
    register_view(image_template);
    properties_ = create_property_holder();
    // The current value is the fallback, so data without the key changes nothing.
    visible_ = properties_->bool_value("visible", visible_);
    // Read as the data gives it, not added to the node: few objects carry it.
    const properties::Properties* node = properties_->properties();
    const auto load_with_scene = node ? node->find_property(std::string("load_with_scene")) : nullptr;
    load_with_scene_ = load_with_scene && load_with_scene->value().str() == "true";
    // Zero counts as not set: a level given earlier, by the constructor for one, wins over the
    // data.
    if (deep_level_ == 0)
        deep_level_ = properties_->int_value("deep_level", 0);
}

void RenderableSceneObject::attach()
{
    register_view(image_template);
    if (!properties_)
        properties_ = create_property_holder();
    // The flag is part of the saved form. An object loaded with it set does not bind the key again
    // here, which keeps the data's value from replacing the saved visibility.
    if (!visible_bound_) {
        properties_->bool_value("visible", visible_,
                                updater<bool>(self(), [](RenderableSceneObject& o, bool v) { o.set_visible(v); }));
        visible_bound_ = true;
    }
}

void RenderableSceneObject::register_editing_aids()
{
    // Takes effect only with visual holders in use, a manager present and a holder that edits a
    // rectangle; otherwise it falls through quietly.
    if (popcap::use_visual_property_holders())
        if (popcap::PopCapVisualHoldersManager* manager = popcap::PopCapVisualHoldersManager::instance())
            if (auto* rectangle = dynamic_cast<popcap::RectanglePropertyHolderBase*>(properties_.get()))
                manager->add_listener(*rectangle, std::make_shared<DeepLevelListener>());
}

void RenderableSceneObject::register_value_selecters()
{
    properties::SelecterRegistry* registry = properties::selecter_registry();
    if (!registry)
        return;
    const std::string path = node_path();
    // The origin is handed over as a function and not as a point, so it can be worked out from
    // where the object stands when it is asked for.
    auto on_window = [&](const char* key, popcap::PositionOnWindowPropertyValueSelecter::OriginFn origin) {
        properties::register_value_selecter(*registry, path, key,
                                            std::make_shared<popcap::PositionOnWindowPropertyValueSelecter>(
                                                math::Point2<int>(), std::move(origin), path, false));
    };
    // The registry may keep these functions after the object is gone, so they go through the
    // guarded cell and fall back to the zero point.
    std::weak_ptr<RenderableSceneObject*> weak = self();
    // A position kept in the saved game is not taken from the level data, so it gets no selecter.
    if (!position_saveable_)
        on_window("position", [] { return math::Point2<int>(); });
    properties::register_value_selecter(*registry, path, "render_layer",
                                        properties::make_strings_selecter("below_interface; above_interface"));
    properties::register_value_selecter(*registry, path, "draw_mode",
                                        properties::make_strings_selecter("normal; additive; multiplicative"));
    on_window("hint_offset", [weak] {
        auto cell = weak.lock();
        return cell && *cell ? (*cell)->hint_anchor() : math::Point2<int>();
    });
    on_window("rotation_center", [weak] {
        auto cell = weak.lock();
        return cell && *cell ? (*cell)->position() : math::Point2<int>();
    });
}

void RenderableSceneObject::on_start()
{
    register_editing_aids();
    ObjectScene* scene = object_scene(*this);
    // A second start replaces the renderable of the first, which has to be ended or it would live
    // on beside the new one.
    if (renderable_)
        renderable_->kill();
    renderable_ = create_renderable(scene ? scene->scene_resources() : nullptr);
    if (renderable_)
        renderable_->set_visible(visible_);
    // A layer key rebuilds the renderable while binding; it is announced once, below.
    binding_ = true;
    bind_visual_keys();
    binding_ = false;
    // Started after the binding, because a layer key may just have replaced the renderable that
    // the particles are attached to.
    for (const auto& [name, data] : particles_)
        start_particles(name, data);
    register_value_selecters();
    // Reads the animation settings and announces the renderable, with its visual values already in
    // place.
    apply_animation_settings(renderable_);
    // Last: the waves start from the values set above.
    if (properties_)
        properties_->value("waves", "",
                           updater<const std::string&>(
                               self(), [](RenderableSceneObject& o, const std::string& t) { o.set_waves(t); }));
}

// Gives the new renderable its visual values. A value flagged saveable is taken from its field,
// which load may have filled, and pushed through its setter; any other is bound to its key in the
// level data with an updater that calls the same setter. Since both ways end in the setter, the
// field and the renderable agree.
void RenderableSceneObject::bind_visual_keys()
{
    if (!properties_)
        properties_ = create_property_holder();
    popcap::PopCapPropertyHolder& p = *properties_;
    if (position_saveable_)
        set_position(position_f());
    else
        p.position_value("position", position(), point_updater(self(), [](RenderableSceneObject& o, const auto& v) {
                             o.set_position(bound_point(v));
                         }));
    if (angle_saveable_) {
        set_angle(angle_, rotation_center_);
    } else {
        p.float_value("angle", 0.0f, updater<float>(self(), [](RenderableSceneObject& o, float a) { o.set_angle(a); }));
        p.position_value("rotation_center", math::Point2<int>(),
                         point_updater(self(), [](RenderableSceneObject& o, const math::Point2<int>& c) {
                             // The centre comes under a key of its own, so the angle in force is
                             // passed along unchanged.
                             o.set_angle(o.angle_,
                                         math::Point2<float>(static_cast<float>(c.x()), static_cast<float>(c.y())));
                         }));
    }
    p.dimensions_value("dimensions", dimensions_,
                       properties::make_dimensions_updater([w = self()](const math::Dimensions2<int>& d) {
                           if (auto cell = w.lock(); cell && *cell)
                               (*cell)->set_dimensions(d);
                       }));
    p.position_value("hint_offset", math::Point2<int>(hint_offset_.x(), hint_offset_.y()),
                     point_updater(self(), [](RenderableSceneObject& o, const math::Point2<int>& v) {
                         o.hint_offset_ = math::Vector2<int>(v.x(), v.y());
                     }));
    if (deep_level_saveable_)
        set_deep_level(deep_level_);
    else
        p.int_value("deep_level", deep_level_,
                    updater<int32_t>(self(), [](RenderableSceneObject& o, int32_t v) { o.set_deep_level(v); }));
    // The layer has no saveable flag and is not in the saved form, so it comes from the data at
    // each binding.
    p.value("render_layer", "below_interface",
            updater<const std::string&>(
                self(), [](RenderableSceneObject& o, const std::string& t) { o.set_render_layer_text(t); }));
    // The colour reset takes the colour's alpha along; a saved alpha must outlive it.
    const float kept_alpha = alpha_;
    if (!color_saveable_)
        set_color(Sexy::Color(255, 255, 255, 255));
    else
        set_color(color_);
    // Must follow the colour. With a saved alpha of 0.5 and no saved colour, the reset above puts
    // alpha_ at 1; this call brings back 0.5 and sets the colour's alpha to 128.
    if (alpha_saveable_)
        set_alpha(kept_alpha);
    else
        p.float_value("alpha", alpha_,
                      updater<float>(self(), [](RenderableSceneObject& o, float a) { o.set_alpha(a); }));
    if (scale_saveable_)
        set_scale(scale_);
    else
        p.float_value("scale", scale_,
                      updater<float>(self(), [](RenderableSceneObject& o, float s) { o.set_scale(s); }));
    if (draw_mode_saveable_)
        set_draw_mode(draw_mode_);
    else
        p.value("draw_mode", "normal",
                updater<const std::string&>(
                    self(), [](RenderableSceneObject& o, const std::string& t) { o.set_draw_mode_text(t); }));
}

void RenderableSceneObject::set_render_layer_text(const std::string& text)
{
    // Text other than "above_interface", a misspelt one included, means the layer below.
    set_render_layer(text == "above_interface" ? 2 : 0);
}

void RenderableSceneObject::set_draw_mode_text(const std::string& text)
{
    // Unknown text falls back to 0, the normal mode.
    set_draw_mode(text == "additive" ? 1 : text == "multiplicative" ? 2 : 0);
}

void RenderableSceneObject::update(float dt)
{
    // A finished animation changes state first, so the steps below work with the new renderable.
    // check_play_over has to stay last: it may take the object out of its scene, after which
    // nothing of the object may be touched.
    check_next_state();
    controllers_.update(dt);
    drop_finished_particles();
    check_play_over();
}

void RenderableSceneObject::set_waves(const std::string& names)
{
    // The waves in force are told to finish before the new ones are made. waves_ refers to them
    // weakly; the controller list is what keeps them.
    for (const auto& wave : waves_)
        if (auto running = wave.lock())
            running->finish();
    waves_.clear();
    size_t begin = 0;
    // Splits at semicolons and skips empty names: "a;;b" starts two waves, and an empty text makes
    // one pass and starts none. The "<=" lets the last name through without a closing semicolon,
    // and begin = end + 1 then ends the loop.
    while (begin <= names.size()) {
        size_t end = names.find(';', begin);
        if (end == std::string::npos)
            end = names.size();
        const std::string name = names.substr(begin, end - begin);
        if (!name.empty()) {
            auto wave = std::make_shared<RenderableSceneObjectWaveController>(name);
            waves_.push_back(wave);
            add_controller(wave);
        }
        begin = end + 1;
    }
}

void RenderableSceneObject::add_controller(const std::shared_ptr<RenderableSceneObjectController>& controller)
{
    if (!controller)
        return;
    controllers_.add(controller);
    // Set before start, so that the controller can already reach its object there.
    controller->object_ = this;
    controller->start();
}

// Carries out the "next_state" that create_renderable arranged. A renderable whose animation was
// loaded at once is watched for its end directly. One made for an invisible object waits in the
// lazy watch until its animation has loaded, and only then moves to the same end watch.
void RenderableSceneObject::check_next_state()
{
    if (auto lazy = lazy_next_state_watch_.lock()) {
        // The static cast holds because create_renderable, which sets this watch, gives it nothing
        // but renderables of this class.
        auto* animated = static_cast<Animation3dSceneObjectRenderable*>(lazy.get());
        // The object has moved on to another renderable, or this one has ended, so its next state
        // no longer counts.
        if (lazy != renderable_ || lazy->is_dead()) {
            lazy_next_state_watch_.reset();
        } else if (animated->is_loaded() && animated->player()->has_animation()) {
            lazy_next_state_watch_.reset();
            // A looped animation has no end to wait for, so its next state is dropped.
            if (!animated->player()->is_looped()) {
                // The name changes already while the old animation plays, so a game saved in the
                // meantime records the state to come.
                state_ = BasicStrDup(lazy_next_state_);
                next_state_watch_ = lazy;
            }
        }
    }
    auto watched = next_state_watch_.lock();
    if (!watched || watched->is_dead())
        return;
    auto* animated = dynamic_cast<Animation3dSceneObjectRenderable*>(watched.get());
    if (!animated || !animated->animation() || animated->current_time() < animated->length())
        return;
    // Cleared before set_state, which may build another animation with a next state and set this
    // watch anew; clearing afterwards would lose it.
    next_state_watch_.reset();
    // state_ already holds the next name. For example, a "normal" animation of 2 seconds whose
    // next state is "open" reads "open" from its start, and at time 2 this call builds the
    // renderable for it.
    set_state(state_.str());
}

void RenderableSceneObject::detach()
{
    waves_.clear();
    controllers_.clear();
    for (auto& [name, particles] : particle_renderables_)
        if (particles)
            particles->kill();
    particle_renderables_.clear();
    if (renderable_) {
        // The time has to be taken while the renderable still exists, since that is where the
        // running time is read from.
        animation_time_ = saved_animation_time();
        renderable_->kill();
        renderable_.reset();
    }
    // attach and the binding create the holder again when they find none.
    properties_.reset();
}

// Setters

void RenderableSceneObject::set_deep_level(int level)
{
    deep_level_ = level;
    if (renderable_)
        renderable_->set_deep_level(level);
    // The scene is told as well, so the object's place among the others follows its new level.
    if (ObjectScene* scene = object_scene(*this))
        scene->resort_object(*this);
}

void RenderableSceneObject::set_color(const Sexy::Color& color)
{
    color_ = color;
    // The alpha is kept twice, as a fraction here and as 0 to 255 in the colour. Each of the two
    // setters updates both, so setting a colour also replaces an alpha set before.
    alpha_ = color.mAlpha / 255.0f;
    if (renderable_)
        renderable_->set_color(color_);
}

void RenderableSceneObject::set_alpha(float alpha)
{
    // NaN would pass through the clamp, as its comparisons are false, and converting it to an
    // integer is undefined.
    if (std::isnan(alpha))
        return;
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
    // Rounds to the nearest step: 0.5 gives 128, 1 gives 255.
    color_.mAlpha = static_cast<int>(alpha_ * 255.0f + 0.5f);
    if (renderable_)
        renderable_->set_color(color_);
}

void RenderableSceneObject::set_scale(float scale)
{
    // A negative scale becomes 0 and does not mirror the picture.
    scale_ = std::max(scale, 0.0f);
    if (renderable_)
        renderable_->set_scale(scale_, scale_);
}

void RenderableSceneObject::set_angle(float angle) { set_angle(angle, rotation_center_); }

void RenderableSceneObject::set_angle(float angle, const math::Point2<float>& rotation_center)
{
    angle_ = angle;
    rotation_center_ = rotation_center;
    if (renderable_)
        renderable_->set_angle(angle_, rotation_center_.x(), rotation_center_.y());
}

void RenderableSceneObject::set_position(const math::Point2<int>& position)
{
    set_position(math::Point2<float>(static_cast<float>(position.x()), static_cast<float>(position.y())));
}

void RenderableSceneObject::set_position(const math::Point2<float>& position)
{
    position_ = position;
    if (renderable_)
        renderable_->set_position(position_);
}

void RenderableSceneObject::set_draw_mode(int mode)
{
    draw_mode_ = mode;
    if (renderable_)
        renderable_->set_draw_mode(mode);
}

math::Point2<int> RenderableSceneObject::position() const { return round_point(position_); }

// Visibility and input

bool RenderableSceneObject::is_visible() const { return renderable_ ? renderable_->is_visible() : visible_; }

void RenderableSceneObject::set_visible(bool visible)
{
    const bool old = visible_;
    visible_ = visible;
    if (renderable_)
        renderable_->set_visible(visible);
    // Input is held while the object is visible and its animation runs. The call does nothing
    // unless the object's settings ask for that.
    set_input_locked(visible_ && !animation_paused_);
    on_visibility_changed(old);
}

void RenderableSceneObject::on_visibility_changed(bool old_visible)
{
    // A container fader drawn above the object holds a picture of it.
    if (visible_ != old_visible)
        if (ObjectScene* scene = object_scene(*this))
            scene->refresh_container_fader(deep_level_);
}

void RenderableSceneObject::removed()
{
    // An object leaving its scene while it holds the input lock would leave the input locked.
    if (input_locked_)
        set_input_locked(false);
}

void RenderableSceneObject::set_input_locked(bool locked)
{
    // The second test pairs the calls: asking twice for the lock takes it once, so one release is
    // enough.
    if (!disable_input_while_playing_ || locked == input_locked_)
        return;
    ObjectScene* scene = object_scene(*this);
    // The scene is passed the opposite sense, whether input is to be on. If there is no scene or
    // it refuses, input_locked_ stays as it was and a later call tries again.
    if (!scene || !scene->lock_input(!locked, false))
        return;
    input_locked_ = locked;
    on_input_lock_changed(locked);
}

// States and renderable

RenderableSceneObject::Renderable
RenderableSceneObject::create_renderable(const std::shared_ptr<ObjectResources>& resources)
{
    // Chooses the renderable by the kind of resource behind the id: an animation, a picture, or
    // neither. A state other than "normal" has its own node under "states", whose "resource_id"
    // may replace the object's id. An animation that cannot be had falls through to the last case,
    // which gives a label in design mode and an empty renderable in the game, so callers get a
    // renderable in each case.
    std::string id = resource_id();
    const bool normal = state_ == normal_state_name();
    std::shared_ptr<popcap::PopCapPropertyHolder> state_holder;
    if (!normal) {
        state_holder =
            std::make_shared<popcap::PopCapPropertyHolder>(node_path() + "/states/" + state_.str(), scene_name());
        id = state_holder->value("resource_id", id);
    }
    // The normal state reads its keys from the object's own node. This may be null when no holder
    // has been created, hence the tests below.
    popcap::PopCapPropertyHolder* holder = normal ? properties_.get() : state_holder.get();
    const int kind = resources ? resources->kind(id) : ObjectResources::unknown;
    const bool auto_dimensions = in_design_mode() && normal && ReentryGuard::is_free("object_auto_dimensions");
    if (kind == ObjectResources::animation_kind) {
        // An invisible object gets a renderable that loads its animation later, through the
        // loader, which spares the loading here.
        if (!visible_) {
            auto lazy = std::make_shared<Animation3dSceneObjectRenderable>(
                id, deep_level_, std::make_shared<ObjectAnimationLoader>(resources));
            // Its animation is examined once it loads, so that the state still moves on.
            lazy_next_state_ = holder ? holder->value("next_state", "") : std::string();
            lazy_next_state_watch_ = lazy_next_state_.empty() ? nullptr : lazy;
            return lazy;
        }
        std::shared_ptr<popcap::a3d::Animation> animation = resources->animation(id);
        if (animation) {
            // Sizes are worked out only where the data still has 0 by 0, so one set by hand is
            // kept.
            if (auto_dimensions && properties_ &&
                properties_->dimensions_value("dimensions", math::Dimensions2<int>()) == math::Dimensions2<int>()) {
                const float length = animation->length();
                int w = 0, h = 0;
                // Samples the bounds over the whole animation and keeps the largest width and
                // height. A length of 3 is stepped by 0.3 and a length of 0.5 by 0.1; the lower
                // limit of 0.1 also ends the loop after one sample when the length is 0.
                for (float t = 0; t <= length; t += std::max(0.1f, length / 10.0f)) {
                    const auto b = animation->bounds_at(t);
                    w = std::max(w, static_cast<int>(b.right - b.left + 0.5f));
                    h = std::max(h, static_cast<int>(b.bottom - b.top + 0.5f));
                }
                if (properties_->properties())
                    properties_->get_property("dimensions", "", {})
                        ->set_value(std::to_string(w) + "; " + std::to_string(h));
            }
            auto renderable = std::make_shared<Animation3dSceneObjectRenderable>(animation, deep_level_);
            // A looped animation does not end, so a next state would not come due.
            if (!animation->is_looped() && holder) {
                const std::string next = holder->value("next_state", "");
                if (!next.empty()) {
                    // state_ takes the next name at once, and the watch lets check_next_state make
                    // the change when this animation is over.
                    state_ = BasicStrDup(next);
                    next_state_watch_ = renderable;
                }
            }
            return renderable;
        }
    } else if (kind == ObjectResources::picture) {
        // The data may name another shadow; otherwise the path built from the object's name is
        // used.
        const std::string shadow = holder ? holder->value("shadow_id", shadow_path()) : shadow_path();
        auto renderable = std::make_shared<SceneObjectRenderable>(id, shadow, holder, deep_level_,
                                                                  std::make_shared<ObjectImageLoader>(resources));
        if (auto_dimensions && properties_)
            renderable->set_auto_dimensions_target(node_path(), scene_name());
        return renderable;
    }
    if (in_design_mode()) {
        // A red label with the name in white, as wide as the text and as high as the font.
        std::shared_ptr<Sexy::SysFont> font = popcap::get_sys_font("Courier New", 12);
        const std::wstring text = widen_utf8(name_);
        // Without the font each character counts 7 pixels and the height is 14, so "door" gives 28
        // by 14. The lower limit of 1 keeps an empty name from asking for an image without size.
        const int w = std::max(1, font ? font->StringWidth(text) : static_cast<int>(text.size()) * 7);
        const int h = std::max(1, font ? font->GetHeight() : 14);
        auto label = std::make_shared<Sexy::ExtendedMemoryImage>();
        label->Create(w, h);
        uint32_t* bits = label->GetBits();
        std::fill(bits, bits + w * h, 0xFFFF0000u);
        label->BitsChanged();
        if (font) {
            Sexy::Graphics g(label.get());
            font->DrawString(&g, 0, font->GetAscent(), text, Sexy::Color(255, 255, 255), Sexy::Rect());
        }
        return std::make_shared<SceneObjectRenderable>(label, deep_level_);
    }
    auto empty = std::make_shared<EmptySceneObjectRenderable>();
    empty->set_deep_level(deep_level_);
    return empty;
}

// Hands the stored values to a renderable that has just been built. Callers attach the particles
// before it and read the animation settings after it. The visibility comes as a parameter because
// the old renderable's own may differ from the field.
void RenderableSceneObject::apply_settings_to_renderable(bool visible)
{
    set_position(position());
    set_deep_level(deep_level_);
    const bool old = visible_;
    visible_ = visible;
    if (renderable_)
        renderable_->set_visible(visible);
    set_input_locked(visible_ && !animation_paused_);
    on_visibility_changed(old);
    // This also carries the colour over, since set_alpha passes the whole colour to the
    // renderable.
    set_alpha(alpha_);
    set_scale(scale_);
    // The angle, the centre and the draw mode go to the new renderable too, or a turned or blended
    // object would lose them at its first change of state.
    set_angle(angle_, rotation_center_);
    set_draw_mode(draw_mode_);
}

void RenderableSceneObject::set_state(const std::string& state)
{
    state_ = BasicStrDup(state);
    // The new state's animation begins at its start; apply_animation_settings below passes this
    // time on, so it has to be cleared before.
    animation_time_ = 0;
    // Read before the kill, as the renderable may have been shown or hidden apart from the field.
    const bool visible = renderable_ ? renderable_->is_visible() : visible_;
    if (renderable_)
        renderable_->kill();
    ObjectScene* scene = object_scene(*this);
    renderable_ = create_renderable(scene ? scene->scene_resources() : nullptr);
    // The particles follow the new renderable, or they would stay where the old one died.
    reattach_particles();
    apply_settings_to_renderable(visible);
    apply_animation_settings(renderable_);
    // Called last, so an override finds the new renderable complete.
    on_state_changed();
}

// Rebuilds the renderable, because the layer is told to the rest of the game only when a
// renderable is announced. Without a renderable the number is just stored. Unlike a change of
// state, this does not set animation_time_ back to zero.
void RenderableSceneObject::set_render_layer(int layer)
{
    if (layer == render_layer_)
        return;
    render_layer_ = layer;
    if (!renderable_)
        return;
    renderable_->kill();
    ObjectScene* scene = object_scene(*this);
    renderable_ = create_renderable(scene ? scene->scene_resources() : nullptr);
    reattach_particles();
    apply_settings_to_renderable(visible_);
    // During the binding on_start makes this call itself afterwards; a second one here would
    // announce the renderable twice.
    if (!binding_)
        apply_animation_settings(renderable_);
}

// Reads the settings of the animation node, if the renderable is an animation, and then announces
// the renderable to the dispatcher with its layer. start_particles sends its particles through
// here too, for the sake of that last step.
void RenderableSceneObject::apply_animation_settings(const std::shared_ptr<BaseRenderable>& renderable)
{
    if (!renderable)
        return;
    ObjectScene* scene = object_scene(*this);
    if (auto* animated = dynamic_cast<Animation3dSceneObjectRenderable*>(renderable.get())) {
        const std::string id = properties_ ? properties_->manager_id() : scene_name();
        popcap::PopCapPropertyHolder holder(animation_node_path(), id);
        register_view(animation_template);
        play_k_ = holder.float_value("play_k", 1.0f);
        save_animation_time_ = holder.bool_value("save_animation_time", false);
        remove_after_play_over_ = holder.bool_value("remove_after_play_over", false);
        disable_input_while_playing_ = holder.bool_value("disable_input_while_playing", false);
        hide_after_play_over_ = holder.bool_value("hide_after_play_over", false);
        // "start_paused" counts once in the object's life. The flag is saved, so neither a change
        // of state nor a loaded game pauses an animation that has since been started.
        if (!start_paused_applied_) {
            start_paused_applied_ = true;
            if (holder.bool_value("start_paused", false))
                animation_paused_ = true;
        }
        animated->set_paused(animation_paused_);
        // Runs before the keys below are read, so that a converted node takes effect at once.
        if (in_design_mode())
            convert_show_objects_key(holder);
        const bool enabled = holder.bool_value("actions_after_play_over_enabled", false);
        // Emptied even when no actions are enabled, or those of the former state would run at the
        // end of this one.
        actions_after_play_over_.clear();
        if (enabled) {
            const std::string list_path = animation_node_path() + "/actions_after_play_over";
            popcap::PopCapPropertyHolder list(list_path, id);
            const std::string names = list.value("actions", "");
            if (scene && !names.empty())
                scene->read_actions(names, list_path, id, actions_after_play_over_);
        }
        // These settings depend on how far the animation has got, so its time has to be kept even
        // if the data does not ask for it.
        if (remove_after_play_over_ || hide_after_play_over_ || disable_input_while_playing_ || animation_paused_ ||
            enabled)
            save_animation_time_ = true;
        if (save_animation_time_)
            animated->set_time(animation_time_);
        // Being shown again restarts the animation only when its time is not kept.
        animated->set_restart_on_show(!save_animation_time_);
        animated->set_speed(play_k_);
        // Repeated here because "disable_input_while_playing" has only now been read; an earlier
        // call could have had no effect.
        set_input_locked(visible_ && !animation_paused_);
    }
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this))
        dispatcher->dispatch(RenderableAction(renderable, render_layer_, scene ? scene->layer_index() : 0));
}

// Turns the key "show_objects_after_play_over" into the list of actions that replaces it, writing
// to the level data. It is called in design mode only. An old value "door" becomes the enabled
// flag, an action list "show_object" and a node of that name whose "name" is "door".
void RenderableSceneObject::convert_show_objects_key(popcap::PopCapPropertyHolder& holder)
{
    properties::Properties* node = holder.properties();
    std::shared_ptr<properties::Property> key = node ? node->find_property("show_objects_after_play_over") : nullptr;
    if (!key || key->is_converted())
        return;
    const std::string old = key->value().str();
    if (!old.empty()) {
        holder.get_property("actions_after_play_over_enabled", "false", {})->set_value("true");
        popcap::PopCapPropertyHolder list(animation_node_path() + "/actions_after_play_over", holder.manager_id());
        if (list.properties()) {
            // A list that already names actions is left as it stands.
            if (list.value("actions", "").empty())
                list.get_property("actions", "", {})->set_value("show_object");
            popcap::PopCapPropertyHolder show(animation_node_path() + "/actions_after_play_over/show_object",
                                              holder.manager_id());
            show.value("name", old);
        }
    }
    // Flagged whether or not there was a value to carry over.
    key->set_link_flag(true);
}

void RenderableSceneObject::enable_save_animation_time()
{
    if (save_animation_time_)
        return;
    // In design mode the choice is also written to the level data; in the game only the field
    // changes.
    if (in_design_mode() && properties_) {
        popcap::PopCapPropertyHolder holder(animation_node_path(), properties_->manager_id());
        if (holder.properties())
            holder.get_property("save_animation_time", "true", {})->set_value("true");
    }
    save_animation_time_ = true;
}

void RenderableSceneObject::set_animation_time(float t)
{
    // Without this the time would not be kept: saved_animation_time gives 0 while the setting is
    // off.
    enable_save_animation_time();
    animation_time_ = t;
    if (auto* animated = dynamic_cast<Animation3dSceneObjectRenderable*>(renderable_.get()))
        animated->set_time(t);
}

void RenderableSceneObject::set_play_k(float k)
{
    play_k_ = k;
    if (auto* animated = dynamic_cast<Animation3dSceneObjectRenderable*>(renderable_.get()))
        animated->set_speed(k);
}

void RenderableSceneObject::set_animation_paused(bool paused)
{
    // A paused animation has to keep its time, or it would be back at its start after a detach or
    // a load.
    enable_save_animation_time();
    animation_paused_ = paused;
    if (auto* animated = dynamic_cast<Animation3dSceneObjectRenderable*>(renderable_.get()))
        animated->set_paused(paused);
    set_input_locked(visible_ && !paused);
}

// The live renderable knows the time best. The field stands in only while there is no renderable,
// as after detach, and a renderable that is not an animation gives 0.
float RenderableSceneObject::saved_animation_time() const
{
    if (!save_animation_time_)
        return 0;
    if (!renderable_)
        return animation_time_;
    if (auto* animated = dynamic_cast<Animation3dSceneObjectRenderable*>(renderable_.get()))
        return animated->current_time();
    return 0;
}

// Does what the settings ask for when the animation ends: frees the input, runs the actions, then
// removes the object, hides it, or holds it at its last moment. Hidden or paused objects are left
// out, which is also what keeps the end from being handled again at the next frame.
void RenderableSceneObject::check_play_over()
{
    if (!visible_ || animation_paused_ || !renderable_)
        return;
    if (!remove_after_play_over_ && !hide_after_play_over_ && !disable_input_while_playing_ &&
        actions_after_play_over_.empty())
        return;
    auto* animated = dynamic_cast<Animation3dSceneObjectRenderable*>(renderable_.get());
    if (!animated) {
        // A renderable that is no animation has no end to wait for, so the settings of the former
        // one are dropped.
        remove_after_play_over_ = disable_input_while_playing_ = hide_after_play_over_ = false;
        actions_after_play_over_.clear();
        return;
    }
    const float t = animated->current_time();
    const float length = animated->length();
    // A request ends the animation early; otherwise the full length must have passed.
    if (!play_over_requested_ && length > t)
        return;
    set_input_locked(false);
    ObjectScene* scene = object_scene(*this);
    // The actions run before the removal or the hiding, while the object still stands in its
    // scene.
    if (!actions_after_play_over_.empty() && scene)
        scene->execute_action_options(actions_after_play_over_, this);
    if (remove_after_play_over_) {
        // Reset before the removal, after which the object may no longer be used.
        play_over_requested_ = false;
        // The scene's reference goes at the end of this block; nothing of the object is used after.
        logic::SceneObjectPtr keep = owner() ? owner()->remove_object(this) : nullptr;
        return;
    }
    if (hide_after_play_over_) {
        // Hiding goes through the scene's own "hide_object" action, built here as a record: no
        // fading time, and the object stays in the scene.
        auto hide = std::make_shared<NamedProperties>(BasicStrDup(std::string("hide_object")));
        hide->set_text(BasicStrDup(std::string("name")), name_);
        hide->set_text(BasicStrDup(std::string("hide_time")), "0");
        hide->set_text(BasicStrDup(std::string("remove_on_hide")), "false");
        if (scene)
            scene->execute_action_options(ActionList{hide}, this);
        play_over_requested_ = false;
        return;
    }
    // An early end requested at 1 second of a 3 second animation jumps to 3, so that the last
    // picture stands.
    if (length != t)
        set_animation_time(length);
    // The pause makes the test at the top return from the next frame on; without it the actions
    // would run again every frame.
    set_animation_paused(true);
    play_over_requested_ = false;
}

// Particles

void RenderableSceneObject::start_particles(const std::string& name, const ParticleSystemData& data)
{
    ObjectScene* scene = object_scene(*this);
    std::shared_ptr<ObjectResources> resources = scene ? scene->scene_resources() : nullptr;
    std::shared_ptr<Sexy::Image> image = resources ? resources->image(data.image_id) : nullptr;
    const popcap::ParticleSettings description =
        popcap::load_particle_settings(psi_folder() + "/" + data.psi_file + ".psi", image);
    // One level above the object's own, so that the particles have a place of their own next to
    // it.
    auto particles = std::make_shared<ParticlesRenderable>(image, description, deep_level_ + 1);
    particles->attach(renderable_, data.offset);
    particle_renderables_[name] = particles;
    // Announces the particles, which nothing else here does.
    apply_animation_settings(particles);
}

void RenderableSceneObject::add_particles(const std::string& name, const ParticleSystemData& data)
{
    // The description is kept beside the running system: it is what gets saved and what on_start
    // starts from again.
    particles_[name] = data;
    // The map entry is about to be replaced, and a system of the same name left running would no
    // longer be within reach.
    if (auto found = particle_renderables_.find(name); found != particle_renderables_.end() && found->second)
        found->second->kill();
    start_particles(name, data);
}

void RenderableSceneObject::remove_particles(const std::string& name)
{
    particles_.erase(name);
    if (auto found = particle_renderables_.find(name); found != particle_renderables_.end()) {
        if (found->second)
            found->second->kill();
        particle_renderables_.erase(found);
    }
}

std::shared_ptr<ParticlesRenderable> RenderableSceneObject::particles_renderable(const std::string& name) const
{
    auto found = particle_renderables_.find(name);
    return found == particle_renderables_.end() ? nullptr : found->second;
}

void RenderableSceneObject::drop_finished_particles()
{
    for (auto it = particle_renderables_.begin(); it != particle_renderables_.end();) {
        if (!it->second || it->second->is_dead()) {
            // The description goes too, so a finished system is neither saved nor started again.
            // It has to go first, as the name belongs to the entry erased next.
            particles_.erase(it->first);
            it = particle_renderables_.erase(it);
        } else {
            ++it;
        }
    }
}

void RenderableSceneObject::reattach_particles()
{
    for (auto& [name, particles] : particle_renderables_) {
        auto data = particles_.find(name);
        // The offset comes from the description, so the particles keep their place relative to the
        // object.
        if (particles && data != particles_.end())
            particles->attach(renderable_, data->second.offset);
    }
}

math::Point2<int> RenderableSceneObject::hint_anchor()
{
    const math::Point2<int> p = position();
    // The middle of the object's box, in whole pixels: at (100, 50) with a size of 40 by 20 this
    // is (120, 60).
    return {p.x() + dimensions_.width() / 2, p.y() + dimensions_.height() / 2};
}

int RenderableSceneObject::resources_kind() const
{
    // An invisible object flagged to load with its scene is counted among the visible ones.
    return visible_ || load_with_scene_ ? visible_objects_resources : invisible_objects_resources;
}

void RenderableSceneObject::collect_resources(ResourceList& list)
{
    list.emplace_back(BasicStrDup(resource_id()), resources_kind());
    list.emplace_back(BasicStrDup(shadow_path()), resources_kind());
}

std::shared_ptr<Sexy::Image> RenderableSceneObject::full_image() const
{
    ObjectScene* scene = object_scene(*this);
    auto resources = scene ? scene->scene_resources() : nullptr;
    // Goes by the object's name, not its resource name: "key" looks for
    // "full_images/key_full_image".
    return resources ? resources->image("full_images/" + name_ + "_full_image") : nullptr;
}

math::Vector2<int> RenderableSceneObject::full_image_offset() const
{
    if (!properties_)
        return {};
    const math::Point2<int> p = properties_->position_value("full_image_offset", math::Point2<int>());
    return {p.x(), p.y()};
}

// Saved form

void RenderableSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(saved_version);
    save_base(out);
}

// Writes the fields in a fixed order that load repeats step by step. Optional values follow a flag
// and take no room when it is off, so the flag has to come first.
void RenderableSceneObject::save_base(io::OStream& out) const
{
    save_block(out);
    out.write_string(name_);
    out.write_bool(visible_);
    out.write_i32_le(static_cast<int32_t>(particles_.size()));
    for (const auto& [name, data] : particles_) {
        out.write_string(name);
        // A version word for each entry, which load reads and drops.
        out.write_i32_le(0);
        out.write_string(data.image_id);
        out.write_string(data.psi_file);
        out.write_i32_le(data.offset.x());
        out.write_i32_le(data.offset.y());
    }
    out.write_bool(position_saveable_);
    if (position_saveable_) {
        out.write_f32_le(position_.x());
        out.write_f32_le(position_.y());
    }
    out.write_i32_le(dimensions_.width());
    out.write_i32_le(dimensions_.height());
    out.write_bool(visible_bound_);
    out.write_string(sub_scene_);
    out.write_string(state_.str());
    out.write_bool(angle_saveable_);
    if (angle_saveable_) {
        out.write_f32_le(angle_);
        out.write_f32_le(rotation_center_.x());
        out.write_f32_le(rotation_center_.y());
    }
    out.write_bool(deep_level_saveable_);
    // Written whatever the flag says, unlike the values around it; load expects it so from version
    // 11 on.
    out.write_i32_le(deep_level_);
    out.write_bool(color_saveable_);
    if (color_saveable_) {
        out.write_i32_le(0);
        out.write_i32_le(color_.mRed);
        out.write_i32_le(color_.mGreen);
        out.write_i32_le(color_.mBlue);
        out.write_i32_le(color_.mAlpha);
    }
    out.write_bool(alpha_saveable_);
    if (alpha_saveable_)
        out.write_f32_le(alpha_);
    out.write_bool(scale_saveable_);
    if (scale_saveable_)
        out.write_f32_le(scale_);
    out.write_bool(draw_mode_saveable_);
    if (draw_mode_saveable_)
        out.write_i32_le(draw_mode_);
    out.write_bool(save_animation_time_);
    if (save_animation_time_)
        out.write_f32_le(saved_animation_time());
    out.write_bool(animation_paused_);
    out.write_string(resource_name_.str());
    out.write_bool(start_paused_applied_);
}

// Reads the layouts of older versions as well: a field the version does not have is skipped and
// keeps its present value unless a line here sets it. The values go into the fields without the
// setters; the renderable gets them when on_start binds the keys.
void RenderableSceneObject::load(io::IStream& in)
{
    int32_t v = 0;
    in.read_i32_le(v);
    if (v >= 2)
        load_block(in);
    std::string text;
    in.read_string(name_);
    in.read_bool(visible_);
    // Version 14 alone has a byte here. It has no use now but must be read to stay in step.
    if (v == 14) {
        uint8_t ignored = 0;
        in.read_u8(ignored);
    }
    particles_.clear();
    // An entry takes at least 20 bytes: its name, version, image, file and offset.
    const int32_t count = logic::read_list_count(in, 20);
    for (int32_t i = 0; i < count && in.good(); ++i) {
        std::string name;
        ParticleSystemData data;
        int32_t ignored = 0, x = 0, y = 0;
        in.read_string(name);
        in.read_i32_le(ignored);
        in.read_string(data.image_id);
        in.read_string(data.psi_file);
        in.read_i32_le(x);
        in.read_i32_le(y);
        data.offset = {x, y};
        // An entry cut short by a failing stream is not kept.
        if (in.good())
            particles_[name] = data;
    }
    in.read_bool(position_saveable_);
    if (position_saveable_) {
        float x = 0, y = 0;
        in.read_f32_le(x);
        in.read_f32_le(y);
        position_ = bound_point(math::Point2<float>(x, y));
    }
    if (v >= 17) {
        int32_t w = 0, h = 0;
        in.read_i32_le(w);
        in.read_i32_le(h);
        dimensions_ = {w, h};
    }
    in.read_bool(visible_bound_);
    if (v >= 1)
        in.read_string(sub_scene_);
    if (v >= 3) {
        in.read_string(text);
        state_ = BasicStrDup(text);
    }
    if (v >= 4) {
        in.read_bool(angle_saveable_);
        if (angle_saveable_) {
            float a = 0, cx = 0, cy = 0;
            in.read_f32_le(a);
            in.read_f32_le(cx);
            in.read_f32_le(cy);
            angle_ = a;
            rotation_center_ = {cx, cy};
        }
    }
    if (v >= 5) {
        in.read_bool(deep_level_saveable_);
        // Versions 5 to 10 have the level only when the flag is on, later ones in either case.
        if (deep_level_saveable_ || v >= 11)
            in.read_i32_le(deep_level_);
    }
    if (v >= 12) {
        // Set first, so an object without a saved colour turns white and does not keep an earlier
        // one.
        color_ = Sexy::Color(255, 255, 255, 255);
        in.read_bool(color_saveable_);
        if (color_saveable_) {
            int32_t ignored = 0, r = 0, g = 0, b = 0, a = 0;
            in.read_i32_le(ignored);
            in.read_i32_le(r);
            in.read_i32_le(g);
            in.read_i32_le(b);
            in.read_i32_le(a);
            color_ = Sexy::Color(r, g, b, a);
        }
    }
    if (v >= 6) {
        in.read_bool(alpha_saveable_);
        // Only the fraction is read; the colour's own alpha is brought in line when
        // bind_visual_keys calls set_alpha.
        if (alpha_saveable_)
            in.read_f32_le(alpha_);
    }
    if (v >= 10) {
        in.read_bool(scale_saveable_);
        if (scale_saveable_)
            in.read_f32_le(scale_);
    }
    if (v >= 13) {
        in.read_bool(draw_mode_saveable_);
        if (draw_mode_saveable_)
            in.read_i32_le(draw_mode_);
    }
    if (v >= 7) {
        in.read_bool(save_animation_time_);
        if (save_animation_time_)
            in.read_f32_le(animation_time_);
    }
    if (v >= 8)
        in.read_bool(animation_paused_);
    // Before version 9 there was no separate resource name, and the object's name served for both.
    resource_name_ = BasicStrDup(name_);
    if (v >= 9) {
        in.read_string(text);
        resource_name_ = BasicStrDup(text);
    }
    if (v >= 16)
        in.read_bool(start_paused_applied_);
}

} // namespace tovak::popcap_game::kr_engine
