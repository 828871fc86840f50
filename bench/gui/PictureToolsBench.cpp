// The toolkit's picture tools: the 3 x 3 box blur of a whole 1280 x 768 screen picture (the scene's
// fade and fish-eye pictures), and a particle emitter set of 20 sparkles stepped and drawn per frame.
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/Rand.h"
#include "tovak/popcap/gui/ImageBlur.h"
#include "tovak/popcap/gui/ParticleEmitterSet.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace tovak::popcap;

void BM_BlurScreen(benchmark::State& state)
{
    Sexy::MemoryImage source(1280, 768), destination(1280, 768);
    uint32_t* bits = source.GetBits();
    for (int i = 0; i < 1280 * 768; ++i)
        bits[i] = uint32_t(i) * 2654435761u;
    for (auto _ : state) {
        blur_image(source, destination);
        benchmark::DoNotOptimize(destination.GetBits()[640]);
    }
    state.SetItemsProcessed(state.iterations() * 1280 * 768);
}
BENCHMARK(BM_BlurScreen)->Unit(benchmark::kMillisecond);

void BM_EmitterSetFrame(benchmark::State& state)
{
    Sexy::SRand(3);
    auto spark = std::make_shared<Sexy::MemoryImage>(7, 7);
    for (int i = 0; i < 49; ++i)
        spark->GetBits()[i] = 0xFFFFFFFF;
    ParticleSettings s;
    s.emission = 200;
    s.lifetime = -1;
    s.particle_life_min = 0.5f;
    s.particle_life_max = 1.5f;
    s.spread = 6.28f;
    s.speed_min = 0.5f;
    s.speed_max = 1.5f;
    s.size_start = 1;
    s.size_end = 0.2f;
    for (int c = 0; c < 4; ++c)
        s.color_start[c] = s.color_end[c] = 1;
    ParticleEmitterSet set(0);
    for (int i = 0; i < 20; ++i)
        set.add(spark, s, float(60 * i), 300);
    Sexy::MemoryImage screen(1280, 768);
    Sexy::Graphics g(&screen);
    set.update(2); // full of particles before timing
    for (auto _ : state) {
        set.update(1.0f / 60);
        set.draw(g);
    }
}
BENCHMARK(BM_EmitterSetFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
