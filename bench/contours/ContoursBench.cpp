// The outline of a 256 x 256 picture (an opaque disc with a soft edge), depth 10, outside, beside
// the GUI's 3 x 3 blur of the same picture.
#include "game/render/ContourImages.h"

#include "media/ExtendedMemoryImage.h"
#include "tovak/popcap/gui/ImageBlur.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace {

std::shared_ptr<Sexy::ExtendedMemoryImage> disc_picture()
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(256, 256);
    uint32_t* bits = image->GetBits();
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const float d = std::hypot(float(x) - 128, float(y) - 128);
            const float a = std::clamp((110.0f - d) / 4.0f, 0.0f, 1.0f);
            bits[y * 256 + x] = (uint32_t(a * 255) << 24) | 0x336699u;
        }
    image->BitsChanged();
    return image;
}

void Contour(benchmark::State& state)
{
    auto picture = disc_picture();
    for (auto _ : state) {
        auto outline = tovak::popcap_game::create_contour_image(*picture, Sexy::Color(255, 200, 100, 255),
                                                                tovak::popcap_game::contour_outside, 150, 10, true);
        benchmark::DoNotOptimize(outline.get());
    }
}
BENCHMARK(Contour)->Unit(benchmark::kMillisecond);

void BlurPeer(benchmark::State& state)
{
    auto picture = disc_picture();
    Sexy::ExtendedMemoryImage target;
    target.Create(256, 256);
    for (auto _ : state) {
        tovak::popcap::blur_image(*picture, target);
        benchmark::DoNotOptimize(target.GetBits());
    }
}
BENCHMARK(BlurPeer)->Unit(benchmark::kMillisecond);

} // namespace
