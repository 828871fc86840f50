// The raster rules held still: the rounding division, seeded scenes against recorded hashes per
// target format and blend mode, and the rectangle fast path against the triangle path. (The
// backends against each other: BackendMatchTest.)
#include <cmath>
#include <string>

#include "D3d9TestUtil.h"
#include "d3d9/RasterKernels.h"

using namespace d3d9test;

namespace {

TEST(Div255, RoundsEveryProductToNearest)
{
    for (uint32_t x = 0; x <= 65025; ++x)
        ASSERT_EQ(d3d9::detail::div255r(x), (x + 127) / 255) << x;
}

// ---- Whole scenes ---------------------------------------------------------------------------

struct Mode {
    const char* name;
    SceneBlend blend;
};

const Mode modes[] = {
    {"opaque", 0, D3DBLEND_ONE, D3DBLEND_ZERO, 0, 0, 0, 0},
    {"alpha", 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 0, 0, 0, 1},
    {"additive", 1, D3DBLEND_SRCALPHA, D3DBLEND_ONE, 0, 0, 0, 0},
    {"premultiplied", 1, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, 0, 0, 0, 0},
    {"multiply", 1, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR, 0, 0, 0, 1},
    {"separate", 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA, 1, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA, 0},
    {"destalpha", 1, D3DBLEND_DESTALPHA, D3DBLEND_INVDESTALPHA, 0, 0, 0, 0},
};

class SceneTest : public DeviceTest {
protected:
    void SetUp() override { open(64, 48, D3DFMT_A8R8G8B8); }

    // A seeded scene of screen quads (plain, stretched, rotated) and Gouraud triangles, drawn
    // into `target` (the back buffer when null). Returns the target's pixels, decoded.
    std::vector<uint32_t> scene(uint64_t seed, const Mode& m, IDirect3DSurface9* target)
    {
        if (target) {
            EXPECT_EQ(dev->SetRenderTarget(0, target), D3D_OK);
        }
        draw_seeded_scene(seed, m.blend);
        if (!target)
            return read().argb;
        // Read a render target back through a system-memory copy.
        D3DSURFACE_DESC d{};
        target->GetDesc(&d);
        IDirect3DTexture9* copy = nullptr;
        EXPECT_EQ(dev->CreateTexture(d.Width, d.Height, 1, 0, d.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
        IDirect3DSurface9* cs = nullptr;
        copy->GetSurfaceLevel(0, &cs);
        EXPECT_EQ(dev->GetRenderTargetData(target, cs), D3D_OK);
        D3DLOCKED_RECT lr{};
        cs->LockRect(&lr, nullptr, D3DLOCK_READONLY);
        std::vector<uint32_t> out(size_t(d.Width) * d.Height);
        const int bytes = d.Format == D3DFMT_A8R8G8B8 || d.Format == D3DFMT_X8R8G8B8 ? 4 : 2;
        for (UINT yy = 0; yy < d.Height; ++yy)
            for (UINT xx = 0; xx < d.Width; ++xx)
                std::memcpy(&out[yy * d.Width + xx], static_cast<uint8_t*>(lr.pBits) + yy * lr.Pitch + xx * bytes,
                            size_t(bytes));
        cs->UnlockRect();
        cs->Release();
        copy->Release();
        IDirect3DSurface9* bb = nullptr;
        dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb);
        dev->SetRenderTarget(0, bb);
        bb->Release();
        return out;
    }
};

TEST_F(SceneTest, ScenesMatchTheirRecordedHashes)
{
    // Seeded scenes on each target format and blend mode; a change here is a change of the
    // raster rules (coverage, sampling, rounding), to be looked at on purpose.
    const D3DFORMAT formats[] = {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4};
    std::string got;
    for (D3DFORMAT f : formats) {
        IDirect3DTexture9* rt = nullptr;
        ASSERT_EQ(dev->CreateTexture(64, 48, 1, D3DUSAGE_RENDERTARGET, f, D3DPOOL_DEFAULT, &rt, nullptr), D3D_OK);
        IDirect3DSurface9* s = nullptr;
        rt->GetSurfaceLevel(0, &s);
        for (const Mode& m : modes) {
            char line[96];
            std::snprintf(line, sizeof line, "%u %s %016llx\n", unsigned(f), m.name,
                          static_cast<unsigned long long>(hash_pixels(scene(9, m, s))));
            got += line;
        }
        s->Release();
        rt->Release();
    }
    // Format (D3DFORMAT number), blend mode, FNV-1a of the pixels.
    const char* expected = "21 opaque 6f992176e6655387\n"
                           "21 alpha d3296163477d256a\n"
                           "21 additive c6d8a891df4a8b8b\n"
                           "21 premultiplied 021fa4b7d2b07ea2\n"
                           "21 multiply feb9109b4405876d\n"
                           "21 separate 108e80dd7613f224\n"
                           "21 destalpha 19fafca72e8d3da1\n"
                           "22 opaque 7d92d5d57c7d3c28\n"
                           "22 alpha f301d5a49d818c13\n"
                           "22 additive 002f6ba6405322af\n"
                           "22 premultiplied 22195e51d7875362\n"
                           "22 multiply acd9ffa0bd7b91e5\n"
                           "22 separate 6b0d1c7624ec75ac\n"
                           "22 destalpha 7d92d5d57c7d3c28\n"
                           "23 opaque 27a7072be67dded4\n"
                           "23 alpha 19dd0d8e91fb5520\n"
                           "23 additive 8b3c895682ae5f50\n"
                           "23 premultiplied aed2f302004a1fb1\n"
                           "23 multiply 3b8ac3fa545989fa\n"
                           "23 separate d0f499165c5ae351\n"
                           "23 destalpha 27a7072be67dded4\n"
                           "25 opaque eae076a18482e8ab\n"
                           "25 alpha 024e8110d18f1010\n"
                           "25 additive affdd1805493b1d6\n"
                           "25 premultiplied 7d77422ca4639722\n"
                           "25 multiply cdfefe6965911495\n"
                           "25 separate 198503a56a6545a3\n"
                           "25 destalpha 2ff42852ee259447\n"
                           "26 opaque 0105de7734880967\n"
                           "26 alpha b5b29eca3b92e406\n"
                           "26 additive dce19a87b0e1f867\n"
                           "26 premultiplied f5c6df6b9fef6e63\n"
                           "26 multiply c3b170d86d32775b\n"
                           "26 separate 7c9d8cf020de9664\n"
                           "26 destalpha b97bdb3ba2d25cdc\n";
    EXPECT_EQ(got, expected);
}

TEST_F(SceneTest, RectanglesDrawAsTheirTwoTriangles)
{
    // Quads on half-pixel positions with power-of-two scales: the rectangle path and the two
    // triangles drawn one by one must give the same bytes.
    Rng rng(21);
    std::vector<uint32_t> px(16 * 16);
    for (uint32_t& p : px)
        p = rng.next();
    IDirect3DTexture9* t = texture(16, 16, px);
    dev->SetTexture(0, t);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    for (int i = 0; i < 40; ++i) {
        const bool linear = i % 2 == 1;
        dev->SetSamplerState(0, D3DSAMP_MAGFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
        dev->SetSamplerState(0, D3DSAMP_MINFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
        const float x = float(rng.below(100)) / 2 - 8, y = float(rng.below(80)) / 2 - 8;
        const float scale = float(1 << rng.below(3)) / 2;
        TlVertex v[4];
        quad(v, x, y, 16 * scale, 16 * scale, rng.below(2) ? 0xFFFFFFFFu : rng.next());
        clear(0x11223344u);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex)), D3D_OK);
        const std::vector<uint32_t> fast = read().argb;
        clear(0x11223344u);
        const TlVertex a[3] = {v[0], v[1], v[2]}, b[3] = {v[1], v[3], v[2]};
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, a, sizeof(TlVertex)), D3D_OK);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, b, sizeof(TlVertex)), D3D_OK);
        ASSERT_EQ(fast, read().argb) << "quad " << i;
    }
    t->Release();
}

} // namespace
