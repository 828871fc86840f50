// The animation player: cue windows, looping cues, disabled sounds, placement and empty players.
#include "animation/RandomFloat.h"
#include "animation/TextureControllers.h"
#include "animation/render/AnimationRender.h"
#include "sexy/Rand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

using namespace tovak::popcap::a3d;

namespace {

// Drives the animation player with a recording sound back end and compares the exact sequence of
// calls it makes. Sounds turns each call into a line of text, Installed makes it the global cue
// output for the length of a test, and with_cues builds a small animation with a cue at the start
// and one near the end. Because events carry handles and the log is shared by a whole test, tests
// clear it between steps.
struct Sounds : CueSounds {
    std::vector<std::string> events;
    std::map<int, bool> playing;
    int next = 1;
    int play(int id, bool loop, int) override
    {
        events.push_back("play " + std::to_string(id) + (loop ? " loop" : ""));
        playing[next] = true;
        // Handles count up from 1 and are not reused, so an event such as "stop 1" names one
        // particular start.
        return next++;
    }
    void fade_in(int h, double) override { events.push_back("fade_in " + std::to_string(h)); }
    void fade_out(int h, double) override { events.push_back("fade_out " + std::to_string(h)); }
    void stop(int h) override
    {
        events.push_back("stop " + std::to_string(h));
        playing[h] = false;
    }
    void seek(int h, float s) override { events.push_back("seek " + std::to_string(h) + " " + std::to_string(s)); }
    // Each sound lasts half a second, so a cue at 0 is still due at 0.25 and over at 1.0.
    float length(int) override { return 0.5f; }
    bool is_playing(int h) override { return playing[h]; }
};

// Installs the recorder globally and removes it before the recorder is destroyed. Declare it ahead
// of the player: locals are destroyed in reverse order, so the player goes while the recorder is
// still installed.
struct Installed {
    Sounds sounds;
    Installed() { set_cue_sounds(&sounds); }
    ~Installed() { set_cue_sounds(nullptr); }
};

std::shared_ptr<Animation> with_cues(float length, bool loops)
{
    auto a = std::make_shared<Animation>();
    auto o = std::make_shared<Object>();
    auto c = std::make_shared<MaterialAlphaController>();
    // The controller runs from 0 to length while the transformation is pinned to 0, so the
    // controller determines how long the animation is.
    c->start = 0;
    c->end = length;
    o->material.add_controller(c);
    o->transformation.start = o->transformation.end = 0;
    a->objects.push_back(o);
    a->loops = loops;
    auto door = std::make_shared<Animation::SoundInfo>();
    door->name = "door";
    door->sounds = {7};
    door->start = 0;
    auto late = std::make_shared<Animation::SoundInfo>();
    late->name = "late";
    late->sounds = {8};
    // Just before the end of a two second animation, so one update can cross both this cue and the
    // wrap.
    late->start = 1.95f;
    a->sounds = {door, late};
    return a;
}

} // namespace

TEST(AnimationPlayer, CuesStartInTheirWindow)
{
    Installed s;
    AnimationRender r;
    r.set_animation(with_cues(2, false));
    r.set_time(0);
    EXPECT_TRUE(s.sounds.events.empty()); // a cue at exactly the time waits for the update
    // The update covers 0 to 0.016, which includes the door cue at 0 but not the one at 1.95.
    r.update(0.016f);
    ASSERT_EQ(s.sounds.events.size(), 1u);
    EXPECT_EQ(s.sounds.events[0], "play 7");

    // set_time into the middle of a cue restarts it there; after its end it stays silent.
    s.sounds.events.clear();
    r.set_time(0.25f);
    // The running sound is stopped first, then a new one with handle 2 is moved to 0.25, the time
    // since the cue's start, and faded in.
    EXPECT_EQ(s.sounds.events, (std::vector<std::string>{"stop 1", "play 7", "seek 2 0.250000", "fade_in 2"}));
    s.sounds.events.clear();
    r.set_time(1.0f);
    EXPECT_EQ(s.sounds.events, (std::vector<std::string>{"stop 2"}));
}

TEST(AnimationPlayer, LoopingAnimationsMatchBothWindows)
{
    Installed s;
    AnimationRender r;
    r.set_animation(with_cues(2, true));
    r.set_time(1.9f);
    s.sounds.events.clear();
    s.sounds.playing.clear();
    r.update(0.2f); // [1.9, 2.1) wraps to [1.9, 2.1) and [-0.1, 0.1)
    // Events follow the order of the cue list, not of time: 1.95 comes before the wrap, yet door
    // is listed first.
    EXPECT_EQ(s.sounds.events, (std::vector<std::string>{"play 7", "play 8"}));

    // Ended sounds leave the list.
    for (auto& [h, on] : s.sounds.playing)
        on = false;
    // Ended sounds are removed during an update, so one is needed before counting.
    r.update(0.01f);
    EXPECT_EQ(r.playing_sound_count(), 0u);
}

// A cue's sound is picked with the framework's random function (Sexy::Rand modulo the number of
// sounds) when the cue starts in an update, and with the C library's 0..32767 numbers, drawn from the
// same source, when a jump restarts it; the screen effects' float generator is left alone.
TEST(AnimationPlayer, CueSoundsArePickedWithTheFrameworkRandomFunction)
{
    Installed s;
    std::shared_ptr<Animation> a = with_cues(2, false);
    a->sounds[0]->sounds = {10, 11, 12, 13, 14, 15, 16};
    a->sounds.resize(1);
    for (uint32_t seed : {1u, 7u, 2024u, 99991u}) {
        SCOPED_TRACE(seed);
        Sexy::SRand(seed);
        // Draws the expected picks in advance from the same seed. The order of these two lines
        // matters: the first number belongs to the update and the second to the jump.
        const int by_update = 10 + Sexy::Rand() % 7;
        const int by_jump = 10 + (Sexy::Rand() & 0x7FFF) % 7;
        tovak::g::reset_random_float();
        const float untouched = tovak::g::random_float();
        // The second reset rewinds the generator, so the final check sees the same first number
        // unless the player has drawn from it.
        tovak::g::reset_random_float();

        Sexy::SRand(seed);
        s.sounds.events.clear();
        AnimationRender r;
        r.set_animation(a);
        r.update(0.1f);
        r.set_time(0.2f);
        EXPECT_EQ(s.sounds.events.at(0), "play " + std::to_string(by_update));
        // Event 1 is the stop of the sound started by the update, so the restarted sound is event
        // 2.
        EXPECT_EQ(s.sounds.events.at(2), "play " + std::to_string(by_jump));
        EXPECT_EQ(tovak::g::random_float(), untouched);
    }
}

TEST(AnimationPlayer, DisabledSoundsDoNotStart)
{
    Installed s;
    AnimationRender r;
    r.set_animation(with_cues(2, false));
    r.disable_sounds();
    r.update(0.1f);
    EXPECT_TRUE(s.sounds.events.empty());
    r.enable_sounds(); // restarts what is due
    // At 0.1 the door cue is still within its half second and is restarted as after a jump;
    // nothing was playing, so there is no stop among the events.
    EXPECT_EQ(s.sounds.events.size(), 3u);
}

TEST(AnimationPlayer, EmptyAndPlacedPlayers)
{
    AnimationRender empty;
    EXPECT_EQ(empty.length(), 0);
    EXPECT_TRUE(empty.is_finished());
    EXPECT_EQ(empty.hit_test(1, 1), nullptr);
    EXPECT_EQ(empty.bounds().right, 0);
    EXPECT_EQ(empty.pixel_at(0, 0), 0u);

    AnimationRender r;
    r.set_uniform_scale(2);
    r.set_position(10, 20);
    float px = 0, py = 0;
    r.position(px, py);
    EXPECT_EQ(px, 10);
    EXPECT_EQ(py, 20);
    const tovak::g::Vector3f p = tovak::g::transform_point({1, 1, 0}, r.transform());
    // Scale comes before position: 1 * 2 + 10 is 12 and 1 * 2 + 20 is 22. The other order would
    // give 22 and 42.
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 22);
    r.set_uniform_scale(1);
    r.set_position(0, 0);
    // A quarter turn by the first angle carries the x axis onto the y axis. The float value of the
    // angle is rounded, hence the tolerance.
    r.set_rotation(1.5707964f, 0, 0);
    const tovak::g::Vector3f q = tovak::g::transform_point({1, 0, 0}, r.transform());
    EXPECT_NEAR(q.x, 0, 1e-6);
    EXPECT_NEAR(q.y, 1, 1e-6);
}
