/*
 * Gives two material objects their saved form and their answer to a click. Their save and load put
 * one integer before the base class's block and skip it on the way back. One object runs the
 * base's click handling and then its callback; the veil instead asks the object scene to hide the
 * zoom scene, and draws as a black rectangle of the application's size.
 */
#include "game/engine/objects/ClickNotifyMaterialSceneObject.h"

#include "game/engine/objects/SceneObjectPropHolders.h"

#include "game/engine/objects/ColorSceneObjectRenderable.h"
#include "game/engine/objects/objects_local.h"

#include "sexy/SexyAppBase.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <climits>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

void save_wrapped(const MaterialSceneObject& object, io::OStream& out)
{
    out.write_i32_le(0);
    // The qualified call bypasses virtual dispatch; a plain save() would enter the override that
    // called this function and recurse without end.
    object.MaterialSceneObject::save(out);
}

void load_wrapped(MaterialSceneObject& object, io::IStream& in)
{
    int32_t ignored = 0;
    // The number is not looked at, but it must be read so that the base's load starts at its own
    // first byte.
    in.read_i32_le(ignored);
    object.MaterialSceneObject::load(in);
}

} // namespace

void ClickNotifyMaterialSceneObject::save(io::OStream& out) const { save_wrapped(*this, out); }
void ClickNotifyMaterialSceneObject::load(io::IStream& in) { load_wrapped(*this, in); }

void ClickNotifyMaterialSceneObject::on_click(const math::Point2<int>& point)
{
    MaterialSceneObject::on_click(point);
    if (click_callback_)
        click_callback_(point);
}

ZoomSceneFaderSceneObject::ZoomSceneFaderSceneObject() : MaterialSceneObject("zoom_scene_fader", INT_MIN) {}

void ZoomSceneFaderSceneObject::save(io::OStream& out) const { save_wrapped(*this, out); }
void ZoomSceneFaderSceneObject::load(io::IStream& in) { load_wrapped(*this, in); }

RenderableSceneObject::Renderable ZoomSceneFaderSceneObject::create_renderable(const std::shared_ptr<ObjectResources>&)
{
    // Rounds to nearest: 150 / 255 * 255 may come out a hair below 150 in float, and a bare cast
    // would then give 149.
    const int alpha = static_cast<int>(std::floor(dim_alpha() * 255.0f + 0.5f));
    const int w = Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mWidth : 0;
    const int h = Sexy::gSexyAppBase ? Sexy::gSexyAppBase->mHeight : 0;
    auto veil = std::make_shared<ColorSceneObjectRenderable>();
    veil->set_fill_color(Sexy::Color(0, 0, 0, alpha));
    veil->set_dimensions(math::Dimensions2<int>(w, h));
    veil->set_deep_level(deep_level());
    return veil;
}

void ZoomSceneFaderSceneObject::on_click(const math::Point2<int>& point)
{
    (void)point;
    if (ObjectScene* scene = object_scene(*this))
        scene->hide_zoom_scene(scene_name(), "fade");
}

std::shared_ptr<popcap::PopCapPropertyHolder> ZoomSceneFaderSceneObject::create_property_holder()
{
    return std::make_shared<RenderableSceneObjectPropHolder>(node_path(), *this);
}

} // namespace tovak::popcap_game::kr_engine
