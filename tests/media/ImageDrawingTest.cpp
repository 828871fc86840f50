/*
 * Checks the tovak::popcap drawing helpers by what they ask of their target, and the HSI
 * conversions by their numbers. The target is a RecordingImage whose blit methods store the last
 * rectangle, colour and mode in place of drawing. Fixture joins that target, a Graphics on it and
 * a 20 x 10 source image, and starts from a known colour and mode, so a test can tell both what
 * was drawn and whether the state came back.
 */
#include "media/ImageDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "media/ExtendedMemoryImage.h"
#include "sexy/Graphics.h"

using Sexy::Color;
using Sexy::Rect;

namespace {

class RecordingImage : public Sexy::Image {
public:
    RecordingImage() { mWidth = mHeight = 640; }
    // A plain blit does not scale, so the destination takes its size from the source rectangle.
    void Blt(Image*, int x, int y, const Rect& src, const Color& color, int drawMode) override
    {
        record(Rect(x, y, src.mWidth, src.mHeight), color, drawMode);
    }
    void StretchBlt(Image*, const Rect& dest, const Rect&, const Rect&, const Color& color, int drawMode, bool) override
    {
        record(dest, color, drawMode);
    }
    void record(const Rect& dest, const Color& color, int mode)
    {
        ++calls;
        last_dest = dest;
        last_color = color;
        last_mode = mode;
    }
    int calls = 0, last_mode = -1;
    Rect last_dest;
    Color last_color;
};

struct Fixture {
    Fixture()
    {
        image.Create(20, 10);
        g.SetColor(Color(1, 2, 3, 4));
        g.SetDrawMode(0);
    }
    // Must stay declared before g, which is constructed with its address.
    RecordingImage target;
    Sexy::Graphics g{&target};
    Sexy::ExtendedMemoryImage image{nullptr};
};

} // namespace

TEST(ImageDrawingTest, AlphaBecomesTheColourAlpha)
{
    // 0.5 * 255 is 127.5 and comes out as 128; 1.7 is capped at 255; at zero or below nothing is
    // drawn, so the colour is not checked.
    struct Case {
        float alpha;
        int calls, want_alpha;
    };
    for (const Case c : {Case{0.5f, 1, 128}, Case{1.7f, 1, 255}, Case{0.0f, 0, 0}, Case{-1.0f, 0, 0}}) {
        Fixture f;
        tovak::popcap::draw_image_alpha(&f.image, &f.g, 3, 4, c.alpha, 1);
        EXPECT_EQ(f.target.calls, c.calls) << c.alpha;
        if (c.calls) {
            EXPECT_EQ(f.target.last_color.mAlpha, c.want_alpha) << c.alpha;
            EXPECT_EQ(f.target.last_mode, 1);
        }
    }
    EXPECT_EQ(tovak::popcap::alpha_color(1.2f).mAlpha, 306); // the quad's alpha is not limited
}

TEST(ImageDrawingTest, EveryCallPutsTheGraphicsStateBack)
{
    using namespace tovak::popcap;
    const Color red(255, 0, 0);
    // Colours and modes here differ from the fixture's, so a helper that leaves either one behind
    // is noticed.
    const std::function<void(Fixture&)> calls[] = {
        [&](Fixture& f) { draw_image_colored(&f.image, &f.g, 1, 1, red, 1); },
        [&](Fixture& f) { draw_image_colored(&f.image, &f.g, 1.5f, 1.5f, red, 2); },
        [&](Fixture& f) { draw_image_scaled_colored(&f.image, &f.g, 0, 0, red, 2, 3, 1); },
        [&](Fixture& f) { draw_image_scaled_alpha(&f.image, &f.g, 0, 0, 0.5f, 1, 1, 1); },
        [&](Fixture& f) { draw_image_region(&f.image, &f.g, 0, 0, Rect(0, 0, 5, 5), red, 1); },
        [&](Fixture& f) {
            draw_image_region_clipped(&f.image, &f.g, 0, 0, Rect(0, 0, 5, 5), Rect(0, 0, 2, 2), red, 1);
        },
        [&](Fixture& f) {
            draw_image_rect_clipped(&f.image, &f.g, Rect(0, 0, 9, 9), Rect(0, 0, 5, 5), Rect(1, 1, 2, 2), red, 1);
        },
        [&](Fixture& f) { draw_image_rotated_centered(&f.image, &f.g, 0, 0, red, 1.0f, 1); },
    };
    for (const auto& call : calls) {
        Fixture f;
        f.g.SetColorizeImages(false);
        // Taken before the call, so that a clip rectangle left narrowed by a clipped helper shows
        // up.
        const Rect clip = f.g.mClipRect;
        call(f);
        EXPECT_EQ(f.g.GetColor(), Color(1, 2, 3, 4));
        EXPECT_EQ(f.g.GetDrawMode(), 0);
        EXPECT_FALSE(f.g.GetColorizeImages());
        EXPECT_EQ(f.g.mClipRect, clip);
    }
}

TEST(ImageDrawingTest, ScalingAtOneDrawsPlainAndOtherScalesStretch)
{
    Fixture f;
    tovak::popcap::draw_image_scaled_colored(&f.image, &f.g, 5, 6, Color::White, 1, 1, 1);
    EXPECT_EQ(f.target.last_dest, Rect(5, 6, 20, 10));
    EXPECT_EQ(f.target.last_mode, 1);
    // 20 * 1.5 is 30, and 10 * 0.25 is 2.5, which is rounded up to 3.
    tovak::popcap::draw_image_scaled_colored(&f.image, &f.g, 5, 6, Color::White, 1.5f, 0.25f, 0);
    EXPECT_EQ(f.target.last_dest, Rect(5, 6, 30, 3));
    // A zero scale, a zero width and a null image must each return without reaching the target.
    const int before = f.target.calls;
    tovak::popcap::draw_image_scaled_colored(&f.image, &f.g, 5, 6, Color::White, 0, 1, 0);
    tovak::popcap::draw_image_stretched(&f.image, &f.g, 0, 0, 0, 5);
    tovak::popcap::draw_image(static_cast<Sexy::Image*>(nullptr), &f.g, 0, 0);
    EXPECT_EQ(f.target.calls, before);
}

TEST(ImageDrawingTest, HsiConversionsRoundTrip)
{
    double hsi[3], rgb[3];
    // Intensity is the mean of the channels, (255 + 0 + 0) / 3 = 85, and pure red has hue 0.
    tovak::popcap::rgb_to_hsi(hsi, {255, 0, 0});
    EXPECT_NEAR(hsi[0], 0, 1e-6);
    EXPECT_NEAR(hsi[1], 1, 1e-6);
    EXPECT_NEAR(hsi[2], 85, 1e-6);
    tovak::popcap::hsi_to_rgb(rgb, hsi);
    EXPECT_NEAR(rgb[0], 255, 1e-3);
    EXPECT_NEAR(rgb[1], 0, 1e-3);
    EXPECT_NEAR(rgb[2], 0, 1e-3);
    // Green, blue and red are the largest channel in turn, which takes the hue through different
    // parts of the circle.
    const double colours[][3] = {{10, 200, 90}, {30, 60, 240}, {200, 100, 50}};
    for (const auto& c : colours) {
        tovak::popcap::rgb_to_hsi(hsi, c);
        tovak::popcap::hsi_to_rgb(rgb, hsi);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(rgb[k], c[k], 1e-3);
    }
    // Equal channels have no hue and would make the usual formula divide zero by zero, so exact
    // zeros are expected.
    tovak::popcap::rgb_to_hsi(hsi, {128, 128, 128});
    EXPECT_EQ(hsi[0], 0);
    EXPECT_EQ(hsi[1], 0);
}

TEST(ImageDrawingTest, AdjustHsiKeepsGreyBlackAndTransparentPixels)
{
    Sexy::ExtendedMemoryImage image(nullptr);
    image.Create(4, 1);
    uint32_t* bits = image.get_bits();
    bits[0] = 0xFF808080u; // grey
    bits[1] = 0x80000000u; // black, half transparent
    bits[2] = 0x00123456u; // transparent: copied
    bits[3] = 0xFFFF0000u; // red
    image.bits_changed();
    // Only the first adjustment is non-zero. Grey and black have no hue to turn, so red is the one
    // pixel that must change.
    auto out = tovak::popcap::adjust_hsi(&image, 0.3, 0, 0);
    ASSERT_TRUE(out);
    const uint32_t* o = out->get_bits();
    EXPECT_EQ(o[0], 0xFF808080u);
    EXPECT_EQ(o[1], 0x80000000u);
    EXPECT_EQ(o[2], 0x00123456u);
    EXPECT_NE(o[3], 0xFFFF0000u);
    EXPECT_EQ(o[3] >> 24, 0xFFu);
    EXPECT_FALSE(tovak::popcap::adjust_hsi(nullptr, 0, 0, 0));
}
