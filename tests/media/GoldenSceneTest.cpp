// Scenes drawn through the whole path and compared with reference pictures pixel by pixel.
// VELMORA_UPDATE_GOLDEN=1 writes the reference instead (look at it before committing it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "RendererFixture.h"
#include "media/D3DImage.h"
#include "media/Graphics3D.h"
#include "media/ImageDrawing.h"
#include "media/RTImage.h"
#include "sexy/ImageLib.h"

using rendertest::RendererTest;
using Sexy::Color;
using Sexy::Graphics3D;
using Sexy::Rect;

namespace {

uint32_t background(int x, int y)
{
    return 0xFF000000u | uint32_t(40 + x * 120 / 320) << 16 | uint32_t(60 + y * 100 / 240) << 8 |
           uint32_t(90 + ((x / 16 + y / 16) & 1) * 40);
}

// A ball with a soft edge: colour inside, alpha falling off over the last pixels.
uint32_t ball(int x, int y, uint32_t rgb)
{
    const float d = std::hypot(float(x) - 15.5f, float(y) - 15.5f);
    const float a = std::clamp((15.5f - d) / 3.0f, 0.0f, 1.0f);
    const uint32_t shade = uint32_t(std::clamp(1.0f - d / 24.0f, 0.3f, 1.0f) * 255.0f);
    const uint32_t r = ((rgb >> 16) & 0xFF) * shade / 255, g = ((rgb >> 8) & 0xFF) * shade / 255,
                   b = (rgb & 0xFF) * shade / 255;
    return uint32_t(a * 255.0f) << 24 | r << 16 | g << 8 | b;
}

// An arrow that shows mirroring and rotation.
uint32_t arrow(int x, int y)
{
    const bool shaft = y >= 6 && y < 10 && x < 18;
    const bool head = x >= 18 && std::abs(y - 8) <= (23 - x);
    return shaft || head ? 0xFFFFD040u : 0x00000000u;
}

void draw_scene(Sexy::D3DInterface& r)
{
    auto bg = rendertest::make_image(320, 240, background);
    auto red_ball = rendertest::make_image(32, 32, [](int x, int y) { return ball(x, y, 0xFF4030); });
    auto blue_ball = rendertest::make_image(32, 32, [](int x, int y) { return ball(x, y, 0x3070FF); });
    auto pointer = rendertest::make_image(24, 16, arrow);
    auto checker =
        rendertest::make_image(64, 64, [](int x, int y) { return ((x / 8 + y / 8) & 1) ? 0xFFFFFFFFu : 0xFF208020u; });

    Graphics3D g(r.screen_image());
    g.DrawImage(bg.get(), 0, 0);
    for (int i = 0; i < 5; ++i)
        g.DrawImage(i % 2 ? blue_ball.get() : red_ball.get(), 10 + i * 36, 10 + (i % 2) * 12);
    g.DrawImage(red_ball.get(), Rect(200, 8, 96, 40), Rect(0, 0, 32, 32)); // stretched
    g.DrawImageRotatedF(pointer.get(), 30, 80, 0.7, 12, 8);                // rotated
    g.DrawImageMirror(pointer.get(), 80, 80, Rect(0, 0, 24, 16));          // mirrored
    g.DrawImage(pointer.get(), 110, 80);

    g.SetColor(Color(255, 255, 255));
    g.DrawLine(10, 120, 300, 140);
    g.SetColor(Color(250, 200, 40, 200));
    const Sexy::Point gem[] = {{160, 100}, {195, 112}, {205, 140}, {185, 172}, {150, 178}, {122, 160}, {118, 125}};
    g.PolyFill(gem, 7);

    // A textured mesh: a quad with its corners pulled.
    const float quad[4][2] = {{220, 70}, {300, 84}, {290, 150}, {214, 136}};
    tovak::popcap::draw_image_quad(checker.get(), &g, quad, Color(255, 255, 255), 0);

    tovak::popcap::draw_image_colored(blue_ball.get(), &g, 20, 190, Color::White, Sexy::DRAWMODE_ADDITIVE);
    tovak::popcap::draw_image_colored(blue_ball.get(), &g, 36, 196, Color::White, Sexy::DRAWMODE_ADDITIVE);
    g.SetColor(Color(255, 160, 80));
    g.SetDrawMode(Sexy::DRAWMODE_MULTIPLY);
    g.FillRect(70, 186, 60, 40);
    g.SetDrawMode(0);
    tovak::popcap::draw_image_colored(red_ball.get(), &g, 150, 190, Color(120, 255, 120, 160), 0);

    // A clip rectangle cutting a rotated and a stretched image.
    g.PushState();
    g.SetClipRect(220, 170, 70, 50);
    g.SetColor(Color(0, 0, 0));
    g.FillRect(0, 0, 320, 240);
    g.DrawImageRotatedF(checker.get(), 230, 165, 0.4, 32, 32);
    g.DrawImage(blue_ball.get(), Rect(260, 190, 64, 64), Rect(0, 0, 32, 32));
    g.PopState();
}

// A disc as spans with 4 x 4 supersampled coverage over its bounding box.
struct Disc {
    int x0, y0, size;
    std::vector<uint8_t> coverage;
    std::vector<Sexy::Span> spans;

    Disc(float cx, float cy, float radius)
    {
        x0 = int(std::floor(cx - radius));
        y0 = int(std::floor(cy - radius));
        size = int(std::ceil(cx + radius)) - x0 + 1;
        coverage.assign(size_t(size) * size, 0);
        for (int y = 0; y < size; ++y) {
            int first = size, last = -1;
            for (int x = 0; x < size; ++x) {
                int inside = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        inside += std::hypot(x0 + x + (sx + 0.5f) / 4 - cx, y0 + y + (sy + 0.5f) / 4 - cy) < radius;
                coverage[size_t(y) * size + x] = uint8_t(inside * 255 / 16);
                if (inside) {
                    first = std::min(first, x);
                    last = x;
                }
            }
            if (last >= 0)
                spans.push_back({y0 + y, x0 + first, last - first + 1});
        }
    }
    void fill(Sexy::Image& image, const Color& color, int mode) const
    {
        image.FillScanLinesWithCoverage(spans.data(), int(spans.size()), color, mode, coverage.data(), x0, y0, size,
                                        size);
    }
};

} // namespace

TEST_F(RendererTest, SceneMatchesTheReferencePicture)
{
    Sexy::D3DInterface& r = open(320, 240);
    draw_scene(r);
    int w = 0, h = 0;
    std::vector<uint32_t> frame = rendertest::back_buffer(r, w, h);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);

    rendertest::expect_matches_reference(frame, w, h, "render_scene");
}

TEST_F(RendererTest, CoverageFillsAndLinesMatchTheReferencePicture)
{
    Sexy::D3DInterface& r = open(200, 150);
    Sexy::D3dScreenImage& screen = *r.screen_image();
    auto bg = rendertest::make_image(200, 150,
                                     [](int x, int y) { return ((x / 10 + y / 10) & 1) ? 0xFF505560u : 0xFF303438u; });
    Graphics3D g(&screen);
    g.DrawImage(bg.get(), 0, 0);

    // Spans on the screen: software into an image of their bounds, then blitted; additive and
    // see-through colours, a disc cut by the screen's left and bottom edges.
    Disc(50, 50, 30).fill(screen, Color(240, 80, 40), Sexy::DRAWMODE_NORMAL);
    Disc(82, 62, 24).fill(screen, Color(40, 120, 255), Sexy::DRAWMODE_ADDITIVE);
    Disc(14, 134, 30).fill(screen, Color(255, 240, 0, 128), Sexy::DRAWMODE_NORMAL);

    // Spans on a texture image land in its pixels; the image is then drawn like any other.
    Sexy::D3DImage badge(&r);
    badge.Create(50, 50);
    Disc(25, 25, 22).fill(badge, Color(60, 220, 90), Sexy::DRAWMODE_NORMAL);
    Disc(25, 25, 12).fill(badge, Color(255, 255, 255, 160), Sexy::DRAWMODE_NORMAL);
    g.DrawImage(&badge, 135, 10);

    // Lines, plain and anti-aliased, through a translated graphics.
    g.Translate(0, 4);
    g.SetColor(Color(255, 255, 255));
    g.DrawLine(10, 130, 190, 92);
    g.DrawLine(120, 70, 120, 120);
    g.SetColor(Color(255, 200, 60, 160));
    g.DrawLineAA(10, 136, 190, 98);
    g.DrawLineAA(126, 70, 196, 70);
    g.SetColor(Color(255, 60, 200));
    g.SetDrawMode(Sexy::DRAWMODE_ADDITIVE);
    g.DrawLineAA(100, 20, 160, 120);
    g.SetDrawMode(Sexy::DRAWMODE_NORMAL);

    // Lines into a render target, which is then drawn onto the screen.
    Sexy::RTImage target(&r);
    target.set_size(48, 32);
    target.clear();
    Graphics3D tg(&target);
    tg.SetColor(Color(0, 255, 255));
    for (int i = 0; i < 6; ++i)
        tg.DrawLineAA(0, i * 6, 47, 31 - i * 6);
    tg.DrawLine(0, 31, 47, 31);
    g.DrawImage(&target, 140, 100 - 4);

    int w = 0, h = 0;
    std::vector<uint32_t> frame = rendertest::back_buffer(r, w, h);
    ASSERT_EQ(w, 200);
    ASSERT_EQ(h, 150);
    rendertest::expect_matches_reference(frame, w, h, "coverage_lines");
}
