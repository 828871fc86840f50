/*
 * Keeps what a script wants of one drawn element and applies it to a renderable that is made anew
 * at each attach and may be gone between calls. The setters store their value first and pass it on
 * only if the weak pointer still locks, so attach can rebuild the look from the stored fields.
 * attach takes the object from the subclass's create_renderable and hands it to the dispatcher;
 * detach kills it. Timed calls of show and hide set up a fade that moves only when update_effects
 * is called. After remove, attach does nothing.
 */
#include "game/engine/scripting/LuaRenderableWrapperBase.h"

#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/SceneObjectRenderableInterface.h"
#include "game/engine/support/SpotsPanelSceneObjectRenderable.h"
#include "game/engine/support/TextSceneObjectRenderable.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"
#include "game/logic/ObjectTree.h"
#include "game/scripting/TextUtilities.h"
#include "resources/GameResources.h"

#include "media/ExtendedMemoryImage.h"
#include "resources/LinkedImage.h"
#include "resources/ResourceLookup.h"
#include "sexy/Graphics.h"
#include "tovak/Math.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/Skin.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

// Carries one renderable among the interface's controls: it updates and draws it, and wants no input.
class RenderableControl : public popcap::Control {
public:
    // The control shares ownership of the renderable, which therefore lives at least as long as
    // the control does.
    explicit RenderableControl(std::shared_ptr<BaseRenderable> renderable) : renderable_(std::move(renderable))
    {
        const auto size = popcap::Skin::screen_size();
        set_dimensions(math::Dimensions2<int>(size.x(), size.y()));
    }
    void update(float seconds) override { renderable_->do_update(seconds); }
    void draw(Sexy::Graphics& g) override { renderable_->draw_if_visible(g); }

private:
    std::shared_ptr<BaseRenderable> renderable_;
};

// Rounds to the nearest byte: 0.5 gives 128.0 and so 128. The range is checked before the cast,
// because casting a float outside the byte's range is undefined: -0.2 ends as 0 and 1.2 as 255.
// The negated test also sends a NaN to 0.
uint8_t alpha_byte(float alpha)
{
    const float byte = alpha * 255.0f + 0.5f;
    if (!(byte > 0.0f))
        return 0;
    return byte >= 255.0f ? 255 : static_cast<uint8_t>(byte);
}

Sexy::Color to_sexy(const LuaColor& c) { return Sexy::Color(c.red(), c.green(), c.blue(), c.alpha()); }

} // namespace

LuaRenderableWrapperBase::~LuaRenderableWrapperBase() = default;

void LuaRenderableWrapperBase::set_position(const math::Point2<float>& p)
{
    position_ = p;
    if (auto r = drawable())
        r->set_position(p);
}

void LuaRenderableWrapperBase::set_alpha(float alpha)
{
    alpha_ = alpha;
    // attach passes on color_ and not alpha_, so the alpha has to be stored in the colour as well.
    color_ = LuaColor(255, 255, 255, alpha_byte(alpha));
    if (auto r = drawable())
        r->set_alpha(alpha);
}

void LuaRenderableWrapperBase::set_color(const LuaColor& color)
{
    color_ = color;
    // Keeps alpha_ in step, since the fades start from it: an alpha byte of 51 becomes 0.2.
    alpha_ = static_cast<float>(color.alpha()) / 255.0f;
    if (auto r = drawable())
        r->set_color(to_sexy(color));
}

void LuaRenderableWrapperBase::set_scale(float scale)
{
    scale_ = scale;
    if (auto r = drawable())
        r->set_scale(scale, scale);
}

void LuaRenderableWrapperBase::set_deep_level(int deep_level)
{
    deep_level_ = deep_level;
    if (auto r = drawable())
        r->set_deep_level(deep_level);
}

void LuaRenderableWrapperBase::set_rotation(float angle, const math::Point2<float>& centre)
{
    angle_ = angle;
    rotation_center_ = centre;
    if (auto r = drawable())
        r->set_angle(angle, centre.x(), centre.y());
}

void LuaRenderableWrapperBase::set_draw_mode(int mode)
{
    draw_mode_ = mode;
    if (auto r = drawable())
        r->set_draw_mode(mode);
}

void LuaRenderableWrapperBase::set_color_op(int operation)
{
    color_operation_ = operation;
    if (auto r = drawable())
        r->set_color_operation(operation);
}

void LuaRenderableWrapperBase::set_alpha_op(int operation)
{
    alpha_operation_ = operation;
    if (auto r = drawable())
        r->set_alpha_operation(operation);
}

void LuaRenderableWrapperBase::set_render_layer(int layer, int sub_layer)
{
    // Has to go before attach, which picks the interface whenever a priority is set. Without a
    // live renderable the new layer is only stored and counts at the next attach.
    interface_priority_.reset();
    render_layer_ = layer;
    sub_layer_ = sub_layer;
    if (exist()) {
        finish_effects_and_detach();
        attach();
    }
}

void LuaRenderableWrapperBase::attach_to_interface(int priority)
{
    interface_priority_ = std::make_shared<int>(priority);
    if (exist()) {
        // Running fades are brought to their end first, so the new renderable starts with the
        // final alpha and visibility.
        finish_effects_and_detach();
        attach();
    }
}

void LuaRenderableWrapperBase::show(float time)
{
    if (time <= 0) {
        visible_ = true;
        if (auto r = drawable())
            r->set_visible(true);
        return;
    }
    // A timed show cancels a running hide and goes on from the alpha reached so far. A show
    // already running is left alone, so repeated calls do not restart it.
    hide_.reset();
    if (show_ || (visible_ && alpha_ == 1.0f))
        return;
    const float start = visible_ ? alpha_ : 0.0f;
    // The time is scaled by the distance left, which keeps the speed the same: show(2) on a
    // visible element at alpha 0.25 takes 2 × 0.75 = 1.5 seconds. A hidden element starts from 0
    // whatever its stored alpha.
    const float duration = time * (1.0f - start);
    show_ = std::make_shared<ShowHideData>(ShowHideData{start, 1.0f, duration, duration});
    // The call with 0 takes the immediate branch above: it makes the element visible and leaves
    // the fade just stored in place. The starting alpha then follows, so a hidden element comes in
    // from clear.
    show(0);
    set_alpha(start);
}

void LuaRenderableWrapperBase::hide(float time)
{
    if (time <= 0) {
        visible_ = false;
        if (auto r = drawable())
            r->hide();
        return;
    }
    show_.reset();
    if (hide_ || !visible_)
        return;
    // Scaled like the show's time: hide(2) at alpha 0.5 lasts 1 second. The element stays visible
    // until update_effects finishes the fade.
    const float duration = time * alpha_;
    hide_ = std::make_shared<ShowHideData>(ShowHideData{alpha_, 0.0f, duration, duration});
}

void LuaRenderableWrapperBase::update_effects(float elapsed)
{
    // Held here: the alpha's setter may not drop the fade from under its own step.
    if (const std::shared_ptr<ShowHideData> fade = show_) {
        fade->remaining -= elapsed;
        if (fade->remaining > 0) {
            // Linear between start and end by the share of time gone. A hide from 0.5 over 1
            // second has 0.75 left after 0.25 seconds, so the alpha is 0.25 × (0 - 0.5) + 0.5 =
            // 0.375.
            set_alpha((1 - fade->remaining / fade->duration) * (fade->end - fade->start) + fade->start);
        } else {
            // The last step sets the end value itself, so a long frame cannot carry the alpha past
            // it.
            set_alpha(fade->end);
            show_.reset();
        }
    }
    if (const std::shared_ptr<ShowHideData> fade = hide_) {
        fade->remaining -= elapsed;
        if (fade->remaining > 0) {
            set_alpha((1 - fade->remaining / fade->duration) * (fade->end - fade->start) + fade->start);
        } else {
            set_alpha(fade->end);
            // The immediate hide clears visible_ but does not touch hide_, so the fade has to be
            // dropped separately or it would run again at the next update.
            hide(0);
            hide_.reset();
        }
    }
}

void LuaRenderableWrapperBase::attach()
{
    if (removed_)
        return;
    // Takes down the previous renderable first, so that a repeated attach does not leave two of
    // them on screen.
    detach();
    const std::shared_ptr<SceneObjectRenderableInterface> made = create_renderable();
    if (!made)
        return;
    // The member is weak, so until the dispatcher passes the renderable on, the local pointer is
    // what keeps it alive. With no dispatcher it is lost on return, and exist answers false.
    renderable_ = made;
    made->set_deep_level(deep_level_);
    made->set_position(position_);
    made->set_color(to_sexy(color_));
    made->set_scale(scale_, scale_);
    made->set_angle(angle_, rotation_center_.x(), rotation_center_.y());
    made->set_draw_mode(draw_mode_);
    made->set_color_operation(color_operation_);
    made->set_alpha_operation(alpha_operation_);
    if (!visible_)
        made->hide();
    logic::ActionDispatcher* dispatcher = actions_dispatcher();
    if (!dispatcher)
        return;
    if (interface_priority_) {
        auto control = std::make_shared<RenderableControl>(made);
        // The action carries a bare pointer, so the wrapper has to own the control until detach
        // has taken it from its parent.
        interface_control_ = control;
        dispatcher->dispatch(AttachControlAction(control.get(), 1, *interface_priority_));
    } else {
        dispatcher->dispatch(RenderableAction(made, render_layer_, sub_layer_));
    }
}

void LuaRenderableWrapperBase::detach()
{
    // Locked before the member is cleared: the renderable stays valid through kill, while the
    // wrapper already reports no drawable.
    const std::shared_ptr<SceneObjectRenderableInterface> live = drawable();
    renderable_.reset();
    if (live && !live->is_dead())
        live->kill();
    if (interface_control_) {
        // Leaves the parent before the wrapper's share is dropped, as the parent was given only a
        // bare pointer.
        interface_control_->remove_from_parent();
        interface_control_.reset();
    }
}

void LuaRenderableWrapperBase::finish_effects_and_detach()
{
    if (const std::shared_ptr<ShowHideData> fade = show_) {
        // The fade is taken off before its end value is applied, so showing and hiding answer
        // false from here on. The setters need the renderable still attached to reach it, hence
        // detach comes last.
        show_.reset();
        set_alpha(fade->end);
    }
    if (const std::shared_ptr<ShowHideData> fade = hide_) {
        hide_.reset();
        set_alpha(fade->end);
        hide(0);
    }
    detach();
}

void LuaRenderableWrapperBase::remove()
{
    if (removed_)
        return;
    // Unlike finish_effects_and_detach, this drops the fades where they stand: an element removed
    // at alpha 0.4 keeps 0.4 as its last value.
    detach();
    show_.reset();
    hide_.reset();
    removed_ = true;
}

math::Dimensions2<int> LuaRenderableWrapperBase::dimensions() const
{
    const auto r = drawable();
    return r ? r->dimensions() : math::Dimensions2<int>(0, 0);
}

bool LuaRenderableWrapperBase::inside(const math::Point2<float>& p) const
{
    const auto r = drawable();
    return r && r->hit_test(math::round_point(p));
}

bool LuaRenderableWrapperBase::exist() const
{
    const auto r = drawable();
    // A killed renderable can still be locked while its layer holds it, so the pointer alone does
    // not prove it alive.
    return r && !r->is_dead();
}

namespace {

// A new picture of the image's size with the image drawn into it at (0, 0).
std::shared_ptr<Sexy::ExtendedMemoryImage> copy_of(Sexy::Image& image)
{
    auto copy = std::make_shared<Sexy::ExtendedMemoryImage>();
    const int w = image.GetWidth(), h = image.GetHeight();
    copy->Create(w, h);
    // Drawing blends over what is there, so the pixels start at 0, fully clear, and BitsChanged
    // tells the picture that they were written directly.
    std::fill(copy->GetBits(), copy->GetBits() + w * h, 0u);
    copy->BitsChanged();
    Sexy::Graphics g(copy.get());
    g.DrawImage(&image, 0, 0);
    return copy;
}

} // namespace

LuaRenderableWrapper::LuaRenderableWrapper(logic::BaseGame* game, std::string resource)
    : game_(game), resource_(std::move(resource))
{}

LuaRenderableWrapper::LuaRenderableWrapper(KestrelRoadScene* scene, std::string resource)
    : scene_(scene), resource_(std::move(resource))
{}

namespace {

logic::ActionDispatcher* dispatcher_of(logic::BaseGame* game)
{
    // A game without a session has no dispatcher, and attach then places nothing.
    return game && game->session() ? &game->session()->actions_dispatcher() : nullptr;
}

} // namespace

std::shared_ptr<SceneObjectRenderableInterface> LuaRenderableWrapper::create_renderable()
{
    std::shared_ptr<popcap::a3d::Animation> animation;
    std::shared_ptr<Sexy::Image> image;
    if (scene_) {
        if (const auto& resources = scene_->resources()) {
            // Inside the scene's group of its scripts' loads: define_resource_groups puts what it
            // learned beside the visible objects, so that at the next entries the loading threads
            // have the picture before the script asks for it.
            const popcap::GroupScope learned(script_resource_group_name(scene_->name()));
            // As with the game's pictures below: a picture of the scene, loaded with its groups,
            // would otherwise be read anew as an animation on the main thread.
            if (resources->kind(resource_) != ObjectResources::picture)
                animation = resources->animation(resource_);
            // The picture is the fallback, asked for only when no animation came back.
            if (!animation)
                image = resources->image(resource_);
        }
    } else if (game_ && game_->session()) {
        if (const auto& resources = game_->session()->resources()) {
            // A picture's id is not asked for as an animation: that would load its file anew as
            // one, on the main thread, every time the renderable is made.
            ResourceDescription found;
            // Only an id known to be something other than an animation skips the animation lookup;
            // an unknown id is still tried as both.
            const bool picture = resources->find_data(resource_, found) && found.kind != ResourceKind::animation;
            if (!picture)
                animation = resources->animation(resource_);
            if (!animation)
                image = resources->image(resource_);
        }
    }
    if (animation)
        return std::make_shared<Animation3dSceneObjectRenderable>(std::move(animation), deep_level());
    if (image)
        return std::make_shared<SceneObjectRenderable>(std::move(image), deep_level());
    return nullptr;
}

logic::ActionDispatcher* LuaRenderableWrapper::actions_dispatcher() const
{
    return dispatcher_of(scene_ ? scene_->owner() : game_);
}

std::shared_ptr<Sexy::Image> LuaRenderableWrapper::owner_image(const std::string& id) const
{
    // A scene's wrapper looks only in the scene's resources and does not fall back to the game's,
    // even when the scene has none.
    if (scene_)
        return scene_->resources() ? scene_->resources()->image(id) : nullptr;
    if (game_ && game_->session() && game_->session()->resources())
        return game_->session()->resources()->image(id);
    return nullptr;
}

void LuaRenderableWrapper::release()
{
    // The base kills the renderable and marks the wrapper removed. With both owners null
    // afterwards, owner_image finds nothing and apply_image returns early.
    LuaRenderableWrapperBase::release();
    game_ = nullptr;
    scene_ = nullptr;
}

void LuaRenderableWrapper::apply_image(const math::Point2<float>& point, const std::string& image)
{
    auto* picture = dynamic_cast<SceneObjectRenderable*>(drawable().get());
    if (!picture)
        return;
    const std::shared_ptr<Sexy::Image> source = owner_image(image);
    const std::shared_ptr<Sexy::Image> own = owner_image(resource_);
    std::shared_ptr<Sexy::Image> target = picture->image();
    if (!source || !own || !target)
        return;
    // Compared by pointer: the first call finds the shared picture and copies it, later ones find
    // the private copy, so drawn pictures add up. A new attach starts from the resource's picture
    // again.
    if (target == own)
        target = copy_of(*own);
    {
        // The block ends the drawing before the picture is handed over. lround takes halves away
        // from zero: 10.5 becomes 11 and -10.5 becomes -11.
        Sexy::Graphics g(target.get());
        g.DrawImage(source.get(), static_cast<int>(std::lround(point.x())), static_cast<int>(std::lround(point.y())));
    }
    picture->set_image(target);
}

std::shared_ptr<SceneObjectRenderableInterface> LuaImageRenderableWrapper::create_renderable()
{
    if (!image_)
        return nullptr;
    // Each attach shows the same picture object, without a copy.
    return std::make_shared<SceneObjectRenderable>(image_, deep_level());
}

void set_animation_texture(LuaRenderableWrapperBase& target, const std::string& part,
                           const LuaRenderableWrapperBase& source)
{
    auto* animated = dynamic_cast<Animation3dSceneObjectRenderable*>(target.drawable().get());
    if (!animated || !animated->animation())
        return;
    const std::shared_ptr<SceneObjectRenderableInterface> from = source.drawable();
    std::shared_ptr<Sexy::Image> picture;
    if (auto* text = dynamic_cast<TextSceneObjectRenderable*>(from.get())) {
        text->render_to_image();
        picture = text->image();
    } else if (auto* panel = dynamic_cast<SpotsPanelSceneObjectRenderable*>(from.get())) {
        // Marking the panel stale and updating it by 0 seconds redraws its picture now without
        // moving its time on.
        panel->invalidate();
        panel->update(0);
        picture = panel->image();
        // The picture views the panel's render target: the texture is the whole target, at full resolution.
        if (const auto* view = dynamic_cast<const Sexy::LinkedImage*>(picture.get()); view && view->parent())
            picture = view->parent();
    }
    if (picture)
        animated->player()->set_texture_override(part, copy_of(*picture));
}

// Names are matched exactly, case included, so "Additive" falls through to 0.
int renderable_draw_mode(const std::string& name)
{
    if (name == "additive")
        return 1;
    if (name == "multiplicative")
        return 2;
    if (name == "replace")
        return 3;
    return 0;
}

int renderable_color_operation(const std::string& name)
{
    // The select names count for the alpha alone: "select_arg_1" given here yields modulate.
    return name == "diffuse_alpha" ? LuaRenderableWrapperBase::blend_diffuse_alpha : LuaRenderableWrapperBase::modulate;
}

int renderable_alpha_operation(const std::string& name)
{
    if (name == "select_arg_1")
        return LuaRenderableWrapperBase::select_arg_1;
    if (name == "select_arg_2")
        return LuaRenderableWrapperBase::select_arg_2;
    return LuaRenderableWrapperBase::modulate;
}

} // namespace tovak::popcap_game::kr_engine
