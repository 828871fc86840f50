// Pictures of widgets and of the screen through the renderer, and images drawn through a
// projective matrix. The snapshot of a small screen is compared with a reference picture;
// VELMORA_UPDATE_GOLDEN=1 writes it instead (look at it before committing it).
#include "app/ScreenCapture.h"
#include "app/App.h"

#include "media/Graphics3D.h"
#include "media/RTImage.h"
#include "sexy/ImageLib.h"
#include "sexy/SexyAppBase.h"
#include "sexy/Widget.h"
#include "sexy/WidgetManager.h"
#include "sexy/WindowDriver.h"
#include "support/HeadlessDisplay.h"
#include "tests/media/RendererFixture.h"
#include "tovak/popcap/gui/PopCapScreenSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using rendertest::RendererTest;
using Sexy::Color;
using namespace tovak::popcap;

namespace {

constexpr uint32_t red = 0xFFFF0000u, blue = 0xFF0000FFu, green = 0xFF00FF00u;

// A widget that fills itself with a colour and notes the widget manager it was drawn with.
class Swatch : public Sexy::Widget {
public:
    Swatch(int x, int y, int w, int h, uint32_t argb) : colour(argb) { Resize(x, y, w, h); }
    void Draw(Sexy::Graphics* g) override
    {
        drawn_with = mWidgetManager;
        ++draws;
        g->SetColor(Color(int(colour >> 16 & 0xFF), int(colour >> 8 & 0xFF), int(colour & 0xFF), int(colour >> 24)));
        g->FillRect(0, 0, mWidth, mHeight);
    }
    uint32_t colour;
    Sexy::WidgetManager* drawn_with = nullptr;
    int draws = 0;
};

// A checker of 8-pixel squares with a red top-left corner, which shows orientation.
std::unique_ptr<Sexy::ExtendedMemoryImage> checker(int size)
{
    return rendertest::make_image(size, size, [](int x, int y) {
        if (x < 8 && y < 8)
            return 0xFFE03020u;
        return ((x / 8 + y / 8) & 1) ? 0xFFF0F0F0u : 0xFF2060C0u;
    });
}

// A widget that draws the checker through a matrix.
class Projected : public Sexy::Widget {
public:
    Projected(int x, int y, int w, int h, const float (&m)[16]) : image(checker(32))
    {
        Resize(x, y, w, h);
        std::copy(m, m + 16, matrix);
    }
    void Draw(Sexy::Graphics* g) override { draw_image_projected(g, image.get(), Sexy::Rect(0, 0, 32, 32), matrix); }
    std::unique_ptr<Sexy::ExtendedMemoryImage> image;
    float matrix[16];
};

// A square of side 32 turned by an angle about its vertical centre line and seen from a
// distance d: x and y are scaled by d / (d + z), the picture centred at (cx, cy).
void perspective(float angle, float d, float cx, float cy, float (&m)[16])
{
    const float c = std::cos(angle), s = std::sin(angle);
    // x_local -> (x - 16) * c, z = (x - 16) * s; y_local -> y - 16.
    // x' = cx * w + d * X, y' = cy * w + d * Y, w = d + Z.
    const float rows[4][4] = {
        {d * c + cx * s, cy * s, 0, s},
        {0, d, 0, 0},
        {0, 0, 0, 0},
        {-16 * (d * c + cx * s) + cx * d, -16 * d - 16 * cy * s + cy * d, 0, d - 16 * s},
    };
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            m[r * 4 + k] = rows[r][k];
}

bool write_argb_png(const std::string& path, std::vector<uint32_t>& pixels, int w, int h)
{
    ImageLib::Image image;
    image.Wrap(pixels.data(), w, h);
    const bool ok = ImageLib::write_png(path, image);
    image.Wrap(nullptr, 0, 0);
    return ok;
}

void expect_matches_reference(const std::string& name, std::vector<uint32_t> pixels, int w, int h)
{
    const std::string path = std::string(VELMORA_TEST_DATA) + "/golden/" + name + ".png";
    const char* update = std::getenv("VELMORA_UPDATE_GOLDEN");
    if (update && *update == '1') {
        ASSERT_TRUE(write_argb_png(path, pixels, w, h));
        GTEST_SKIP() << "reference written to " << path;
    }
    std::unique_ptr<ImageLib::Image> reference = ImageLib::read_png(path);
    ASSERT_TRUE(reference) << "missing " << path;
    ASSERT_EQ(reference->mWidth, w);
    ASSERT_EQ(reference->mHeight, h);
    int differing = 0;
    for (size_t i = 0; i < pixels.size(); ++i)
        differing += reference->mBits[i] != pixels[i];
    if (differing) {
        const std::string actual = std::string(VELMORA_BUILD_DIR) + "/" + name + "_actual.png";
        write_argb_png(actual, pixels, w, h);
        ADD_FAILURE() << differing << " pixels differ from " << path << "; see " << actual;
    }
}

std::vector<uint32_t> pixels_of(Sexy::RTImage& target)
{
    const uint32_t* bits = target.get_bits();
    return std::vector<uint32_t>(bits, bits + size_t(target.mWidth) * target.mHeight);
}

class ShotApp : public App {
public:
    ShotApp() { mWindowDriverName = "headless"; }
    bool should_quit() override { return false; }
};

} // namespace

TEST(ScreenUtils, ScreenOffsetIsTheLetterBoxOfTheFourByThreeShape)
{
    const testsupport::HeadlessDisplay display(Sexy::Rect(0, 0, 1280, 1024));
    ShotApp app;
    app.mWidth = 1280;
    app.mHeight = 768;
    app.m3x4Width = 1024;
    app.m3x4Height = 768;
    app.mIs3x4 = true;
    app.Sexy::SexyAppBase::Init();
    EXPECT_EQ(app.screen_offset(), tovak::math::Point2<int>(128, 0));
    app.mIs3x4 = false;
    app.MakeWindow();
    EXPECT_EQ(app.screen_offset(), tovak::math::Point2<int>(0, 0));
}

TEST(ScreenUtils, ScreenImageShowsAHiddenRootAndKeepsItHidden)
{
    Swatch root(5, 7, 40, 30, blue);
    Swatch child(10, 10, 10, 10, red);
    root.AddWidget(&child);
    root.mVisible = false;
    auto image = capture_screen_image(root);
    ASSERT_EQ(image->mWidth, 40);
    ASSERT_EQ(image->mHeight, 30);
    const uint32_t* bits = image->get_bits();
    EXPECT_EQ(bits[5 * 40 + 5], blue); // drawn at (0, 0), not at the root's position
    EXPECT_EQ(bits[15 * 40 + 15], red);
    EXPECT_EQ(bits[29 * 40 + 39], blue);
    EXPECT_FALSE(root.mVisible);
    root.RemoveWidget(&child);
}

TEST_F(RendererTest, ScreenTextureAndControlCapture)
{
    open(160, 120);
    Swatch root(0, 0, 40, 30, blue);
    Swatch child(10, 10, 10, 10, red);
    root.AddWidget(&child);
    root.mVisible = false;
    auto texture = capture_screen_texture(root);
    ASSERT_NE(texture->texture(), nullptr);
    EXPECT_EQ(texture->pixel_at(5, 5).ToInt(), blue);
    EXPECT_EQ(texture->pixel_at(15, 15).ToInt(), red);
    EXPECT_FALSE(texture->drawing());
    EXPECT_FALSE(root.mVisible);

    // A control outside the widget tree borrows the application's widget manager for the drawing.
    Sexy::SexyAppBase app;
    root.mVisible = true;
    auto shot = capture_control(root);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->mWidth, 40);
    EXPECT_EQ(shot->pixel_at(15, 15).ToInt(), red);
    EXPECT_EQ(root.drawn_with, app.mWidgetManager);
    EXPECT_EQ(child.drawn_with, app.mWidgetManager);
    EXPECT_EQ(root.mWidgetManager, nullptr);
    EXPECT_EQ(child.mWidgetManager, nullptr);

    // One in the tree keeps its own.
    app.mWidgetManager->AddWidget(&root);
    ASSERT_NE(capture_control(root), nullptr);
    EXPECT_EQ(child.mWidgetManager, app.mWidgetManager);
    app.mWidgetManager->RemoveWidget(&root);

    Swatch flat(0, 0, 20, 0, green);
    EXPECT_EQ(capture_control(flat), nullptr);
    EXPECT_EQ(flat.draws, 0);
    root.RemoveWidget(&child);
}

TEST_F(RendererTest, ExactSnapshotNeedsTheDevice)
{
    Sexy::SexyAppBase app;
    app.mWidth = 100;
    app.mHeight = 60;
    EXPECT_EQ(snapshot_screen_exact(), nullptr); // no renderer yet
    open(160, 120);
    Swatch swatch(10, 10, 20, 20, green);
    app.mWidgetManager->AddWidget(&swatch);
    auto exact = snapshot_screen_exact();
    ASSERT_NE(exact, nullptr);
    EXPECT_EQ(exact->mWidth, 100);
    EXPECT_EQ(exact->mHeight, 60);
    EXPECT_EQ(exact->pixel_at(15, 15).ToInt(), green);
    EXPECT_EQ(exact->pixel_at(5, 5).ToInt(), 0u);
    app.mWidgetManager->RemoveWidget(&swatch);
}

TEST_F(RendererTest, ProjectedImageWithoutPerspectiveLandsTexelForPixel)
{
    Sexy::D3DInterface& r = open(64, 48);
    auto image = checker(32);
    Sexy::RTImage target(&r);
    target.set_size(64, 48);
    // A translation by (20, 10) through a graphics translated by (3, 2); w stays 1, and the
    // half-pixel shift puts texel centres on pixel centres.
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 20, 10, 0, 1};
    {
        Sexy::Graphics3D g(&target);
        target.begin_draw(&g);
        g.Translate(3, 2);
        draw_image_projected(&g, image.get(), Sexy::Rect(8, 0, 16, 16), m);
        target.end_draw();
    }
    // The same texels as the plain blit of the rectangle (textures keep their own pixel format).
    {
        Sexy::Graphics3D g(&target);
        target.begin_draw(&g);
        g.DrawImage(image.get(), 40, 30, Sexy::Rect(8, 0, 16, 16));
        target.end_draw();
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(target.pixel_at(23 + x, 12 + y).ToInt(), target.pixel_at(40 + x, 30 + y).ToInt())
                << x << "," << y;
    EXPECT_NE(target.pixel_at(23, 12).ToInt(), target.pixel_at(31, 12).ToInt());
    EXPECT_EQ(target.pixel_at(22, 12).ToInt(), 0u);
    EXPECT_EQ(target.pixel_at(39, 12).ToInt(), 0u);
    EXPECT_EQ(target.pixel_at(23, 28).ToInt(), 0u);

    // A plain graphics draws nothing.
    Sexy::Graphics plain(&target);
    draw_image_projected(&plain, image.get(), Sexy::Rect(0, 0, 32, 32), m);
}

TEST_F(RendererTest, SnapshotOfTheScreenMatchesTheReferencePicture)
{
    Sexy::SexyAppBase app;
    app.mWidth = 200;
    app.mHeight = 120;
    open(200, 120);
    Swatch background(0, 0, 200, 120, 0xFF303840u);
    Swatch panel(8, 8, 60, 40, 0xFFC08030u);
    Swatch inner(10, 10, 20, 12, 0xFF208040u);
    panel.AddWidget(&inner);
    float tilted[16], steep[16];
    perspective(0.9f, 60.0f, 40, 84, tilted);
    perspective(-1.2f, 40.0f, 60, 30, steep);
    Projected near_square(70, 0, 130, 120, tilted);
    Projected far_square(70, 0, 130, 120, steep);
    Swatch beyond(190, 100, 40, 40, red); // past the screen's area: left out of the snapshot
    for (Sexy::Widget* w : {(Sexy::Widget*)&background, (Sexy::Widget*)&panel, (Sexy::Widget*)&near_square,
                            (Sexy::Widget*)&far_square, (Sexy::Widget*)&beyond})
        app.mWidgetManager->AddWidget(w);

    auto shot = snapshot_screen();
    ASSERT_NE(shot, nullptr);
    ASSERT_EQ(shot->mWidth, 256);
    ASSERT_EQ(shot->mHeight, 128);
    std::vector<uint32_t> pixels = pixels_of(*shot);
    EXPECT_EQ(pixels[size_t(125) * 256 + 210], 0u); // outside the application's area
    EXPECT_EQ(pixels[size_t(50) * 256 + 250], 0u);
    expect_matches_reference("screen_snapshot", pixels, 256, 128);

    // The same screen as a memory image of the application's own size, opaque.
    std::shared_ptr<Sexy::ExtendedMemoryImage> image = snapshot_screen_image();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->mWidth, 200);
    ASSERT_EQ(image->mHeight, 120);
    const uint32_t* bits = image->get_bits();
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(bits[y * 200 + x], pixels[size_t(y) * 256 + x] | 0xFF000000u) << x << ", " << y;

    app.mWidgetManager->RemoveAllWidgets(false);
    panel.RemoveWidget(&inner);
}
