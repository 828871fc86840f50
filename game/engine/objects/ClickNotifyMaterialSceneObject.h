#pragma once
// A material object that calls its owner's callback after every click (after every handler of
// "click_material_object" has run). The callback is not saved; its owner sets it again.
#include "game/engine/objects/MaterialSceneObject.h"

#include <functional>

namespace tovak::popcap_game::kr_engine {

class ClickNotifyMaterialSceneObject : public MaterialSceneObject {
public:
    using ClickCallback = std::function<void(const math::Point2<int>&)>;

    ClickNotifyMaterialSceneObject() = default;
    ClickNotifyMaterialSceneObject(const std::string& name, int deep_level) : MaterialSceneObject(name, deep_level) {}

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override
    {
        return "class tovak::popcap_game::kr_engine::ClickNotifyMaterialSceneObject";
    }
    void on_click(const math::Point2<int>& point) override;

    void set_click_callback(ClickCallback callback) { click_callback_ = std::move(callback); }

private:
    ClickCallback click_callback_;
};

// The dark veil of a zoom scene: a screen-sized translucent black area behind every other object,
// hit everywhere, whose click asks the game to hide the zoom scene with a fade.
class ZoomSceneFaderSceneObject : public MaterialSceneObject {
public:
    ZoomSceneFaderSceneObject();
    // The veil's darkness: an alpha of 150.
    static constexpr float dim_alpha() { return 150.0f / 255.0f; }

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::ZoomSceneFaderSceneObject"; }
    // The holder of the objects scripts make: the default manager, not the scene's.
    std::shared_ptr<popcap::PopCapPropertyHolder> create_property_holder() override;
    Renderable create_renderable(const std::shared_ptr<ObjectResources>& resources) override;
    bool inside(const math::Point2<int>&) override { return true; }
    void on_click(const math::Point2<int>& point) override;
};

} // namespace tovak::popcap_game::kr_engine
