#pragma once
// The invisible anchor of an object shown in several places at once: it draws nothing and is never
// hit, and owns its phantoms, the objects named after it with "_phantom_" and a number from 1 that
// show its picture at their own places. Removing the owner removes its phantoms at the scene's next
// update.
#include "game/engine/objects/EmptySceneObjectRenderable.h"
#include "game/engine/objects/ObjectGroups.h"
#include "game/engine/objects/RenderableSceneObject.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap_game::kr_engine {

class PhantomOwnerSceneObject : public RenderableSceneObject, public PhantomKeeper {
public:
    // Follows its owner's place and alpha, at a size of 1 by 1.
    class PhantomRenderable : public EmptySceneObjectRenderable {
    public:
        explicit PhantomRenderable(PhantomOwnerSceneObject* owner) : owner_(owner) {}
        math::Point2<int> int_position() const override { return owner_ ? owner_->position() : math::Point2<int>(); }
        math::Point2<float> position() const override { return owner_ ? owner_->position_f() : math::Point2<float>(); }
        float alpha() const override { return owner_ ? owner_->alpha() : 1.0f; }
        Sexy::Color color() const override { return Sexy::Color(255, 255, 255, int(alpha() * 255 + 0.5f)); }
        void forget_owner() { owner_ = nullptr; }

    private:
        PhantomOwnerSceneObject* owner_;
    };

    PhantomOwnerSceneObject() = default;
    PhantomOwnerSceneObject(const std::string& name, int deep_level) : RenderableSceneObject(name, deep_level) {}
    ~PhantomOwnerSceneObject() override;

    void save(io::OStream& out) const override;
    void load(io::IStream& in) override;
    const char* class_name() const override { return "class tovak::popcap_game::kr_engine::PhantomOwnerSceneObject"; }
    void removed() override;
    Renderable create_renderable(const std::shared_ptr<ObjectResources>& resources) override;

    void add_phantom(const std::shared_ptr<RenderableSceneObject>& phantom) override { phantoms_.push_back(phantom); }
    int phantom_count() const { return static_cast<int>(phantoms_.size()); }
    const std::weak_ptr<RenderableSceneObject>& phantom_at(size_t index) const;
    static std::string phantom_name(const std::string& owner, int index);
    static const std::string& phantom_separator();

private:
    std::vector<std::weak_ptr<RenderableSceneObject>> phantoms_;
    std::weak_ptr<PhantomRenderable> renderable_;
};

} // namespace tovak::popcap_game::kr_engine
