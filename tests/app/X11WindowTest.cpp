// A real X11 window under Xvfb; the test command starts the server (1920 x 1080, no window
// manager) and names it in VELMORA_XVFB_DISPLAY. Without it the tests are skipped.
// - the window opens at its size and switches to full screen and back;
// - in both modes the window's picture, read back from the X server, is the whole frame drawn
//   through the renderer: each cell of a grid of colours where it belongs (full screen: the frame
//   scaled to the display, keeping its shape with black bars beside it, or stretched over it).
#include "support/GlobalGuard.h"
#include "support/GoldenPicture.h"
#include "support/TestSupport.h"

#include "app/App.h"

#include "media/D3DAppRenderer.h"
#include "sexy/Color.h"
#include "sexy/Graphics.h"
#include "sexy/Widget.h"
#include "sexy/WidgetManager.h"
#include "sexy/WindowDriver_local.h"
#include "tovak/popcap/gui/PopCapScreenSystem.h"

#include <gtest/gtest.h>

#if defined(VELMORA_HAVE_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <vector>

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

#if defined(VELMORA_HAVE_X11)

// The grid the frame shows: columns by rows of colours, each its own.
constexpr int grid_columns = 4, grid_rows = 3;
uint32_t cell_colour(int column, int row)
{
    static const uint32_t colours[grid_rows][grid_columns] = {{0xE02020, 0x20E020, 0x2020E0, 0xE0E020},
                                                              {0x20E0E0, 0xE020E0, 0xF08020, 0x8020F0},
                                                              {0x20F080, 0xF0F0F0, 0x806040, 0x4080C0}};
    return colours[row][column];
}

class GridWidget : public Sexy::Widget {
public:
    void Draw(Sexy::Graphics* g) override
    {
        for (int row = 0; row < grid_rows; ++row)
            for (int column = 0; column < grid_columns; ++column) {
                g->SetColor(Sexy::Color::FromInt(0xFF000000u | cell_colour(column, row)));
                const int x0 = mWidth * column / grid_columns, x1 = mWidth * (column + 1) / grid_columns;
                const int y0 = mHeight * row / grid_rows, y1 = mHeight * (row + 1) / grid_rows;
                g->FillRect(x0, y0, x1 - x0, y1 - y0);
            }
    }
};

// The picture of the window named `title` as the X server shows it (opaque A8R8G8B8 rows).
struct XPicture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFFu; }
};

Window find_window(Display* d, Window parent, const std::string& title)
{
    Window root = 0, up = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, parent, &root, &up, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(d, children[i], &name) && name) {
            if (title == name)
                found = children[i];
            XFree(name);
        }
        if (!found)
            found = find_window(d, children[i], title);
    }
    if (children)
        XFree(children);
    return found;
}

bool read_window(const std::string& title, XPicture& out)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return false;
    bool ok = false;
    if (Window w = find_window(d, DefaultRootWindow(d), title)) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, w, &a) && a.width > 0 && a.height > 0) {
            if (XImage* image = XGetImage(d, w, 0, 0, a.width, a.height, AllPlanes, ZPixmap)) {
                out.width = a.width;
                out.height = a.height;
                out.pixels.resize(static_cast<size_t>(a.width) * a.height);
                for (int y = 0; y < a.height; ++y)
                    for (int x = 0; x < a.width; ++x)
                        out.pixels[static_cast<size_t>(y) * a.width + x] =
                            0xFF000000u | (XGetPixel(image, x, y) & 0xFFFFFFu);
                XDestroyImage(image);
                ok = true;
            }
        }
    }
    XCloseDisplay(d);
    return ok;
}

bool near_colour(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 24)
            return false;
    return true;
}

#endif

// An application of 1280 by 768 on SDL's window driver, on the virtual X display held for the
// test (skipped without one); `open` gives the window its title and opens it.
class X11Window : public testing::Test {
protected:
    void SetUp() override
    {
        if (!x_display.available())
            GTEST_SKIP() << "no Xvfb display (the test command starts one)";
        made.emplace();
        app().mWindowDriverName = "sdl";
        app().mWidth = 1280;
        app().mHeight = 768;
    }
    WindowApp& app() { return *made; }
    void open(const wchar_t* title)
    {
        app().mTitle = title;
        app().Sexy::SexyAppBase::Init();
        ASSERT_STREQ(app().GetWindowDriver()->name, "sdl");
    }

#if defined(__SANITIZE_ADDRESS__)
    // The X11 and D-Bus libraries SDL loads keep (and leak) memory of their own; the same window
    // code runs headless in the other tests, where leaks are looked for: not looked for while the
    // application lives.
    struct LeaksIgnored {
        LeaksIgnored() { __lsan_disable(); }
        ~LeaksIgnored() { __lsan_enable(); }
    };
#endif

    testsupport::XDisplay x_display;
#if defined(__SANITIZE_ADDRESS__)
    LeaksIgnored leaks_ignored;
#endif
    std::optional<WindowApp> made; // made once the display is there (it moves to the program's folder)
};

} // namespace

TEST_F(X11Window, OpensAndSwitchesModes)
{
    ASSERT_NO_FATAL_FAILURE(open(L"VelmoraWindowTest"));
    app().RunPasses(3);
    int w = 0, h = 0;
    ASSERT_TRUE(x_window_size("VelmoraWindowTest", w, h));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 768);

    app().SwitchScreenMode(false, true, false); // full screen
    app().RunPasses(3);
    EXPECT_FALSE(app().mIsWindowed);
    EXPECT_NE(app().mHWnd, nullptr);
    app().SwitchScreenMode(true, true, false); // and back
    app().RunPasses(3);
    EXPECT_TRUE(app().mIsWindowed);
    ASSERT_TRUE(x_window_size("VelmoraWindowTest", w, h));
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 768);
}

// The virtual display has no GPU: OpenGL there runs on the CPU, and drawing the finished frame
// through it costs most of a core at rest, so the window draws through SDL's software renderer.
TEST_F(X11Window, WithoutAGpuTheWindowDrawsThroughSdlsSoftwareRenderer)
{
    ASSERT_NO_FATAL_FAILURE(open(L"VelmoraRendererTest"));
    app().RunPasses(2);
    EXPECT_EQ(Sexy::SdlRendererName(*app().GetWindowDriver()), "software");
    app().SwitchScreenMode(false, true, false); // a new window, full screen
    app().RunPasses(2);
    EXPECT_EQ(Sexy::SdlRendererName(*app().GetWindowDriver()), "software");
}

#if defined(VELMORA_HAVE_X11)
TEST_F(X11Window, TheWindowShowsTheWholeFrameWindowedAndFullScreen)
{
    Sexy::D3DAppRenderer renderer(app());
    GridWidget grid;
    testsupport::OnScopeExit remove_grid([&] { app().mWidgetManager->RemoveWidget(&grid); });
    ASSERT_NO_FATAL_FAILURE(open(L"VelmoraPictureTest"));
    grid.Resize(0, 0, app().mWidth, app().mHeight);
    app().mWidgetManager->AddWidget(&grid);

    struct Case {
        const char* name;
        bool windowed, stretch;
        int width, height;
    };
    const Case cases[] = {
        {"windowed", true, false, 1280, 768},
        {"full_screen", false, false, 1920, 1080},
        {"full_screen_stretched", false, true, 1920, 1080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app().mStretchPicture = c.stretch;
        app().SwitchScreenMode(c.windowed, true, true);
        app().RunPasses(6);
        XPicture shown;
        ASSERT_TRUE(read_window("VelmoraPictureTest", shown));
        // Kept beside the build for looking at.
        testsupport::write_argb_png(std::string(VELMORA_BUILD_DIR) + "/x11_" + c.name + ".png", shown.pixels,
                                    shown.width, shown.height);
        EXPECT_EQ(shown.width, c.width);
        EXPECT_EQ(shown.height, c.height);
        // Where the frame lands: scaled to the window, in the middle, keeping its shape unless stretched.
        double scale_x = shown.width / 1280.0, scale_y = shown.height / 768.0;
        if (!c.stretch)
            scale_x = scale_y = std::min(scale_x, scale_y);
        const double left = (shown.width - 1280 * scale_x) / 2, top = (shown.height - 768 * scale_y) / 2;
        for (int row = 0; row < grid_rows; ++row)
            for (int column = 0; column < grid_columns; ++column) {
                const int x = static_cast<int>(left + (column + 0.5) * 1280 * scale_x / grid_columns);
                const int y = static_cast<int>(top + (row + 0.5) * 768 * scale_y / grid_rows);
                ASSERT_LT(x, shown.width);
                ASSERT_LT(y, shown.height);
                EXPECT_TRUE(near_colour(shown.at(x, y), cell_colour(column, row)))
                    << "cell " << column << "," << row << " at " << x << "," << y << ": " << std::hex << shown.at(x, y)
                    << " for " << cell_colour(column, row);
            }
        // Kept in shape, the bars beside it are black; stretched, the frame reaches the edges.
        const uint32_t edge = shown.at(5, shown.height / 2);
        if (c.stretch) {
            EXPECT_TRUE(near_colour(edge, cell_colour(0, 1))) << std::hex << edge;
        } else if (!c.windowed) {
            EXPECT_TRUE(near_colour(edge, 0)) << std::hex << edge;
        }
    }
}
#endif
