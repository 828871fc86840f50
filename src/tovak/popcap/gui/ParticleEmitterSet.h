#pragma once
// A fixed-capacity set of particle emitters that share one position, advance together in fixed
// steps of 0.01 seconds (at most one second's worth per update), draw together, and leave the set
// by themselves once finished with no live particle left.
#include "tovak/popcap/Particles.h"

#include <array>
#include <memory>

namespace Sexy {
class Graphics;
class Image;
} // namespace Sexy

namespace tovak::popcap {

class ParticleEmitterSet {
public:
    static constexpr int capacity = 100;
    static constexpr float step = 0.01f;
    static constexpr float max_pending = 1.0f;

    // Every emitter the set makes gets this rate (fixed steps per second, 0 for none).
    explicit ParticleEmitterSet(float emitter_rate);
    ParticleEmitterSet(const ParticleEmitterSet&) = delete;
    ParticleEmitterSet& operator=(const ParticleEmitterSet&) = delete;
    ~ParticleEmitterSet();

    // A new emitter drawing the source image, started at the start point and drawn moved by the
    // set's position; null when the set is full. It draws additively unless the definition's blend
    // mode is alpha blending (bit 17 of its stored first word). The set owns the emitter.
    ParticleEmitter* add(std::shared_ptr<Sexy::Image> source, ParticleSettings definition, float start_x,
                         float start_y);
    // A step that is not a finite number is left out.
    void update(float seconds);
    void draw(Sexy::Graphics& g);
    // Moves the drawing of every emitter, present and later.
    void set_position(float x, float y);
    bool contains(const ParticleEmitter* emitter) const;
    bool has_emitters() const { return count_ > 0; }
    int count() const { return count_; }
    ParticleEmitter* emitter(int index) const
    {
        return index >= 0 && index < count_ ? emitters_[size_t(index)].get() : nullptr;
    }
    // Deletes the emitter when it is in the set; the last one takes its place.
    void remove(const ParticleEmitter* emitter);
    void clear();

private:
    void remove_at(int index);

    float pending_ = 0;
    float emitter_rate_;
    int count_ = 0;
    float x_ = 0, y_ = 0;
    std::array<std::unique_ptr<ParticleEmitter>, capacity> emitters_;
};

// Whether an emitter of the definition draws additively: unless bit 17 of its stored first word
// (the particle editor's alpha-blending mode) is set.
bool draws_additively(const ParticleSettings& definition);

} // namespace tovak::popcap
