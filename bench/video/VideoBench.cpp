// Every frame of a 1280x720 VP8 clip (made here with libvpx): our path decodes it, converts it to
// 32-bit pixels in the video image and copies them into texture-sized rows (the upload). The peer is
// vpxdec decoding the same file to I420 on one core (run as a program, timed from here). Counters
// are frames per second; "peer fps" is vpxdec's.
#include "BenchFolder.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "VideoFixtures.h"
#include "media/VP8VideoImage.h"

namespace {

constexpr int frames = 60;

const std::string& clip_path()
{
    static const std::string path = [] {
        const auto folder = std::filesystem::path(benchsupport::scratch_folder()) / "velmora_video_bench";
        std::filesystem::create_directories(folder);
        const std::string p = (folder / "clip720.ivf").string();
        std::ofstream(p, std::ios::binary) << videotest::encode_ivf(1280, 720, frames, 30, 1, {0, 30}, 4000).ivf;
        return p;
    }();
    return path;
}

void BM_DecodeConvertUpload720p(benchmark::State& state)
{
    const std::string path = clip_path();
    std::vector<uint32_t> texture(1280 * 720); // the upload target: a texture's locked rows
    for (auto _ : state) {
        Sexy::VP8VideoImage image;
        image.open(path); // shows frame 0
        for (int f = 1; f < frames; ++f) {
            image.show_frame(f);
            std::memcpy(texture.data(), image.GetBits(), texture.size() * 4);
        }
        benchmark::DoNotOptimize(texture.data());
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()) * frames, benchmark::Counter::kIsRate);
    // The peer, once: vpxdec on one core.
    const auto start = std::chrono::steady_clock::now();
    const std::string command = "vpxdec --i420 --threads=1 -o /dev/null " + path + " >/dev/null 2>&1";
    const int rc = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["peer fps"] = rc == 0 ? frames / seconds : 0;
}
BENCHMARK(BM_DecodeConvertUpload720p)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
