// Texture sizes and formats of the device, surfaces as images, textures across a reset.
#include <gtest/gtest.h>

#include "D3dFixture.h"
#include "d3d/Surface.h"
#include "d3d/Texture.h"
#include "d3d9/Control.h"
#include "imaging/PixelFormat.h"
#include "tovak/Exception.h"

using namespace tovak::g::d3d;

namespace {

// Creates a windowed Device on a scripted adapter whose texture caps a test can choose, and checks
// how sizes, formats, surfaces and textures behave on it. start_with_caps sets the caps before
// start-up, so other caps need a new start. The scripted Direct3D counts its calls, which lets the
// last test tell a fresh upload from a texture that was merely kept.
class TexturesTest : public d3dtest::D3dTest {
protected:
    // The device is freed before the base fixture is taken down. free() also runs on a device that
    // was never created, as in FormatTables, so it must accept that.
    void TearDown() override
    {
        device.free();
        D3dTest::TearDown();
    }
    void start_with_caps(DWORD texture_caps, DWORD max_size, DWORD aspect)
    {
        d3d9::AdapterConfig a = d3dtest::scripted_adapter();
        a.hal_caps.TextureCaps |= texture_caps;
        a.hal_caps.MaxTextureWidth = a.hal_caps.MaxTextureHeight = max_size;
        a.hal_caps.MaxTextureAspectRatio = aspect;
        start(a);
        d3dtest::create_windowed(device);
        ASSERT_NE(device.device_p(), nullptr);
    }
    Device device;
};

TEST_F(TexturesTest, ClampTextureSizeFollowsTheCaps)
{
    // A height of 0 becomes 4 while 1 stays 1, so zero is a case of its own. 1500 would round up
    // to 2048, which is over 2000, so it drops to 1024. An aspect of 8 shortens the long side: 64
    // * 8 = 512. An aspect of 0 sets no limit, as 1024x1 passes.
    struct Case {
        DWORD caps, max, aspect;
        uint32_t w, h, want_w, want_h;
    } cases[] = {
        {D3DPTEXTURECAPS_POW2, 2048, 0, 300, 0, 512, 4},
        {D3DPTEXTURECAPS_POW2, 2048, 0, 3000, 3000, 2048, 2048},
        {D3DPTEXTURECAPS_POW2, 2000, 0, 1500, 1, 1024, 1}, // never past the largest power within the maximum
        {D3DPTEXTURECAPS_SQUAREONLY, 4096, 0, 256, 64, 256, 256},
        {0, 4096, 8, 1024, 64, 512, 64},
        {0, 4096, 8, 64, 1024, 64, 512},
    };
    for (const Case& c : cases) {
        // The caps are fixed at start-up, so each case sets the fixture up anew; gtest's own
        // TearDown ends the last one.
        TearDown();
        SetUp();
        start_with_caps(c.caps, c.max, c.aspect);
        uint32_t w = c.w, h = c.h;
        device.clamp_texture_size(w, h);
        EXPECT_EQ(w, c.want_w) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.want_h) << c.w << "x" << c.h;
    }
}

TEST_F(TexturesTest, FormatTables)
{
    EXPECT_EQ(pel_fmt_of(D3DFMT_X4R4G4B4), 7);
    EXPECT_EQ(pel_fmt_of(D3DFMT_A4R4G4B4), 8);
    EXPECT_EQ(pel_fmt_of(D3DFMT_DXT1), 6);
    EXPECT_EQ(pel_fmt_of(D3DFMT_L8), 0);
    EXPECT_EQ(n_bytes(D3DFMT_R8G8B8), 3);
    // A 4x4 block of DXT5 takes 16 bytes, hence 1 per pixel.
    EXPECT_EQ(n_bytes(D3DFMT_DXT5), 1);
    EXPECT_EQ(n_bytes(D3DFMT_INDEX32), 4);
    // Every format the device stores is sized as the device stores it.
    int stored = 0;
    for (int f = 0; f < 256; ++f)
        if (const int32_t bytes = d3d9::pixel_bytes(D3DFORMAT(f)); bytes > 0) {
            ++stored;
            EXPECT_EQ(n_bytes(D3DFORMAT(f)), bytes) << "format " << f;
        }
    // Without this the loop would also pass if pixel_bytes gave no positive size at all.
    EXPECT_GT(stored, 30);
    try {
        n_bytes(D3DFMT_A16B16G16R16F);
        FAIL() << "no exception";
    } catch (const tovak::Exception& e) {
        EXPECT_STREQ(e.what(), "d3d::n_bytes(unknown format)");
    }
}

TEST_F(TexturesTest, SubstitutesComeFromTheBackBufferMaps)
{
    start_with_caps(0, 4096, 0);
    EXPECT_EQ(device.find_pel_equ(D3DFMT_A8R8G8B8, 0), D3DFMT_A8R8G8B8);
    EXPECT_EQ(device.find_pel_equ(D3DFMT_R8G8B8, 0), D3DFMT_X8R8G8B8); // no 24-bit textures
    EXPECT_EQ(device.find_pel_equ(D3DFMT_D32, D3DUSAGE_DEPTHSTENCIL), D3DFMT_D32);
    EXPECT_EQ(device.find_pel_equ(D3DFMT_A8R8G8B8, D3DUSAGE_DYNAMIC), D3DFMT_UNKNOWN);
}

TEST_F(TexturesTest, SurfaceIsAnImageOverTheDirect3DSurface)
{
    start_with_caps(0, 4096, 0);
    IDirect3DTexture9* t = device.create_direct3d_texture(8, 4, D3DFMT_R5G6B5, 1, 0, D3DPOOL_MANAGED);
    ASSERT_NE(t, nullptr);
    IDirect3DSurface9* s = nullptr;
    ASSERT_EQ(t->GetSurfaceLevel(0, &s), D3D_OK);
    Surface surface(s, nullptr);
    EXPECT_EQ(surface.width, 8);
    EXPECT_EQ(surface.height, 4);
    EXPECT_EQ(surface.format.id(), tovak::g::fmt::rgb565);
    surface.fill(0xF800, nullptr);
    // The last pixel of the 8x4 surface, so the fill has to reach the end of the last row.
    EXPECT_EQ(surface.get_pixel(7, 3), 0xF800u);
    EXPECT_THROW(surface.clone(), tovak::Exception);
    t->Release();
}

TEST_F(TexturesTest, DefaultPoolTextureIsSentAgainAfterAReset)
{
    start_with_caps(0, 4096, 0);
    Texture texture(&device);
    TextureDesc d;
    d.width = 16;
    d.height = 16;
    d.format = D3DFMT_A8R8G8B8;
    d.pool = D3DPOOL_DEFAULT;
    texture.create(d);
    ASSERT_NE(texture.system_texture(), nullptr);
    // After create() there is only the system copy; the video texture appears, and is filled from
    // it, at set_to_stage.
    EXPECT_EQ(texture.video_texture(), nullptr);
    texture.get_surface_level(0)->fill(0xFF00FF00u, nullptr);
    texture.set_to_stage(0);
    ASSERT_NE(texture.video_texture(), nullptr);
    EXPECT_EQ(device.texture(0), texture.video_texture());
    EXPECT_EQ(d3d9::call_count(d3d9::Call::UpdateTexture), 1);
    EXPECT_EQ(texture.video_memory_size(), 16u * 16u * 4u);

    d3d9::lose_device(device.device_p(), 0);
    EXPECT_TRUE(device.present(nullptr, nullptr, nullptr));
    EXPECT_EQ(texture.video_texture(), nullptr);
    EXPECT_TRUE(texture.dirty());
    // The test has not filled the texture again since the reset, so this second upload takes its
    // pixels from the system copy.
    texture.set_to_stage(0);
    EXPECT_NE(texture.video_texture(), nullptr);
    EXPECT_EQ(d3d9::call_count(d3d9::Call::UpdateTexture), 2);
}

} // namespace
