// When a recording application writes its demo file: on Ctrl+Alt+D, after a crash, and at its end.
#include "support/DataHome.h"
#include "support/TestSupport.h"

#include "app/App.h"
#include "app/CrashReporter.h"
#include "app/DemoFile.h"
#include "media/DMusicInterface.h"

#include "tovak/CrashDump.h"

#include "sexy/CommandLine.h"
#include "sexy/KeyCodes.h"
#include "sexy/Rand.h"
#include "sexy/WindowDriver.h"
#include "sexy/WindowMessage.h"
#include "win32/Clock.h"
#include "win32/Crash.h"
#include "win32/Folders.h"
#include "win32/MessageBox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace tovak::popcap;

namespace {

// A recording application on a fake clock, in a folder of its own.
class RecordingApp : public App {
public:
    // The folder change comes last and is not undone here; Folder puts the earlier current folder
    // back.
    RecordingApp(const std::string& folder, const std::string& demo, bool play = false)
    {
        // The source reads this object's now_ns, so the destructor has to put the previous one
        // back before the object is gone.
        previous_ = win32::set_time_source([this] { return now_ns; });
        mWindowDriverName = "headless";
        mProductVersion = "1.000(409)";
        mRecordingDemo = !play;
        mPlayingDemo = play;
        mDemoFileName = demo;
        win32::set_current_folder(folder); // the application made its own folder the current one
    }
    ~RecordingApp() override { win32::set_time_source(previous_); }
    // Nothing asks the loop to quit, so Start() in the playback test returns only because the
    // recording has run out.
    bool should_quit() override { return false; }
    // Sleeping moves the fake clock instead of waiting: 10 ms adds 10,000,000 ns.
    void SleepMs(uint32_t ms) override { now_ns += int64_t(ms) * 1000000; }
    // Every key and mouse message with its update, and one random draw per update.
    bool WindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t& result) override
    {
        // These two messages stay out of the log but still reach App like the others.
        if (message != Sexy::WM_ACTIVATEAPP && message != Sexy::WM_SIZE)
            seen += std::to_string(mUpdateCount) + ":" + std::to_string(message) + "," + std::to_string(wParam) + "," +
                    std::to_string(lParam) + " ";
        return App::WindowMessage(message, wParam, lParam, result);
    }
    void UpdateFrames() override
    {
        // The draw is logged before App's own update runs, so a playback on another seed shows up
        // as different numbers in the log.
        seen += "r" + std::to_string(Sexy::Rand()) + " ";
        App::UpdateFrames();
    }
    std::string seen;
    // The event is only posted; the tests run passes afterwards to have it handled.
    void key(int code, bool down)
    {
        Sexy::WindowEvent e;
        e.type = down ? Sexy::WindowEvent::KeyDown : Sexy::WindowEvent::KeyUp;
        e.key = code;
        PostWindowEvent(e);
    }

    int64_t now_ns = 1'000'000'000;

private:
    win32::TimeSource previous_;
};

// What the crash reporter asks of the application, forwarded as the program does.
class CrashApp : public CrashApplication {
public:
    // Keeps a reference, so the App must outlive this object.
    explicit CrashApp(App& app) : app(app) {}
    std::string close_demo_recording() override { return app.close_demo_recording(); }
    std::string product_name() override { return "Velmora"; }
    std::string version() override { return "1.000(409)"; }
    App& app;
};

// The version must equal the one RecordingApp sets, as a demo of another version is refused. A
// failed read is reported but does not stop the test, so the caller's checks still run.
DemoSession read_back(const std::string& path)
{
    DemoSession s;
    s.file_name = path;
    s.product_version = "1.000(409)";
    std::string error;
    EXPECT_TRUE(read_demo_file(s, error)) << error;
    return s;
}

// Member order matters: data_home is built from dir. The destructor body runs before the members
// are destroyed, so the current folder is restored while dir still exists. Declare it before the
// application, whose destruction still writes the demo there.
struct Folder {
    testsupport::TempDir dir;
    testsupport::DataHome data_home{dir.file("home")};
    std::string previous = win32::current_folder();
    ~Folder() { win32::set_current_folder(previous); }
};

} // namespace

TEST(DemoRecording, CtrlAltDWritesTheFileSoFarAndTheEndWritesItAgain)
{
    Folder f;
    const std::string demo = f.dir.file("run.dmo");
    {
        RecordingApp app(f.dir.path(), demo);
        app.Init();
        // Read after Init(), to be compared with the seed stored in the file.
        const uint32_t seed = app.mRandSeed;
        app.RunPasses(3);
        EXPECT_FALSE(testsupport::exists(demo));
        app.key(Sexy::KEYCODE_CONTROL, true);
        app.key(Sexy::KEYCODE_MENU, true);
        app.key('D', true);
        app.RunPasses(1);
        ASSERT_TRUE(testsupport::exists(demo));
        const DemoSession first = read_back(demo);
        EXPECT_EQ(first.random_seed, seed);
        // The pass that handles the keys is not counted yet: the file is written after the three
        // earlier updates.
        EXPECT_EQ(first.update_count, 3u);
        EXPECT_EQ(first.input.size(), 3u * 36); // the three key presses
        EXPECT_FALSE(first.values.table.empty());
        app.key('D', false);
        app.RunPasses(2);
    }
    // Leaving the scope destroyed the application, which wrote the file again with 3 + 1 + 2 = 6
    // updates and four key events, 4 * 36 = 144 bytes.
    const DemoSession last = read_back(demo);
    EXPECT_EQ(last.update_count, 6u);
    EXPECT_EQ(last.input.size(), 4u * 36);
    // The second write found a demo in place, and a file with the prev_ name now stands beside it.
    EXPECT_TRUE(testsupport::exists(f.dir.file("prev_run.dmo")));
}

TEST(DemoRecording, ACrashWritesTheRecordingAndEndsIt)
{
    Folder f;
    const std::string demo = f.dir.file("crash.dmo");
    // The child reports through its return value, 0 or 3, and leaves its files in the parent's
    // folder, where they are checked afterwards.
    const int rc = testsupport::run_in_child([&] {
        tovak::set_dump_folder(f.dir.file("dumps"));
        RecordingApp app(f.dir.path(), demo);
        app.Init();
        app.key('A', true);
        app.RunPasses(4);
        CrashApp crash(app);
        CrashReporter::set_application(&crash);
        CrashReporter::set_host("");
        // Answers every message box at once, so the handler does not wait for a click.
        win32::set_message_box_hook([](const win32::MessageBoxRequest&) { return win32::IDOK; });
        CrashReporter::handle_exception(win32::current_place_record(0xC0000005));
        // The reporter was given a pointer to a local object, so it is cleared before that object
        // goes.
        CrashReporter::set_application(nullptr);
        // The recording is over: neither Ctrl+Alt+D nor the end writes it again.
        const bool over = !app.mRecordingDemo && app.close_demo_recording().empty();
        // With the demo moved away, a later write would create it anew, and the parent would find
        // it.
        std::filesystem::rename(demo, demo + ".crash");
        app.key(Sexy::KEYCODE_CONTROL, true);
        app.key(Sexy::KEYCODE_MENU, true);
        app.key('D', true);
        app.RunPasses(2);
        return over ? 0 : 3;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(testsupport::exists(demo));
    const DemoSession written = read_back(demo + ".crash");
    // Four updates and one key press: the three later keys and two later passes are absent.
    EXPECT_EQ(written.update_count, 4u);
    EXPECT_EQ(written.input.size(), 36u);
}

TEST(DemoRecording, APlaybackReplaysTheRecordedInputWithTheRecordedSeed)
{
    Folder f;
    const std::string demo = f.dir.file("input.dmo");
    // Declared outside the block because the recording application must be destroyed, and its demo
    // written, before the playback opens it.
    std::string recorded;
    {
        RecordingApp app(f.dir.path(), demo);
        app.Init();
        app.RunPasses(2);
        Sexy::WindowEvent e;
        e.type = Sexy::WindowEvent::MouseMove;
        e.x = 300;
        e.y = 200;
        app.PostWindowEvent(e);
        app.key('K', true);
        app.RunPasses(3);
        app.key('K', false);
        app.RunPasses(2);
        recorded = app.seen;
    }
    // Makes sure that input was logged at all; two logs without any would also compare equal.
    ASSERT_NE(recorded.find(std::to_string(Sexy::WM_MOUSEMOVE)), std::string::npos);
    testsupport::TempDir elsewhere; // another installation plays it
    RecordingApp play(elsewhere.path(), demo, true);
    Sexy::SRand(1); // whatever the source held, the playback starts from the recorded seed
    play.Init();
    ASSERT_FALSE(play.demo_playback_failed());
    play.key('Q', true); // the window's own input is not played
    play.Start();
    // 2 + 3 + 2 recorded passes; the playback stops there by itself.
    EXPECT_EQ(play.mUpdateCount, 7);
    // Equal logs mean the same messages at the same update numbers and the same random draws; a
    // played Q would add an entry.
    EXPECT_EQ(play.seen, recorded);
}

namespace {

// A mono 16-bit WAV of a second of a quiet ramp.
std::string one_second_wav()
{
    // WAV numbers are little-endian, lowest byte first: 22050 is 0x5622 and becomes 22 56 00 00.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string samples;
    for (int i = 0; i < 22050; ++i)
        samples += u16(uint16_t(i % 512));
    // The RIFF size counts what follows it: 36 header bytes plus 22050 * 2 = 44100 sample bytes,
    // 44136 in all.
    return "RIFF" + u32(uint32_t(36 + samples.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(22050) +
           u32(44100) + u16(2) + u16(16) + "data" + u32(uint32_t(samples.size())) + samples;
}

} // namespace

TEST(DemoRecording, TheFatalHookSilencesTheMusic)
{
    Folder f;
    RecordingApp app(f.dir.path(), f.dir.file("run.dmo"));
    app.Init();
    Sexy::DMusicInterface* music = app.music_interface();
    ASSERT_NE(music, nullptr);
    testsupport::write_file(f.dir.file("theme.wav"), one_second_wav());
    ASSERT_TRUE(music->load_music(3, f.dir.file("theme.wav")));
    music->play_music(3, 0, false);
    // Without this check the last expectation would also hold for music that never started.
    ASSERT_TRUE(music->is_music_playing(3));
    app.FatalExceptionOccurred(); // what the crash reporter's hook calls first
    EXPECT_FALSE(music->is_music_playing(3));
    app.Shutdown();
}
