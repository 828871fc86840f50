// Texture pieces of framework images: grid layout, formats, pixel copies with repeated edges.
#include <gtest/gtest.h>

#include <vector>

#include "D3dFixture.h"
#include "d3d/ImageTextures.h"
#include "d3d9/Control.h"

using namespace Sexy;

namespace {

// A power-of-two device as the renderer sets it up: 2 to 2048, no aspect limit, all formats.
void device_limits()
{
    // The limits are one shared object returned by reference, so what is written here stays for
    // later tests until someone resets it. Assigning a fresh value first clears fields that an
    // earlier test may have set.
    TextureLimits& l = texture_limits();
    l = TextureLimits{};
    l.max_width = l.max_height = 2048;
    l.min_width = l.min_height = 2;
    // Between sides of 2 and 2048 the ratio can reach 1024 at most, so 65536 never restricts
    // anything.
    l.max_aspect_ratio = 65536;
    l.power_of_two = true;
    l.supported_formats = piece_format_8888 | piece_format_4444 | piece_format_565;
}

// Each pixel encodes its own position, so a wrong copy shows where it came from: column 260, row 7
// is 0xFF000704. The column keeps its low eight bits and repeats every 256. The bits pointer in
// pixels refers to this object's own vector, so a copy of the struct would still point at the
// original's pixels.
struct TestImage {
    TestImage(int w, int h, bool alpha) : bits(size_t(w) * h)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                bits[size_t(y) * w + x] = 0xFF000000u | uint32_t(y) << 8 | uint32_t(x & 0xFF);
        pixels.width = w;
        pixels.height = h;
        pixels.bits = bits.data();
        pixels.has_alpha = alpha;
    }
    std::vector<uint32_t> bits;
    ImagePixels pixels;
};

// Texel (x, y) of level 0, 16 or 32 bits.
uint32_t texel(IDirect3DTexture9* t, int x, int y, int bytes)
{
    D3DLOCKED_RECT r{};
    // A failed lock returns a marker that matches none of the expected texels, so the comparison
    // fails instead of a null pointer being read.
    if (t->LockRect(0, &r, nullptr, D3DLOCK_READONLY) != D3D_OK)
        return 0xDEADBEEF;
    // The pitch is the byte distance between rows and can be larger than the width times the texel
    // size. The bytes argument must match the texture's format, 4 for 8888 and 2 for 4444 or 565.
    const uint8_t* row = static_cast<const uint8_t*>(r.pBits) + y * r.Pitch;
    const uint32_t v =
        bytes == 4 ? reinterpret_cast<const uint32_t*>(row)[x] : reinterpret_cast<const uint16_t*>(row)[x];
    t->UnlockRect(0);
    return v;
}

class ImageTexturesTest : public d3dtest::D3dTest {
protected:
    void SetUp() override
    {
        D3dTest::SetUp();
        device_limits();
        start();
        d3dtest::create_windowed(device);
        ASSERT_NE(device.device_p(), nullptr);
    }
    // The device goes while Direct3D is still up, and the shared limits are reset so that the next
    // test starts from defaults.
    void TearDown() override
    {
        device.free();
        texture_limits() = TextureLimits{};
        D3dTest::TearDown();
    }
    tovak::g::d3d::Device device;
};

TEST(TexturePieces, GoodSizeTable)
{
    // The result is not simply the next power of two: 200 goes up to 256, but 300 comes down to
    // 256 and 600 down to 64, leaving the rest of the image to further pieces. Zero still gives a
    // usable side of 1.
    EXPECT_EQ(good_texture_size(300), 256);
    EXPECT_EQ(good_texture_size(100), 128);
    EXPECT_EQ(good_texture_size(600), 64);
    EXPECT_EQ(good_texture_size(200), 256);
    EXPECT_EQ(good_texture_size(0), 1);
}

TEST(TexturePieces, BestDimensions)
{
    device_limits();
    int w = 1000, h = 1000;
    get_best_texture_dimensions(w, h, false, true, texture_pieces_64);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 64);
    // 1024 to 16 is a ratio of 64. With a limit of 8 the long side stays and the short one is
    // raised to 1024 / 8 = 128.
    texture_limits().max_aspect_ratio = 8;
    w = 1024, h = 16;
    get_best_texture_dimensions(w, h, false, true, 0);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 128);
    // Plain tests have no fixture to clean up, so the shared limits are reset by hand. The checks
    // above don't abort the test, so this line is reached even when one fails.
    texture_limits() = TextureLimits{};
}

TEST(TexturePieces, PiecesNeverExceedTheMaximum)
{
    // Aspect doubling used to run past the maximum (2048 x 3 with ratio 1 made a 3072 height).
    for (int aspect : {1, 2, 8}) {
        for (bool pow2 : {false, true}) {
            TextureLimits& l = texture_limits();
            l = TextureLimits{};
            l.max_width = 2048;
            // The height limit is far below the width limit on purpose. At ratio 1 a width of 2048
            // asks for an equal height, and the maximum of 256 has to win over the ratio.
            l.max_height = 256;
            l.min_width = l.min_height = 2;
            l.max_aspect_ratio = aspect;
            for (int w : {3, 100, 2047, 2048, 5000})
                for (int h : {3, 77, 256, 3000}) {
                    // The function changes its arguments in place, so copies go in and the loop
                    // values stay intact for the messages.
                    int bw = w, bh = h;
                    get_best_texture_dimensions(bw, bh, false, pow2, 0);
                    EXPECT_LE(bw, 2048) << w << "x" << h << " aspect " << aspect;
                    EXPECT_LE(bh, 256) << w << "x" << h << " aspect " << aspect;
                }
        }
    }
    texture_limits() = TextureLimits{};
}

TEST(TexturePieces, PixelConversionsKeepTheTopBits)
{
    // Alpha 80, red FF, green 80 and blue 40 keep their top four bits as 8, F, 8 and 4. In 5-6-5
    // the alpha is dropped and red 31, green 32 and blue 8 make 0xF800 + 0x0400 + 0x0008 = 0xFC08.
    EXPECT_EQ(convert_to_a4r4g4b4(0x80FF8040u), 0x8F84);
    EXPECT_EQ(convert_to_r5g6b5(0x80FF8040u), 0xFC08);
}

TEST_F(ImageTexturesTest, WideImageGetsAnInteriorPieceAndARoundedCorner)
{
    // 300 columns fill one piece of 256 and leave 44, which round up to 64; 100 rows round up to
    // 128. The largest coordinates are measured in whole pieces, 300 / 256 = 1.171875 and 100 /
    // 128 = 0.78125, so the first exceeds 1.
    TestImage image(300, 100, true);
    ImageTextures t;
    ASSERT_TRUE(t.create(image.pixels, device));
    EXPECT_EQ(t.format, piece_format_8888);
    ASSERT_EQ(t.columns, 2);
    ASSERT_EQ(t.rows, 1);
    EXPECT_EQ(t.piece_width, 256);
    EXPECT_EQ(t.piece_height, 128);
    EXPECT_EQ(t.pieces[0].width, 256);
    EXPECT_EQ(t.pieces[0].height, 128);
    EXPECT_EQ(t.pieces[1].width, 64);
    EXPECT_EQ(t.pieces[1].height, 128);
    EXPECT_FLOAT_EQ(t.max_u, 1.171875f);
    EXPECT_FLOAT_EQ(t.max_v, 0.78125f);
    EXPECT_EQ(t.texture_memory, (256 + 64) * 128 * 4);
    // Image column 260 is column 4 of the second piece.
    EXPECT_EQ(texel(t.pieces[1].texture, 4, 7, 4), image.bits[7 * 300 + 260]);

    // Width and height are the wanted size on entry and the part this piece can supply on return.
    // From row 10 of 128 only 118 rows remain, so 200 is cut to that; 30 columns from column 4 fit
    // into 64 and stay.
    int w = 30, h = 200;
    float u1, v1, u2, v2;
    EXPECT_EQ(t.piece_at(260, 10, w, h, u1, v1, u2, v2), t.pieces[1].texture);
    EXPECT_EQ(w, 30);
    EXPECT_EQ(h, 118);
    EXPECT_FLOAT_EQ(u1, 4.0f / 64);
    EXPECT_FLOAT_EQ(v2, 1.0f);
    // Column 700 lies beyond both pieces, so there is no texture to return.
    EXPECT_EQ(t.piece_at(700, 10, w, h, u1, v1, u2, v2), nullptr);
}

TEST_F(ImageTexturesTest, OpenEdgesRepeatTheLastColumnAndRow)
{
    TestImage image(100, 50, true);
    ImageTextures t;
    ASSERT_TRUE(t.create(image.pixels, device));
    ASSERT_EQ(t.pieces.size(), 1u);
    ASSERT_EQ(t.pieces[0].width, 128);
    ASSERT_EQ(t.pieces[0].height, 64);
    IDirect3DTexture9* tex = t.pieces[0].texture;
    // The image ends at column 99 and row 49, but the texture goes on to 128 x 64. The first
    // texels outside repeat the edge, so filtering there blends with the same colour; the corner
    // repeats both.
    EXPECT_EQ(texel(tex, 100, 20, 4), image.bits[20 * 100 + 99]);
    EXPECT_EQ(texel(tex, 30, 50, 4), image.bits[49 * 100 + 30]);
    EXPECT_EQ(texel(tex, 100, 50, 4), image.bits[49 * 100 + 99]);
}

TEST_F(ImageTexturesTest, FormatFollowsAlphaAndFlags)
{
    TestImage opaque(64, 64, false);
    // The pixel has a partial alpha, but the image is marked as having none, so the 565 format is
    // chosen and the alpha is lost.
    opaque.bits[0] = 0x80FF8040u;
    ImageTextures t;
    ASSERT_TRUE(t.create(opaque.pixels, device));
    EXPECT_EQ(t.format, piece_format_565);
    EXPECT_FLOAT_EQ(t.max_u, 1.0f);
    EXPECT_EQ(texel(t.pieces[0].texture, 0, 0, 2), 0xFC08u);

    // With both preferences set, 4444 wins. The same object is filled again, so a changed format
    // must replace its earlier textures.
    opaque.pixels.texture_flags = texture_prefer_4444 | texture_prefer_8888;
    ASSERT_TRUE(t.create(opaque.pixels, device));
    EXPECT_EQ(t.format, piece_format_4444);
    EXPECT_EQ(texel(t.pieces[0].texture, 0, 0, 2), 0x8F84u);
}

TEST_F(ImageTexturesTest, ChangedPixelsAreCopiedIntoTheSameTextures)
{
    TestImage image(64, 64, true);
    ImageTextures t;
    ASSERT_TRUE(t.create(image.pixels, device));
    IDirect3DTexture9* first = t.pieces[0].texture;
    const int created = d3d9::call_count(d3d9::Call::CreateTexture);
    image.bits[5] = 0x12345678u;
    // The raised count goes with the edited pixel, and create stores it once the copy is done.
    // Size and format are unchanged, so the existing texture is kept, as the pointer and the
    // number of creations confirm.
    image.pixels.change_count = 1;
    ASSERT_TRUE(t.create(image.pixels, device));
    EXPECT_EQ(t.pieces[0].texture, first);
    EXPECT_EQ(d3d9::call_count(d3d9::Call::CreateTexture), created);
    EXPECT_EQ(texel(first, 5, 0, 4), 0x12345678u);
    EXPECT_EQ(t.change_count, 1);
}

TEST_F(ImageTexturesTest, RefusedTextureLeavesNoFormat)
{
    TestImage image(300, 100, true);
    // This image needs two textures. One refusal makes the whole create fail and resets the
    // format, so a partly built set is not taken for a usable one.
    d3d9::script_failure(d3d9::Call::CreateTexture, D3DERR_INVALIDCALL, 1);
    ImageTextures t;
    EXPECT_FALSE(t.create(image.pixels, device));
    EXPECT_EQ(t.format, piece_format_none);
    // No size and no pixels: create must fail here too, and leave no pieces behind from the
    // attempt before.
    ImagePixels empty;
    EXPECT_FALSE(t.create(empty, device));
    EXPECT_TRUE(t.pieces.empty());
}

} // namespace
