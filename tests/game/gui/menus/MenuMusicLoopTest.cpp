#include "game/gui/menus/MenuMusicLoop.h"

#include "media/MusicInterface.h"
#include "resources/SoundResources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kr = tovak::popcap_game::kr_engine;

namespace {

// Writes down the calls the loop makes; a song plays until the test ends it.
class Music : public Sexy::MusicInterface {
public:
    bool load_music(int32_t, const std::string&) override { return true; }
    void play_music(int32_t id, int32_t offset, bool no_loop) override
    {
        calls.push_back("play(" + std::to_string(id) + ", " + std::to_string(offset) + ", " + b(no_loop) + ")");
        is_playing = true;
    }
    // Stopping and fading out leave is_playing as it was. A test that needs a silent song clears
    // the flag itself.
    void stop_music(int32_t id) override { calls.push_back("stop(" + std::to_string(id) + ")"); }
    void pause_music(int32_t) override {}
    void resume_music(int32_t) override {}
    void stop_all_music() override {}
    void unload_music(int32_t) override {}
    void unload_all_music() override {}
    void pause_all_music() override {}
    void resume_all_music() override {}
    void fade_in_music(int32_t id, int32_t offset, double step, bool no_loop) override
    {
        calls.push_back("fade_in(" + std::to_string(id) + ", " + std::to_string(offset) + ", " + n(step) + ", " +
                        b(no_loop) + ")");
        is_playing = true;
    }
    void fade_out_music(int32_t id, bool stop, double step) override
    {
        calls.push_back("fade_out(" + std::to_string(id) + ", " + (stop ? "stop" : "keep") + ", " + n(step) + ")");
    }
    void fade_out_all_music(bool, double) override {}
    void set_song_volume(int32_t, double) override {}
    void set_song_max_volume(int32_t, double) override {}
    double song_volume(int32_t) override { return 1; }
    // One flag answers for every id, which is enough while a test follows a single song at a time.
    bool is_music_playing(int32_t) override { return is_playing; }
    void set_volume(double) override {}

    static std::string b(bool on) { return on ? "no loop" : "loop"; }
    // Cuts the text to five characters without rounding, so 0.004000 is compared as "0.004".
    static std::string n(double v) { return std::to_string(v).substr(0, 5); }
    std::vector<std::string> calls;
    bool is_playing = false;
};

class MusicLoopTest : public ::testing::Test {
protected:
    // The recorder has to be installed before a loop starts a song. TearDown takes it out again
    // because it is a member of the fixture and is destroyed with it.
    void SetUp() override { tovak::popcap::set_sound_system(nullptr, &music); }
    void TearDown() override { tovak::popcap::set_sound_system(nullptr, nullptr); }
    // Seconds of updates of one second each.
    void run(kr::MenuMusicLoop& loop, int seconds)
    {
        for (int i = 0; i < seconds; ++i)
            loop.update(1.0f);
    }
    using Calls = std::vector<std::string>;
    Music music;
};

} // namespace

TEST_F(MusicLoopTest, PlaysOnceWithoutLoopingAndFadesOutAndInOnlyInTurn)
{
    kr::MenuMusicLoop loop;
    loop.fade_in(); // without a song: nothing
    loop.set_song(5);
    loop.set_song(5); // the same song: nothing
    EXPECT_EQ(music.calls, Calls{"play(5, 0, no loop)"});
    loop.fade_in(); // not faded out: nothing
    loop.fade_out();
    loop.fade_in();
    // The fade-in passes the offset -1, where a fresh start passes 0. Both ask for no looping.
    EXPECT_EQ(music.calls,
              (Calls{"play(5, 0, no loop)", "fade_out(5, stop, 0.004)", "fade_in(5, -1, 0.002, no loop)"}));
    music.calls.clear();
    loop.set_song(6);
    // A different song stops the old one before the new one starts.
    EXPECT_EQ(music.calls, (Calls{"stop(5)", "play(6, 0, no loop)"}));
    // While faded out the loop waits for the fade-in, whatever the song does.
    music.calls.clear();
    loop.fade_out();
    music.is_playing = false;
    // Twice the minute after which an ended song would otherwise be replayed, so the silence here
    // comes from the faded-out state.
    run(loop, 120);
    EXPECT_EQ(music.calls, Calls{"fade_out(6, stop, 0.004)"});
    EXPECT_EQ(loop.state(), kr::MenuMusicLoop::faded_out);
}

TEST_F(MusicLoopTest, AnEndedSongReplaysAMinuteLaterOrAtOnceSoonAfterAFadeIn)
{
    kr::MenuMusicLoop loop;
    loop.set_song(5);
    music.is_playing = false; // it ended
    music.calls.clear();
    // 59 updates stay quiet and the 60th replays the song, which pins the delay to a full minute.
    run(loop, 59);
    EXPECT_TRUE(music.calls.empty());
    run(loop, 1);
    EXPECT_EQ(music.calls, Calls{"play(5, 0, no loop)"});

    // Ending 10 s after a fade-in: at once.
    loop.fade_out();
    loop.fade_in();
    // fade_in() has set the flag again, so these ten seconds pass with the song playing. It ends
    // afterwards, and the very next update replays it.
    run(loop, 10);
    music.calls.clear();
    music.is_playing = false;
    run(loop, 1);
    EXPECT_EQ(music.calls, Calls{"play(5, 0, no loop)"});

    // Ending 40 s after a fade-in: 60 s after its end.
    loop.fade_out();
    loop.fade_in();
    run(loop, 40);
    music.calls.clear();
    music.is_playing = false;
    // The wait is counted from the end of the song and not from the fade-in: 40 s of playing and
    // 59 s of silence bring no call, and the 60th silent second does.
    run(loop, 59);
    EXPECT_TRUE(music.calls.empty());
    run(loop, 1);
    EXPECT_EQ(music.calls, Calls{"play(5, 0, no loop)"});
}
