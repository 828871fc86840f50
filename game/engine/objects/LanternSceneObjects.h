#pragma once
// Darkness and ultraviolet light. Each hidden-object scene has a lantern switch and an ultraviolet
// lantern switch, off at first, that actions turn on and off. A darkness object lays a picture of
// darkness over the scene; while the lantern is on, the lantern ray, centred on the pointer and
// scaled by "lantern_scale", takes the darkness away around it. An ultraviolet object shows its
// picture only while the ultraviolet lantern is on, and only under the ray.
#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/logic/Actions.h"

#include <memory>
#include <string>

namespace Sexy {
class MemoryImage;
}
namespace tovak::popcap_game::logic {
class BaseInputHandler;
}

namespace tovak::popcap_game::kr_engine {

// A lantern switch: on and off by two custom actions; draws nothing.
class LanternSwitchSceneObject : public logic::BaseSceneObject {
public:
    LanternSwitchSceneObject(const char* on_action, const char* off_action);
    ~LanternSwitchSceneObject() override;

    void save(io::OStream& out) const override; // int32 0, then the flag
    void load(io::IStream& in) override;
    void attach() override;
    void detach() override;

    bool is_on() const { return on_; }

private:
    std::string on_action_, off_action_;
    bool on_ = false;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
    std::shared_ptr<LanternSwitchSceneObject*> self_;
};

class LanternSceneObject : public LanternSwitchSceneObject {
public:
    LanternSceneObject() : LanternSwitchSceneObject("lantern_on", "lantern_off") {}
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::LanternSceneObject"; }
};

class UltraVioletLanternSceneObject : public LanternSwitchSceneObject {
public:
    UltraVioletLanternSceneObject() : LanternSwitchSceneObject("ultra_violet_on", "ultra_violet_off") {}
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::UltraVioletLanternSceneObject";
    }
};

// The picture of a darkness or ultraviolet object, lit by the ray at the pointer of the scene's
// input handler. Darkness: off, the picture as it is; on, each pixel's alpha times the ray's alpha
// at that point (the ray stretched to its size times the scale, its edge repeated beyond it).
// Ultraviolet: off, nothing; on, alpha = picture alpha times ray alpha / 255 + 0.5 under the ray
// and 0 beyond it, and nothing when the ray misses the picture. The lit copy is rebuilt only when
// the pointer has moved.
class LanternLitRenderable : public SceneObjectRenderable {
public:
    enum class Kind { darkness, ultra_violet };
    LanternLitRenderable(Kind kind, std::shared_ptr<Sexy::Image> image, int deep_level);

    void set_input_handler(std::weak_ptr<logic::BaseInputHandler> handler) { handler_ = std::move(handler); }
    void set_ray(std::shared_ptr<Sexy::Image> ray, float scale);
    void set_lantern_on(bool on);
    bool lantern_on() const { return on_; }
    float ray_scale() const { return ray_scale_; }
    void draw(Sexy::Graphics& g) override;
    // The copy drawn while the lantern is on; empty when nothing is drawn.
    std::shared_ptr<Sexy::Image> lit_image();

private:
    math::Point2<int> pointer() const;
    void rebuild(const math::Point2<int>& pointer);

    Kind kind_;
    std::shared_ptr<Sexy::Image> source_;
    std::shared_ptr<Sexy::Image> ray_;
    std::shared_ptr<Sexy::MemoryImage> lit_;
    float ray_scale_ = 1.0f;
    bool on_ = false;
    bool built_ = false;
    bool overlaps_ = false;
    math::Point2<int> built_at_{0, 0};
    std::weak_ptr<logic::BaseInputHandler> handler_;
};
using DarknessSceneObjectRenderable = LanternLitRenderable;
using UltraVioletSceneObjectRenderable = LanternLitRenderable;

// A darkness or ultraviolet picture that follows its scene's lantern switch of the given class.
template <class Switch, LanternLitRenderable::Kind kind>
class LanternLitSceneObject : public RenderableSceneObject {
public:
    LanternLitSceneObject() : lit_self_(std::make_shared<LanternLitSceneObject*>(this)) {}
    LanternLitSceneObject(const std::string& name, int deep_level)
        : RenderableSceneObject(name, deep_level), lit_self_(std::make_shared<LanternLitSceneObject*>(this))
    {}
    ~LanternLitSceneObject() override { *lit_self_ = nullptr; }

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    void update(float dt) override;
    void attach() override;
    void detach() override;
    Renderable create_renderable(const std::shared_ptr<ObjectResources>& resources) override;

    float lantern_scale() const { return lantern_scale_; }
    const std::shared_ptr<LanternLitRenderable>& lit_renderable() const { return lit_renderable_; }

private:
    std::shared_ptr<LanternLitRenderable> lit_renderable_;
    float lantern_scale_ = 1.0f;
    bool lantern_dirty_ = true;
    std::shared_ptr<logic::PacketActionRegistrator> registrator_;
    std::shared_ptr<popcap::PopCapPropertyHolder> scale_holder_;
    std::shared_ptr<LanternLitSceneObject*> lit_self_;
};

class DarknessSceneObject : public LanternLitSceneObject<LanternSceneObject, LanternLitRenderable::Kind::darkness> {
public:
    using LanternLitSceneObject::LanternLitSceneObject;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::DarknessSceneObject"; }
};

class UltraVioletSceneObject
    : public LanternLitSceneObject<UltraVioletLanternSceneObject, LanternLitRenderable::Kind::ultra_violet> {
public:
    using LanternLitSceneObject::LanternLitSceneObject;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::UltraVioletSceneObject"; }
};

} // namespace tovak::popcap_game::kr_engine
