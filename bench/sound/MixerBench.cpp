// The sound manager's work for 10 s of audio: 32 playing channels (16 streamed from Ogg Vorbis, 16
// decoded whole), mixed to 44100 Hz stereo on the null sink in ticks of 2 ms of a virtual clock,
// with the streamed channels refilled on every tick. The "core share" counter is the CPU time
// spent per second of audio: under 0.01 means under 1 % of one core.
#include "BenchFolder.h"
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "SoundFixtures.h"
#include "media/DSoundManager.h"
#include "win32/Clock.h"

namespace {

void write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void BM_Mix32Channels10s(benchmark::State& state)
{
    const auto folder = std::filesystem::path(benchsupport::scratch_folder()) / "velmora_sound_bench";
    std::filesystem::create_directories(folder);
    const std::string ogg = (folder / "long.ogg").string(), wav = (folder / "short.wav").string();
    write(ogg, soundtest::encode_ogg(44100 * 4, 2, 44100));         // 4 s: streamed
    write(wav, soundtest::wav16(soundtest::ramp(44100), 2, 44100)); // 0.5 s stereo: in memory

    static std::atomic<int64_t> now{1'000'000'000};
    auto previous = win32::set_time_source([] { return now.load(); });
    Sexy::DSoundManager::Options options;
    options.backend = "null";
    options.update_thread = false;
    Sexy::DSoundManager manager(options);
    const int32_t streamed = manager.load_sound(ogg), loaded = manager.load_sound(wav);
    std::vector<std::shared_ptr<Sexy::SoundInstance>> channels;
    for (int i = 0; i < 16; ++i) {
        channels.push_back(manager.get_sound_instance(streamed));
        channels.push_back(manager.get_sound_instance(loaded));
    }
    for (auto& c : channels)
        c->play(true, false);
    for (auto _ : state) {
        for (int tick = 0; tick < 5000; ++tick) {
            now += 2'000'000;
            manager.update_channels();
        }
    }
    state.counters["core share"] = benchmark::Counter(double(state.iterations()) * 10.0,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    channels.clear();
    manager.release_channels();
    win32::set_time_source(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Mix32Channels10s)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
