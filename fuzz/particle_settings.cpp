// ".psi" particle records, then an emitter run on them for a few steps.
#include "tovak/popcap/Particles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tovak::popcap::ParticleSettings settings;
    tovak::popcap::parse_particle_settings(data, size, settings);
    if (settings.emission > 10000)
        settings.emission = 10000; // more only slows the fuzzing down; the emitter caps at 500 alive
    tovak::popcap::ParticleEmitter emitter(settings, 60);
    emitter.set_track_bounds(true);
    emitter.start();
    for (int i = 0; i < 8; ++i) {
        emitter.move_to(float(i), float(i), i % 2 == 0);
        emitter.simulate(0.05f);
    }
    return 0;
}
