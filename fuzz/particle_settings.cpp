// ".psi" particle records, then an emitter run on them for a few steps and drawn after each. A
// record that reads writes back a record that reads as the same settings.
#include "tovak/popcap/Particles.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::shared_ptr<Sexy::MemoryImage> particle = [] {
        auto image = std::make_shared<Sexy::MemoryImage>();
        image->Create(4, 4);
        std::fill(image->GetBits(), image->GetBits() + 16, 0xFFFFFFFFu);
        return image;
    }();
    static Sexy::MemoryImage target;
    if (target.mWidth == 0)
        target.Create(32, 32);

    tovak::popcap::ParticleSettings settings;
    settings.image = particle;
    if (tovak::popcap::parse_particle_settings(data, size, settings)) {
        const std::vector<uint8_t> written = tovak::popcap::particle_settings_bytes(settings);
        tovak::popcap::ParticleSettings again;
        if (!tovak::popcap::parse_particle_settings(written.data(), written.size(), again) ||
            tovak::popcap::particle_settings_bytes(again) != written)
            std::abort();
    }
    if (settings.emission > 10000)
        settings.emission = 10000; // more only slows the fuzzing down; the emitter caps at 500 alive
    tovak::popcap::ParticleEmitter emitter(settings, 60);
    emitter.set_track_bounds(true);
    emitter.set_additive(size % 2 == 0);
    emitter.start();
    Sexy::Graphics g(&target);
    for (int i = 0; i < 8; ++i) {
        emitter.move_to(float(i), float(i), i % 2 == 0);
        emitter.simulate(0.05f);
        emitter.draw(g);
    }
    emitter.update(0.5f);
    return 0;
}
