/*
 * Drives the Direct3D 9 renderer on a simulated adapter and checks what comes out: pixels, texture
 * lifetimes, recovery from a lost device, and cursor handling. Tests that call open() get a small
 * windowed renderer owned by the fixture, draw through it or through Graphics and Graphics3D, then
 * read pixels back from the back buffer, the screen image or a render target. The full-screen
 * tests build a FullScreenApp first, which supplies the window and display. Adapter configuration,
 * scripted failures and the headless display are process-wide state, so the fixture's TearDown or
 * a destructor has to put them back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "RendererFixture.h"
#include "d3d/CheckDXError.h"
#include "d3d/ImageTextures.h"
#include "media/CursorImageDrawer.h"
#include "media/D3DAppRenderer.h"
#include "media/Graphics3D.h"
#include "media/RTImage.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "sexy/SexyAppBase.h"
#include "sexy/SysFont.h"
#include "sexy/WindowDriver.h"

using rendertest::RendererTest;
using Sexy::Color;
using Sexy::D3DInterface;
using Sexy::Graphics3D;
using Sexy::Rect;

namespace {

// Packed as 0xAARRGGBB, the layout of both the back buffer copy and Color::ToInt(). Alpha is part
// of each comparison, so an opaque black differs from the 0 of an undrawn render target.
constexpr uint32_t black = 0xFF000000u, white = 0xFFFFFFFFu, red = 0xFFFF0000u;

// Pixels lie row after row without padding, so width is also the stride. There is no bounds check:
// x and y must lie inside the frame.
uint32_t at(const std::vector<uint32_t>& pixels, int width, int x, int y) { return pixels[size_t(y) * width + x]; }

struct Probe {
    int x, y;
    uint32_t argb;
};

// Each probe's pixel of the frame has the probe's colour.
void expect_pixels(const std::vector<uint32_t>& frame, int width, std::initializer_list<Probe> probes)
{
    // EXPECT rather than ASSERT lets the remaining probes run after a mismatch, so one failure
    // shows which areas of the frame are wrong.
    for (const Probe& p : probes)
        EXPECT_EQ(at(frame, width, p.x, p.y), p.argb) << "at " << p.x << ", " << p.y;
}

// A headless full-screen application on a 1600 x 900 display with a 1024 x 768 game.
struct FullScreenApp {
    FullScreenApp()
    {
        // The display has to be set before Init(), which creates the window on it. The game size
        // differs from the display in shape (4:3 against 16:9), which is what gives the letterbox
        // test its side bars.
        Sexy::SetHeadlessDisplay(Rect(0, 0, 1600, 900), Rect(0, 0, 1600, 900));
        app.mWindowDriverName = "headless";
        app.mWidth = 1024;
        app.mHeight = 768;
        app.mIsWindowed = false;
        app.Init();
    }
    // The headless display outlives the object, so a 1920 x 1080 one is set for whatever runs
    // next. This body runs before the member app is destroyed.
    ~FullScreenApp() { Sexy::SetHeadlessDisplay(Rect(0, 0, 1920, 1080), Rect(0, 0, 1920, 1080)); }
    Sexy::SexyAppBase app;
};

} // namespace

// The picture keeps its 4:3 shape at full height: 900 * 1024 / 768 = 1200 pixels wide, leaving
// (1600 - 1200) / 2 = 200 on each side. The left bar is therefore x 0 to 199 and the right bar
// 1400 to 1599, and the probes sit on both sides of these edges.
TEST_F(RendererTest, FullScreenGameIsLetterboxedAndOnlyTheSideBarsAreCleared)
{
    FullScreenApp fixture;
    // Declared after the fixture so that it is destroyed first, while the application and its
    // window still exist.
    Sexy::D3DAppRenderer screen(fixture.app);
    ASSERT_TRUE(screen.device_ready());
    D3DInterface& r = screen.renderer();
    EXPECT_EQ(r.presentation_rect(), Rect(200, 0, 1200, 900));
    EXPECT_EQ(r.client_width(), 1600);

    // Everything red first: after present the bars must be black and the picture untouched.
    r.device().clear(0, nullptr, D3DCLEAR_TARGET, red, 0, 1.0f);
    Sexy::Image* image = screen.begin_frame();
    ASSERT_NE(image, nullptr);
    {
        // The inner scope ends the Graphics3D before end_frame() presents. Coordinates are those
        // of the game: 1024 x 768 is scaled by 1200 / 1024 = 1.171875 and so fills the whole
        // presentation rectangle.
        Graphics3D g(image);
        g.SetColor(Color::White);
        g.FillRect(0, 0, 1024, 768);
    }
    screen.end_frame();
    EXPECT_EQ(Sexy::HeadlessFramesPresented(*fixture.app.GetWindowDriver()), 1);

    int w = 0, h = 0;
    std::vector<uint32_t> frame = rendertest::back_buffer(r, w, h);
    ASSERT_EQ(w, 1600);
    ASSERT_EQ(h, 900);
    expect_pixels(frame, w,
                  {{0, 450, black},
                   {199, 899, black},
                   {1400, 0, black},
                   {1599, 450, black},
                   {200, 0, white},
                   {800, 450, white},
                   {1399, 899, white}});

    // The application's own frame goes through the renderer: the screen is cleared to black.
    fixture.app.DrawFrame();
    EXPECT_EQ(Sexy::HeadlessFramesPresented(*fixture.app.GetWindowDriver()), 2);
    frame = rendertest::back_buffer(r, w, h);
    EXPECT_EQ(at(frame, w, 800, 450), black);
}

TEST_F(RendererTest, StretchedFullScreenFillsTheClientArea)
{
    FullScreenApp fixture;
    D3DInterface r(&fixture.app);
    // The switch is set before init() so that it is in force when the presentation rectangle is
    // worked out. Without it the same display gives the letterbox of 200, 0, 1200, 900.
    r.app_state().stretch_full_screen = true;
    ASSERT_TRUE(r.init(fixture.app.mHWnd, false));
    EXPECT_EQ(r.presentation_rect(), Rect(0, 0, 1600, 900));
}

// Age alone does not free the textures at once. Drawn at frame 100, the image is exactly 50 frames
// old at 150 and kept; at 199 it is well past the limit and still kept; the present that moves the
// counter to 200 releases it. Code that looks at mTextures must therefore allow for this delay.
TEST_F(RendererTest, TexturesOfAnImageNotDrawnFor50FramesAreReleased)
{
    D3DInterface& r = open();
    auto image =
        rendertest::make_image(32, 32, [](int x, int y) { return 0xFF000000u | uint32_t(x * 8) << 8 | uint32_t(y); });
    while (r.frame_counter() < 100)
        r.present();
    r.blt(image.get(), 0, 0, Rect(0, 0, 32, 32), Color::White, 0, nullptr, false);
    ASSERT_NE(image->mTextures, nullptr);
    EXPECT_EQ(image->mTextures->last_used, 100);
    while (r.frame_counter() < 150)
        r.present();
    EXPECT_NE(image->mTextures, nullptr);
    while (r.frame_counter() < 199)
        r.present();
    EXPECT_NE(image->mTextures, nullptr);
    r.present();
    EXPECT_EQ(image->mTextures, nullptr);
    // The renderer's entry for the image goes together with its textures; the image object itself
    // stays alive and belongs to the test.
    EXPECT_EQ(r.image_count(), 0u);
}

TEST_F(RendererTest, ImagesThatOutliveTheRendererNoLongerCallIt)
{
    D3DInterface& r = open();
    auto drawn = rendertest::make_image(8, 8, [](int, int) { return 0xFF102030u; });
    auto undrawn = std::make_unique<Sexy::ExtendedMemoryImage>();
    // An image registers with the renderer on construction, before any draw, so even one that
    // never had textures has to be detached when the renderer goes.
    ASSERT_EQ(undrawn->owner(), &r);
    r.blt(drawn.get(), 0, 0, Rect(0, 0, 8, 8), Color::White, 0, nullptr, false);
    // The reference r dangles from here on, so the checks below read only the images' own members.
    renderer.reset();
    EXPECT_EQ(drawn->owner(), nullptr);
    EXPECT_EQ(drawn->mTextures, nullptr);
    EXPECT_EQ(undrawn->owner(), nullptr);
    drawn.reset(); // under the address sanitizer, a call into the gone renderer fails here
    undrawn.reset();
}

TEST_F(RendererTest, FrameworkMemoryImagesAreDrawnThroughAKeptCopy)
{
    D3DInterface& r = open();
    // Paints the left and right halves in separate colours so that mirroring shows, and then
    // reports the change: BitsChanged() is what tells the renderer that its copy is out of date.
    auto paint = [](Sexy::MemoryImage& image, uint32_t left, uint32_t right) {
        for (int y = 0; y < image.mHeight; ++y)
            for (int x = 0; x < image.mWidth; ++x)
                image.GetBits()[y * image.mWidth + x] = x < image.mWidth / 2 ? left : right;
        image.BitsChanged();
    };
    const uint32_t green = 0xFF00FF00u, blue = 0xFF0000FFu;
    // The optional keeps its value in place, so the later reset() and emplace() build a new image
    // at the very same address.
    std::optional<Sexy::MemoryImage> plain(std::in_place, 10, 10);
    paint(*plain, red, red);
    Sexy::Graphics g(r.screen_image());
    g.DrawImage(&*plain, 5, 5);
    EXPECT_EQ(r.image_count(), 1u);
    // A change of the pixels is seen; the mirrored draw goes through a copy of its own.
    paint(*plain, green, blue);
    // The count stays at 1 because the existing copy is refreshed instead of a second one being
    // added.
    g.DrawImage(&*plain, 30, 5);
    EXPECT_EQ(r.image_count(), 1u);
    g.DrawImageMirror(&*plain, 50, 5, Rect(0, 0, 10, 10));
    // Another image made at the same address with the same change count is not taken for the first.
    plain.reset();
    plain.emplace(10, 10);
    // Two paints, as many as the first image received, bring the change count to the same value. A
    // copy looked up by address and count alone would still show green and blue here.
    paint(*plain, red, red);
    paint(*plain, blue, blue);
    g.DrawImage(&*plain, 70, 5);
    // The framework's own text reaches the screen too.
    Sexy::SysFont font(nullptr, "Tahoma", 12);
    font.DrawString(&g, 100, 30, L"HH", Color::White, Rect());

    int w = 0, h = 0;
    const auto frame = rendertest::back_buffer(r, w, h);
    // Each image is 10 pixels wide, so its halves meet after 5. The draw at 30 is green on 30 to
    // 34 and blue on 35 to 39; the mirrored one at 50 is blue on 50 to 54 and green on 55 to 59.
    expect_pixels(frame, w, {{8, 8, red}, {31, 8, green}, {38, 8, blue}, {51, 8, blue}, {58, 8, green}, {72, 8, blue}});
    int lit = 0;
    for (int y = 10; y < 40; ++y)
        for (int x = 100; x < 140; ++x)
            lit += at(frame, w, x, y) != black;
    // Asks only that a fair number of pixels are lit, so the test does not depend on the exact
    // shape of the glyphs.
    EXPECT_GT(lit, 20);

    // Copies not drawn for 50 frames go like textures.
    const int drawn = r.frame_counter();
    // 101 frames rather than 51, because the release comes some time after the limit has passed,
    // as with textures.
    while (r.frame_counter() < drawn + 101)
        r.present();
    EXPECT_EQ(r.image_count(), 0u);
}

// The right and bottom edges are exclusive: 100 + 50 = 150 is the first pixel outside. Probing
// both sides of two opposite corners catches a fill that is shifted or resized by a pixel.
TEST_F(RendererTest, FillRectCoversExactlyItsPixels)
{
    D3DInterface& r = open();
    r.fill_rect(Rect(100, 100, 50, 50), Color(255, 0, 0), 0, nullptr);
    Sexy::D3dScreenImage& screen = *r.screen_image();
    EXPECT_EQ(screen.pixel_at(125, 125).ToInt(), red);
    EXPECT_EQ(screen.pixel_at(100, 100).ToInt(), red);
    EXPECT_EQ(screen.pixel_at(149, 149).ToInt(), red);
    EXPECT_EQ(screen.pixel_at(99, 99).ToInt(), black);
    EXPECT_EQ(screen.pixel_at(150, 150).ToInt(), black);
}

TEST_F(RendererTest, ScreenCutsBlitsToItselfAndDrawsSpansIntoItsOffscreenPicture)
{
    D3DInterface& r = open(320, 240);
    Sexy::D3dScreenImage& screen = *r.screen_image();
    // The colour encodes the source position, so a shifted blit gives a wrong value. The largest
    // component is 49 * 5 = 245, which still fits its byte.
    auto pattern = [](int x, int y) { return 0xFF000000u | uint32_t(x * 5) << 16 | uint32_t(y * 5); };
    auto image = rendertest::make_image(50, 50, pattern);
    // The comparisons below are exact, and a 16-bit texture could not hold values such as 245
    // without rounding.
    image->mTextureFlags = Sexy::texture_prefer_8888;
    // Ten columns and rows fall off the top left, so screen pixel (0, 0) shows source pixel (10,
    // 10), and the last source pixel, 49, lands on 39.
    screen.Blt(image.get(), -10, -10, Rect(0, 0, 50, 50), Color::White, 0);
    EXPECT_EQ(screen.pixel_at(0, 0).ToInt(), pattern(10, 10));
    EXPECT_EQ(screen.pixel_at(39, 39).ToInt(), pattern(49, 49));
    EXPECT_EQ(screen.pixel_at(40, 40).ToInt(), black);

    // A game smaller than the window draws into an off-screen picture; the coverage map is placed
    // in screen pixels, wherever the bounds of the spans lie.
    screen.set_size(160, 120);
    // A span is y, x, width: row 5 covers x 3 to 6 and row 6 covers x 2 to 7. The map is 4 x 2
    // with its corner at (3, 5), so row 6 sticks out of it by one pixel at either end, and those
    // two stay black.
    const Sexy::Span spans[] = {{5, 3, 4}, {6, 2, 6}};
    const uint8_t coverage[] = {255, 128, 0, 255, 255, 255, 255, 255};
    screen.FillScanLinesWithCoverage(spans, 2, Color::White, 0, coverage, 3, 5, 4, 2);
    EXPECT_TRUE(screen.has_offscreen());
    EXPECT_EQ(screen.pixel_at(3, 5).ToInt(), white);
    // Coverage 128 of 255 blends white over black to 0x80 in each colour channel.
    EXPECT_EQ(screen.pixel_at(4, 5).ToInt(), 0xFF808080u);
    EXPECT_EQ(screen.pixel_at(5, 5).ToInt(), black);
    EXPECT_EQ(screen.pixel_at(6, 5).ToInt(), white);
    EXPECT_EQ(screen.pixel_at(2, 6).ToInt(), black); // outside the map: not covered
    EXPECT_EQ(screen.pixel_at(3, 6).ToInt(), white);
    EXPECT_EQ(screen.pixel_at(7, 6).ToInt(), black);
}

// Losing the device destroys the target's texture, and present() recovers the device without
// bringing the contents back. Reading then gives 0, and the next begin_draw() makes a fresh, empty
// texture. Whoever draws into an RTImage has to redraw it after a loss.
TEST_F(RendererTest, RenderTargetReadsBackWhatWasDrawnAndIsEmptyAfterDeviceLoss)
{
    D3DInterface& r = open();
    Sexy::RTImage target(&r);
    target.set_size(64, 32);
    ASSERT_NE(target.texture(), nullptr);
    EXPECT_EQ(r.render_target_count(), 1u);
    {
        Graphics3D g(&target);
        target.begin_draw(&g);
        g.SetColor(Color(255, 0, 0));
        g.FillRect(0, 0, 64, 32);
        target.end_draw();
    }
    EXPECT_EQ(target.pixel_at(10, 10).ToInt(), red);
    // The last pixel of the last row, which shows that the whole 64 x 32 target was read back.
    EXPECT_EQ(target.get_bits()[31 * 64 + 63], red);

    d3d9::lose_device(r.device().device_p(), 0);
    EXPECT_TRUE(r.present());
    EXPECT_EQ(target.texture(), nullptr);
    EXPECT_EQ(r.render_target_count(), 0u);
    EXPECT_EQ(target.pixel_at(10, 10).ToInt(), 0u);
    target.begin_draw(nullptr);
    target.end_draw();
    ASSERT_NE(target.texture(), nullptr);
    EXPECT_EQ(target.pixel_at(10, 10).ToInt(), 0u);
}

TEST_F(RendererTest, ANewRenderTargetReadsClearAndMakesItsPixelCopyOnlyWhenRead)
{
    D3DInterface& r = open();
    for (int round = 0; round < 2; ++round) { // the second target may get the first one's memory
        Sexy::RTImage target(&r);
        target.set_size(1024, 512);
        ASSERT_NE(target.texture(), nullptr);
        // The copy in system memory is made on the first read, so a target that is only drawn and
        // shown never pays for one.
        EXPECT_FALSE(target.has_bits()) << round;
        EXPECT_TRUE(target.mHasTrans);
        target.clear(); // nothing drawn yet: no clearing pass is owed
        EXPECT_FALSE(target.clear_pending());
        const uint32_t* bits = target.get_bits();
        ASSERT_NE(bits, nullptr);
        // The first and last pixels are checked because memory reused from the first round's
        // target could still hold its red.
        EXPECT_EQ(bits[0], 0u) << round;
        EXPECT_EQ(bits[511 * 1024 + 1023], 0u) << round;
        {
            Graphics3D g(&target);
            g.SetColor(Color(255, 0, 0));
            g.FillRect(0, 0, 1024, 512);
        }
        EXPECT_EQ(target.pixel_at(1000, 500).ToInt(), red);
        target.clear(); // drawn into: the clear is owed again
        EXPECT_TRUE(target.clear_pending());
    }
}

// clear() outside a drawing only marks the target. Until begin_draw() carries it out, reads still
// return the old blue; afterwards they return 0.
TEST_F(RendererTest, ClearOutsideDrawingWaitsForTheNextBeginDraw)
{
    D3DInterface& r = open();
    Sexy::RTImage target(&r);
    target.set_size(16, 16);
    {
        Graphics3D g(&target);
        g.SetColor(Color(0, 0, 255));
        g.FillRect(0, 0, 16, 16); // opens and closes the drawing itself
    }
    EXPECT_EQ(target.pixel_at(3, 3).ToInt(), 0xFF0000FFu);
    target.clear();
    EXPECT_TRUE(target.clear_pending());
    EXPECT_EQ(target.pixel_at(3, 3).ToInt(), 0xFF0000FFu);
    target.begin_draw(nullptr);
    EXPECT_FALSE(target.clear_pending());
    target.end_draw();
    EXPECT_EQ(target.pixel_at(3, 3).ToInt(), 0u);
}

TEST_F(RendererTest, TextureLimitsFollowTheDeviceCapabilities)
{
    // The first row reports no maximum width and gets the fallback of 64 x 64 squares. In the
    // second, 4096 is held down to 2048, and an aspect ratio of 0, which means no limit, becomes
    // 65536. The third passes through as reported.
    struct Case {
        DWORD max_width, max_height, aspect;
        int want_max_width, want_min, want_aspect;
    };
    const Case cases[] = {{0, 4096, 8, 64, 64, 1}, {4096, 4096, 0, 2048, 2, 65536}, {1024, 512, 8, 1024, 2, 8}};
    for (const Case& c : cases) {
        d3d9::AdapterConfig a = rendertest::adapter();
        a.hal_caps.MaxTextureWidth = c.max_width;
        a.hal_caps.MaxTextureHeight = c.max_height;
        a.hal_caps.MaxTextureAspectRatio = c.aspect;
        // The renderer must go before configure(), which shuts Direct3D down and starts it again
        // with the new adapter. The limits are global and are read after open() has set them up.
        renderer.reset();
        configure(a);
        open();
        const Sexy::TextureLimits& limits = Sexy::texture_limits();
        EXPECT_EQ(limits.max_width, c.want_max_width) << c.max_width;
        EXPECT_EQ(limits.min_width, c.want_min) << c.max_width;
        EXPECT_EQ(limits.min_height, c.want_min) << c.max_width;
        EXPECT_EQ(limits.max_aspect_ratio, c.want_aspect) << c.max_width;
    }
}

TEST_F(RendererTest, NothingReachesTheDeviceWhileMinimised)
{
    // Declared before the renderer, which keeps using it, so that it is destroyed after it.
    Sexy::SexyAppBase app;
    app.mWidth = 320;
    app.mHeight = 240;
    D3DInterface r(&app);
    ASSERT_TRUE(r.init(nullptr, true, 320, 240));
    app.mMinimized = true;
    EXPECT_FALSE(r.pre_draw(nullptr));
    r.fill_rect(Rect(0, 0, 10, 10), Color(255, 0, 0), 0, nullptr);
    // The counter accumulates, so the later value of 1 also shows that the fill skipped while
    // minimised was dropped and not queued.
    EXPECT_EQ(r.device().statistics().draw_calls, 0);
    app.mMinimized = false;
    r.fill_rect(Rect(0, 0, 10, 10), Color(255, 0, 0), 0, nullptr);
    EXPECT_EQ(r.device().statistics().draw_calls, 1);
}

TEST_F(RendererTest, FailedStartUpLeavesNoScreenImage)
{
    // Scripted after SetUp() has started Direct3D, so the failure hits the renderer's own init().
    // TearDown clears the script again.
    d3d9::script_failure(d3d9::Call::GetAdapterDisplayMode, D3DERR_INVALIDCALL, 0, -1);
    renderer = std::make_unique<D3DInterface>(nullptr);
    EXPECT_FALSE(renderer->init(nullptr, true, 320, 240));
    EXPECT_EQ(renderer->screen_image(), nullptr);
    EXPECT_NE(Sexy::last_dx_error_text().find("D3DERR_INVALIDCALL"), std::string::npos);
}

namespace {

// An image that records where it is drawn on.
class RecordingImage : public Sexy::Image {
public:
    // The size gives Graphics a clip area that contains the whole cursor, so the recorded position
    // is not altered by clipping.
    RecordingImage() { mWidth = mHeight = 640; }
    void Blt(Image*, int x, int y, const Rect&, const Color& color, int drawMode) override
    {
        ++calls;
        last_x = x;
        last_y = y;
        last_color = color;
        last_mode = drawMode;
    }
    void StretchBlt(Image*, const Rect& dest, const Rect&, const Rect&, const Color& color, int drawMode, bool) override
    {
        ++calls;
        last_x = dest.mX;
        last_y = dest.mY;
        last_w = dest.mWidth;
        last_color = color;
        last_mode = drawMode;
    }
    // last_mode is -1 until a draw is recorded, and last_w is set by stretched draws only.
    int calls = 0, last_x = 0, last_y = 0, last_w = 0, last_mode = -1;
    Color last_color;
};

} // namespace

TEST_F(RendererTest, CursorDrawerCentresTheImageAndIsSetOnce)
{
    D3DInterface& r = open();
    auto cursor = std::make_shared<Sexy::ExtendedMemoryImage>();
    cursor->Create(32, 32);
    auto drawer = std::make_shared<Sexy::CursorImageDrawer>(cursor, &r);
    RecordingImage target;
    Sexy::Graphics g(&target);
    // The given point is the centre of the 32 x 32 image: 100 - 16 = 84 and 50 - 16 = 34.
    drawer->draw(&g, 100, 50);
    EXPECT_EQ(target.calls, 1);
    EXPECT_EQ(target.last_x, 84);
    EXPECT_EQ(target.last_y, 34);
    r.app_state().cursor_drawing_off = true;
    drawer->draw(&g, 100, 50);
    EXPECT_EQ(target.calls, 1);

    // The result says whether anything changed: setting the same drawer a second time returns
    // false.
    EXPECT_TRUE(r.set_cursor_drawer(drawer));
    EXPECT_FALSE(r.set_cursor_drawer(drawer));
    EXPECT_TRUE(r.set_cursor_image(nullptr));
    r.app_state().cursor_drawing_off = false;
    EXPECT_TRUE(r.end_frame()); // a drawer without image draws nothing
}

// The writer stores only pairs of the form (i, -i), so a read that mixes two writes shows as x !=
// -y. Reading the two coordinates without shared protection would break this.
TEST_F(RendererTest, CursorPositionFromAnotherThreadIsReadWhole)
{
    D3DInterface& r = open();
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop; i = (i + 1) % 100000)
            r.set_cursor_position(i, -i);
    });
    bool torn = false;
    for (int k = 0; k < 200000 && !torn; ++k) {
        int x = 0, y = 0;
        r.cursor_position(x, y);
        torn = x != -y;
    }
    // The writer loops until stop is set, so this must come before join(), and the join before the
    // locals captured by reference go away.
    stop = true;
    writer.join();
    EXPECT_FALSE(torn);
}
