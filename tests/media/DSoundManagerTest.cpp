// The sound manager on the null sink, ticked by hand under a manual clock.
#include <gtest/gtest.h>

#include "NullSoundSink.h"
#include "SoundFixtures.h"
#include "media/AudioDecoderOgg.h"
#include "media/AudioDecoderWav.h"
#include "media/DSoundChannel.h"
#include "media/DSoundChannelStream.h"
#include "media/DSoundManager.h"
#include "paklib/PakInterface.h"
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "tovak/LogChannel.h"
#include "win32/Folders.h"
#include "win32/ThreadPriority.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

using namespace soundtest;
using testsupport::TempDir;
using testsupport::write_file;

namespace {

struct DSoundManagerTest : ::testing::Test {
    testsupport::ManualClock clock;
    TempDir dir;
    Sexy::DSoundManager manager{null_sink()};

    // Advances the clock by ticks of 2 ms, mixing and updating after each.
    void run_ms(int ms)
    {
        for (int i = 0; i < ms / 2; ++i) {
            clock.advance(2'000'000);
            manager.update_channels();
        }
    }
    // Advances the clock from pass to pass by as much as each pass says the next may wait, the way
    // the update thread sleeps; gives the number of passes.
    int run_paced_ms(int ms)
    {
        int passes = 1;
        uint32_t due = manager.update_channels();
        for (int64_t left = ms; left > 0; ++passes) {
            const int64_t step = due == Sexy::DSoundChannel::no_update_due ? left : std::min<int64_t>(due, left);
            clock.advance(step * 1'000'000);
            left -= step;
            due = manager.update_channels();
        }
        return passes;
    }
    std::string wav(const std::string& name, size_t samples, uint16_t channels = 1, uint32_t rate = 44100)
    {
        write_file(dir.file(name), wav16(ramp(samples), channels, rate));
        return dir.file(name);
    }
};

TEST(DSoundManagerVolume, AttenuationTable)
{
    const struct {
        double volume;
        int32_t hundredths;
    } table[] = {{1.0, 0}, {0.5, -1298}, {0.1, -3606}, {0.03, -4480}, {0.02, -10000}, {0.0, -10000}};
    for (const auto& row : table)
        EXPECT_EQ(Sexy::DSoundManager::volume_to_attenuation(row.volume), row.hundredths) << row.volume;
}

TEST_F(DSoundManagerTest, SoundsUnder200000BytesLoadWholeLargerOnesStream)
{
    const int32_t whole = manager.load_sound(wav("whole.wav", 99999));
    const int32_t streamed = manager.load_sound(wav("stream.wav", 100000));
    ASSERT_EQ(whole, 511);
    ASSERT_EQ(streamed, 510);
    EXPECT_EQ(manager.sound_size(whole), 199998u);
    EXPECT_EQ(manager.sound_memory(whole), 199998u);
    EXPECT_EQ(manager.sound_size(streamed), 200000u);
    EXPECT_EQ(manager.sound_memory(streamed), 44u);
    EXPECT_EQ(manager.load_sound(dir.file("whole.wav")), whole); // same path, same id
    EXPECT_EQ(manager.sound_count(), 2);
    EXPECT_EQ(manager.free_sound_id(), 0);
    EXPECT_EQ(manager.sound_name(whole), dir.file("whole.wav"));
    EXPECT_NEAR(manager.sound_length(streamed), 100000.0 / 44100, 1e-9);
    EXPECT_EQ(manager.load_sound(dir.file("missing.wav")), -1);
    EXPECT_FALSE(manager.load_sound(512, dir.file("whole.wav")));
}

TEST_F(DSoundManagerTest, OggPathPlaysTheWavOfTheSameName)
{
    wav("x.wav", 300);
    write_file(dir.file("x.ogg"), encode_ogg(1000, 1, 22050));
    const int32_t id = manager.load_sound(dir.file("x.ogg"));
    ASSERT_GE(id, 0);
    EXPECT_EQ(manager.sound_size(id), 600u);
    EXPECT_EQ(manager.sound_name(id), dir.file("x.ogg"));
}

TEST_F(DSoundManagerTest, PitchIsRelativeToTheSoundsOwnRate)
{
    const int32_t a = manager.load_sound(wav("a.wav", 100, 1, 44100));
    const int32_t b = manager.load_sound(wav("b.wav", 100, 1, 22050));
    auto ca = std::dynamic_pointer_cast<Sexy::DSoundChannel>(manager.get_sound_instance(a));
    auto cb = std::dynamic_pointer_cast<Sexy::DSoundChannel>(manager.get_sound_instance(b));
    ASSERT_TRUE(ca && cb);
    ca->adjust_pitch(12);
    EXPECT_EQ(ca->buffer()->frequency(), 88200u);
    ca->adjust_pitch(-120);
    EXPECT_EQ(ca->buffer()->frequency(), 100u);
    cb->adjust_pitch(12);
    EXPECT_EQ(cb->buffer()->frequency(), 44100u);
}

TEST_F(DSoundManagerTest, The33rdChannelIsRefusedUntilAnAutoReleaseOneEnds)
{
    const int32_t id = manager.load_sound(wav("short.wav", 441)); // 10 ms
    std::vector<std::shared_ptr<Sexy::SoundInstance>> held;
    for (int i = 0; i < 32; ++i) {
        held.push_back(manager.get_sound_instance(id));
        ASSERT_NE(held.back(), nullptr) << i;
    }
    EXPECT_EQ(manager.get_sound_instance(id), nullptr);
    ASSERT_TRUE(held[5]->play(false, true));
    run_ms(20);
    int32_t total, free, playing;
    manager.channel_stats(total, free, playing);
    EXPECT_EQ(total, 32);
    EXPECT_EQ(free, 1);
    EXPECT_EQ(playing, 0);
    EXPECT_TRUE(held[5]->is_released());
    EXPECT_NE(manager.get_sound_instance(id), nullptr);
}

TEST_F(DSoundManagerTest, GroupPauseCountsOnlyPlayingChannelsAndResumesOnlyWhatItPaused)
{
    const int32_t id = manager.load_sound(wav("loop.wav", 4410));
    auto mine = manager.get_sound_instance(id);
    auto other = manager.get_sound_instance(id);
    auto idle = manager.get_sound_instance(id);
    mine->play(true, false);
    other->play(true, false);
    other->pause_count = 1; // its owner paused it
    other->pause();

    manager.pause_group(0);
    EXPECT_FALSE(mine->is_playing());
    EXPECT_EQ(mine->pause_count, 1);
    manager.pause_group(0); // no longer playing: not counted again
    EXPECT_EQ(mine->pause_count, 1);
    EXPECT_EQ(idle->pause_count, 0);

    manager.resume_group(0);
    EXPECT_TRUE(mine->is_playing());
    EXPECT_EQ(mine->pause_count, 0);
    EXPECT_FALSE(other->is_playing()); // not restarted behind its owner's back
    EXPECT_EQ(other->pause_count, 1);
    EXPECT_FALSE(idle->is_playing());
}

TEST_F(DSoundManagerTest, FadeOutStopsAtZeroAndGroupVolumeReachesTheBuffer)
{
    const int32_t id = manager.load_sound(wav("f.wav", 44100));
    auto channel = std::dynamic_pointer_cast<Sexy::DSoundChannel>(manager.get_sound_instance(id));
    channel->play(true, false);
    manager.set_volume(0, 0.5);
    EXPECT_EQ(channel->buffer()->volume(), -1298);
    channel->fade_out(true, 0.25, false);
    run_ms(6);
    EXPECT_TRUE(channel->is_playing());
    run_ms(4);
    EXPECT_FALSE(channel->is_playing());
    EXPECT_EQ(channel->volume(), 0);
    EXPECT_EQ(channel->buffer()->volume(), -10000);
}

// The mixed output of a looping streamed sound, sample by sample, against the file's own samples.
TEST_F(DSoundManagerTest, LoopingStreamCrossesTheRingWithoutLosingASample)
{
    const size_t frames = 66150; // 1.5 s stereo: 264600 bytes, streamed through a 1 s ring
    const auto samples = ramp(frames * 2, 11);
    write_file(dir.file("long.wav"), wav16(samples, 2, 44100));
    const int32_t id = manager.load_sound(dir.file("long.wav"));
    auto channel = std::dynamic_pointer_cast<Sexy::DSoundChannelStream>(manager.get_sound_instance(id));
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->ring_size(), 176400u);
    manager.device()->set_capture(true);
    ASSERT_TRUE(channel->play(true, false));
    run_ms(4000);
    const auto out = manager.device()->take_captured();
    ASSERT_EQ(out.size(), 2u * 176400u);
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], samples[i % samples.size()]) << "sample " << i;
}

// Every sample of a sound file, read whole by the decoder the manager would pick for it.
std::vector<int16_t> decode_whole(const std::string& path)
{
    std::unique_ptr<Sexy::AudioDecoder> decoder = std::make_unique<Sexy::AudioDecoderWav>();
    if (!decoder->open(path)) {
        decoder = std::make_unique<Sexy::AudioDecoderOgg>();
        if (!decoder->open(path))
            return {};
    }
    std::vector<int16_t> samples(decoder->data_size() / 2);
    const uint32_t got = decoder->read(samples.data(), uint32_t(samples.size() * 2));
    samples.resize(got / 2);
    return samples;
}

// What the mixer makes of a sound's samples at 44100 Hz stereo: each output frame takes the source
// frame under its position (the rates here divide 44100), a mono frame on both sides.
int16_t mixed_sample(const std::vector<int16_t>& source, uint16_t channels, uint32_t rate, size_t out_index)
{
    const size_t frames = source.size() / channels;
    const size_t frame = (out_index / 2) * rate / 44100 % frames;
    return source[frame * channels + (channels == 2 ? out_index % 2 : 0)];
}

// Streams a sound through the manager, once or looping, and compares the mixed output with a
// whole decode of the same file, sample by sample over its full length (and a second lap when
// looping); a sound played once ends in silence and stops.
// Paced, the passes come only as often as the manager asks (at most 10 a second while it plays).
void expect_streams_like_a_whole_decode(DSoundManagerTest& t, const std::string& path, bool looping, bool paced = false)
{
    SCOPED_TRACE(path + (looping ? " looping" : " once"));
    const auto whole = decode_whole(path);
    ASSERT_FALSE(whole.empty());
    const int32_t id = t.manager.load_sound(path);
    ASSERT_GE(id, 0);
    auto channel = std::dynamic_pointer_cast<Sexy::DSoundChannelStream>(t.manager.get_sound_instance(id));
    ASSERT_NE(channel, nullptr) << "not streamed";
    const uint16_t channels = channel->buffer()->format().channels;
    const uint32_t rate = channel->buffer()->format().samples_per_sec;
    ASSERT_EQ(44100 % rate, 0u);
    const size_t length_ms = whole.size() / channels * 1000 / rate;
    t.manager.device()->set_capture(true);
    ASSERT_TRUE(channel->play(looping, false));
    const int run_ms = int(looping ? length_ms * 2 : length_ms + 200);
    if (paced) {
        EXPECT_LE(t.run_paced_ms(run_ms), run_ms / 100 + 3);
        if (!looping) {
            EXPECT_EQ(t.manager.update_channels(), Sexy::DSoundChannel::no_update_due) << "nothing left to do";
        }
    } else {
        t.run_ms(run_ms);
    }
    EXPECT_EQ(channel->is_playing(), looping);
    const auto out = t.manager.device()->take_captured();
    const size_t heard = looping ? out.size() : whole.size() / channels * (44100 / rate) * 2;
    ASSERT_GE(out.size(), heard);
    for (size_t i = 0; i < heard; ++i)
        ASSERT_EQ(out[i], mixed_sample(whole, channels, rate, i)) << "sample " << i << " of " << heard;
    for (size_t i = heard; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0) << "after the end, sample " << i;
    channel->release();
    t.manager.release_finished_channels();
    t.manager.release_sound(id);
}

// Long enough to be streamed (200000 bytes or more) and to wrap the one-second ring.
TEST_F(DSoundManagerTest, StreamsEveryRateAndChannelCountOfWavAndOggLikeAWholeDecode)
{
    for (const uint32_t rate : {11025u, 22050u, 44100u})
        for (const uint16_t channels : {uint16_t(1), uint16_t(2)}) {
            const uint32_t frames = 100000 + rate;
            const std::string stem = dir.file(std::to_string(rate) + "_" + std::to_string(channels));
            write_file(stem + ".wav", wav16(ramp(size_t(frames) * channels, int32_t(rate)), channels, rate));
            write_file(stem + "x.ogg", encode_ogg(frames, channels, int(rate)));
            for (const bool looping : {false, true}) {
                expect_streams_like_a_whole_decode(*this, stem + ".wav", looping);
                expect_streams_like_a_whole_decode(*this, stem + "x.ogg", looping);
            }
        }
}

// A data chunk of an odd byte count ends inside a 16-bit frame: the cut frame is not played and the
// next lap starts on a frame boundary.
TEST_F(DSoundManagerTest, AStreamWhoseDataEndsInsideAFrameLoopsOnWholeFrames)
{
    std::string data;
    for (int16_t v : ramp(120000, 5))
        put_u16(data, uint16_t(v));
    data += char(0x7F);
    write_file(dir.file("odd.wav"), riff(fmt_chunk(1, 44100, 16) + chunk("data", data)));
    expect_streams_like_a_whole_decode(*this, dir.file("odd.wav"), true);
}

TEST_F(DSoundManagerTest, TheDemosMenuMusicStreamsLikeAWholeDecode)
{
    const std::string menu = std::string(VELMORA_TEST_DATA) + "/../../demo/packages/data/data/musics/01_menu.ogg";
    expect_streams_like_a_whole_decode(*this, menu, false);
    expect_streams_like_a_whole_decode(*this, menu, true);
}

// Passes only when the manager asks for them: a stream, played once, looping or at another rate,
// still sounds like its whole decode and stops at its end.
TEST_F(DSoundManagerTest, AStreamPassedOnlyWhenItAsksMissesNoSample)
{
    EXPECT_EQ(manager.update_channels(), Sexy::DSoundChannel::no_update_due) << "no channel: no pass";
    const std::string menu = std::string(VELMORA_TEST_DATA) + "/../../demo/packages/data/data/musics/01_menu.ogg";
    expect_streams_like_a_whole_decode(*this, menu, false, true);
    expect_streams_like_a_whole_decode(*this, menu, true, true);
    write_file(dir.file("mono.wav"), wav16(ramp(120000, 7), 1, 22050));
    expect_streams_like_a_whole_decode(*this, dir.file("mono.wav"), false, true);
    expect_streams_like_a_whole_decode(*this, dir.file("mono.wav"), true, true);
}

// A fade asks for a pass at each of its steps; a sound played once on the null sink asks for one at
// its end; a sound started while no pass was asked for is mixed from its start, not from the last
// pass.
TEST_F(DSoundManagerTest, FadesAndEndsAskForTheirPassesAndAStartWhileAtRestIsMixedFromItsStart)
{
    const auto samples = ramp(441, 9); // 10 ms
    write_file(dir.file("short.wav"), wav16(samples, 1, 44100));
    const int32_t id = manager.load_sound(dir.file("short.wav"));
    auto channel = std::dynamic_pointer_cast<Sexy::DSoundChannel>(manager.get_sound_instance(id));
    ASSERT_NE(channel, nullptr);
    manager.device()->set_capture(true);
    EXPECT_EQ(manager.update_channels(), Sexy::DSoundChannel::no_update_due);
    clock.advance(500'000'000); // at rest: no pass for half a second
    channel->play(false, false);
    EXPECT_EQ(manager.update_channels(), 10u);
    EXPECT_EQ(run_paced_ms(10), 2);
    EXPECT_FALSE(channel->is_playing());
    EXPECT_EQ(manager.update_channels(), Sexy::DSoundChannel::no_update_due);
    const auto out = manager.device()->take_captured();
    ASSERT_EQ(out.size(), 2u * (22050 + 441));
    for (size_t i = 0; i < 2 * 22050; ++i)
        ASSERT_EQ(out[i], 0) << "before the start, sample " << i;
    for (size_t i = 0; i < 2 * 441; ++i)
        ASSERT_EQ(out[2 * 22050 + i], samples[i / 2]) << "sample " << i;

    channel->play(true, false);
    EXPECT_EQ(manager.update_channels(), dsound::Device::null_pump_rest_ms); // looping: never ends
    channel->fade_out(true, 0.25, false);
    EXPECT_EQ(manager.update_channels(), Sexy::DSoundChannel::fade_tick_ms);
    EXPECT_EQ(run_paced_ms(8), 5); // 2 ms steps until the volume falls below 0, then none
    EXPECT_FALSE(channel->is_playing());
    EXPECT_EQ(manager.update_channels(), Sexy::DSoundChannel::no_update_due);
}

// The same files read from the demo's package, as the game reads them, in place of loose files.
TEST_F(DSoundManagerTest, PackagedSoundsReadLikeTheirLooseFiles)
{
    const std::string loose = std::string(VELMORA_TEST_DATA) + "/../../demo/packages/data/";
    paklib::PakInterface packages;
    ASSERT_TRUE(packages.mount_archive(std::string(VELMORA_BUILD_DIR) + "/app/packages/data.pak"));
    const std::string previous_folder = win32::current_folder();
    testsupport::OnScopeExit back([&] { win32::set_current_folder(previous_folder); });
    win32::set_current_folder(dir.path()); // nothing loose under these names here
    ASSERT_TRUE(packages.is_packed("data/musics/01_menu.ogg"));
    EXPECT_EQ(decode_whole("data/musics/01_menu.ogg"), decode_whole(loose + "data/musics/01_menu.ogg"));
    expect_streams_like_a_whole_decode(*this, "data/musics/01_menu.ogg", false);

    ASSERT_TRUE(packages.is_packed("data/sounds/chime.wav"));
    Sexy::AudioDecoderWav packed;
    ASSERT_TRUE(packed.open("data/sounds/chime.wav"));
    const auto samples = decode_whole("data/sounds/chime.wav");
    EXPECT_EQ(samples.size() * 2, packed.data_size());
    EXPECT_EQ(samples, decode_whole(loose + "data/sounds/chime.wav"));
}

TEST_F(DSoundManagerTest, NonLoopingStreamStopsAfterItsEnd)
{
    const size_t frames = 55125; // 1.25 s stereo
    write_file(dir.file("once.wav"), wav16(ramp(frames * 2, 3), 2, 44100));
    const int32_t id = manager.load_sound(dir.file("once.wav"));
    auto channel = manager.get_sound_instance(id);
    manager.device()->set_capture(true);
    channel->play(false, false);
    run_ms(1200);
    EXPECT_TRUE(channel->is_playing());
    run_ms(200);
    EXPECT_FALSE(channel->is_playing());
    const auto out = manager.device()->take_captured();
    const auto expected = ramp(frames * 2, 3);
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ(out[i], expected[i]) << i;
}

TEST(DSoundManagerSilent, AnswersForWhatItOpenedAndPlaysNothing)
{
    TempDir dir;
    write_file(dir.file("s.wav"), wav16(ramp(100), 1, 22050));
    Sexy::DSoundManager::Options o;
    o.window = false;
    o.update_thread = false;
    Sexy::DSoundManager silent(o);
    EXPECT_FALSE(silent.is_initialized());
    EXPECT_FALSE(silent.load_sound(3, dir.file("nothing.wav"))); // nothing loaded is not a success
    ASSERT_TRUE(silent.load_sound(3, dir.file("s.wav")));
    EXPECT_EQ(silent.sound_size(3), 200u);
    EXPECT_EQ(silent.get_sound_instance(3), nullptr);
}

Sexy::DSoundManager::Options threaded_null_sink()
{
    Sexy::DSoundManager::Options o;
    o.backend = "null";
    return o;
}

TEST(DSoundManagerThread, UpdateThreadRunsAtTheHighestPriorityTheSystemAllows)
{
    bool may_raise = false;
    std::thread([&] { may_raise = win32::set_current_thread_priority(win32::ThreadPriority::highest); }).join();
    Sexy::DSoundManager manager(threaded_null_sink()); // joins its thread on destruction without hanging
    EXPECT_TRUE(manager.is_initialized());
    EXPECT_EQ(manager.update_thread_priority(),
              may_raise ? win32::ThreadPriority::highest : win32::ThreadPriority::normal);
}

// Without the privilege to raise it, the thread runs at normal priority and says so in the log.
TEST(DSoundManagerThread, ARefusedPriorityIsLoggedAndTheManagerRunsOn)
{
    const std::string log = testsupport::log_of([] {
        // The log file opens with the first entry, while the child may still create it.
        if (auto s = tovak::logs::info().stream())
            s << "giving up the privileges" << std::endl;
        if (!testsupport::drop_privileges())
            throw std::runtime_error("privileges kept");
        Sexy::DSoundManager manager(threaded_null_sink());
        if (!manager.is_initialized() || manager.update_thread_priority() != win32::ThreadPriority::normal)
            throw std::runtime_error("not running at normal priority");
    });
    EXPECT_NE(log.find("the sound update thread keeps its priority"), std::string::npos) << log;
    EXPECT_EQ(log.find("<child failed>"), std::string::npos) << log;
}

// The update thread sleeps while nothing asks for a pass, and a sound started then wakes it: the
// null sink mixes it and it ends by itself. Whether the thread rests shows only over a short real
// pause, since a condition wait takes no test clock.
TEST(DSoundManagerThread, TheRestingThreadWakesForAStartedSoundAndMixesIt)
{
    TempDir dir;
    write_file(dir.file("s.wav"), wav16(ramp(2205), 1, 44100)); // 50 ms
    Sexy::DSoundManager manager(threaded_null_sink());
    const int32_t id = manager.load_sound(dir.file("s.wav"));
    auto channel = manager.get_sound_instance(id);
    ASSERT_TRUE(testsupport::eventually([&] { return manager.update_passes() >= 1; }));
    const uint64_t passes = manager.update_passes();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_LE(manager.update_passes() - passes, 1u) << "passes while nothing played";
    const uint64_t mixed = manager.device()->frames_mixed();
    ASSERT_TRUE(channel->play(false, false));
    EXPECT_TRUE(manager.device()->wait_frames_mixed(mixed + 2205, 10000));
    EXPECT_TRUE(testsupport::eventually([&] { return !channel->is_playing(); }));
}

} // namespace
