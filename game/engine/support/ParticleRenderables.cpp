/*
 * Drives two particle effects through emitter sets that each renderable steps and draws itself.
 * The attached effect moves a single emitter along with its target, while the trail adds a new
 * emitter at the target's centre on each update. Both take their deep level from the target where
 * it applies, and kill themselves once their emitters have run out.
 */
#include "game/engine/support/ParticleRenderables.h"

#include "game/engine/objects/SceneObjectRenderable.h"
#include "game/logic/Paths.h"
#include "game/render/ImageRenderable.h"

#include "tovak/popcap/gui/Loaders.h"

namespace tovak::popcap_game::kr_engine {

namespace {
constexpr float emitter_rate = 100; // fixed steps per second
}

ParticlesRenderable::ParticlesRenderable(std::shared_ptr<Sexy::Image> image,
                                         const popcap::ParticleSettings& description, int deep_level)
    : image_(std::move(image)), manager_(emitter_rate)
{
    set_deep_level(deep_level);
    emitter_ = manager_.add(image_, description, 0, 0);
}

ParticlesRenderable::~ParticlesRenderable() = default;

void ParticlesRenderable::attach(std::weak_ptr<SceneObjectRenderableInterface> target, const math::Point2<int>& offset)
{
    target_ = std::move(target);
    offset_ = offset;
    if (const auto t = target_.lock()) {
        const math::Point2<int> p = t->int_position();
        position_ = {p.x() + offset_.x(), p.y() + offset_.y()};
        // emitter_ is a plain pointer to an emitter held by manager_, so its presence in the set
        // is checked before use.
        if (emitter_ && manager_.contains(emitter_))
            emitter_->move_to(float(position_.x()), float(position_.y()), false);
    }
}

// The emitter is moved before the set is stepped, so the step works from the new position. Once
// the target is dead or gone, position and level stay as they were and the particles play out.
void ParticlesRenderable::update(float dt)
{
    if (const auto t = target_.lock(); t && !t->is_dead()) {
        const math::Point2<int> p = t->int_position();
        position_ = {p.x() + offset_.x(), p.y() + offset_.y()};
        if (emitter_ && manager_.contains(emitter_))
            emitter_->move_to(float(position_.x()), float(position_.y()), false);
        set_deep_level(t->deep_level() + 1);
    }
    manager_.update(dt);
    if (!manager_.has_emitters())
        kill();
}

void ParticlesRenderable::draw(Sexy::Graphics& g)
{
    const auto t = target_.lock();
    // A hidden or unready target hides the particles, though update keeps stepping them; without a
    // target they are drawn.
    if (!t || (t->is_visible() && t->is_ready()))
        manager_.draw(g);
}

TakeItemParticlesRenderable::TakeItemParticlesRenderable(const std::shared_ptr<popcap::ImageLoader>& images,
                                                         std::weak_ptr<ImageRenderable> target, int placement)
    : target_(std::move(target)), placement_(placement), manager_(emitter_rate)
{
    image_ = images ? images->load("particles/sick_star_2") : nullptr;
    if (!image_) {
        kill();
        return;
    }
    description_ = popcap::load_particle_settings(psi_folder() + "/take_item.psi", image_);
    if (const auto t = target_.lock())
        t->do_update(0);
}

TakeItemParticlesRenderable::~TakeItemParticlesRenderable() = default;

void TakeItemParticlesRenderable::update(float dt)
{
    const auto t = target_.lock();
    // Nothing sets emitting_ again, so the trail ends for good here and only the emitters already
    // added live on.
    if (!t || t->is_dead())
        emitting_ = 0;
    if (t) {
        if (placement_ == 0)
            set_deep_level(t->deep_level() - 1);
        else if (placement_ == 1)
            set_deep_level(t->deep_level() + 1);
    }
    if (emitting_ && t) {
        const math::Point2<float> c = t->visual_centre();
        // One emitter is added per update whatever dt is, so the trail's density follows the
        // update rate.
        manager_.add(image_, description_, c.x(), c.y());
    }
    manager_.update(dt);
    // An empty set alone is not the end, as more emitters can follow while emitting_ is set.
    if (!emitting_ && !manager_.has_emitters())
        kill();
}

void TakeItemParticlesRenderable::draw(Sexy::Graphics& g) { manager_.draw(g); }

} // namespace tovak::popcap_game::kr_engine
