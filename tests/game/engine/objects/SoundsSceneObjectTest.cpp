/*
 * Drives the scene's ambient sounds against a recorder that stands in for the sound layer, and
 * checks what is started, stopped, faded and saved. The fixture plugs the recorder and a scripted
 * random source into static hooks of SoundsSceneObject, so both have to be in place before the
 * object starts and are cleared afterwards. Time passes only through scene updates, which run down
 * the delays, start sounds and move the volume ramps. Tests play the sound layer's part by marking
 * an id as no longer playing, and make live edits through property holders on the same settings
 * paths.
 */
#include "game/engine/objects/SoundsSceneObject.h"

#include "resources/AmbientSoundsManager.h"
#include "resources/SoundResources.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "tovak/Exception.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>

using namespace objectstest;

namespace {

// The ambients as the sound layer keeps them: ids from 0, volumes and whether each still plays.
class RecordingAmbients : public AmbientSoundsManager {
public:
    // Ids count up from 0 in the order of the calls, which lets the tests address a sound by
    // number. The loop flag is kept as a suffix of the recorded name.
    int32_t play(const std::string& name, AmbientSource&, bool loop) override
    {
        started.push_back(name + (loop ? " loop" : ""));
        playing[next] = true;
        return next++;
    }
    void update(float) override {}
    void fade_out_all(float seconds) override { faded_out = seconds; }
    // An id that was never given out or has been stopped counts as not playing, the same as one a
    // test has marked as ended.
    bool is_playing(int32_t id) const override { return playing.count(id) && playing.at(id); }
    void set_volume(int32_t id, double volume) override { volumes[id] = volume; }
    // Stopping removes the entry, while a sound that merely ended keeps one with the value false.
    // The size of the map therefore counts the sounds not yet let go.
    void stop(int32_t id) override
    {
        stopped.push_back(id);
        playing.erase(id);
    }
    // Counted apart from single stops, and adds no ids to the stopped list.
    void stop_all() override
    {
        ++stop_alls;
        playing.clear();
    }

    std::vector<std::string> started;
    std::vector<int32_t> stopped;
    std::map<int32_t, bool> playing;
    std::map<int32_t, double> volumes;
    int32_t next = 0;
    int stop_alls = 0;
    float faded_out = 0;
};

// The sound source of the scene. It knows a single name, "sounds/s"; any other gets -1, which is
// what makes "wind" an unknown sound later on.
class SceneSounds : public logic::BaseSceneObject, public AmbientSource {
public:
    const char* class_name() const override { return "class objectstest::SceneSounds"; }
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    int32_t resource_type(const std::string& name) const override { return name == "sounds/s" ? 5 : -1; }
    std::shared_ptr<tovak::popcap::Sound> sound(const std::string&) override { return nullptr; }
    int32_t music_id(const std::string&) override { return -1; }
};

struct SoundsFixture {
    explicit SoundsFixture(const std::string& sounds, const std::string& fade_in = "0")
        : h("<root><scenes><s1>" + sounds + "</s1></scenes></root>", "s1",
            "<root><common><params attach_scene_ambients_fade_in_time=\"" + fade_in + "\"/></common></root>")
    {
        SoundsSceneObject::set_manager_maker([this] {
            ambients = std::make_shared<RecordingAmbients>();
            return ambients;
        });
        // An unscripted draw gives 0, and the queue is popped only when it holds something,
        // because popping an empty deque is undefined.
        SoundsSceneObject::set_random_source([this] {
            const int d = draws.empty() ? 0 : draws.front();
            if (!draws.empty())
                draws.pop_front();
            return d;
        });
        h.scene->add_object(std::make_shared<SceneSounds>());
    }
    // The hooks are static and capture this fixture, so they would outlive it and point at a dead
    // object if they were not cleared.
    ~SoundsFixture()
    {
        SoundsSceneObject::set_manager_maker({});
        SoundsSceneObject::set_random_source({});
    }
    // Kept apart from the constructor so that a test can script the draws first; start delays are
    // drawn at the start.
    void start() { h.add_and_start(sounds); }

    std::deque<int> draws;
    Harness h;
    std::shared_ptr<RecordingAmbients> ambients;
    std::shared_ptr<SoundsSceneObject> sounds = std::make_shared<SoundsSceneObject>();
};

// A delay of "0; 0" makes "s" a loop. The delays of "t" have equal bounds, so they are exactly 2 s
// and 3 s and need no draws.
const std::string one_group =
    R"(<sounds groups="g"><g sounds="s; t"><s delay="0; 0"/><t start_delay="2; 2" delay="3; 3"/></g></sounds>)";

} // namespace

TEST(AmbientSounds, RandomDelays)
{
    struct Case {
        SoundsSceneObject::Range range;
        std::vector<int> draws;
        // The delay is the lower bound plus the first draw, minus 0.5, plus the second draw in
        // hundredths: 5 + 4 - 0.5 + 0.99 = 9.49. Equal or reversed bounds give the lower one and
        // draw nothing, which is why those rows have no draws.
        float delay;
    } cases[] = {{{5, 10}, {0, 0}, 4.5f}, {{5, 10}, {4, 99}, 9.49f}, {{3, 3}, {}, 3.0f}, {{7, 3}, {}, 7.0f}};
    for (const Case& c : cases) {
        std::deque<int> draws(c.draws.begin(), c.draws.end());
        SoundsSceneObject::set_random_source([&draws] {
            const int d = draws.front();
            draws.pop_front();
            return d;
        });
        EXPECT_NEAR(SoundsSceneObject::random_delay(c.range), c.delay, 1e-5) << c.range.first << "," << c.range.second;
        EXPECT_TRUE(draws.empty());
    }
    // The hook refers to a queue local to the loop, so it must not stay set.
    SoundsSceneObject::set_random_source({});
}

TEST(AmbientSounds, LoopsPausesAndGroupSwitches)
{
    SoundsFixture f(one_group);
    f.start();
    // "s" loops from the first update; "t" waits its start delay, then plays every 3 s.
    EXPECT_EQ(f.ambients->started, std::vector<std::string>{"sounds/s loop"});
    f.h.scene->update(1.0f);
    f.h.scene->update(1.0f);
    EXPECT_EQ(f.ambients->started, (std::vector<std::string>{"sounds/s loop", "sounds/t"}));
    f.ambients->playing[1] = false; // "t" ended
    f.h.scene->update(1.0f);
    EXPECT_EQ(f.ambients->stopped, std::vector<int32_t>{1});
    // The update that noticed the end does not count towards the pause. Two of the 3 s are gone
    // after this one, and the next update uses up the last.
    f.h.scene->update(2.0f); // the pause runs while it does not play
    EXPECT_EQ(f.ambients->started.size(), 2u);
    f.h.scene->update(1.0f);
    EXPECT_EQ(f.ambients->started, (std::vector<std::string>{"sounds/s loop", "sounds/t", "sounds/t"}));

    // Disabling stops the group's sounds and draws their pauses again; enabling starts nothing at once.
    f.sounds->enable_group("g", false);
    EXPECT_TRUE(f.ambients->playing.empty());
    // The pause comes from the delay of 3 s, not from the start delay of 2 s.
    EXPECT_EQ(f.sounds->groups().at("g")->sounds.at("t")->time_left, 3.0f);
    f.sounds->enable_group("g", true);
    EXPECT_EQ(f.ambients->started.size(), 3u);
    f.sounds->enable_group("nothing", false);
}

TEST(AmbientSounds, VolumeRampsAndTheFadeInWindow)
{
    {
        SoundsFixture f(one_group);
        f.start();
        // The ramp runs from full volume to 0 over 2 s, so one second leaves 0.5.
        f.sounds->set_group_volume("g", 0.0f, 2.0f);
        f.h.scene->update(1.0f);
        EXPECT_NEAR(f.ambients->volumes[0], 0.5, 1e-6); // half done at 1 s
        f.h.scene->update(1.0f);
        EXPECT_EQ(f.ambients->volumes[0], 0.0);
        // A ramp of zero length sets the volume within the call, without waiting for an update.
        f.sounds->set_group_volume("g", 1.0f, 0.0f);
        EXPECT_EQ(f.ambients->volumes[0], 1.0);
    }
    {
        // Starting 0.3 s after attach with a 1 s window: it rises from silence over the 0.7 s left.
        SoundsFixture f(R"(<sounds groups="g"><g sounds="s"><s start_delay="0; 1" delay="0; 0"/></g></sounds>)", "1");
        // For the range 0 to 1 the draws give 0 + 0 - 0.5 + 0.80 = 0.3.
        f.draws = {0, 80}; // a start delay of 0.3 s
        f.start();
        EXPECT_TRUE(f.ambients->started.empty());
        f.h.scene->update(0.3f);
        ASSERT_EQ(f.ambients->started.size(), 1u);
        // The volume follows the time since attaching: 0.3 at 0.3 s, 0.65 at 0.65 s, and exactly 1
        // at 1 s, when the ramp is removed and the window is used up.
        EXPECT_NEAR(f.ambients->volumes[0], 0.3, 1e-5);
        f.h.scene->update(0.35f);
        EXPECT_NEAR(f.ambients->volumes[0], 0.65, 1e-5);
        f.h.scene->update(0.35f);
        EXPECT_EQ(f.ambients->volumes[0], 1.0);
        EXPECT_TRUE(f.sounds->fades().empty());
        EXPECT_EQ(f.sounds->fade_in_left(), 0.0f);
    }
}

TEST(AmbientSounds, SavedFormAndDetach)
{
    SoundsFixture f(R"(<sounds groups="g"><g sounds="s"><s start_delay="5; 5"/></g></sounds>)");
    f.start();
    f.h.scene->update(1.0f);
    // Fixes the saved layout byte for byte. The time left at its end is the start delay of 5 s
    // less the update of 1 s.
    EXPECT_EQ(hex(saved(*f.sounds)), "00000000"
                                     "01000000"
                                     "01000000"
                                     "67"
                                     "01"
                                     "0000803F"
                                     "01000000"
                                     "01000000"
                                     "73"
                                     "00008040"); // 4 s left

    auto back = std::make_shared<SoundsSceneObject>();
    bool good = false;
    load_from(*back, saved(*f.sounds), &good);
    ASSERT_TRUE(good);
    EXPECT_EQ(back->groups().at("g")->sounds.at("s")->time_left, 4.0f);
    // An unexpected version throws, whereas the cut and oversized forms below only report failure
    // through the flag.
    EXPECT_THROW(load_from(*back, unhex("01000000 00000000")), tovak::io::IOVersionException);
    const std::string form = saved(*f.sounds);
    for (size_t cut : {size_t(6), form.size() / 2, form.size() - 1}) {
        load_from(*back, form.substr(0, cut), &good);
        EXPECT_FALSE(good) << cut;
    }
    // A count beyond the bytes left is refused.
    load_from(*back, unhex("00000000 FFFFFF7F"), &good);
    EXPECT_FALSE(good);

    // Detach stops what plays and drops pending ramps.
    f.h.scene->update(4.0f);
    ASSERT_EQ(f.ambients->started.size(), 1u);
    // Two seconds long and never updated, so the ramp is still pending when the object is
    // detached.
    f.sounds->set_group_volume("g", 0.5f, 2.0f);
    EXPECT_EQ(f.sounds->fades().size(), 1u);
    auto ambients = f.ambients;
    f.sounds->detach();
    EXPECT_EQ(ambients->stopped, std::vector<int32_t>{0});
    EXPECT_TRUE(f.sounds->fades().empty());
    EXPECT_FALSE(f.sounds->ambients());
}

TEST(AmbientSounds, LiveEditsStopWhatPlaysAndAMovieSilencesTheScene)
{
    SoundsFixture f(one_group);
    f.start();
    ASSERT_EQ(f.ambients->started.size(), 1u);
    // The group's list names "s" again: its loop is stopped before it is started anew, never twice.
    tovak::popcap::PopCapPropertyHolder editor("root/scenes/s1/sounds/g", "s1");
    // The edit takes effect inside set_value: the loop is stopped before the call returns, and
    // only the next update starts it again.
    editor.get_property("sounds", "", {})->set_value("s");
    EXPECT_EQ(f.ambients->stopped, std::vector<int32_t>{0});
    f.h.scene->update(0.1f);
    EXPECT_EQ(f.ambients->started, (std::vector<std::string>{"sounds/s loop", "sounds/s loop"}));
    EXPECT_EQ(f.ambients->playing.size(), 1u);
    EXPECT_FALSE(f.sounds->groups().at("g")->sounds.count("t"));

    // Editing the groups stops every ambient.
    const int stops = f.ambients->stop_alls;
    tovak::popcap::PopCapPropertyHolder groups("root/scenes/s1/sounds", "s1");
    groups.get_property("groups", "", {})->set_value("g; h");
    EXPECT_EQ(f.ambients->stop_alls, stops + 1);
    // "h" has no settings of its own but still becomes a group.
    EXPECT_EQ(f.sounds->groups().size(), 2u);

    f.h.scene->update(0.1f);
    f.sounds->set_paused(true);
    EXPECT_EQ(f.ambients->faded_out, 0.25f);
    const size_t started = f.ambients->started.size();
    // Acts as the sound layer after the fade: nothing plays any more, so an object that was not
    // paused would start its loop again in the updates below.
    f.ambients->playing.clear();
    f.h.scene->update(1.0f);
    f.h.scene->update(1.0f);
    EXPECT_EQ(f.ambients->started.size(), started); // nothing starts while paused
    f.sounds->set_paused(false);
    f.h.scene->update(0.1f); // the ended loop is let go
    f.h.scene->update(0.1f);
    EXPECT_GT(f.ambients->started.size(), started);
}

TEST(AmbientSounds, DesignModeWritesAPlaceholderForAnUnknownSound)
{
    SoundsFixture f(R"(<sounds groups="g"><g sounds="s; wind"/></sounds>)");
    const std::filesystem::path old = std::filesystem::current_path();
    // The placeholder is written to a relative path, so the test works inside the harness
    // directory. The old directory is restored before the first check, because a failing ASSERT
    // leaves the function at once.
    std::filesystem::current_path(f.h.dir.path());
    override_design_mode(1);
    f.start();
    // Design mode matters only while the object starts, and is switched back straight away so that
    // other tests do not run in it.
    override_design_mode(-1);
    const std::string written = testsupport::read_file("data/objects/s1/sounds/wind.wav");
    std::filesystem::current_path(old);
    ASSERT_EQ(written.size(), 50u);
    EXPECT_EQ(hex(written.substr(0, 12)), "524946462A00000057415645");
    EXPECT_FALSE(std::filesystem::exists(f.h.dir.path() + "/data/objects/s1/sounds/s.wav")); // known to the scene
}
