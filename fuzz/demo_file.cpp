// Demo files of the recording mode: markers, recorded files, values and the input buffer, which a
// headless application then plays for a few updates.
#include "FuzzSupport.h"

#include "app/DemoFile.h"

#include "sexy/CommandLine.h"
#include "sexy/SexyAppBase.h"
#include "win32/Clock.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

int64_t g_now = 1'000'000'000;

// Waits move the clock instead of sleeping.
class PlaybackApp : public Sexy::SexyAppBase {
public:
    void SleepMs(uint32_t ms) override { g_now += int64_t(ms) * 1000000; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tovak::popcap::DemoSession session;
    session.file_name = fuzzsupport::write_input("run.dmo", data, size);
    session.product_version = "1.000(409)";
    std::string error;
    if (!tovak::popcap::read_demo_file(session, error))
        return 0;
    static const bool once = [] {
        win32::set_time_source([] { return g_now; });
        Sexy::FrameworkOptions options;
        options.window_driver = "headless";
        Sexy::SetFrameworkOptions(options);
        return true;
    }();
    (void)once;
    PlaybackApp app;
    app.mWidth = 64;
    app.mHeight = 48;
    app.mPlayingDemo = true;
    app.mDemoBuffer = session.input;
    app.mDemoUpdateCount = static_cast<int>(std::min<uint32_t>(session.update_count, 20));
    app.mMaxFrames = 20;
    app.Init();
    app.Start();
    return 0;
}
