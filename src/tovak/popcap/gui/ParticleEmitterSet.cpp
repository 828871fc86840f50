/*
 * Keeps emitters packed in the first count_ slots and advances them on a fixed time step. Time
 * passed to update gathers in pending_ and is spent in whole steps, and an emitter that has ended
 * is deleted during the step that finds it so. A pointer from add is therefore good only until a
 * later update, remove or clear deletes its emitter; contains can be asked first.
 */
#include "tovak/popcap/gui/ParticleEmitterSet.h"

#include "sexy/Image.h"

#include <cmath>

namespace tovak::popcap {

namespace {
constexpr uint32_t alpha_blend_bit = 1u << 17;
}

bool draws_additively(const ParticleSettings& definition) { return (definition.blend_word & alpha_blend_bit) == 0; }

ParticleEmitterSet::ParticleEmitterSet(float emitter_rate) : emitter_rate_(emitter_rate) {}

ParticleEmitterSet::~ParticleEmitterSet() = default;

ParticleEmitter* ParticleEmitterSet::add(std::shared_ptr<Sexy::Image> source, ParticleSettings definition,
                                         float start_x, float start_y)
{
    if (count_ == capacity)
        return nullptr;
    const bool additive = draws_additively(definition);
    definition.image = std::move(source);
    auto emitter = std::make_unique<ParticleEmitter>(definition, emitter_rate_);
    emitter->set_additive(additive);
    emitter->restart_at(start_x, start_y);
    emitter->set_draw_offset(x_, y_);
    emitters_[size_t(count_)] = std::move(emitter);
    return emitters_[size_t(count_++)].get();
}

void ParticleEmitterSet::update(float seconds)
{
    if (!std::isfinite(seconds)) // would leave the pending time no number, and the set still
        return;
    // The rest is carried over: 0.025 seconds run two steps and leave about 0.005 for the next
    // call.
    pending_ += seconds;
    if (pending_ > max_pending)
        pending_ = max_pending;
    while (pending_ >= step) {
        pending_ -= step;
        for (int i = 0; i < count_;) {
            ParticleEmitter& e = *emitters_[size_t(i)];
            e.update(step);
            if (e.state() == -2 && e.live_count() == 0)
                remove_at(i); // the moved emitter is looked at next
            else
                ++i;
        }
    }
}

void ParticleEmitterSet::draw(Sexy::Graphics& g)
{
    for (int i = 0; i < count_; ++i)
        emitters_[size_t(i)]->draw(g);
}

void ParticleEmitterSet::set_position(float x, float y)
{
    x_ = x;
    y_ = y;
    for (int i = 0; i < count_; ++i)
        emitters_[size_t(i)]->set_draw_offset(x, y);
}

// Compares addresses without following the pointer, so one whose emitter is already deleted may be
// passed. A later emitter at the same address would match.
bool ParticleEmitterSet::contains(const ParticleEmitter* emitter) const
{
    for (int i = 0; i < count_; ++i)
        if (emitters_[size_t(i)].get() == emitter)
            return true;
    return false;
}

void ParticleEmitterSet::remove(const ParticleEmitter* emitter)
{
    for (int i = 0; i < count_; ++i)
        if (emitters_[size_t(i)].get() == emitter) {
            remove_at(i);
            return;
        }
}

// Fills the gap with the last emitter, so the drawing order may change. For the last index the
// slot is moved onto itself, which leaves it as it was, and the reset then deletes it.
void ParticleEmitterSet::remove_at(int index)
{
    --count_;
    emitters_[size_t(index)] = std::move(emitters_[size_t(count_)]);
    emitters_[size_t(count_)].reset();
}

void ParticleEmitterSet::clear()
{
    for (int i = 0; i < count_; ++i)
        emitters_[size_t(i)].reset();
    count_ = 0;
}

} // namespace tovak::popcap
