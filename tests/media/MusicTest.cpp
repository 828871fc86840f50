// The music interface and the music playlist over the sound manager on the null sink.
#include <gtest/gtest.h>

#include "NullSoundSink.h"
#include "SoundFixtures.h"
#include "media/DMusicInterface.h"
#include "media/DSoundManager.h"
#include "media/MusicManager.h"
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "tovak/Exception.h"
#include "win32/FileSystem.h"

using namespace soundtest;
using testsupport::TempDir;
using testsupport::write_file;
using tovak::popcap_game::kr_engine::MusicManager;

namespace {

struct MusicTest : ::testing::Test {
    testsupport::ManualClock clock;
    TempDir dir;
    Sexy::DSoundManager sound{null_sink()};
    Sexy::DMusicInterface music{sound};

    // One frame of 10 ms: five sound ticks, then the playlist's update.
    void frame(MusicManager& m)
    {
        for (int i = 0; i < 5; ++i) {
            clock.advance(2'000'000);
            sound.update_channels();
        }
        m.update(0.01f);
    }
    void song(const std::string& name, uint32_t frames = 4410)
    {
        write_file(dir.file("musics/" + name), wav16(ramp(frames), 1, 44100));
    }
};

TEST_F(MusicTest, InterfacePlaysInGroupOneAndFadesOut)
{
    song("theme.wav");
    ASSERT_TRUE(music.load_music(7, dir.file("musics/theme.wav")));
    EXPECT_EQ(music.channel(7)->group, 1);
    music.set_volume(0.5);
    EXPECT_DOUBLE_EQ(sound.volume(1), 0.5);
    music.play_music(7, 0, false);
    EXPECT_TRUE(music.is_music_playing(7));
    music.pause_music(7);
    EXPECT_FALSE(music.is_music_playing(7));
    music.resume_music(7);
    EXPECT_TRUE(music.is_music_playing(7));
    // 2 s at 500 ticks a second: step 0.001 per tick.
    music.fade_out_all_music(true, 0.001);
    for (int i = 0; i < 999; ++i) {
        clock.advance(2'000'000);
        sound.update_channels();
    }
    EXPECT_TRUE(music.is_music_playing(7));
    clock.advance(4'000'000);
    sound.update_channels();
    sound.update_channels();
    EXPECT_FALSE(music.is_music_playing(7));
    EXPECT_FALSE(music.is_music_playing(99)); // never loaded: an empty entry
    EXPECT_EQ(music.song_volume(99), 0);
    EXPECT_THROW(music.set_song_max_volume(7, 1.0), tovak::Exception);
    music.unload_all_music();
    EXPECT_EQ(music.channel(7), nullptr);
}

TEST_F(MusicTest, ReloadingAnIdStopsWhatItReplaces)
{
    song("first.wav");
    song("second.wav");
    ASSERT_TRUE(music.load_music(4, dir.file("musics/first.wav")));
    music.play_music(4, 0, false);
    const auto first = music.channel(4);
    ASSERT_TRUE(music.load_music(4, dir.file("musics/second.wav")));
    EXPECT_FALSE(first->is_playing());
    EXPECT_TRUE(first->is_released());
    EXPECT_NE(music.channel(4), first);
    EXPECT_FALSE(music.is_music_playing(4));
}

TEST_F(MusicTest, IdsComeFromOneCounterAndAFailedLoadUsesNone)
{
    song("theme.wav");
    song("w_wind.wav");
    EXPECT_EQ(music.load_next_music(dir.file("musics/theme.wav")), 0);
    EXPECT_EQ(music.load_next_music(dir.file("musics/missing.wav")), -1);
    EXPECT_EQ(music.next_music_id(), 1);
    music.play_music(0, 0, false);
    const auto theme = music.channel(0);

    // The playlist numbers its songs from the same counter: the theme keeps its id and plays on.
    write_file(dir.file("musics/w_wind.ogg"), "found by the search; the WAV beside it is played");
    MusicManager m(music, dir.path());
    m.switch_to("wind");
    frame(m);
    EXPECT_EQ(m.current_song(), 1);
    EXPECT_EQ(music.channel(0), theme);
    EXPECT_TRUE(music.is_music_playing(0));
    EXPECT_EQ(music.next_music_id(), 2);
}

TEST_F(MusicTest, PlaylistPlaysInOrderWithTheSongDelayBetween)
{
    for (const char* name : {"01_forest.ogg", "forest_1.ogg", "b_forest_2.ogg", "forest_4.ogg"})
        write_file(dir.file(std::string("musics/") + name), encode_ogg(4410, 1, 44100)); // 0.1 s each
    MusicManager m(music, dir.path(), [](const std::string&) { return MusicManager::SetSettings{2.5f, false}; });
    EXPECT_EQ(m.song_path("forest", 0), dir.path() + "/musics/01_forest.ogg");
    EXPECT_EQ(m.song_path("forest", 3), "");
    m.switch_to("forest");
    std::vector<int32_t> order;
    std::vector<int> starts, ends;
    int32_t last_song = -1;
    for (int f = 0; f < 2000 && order.size() < 6; ++f) {
        frame(m);
        if (m.current_song() != last_song) {
            if (last_song >= 0)
                ends.push_back(f);
            if (m.current_song() >= 0) {
                order.push_back(m.current_number());
                starts.push_back(f);
            }
            last_song = m.current_song();
        }
    }
    EXPECT_EQ(order, (std::vector<int32_t>{0, 1, 2, 0, 1, 2})); // song 3 missing ends the list
    ASSERT_GE(ends.size(), 5u);
    for (size_t i = 0; i + 1 < starts.size(); ++i)
        EXPECT_EQ(starts[i + 1] - ends[i], 250) << i; // 2.5 s of 10 ms frames after the end was seen
}

TEST_F(MusicTest, ShuffleNeverRepeatsTheLastSongAcrossARefill)
{
    for (const char* name : {"a_sea.ogg", "sea_1.ogg", "sea_2.ogg"})
        write_file(dir.file(std::string("musics/") + name), encode_ogg(2205, 1, 44100));
    uint32_t seed = 5;
    MusicManager m(
        music, dir.path(),
        [](const std::string&) {
            return MusicManager::SetSettings{0, true};
        },
        [&] { return int(testsupport::random_u32(seed) & 0x7FFF); });
    m.switch_to("sea");
    m.update(0); // plays the first song and leaves the rest queued
    int32_t previous_last = -1;
    for (int pass = 0; pass < 200; ++pass) {
        // Drain the queue by hand: each pass ends when the queue is refilled.
        std::vector<int32_t> played{m.current_number()};
        while (m.queue().size() > 0 && played.size() < 3) {
            music.stop_music(m.current_song());
            m.update(0);
            played.push_back(m.current_number());
        }
        if (previous_last >= 0) {
            EXPECT_NE(played.front(), previous_last) << pass;
        }
        previous_last = played.back();
        music.stop_music(m.current_song());
        m.update(0);
    }
}

// A set without songs refills its empty queue at every update (no delay): before, each refill
// searched the packages and the data folder again, listing folders every frame.
TEST_F(MusicTest, ASetIsSearchedForItsSongsOnce)
{
    write_file(dir.file("musics/x_other.ogg"), "found by the search; the WAV beside it is played");
    song("x_other.wav");
    MusicManager m(music, dir.path());
    m.switch_to("silence");
    frame(m);
    const uint64_t after_first = win32::FolderSearch::folders_opened();
    for (int f = 0; f < 100; ++f)
        frame(m);
    EXPECT_EQ(m.current_song(), -1);
    EXPECT_TRUE(m.queue().empty());
    EXPECT_EQ(win32::FolderSearch::folders_opened(), after_first);
    // Another set is searched at its own first refill.
    m.switch_to("other");
    frame(m);
    EXPECT_GT(win32::FolderSearch::folders_opened(), after_first);
    EXPECT_EQ(m.current_number(), 0);
}

TEST_F(MusicTest, PauseDuringAFadeCompletesOnALaterUpdateAndResumeBringsItBack)
{
    write_file(dir.file("musics/m_calm.ogg"), "found by the search; the WAV beside it is played");
    song("m_calm.wav", 441000); // 10 s, streamed
    MusicManager m(music, dir.path());
    m.switch_to("calm");
    frame(m);
    ASSERT_GE(m.current_song(), 0);
    m.pause();
    EXPECT_EQ(m.state(), MusicManager::pausing);
    frame(m); // the fade has just begun: the update returns at once
    EXPECT_EQ(m.state(), MusicManager::pausing);
    for (int i = 0; i < 30 && m.state() == MusicManager::pausing; ++i)
        frame(m);
    EXPECT_EQ(m.state(), MusicManager::paused);
    EXPECT_FALSE(music.is_music_playing(m.current_song()));
    m.switch_to("calm"); // the same set: nothing changes
    EXPECT_EQ(m.state(), MusicManager::paused);
    m.resume();
    EXPECT_EQ(m.state(), MusicManager::playing);
    EXPECT_TRUE(music.is_music_playing(m.current_song()));
}

} // namespace

namespace {

// A song id that never loaded (-1) is nothing: calls with it reach no channel and make no entry.
TEST_F(MusicTest, TheIdOfASongThatNeverLoadedIsNothing)
{
    music.stop_music(-1);
    music.pause_music(-1);
    music.resume_music(-1);
    music.unload_music(-1);
    EXPECT_FALSE(music.knows(-1));
}

} // namespace
