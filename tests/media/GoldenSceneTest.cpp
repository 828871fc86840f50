// One scene drawn through the whole path and compared with a reference picture pixel by pixel.
// VELMORA_UPDATE_GOLDEN=1 writes the reference instead (look at it before committing it).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "media/Graphics3D.h"
#include "media/ImageDrawing.h"
#include "sexy/ImageLib.h"
#include "RendererFixture.h"

using Sexy::Color;
using Sexy::Graphics3D;
using Sexy::Rect;
using rendertest::RendererTest;

namespace {

const std::string reference_path = std::string(VELMORA_TEST_DATA) + "/golden/render_scene.png";

uint32_t background(int x, int y)
{
    return 0xFF000000u | uint32_t(40 + x * 120 / 320) << 16 | uint32_t(60 + y * 100 / 240) << 8 | uint32_t(90 + ((x / 16 + y / 16) & 1) * 40);
}

// A ball with a soft edge: colour inside, alpha falling off over the last pixels.
uint32_t ball(int x, int y, uint32_t rgb)
{
    const float d = std::hypot(float(x) - 15.5f, float(y) - 15.5f);
    const float a = std::clamp((15.5f - d) / 3.0f, 0.0f, 1.0f);
    const uint32_t shade = uint32_t(std::clamp(1.0f - d / 24.0f, 0.3f, 1.0f) * 255.0f);
    const uint32_t r = ((rgb >> 16) & 0xFF) * shade / 255, g = ((rgb >> 8) & 0xFF) * shade / 255, b = (rgb & 0xFF) * shade / 255;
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
    auto checker = rendertest::make_image(64, 64, [](int x, int y) { return ((x / 8 + y / 8) & 1) ? 0xFFFFFFFFu : 0xFF208020u; });

    Graphics3D g(r.screen_image());
    g.DrawImage(bg.get(), 0, 0);
    for (int i = 0; i < 5; ++i)
        g.DrawImage(i % 2 ? blue_ball.get() : red_ball.get(), 10 + i * 36, 10 + (i % 2) * 12);
    g.DrawImage(red_ball.get(), Rect(200, 8, 96, 40), Rect(0, 0, 32, 32));          // stretched
    g.DrawImageRotatedF(pointer.get(), 30, 80, 0.7, 12, 8);                          // rotated
    g.DrawImageMirror(pointer.get(), 80, 80, Rect(0, 0, 24, 16));                    // mirrored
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

bool write_argb_png(const std::string& path, std::vector<uint32_t>& pixels, int w, int h)
{
    ImageLib::Image image;
    image.Wrap(pixels.data(), w, h);
    const bool ok = ImageLib::write_png(path, image);
    image.Wrap(nullptr, 0, 0);
    return ok;
}

} // namespace

TEST_F(RendererTest, SceneMatchesTheReferencePicture)
{
    Sexy::D3DInterface& r = open(320, 240);
    draw_scene(r);
    int w = 0, h = 0;
    std::vector<uint32_t> frame = rendertest::back_buffer(r, w, h);
    ASSERT_EQ(w, 320);
    ASSERT_EQ(h, 240);

    const char* update = std::getenv("VELMORA_UPDATE_GOLDEN");
    if (update && *update == '1') {
        ASSERT_TRUE(write_argb_png(reference_path, frame, w, h));
        GTEST_SKIP() << "reference written to " << reference_path;
    }
    std::unique_ptr<ImageLib::Image> reference = ImageLib::read_png(reference_path);
    ASSERT_TRUE(reference) << "missing " << reference_path;
    ASSERT_EQ(reference->mWidth, w);
    ASSERT_EQ(reference->mHeight, h);

    std::vector<uint32_t> diff(frame.size());
    int differing = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
        const uint32_t want = reference->mBits[i] | 0xFF000000u;
        const bool same = want == frame[i];
        differing += !same;
        diff[i] = same ? (0xFF000000u | ((frame[i] >> 2) & 0x3F3F3F)) : 0xFFFF00FFu;
    }
    if (differing) {
        const std::string folder = std::string(VELMORA_BUILD_DIR);
        write_argb_png(folder + "/render_scene_actual.png", frame, w, h);
        write_argb_png(folder + "/render_scene_diff.png", diff, w, h);
        ADD_FAILURE() << differing << " pixels differ; see " << folder << "/render_scene_diff.png (magenta) and "
                      << folder << "/render_scene_actual.png";
    }
}

