// The raster rules held still: the rounding division and the vertices' fixed point, seeded scenes against recorded hashes per
// target format and blend mode, and the rectangle fast path against the triangle path. (The
// backends against each other: BackendMatchTest.)
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "D3d9TestUtil.h"
#include "d3d9/RasterKernels.h"
#include "d3d9/RasterStages_local.h"

using namespace d3d9test;

namespace {

TEST(Div255, RoundsEveryProductToNearest)
{
    for (uint32_t x = 0; x <= 65025; ++x)
        ASSERT_EQ(d3d9::detail::div255r(x), (x + 127) / 255) << x;
}

// Vertices snap to 16ths of a pixel as std::nearbyint rounds: halves to even, on both sides of
// zero, out to twice the guard band.
TEST(VertexFixedPoint, RoundsAsNearbyintDoes)
{
    using d3d9::detail::raster::guard;
    std::vector<double> values = {0.0, -0.0, 2 * guard, -2 * guard, 2 * guard - 1.0 / 32, -2 * guard + 1.0 / 32};
    for (int k = -4000; k <= 4000; ++k)
        values.push_back(k / 32.0); // every half sixteenth near zero, ties among them
    Rng rng(3);
    for (int i = 0; i < 20000; ++i)
        values.push_back((double(rng.next()) / 4294967296.0 - 0.5) * 4 * guard);
    for (const double v : values)
        ASSERT_EQ(d3d9::detail::raster::to_28_4(v), int64_t(std::nearbyint(v * 16.0))) << v;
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

    // The target's pixels after a list of two triangles drawn in one call, and after the two drawn
    // a call each, cleared to `background` first both times.
    template <class Vertex>
    void together_and_apart(const Vertex (&list)[6], std::vector<uint32_t>& together, std::vector<uint32_t>& apart,
                            uint32_t background = 0)
    {
        clear(background);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, list, sizeof(Vertex)), D3D_OK);
        together = read().argb;
        clear(background);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, list, sizeof(Vertex)), D3D_OK);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, list + 3, sizeof(Vertex)), D3D_OK);
        apart = read().argb;
    }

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
    const char* expected = "21 opaque e222b5c38e0edbd1\n"
                           "21 alpha f4b9d643785e5ae1\n"
                           "21 additive 1ba035a403c816d3\n"
                           "21 premultiplied bdf0890a210d63e2\n"
                           "21 multiply 57f2d22785c6f3b5\n"
                           "21 separate 12f5aa1e31c2b360\n"
                           "21 destalpha dc57924a99c5dc91\n"
                           "22 opaque 8349e8e7dd216ab1\n"
                           "22 alpha 184252b55ddbafe4\n"
                           "22 additive d9a1be914d13fbf6\n"
                           "22 premultiplied e5b33048d523c5d4\n"
                           "22 multiply 8e0af944ba8fd6a0\n"
                           "22 separate 01967eefa351553a\n"
                           "22 destalpha 8349e8e7dd216ab1\n"
                           "23 opaque 35ae7c43ac13b428\n"
                           "23 alpha b82baef294187e75\n"
                           "23 additive 191a769aca882bfb\n"
                           "23 premultiplied b73a541dc15bf3b1\n"
                           "23 multiply 57244861d6f0679b\n"
                           "23 separate cef6b0ebeba760e8\n"
                           "23 destalpha 35ae7c43ac13b428\n"
                           "25 opaque c733b7165825deb3\n"
                           "25 alpha d4f6d27ef5c310d2\n"
                           "25 additive 54dd9464395ffbfe\n"
                           "25 premultiplied 8faa4c06db559fb5\n"
                           "25 multiply 37ac2c1f5680d8d4\n"
                           "25 separate 0012f7c8cce4a3a8\n"
                           "25 destalpha 1357469b12314c5f\n"
                           "26 opaque a93cb9e652775b00\n"
                           "26 alpha 36472a3fde6986d0\n"
                           "26 additive 64171e8562fd75eb\n"
                           "26 premultiplied 1b2f20aa660ae816\n"
                           "26 multiply 5f2e821dd0297d03\n"
                           "26 separate 3501fd4d042f88af\n"
                           "26 destalpha f93512009c059022\n";
    EXPECT_EQ(got, expected);
}

TEST_F(SceneTest, RectanglesDrawAsTheirTwoTriangles)
{
    // Quads on half-pixel positions with power-of-two scales, their strips mirrored, upside down
    // or both, under every culling: the rectangle path and the two triangles drawn one by one must
    // give the same bytes.
    Rng rng(21);
    IDirect3DTexture9* t = blended_noise(rng, 16, 16);
    for (int i = 0; i < 48; ++i) {
        const bool linear = i % 2 == 1;
        dev->SetSamplerState(0, D3DSAMP_MAGFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
        dev->SetSamplerState(0, D3DSAMP_MINFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
        dev->SetRenderState(D3DRS_CULLMODE, i % 3 == 0 ? D3DCULL_CCW : i % 3 == 1 ? D3DCULL_CW : D3DCULL_NONE);
        const float x = float(rng.below(100)) / 2 - 8, y = float(rng.below(80)) / 2 - 8;
        const float scale = float(1 << rng.below(3)) / 2;
        TlVertex v[4];
        quad(v, x, y, 16 * scale, 16 * scale, rng.below(2) ? 0xFFFFFFFFu : rng.next());
        const int flip = (i / 3) % 4;
        if (flip & 1) {
            std::swap(v[0], v[1]);
            std::swap(v[2], v[3]);
        }
        if (flip & 2) {
            std::swap(v[0], v[2]);
            std::swap(v[1], v[3]);
        }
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

TEST_F(SceneTest, UntransformedRectanglesTurningEitherWayDrawAsTheirTwoTriangles)
{
    // The renderer's quads: (top left, top right, bottom right) and (top left, bottom left, bottom
    // right), which turn opposite ways. Without culling the rectangle is both halves; with culling
    // only the half that faces the viewer.
    Rng rng(23);
    IDirect3DTexture9* t = blended_noise(rng, 16, 16);
    use_mesh_matrices(64, 48); // pixels of the target
    for (int i = 0; i < 24; ++i) {
        const bool linear = i % 2 == 1;
        dev->SetRenderState(D3DRS_CULLMODE, i % 3 == 0 ? D3DCULL_CCW : i % 3 == 1 ? D3DCULL_CW : D3DCULL_NONE);
        dev->SetSamplerState(0, D3DSAMP_MAGFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
        dev->SetSamplerState(0, D3DSAMP_MINFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
        const float l = float(rng.below(100)) / 2 - 8.5f, top = float(rng.below(80)) / 2 - 8.5f;
        const float size = 16 * float(1 << rng.below(3)) / 2, r = l + size, b = top + size;
        const uint32_t c = rng.below(2) ? 0xFFFFFFFFu : rng.next();
        auto at = [&](float x, float y, float u, float v) { return MeshVertex{x, y, 0, c, 0, u, v, u, v}; };
        const MeshVertex tl = at(l, top, 0, 0), tr = at(r, top, 1, 0), br = at(r, b, 1, 1), bl = at(l, b, 0, 1);
        const MeshVertex list[6] = {tl, tr, br, tl, bl, br};
        std::vector<uint32_t> fast, apart;
        together_and_apart(list, fast, apart, 0x11223344u);
        ASSERT_EQ(fast, apart) << "quad " << i;
    }
    t->Release();
}

TEST_F(SceneTest, TwoTrianglesOnARectanglesCornersCoverOnlyWhatTheyCover)
{
    // Triangles on the corners of one rectangle that do not split it along a diagonal: the same
    // half twice, or two halves that overlap. They cover what the two drawn one by one cover.
    TlVertex v[4];
    quad(v, 8, 8, 32, 24, 0xFF20A040u); // top left, top right, bottom left, bottom right
    const int pairs[][6] = {{0, 1, 3, 0, 1, 3}, {0, 1, 3, 1, 3, 2}, {0, 3, 2, 0, 2, 3}};
    for (const auto& pair : pairs) {
        const TlVertex list[6] = {v[pair[0]], v[pair[1]], v[pair[2]], v[pair[3]], v[pair[4]], v[pair[5]]};
        std::vector<uint32_t> together, apart;
        together_and_apart(list, together, apart);
        EXPECT_EQ(together, apart) << pair[3] << pair[4] << pair[5];
    }
}

TEST_F(SceneTest, TurnedQuadsCoverWhatTheirTwoTrianglesCover)
{
    // A flat colour added onto black: a pixel covered twice shows twice as bright, one left out
    // stays black. Turned and shifted quads split along a diagonal, drawn together (one polygon
    // along their outer edges), cover what their two triangles drawn one by one cover; so do quads
    // with the diagonal's ends on pixels' centres (there the top-left rule decides), and quads that
    // are not convex.
    dev->SetTexture(0, nullptr);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    std::vector<std::array<double, 8>> quads; // four corners in order around, split from the first to the third
    for (const double turn : {0.07, 0.53, 1.17, 2.31, 3.93, 5.21})
        for (const double shift : {0.0, 0.29, 0.71})
            for (const double hw : {9.3, 21.6}) {
                const double hh = hw * 0.6, cx = 31.37 + shift, cy = 23.71 - shift, c = std::cos(turn),
                             sn = std::sin(turn);
                std::array<double, 8> q{};
                const double corner[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
                for (int i = 0; i < 4; ++i) {
                    q[2 * i] = cx + corner[i][0] * c - corner[i][1] * sn;
                    q[2 * i + 1] = cy + corner[i][0] * sn + corner[i][1] * c;
                }
                quads.push_back(q);
            }
    // Quads whose diagonal ends on pixels' centres, the other corners anywhere about them (convex
    // or not), and darts off the grid split along their inner diagonal.
    Rng rng(91);
    for (int i = 0; i < 60; ++i) {
        const double sx = 8 + rng.below(20), sy = 6 + rng.below(12), tx = sx + 8 + rng.below(24),
                     ty = sy + 6 + rng.below(20);
        auto off = [&] { return (double(rng.below(33)) - 16) / 16 * 12; };
        const double mx = (sx + tx) / 2, my = (sy + ty) / 2, nx = -(ty - sy) / 2, ny = (tx - sx) / 2;
        const double k1 = 0.3 + rng.below(10) / 10.0, k2 = 0.3 + rng.below(10) / 10.0;
        quads.push_back({sx, sy, mx - nx * k1 + off() / 4, my - ny * k1 + off() / 4, tx, ty, mx + nx * k2 + off() / 4,
                         my + ny * k2 + off() / 4});
    }
    quads.push_back({18.3, 22.4, 10.2, 10.1, 40.7, 22.4, 10.2, 34.6});
    quads.push_back({24.1, 20.3, 6.4, 8.2, 44.6, 20.3, 6.4, 36.9});
    for (size_t k = 0; k < quads.size(); ++k) {
        const auto& q = quads[k];
        TlVertex v[4];
        for (int i = 0; i < 4; ++i)
            v[i] = {float(q[2 * i]), float(q[2 * i + 1]), 0, 1, 0xFF303030u, 0, 0, 0, 0, 0};
        const TlVertex list[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
        std::vector<uint32_t> together, apart;
        together_and_apart(list, together, apart);
        EXPECT_EQ(together, apart) << "quad " << k;
        EXPECT_GT(std::count(apart.begin(), apart.end(), 0xFF303030u), 20) << "quad " << k;
    }
}

TEST_F(SceneTest, ATurnedQuadsHalvesSampleAlongOnePlane)
{
    // A picture turned and scaled onto four corners off the grid of 16ths of a pixel: each half's
    // plane fitted to its own corners would sample other texels along the diagonal (a seam); the
    // quad samples along its first half's plane throughout.
    std::vector<uint32_t> px(16 * 16);
    for (uint32_t i = 0; i < px.size(); ++i)
        px[i] = 0xFF000000u | ((i / 16) << 8) | (i % 16); // the texel's row and column
    IDirect3DTexture9* t = texture(16, 16, px);
    dev->SetTexture(0, t);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    const double hw = 22.3, hh = 14.9;
    const double corner[4][2] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}},
                 uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const double turn : {0.53, 1.17, 2.31, 3.93, 5.21, 6.0})
        for (const double shift : {0.0, 0.29, 0.71}) {
            const double cx = 31.37 + shift, cy = 23.71 - shift;
            TlVertex v[4];
            double sx[4], sy[4]; // the corners on the grid the rasterizer puts them on
            for (int i = 0; i < 4; ++i) {
                const float x = float(cx + corner[i][0] * std::cos(turn) - corner[i][1] * std::sin(turn));
                const float y = float(cy + corner[i][0] * std::sin(turn) + corner[i][1] * std::cos(turn));
                v[i] = {x, y, 0, 1, 0xFFFFFFFFu, 0, float(uv[i][0]), float(uv[i][1]), 0, 0};
                sx[i] = std::nearbyint(double(x) * 16) / 16;
                sy[i] = std::nearbyint(double(y) * 16) / 16;
            }
            const TlVertex list[6] = {v[0], v[1], v[2], v[0], v[2], v[3]};
            clear(0x00FFFFFFu);
            ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, list, sizeof(TlVertex)), D3D_OK);
            const Pixels got = read();
            // The first half's plane in texels, at pixel centres (whole coordinates).
            const double ex1 = sx[1] - sx[0], ey1 = sy[1] - sy[0], ex2 = sx[2] - sx[0], ey2 = sy[2] - sy[0];
            const double det = ex1 * ey2 - ex2 * ey1;
            auto plane = [&](int k, double x, double y) {
                const double f0 = uv[0][k] * 16, f1 = uv[1][k] * 16, f2 = uv[2][k] * 16;
                const double dx = ((f1 - f0) * ey2 - (f2 - f0) * ey1) / det,
                             dy = ((f2 - f0) * ex1 - (f1 - f0) * ex2) / det;
                return f0 + dx * (x - sx[0]) + dy * (y - sy[0]);
            };
            int checked = 0, off = 0;
            for (int y = 0; y < got.height; ++y)
                for (int x = 0; x < got.width; ++x) {
                    const uint32_t p = got.at(x, y);
                    if ((p & 0xFFFFFFu) == 0xFFFFFFu)
                        continue;
                    const double u = plane(0, x, y), w = plane(1, x, y);
                    // Samples within a hundredth of a texel's edge may fall either way.
                    if (std::fabs(u - std::nearbyint(u)) < 0.01 || std::fabs(w - std::nearbyint(w)) < 0.01)
                        continue;
                    const uint32_t want = (uint32_t(std::clamp(std::floor(w), 0.0, 15.0)) << 8) |
                                          uint32_t(std::clamp(std::floor(u), 0.0, 15.0));
                    ++checked;
                    off += (p & 0xFFFFu) != want;
                }
            EXPECT_GT(checked, 1000) << turn; // of about 1 330 pixels
            EXPECT_EQ(off, 0) << "of " << checked << " at a turn of " << turn << ", shifted " << shift;
        }
    t->Release();
}

} // namespace
