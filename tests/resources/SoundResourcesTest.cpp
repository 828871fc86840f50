// Sound ids, placeholders and playback by handle over the sound manager on the null sink.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "ResourceTestSupport.h"
#include "media/DMusicInterface.h"
#include "media/DSoundManager.h"
#include "resources/DataPathReplacer.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "resources/ResourcesLoader.h"
#include "resources/ResourcesWalker.h"
#include "resources/SoundPlayback.h"
#include "resources/SoundResources.h"
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

using namespace tovak::popcap;
using testsupport::TempDir;
using testsupport::write_file;

namespace {

// Returns a complete WAV in memory: 16-bit mono at 44100 Hz, two bytes per frame. The frame count
// sets both size and length: 100 frames make 200 data bytes, 441 frames last 10 ms, and later
// checks rely on both figures.
std::string silent_wav(size_t frames)
{
    const uint32_t bytes = uint32_t(frames * 2);
    std::string s = "RIFF";
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s += char((v >> (8 * i)) & 0xFF);
    };
    u32(36 + bytes);
    s += "WAVEfmt ";
    u32(16);
    s += std::string("\x01\x00\x01\x00", 4);
    u32(44100);
    u32(88200);
    s += std::string("\x02\x00\x10\x00", 4);
    s += "data";
    u32(bytes);
    return s + std::string(bytes, '\0');
}

// The sound system installed over a null-sink manager, in a fresh current folder.
struct SoundResourcesTest : ::testing::Test {
    testsupport::ManualClock clock;
    TempDir dir;
    std::string old_cwd;
    std::unique_ptr<Sexy::DSoundManager> sound;
    std::unique_ptr<Sexy::DMusicInterface> music;

    // Sets up the global state the sound functions work on. The tests open sounds by relative
    // path, so the move into the temporary folder comes before the managers are made, and a failed
    // move ends the setup.
    void SetUp() override
    {
        char buf[4096];
        old_cwd = getcwd(buf, sizeof buf) ? buf : ".";
        ASSERT_EQ(0, chdir(dir.path().c_str()));
        Sexy::DSoundManager::Options o;
        o.backend = "null";
        // Without an update thread, channels advance when run_ms calls update_channels, so results
        // do not depend on real time.
        o.update_thread = false;
        sound = std::make_unique<Sexy::DSoundManager>(o);
        music = std::make_unique<Sexy::DMusicInterface>(*sound);
        set_sound_system(sound.get(), music.get());
        // Failed names are remembered outside the fixture, so one left by an earlier test could
        // make a file written here look missing.
        forget_failed_sounds();
    }
    // Playback is reset while the sound system is still installed, the global pointers are cleared
    // before their objects go, music goes before the sound manager it was built on, and the old
    // folder is restored before dir is destroyed.
    void TearDown() override
    {
        reset_sound_playback();
        set_sound_random({});
        set_sound_system(nullptr, nullptr);
        music.reset();
        sound.reset();
        ASSERT_EQ(0, chdir(old_cwd.c_str()));
    }
    // Moves the clock and the channels together in 2 ms steps. run_ms(20) makes 10 steps; an odd
    // count loses its last millisecond, and run_ms(1) does nothing.
    void run_ms(int ms)
    {
        for (int i = 0; i < ms / 2; ++i) {
            clock.advance(2'000'000);
            sound->update_channels();
        }
    }
};

TEST_F(SoundResourcesTest, PlaceholderIsTheFiftyByteSilentWav)
{
    EXPECT_TRUE(create_placeholder_sound("sfx/missing"));
    const std::string bytes = testsupport::read_file("sfx/missing.wav");
    const unsigned char expected[50] = {0x52, 0x49, 0x46, 0x46, 0x2A, 0, 0, 0, 0x57, 0x41, 0x56, 0x45, 0x66,
                                        0x6D, 0x74, 0x20, 0x12, 0,    0, 0, 1, 0,    1,    0,    0x22, 0x56,
                                        0,    0,    0x44, 0xAC, 0,    0, 2, 0, 0x10, 0,    0,    0,    0x64,
                                        0x61, 0x74, 0x61, 4,    0,    0, 0, 0, 0,    0,    0};
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(expected), 50));
    EXPECT_FALSE(create_placeholder_sound("sfx/missing.ogg")); // the .wav exists: nothing written
    const int32_t id = acquire_sound("sfx/missing", false);
    ASSERT_GE(id, 0); // the placeholder decodes
    EXPECT_EQ(sound_size(id), 4u);
    release_sound(id);
}

// A write cut short (here by a file-size limit of 20 bytes, in a child process) leaves no placeholder
// behind, rather than a cut one that would never load.
TEST_F(SoundResourcesTest, PlaceholderIsWrittenWholeOrNotAtAll)
{
    // The limit and the signal setting stay in the child, so the parent can write the same file
    // afterwards. Exit code 1 means success was claimed despite the limit, 2 that the limit could
    // not be set.
    const int rc = testsupport::run_in_child([] {
        // By default SIGXFSZ kills the process; when it is ignored, the write fails with an error
        // that the function has to handle.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{20, 20};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 2;
        return create_placeholder_sound("sfx/cut") ? 1 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(testsupport::exists("sfx/cut.wav"));
    EXPECT_FALSE(testsupport::has_temporary_file("sfx/cut.wav"));
    EXPECT_TRUE(create_placeholder_sound("sfx/cut"));
    EXPECT_EQ(testsupport::read_file("sfx/cut.wav").size(), 50u);
}

TEST_F(SoundResourcesTest, PlaceholderStaysInsideTheGameFolder)
{
    // An absolute path, a leading parent step with a backslash, a path that goes down one folder
    // and up two, and a drive letter: each must be refused.
    for (const char* path : {"/tmp/velmora_escape", "..\\escape", "sfx/../../escape", "C:\\escape"})
        EXPECT_FALSE(create_placeholder_sound(path)) << path;
    EXPECT_FALSE(testsupport::exists(dir.path() + "/../escape.wav"));
    EXPECT_FALSE(testsupport::exists("/tmp/velmora_escape.wav"));
}

TEST_F(SoundResourcesTest, PathsShareOneIdAndTheLastReleaseUnloads)
{
    write_file("sounds/door.wav", silent_wav(100));
    // Three spellings of one sound: another extension, a backslash and no extension. Each call
    // adds an acquisition, so three releases are needed before the sound is unloaded.
    const int32_t a = acquire_sound("sounds/door.ogg", false);
    const int32_t b = acquire_sound("sounds\\door", false);
    const int32_t c = acquire_sound("sounds/door", false);
    ASSERT_GE(a, 0);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(sound_acquisitions(a), 3);
    release_sound(a);
    release_sound(a);
    EXPECT_EQ(sound->sound_count(), 1);
    release_sound(a);
    EXPECT_EQ(sound->sound_count(), 0);
    // A stale release of that id does not unload what was loaded into it since by other means.
    const int32_t music_id = sound->load_sound("sounds\\door");
    // The freed id has to be reused here, or the release below would say nothing about a stale id.
    ASSERT_EQ(music_id, a);
    release_sound(a);
    EXPECT_EQ(sound->sound_count(), 1);
}

TEST_F(SoundResourcesTest, FailedNamesAreRememberedUntilCreateMissing)
{
    EXPECT_EQ(acquire_sound("sounds/late", false), -1);
    write_file("sounds/late.wav", silent_wav(10));
    EXPECT_EQ(acquire_sound("sounds/late", false), -1); // cached failure
    const int32_t late = acquire_sound("sounds/late", true);
    EXPECT_GE(late, 0);
    release_sound(late);
    ResourceSound missing("sounds/none", "");
    EXPECT_TRUE(missing.is_empty());
    ResourceSound present("sounds/late.wav", "");
    EXPECT_FALSE(present.is_empty());
    EXPECT_EQ(present.memory_size(), 20u);
    EXPECT_EQ(sound_type_name().str(), "sound");
}

// Handles are numbered from 1 in order of play, which relies on playback having been reset by the
// previous teardown. The clock stands still in this test, so a sound cannot run out between the
// checks.
TEST_F(SoundResourcesTest, HandlesLevelsAndVolumes)
{
    write_file("sounds/beep.wav", silent_wav(4410));
    const uint32_t h1 = play_sound_file("sounds/beep", true, true, 0);
    const uint32_t h2 = play_sound_file("sounds/beep", true, true, 0);
    const uint32_t h3 = play_sound_file("sounds/beep", true, true, 0);
    EXPECT_EQ(h1, 1u);
    EXPECT_EQ(h2, 2u);
    EXPECT_EQ(h3, 3u);
    // 0.555 is 55.5 percent: a sound's level rounds to 56, while the music volume below is cut to
    // 55.
    set_sound_level(h2, 0.555);
    EXPECT_EQ(sound_level_percent(h2), 56);
    EXPECT_EQ(sound_level_percent(999), 0);
    set_music_volume_level(0.555);
    EXPECT_EQ(music_volume(), 55);
    EXPECT_TRUE(is_sound_playing(h1));
    pause_all_sounds();
    EXPECT_FALSE(is_sound_playing(h1));
    resume_all_sounds();
    EXPECT_TRUE(is_sound_playing(h1));
    stop_sound(h1);
    EXPECT_FALSE(is_sound_playing(h1));
}

TEST_F(SoundResourcesTest, SoundsPlayedByPathGiveTheirIdBackWhenTheyEnd)
{
    write_file("sounds/tick.wav", silent_wav(441));
    for (int i = 0; i < 600; ++i) { // more plays than there are sound ids
        ASSERT_NE(play_sound_file("sounds/tick", false, true, 0), 0u) << i;
        // The 441 frames last 10 ms, so each sound has ended before the next play.
        run_ms(20);
    }
    release_finished_sounds();
    EXPECT_EQ(playing_sound_count(), 0u);
    for (int32_t id = 0; id < 512; ++id)
        EXPECT_EQ(sound_acquisitions(id), 0) << id;
    EXPECT_EQ(sound->sound_count(), 0) << sound->sound_name(511) << sound->sound_name(510);
}

TEST_F(SoundResourcesTest, RandomVariantsFollowTheGenerator)
{
    for (int n = 0; n < 3; ++n)
        write_file("sounds/step_" + std::to_string(n) + ".ogg", "not decoded: the WAV beside it plays");
    // The frame counts 100, 101 and 102 give the variants distinct sizes of 200, 202 and 204
    // bytes, and (size - 200) / 2 turns a size back into the variant number.
    for (int n = 0; n < 3; ++n)
        write_file("sounds/step_" + std::to_string(n) + ".wav", silent_wav(100 + size_t(n)));
    const struct {
        int r;
        uint32_t size;
    } table[] = {{0, 200}, {16384, 202}, {32767, 204}};
    for (const auto& row : table) {
        // The generator keeps a reference to row, so it is replaced in each round and must not be
        // called after the loop; TearDown removes the last one.
        set_sound_random([&] { return row.r; });
        const uint32_t h = play_random_sound_file("sounds/step", false, 0);
        ASSERT_NE(h, 0u);
        // The chosen variant is the one whose size the playing channel reports.
        bool found = false;
        for (int32_t id = 0; id < 512; ++id)
            if (sound->sound_name(id) == "sounds\\step_" + std::to_string((row.size - 200) / 2))
                found = true;
        EXPECT_TRUE(found) << row.r;
        reset_sound_playback();
    }
}

} // namespace

#include "resources/AmbientSoundsManager.h"

namespace {

using tovak::popcap_game::kr_engine::AmbientSoundsManager;

// Scene for the ambient test that resolves names by prefix. Types 5 and 6 can be played; play
// refuses the 2 given for "image" and the -1 given for an unknown name.
struct SceneSounds : tovak::popcap_game::kr_engine::AmbientSource {
    int32_t music = -1;
    int32_t resource_type(const std::string& name) const override
    {
        return name.rfind("snd_", 0) == 0 ? 5 : name.rfind("mus_", 0) == 0 ? 6 : name == "image" ? 2 : -1;
    }
    std::shared_ptr<Sound> sound(const std::string& name) override
    {
        auto s = std::make_shared<Sound>();
        s->id = acquire_sound("sounds/" + name.substr(4), true);
        return s;
    }
    int32_t music_id(const std::string&) override { return music; }
};

TEST_F(SoundResourcesTest, OpenMusicThatFailsUsesUpNoId)
{
    write_file("musics/theme.wav", silent_wav(4410));
    const int32_t first = open_music("musics/theme.wav");
    ASSERT_GE(first, 0);
    EXPECT_EQ(open_music("musics/missing.wav"), -1);
    const int32_t second = open_music("musics/theme.wav");
    // Opening the same file twice gives two ids, and consecutive ones show that the failure
    // between them took none.
    EXPECT_EQ(second, first + 1);
    close_music(first);
    close_music(second);
}

TEST_F(SoundResourcesTest, AmbientsFadeOutAllAndVanishWhenStopped)
{
    // The wind file lasts one second but must still sound after 1.92 s, so it has to repeat; the
    // drop lasts 10 ms and is over within the first run.
    write_file("sounds/wind.wav", silent_wav(44100));
    write_file("sounds/drop.wav", silent_wav(441));
    write_file("musics/theme.wav", silent_wav(44100));
    SceneSounds scene;
    scene.music = open_music("musics/theme.wav");
    ASSERT_GE(scene.music, 0);
    {
        AmbientSoundsManager ambients;
        EXPECT_EQ(ambients.play("nothing", scene, true), -1);
        EXPECT_EQ(ambients.play("image", scene, true), -1);
        const int32_t wind = ambients.play("snd_wind", scene, true);
        EXPECT_EQ(wind, 0); // the failures used no id
        const int32_t drop = ambients.play("snd_drop", scene, false);
        const int32_t theme = ambients.play("mus_theme", scene, true);
        ASSERT_EQ(theme, 2);

        ambients.set_volume(wind, 1.5);
        // The 1 is a playback handle, not the ambient id: wind has ambient id 0 but is the first
        // sound played. Volumes outside 0 to 1 are clamped.
        EXPECT_EQ(sound_level_percent(1), 100);
        ambients.set_volume(wind, -1);
        EXPECT_EQ(sound_level_percent(1), 0);
        ambients.set_volume(wind, 1);

        run_ms(20);
        ambients.update(0.02f);
        EXPECT_FALSE(ambients.is_playing(drop)); // ended and removed
        EXPECT_TRUE(ambients.is_playing(wind));

        ambients.fade_out_all(2);
        // Nineteen steps of 0.1 s reach 1.9 s of the 2 s fade, where wind must still play; the
        // twentieth below completes it.
        for (int i = 0; i < 19; ++i) {
            run_ms(100);
            ambients.update(0.1f);
        }
        EXPECT_TRUE(ambients.is_playing(wind));
        EXPECT_FALSE(ambients.is_playing(theme)); // 0.02 per tick: silent after 100 ms
        run_ms(100);
        ambients.update(0.1f);
        // One more channel step and an update of zero length let the finished fade be noticed and
        // the ambient removed without adding fade time.
        run_ms(2);
        ambients.update(0.0f);
        EXPECT_FALSE(ambients.is_playing(wind));
        EXPECT_TRUE(ambients.is_empty());
    }
    close_music(scene.music);
}

} // namespace

// The sound loader under the application's group resource manager.
struct SoundLookupTest : SoundResourcesTest {
    // Declared before grm because the meter's functions keep a pointer to it, so it must outlive
    // the manager.
    restest::FakeMemory memory;
    std::unique_ptr<tovak::resources::GroupResourceManager> grm;
    void SetUp() override
    {
        SoundResourcesTest::SetUp();
        grm = std::make_unique<tovak::resources::GroupResourceManager>(memory.meter());
        grm->register_loader(sound_type_name(), std::make_shared<ResourceSoundLoader>());
        grm->set_thread_count(0);
        grm->start("", "", 2);
        set_group_resource_manager(grm.get());
    }
    // Clears the global pointer before the manager goes, and releases the sound resources while
    // the sound system their ids belong to is still installed.
    void TearDown() override
    {
        set_group_resource_manager(nullptr);
        grm->release_all();
        grm.reset();
        SoundResourcesTest::TearDown();
    }
};

TEST_F(SoundLookupTest, SoundResourceByPathAndItsPlaceholder)
{
    write_file("sounds/door.wav", silent_wav(100));
    auto a = get_sound_resource("sounds/door.wav", false);
    auto b = get_sound_resource("sounds/door.wav", true);
    ASSERT_TRUE(a);
    EXPECT_GE(a->id, 0);
    EXPECT_EQ(a.get(), b.get()); // the manager keeps one resource

    auto missing = get_sound_resource("sfx/gone.ogg", true);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->id, -1);                                    // the handle stays without sound ...
    EXPECT_EQ(testsupport::read_file("sfx/gone.wav").size(), 50u); // ... but the placeholder is written
    EXPECT_FALSE(testsupport::exists("sfx/none.wav"));
    EXPECT_EQ(get_sound_resource("sfx/none", false)->id, -1);
    EXPECT_FALSE(testsupport::exists("sfx/none.wav"));
}

// Under a language folder that has one sound of two, the language's sound is loaded from it and the
// other from the common folder, and the fallback leaves nothing in the sound log.
TEST_F(SoundLookupTest, ASoundTheLanguageLacksComesFromTheCommonFolderWithoutALogLine)
{
    write_file("data/sounds/tick.wav", silent_wav(100));
    write_file("data/sounds/chime.wav", silent_wav(100));
    write_file("data_de/sounds/chime.wav", silent_wav(200));
    auto german = std::make_shared<DataPathReplacer>("data_de");
    grm->add_path_localizer(german);
    const std::string log = testsupport::log_of([&] {
        const auto tick = grm->do_load(sound_type_name(), "data\\sounds\\tick.ogg", "");
        const auto chime = grm->do_load(sound_type_name(), "data/sounds/chime", "");
        // A mismatch is reported by aborting, which the test finds as "<child failed>" in the log.
        // The tick keeps the path it was asked for, backslashes included, while the chime reports
        // the language folder.
        if (!tick || tick->is_empty() || tick->path().str() != "data\\sounds\\tick.ogg" || !chime ||
            chime->is_empty() || chime->path().str() != "data_de/sounds/chime")
            std::abort();
    });
    EXPECT_EQ(log.find("cannot open"), std::string::npos) << log;
    EXPECT_EQ(log.find("<child failed>"), std::string::npos) << log;
}

TEST_F(SoundLookupTest, LoaderOpensMusicOnceAndClosesItWithTheLastHolder)
{
    using tovak::popcap_game::ResourceKind;
    write_file("musics/theme.wav", silent_wav(100));
    write_file("sounds/ding.wav", silent_wav(10));
    tovak::popcap_game::ResourcesWalker walker("unused");
    // The results are filled in by hand, so no folder is walked. Two names share one music path,
    // and the path of "broken" has no file.
    walker.results = {{ResourceKind::music, "theme", "musics/theme.wav", true},
                      {ResourceKind::music, "theme_again", "musics/theme.wav", false},
                      {ResourceKind::sound, "ding", "sounds/ding.wav", true},
                      {ResourceKind::music, "broken", "musics/broken.wav", false}};
    tovak::popcap_game::ResourcesLoader loader;
    loader.fill(walker);

    // The lookup ignores case: "Theme" finds the entry "theme".
    const int32_t theme = loader.music_id("Theme");
    ASSERT_NE(theme, -1);
    EXPECT_FALSE(loader.table().at("theme")->pending);
    EXPECT_EQ(loader.music_id("theme_again"), theme); // one entry for the path: opened once
    EXPECT_EQ(loader.music_id("broken"), -1);
    EXPECT_EQ(loader.music_id("unknown"), -1);

    // A pending sound entry is loaded as a sound, then opened as a music track as well.
    const int32_t ding = loader.music_id("ding");
    EXPECT_NE(ding, -1);
    ASSERT_TRUE(loader.table().at("ding")->sound);
    EXPECT_GE(loader.table().at("ding")->sound->id, 0);

    EXPECT_GE(loader.sound("ding")->id, 0);
    ASSERT_TRUE(loader.sound("nothing"));
    EXPECT_EQ(loader.sound("nothing")->id, -1);

    // Playing the track makes its closing visible: it must have stopped after the releases.
    music->play_music(theme, 0, false);
    EXPECT_TRUE(music->is_music_playing(theme));
    loader.release("theme");
    loader.release("theme_again"); // pending already: the music is not closed twice
    EXPECT_FALSE(music->is_music_playing(theme));
    EXPECT_EQ(loader.table().at("theme")->music_id, -1);
    EXPECT_NE(loader.music_id("theme"), -1); // opened again
}

TEST_F(SoundResourcesTest, WalkWritesPlaceholdersForMissingMusic)
{
    // music/theme.ogg does not exist, so its result is changed to the .wav placeholder written for
    // it. music/calm has no extension and is matched to the existing .ogg, whose single byte shows
    // that the walk needs no decodable file.
    write_file("data/menu/common.xml", R"(<root><sounds Theme="music/theme.ogg" Calm="music/calm"/></root>)");
    write_file("music/calm.ogg", "x");
    tovak::popcap_game::ResourcesWalker walker("data");
    walker.walk("", "", "*");
    ASSERT_EQ(walker.results.size(), 2u);
    EXPECT_EQ(walker.results[0].path, "music/theme.wav");
    EXPECT_EQ(walker.results[1].path, "music/calm.ogg");
    EXPECT_EQ(testsupport::read_file("music/theme.wav").size(), 50u); // the silent placeholder
    EXPECT_FALSE(testsupport::exists("music/calm.wav"));
}
