#include "game/engine/scripting/LuaRenderableWrapperBase.h"

#include "game/engine/objects/Animation3dSceneObjectRenderable.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/engine/objects/SceneObjectRenderableInterface.h"
#include "game/engine/support/SpotsPanelSceneObjectRenderable.h"
#include "game/engine/support/TextSceneObjectRenderable.h"
#include "game/logic/Actions.h"

#include "media/ExtendedMemoryImage.h"
#include "resources/LinkedImage.h"
#include "sexy/Graphics.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

LuaRenderableWrapperBase::LuaRenderableWrapperBase(std::shared_ptr<SceneObjectRenderableInterface> drawable)
{
    set_drawable(drawable);
}

void LuaRenderableWrapperBase::set_drawable(const std::shared_ptr<SceneObjectRenderableInterface>& drawable)
{
    drawable_ = drawable;
    if (!drawable)
        return;
    position_ = drawable->position();
    alpha_ = drawable->alpha();
    scale_ = drawable->scale();
    angle_ = drawable->angle();
    rotation_center_ = drawable->rotation_center();
    color_ = drawable->color();
    visible_ = drawable->is_visible();
}

void LuaRenderableWrapperBase::set_position(const math::Point2<float>& p)
{
    position_ = p;
    if (auto d = drawable())
        d->set_position(p);
}

void LuaRenderableWrapperBase::set_alpha(float alpha)
{
    alpha_ = alpha;
    if (auto d = drawable())
        d->set_alpha(alpha);
}

void LuaRenderableWrapperBase::set_scale(float scale)
{
    scale_ = scale;
    if (auto d = drawable())
        d->set_scale(scale, scale);
}

void LuaRenderableWrapperBase::set_angle(float angle, const math::Point2<float>& centre)
{
    angle_ = angle;
    rotation_center_ = centre;
    if (auto d = drawable())
        d->set_angle(angle, centre.x(), centre.y());
}

void LuaRenderableWrapperBase::show(float)
{
    visible_ = true;
    if (auto d = drawable())
        d->set_visible(true);
}

void LuaRenderableWrapperBase::hide(float)
{
    visible_ = false;
    if (auto d = drawable())
        d->set_visible(false);
}

void LuaRenderableWrapperBase::set_color(const Sexy::Color& color)
{
    color_ = color;
    if (auto d = drawable())
        d->set_color(color);
}

void LuaRenderableWrapperBase::set_draw_mode(int mode)
{
    draw_mode_ = mode;
    if (auto d = drawable())
        d->set_draw_mode(mode);
}

void LuaRenderableWrapperBase::set_color_operation(int operation)
{
    color_operation_ = operation;
    if (auto d = drawable())
        d->set_color_operation(operation);
}

void LuaRenderableWrapperBase::set_alpha_operation(int operation)
{
    alpha_operation_ = operation;
    if (auto d = drawable())
        d->set_alpha_operation(operation);
}

void LuaRenderableWrapperBase::remove()
{
    removed_ = true;
    if (auto d = drawable())
        d->kill();
    drawable_.reset();
}

bool LuaRenderableWrapperBase::exist() const
{
    const auto d = drawable();
    return d && !d->is_dead();
}

namespace {

// A new picture of the image's size with the image drawn into it at (0, 0).
std::shared_ptr<Sexy::ExtendedMemoryImage> copy_of(Sexy::Image& image)
{
    auto copy = std::make_shared<Sexy::ExtendedMemoryImage>();
    const int w = image.GetWidth(), h = image.GetHeight();
    copy->Create(w, h);
    std::fill(copy->GetBits(), copy->GetBits() + w * h, 0u);
    copy->BitsChanged();
    Sexy::Graphics g(copy.get());
    g.DrawImage(&image, 0, 0);
    return copy;
}

} // namespace

void LuaRenderableWrapper::apply_image(const math::Point2<float>& point, const std::string& image)
{
    auto* picture = dynamic_cast<SceneObjectRenderable*>(drawable().get());
    if (!picture || !images_)
        return;
    const std::shared_ptr<Sexy::Image> source = images_(image);
    const std::shared_ptr<Sexy::Image> own = images_(resource_);
    std::shared_ptr<Sexy::Image> target = picture->image();
    if (!source || !own || !target)
        return;
    if (target == own)
        target = copy_of(*own);
    {
        Sexy::Graphics g(target.get());
        g.DrawImage(source.get(), static_cast<int>(std::lround(point.x())), static_cast<int>(std::lround(point.y())));
    }
    picture->set_image(target);
}

LuaImageRenderableWrapper::LuaImageRenderableWrapper(std::shared_ptr<Sexy::Image> image,
                                                     logic::ActionDispatcher* dispatcher)
{
    if (!image)
        return;
    auto drawable = std::make_shared<SceneObjectRenderable>(std::move(image), 0);
    set_drawable(drawable);
    if (dispatcher)
        dispatcher->dispatch(RenderableAction(drawable, 0, 0));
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
