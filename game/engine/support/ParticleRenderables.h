#pragma once
// Particle effects in the render layers: particles attached to a scene object's renderable at an
// offset, and the trail of a taken item while its picture flies off. Each owns its emitter set.
#include "game/render/BaseRenderable.h"

#include "tovak/Point2.h"
#include "tovak/popcap/Particles.h"
#include "tovak/popcap/gui/ParticleEmitterSet.h"

#include <memory>

namespace Sexy {
class Image;
}
namespace tovak::popcap {
class ImageLoader;
}
namespace tovak::popcap_game {
class ImageRenderable;
}

namespace tovak::popcap_game::kr_engine {

class SceneObjectRenderableInterface;

class ParticlesRenderable : public BaseRenderable {
public:
    // One emitter of the description with the image, at (0, 0).
    ParticlesRenderable(std::shared_ptr<Sexy::Image> image, const popcap::ParticleSettings& description,
                        int deep_level);
    ~ParticlesRenderable() override;

    // Follows the target at the offset from its integer position.
    void attach(std::weak_ptr<SceneObjectRenderableInterface> target, const math::Point2<int>& offset);
    const math::Point2<int>& emitter_position() const { return position_; }
    const popcap::ParticleEmitterSet& emitters() const { return manager_; }

    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;

private:
    std::shared_ptr<Sexy::Image> image_;
    popcap::ParticleEmitter* emitter_ = nullptr;
    std::weak_ptr<SceneObjectRenderableInterface> target_;
    math::Point2<int> offset_{0, 0};
    math::Point2<int> position_{0, 0};
    popcap::ParticleEmitterSet manager_;
};

class TakeItemParticlesRenderable : public BaseRenderable {
public:
    // Placement 0: one deep level below the target, 1: one above, other values keep the level.
    // Reads "take_item.psi" of the particle folder and the image "particles/sick_star_2"; without
    // that image it kills itself at once.
    TakeItemParticlesRenderable(const std::shared_ptr<popcap::ImageLoader>& images,
                                std::weak_ptr<ImageRenderable> target, int placement);
    ~TakeItemParticlesRenderable() override;

    bool emitting() const { return emitting_ != 0; }
    const popcap::ParticleEmitterSet& emitters() const { return manager_; }

    void update(float dt) override;
    void draw(Sexy::Graphics& g) override;

private:
    std::weak_ptr<ImageRenderable> target_;
    int placement_;
    popcap::ParticleEmitterSet manager_;
    popcap::ParticleSettings description_;
    std::shared_ptr<Sexy::Image> image_;
    uint8_t emitting_ = 1;
};

} // namespace tovak::popcap_game::kr_engine
