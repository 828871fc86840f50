/*
 * Checks software drawing pixel by pixel: a Graphics draws into a MemoryImage and the bits are
 * compared with ARGB values worked out beforehand. The Graphics holds the translation, scale,
 * clip, colour and mode, turns each call into destination coordinates and hands it to the
 * destination image, which does the blending. The coverage tests call the image directly, and the
 * scale tests put a Recorder in its place to see the rectangles that arrive before a pixel is
 * touched. Tests that need a known background fill the image first; the others rely on a new image
 * reading as 0.
 */
#include "sexy/Graphics.h"
#include "sexy/Color.h"
#include "sexy/MemoryImage.h"

#include <gtest/gtest.h>

namespace {

using Sexy::Color;
using Sexy::Graphics;
using Sexy::MemoryImage;
using Sexy::Rect;

uint32_t pixel(MemoryImage& img, int x, int y) { return img.GetBits()[y * img.mWidth + x]; }

TEST(Color, PacksAsArgbWithClamping)
{
    EXPECT_EQ(Color(0x12, 0x34, 0x56, 0x78).ToInt(), 0x78123456u);
    // Channels are clamped and not wrapped: 300 becomes FF and -5 becomes 00. The alpha left out
    // counts as FF.
    EXPECT_EQ(Color(300, -5, 255).ToInt(), 0xFFFF00FFu);
    EXPECT_EQ(Color::FromInt(0x80FF4020u), Color(0xFF, 0x40, 0x20, 0x80));
}

TEST(Graphics, FillBlendsByModeInsideClipAndTranslation)
{
    // Normal mode moves each channel towards the colour by its alpha: white at 128 over black
    // gives 0x80. Over an empty pixel the red is weighted as well, hence 0x80800000 and not
    // 0x80FF0000. Additive mode adds the weighted colour and stops at FF (F0 + 20), and leaves the
    // destination's alpha alone, as the 0x40 shows.
    struct Case {
        const char* what;
        uint32_t dst;
        Color color;
        int mode;
        uint32_t expect;
    } cases[] = {
        {"opaque replaces", 0xFF102030u, Color(1, 2, 3), Sexy::DRAWMODE_NORMAL, 0xFF010203u},
        {"half alpha mixes", 0xFF000000u, Color(255, 255, 255, 128), Sexy::DRAWMODE_NORMAL, 0xFF808080u},
        {"alpha builds up", 0x00000000u, Color(255, 0, 0, 128), Sexy::DRAWMODE_NORMAL, 0x80800000u},
        {"zero alpha leaves", 0xFF102030u, Color(255, 255, 255, 0), Sexy::DRAWMODE_NORMAL, 0xFF102030u},
        {"additive saturates", 0xFFF01010u, Color(32, 32, 32), Sexy::DRAWMODE_ADDITIVE, 0xFFFF3030u},
        {"additive by alpha", 0x40101010u, Color(255, 0, 0, 128), Sexy::DRAWMODE_ADDITIVE, 0x40901010u},
    };
    for (const Case& c : cases) {
        MemoryImage img(4, 4);
        std::fill(img.GetBits(), img.GetBits() + 16, c.dst);
        Graphics g(&img);
        g.Translate(1, 1);
        // The clip is given in translated coordinates, so (0, 0) 2 x 1 becomes the pixels (1,1)
        // and (2,1).
        g.ClipRect(0, 0, 2, 1); // only (1,1) and (2,1) may change
        g.SetColor(c.color);
        g.SetDrawMode(c.mode);
        // Translated, this runs from -4 to 15 and covers the whole image, so the clip alone
        // decides which pixels change.
        g.FillRect(-5, -5, 20, 20);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(pixel(img, x, y), (y == 1 && (x == 1 || x == 2)) ? c.expect : c.dst)
                    << c.what << " at " << x << "," << y;
    }
}

// Whole-pixel draws under a fractional translation land at its floor, on both sides of zero.
TEST(Graphics, FractionalTranslationsRoundDown)
{
    // The negative values tell rounding down from cutting off: -0.5 must shift by -1, where
    // cutting off would give 0. The square at 4 then lands on 3, and even a shift of -3 stays
    // inside the image.
    const struct {
        float t;
        int shift;
    } cases[] = {{2.5f, 2}, {0.99f, 0}, {-0.5f, -1}, {-1.0f, -1}, {-1.25f, -2}, {-3.0f, -3}};
    for (const auto& c : cases) {
        MemoryImage img(8, 8);
        std::fill(img.GetBits(), img.GetBits() + 64, 0u);
        Graphics g(&img);
        g.TranslateF(c.t, c.t);
        g.SetColor(Color(255, 255, 255));
        g.FillRect(4, 4, 1, 1);
        EXPECT_EQ(pixel(img, 4 + c.shift, 4 + c.shift), 0xFFFFFFFFu) << c.t;
    }
}

// The outline covers both ends of each edge, translated; every pixel of it is blended once, the
// corners too, and degenerate sizes draw a line, a dot or nothing.
TEST(Graphics, DrawRectOutlinesBothEndsBlendingEachPixelOnce)
{
    // Width and height are distances between the edges, so 3 by 2 marks 4 x 3 pixels, a zero folds
    // two edges into one line, and a negative width draws nothing.
    struct Case {
        int w, h;
        const char* rows; // 6 x 5 pixels from the image's corner; 'x' marks the outline
    } cases[] = {
        {3, 2,
         "......"
         ".xxxx."
         ".x..x."
         ".xxxx."
         "......"},
        {3, 0,
         "......"
         ".xxxx."
         "......"
         "......"
         "......"},
        {0, 2,
         "......"
         ".x...."
         ".x...."
         ".x...."
         "......"},
        {0, 0,
         "......"
         ".x...."
         "......"
         "......"
         "......"},
        {-1, 2,
         "......"
         "......"
         "......"
         "......"
         "......"},
    };
    for (const Case& c : cases) {
        MemoryImage img(6, 5);
        std::fill(img.GetBits(), img.GetBits() + 30, 0xFF000000u);
        Graphics g(&img);
        g.Translate(1, 1);
        // Half transparent white over black gives 0x80 when blended once and about 0xC0 when
        // blended twice, so a corner shared by two edges would show.
        g.SetColor(Color(255, 255, 255, 128));
        g.DrawRect(0, 0, c.w, c.h);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(pixel(img, x, y), c.rows[y * 6 + x] == 'x' ? 0xFF808080u : 0xFF000000u)
                    << c.w << " x " << c.h << " at " << x << "," << y;
    }
}

TEST(Graphics, DrawImageClipsBothImagesAndColorizes)
{
    MemoryImage src(3, 2);
    for (int i = 0; i < 6; ++i)
        src.GetBits()[i] = 0xFF000000u | static_cast<uint32_t>(i + 1); // blue channel = index + 1
    MemoryImage dst(4, 4);
    Graphics g(&dst);
    g.DrawImage(&src, -1, 3); // only source column 1..2 of row 0 land, at (0,3) and (1,3)
    EXPECT_EQ(pixel(dst, 0, 3), 0xFF000002u);
    EXPECT_EQ(pixel(dst, 1, 3), 0xFF000003u);
    EXPECT_EQ(pixel(dst, 2, 3), 0u);
    EXPECT_EQ(pixel(dst, 0, 2), 0u);

    g.SetClipRect(1, 0, 1, 1);
    g.DrawImage(&src, 0, 0, Rect(1, 1, 2, 1)); // source pixels 5 and 6, clipped to the second
    EXPECT_EQ(pixel(dst, 0, 0), 0u);
    EXPECT_EQ(pixel(dst, 1, 0), 0xFF000006u);

    MemoryImage white(1, 1);
    white.GetBits()[0] = 0xFFFFFFFFu;
    // A fresh Graphics, because the first one is still clipped to the single pixel (1,0) and would
    // hide column 3.
    Graphics c(&dst);
    c.SetColor(Color(255, 0, 128, 255));
    c.DrawImage(&white, 3, 0); // colour ignored without colourising
    c.SetColorizeImages(true);
    c.DrawImage(&white, 3, 1);
    EXPECT_EQ(pixel(dst, 3, 0), 0xFFFFFFFFu);
    // Colourising multiplies the channels, so a white pixel takes on the colour itself.
    EXPECT_EQ(pixel(dst, 3, 1), 0xFFFF0080u);
}

TEST(Graphics, StretchDrawsNearestPixelsAndStateStackRestores)
{
    MemoryImage src(2, 1);
    src.GetBits()[0] = 0xFF0000FFu;
    src.GetBits()[1] = 0xFFFF0000u;
    MemoryImage dst(4, 2);
    Graphics g(&dst);
    // The translation and the colour change between push and pop. Had the translation stayed, the
    // draw below would land 100 pixels outside the image.
    g.PushState();
    g.Translate(100, 100);
    g.SetColor(Color(1, 2, 3));
    g.PopState();
    EXPECT_EQ(g.mTransX, 0);
    EXPECT_EQ(g.GetColor(), Color::White);
    g.PopState(); // empty stack: no effect
    // Two pixels across four columns: columns 0 and 1 take the first, 2 and 3 the second, without
    // mixing at the border, and the single row fills both rows.
    g.DrawImage(&src, 0, 0, 4, 2);
    const uint32_t expect[] = {0xFF0000FFu, 0xFF0000FFu, 0xFFFF0000u, 0xFFFF0000u};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(dst, x, y), expect[x]) << x << "," << y;
}

// The first saved states are held inside the graphics, deeper ones on the heap: every level comes
// back in order across the border, and a copy of a graphics starts with no saved states.
TEST(Graphics, DeepStateStacksRestoreEveryLevel)
{
    MemoryImage dst(4, 4);
    Graphics g(&dst);
    // Each level saves a different translation, so a lost or swapped level shows at its own
    // number.
    for (int i = 0; i < 60; ++i) {
        g.mTransX = float(i);
        g.PushState();
    }
    // The copy takes the current values, here the translation 59, but none of the 60 saved states;
    // its pop must neither change it nor reach into the states of g.
    Graphics copy(g);
    copy.PopState(); // nothing saved in the copy
    EXPECT_EQ(copy.mTransX, 59);
    for (int i = 59; i >= 0; --i) {
        // Spoiled before each pop, so that a pop without effect cannot pass by leaving the right
        // value behind.
        g.mTransX = -1;
        g.PopState();
        ASSERT_EQ(g.mTransX, float(i)) << i;
    }
    // One pop more than there were pushes has to leave the last restored state as it is.
    g.PopState();
    EXPECT_EQ(g.mTransX, 0);
}

TEST(MemoryImage, CoverageScalesTheAlphaOfEachSpanPixel)
{
    // Coverage and alpha multiply: 128 * 128 / 255 is 64, which puts 0x40 on black. Over a
    // see-through pixel the colours are mixed by weight, unlike in the plain fill above: an empty
    // pixel gives the full colour FF4000 at alpha 80. Black at alpha 80 under red at 128 gives
    // alpha 128 + 128 * 127 / 255 = 192 (C0) and red 255 * 128 / 192 = 170 (AA).
    struct Case {
        const char* what;
        uint32_t dst;
        Color color;
        int mode;
        uint8_t coverage;
        uint32_t expect;
    } cases[] = {
        {"full coverage replaces", 0xFF0000FFu, Color(255, 0, 0), Sexy::DRAWMODE_NORMAL, 255, 0xFFFF0000u},
        {"half coverage mixes", 0xFF000000u, Color(255, 255, 255), Sexy::DRAWMODE_NORMAL, 128, 0xFF808080u},
        {"coverage times alpha", 0xFF000000u, Color(255, 255, 255, 128), Sexy::DRAWMODE_NORMAL, 128, 0xFF404040u},
        {"transparent takes the colour", 0x00000000u, Color(255, 64, 0), Sexy::DRAWMODE_NORMAL, 128, 0x80FF4000u},
        {"see-through mixes by weight", 0x80000000u, Color(255, 0, 0), Sexy::DRAWMODE_NORMAL, 128, 0xC0AA0000u},
        {"no coverage leaves", 0xFF102030u, Color(255, 255, 255), Sexy::DRAWMODE_NORMAL, 0, 0xFF102030u},
        {"additive by coverage", 0xFF101010u, Color(255, 0, 0), Sexy::DRAWMODE_ADDITIVE, 128, 0xFF901010u},
    };
    for (const Case& c : cases) {
        MemoryImage img(3, 3);
        std::fill(img.GetBits(), img.GetBits() + 9, c.dst);
        // The coverage map covers (1, 1)-(3, 3); the span starts left of it and runs out of the image.
        const uint8_t coverage[4] = {c.coverage, c.coverage, c.coverage, c.coverage};
        // A span is row, start and width. The first runs from -5 to 14 and must be cut to the
        // image, and the rows 5 and -1 lie outside it and must be passed over without writing.
        const Sexy::Span spans[] = {{1, -5, 20}, {5, 0, 3}, {-1, 0, 3}};
        const int before = img.mChangeCount;
        // The last four numbers place the map at (1, 1) with 2 x 2 entries. Column 0 of row 1 is
        // inside the first span but outside the map, so it counts as uncovered and keeps its
        // value.
        img.FillScanLinesWithCoverage(spans, 3, c.color, c.mode, coverage, 1, 1, 2, 2);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(pixel(img, x, y), (y == 1 && x >= 1) ? c.expect : c.dst) << c.what << " at " << x << "," << y;
        // The change count rises by one for the call, not for each span, and stays put when no
        // pixel was altered.
        EXPECT_EQ(img.mChangeCount, before + (c.coverage ? 1 : 0)) << c.what;
    }
}

TEST(MemoryImage, SpansWithoutCoverageAreFilledWhole)
{
    MemoryImage img(4, 2);
    // Row 0 from column 1 for two pixels, then a span of width 0 that must draw nothing, then one
    // pixel at the start of row 1.
    const Sexy::Span spans[] = {{0, 1, 2}, {1, 3, 0}, {1, 0, 1}};
    // A null map means full coverage, so its place and size of 0 must not be taken as an empty
    // area that hides the spans.
    img.FillScanLinesWithCoverage(spans, 3, Color(0, 255, 0), Sexy::DRAWMODE_NORMAL, nullptr, 0, 0, 0, 0);
    const uint32_t g = 0xFF00FF00u;
    const uint32_t expect[8] = {0, g, g, 0, g, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(img.GetBits()[i], expect[i]) << i;
}

} // namespace

// A memory image that also answers its pixels one by one, as images of the extensions do.
struct PixelImage : MemoryImage {
    using MemoryImage::MemoryImage;
    // Does no range check, so whoever asks has to keep x and y inside the image.
    Color pixel_at(int x, int y) override { return Color::FromInt(GetBits()[y * mWidth + x]); }
};

// The source counts 1 2 3 over 4 5 6 in its blue channel, so flipped rows read 3 2 1 and 6 5 4 and
// each value tells which pixel was taken.
TEST(Graphics, MirroredDrawsFlipTheSourceOfAnyImageInsideTheClip)
{
    PixelImage src(3, 2);
    for (int i = 0; i < 6; ++i)
        src.GetBits()[i] = 0xFF000000u | static_cast<uint32_t>(i + 1);
    MemoryImage dst(4, 4);
    Graphics g(&dst);
    g.DrawImageMirror(&src, 0, 0, Rect(0, 0, 3, 2));
    EXPECT_EQ(pixel(dst, 0, 0), 0xFF000003u);
    EXPECT_EQ(pixel(dst, 2, 0), 0xFF000001u);
    EXPECT_EQ(pixel(dst, 0, 1), 0xFF000006u);

    // Clipped to columns 1 and 2: they show what the whole flipped image shows there.
    MemoryImage clipped(4, 1);
    Graphics c(&clipped);
    // Cutting a column on the left of the destination has to drop one from the right of the
    // source. The flipped row is 3 2 1, so columns 1 and 2 show 2 and 1; cutting the source's left
    // instead would show 3 and 2.
    c.SetClipRect(1, 0, 2, 1);
    c.DrawImageMirror(&src, 0, 0, Rect(0, 0, 3, 1));
    EXPECT_EQ(pixel(clipped, 0, 0), 0u);
    EXPECT_EQ(pixel(clipped, 1, 0), 0xFF000002u);
    EXPECT_EQ(pixel(clipped, 2, 0), 0xFF000001u);

    // A sub-image has no pixels of its own: its region of the parent is flipped.
    Sexy::Image region;
    // The region starts at column 1 of the parent, whose first row holds 2 and 3 there, so the
    // flipped result is 3 2. Ignoring the offset would give 2 1.
    region.mParent = &src;
    region.mWidth = region.mRegionWidth = 2;
    region.mHeight = region.mRegionHeight = 2;
    region.mOffsetX = 1;
    MemoryImage sub(2, 1);
    Graphics s(&sub);
    s.DrawImageMirror(&region, 0, 0, Rect(0, 0, 2, 1));
    EXPECT_EQ(pixel(sub, 0, 0), 0xFF000003u);
    EXPECT_EQ(pixel(sub, 1, 0), 0xFF000002u);

    // Stretched: two pixels to four, flipped.
    MemoryImage wide(4, 1);
    Graphics w(&wide);
    // The source part holds 1 and 2. Flipped it is 2 1, and each pixel then fills two columns.
    w.DrawImageMirror(&src, Rect(0, 0, 4, 1), Rect(0, 0, 2, 1));
    const uint32_t expect[] = {0xFF000002u, 0xFF000002u, 0xFF000001u, 0xFF000001u};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(pixel(wide, x, 0), expect[x]) << x;
}

TEST(Graphics, MatrixDrawsTurnAndScaleTheSourceAboutItsCentre)
{
    // A B over C D, centred at (2, 2) of a 4 by 4 image.
    MemoryImage src(2, 2);
    const uint32_t a = 0xFF0000AAu, b = 0xFF0000BBu, c = 0xFF0000CCu, d = 0xFF0000DDu;
    src.GetBits()[0] = a;
    src.GetBits()[1] = b;
    src.GetBits()[2] = c;
    src.GetBits()[3] = d;
    // With y pointing down, the positive quarter turn brings B from the top right to the top left,
    // giving B D over A C. In the last case the right-hand matrix acts first: the image is flipped
    // about its centre and then moved one column right, where the other order would move it left.
    const struct {
        const char* what;
        Sexy::SexyMatrix3 matrix;
        uint32_t at[4][4]; // [y][x]
    } cases[] = {
        {"a quarter turn",
         Sexy::SexyMatrix3::rotation(3.14159265f / 2),
         {{0, 0, 0, 0}, {0, b, d, 0}, {0, a, c, 0}, {0, 0, 0, 0}}},
        {"twice the size", Sexy::SexyMatrix3::scaling(2, 2), {{a, a, b, b}, {a, a, b, b}, {c, c, d, d}, {c, c, d, d}}},
        {"flipped and moved",
         Sexy::SexyMatrix3::translation(1, 0) * Sexy::SexyMatrix3::scaling(-1, 1),
         {{0, 0, 0, 0}, {0, 0, b, a}, {0, 0, d, c}, {0, 0, 0, 0}}},
    };
    for (const auto& k : cases) {
        MemoryImage dst(4, 4);
        Graphics g(&dst);
        g.Translate(1, 1);
        // The position is the centre of the source and not its corner: (1, 1) plus the translation
        // is (2, 2), so an unscaled 2 x 2 image covers columns and rows 1 to 2.
        g.DrawImageMatrix(&src, k.matrix, 1, 1, Rect(0, 0, 2, 2));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(pixel(dst, x, y), k.at[y][x]) << k.what << " at " << x << "," << y;
    }
    // Only inside the clip, in the colour.
    MemoryImage dst(4, 4);
    Graphics g(&dst);
    // At twice the size about (2, 2) the image would fill all 4 x 4 pixels; the clip leaves
    // columns 0 and 1.
    g.SetClipRect(0, 0, 2, 4);
    g.SetColorizeImages(true);
    g.SetColor(Color(255, 255, 255, 0));
    g.DrawImageMatrix(&src, Sexy::SexyMatrix3::scaling(2, 2), 2, 2, Rect(0, 0, 2, 2));
    EXPECT_EQ(pixel(dst, 0, 0), 0u); // alpha 0 leaves the pixel
    g.SetColor(Color::White);
    g.DrawImageMatrix(&src, Sexy::SexyMatrix3::scaling(2, 2), 2, 2, Rect(0, 0, 2, 2));
    // Pixel (1, 3) lies in the lower left quarter, which shows C; column 2 is past the clip and
    // stays empty.
    EXPECT_EQ(pixel(dst, 1, 3), c);
    EXPECT_EQ(pixel(dst, 2, 0), 0u);
}

namespace {

// A destination that records the rectangles its drawing operations receive.
class Recorder : public Sexy::Image {
public:
    // The size leaves room around the draws recorded below, so no rectangle is shortened at an
    // edge and each arrives as the scale made it.
    Recorder()
    {
        mWidth = 100;
        mHeight = 100;
    }
    void FillRect(const Rect& r, const Color&, int) override { note("fill", r); }
    void Blt(Sexy::Image*, int x, int y, const Rect& src, const Color&, int) override
    {
        // A plain copy keeps its size, so the source's width and height are also those of the
        // place it fills.
        note("blt", Rect(x, y, src.mWidth, src.mHeight));
    }
    void StretchBlt(Sexy::Image*, const Rect& dest, const Rect&, const Rect&, const Color&, int, bool) override
    {
        note("stretch", dest);
    }
    void BltMatrix(Sexy::Image*, float x, float y, const Sexy::SexyMatrix3& m, const Rect&, const Color&, int,
                   const Rect&) override
    {
        // std::to_string writes floats with six decimals, which is why the expected text reads
        // 8.000000. The two diagonal entries are enough to see a scale.
        placed.push_back("matrix " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(m.m[0][0]) +
                         "," + std::to_string(m.m[1][1]));
    }
    void note(const char* what, const Rect& r)
    {
        placed.push_back(std::string(what) + " " + std::to_string(r.mX) + "," + std::to_string(r.mY) + " " +
                         std::to_string(r.mWidth) + "x" + std::to_string(r.mHeight));
    }
    std::vector<std::string> placed;
};

} // namespace

// A coordinate c scaled by s about o lands on o + (c - o) * s. Each case starts with a fresh
// Graphics, and the recorded word also tells which operation the image was asked for: under a
// scale, a plain DrawImage has to arrive as a stretch.
TEST(Graphics, ScaleAboutAPointMovesAndStretchesEveryDraw)
{
    MemoryImage image(3, 2);
    struct Case {
        const char* what;
        void (*draw)(Graphics&, Sexy::Image*);
        std::vector<std::string> expect;
    } cases[] = {
        {"about the top-left corner",
         [](Graphics& g, Sexy::Image* i) {
             g.SetScale(2, 2, 0, 0);
             g.FillRect(1, 1, 2, 2);
             g.DrawImage(i, 1, 0);
         },
         {"fill 2,2 4x4", "stretch 2,0 6x4"}},
        {"about a point: it stays, the rest moves away",
         [](Graphics& g, Sexy::Image* i) {
             g.SetScale(2, 3, 10, 10);
             g.FillRect(10, 10, 1, 1);
             // 8 lies 2 left of the origin 10 and lands 4 left of it, on 6; 9 lies 1 above and
             // lands on 10 - 3 = 7. The size 4 x 4 grows to 8 x 12.
             g.DrawImage(i, 8, 9, 4, 4);
         },
         {"fill 10,10 2x3", "stretch 6,7 8x12"}},
        {"the origin is in translated coordinates; later moves are scaled",
         [](Graphics& g, Sexy::Image* i) {
             g.Translate(5, 5);
             // After the move by 5 the origin (0, 0) means the destination's (5, 5), which
             // therefore stays in place. The later move by 1 is doubled, taking the fill to 5 + 2
             // = 7.
             g.SetScale(2, 2, 0, 0);
             g.DrawImage(i, 0, 0);
             g.Translate(1, 0);
             g.FillRect(0, 0, 1, 1);
         },
         {"stretch 5,5 6x4", "fill 7,5 2x2"}},
        {"halved, neighbours still meet",
         [](Graphics& g, Sexy::Image*) {
             // The edges are rounded, not the sizes: 0, 3 and 6 become 0, 1.5 and 3, and the
             // shared edge goes to 2 for both fills. The widths are thus 2 and 1, without a gap or
             // an overlap; halving each width of 3 separately could not give that.
             g.SetScale(0.5f, 0.5f, 0, 0);
             g.FillRect(0, 0, 3, 2);
             g.FillRect(3, 0, 3, 2);
         },
         {"fill 0,0 2x1", "fill 2,0 1x1"}},
        {"matrix draws: the position and the matrix scale",
         [](Graphics& g, Sexy::Image* i) {
             // The position follows the same rule, x 4 + 2 * 2 = 8 and y 4 + 4 * 0.5 = 6, and the
             // scale is worked into the identity matrix, whose diagonal becomes 2 and 0.5.
             g.SetScale(2, 0.5f, 4, 4);
             g.DrawImageMatrix(i, Sexy::SexyMatrix3::identity(), 6, 8, Rect(0, 0, 3, 2));
         },
         {"matrix 8.000000,6.000000 2.000000,0.500000"}},
        {"the state stack keeps the scale",
         [](Graphics& g, Sexy::Image* i) {
             g.PushState();
             g.SetScale(2, 2, 0, 0);
             // With the scale taken back, the image must arrive as a plain copy of its own size
             // again and not as a stretch by 1.
             g.PopState();
             g.DrawImage(i, 1, 1);
         },
         {"blt 1,1 3x2"}},
    };
    for (const Case& c : cases) {
        Recorder dest;
        Graphics g(&dest);
        c.draw(g, &image);
        EXPECT_EQ(dest.placed, c.expect) << c.what;
    }
}

TEST(Graphics, ScaledImagesLandOnTheirScaledPixels)
{
    MemoryImage src(2, 1);
    src.GetBits()[0] = 0xFF0000FFu;
    src.GetBits()[1] = 0xFFFF0000u;
    MemoryImage dst(6, 2);
    Graphics g(&dst);
    g.SetScale(2, 2, 3, 1); // about the middle of the destination
    // Each source pixel becomes two columns wide, blue on 1 and 2, red on 3 and 4, with one empty
    // column left on either side. The part above row 0 is cut off.
    g.DrawImage(&src, 2, 0);
    // Source x 2..4 lands on 1..5, y 0..1 on -1..1: row 0 only.
    const uint32_t expect[] = {0, 0xFF0000FFu, 0xFF0000FFu, 0xFFFF0000u, 0xFFFF0000u, 0};
    for (int x = 0; x < 6; ++x) {
        EXPECT_EQ(pixel(dst, x, 0), expect[x]) << x;
        EXPECT_EQ(pixel(dst, x, 1), 0u) << x;
    }
}
