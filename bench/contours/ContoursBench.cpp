// The outline of a 256 x 256 picture (an opaque disc with a soft edge), depth 10, outside, beside
// a plain pixel-by-pixel stamping of the same outline (which must give the same pixels) and the
// GUI's 3 x 3 blur of the same picture.
#include "game/render/ContourImages.h"

#include "media/ExtendedMemoryImage.h"
#include "tovak/popcap/gui/ImageBlur.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Times the contour builder against a simple reference that finds the edge pixels of a picture and
// stamps a glow disc on each, and against a 3 x 3 blur. All of them work on the same generated
// disc, whose alpha falls from 255 to 0 between radius 106 and 110. Before any timing, main
// compares the builder's output with the reference byte for byte and ends the process if they
// differ. The two must therefore be given matching colour, threshold and depth wherever they are
// called.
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

// The outline stamped the plain way: every disc pixel of every edge pixel, written only where it is
// stronger than what the result holds.
std::vector<uint32_t> plain_outline(Sexy::ExtendedMemoryImage& source, uint32_t rgb, int min_alpha, int depth)
{
    // The result has a margin of depth pixels on each side, so 256 x 256 at depth 10 becomes 276 x
    // 276. Source coordinates turn into result coordinates by adding m.
    const int w = source.GetWidth(), h = source.GetHeight(), m = depth, rw = w + 2 * m, rh = h + 2 * m;
    const uint32_t* src = source.GetBits();
    auto opaque = [&](int x, int y) { return int(src[y * w + x] >> 24) >= min_alpha; };
    std::vector<uint32_t> out(size_t(rw) * rh, 0);
    std::vector<char> edge(size_t(w) * h, 0);
    // Marks the first and last pixel of each opaque run along a line: a run from 3 to 7 marks 3
    // and 7. A run that reaches the end of the line is closed by the last branch, as no
    // transparent pixel follows it.
    auto ends = [](int n, auto is_opaque, auto mark) {
        bool inside = false;
        for (int i = 0; i < n; ++i) {
            const bool o = is_opaque(i);
            if (!inside && o) {
                mark(i);
                inside = true;
            } else if (inside && !o) {
                inside = false;
                mark(i > 0 ? i - 1 : i);
            } else if (inside && o && i == n - 1) {
                mark(i);
                inside = false;
            }
        }
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int a = int(src[y * w + x] >> 24);
            // Pixels fainter than the threshold keep their own alpha but take the outline colour:
            // alpha 127 becomes 0x7FFFC864. They go in before the stamping, so a brush pixel has
            // to be stronger to replace them.
            if (a > 0 && a < min_alpha)
                out[size_t(y + m) * rw + x + m] = (uint32_t(a) << 24) | rgb;
        }
        ends(
            w, [&](int x) { return opaque(x, y); }, [&](int x) { edge[size_t(y) * w + x] = 1; });
    }
    // The columns are needed too: along a flat top edge the row scan marks just the two ends, and
    // the column scan marks the pixels between.
    for (int x = 0; x < w; ++x)
        ends(
            h, [&](int y) { return opaque(x, y); }, [&](int y) { edge[size_t(y) * w + x] = 1; });
    const auto disc = tovak::popcap_game::create_glow_disc(Sexy::Color(255, 200, 100, 255), unsigned(depth));
    const int d = disc->GetWidth();
    const uint32_t* brush = disc->GetBits();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!edge[size_t(y) * w + x])
                continue;
            for (int by = 0; by < d; ++by)
                for (int bx = 0; bx < d; ++bx) {
                    // The brush is centred on the edge pixel. In the test disc, the leftmost
                    // opaque pixel of row 128 is x 21, so the centre falls on (31, 138) in the
                    // result.
                    const int tx = x - d / 2 + bx, ty = y - d / 2 + by, ox = tx + m, oy = ty + m;
                    if (ox < 0 || oy < 0 || ox >= rw || oy >= rh)
                        continue;
                    const uint32_t p = brush[by * d + bx];
                    uint32_t& o = out[size_t(oy) * rw + ox];
                    const bool within = tx >= 0 && ty >= 0 && tx < w && ty < h;
                    // Keeping the stronger alpha makes overlapping stamps merge instead of adding
                    // up. Opaque source pixels are never written, the edge pixel itself included,
                    // so the outline lies outside the shape.
                    if ((o >> 24) < (p >> 24) && !(within && opaque(tx, ty)))
                        o = p;
                }
        }
    return out;
}

// Both builders give the same pixels, or the benchmark does not run.
void check_same_outline()
{
    auto picture = disc_picture();
    auto outline = tovak::popcap_game::create_contour_image(*picture, Sexy::Color(255, 200, 100, 255),
                                                            tovak::popcap_game::contour_outside, 150, 10, true);
    auto* built = dynamic_cast<Sexy::MemoryImage*>(outline.get());
    // 0xFFC864 is the colour (255, 200, 100) passed to the builder; alpha is left out because the
    // stamping takes it from the picture or the brush.
    const std::vector<uint32_t> plain = plain_outline(*picture, 0xFFC864u, 150, 10);
    // The order of the tests matters: a null result or a different size is caught before memcmp
    // reads plain.size() pixels from the built image.
    if (!built || size_t(built->GetWidth()) * built->GetHeight() != plain.size() ||
        std::memcmp(built->GetBits(), plain.data(), plain.size() * 4) != 0) {
        std::fprintf(stderr, "the contour builder and the plain stamping differ\n");
        std::exit(1);
    }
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

void PlainStampingPeer(benchmark::State& state)
{
    auto picture = disc_picture();
    for (auto _ : state) {
        auto outline = plain_outline(*picture, 0xFFC864u, 150, 10);
        benchmark::DoNotOptimize(outline.data());
    }
}
BENCHMARK(PlainStampingPeer)->Unit(benchmark::kMillisecond);

void BlurPeer(benchmark::State& state)
{
    auto picture = disc_picture();
    // The target is created once outside the loop, so its allocation is not timed, whereas both
    // outline benchmarks build a new result in each round.
    Sexy::ExtendedMemoryImage target;
    target.Create(256, 256);
    for (auto _ : state) {
        tovak::popcap::blur_image(*picture, target);
        benchmark::DoNotOptimize(target.GetBits());
    }
}
BENCHMARK(BlurPeer)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Runs ahead of the argument parsing, so a mismatch ends the program with status 1 whatever
    // options were given.
    check_same_outline();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
