// The DirectSound stand-in's mixer on the null sink, and one second through SDL's dummy driver.
#include <gtest/gtest.h>

#include <cstring>

#include "dsound/DSound.h"
#include "support/AllocationWatch.h"
#include "support/GlobalGuard.h"

namespace {

// The null sink also mixes, on each play, stop, move and volume change, what the clock says has
// passed since its last pump. Tests that mix by hand and check exact cursors hold the clock still,
// or a slow machine's time between two calls moves the cursor.

dsound::WaveFormat pcm(uint16_t channels, uint32_t rate, uint16_t bits)
{
    dsound::WaveFormat f;
    f.format_tag = 1;
    f.channels = channels;
    f.samples_per_sec = rate;
    f.bits_per_sample = bits;
    f.block_align = uint16_t(channels * bits / 8);
    f.avg_bytes_per_sec = f.block_align * rate;
    return f;
}

void fill16(dsound::Buffer& b, int16_t base)
{
    void* p = nullptr;
    uint32_t n = 0;
    ASSERT_TRUE(b.lock(0, b.size(), &p, &n, nullptr, nullptr));
    auto* s = static_cast<int16_t*>(p);
    for (uint32_t i = 0; i < n / 2; ++i)
        s[i] = int16_t(base + int16_t(i));
    b.unlock();
}

TEST(DSoundMixer, BackendTableEndsWithNullAndUnknownNamesFail)
{
    const auto names = dsound::Device::backend_names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.back(), "null");
    EXPECT_EQ(dsound::Device::create("no-such-backend"), nullptr);
    auto device = dsound::Device::create("null");
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(device->is_null());
}

TEST(DSoundMixer, UnityGainCopiesSamplesExactlyAndStopsAtTheEnd)
{
    const testsupport::ManualClock clock; // held still: only render() mixes
    auto device = dsound::Device::create("null");
    auto buffer = device->create_buffer(pcm(2, 44100, 16), 400); // 100 frames
    ASSERT_NE(buffer, nullptr);
    fill16(*buffer, -100);
    ASSERT_TRUE(buffer->play(0));
    std::vector<int16_t> out(2 * 150);
    device->render(out.data(), 150);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(out[size_t(i)], int16_t(-100 + i)) << i;
    for (int i = 200; i < 300; ++i)
        ASSERT_EQ(out[size_t(i)], 0) << i;
    EXPECT_EQ(buffer->status() & dsound::STATUS_PLAYING, 0u);
}

TEST(DSoundMixer, LoopingCursorVolumePanAndFrequency)
{
    const testsupport::ManualClock clock; // held still: only render() mixes
    auto device = dsound::Device::create("null");
    auto buffer = device->create_buffer(pcm(1, 44100, 16), 200); // 100 frames, mono
    fill16(*buffer, 1000);
    ASSERT_TRUE(buffer->play(dsound::PLAY_LOOPING));
    EXPECT_EQ(buffer->status(), dsound::STATUS_PLAYING | dsound::STATUS_LOOPING);
    std::vector<int16_t> out(2 * 130);
    device->render(out.data(), 130);
    EXPECT_EQ(out[2 * 100], 1000); // wrapped to frame 0
    uint32_t play = 0, write = 0;
    buffer->get_current_position(&play, &write);
    EXPECT_EQ(play, 60u);
    EXPECT_EQ(write, 62u);

    // -600 hundredths of a dB is about half the amplitude; full right pan silences the left side.
    buffer->set_current_position(0);
    buffer->set_volume(-600);
    buffer->set_pan(dsound::PAN_RIGHT);
    device->render(out.data(), 1);
    EXPECT_EQ(out[0], 0);
    EXPECT_NEAR(out[1], 501, 2);
    EXPECT_FALSE(buffer->set_volume(1));
    EXPECT_FALSE(buffer->set_frequency(99));

    // Twice the rate skips every other frame.
    buffer->set_volume(0);
    buffer->set_pan(0);
    buffer->set_current_position(0);
    ASSERT_TRUE(buffer->set_frequency(88200));
    device->render(out.data(), 3);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[2], 1002);
    EXPECT_EQ(out[4], 1004);
}

TEST(DSoundMixer, DuplicatesShareBytesAndMasterGainScales)
{
    const testsupport::ManualClock clock; // held still: only render() mixes
    auto device = dsound::Device::create("null");
    auto original = device->create_buffer(pcm(1, 44100, 8), 4);
    void* p = nullptr;
    uint32_t n = 0;
    ASSERT_TRUE(original->lock(0, 4, &p, &n, nullptr, nullptr));
    std::memset(p, 128 + 64, 4);
    auto copy = device->duplicate(*original);
    copy->play(0);
    device->set_master_volume(0.5);
    EXPECT_DOUBLE_EQ(device->master_volume(), 0.5);
    int16_t out[2];
    device->render(out, 1);
    EXPECT_EQ(out[0], 64 * 256 / 2);
    EXPECT_EQ(original->status(), 0u); // the original's cursor did not move
}

TEST(DSoundMixer, LockWrapsIntoTwoParts)
{
    auto device = dsound::Device::create("null");
    auto buffer = device->create_buffer(pcm(1, 44100, 16), 100);
    void *p1, *p2;
    uint32_t n1, n2;
    ASSERT_TRUE(buffer->lock(80, 40, &p1, &n1, &p2, &n2));
    EXPECT_EQ(n1, 20u);
    EXPECT_EQ(n2, 20u);
    EXPECT_FALSE(buffer->lock(0, 101, &p1, &n1, &p2, &n2));
    EXPECT_FALSE(buffer->lock(100, 1, &p1, &n1, &p2, &n2));
    EXPECT_EQ(device->create_buffer(pcm(3, 44100, 16), 100), nullptr);
}

TEST(DSoundMixer, NullSinkMixesWhatTheClockSays)
{
    testsupport::ManualClock clock;
    auto device = dsound::Device::create("null");
    auto buffer = device->create_buffer(pcm(2, 44100, 16), 44100 * 4);
    buffer->play(dsound::PLAY_LOOPING);
    device->set_capture(true);
    for (int i = 0; i < 500; ++i) {
        clock.advance(2'000'000);
        device->pump();
    }
    EXPECT_EQ(device->frames_mixed(), 44100u);
    EXPECT_EQ(device->take_captured().size(), 2u * 44100u);
    uint32_t play = 0;
    buffer->get_current_position(&play, nullptr);
    EXPECT_EQ(play, 0u); // exactly one lap
}

// After a minute without a pump, the catch-up mixes the whole minute in blocks of a fixed size.
TEST(DSoundMixer, NullSinkCatchesUpALongStallInFixedBlocks)
{
    testsupport::ManualClock clock;
    auto device = dsound::Device::create("null");
    auto buffer = device->create_buffer(pcm(2, 44100, 16), 4 * 1000); // 1000 frames
    buffer->play(dsound::PLAY_LOOPING);
    clock.advance(60'000'000'000);
    testsupport::AllocationWatch watch;
    device->pump();
    EXPECT_LT(watch.largest_request(), size_t(64 * 1024));
    EXPECT_EQ(device->frames_mixed(), 60u * 44100u);
    uint32_t play = 0;
    buffer->get_current_position(&play, nullptr);
    EXPECT_EQ(play, 4u * (60u * 44100u % 1000u));
}

// SDL's dummy driver runs the audio callback on its own thread in real time, so this test waits for
// the callback's blocks (there is no clock to move); it never mixes itself. What the callback mixed must be the
// buffer's samples from its first frame on, after the silence of callbacks before play.
TEST(DSoundMixer, SdlCallbackMixesThePlayingBufferOnTheDummyDriver)
{
    testsupport::EnvVar driver("SDL_AUDIODRIVER", std::string("dummy"));
    auto device = dsound::Device::create("sdl");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->backend_name(), "sdl");
    auto buffer = device->create_buffer(pcm(2, 44100, 16), 44100 * 4);
    void* p = nullptr;
    uint32_t n = 0;
    ASSERT_TRUE(buffer->lock(0, buffer->size(), &p, &n, nullptr, nullptr));
    auto* s = static_cast<int16_t*>(p);
    for (uint32_t i = 0; i < n / 2; ++i)
        s[i] = int16_t(1 + i % 30000); // never 0, so that the start shows
    device->set_capture(true);
    ASSERT_TRUE(buffer->play(dsound::PLAY_LOOPING));

    const size_t wanted = 2 * 11025; // a quarter of a second
    std::vector<int16_t> out;
    size_t start = 0;
    for (;;) {
        auto more = device->take_captured();
        out.insert(out.end(), more.begin(), more.end());
        while (start < out.size() && out[start] == 0)
            ++start;
        if (out.size() - start >= wanted || !device->wait_frames_mixed(device->frames_mixed() + 1024, 20000))
            break;
    }
    ASSERT_GE(out.size() - start, wanted) << "the callback mixed " << out.size() / 2 << " frames";
    for (size_t i = 0; i < wanted; ++i)
        ASSERT_EQ(out[start + i], int16_t(1 + i % 30000)) << i;
    EXPECT_GE(device->frames_mixed(), out.size() / 2);
    uint32_t play = 0;
    buffer->get_current_position(&play, nullptr);
    EXPECT_NE(play, 0u);
}

} // namespace
