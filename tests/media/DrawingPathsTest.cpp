/*
 * Draws known images, polygons and triangles through D3DInterface and Graphics3D, then checks the
 * pixels read back and the device's counts of draw calls and triangles. Texels computed from their
 * coordinates let a check work out the expected value of a pixel, while plain white images serve
 * where only coverage or colour matters. The renderer tests call open() first and draw through the
 * reference it returns; those that loop over cases reset the renderer after each one. The
 * PolygonClipTest cases need no renderer and call the clipping functions directly on small vertex
 * lists.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "RendererFixture.h"
#include "d3d/ImageTextures.h"
#include "media/Graphics3D.h"
#include "media/PolygonClip.h"
#include "media/RTImage.h"

using rendertest::RendererTest;
using Sexy::Color;
using Sexy::D3DInterface;
using Sexy::Graphics3D;
using Sexy::MeshTriVertex;
using Sexy::Rect;

namespace {

// Red carries x, green y and blue 7x + y, each modulo 256, so a shifted or swapped texel gets
// another value: pattern(10, 3) is 0xFF0A0349. Alpha is full because back_buffer() forces it so in
// what it reads.
uint32_t pattern(int x, int y)
{
    return 0xFF000000u | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | uint32_t((x * 7 + y) & 0xFF);
}

// Pieces of at most 64 x 64, so that small images span several.
void small_pieces()
{
    // The limits are changed through a reference and so outlast this call. The tests set them
    // after open() and before the image is first drawn.
    Sexy::TextureLimits& limits = Sexy::texture_limits();
    limits.max_width = limits.max_height = 64;
}

// Both texture coordinate pairs get the same values. Colour 0, the default, leaves the colour to
// the draw call.
MeshTriVertex vertex(float x, float y, float u, float v, uint32_t color = 0)
{
    MeshTriVertex m;
    m.x = x;
    m.y = y;
    m.u = m.u2 = u;
    m.v = m.v2 = v;
    m.color = color;
    return m;
}

} // namespace

TEST_F(RendererTest, BlitOverFourPiecesCopiesTheImageExactly)
{
    D3DInterface& r = open();
    small_pieces();
    auto image = rendertest::make_image(100, 90, pattern);
    image->mTextureFlags = Sexy::texture_prefer_8888; // exact pixels, not 16-bit ones
    r.blt(image.get(), 10, 20, Rect(0, 0, 100, 90), Color::White, 0, nullptr, false);
    ASSERT_NE(image->mTextures, nullptr);
    // With pieces of at most 64, a width of 100 needs two columns and a height of 90 two rows:
    // four pieces, each with a draw call of its own.
    EXPECT_EQ(image->mTextures->pieces.size(), 4u);
    EXPECT_EQ(r.device().statistics().draw_calls, 4);
    int w = 0, h = 0;
    auto frame = rendertest::back_buffer(r, w, h);
    // Every differing pixel is counted, but only the first four are printed, so a wholly wrong
    // picture does not flood the log.
    int wrong = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 100; ++x)
            if (frame[size_t(y + 20) * w + x + 10] != pattern(x, y) && ++wrong < 5)
                ADD_FAILURE() << x << "," << y << ": " << std::hex << frame[size_t(y + 20) * w + x + 10]
                              << " != " << pattern(x, y);
    EXPECT_EQ(wrong, 0);
}

// Texels whose neighbours differ in every channel, so that any resampling shows.
uint32_t noise(int x, int y)
{
    // The value depends on the coordinates alone, so the check can compute it again instead of
    // keeping a copy of the image. The products wrap modulo 2^32, which is well defined for
    // unsigned values.
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return 0xFF000000u | (h & 0xFFFFFFu);
}

// A clipped blit on whole pixels copies the texels of its visible part, as an unclipped one does:
// cut by the screen's edges, by a clip inside the screen, across texture pieces, translated.
TEST_F(RendererTest, ClippedWholePixelBlitsCopyTheirTexels)
{
    // The position is in the graphics' own coordinates, before the translation by tx and ty.
    // Positions must be whole numbers, since the expected picture is worked out without
    // resampling. Cases that give no screen size get 320 x 240.
    struct Case {
        const char* name;
        int w, h;
        float x, y;
        Rect clip; // empty: the whole screen
        bool pieces;
        int tx, ty;
        int screen_w = 320, screen_h = 240;
    };
    const Case cases[] = {
        {"wider than the screen at x -43", 400, 120, -43, 30, Rect(), false, 0, 0},
        {"a backdrop at x -43 in a layer's clip", 1366, 768, -43, 0, Rect(0, 0, 1280, 768), false, 0, 0, 1920, 1080},
        {"an odd picture off the left", 333, 217, -43, 11, Rect(), false, 0, 0},
        {"inside a clip", 200, 150, 20, 20, Rect(50, 40, 100, 80), false, 0, 0},
        {"over four pieces, off the top left", 100, 90, -10, -5, Rect(), true, 0, 0},
        {"translated, off the bottom right", 90, 70, 250, 190, Rect(0, 0, 300, 230), false, 7, 3},
        {"unclipped", 60, 50, 100, 100, Rect(), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DInterface& r = open(c.screen_w, c.screen_h);
        if (c.pieces)
            small_pieces();
        auto image = rendertest::make_image(c.w, c.h, noise);
        image->mTextureFlags = Sexy::texture_prefer_8888;
        int w = 0, h = 0;
        // Pixels outside the visible part are compared with this earlier reading, so the test
        // assumes no background colour.
        const std::vector<uint32_t> before = rendertest::back_buffer(r, w, h);
        {
            Graphics3D g(r.screen_image());
            // The translation has to come before the clip, which is taken relative to it; the
            // expected clip below is shifted to match.
            g.Translate(c.tx, c.ty);
            if (!c.clip.IsEmpty())
                g.SetClipRect(c.clip);
            g.DrawImageF(image.get(), c.x, c.y);
        }
        const std::vector<uint32_t> frame = rendertest::back_buffer(r, w, h);
        ASSERT_EQ(frame.size(), before.size());
        // A clip is given in the translated graphics' coordinates.
        const Rect clip =
            c.clip.IsEmpty() ? Rect(0, 0, w, h) : c.clip.Offset(c.tx, c.ty).Intersection(Rect(0, 0, w, h));
        // In the translated case the picture starts at (257, 193) and the clip becomes 7..307 by
        // 3..233, so 50 x 40 of its 90 x 70 pixels show. A negative start skips texels: at (-10,
        // -5), screen pixel (0, 0) must hold noise(10, 5).
        const int left = int(c.x) + c.tx, top = int(c.y) + c.ty;
        const Rect shown = Rect(left, top, c.w, c.h).Intersection(clip);
        // A case whose picture missed its clip would compare untouched pixels only and prove
        // nothing about the blit.
        ASSERT_FALSE(shown.IsEmpty());
        int wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const bool in =
                    x >= shown.mX && x < shown.mX + shown.mWidth && y >= shown.mY && y < shown.mY + shown.mHeight;
                const uint32_t want = in ? noise(x - left, y - top) : before[size_t(y) * w + x];
                if (frame[size_t(y) * w + x] != want && ++wrong < 4)
                    ADD_FAILURE() << x << "," << y << ": " << std::hex << frame[size_t(y) * w + x] << " != " << want;
            }
        EXPECT_EQ(wrong, 0);
        // The next case opens a renderer of its own, perhaps with another screen size, so r must
        // not be used past this point.
        renderer.reset();
    }
}

TEST_F(RendererTest, RotatedQuadIsClippedAsAFanOnlyWhenItLeavesTheClip)
{
    D3DInterface& r = open();
    auto image = rendertest::make_image(40, 40, [](int, int) { return 0xFFFFFFFFu; });
    const Rect clip(50, 50, 60, 60);
    // Turned by 0.3 radians about its middle at (80, 80), the 40 x 40 square reaches about 25
    // pixels each way, 55 to 105. That is within the clip's 50 to 110, so it stays two triangles.
    // The second square has its middle on the clip's corner (110, 110) and must be cut.
    r.blt_rotated(image.get(), 60, 60, Rect(0, 0, 40, 40), &clip, Color::White, 0, 0.3, 20, 20, nullptr);
    EXPECT_EQ(r.device().statistics().triangles, 2);
    r.blt_rotated(image.get(), 90, 90, Rect(0, 0, 40, 40), &clip, Color::White, 0, 0.3, 20, 20, nullptr);
    int w = 0, h = 0;
    auto frame = rendertest::back_buffer(r, w, h);
    int outside = 0, inside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The reading has its alpha forced opaque, so an untouched black pixel is exactly
            // 0xFF000000. The bool adds 0 or 1 to whichever counter the clip test selects.
            const bool lit = frame[size_t(y) * w + x] != 0xFF000000u;
            (clip.Contains(x, y) ? inside : outside) += lit;
        }
    EXPECT_EQ(outside, 0);
    // The first square alone covers about 1600 pixels, so this bound leaves room for edge
    // rounding.
    EXPECT_GT(inside, 1000);
}

TEST_F(RendererTest, PolygonFillNeedsThreePointsAndFansTheRest)
{
    D3DInterface& r = open();
    const Sexy::Point two[] = {{0, 0}, {10, 0}};
    r.fill_poly(two, 2, nullptr, Color(255, 0, 0), 0, 0, 0, nullptr);
    EXPECT_EQ(r.device().statistics().draw_calls, 0);
    const Sexy::Point five[] = {{10, 10}, {60, 10}, {70, 40}, {35, 70}, {0, 40}};
    r.fill_poly(five, 5, nullptr, Color(255, 0, 0), 0, 5, 5, nullptr);
    EXPECT_EQ(r.device().statistics().draw_calls, 1);
    // A fan over n points has n - 2 triangles, here 5 - 2 = 3. The two-point call before added
    // nothing to the counts.
    EXPECT_EQ(r.device().statistics().triangles, 3);
    EXPECT_EQ(r.screen_image()->pixel_at(40, 40).ToInt(), 0xFFFF0000u);
}

TEST_F(RendererTest, MeshOfASingleTextureIsDrawnHundredTrianglesAtATime)
{
    D3DInterface& r = open();
    auto image = rendertest::make_image(32, 32, [](int, int) { return 0xFFFFFFFFu; });
    // A vector cannot hold plain arrays as elements, so std::array takes their place; its three
    // vertices lie contiguously, which the cast in the call below relies on.
    std::vector<std::array<MeshTriVertex, 3>> tris(250);
    for (auto& t : tris)
        t = {vertex(0, 0, 0, 0), vertex(10, 0, 1, 0), vertex(0, 10, 0, 1)};
    Graphics3D g(r.screen_image());
    ASSERT_TRUE(r.draw_triangles_tex(reinterpret_cast<const MeshTriVertex(*)[3]>(tris.data()), 250, Color::White, 0,
                                     image.get(), &g, 0, 0, false));
    // 250 triangles go out as 100, 100 and 50.
    EXPECT_EQ(r.device().statistics().draw_calls, 3);
    EXPECT_EQ(r.device().statistics().triangles, 250);
    EXPECT_EQ(r.app_state().triangle_count, 250);
}

TEST_F(RendererTest, TrianglesAcrossPiecesAreSplitAndTakeTheCallColourForColourZero)
{
    D3DInterface& r = open();
    small_pieces();
    auto image = rendertest::make_image(128, 64, [](int, int) { return 0xFFFFFFFFu; });
    Graphics3D g(r.screen_image());
    // The whole image as two triangles, drawn through the 2-D triangle slot at 40 x 40 pixels.
    const MeshTriVertex tris[2][3] = {{vertex(0, 0, 0, 0), vertex(128, 0, 1, 0), vertex(128, 64, 1, 1)},
                                      {vertex(0, 0, 0, 0), vertex(0, 64, 0, 1), vertex(128, 64, 1, 1)}};
    // The vertices have colour 0 and should take this green; over white texels the result is
    // exactly 0xFF00FF00.
    g.SetColor(Color(0, 255, 0));
    g.SetColorizeImages(true);
    g.DrawTrianglesTex(image.get(), tris, 2);
    ASSERT_NE(image->mTextures, nullptr);
    EXPECT_EQ(image->mTextures->pieces.size(), 2u);
    EXPECT_EQ(r.device().statistics().draw_calls, 2); // one list per piece
    // Both triangles cross the seam between the pieces at x = 64 and leave at least one triangle
    // on each side, 2 x 2 = 4. A side cut to a quad adds more, hence only a lower bound.
    EXPECT_GE(r.device().statistics().triangles, 4);
    // The vertices span 128 x 64 pixels: x = 30 samples the first piece, x = 100 the second, and x
    // = 130 lies past the right edge and stays black.
    EXPECT_EQ(r.screen_image()->pixel_at(30, 30).ToInt(), 0xFF00FF00u);
    EXPECT_EQ(r.screen_image()->pixel_at(100, 30).ToInt(), 0xFF00FF00u);
    EXPECT_EQ(r.screen_image()->pixel_at(130, 30).ToInt(), 0xFF000000u);
}

TEST(PolygonClipTest, EdgePassesKeepTheInsideAndInterpolateColours)
{
    using V = _D3DTLVERTEX;
    Sexy::ClipPolygon<V> square = {{0, 0, 0, 1, 0xFF000000u, 0, 0, 0, 0, 0},
                                   {10, 0, 0, 1, 0xFFFF0000u, 0, 1, 0, 1, 0},
                                   {10, 10, 0, 1, 0xFFFF0000u, 0, 1, 1, 1, 1},
                                   {0, 10, 0, 1, 0xFF000000u, 0, 0, 1, 0, 1}};
    Sexy::ClipPolygon<V> out;
    // Coordinate 0 is x and 1 is y. The two corners at x = 10 stay, and the top and bottom edges
    // each gain a point at x = 5, which makes four.
    Sexy::clip_polygon_edge_at_least(square, out, 0, 5);
    ASSERT_EQ(out.size(), 4u);
    for (const V& v : out)
        EXPECT_GE(v.x, 5);
    // The cut edge's points lie halfway in position, texture and colour (0x80 rounded from 127.5).
    int halfway = 0;
    for (const V& v : out)
        if (v.x == 5) {
            ++halfway;
            EXPECT_FLOAT_EQ(v.u, 0.5f);
            EXPECT_EQ(v.diffuse, 0xFF800000u);
        }
    EXPECT_EQ(halfway, 2);
    // No y of the square is below -1, so nothing is left, and the points of the previous pass must
    // be gone from out.
    Sexy::clip_polygon_edge_below(square, out, 1, -1);
    EXPECT_TRUE(out.empty());
    // The lone vertex satisfies the limit, with x = 0 below 100, yet the result is empty: a single
    // point encloses no area.
    Sexy::clip_polygon_edge_below(Sexy::ClipPolygon<V>(square.begin(), square.begin() + 1), out, 0, 100);
    EXPECT_TRUE(out.empty());
}

TEST(PolygonClipTest, UnitSquareClipOfAMeshTriangle)
{
    // All three vertices lie outside the unit square in u and v, but the triangle overlaps it: the
    // part with u and v at least 0 and u + v at most 1 must survive. Dropping triangles by their
    // vertices alone would lose it.
    Sexy::ClipPolygon<Sexy::MeshVertex> tri = {{0, 0, 0, 0xFFFFFFFFu, 0, -0.5f, -0.5f, 0, 0},
                                               {1, 0, 0, 0xFFFFFFFFu, 0, 1.5f, -0.5f, 0, 0},
                                               {0, 1, 0, 0xFFFFFFFFu, 0, -0.5f, 1.5f, 0, 0}};
    Sexy::clip_to_unit_square(tri);
    ASSERT_GE(tri.size(), 3u);
    for (const auto& v : tri) {
        EXPECT_GE(v.u, 0);
        EXPECT_LE(v.u, 1);
        EXPECT_GE(v.v, 0);
        EXPECT_LE(v.v, 1);
    }
}

TEST_F(RendererTest, TrianglesAreCutToTheGraphicsClip)
{
    // A quad of two triangles over most of the target, drawn through both triangle slots with a clip
    // rectangle in its middle, on the screen and on a render target entered after the screen was
    // drawn with the same clip: nothing outside the clip changes, the clip fills.
    struct Case {
        const char* name;
        bool mesh, render_target;
        int tx, ty;
    };
    const Case cases[] = {{"2-D triangles", false, false, 0, 0},
                          {"2-D triangles, translated", false, false, 9, 4},
                          {"mesh triangles", true, false, 0, 0},
                          {"2-D triangles on a render target", false, true, 0, 0},
                          {"mesh triangles on a render target", true, true, 9, 4}};
    constexpr int w = 96, h = 64;
    // The quad covers this clip with or without the translation by (9, 4), so every pixel of the
    // clip is expected to be filled.
    const Rect clip(20, 16, 30, 20);
    const MeshTriVertex tris[2][3] = {{vertex(4, 4, 0, 0), vertex(90, 4, 1, 0), vertex(90, 60, 1, 1)},
                                      {vertex(4, 4, 0, 0), vertex(4, 60, 0, 1), vertex(90, 60, 1, 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        D3DInterface& r = open(w, h);
        auto image = rendertest::make_image(16, 16, [](int, int) { return 0xFFFFFFFFu; });
        // A target other than the screen must be an RTImage, because the casts below are
        // unchecked. Its drawing is bracketed by begin_draw(), called once the clip is set, and
        // end_draw().
        auto draw = [&](Sexy::Image* target) {
            Graphics3D g(target);
            g.Translate(c.tx, c.ty);
            g.SetClipRect(clip);
            if (target != r.screen_image())
                static_cast<Sexy::RTImage*>(target)->begin_draw(&g);
            if (c.mesh) {
                // Through matrices that map the vertices onto target pixels, as the 2-D slot's do.
                g.mView = Sexy::identity_matrix();
                g.mView._22 = -1;
                g.mView._41 = -w / 2.0f;
                g.mView._42 = h / 2.0f;
                g.mProjection = Sexy::identity_matrix();
                g.mProjection._11 = 2.0f / w;
                g.mProjection._22 = 2.0f / h;
                g.mProjection._33 = 1.0f / 1000000.0f;
                g.DrawMeshTriangles(image.get(), tris, 2);
            } else {
                g.DrawTrianglesTex(image.get(), tris, 2);
            }
            if (target != r.screen_image())
                static_cast<Sexy::RTImage*>(target)->end_draw();
        };
        std::vector<uint32_t> before, frame;
        if (c.render_target) {
            draw(r.screen_image());
            Sexy::RTImage target(&r);
            target.set_size(w, h);
            target.clear();
            // Both readings are copied into vectors, so the later draw cannot change the earlier
            // one.
            before = std::vector<uint32_t>(target.get_bits(), target.get_bits() + w * h);
            draw(&target);
            frame = std::vector<uint32_t>(target.get_bits(), target.get_bits() + w * h);
        } else {
            int bw = 0, bh = 0;
            before = rendertest::back_buffer(r, bw, bh);
            draw(r.screen_image());
            frame = rendertest::back_buffer(r, bw, bh);
            // The loops below index with w and h, so the back buffer must have exactly as many
            // pixels.
            ASSERT_EQ(bw * bh, w * h);
        }
        ASSERT_EQ(frame.size(), before.size());
        const Rect shown = clip.Offset(c.tx, c.ty);
        int outside = 0, inside = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const size_t i = size_t(y) * w + x;
                // Inside the clip alpha is ignored and only white counts; outside, the whole value
                // must be unchanged, alpha included.
                if (shown.Contains(x, y))
                    inside += (frame[i] | 0xFF000000u) == 0xFFFFFFFFu;
                else
                    outside += frame[i] != before[i];
            }
        EXPECT_EQ(outside, 0);
        // The count must be exact, 30 x 20 = 600 in each case, so a gap along the diagonal shared
        // by the two triangles or a missing edge row fails.
        EXPECT_EQ(inside, shown.mWidth * shown.mHeight);
        // The render target was local to its block and is already destroyed when the renderer it
        // was built on goes.
        renderer.reset();
    }
}
