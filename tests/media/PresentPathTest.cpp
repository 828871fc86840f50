// The present step's work beyond drawing: what it clears, and the frame the window receives.
#include <algorithm>

#include "media/D3DAppRenderer.h"
#include "sexy/Graphics.h"
#include "sexy/SexyAppBase.h"
#include "sexy/WindowDriver.h"
#include "tests/media/RendererFixture.h"

using rendertest::RendererTest;
using Sexy::Color;
using Sexy::D3DInterface;
using Sexy::Rect;

namespace {

constexpr uint32_t red = 0xFFFF0000u;

// What the window received last.
struct Received {
    std::vector<uint32_t> pixels;
    int width = 0, height = 0, presents = 0;
};
// Global because the driver's present hook takes a plain function, which has no object of its own
// to write to.
Received gReceived;

// The pitch counts pixels, not bytes, since it is added to a uint32_t pointer. Rows are copied one
// by one without their padding, so the stored frame is width * height long and pixel (x, y) is at
// y * width + x.
void record(Sexy::WindowDriver&, const uint32_t* pixels, int width, int height, int pitch, int, int)
{
    gReceived.width = width;
    gReceived.height = height;
    gReceived.pixels.clear();
    for (int y = 0; y < height; ++y)
        gReceived.pixels.insert(gReceived.pixels.end(), pixels + size_t(y) * pitch, pixels + size_t(y) * pitch + width);
    ++gReceived.presents;
}

// A headless windowed application with a 320 x 240 game in a window of the same size.
struct WindowedApp {
    WindowedApp()
    {
        // The driver, size and windowed mode are set before Init so that it starts up with them.
        app.mWindowDriverName = "headless";
        app.mWidth = 320;
        app.mHeight = 240;
        app.mIsWindowed = true;
        app.Init();
    }
    Sexy::SexyAppBase app;
};

TEST_F(RendererTest, APresentationCoveringTheClientAreaClearsNothing)
{
    D3DInterface& r = open(320, 240);
    // Paints the back buffer directly, so a border cleared by present would replace some red
    // pixels and lower the count below 76800.
    r.device().clear(0, nullptr, D3DCLEAR_TARGET, red, 0, 1.0f);
    ASSERT_TRUE(r.present());
    int w = 0, h = 0;
    const std::vector<uint32_t> frame = rendertest::back_buffer(r, w, h);
    ASSERT_EQ(frame.size(), size_t(320 * 240));
    EXPECT_EQ(std::count(frame.begin(), frame.end(), red), 320 * 240);
}

TEST_F(RendererTest, TheWindowReceivesTheFrameWithOpaqueAlpha)
{
    WindowedApp fixture;
    // Declared after the application it refers to, so it is destroyed first.
    Sexy::D3DAppRenderer screen(fixture.app);
    ASSERT_TRUE(screen.device_ready());
    Sexy::WindowDriver* driver = fixture.app.GetWindowDriver();
    ASSERT_NE(driver, nullptr);
    const auto saved = driver->present;
    driver->present = &record;
    // Starts the count at zero, so the checks for 1 and 2 presents belong to this test.
    gReceived = Received{};
    D3DInterface& r = screen.renderer();
    IDirect3DDevice9* d = r.device().device_p();
    IDirect3DSurface9* back = nullptr;
    // GetBackBuffer adds a reference, which the Release near the end gives back.
    ASSERT_EQ(d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DSURFACE_DESC desc{};
    back->GetDesc(&desc);
    // In this format the top byte carries no meaning, so the alpha the window gets has to be
    // supplied by the present step.
    ASSERT_EQ(desc.Format, D3DFMT_X8R8G8B8);

    // A drawn frame goes as it is; a frame copied in with its X bits clear gets opaque alpha.
    Sexy::Image* image = screen.begin_frame();
    ASSERT_NE(image, nullptr);
    {
        Sexy::Graphics g(image);
        g.SetColor(Color(10, 20, 30));
        g.FillRect(0, 0, 320, 240);
        g.SetColor(Color(200, 100, 50));
        g.FillRect(10, 10, 20, 20);
    }
    screen.end_frame();
    ASSERT_EQ(gReceived.presents, 1);
    ASSERT_EQ(gReceived.width, 320);
    EXPECT_EQ(gReceived.pixels[0], 0xFF0A141Eu);
    // Pixel (15, 15) lies inside the 20 x 20 square at (10, 10); 200, 100, 50 is 0xC8, 0x64, 0x32.
    EXPECT_EQ(gReceived.pixels[size_t(15) * 320 + 15], 0xFFC86432u);

    IDirect3DSurface9* plain = nullptr;
    ASSERT_EQ(d->CreateOffscreenPlainSurface(320, 240, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &plain, nullptr), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(plain->LockRect(&lr, nullptr, 0), D3D_OK);
    // The surface's Pitch is in bytes, so the row is found through a byte pointer before it is
    // indexed as pixels. One pixel alone, the very last, has clear X bits: a test of just the
    // first pixels would take the frame for opaque.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + size_t(y) * lr.Pitch)[x] =
                y == 239 && x == 319 ? 0x00123456u : 0xFF654321u;
    plain->UnlockRect();
    // The copy brings the clear X bits into the back buffer without any drawing, and the surface
    // has to be unlocked before it.
    ASSERT_EQ(d->StretchRect(plain, nullptr, back, nullptr, D3DTEXF_NONE), D3D_OK);
    ASSERT_TRUE(r.present());
    ASSERT_EQ(gReceived.presents, 2);
    EXPECT_EQ(gReceived.pixels[0], 0xFF654321u);
    EXPECT_EQ(gReceived.pixels.back(), 0xFF123456u);
    plain->Release();
    back->Release();
    // The hook is put back before the application is torn down, so later presents go to the driver
    // again.
    driver->present = saved;
}

} // namespace
