// A real X11 window under Xvfb; the test command starts the server and names it in
// VELMORA_XVFB_DISPLAY. Without it the test is skipped.
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include "app/App.h"

#include "tovak/popcap/gui/PopCapScreenSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

class WindowApp : public tovak::popcap::App {
public:
    bool should_quit() override { return false; }
};

// Width and height of the window named `title`, read back from the X server.
bool x_window_size(const std::string& title, int& width, int& height)
{
    std::string cmd = "xwininfo -name '" + title + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return false;
    std::string out;
    char buf[256];
    while (fgets(buf, sizeof buf, p))
        out += buf;
    pclose(p);
    std::smatch w, h;
    if (!std::regex_search(out, w, std::regex(R"(Width: (\d+))")) ||
        !std::regex_search(out, h, std::regex(R"(Height: (\d+))")))
        return false;
    width = std::stoi(w[1]);
    height = std::stoi(h[1]);
    return true;
}

} // namespace

TEST(X11Window, OpensAndSwitchesModes)
{
    const char* display = std::getenv("VELMORA_XVFB_DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no Xvfb display (the test command starts one)";
    testsupport::EnvVar x_display("DISPLAY", display);
    testsupport::EnvVar video_driver("SDL_VIDEODRIVER", "x11");
#if defined(__SANITIZE_ADDRESS__)
    // The X11 and D-Bus libraries SDL loads keep (and leak) memory of their own; the same window
    // code runs headless in the other tests, where leaks are looked for.
    __lsan_disable();
    testsupport::OnScopeExit leaks_looked_for_again([] { __lsan_enable(); });
#endif

    WindowApp app;
    app.mWindowDriverName = "sdl";
    app.mTitle = L"VelmoraWindowTest";
    app.mWidth = 1280;
    app.mHeight = 768;
    app.Sexy::SexyAppBase::Init();
    ASSERT_STREQ(app.GetWindowDriver()->name, "sdl");
    app.RunPasses(3);
    int w = 0, h = 0;
    ASSERT_TRUE(x_window_size("VelmoraWindowTest", w, h));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 768);

    app.SwitchScreenMode(false, true, false); // full screen
    app.RunPasses(3);
    EXPECT_FALSE(app.mIsWindowed);
    EXPECT_NE(app.mHWnd, nullptr);
    app.SwitchScreenMode(true, true, false); // and back
    app.RunPasses(3);
    EXPECT_TRUE(app.mIsWindowed);
    ASSERT_TRUE(x_window_size("VelmoraWindowTest", w, h));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 768);
}
