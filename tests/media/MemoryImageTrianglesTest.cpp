// Textured triangles drawn into a memory image's own pixels.
#include <gtest/gtest.h>

#include "d3d/ImageTextures.h"
#include "media/Graphics3D.h"
#include "media/MemoryImageTriangles.h"
#include "tests/media/RendererFixture.h"

using rendertest::RendererTest;
using Sexy::Color;
using Sexy::MeshTriVertex;
using Sexy::Rect;

namespace {

MeshTriVertex vertex(float x, float y, float u, float v)
{
    MeshTriVertex m;
    m.x = x;
    m.y = y;
    m.u = m.u2 = u;
    m.v = m.v2 = v;
    return m;
}

// The whole texture on the square (x0, y0)-(x1, y1).
struct Square {
    MeshTriVertex tris[2][3];
    Square(float x0, float y0, float x1, float y1)
        : tris{{vertex(x0, y0, 0, 0), vertex(x1, y0, 1, 0), vertex(x1, y1, 1, 1)},
               {vertex(x0, y0, 0, 0), vertex(x0, y1, 0, 1), vertex(x1, y1, 1, 1)}}
    {}
};

uint32_t blue(int, int) { return 0xFF0000FFu; }
uint32_t red(int, int) { return 0xFFFF0000u; }

} // namespace

TEST_F(RendererTest, TrianglesIntoAMemoryImageLandInItsPixelsInsideTheClip)
{
    open();
    auto image = rendertest::make_image(64, 48, [](int, int) { return 0x00000000u; });
    auto texture = rendertest::make_image(16, 16, red);
    image->mTextureFlags = texture->mTextureFlags = Sexy::texture_prefer_8888;
    const Square square(0, 0, 32, 32);
    // Moved by (4, 4) and clipped at x = 20: red on (4, 4)-(20, 36), the rest stays clear.
    ASSERT_TRUE(Sexy::draw_triangles_tex(*image, texture.get(), square.tris, 2, Rect(0, 0, 20, 48), Color::White, 0, 4,
                                         4, false));
    const uint32_t* bits = image->get_bits();
    EXPECT_EQ(bits[10 * 64 + 10], 0xFFFF0000u);
    EXPECT_EQ(bits[35 * 64 + 19], 0xFFFF0000u);
    EXPECT_EQ(bits[10 * 64 + 20], 0u);
    EXPECT_EQ(bits[2 * 64 + 10], 0u);
    EXPECT_EQ(bits[40 * 64 + 10], 0u);
    EXPECT_EQ(bits[64 * 48], Sexy::PIXEL_GUARD);
    EXPECT_TRUE(image->mHasTrans); // the pixel analysis ran again
    EXPECT_FALSE(image->mHasAlpha);
}

TEST_F(RendererTest, TrianglesIntoAPurgeableImageKeepItsPixelsForTheWholeDrawing)
{
    // Drawing the image into the render target makes its textures, and a purgeable image packs
    // and frees its pixel bits right then; the result must still reach the image's pixels.
    open();
    auto image = rendertest::make_image(64, 64, blue);
    auto texture = rendertest::make_image(16, 16, red);
    image->mTextureFlags = texture->mTextureFlags = Sexy::texture_prefer_8888;
    image->mPurge = true;
    const Square square(8, 8, 40, 40);
    ASSERT_TRUE(Sexy::draw_triangles_tex(*image, texture.get(), square.tris, 2, Rect(0, 0, 64, 64), Color::White, 0, 0,
                                         0, false));
    EXPECT_TRUE(image->has_bits());
    EXPECT_FALSE(image->has_packed_bits()); // the old packed form is stale
    const uint32_t* bits = image->get_bits();
    EXPECT_EQ(bits[20 * 64 + 20], 0xFFFF0000u);
    EXPECT_EQ(bits[4 * 64 + 4], 0xFF0000FFu);
    EXPECT_EQ(bits[64 * 64], Sexy::PIXEL_GUARD);
}
