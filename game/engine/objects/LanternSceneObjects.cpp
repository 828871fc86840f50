/*
 * Draws darkness that a ray at the pointer clears, and ultraviolet pictures that show only under
 * that ray. A switch object sets its flag on custom actions; the lit scene objects hear the same
 * actions but only mark themselves dirty, and their next update finds the switch and passes its
 * state to the renderable. At draw time the renderable builds a copy of the picture whose alpha is
 * weighted by the ray's. Action handlers reach their object through a weak pointer to a cell that
 * the destructor sets to null, so a late action does nothing.
 */
#include "game/engine/objects/LanternSceneObjects.h"

#include "game/engine/base/data/EngineConstants.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/objects_local.h"

#include "game/logic/BaseInputHandler.h"

#include "properties/Properties.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "sexy/MemoryImage.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <algorithm>
#include <cmath>

namespace tovak::popcap_game::kr_engine {

namespace {

const char* const ray_id = "lantern/lantern_ray";
const char* const darkness_settings = "root/common/darkness";

// The top byte of a 32-bit pixel is its alpha. Callers bring x and y into the image's range first.
uint32_t alpha_at(Sexy::MemoryImage& image, int x, int y) { return image.GetBits()[y * image.GetWidth() + x] >> 24; }

// The first object of class T in the scene's order, or null; the scene keeps ownership.
template <class T>
T* first_of(const logic::BaseScene& scene)
{
    for (size_t i = 0; i < scene.objects_count(); ++i)
        if (auto* found = dynamic_cast<T*>(scene.object_at(unsigned(i)).get()))
            return found;
    return nullptr;
}

} // namespace

// The switches

LanternSwitchSceneObject::LanternSwitchSceneObject(const char* on_action, const char* off_action)
    : on_action_(on_action), off_action_(off_action), self_(std::make_shared<LanternSwitchSceneObject*>(this))
{}

LanternSwitchSceneObject::~LanternSwitchSceneObject() { *self_ = nullptr; }

void LanternSwitchSceneObject::save(io::OStream& out) const
{
    out.write_i32_le(0);
    out.write_bool(on_);
}

// The action names are not in the block, since the derived class's constructor gives them; only
// the flag is restored.
void LanternSwitchSceneObject::load(io::IStream& in)
{
    io::read_block_version(in, class_name(), 0);
    in.read_bool(on_);
}

void LanternSwitchSceneObject::attach()
{
    // A repeated attach replaces the old registration, and without a dispatcher none is left.
    registrator_.reset();
    logic::ActionDispatcher* dispatcher = dispatcher_of(*this);
    if (!dispatcher)
        return;
    registrator_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher);
    std::weak_ptr<LanternSwitchSceneObject*> self = self_;
    registrator_->add(logic::actions::custom_action(), [self](const logic::BaseAction& action) {
        auto cell = self.lock();
        if (!cell || !*cell)
            return;
        const std::string name = static_cast<const logic::CustomActionEvent&>(action).properties.name.str();
        if (name == (*cell)->on_action_)
            (*cell)->on_ = true;
        else if (name == (*cell)->off_action_)
            (*cell)->on_ = false;
    });
}

void LanternSwitchSceneObject::detach() { registrator_.reset(); }

// The lit picture

LanternLitRenderable::LanternLitRenderable(Kind kind, std::shared_ptr<Sexy::Image> image, int deep_level)
    : SceneObjectRenderable(image, deep_level), kind_(kind), source_(std::move(image))
{}

void LanternLitRenderable::set_ray(std::shared_ptr<Sexy::Image> ray, float scale)
{
    ray_ = std::move(ray);
    ray_scale_ = scale;
    // A new ray or scale makes the copy stale even when the pointer has not moved.
    built_ = false;
}

void LanternLitRenderable::set_lantern_on(bool on)
{
    // Setting the same state again keeps the copy already built.
    if (on_ != on)
        built_ = false;
    on_ = on;
}

math::Point2<int> LanternLitRenderable::pointer() const
{
    auto handler = handler_.lock();
    return handler ? handler->current_position() : math::Point2<int>(0, 0);
}

void LanternLitRenderable::rebuild(const math::Point2<int>& at)
{
    // Set before the early return below, so that a missing ray is not tried again at each draw,
    // but only after the pointer, the ray or the lantern state changes.
    built_ = true;
    built_at_ = at;
    overlaps_ = false;
    auto* source = dynamic_cast<Sexy::MemoryImage*>(source_.get());
    auto* ray = dynamic_cast<Sexy::MemoryImage*>(ray_.get());
    // A ray of zero width or height would make the divisions by rw and rh divide by zero. Here
    // overlaps_ stays false, so lit_image answers null and nothing is drawn.
    if (!source || !ray || ray->GetWidth() <= 0 || ray->GetHeight() <= 0) {
        lit_.reset();
        return;
    }
    const int w = source->GetWidth(), h = source->GetHeight();
    const float scale = kind_ == Kind::darkness ? ray_scale_ : 1.0f;
    const float rw = float(ray->GetWidth()) * scale, rh = float(ray->GetHeight()) * scale;
    // The ray's top-left in the picture's pixels.
    const math::Point2<int> origin = int_position();
    // With a ray 200 wide at scale 1.5, rw is 300; a pointer at x 400 over a picture at x 100
    // gives left = 300 - 150 = 150.
    const float left = float(at.x() - origin.x()) - rw / 2, top = float(at.y() - origin.y()) - rh / 2;
    // The copy is reused between rebuilds and made anew only when the picture's size differs.
    if (!lit_ || lit_->GetWidth() != w || lit_->GetHeight() != h)
        lit_ = std::make_shared<Sexy::MemoryImage>(w, h);
    const uint32_t* in = source->GetBits();
    uint32_t* out = lit_->GetBits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t pixel = in[y * w + x];
            // Samples at the pixel's centre; u and v run from 0 to 1 across the stretched ray and
            // fall outside that range beyond it.
            const float u = (float(x) + 0.5f - left) / rw, v = (float(y) + 0.5f - top) / rh;
            const bool under = u >= 0 && u < 1 && v >= 0 && v < 1;
            uint32_t alpha = 0;
            if (kind_ == Kind::darkness) {
                // Clamping repeats the ray's edge: with left 150 and rw 300, pixel x 0 has u of
                // about -0.498, which gives column -100 of a 200 wide ray and so column 0.
                const int rx = std::clamp(int(std::floor(u * float(ray->GetWidth()))), 0, ray->GetWidth() - 1);
                const int ry = std::clamp(int(std::floor(v * float(ray->GetHeight()))), 0, ray->GetHeight() - 1);
                // Integer division cuts the fraction off: alpha 200 under ray alpha 130 gives
                // 26000 / 255 = 101, where the ultraviolet branch rounds to 102.
                alpha = (pixel >> 24) * alpha_at(*ray, rx, ry) / 255;
                overlaps_ = true;
            } else if (under) {
                // u is not negative here, so the cast rounds down; min guards against a product
                // that float rounding lifts to the full width.
                const int rx = std::min(int(u * float(ray->GetWidth())), ray->GetWidth() - 1);
                const int ry = std::min(int(v * float(ray->GetHeight())), ray->GetHeight() - 1);
                alpha = uint32_t(double(pixel >> 24) * double(alpha_at(*ray, rx, ry)) / 255.0 + 0.5);
                overlaps_ = true;
            }
            out[y * w + x] = (alpha << 24) | (pixel & 0x00FFFFFFu);
        }
    // The pixels were written in place, so the image must be told that they changed.
    lit_->BitsChanged();
}

std::shared_ptr<Sexy::Image> LanternLitRenderable::lit_image()
{
    // When off, darkness shows the untouched picture itself and ultraviolet shows nothing; neither
    // needs a copy.
    if (!on_)
        return kind_ == Kind::darkness ? source_ : nullptr;
    const math::Point2<int> at = pointer();
    if (!built_ || at != built_at_)
        rebuild(at);
    return overlaps_ ? lit_ : nullptr;
}

void LanternLitRenderable::draw(Sexy::Graphics& g)
{
    std::shared_ptr<Sexy::Image> shown = lit_image();
    if (!shown)
        return;
    // The base draws whatever image it holds, so the lit copy replaces it there. The unlit picture
    // stays in source_, from which each rebuild starts; otherwise the ray's alpha would be applied
    // again and again.
    set_image(shown);
    SceneObjectRenderable::draw(g);
}

// The darkness and ultraviolet objects

template <class Switch, LanternLitRenderable::Kind kind>
void LanternLitSceneObject<Switch, kind>::save(io::OStream& out) const
{
    out.write_i32_le(0);
    RenderableSceneObject::save(out);
}

// Reads in the order save writes: this class's own version, then the base's block.
template <class Switch, LanternLitRenderable::Kind kind>
void LanternLitSceneObject<Switch, kind>::load(io::IStream& in)
{
    io::read_block_version(in, this->class_name(), 0);
    RenderableSceneObject::load(in);
}

template <class Switch, LanternLitRenderable::Kind kind>
void LanternLitSceneObject<Switch, kind>::attach()
{
    RenderableSceneObject::attach();
    if constexpr (kind == LanternLitRenderable::Kind::darkness) {
        if (in_design_mode()) {
            // Offers the common key in the property editor.
            popcap::PopCapPropertyHolder common(darkness_settings, ids::common_property_manager_id);
            common.float_value("lantern_scale", 1.0f);
        }
        // The object's own "lantern_scale", else the common one of the darkness settings.
        std::weak_ptr<LanternLitSceneObject*> self = lit_self_;
        // The updater holds the cell weakly, so a later change of the value is written only while
        // the object exists.
        auto updater = std::make_shared<properties::PropertyValueUpdater<float>>([self](float v) {
            if (auto cell = self.lock(); cell && *cell)
                (*cell)->lantern_scale_ = v;
        });
        // The object's own key wins, and the common holder is then dropped; otherwise that holder
        // is kept until detach, and the scale is 1 when neither has the key.
        popcap::PopCapPropertyHolder* own = properties().get();
        if (own && own->properties() && own->properties()->find_property(std::string("lantern_scale"))) {
            scale_holder_.reset();
            lantern_scale_ = own->float_value("lantern_scale", 1.0f, updater);
        } else {
            scale_holder_ =
                std::make_shared<popcap::PopCapPropertyHolder>(darkness_settings, ids::common_property_manager_id);
            lantern_scale_ =
                scale_holder_->properties() && scale_holder_->properties()->find_property(std::string("lantern_scale"))
                    ? scale_holder_->float_value("lantern_scale", 1.0f, updater)
                    : 1.0f;
        }
    }
    // Makes the next update read the switch even if no action comes, as when a load has restored
    // it as on.
    lantern_dirty_ = true;
    registrator_.reset();
    if (logic::ActionDispatcher* dispatcher = dispatcher_of(*this)) {
        registrator_ = std::make_shared<logic::PacketActionRegistrator>(dispatcher);
        std::weak_ptr<LanternLitSceneObject*> self = lit_self_;
        registrator_->add(logic::actions::custom_action(), [self](const logic::BaseAction& action) {
            auto cell = self.lock();
            if (!cell || !*cell)
                return;
            const std::string name = static_cast<const logic::CustomActionEvent&>(action).properties.name.str();
            const bool dark = kind == LanternLitRenderable::Kind::darkness;
            // Only marks the object: the switch listens for the same action and may handle it
            // later than this handler, so its flag is read in update.
            if (name == (dark ? "lantern_on" : "ultra_violet_on") ||
                name == (dark ? "lantern_off" : "ultra_violet_off"))
                (*cell)->lantern_dirty_ = true;
        });
    }
}

template <class Switch, LanternLitRenderable::Kind kind>
void LanternLitSceneObject<Switch, kind>::detach()
{
    RenderableSceneObject::detach();
    registrator_.reset();
    scale_holder_.reset();
}

template <class Switch, LanternLitRenderable::Kind kind>
void LanternLitSceneObject<Switch, kind>::update(float dt)
{
    RenderableSceneObject::update(dt);
    // Without an owner the mark stays set, so the state is still read once the object is in a
    // scene.
    if (!lantern_dirty_ || !owner())
        return;
    lantern_dirty_ = false;
    // A scene without the matching switch counts as having the lantern off.
    const Switch* lantern = first_of<Switch>(*owner());
    if (lit_renderable_)
        lit_renderable_->set_lantern_on(lantern && lantern->is_on());
}

template <class Switch, LanternLitRenderable::Kind kind>
RenderableSceneObject::Renderable
LanternLitSceneObject<Switch, kind>::create_renderable(const std::shared_ptr<ObjectResources>& resources)
{
    std::shared_ptr<Sexy::Image> image = resources ? resources->image(resource_id()) : nullptr;
    lit_renderable_ = std::make_shared<LanternLitRenderable>(kind, image, deep_level());
    if (ObjectScene* scene = object_scene(*this))
        lit_renderable_->set_input_handler(scene->scene_input_handler());
    lit_renderable_->set_ray(resources ? resources->image(ray_id) : nullptr, lantern_scale_);
    // The lantern's state is handed on at the next update.
    lantern_dirty_ = true;
    return lit_renderable_;
}

// The member templates are defined in this source file, so each pair of switch and kind in use
// must be instantiated here; a new pair needs its own line to link.
template class LanternLitSceneObject<LanternSceneObject, LanternLitRenderable::Kind::darkness>;
template class LanternLitSceneObject<UltraVioletLanternSceneObject, LanternLitRenderable::Kind::ultra_violet>;

} // namespace tovak::popcap_game::kr_engine
