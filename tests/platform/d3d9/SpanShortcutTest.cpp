// Two-texture draws (the lantern's light over a darkness, and other stage set-ups that take the same
// shortcuts) drawn with the span shortcuts against the general per-pixel loops, byte for byte, on
// every backend.
#include <algorithm>
#include <cmath>
#include <string>

#include "D3d9TestUtil.h"
#include "d3d9/Raster_local.h"

using namespace d3d9test;

namespace {

struct StageSetup {
    const char* name;
    DWORD cop0, carg1_0, carg2_0, aop0, aarg1_0, aarg2_0;
    DWORD cop1, carg1_1, carg2_1, aop1, aarg1_1, aarg2_1;
    DWORD result1 = D3DTA_CURRENT;
};

class SpanShortcutTest : public DeviceTest {
protected:
    void SetUp() override { open(300, 200, D3DFMT_X8R8G8B8); }
    void TearDown() override
    {
        d3d9::detail::set_span_shortcuts(true);
        d3d9::set_raster_backend(d3d9::raster_backends().front());
        DeviceTest::TearDown();
    }

    void stages(const StageSetup& s)
    {
        auto set = [&](DWORD st, DWORD cop, DWORD c1, DWORD c2, DWORD aop, DWORD a1, DWORD a2) {
            dev->SetTextureStageState(st, D3DTSS_COLOROP, cop);
            dev->SetTextureStageState(st, D3DTSS_COLORARG1, c1);
            dev->SetTextureStageState(st, D3DTSS_COLORARG2, c2);
            dev->SetTextureStageState(st, D3DTSS_ALPHAOP, aop);
            dev->SetTextureStageState(st, D3DTSS_ALPHAARG1, a1);
            dev->SetTextureStageState(st, D3DTSS_ALPHAARG2, a2);
        };
        set(0, s.cop0, s.carg1_0, s.carg2_0, s.aop0, s.aarg1_0, s.aarg2_0);
        set(1, s.cop1, s.carg1_1, s.carg2_1, s.aop1, s.aarg1_1, s.aarg2_1);
        dev->SetTextureStageState(1, D3DTSS_RESULTARG, s.result1);
        dev->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
        dev->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80C04020u);
    }

    // Quads over the target and past its edges: at one texel per pixel, scaled, and turned, with
    // the light's coordinates running past its edges; flat white, flat tinted and Gouraud colours.
    std::vector<uint32_t> frame(uint32_t address)
    {
        Rng r(71);
        clear(0xFF405060u);
        for (int i = 0; i < 36; ++i) {
            dev->SetSamplerState(1, D3DSAMP_ADDRESSU, i % 5 == 4 ? address : D3DTADDRESS_CLAMP);
            dev->SetSamplerState(1, D3DSAMP_ADDRESSV, i % 7 == 6 ? address : D3DTADDRESS_CLAMP);
            const DWORD filter = i % 6 == 5 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
            for (DWORD s = 0; s < 2; ++s) {
                dev->SetSamplerState(s, D3DSAMP_MAGFILTER, filter);
                dev->SetSamplerState(s, D3DSAMP_MINFILTER, filter);
            }
            const float x = float(r.below(340)) - 40, y = float(r.below(240)) - 40;
            const float w = float(10 + r.below(260)), h = float(10 + r.below(160));
            const uint32_t colour = i % 3 == 0 ? 0xFFFFFFFFu : i % 3 == 1 ? r.next() : 0;
            TlVertex v[4];
            quad(v, x, y, w, h, colour == 0 ? r.next() : colour);
            if (colour == 0)
                for (TlVertex& c : v)
                    c.diffuse = r.next();
            // The light: 32 x 16 texels, one per pixel (i % 4 == 0), scaled, or turned.
            // Every other light lies across its quad, the rest anywhere.
            const bool across = i % 2 == 0;
            const float lx = across ? x + float(r.below(uint32_t(w))) - 16 : float(r.below(300)) - 60;
            const float ly = across ? y + float(r.below(uint32_t(h))) - 8 : float(r.below(200)) - 40;
            const float turn = i % 4 == 3 ? 0.4f : 0.0f, scale = i % 4 == 1 ? 0.7f : i % 4 == 2 ? 1.9f : 1.0f;
            for (TlVertex& c : v) {
                const float dx = (c.x + 0.5f - lx) * scale, dy = (c.y + 0.5f - ly) * scale;
                c.u2 = (dx * std::cos(turn) - dy * std::sin(turn)) / 32;
                c.v2 = (dx * std::sin(turn) + dy * std::cos(turn)) / 16;
            }
            EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex)), D3D_OK);
        }
        return read().argb;
    }
};

TEST_F(SpanShortcutTest, TwoTextureDrawsMatchTheGeneralLoops)
{
    Rng rng(67);
    auto random = [&](size_t n) {
        std::vector<uint32_t> px(n);
        for (uint32_t& p : px)
            p = rng.next();
        return px;
    };
    IDirect3DTexture9* darkness = texture(64, 48, random(64 * 48));
    IDirect3DTexture9* lights[] = {texture(32, 16, random(32 * 16)), texture(32, 16, random(32 * 16), D3DFMT_X8R8G8B8)};
    const DWORD T = D3DTA_TEXTURE, C = D3DTA_CURRENT, D = D3DTA_DIFFUSE, F = D3DTA_TFACTOR;
    const StageSetup setups[] = {
        // The lantern: the darkness times the colour, its alpha times the light's.
        {"lantern", D3DTOP_MODULATE, T, C, D3DTOP_MODULATE, T, C, D3DTOP_SELECTARG2, T, C, D3DTOP_MODULATE, C, T},
        {"light first", D3DTOP_MODULATE, D, T, D3DTOP_MODULATE, D, T, D3DTOP_MODULATE, C, T, D3DTOP_SELECTARG1, T, C},
        {"complemented and replicated", D3DTOP_SELECTARG1, T | D3DTA_COMPLEMENT, C, D3DTOP_MODULATE,
         T | D3DTA_ALPHAREPLICATE, D, D3DTOP_SELECTARG1, C | D3DTA_COMPLEMENT, T, D3DTOP_MODULATE, T | D3DTA_COMPLEMENT,
         C},
        {"factor and add", D3DTOP_MODULATE, F, T, D3DTOP_SELECTARG2, T, D, D3DTOP_ADD, C, T, D3DTOP_MODULATE, F, T},
        {"temporary register", D3DTOP_MODULATE, T, D, D3DTOP_MODULATE, T, D, D3DTOP_MODULATE, T, C, D3DTOP_MODULATE, T,
         C, D3DTA_TEMP},
        {"colour alone on the second", D3DTOP_MODULATE, T, D, D3DTOP_SELECTARG2, T, D, D3DTOP_MODULATE, T, C,
         D3DTOP_DISABLE, T, C},
    };
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    dev->SetTexture(0, darkness);
    for (const StageSetup& s : setups) {
        stages(s);
        for (IDirect3DTexture9* light : lights) {
            dev->SetTexture(1, light);
            for (uint32_t address : {uint32_t(D3DTADDRESS_WRAP), uint32_t(D3DTADDRESS_BORDER)})
                for (const std::string& backend : d3d9::raster_backends()) {
                    ASSERT_TRUE(d3d9::set_raster_backend(backend));
                    d3d9::detail::set_span_shortcuts(false);
                    const std::vector<uint32_t> general = frame(address);
                    d3d9::detail::set_span_shortcuts(true);
                    EXPECT_EQ(frame(address), general) << s.name << " on " << backend;
                }
        }
    }
    darkness->Release();
    for (IDirect3DTexture9* t : lights)
        t->Release();
}

} // namespace

// One point-sampled, clamped texture scaled along its rows (the pulse of a take effect) with the
// coordinates running past both edges, forwards and mirrored, and turned (its whirl): drawn with
// the span shortcuts and with the general loops alike.
TEST_F(SpanShortcutTest, ScaledClampedRowsMatchTheGeneralLoops)
{
    Rng rng(73);
    std::vector<uint32_t> px(40 * 12);
    for (uint32_t& p : px)
        p = rng.next() | 0xFF000000u;
    IDirect3DTexture9* picture = texture(40, 12, px);
    dev->SetTexture(0, picture);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    const auto frame = [&] {
        clear(0xFF000000u);
        Rng r(79);
        for (int i = 0; i < 40; ++i) {
            const float x = float(r.below(320)) - 30, y = float(r.below(220)) - 30;
            const float w = float(5 + r.below(200)), h = float(3 + r.below(60));
            const float from = -0.6f + float(r.below(100)) / 100, to = 0.4f + float(r.below(100)) / 100;
            if (i % 3 == 2) { // turned: the coordinates run across the rows too
                TlVertex v[4];
                quad(v, x, y, w, h, 0xFFFFFFFFu);
                const float turn = 0.3f + float(r.below(100)) / 100, cx = x + w / 2, cy = y + h / 2;
                for (TlVertex& c : v) {
                    const float dx = (c.x - cx) / w, dy = (c.y - cy) / h;
                    c.u = 0.5f + dx * std::cos(turn) - dy * std::sin(turn);
                    c.v = 0.5f + dx * std::sin(turn) + dy * std::cos(turn);
                }
                EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex)), D3D_OK);
            } else if (i % 2) {
                draw_quad(x, y, w, h, 0xFFFFFFFFu, to, 0, from, 1); // mirrored
            } else {
                draw_quad(x, y, w, h, 0xFFFFFFFFu, from, 0, to, 1);
            }
        }
        return read().argb;
    };
    for (const std::string& backend : d3d9::raster_backends()) {
        ASSERT_TRUE(d3d9::set_raster_backend(backend));
        d3d9::detail::set_span_shortcuts(false);
        const std::vector<uint32_t> general = frame();
        d3d9::detail::set_span_shortcuts(true);
        EXPECT_EQ(frame(), general) << backend;
    }
    picture->Release();
}

// Round pictures with soft edges, bilinear and clamped, turned (the coordinates run across the rows),
// some over the target's edges and some sampled past the picture, alone, faded and tinted, blended
// over the target: the samples blended straight onto it and the general loops give the same bytes.
TEST_F(SpanShortcutTest, TurnedLinearPicturesBlendTheSameStraightOntoTheTarget)
{
    Rng rng(83);
    std::vector<uint32_t> px(48 * 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 48; ++x) {
            const float d = std::hypot(x + 0.5f - 24, (y + 0.5f - 20) * 1.2f) / 24;
            const uint32_t a = d >= 1 ? 0 : d > 0.75f ? uint32_t((1 - d) * 1000) : 255;
            px[size_t(y) * 48 + x] = a << 24 | (rng.next() & 0xFFFFFFu);
        }
    IDirect3DTexture9* picture = texture(48, 40, px);
    dev->SetTexture(0, picture);
    dev->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    dev->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    dev->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    dev->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    const uint32_t colours[] = {0xFFFFFFFFu, 0xC0FFFFFFu, 0xFF80C0FFu, 0x90FF6020u};
    const auto frame = [&] {
        clear(0xFF405060u);
        Rng r(89);
        for (int i = 0; i < 48; ++i) {
            const float w = float(10 + r.below(150)), h = float(8 + r.below(120));
            const float x = float(r.below(340)) - 40 + float(r.below(4)) / 4, y = float(r.below(240)) - 40;
            TlVertex v[4];
            quad(v, x, y, w, h, colours[i % 4]);
            // Every sixth one samples a quarter past the picture's sides.
            const float turn = 0.2f + float(r.below(130)) / 100, cx = x + w / 2, cy = y + h / 2;
            const float reach = i % 6 == 5 ? 1.5f : 1.0f;
            for (TlVertex& c : v) {
                const float dx = (c.x - cx) / w * reach, dy = (c.y - cy) / h * reach;
                c.u = 0.5f + dx * std::cos(turn) - dy * std::sin(turn);
                c.v = 0.5f + dx * std::sin(turn) + dy * std::cos(turn);
            }
            EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex)), D3D_OK);
        }
        return read().argb;
    };
    for (const std::string& backend : d3d9::raster_backends()) {
        ASSERT_TRUE(d3d9::set_raster_backend(backend));
        d3d9::detail::set_span_shortcuts(false);
        const std::vector<uint32_t> general = frame();
        EXPECT_GT(std::count_if(general.begin(), general.end(), [](uint32_t p) { return p != 0xFF405060u; }), 20000);
        d3d9::detail::set_span_shortcuts(true);
        EXPECT_EQ(frame(), general) << backend;
    }
    picture->Release();
}

namespace {

// Blits of whole texels one texel a pixel, narrower and wider than a chunk of 256 pixels (glyphs,
// sprites, a background, a panel as wide as the target), from textures with alpha and without
// (alpha OR-ed in), alone, faded and tinted, copied and under each blend, over the target's edges:
// whole rows at once and the general loops chunk by chunk give the same bytes.
class WideBlitTest : public DeviceTest {
protected:
    void SetUp() override { open(1400, 40, D3DFMT_X8R8G8B8); }
    void TearDown() override
    {
        d3d9::detail::set_span_shortcuts(true);
        d3d9::set_raster_backend(d3d9::raster_backends().front());
        DeviceTest::TearDown();
    }
    // The frame drawn by the general loops and with the shortcuts, on every backend: the same
    // bytes, and more than `drawn` pixels off the clear colour.
    template <class Frame>
    void expect_shortcuts_draw_the_same(const Frame& frame, std::ptrdiff_t drawn, const std::string& what)
    {
        for (const std::string& backend : d3d9::raster_backends()) {
            ASSERT_TRUE(d3d9::set_raster_backend(backend));
            d3d9::detail::set_span_shortcuts(false);
            const std::vector<uint32_t> general = frame();
            d3d9::detail::set_span_shortcuts(true);
            EXPECT_EQ(frame(), general) << what << " " << backend;
            EXPECT_GT(std::count_if(general.begin(), general.end(), [](uint32_t p) { return p != 0xFF405060u; }), drawn)
                << what << " " << backend;
        }
    }
};

} // namespace

TEST_F(WideBlitTest, WholeTexelRowsMatchTheGeneralLoops)
{
    Rng rng(83);
    std::vector<uint32_t> px(1300 * 30);
    for (size_t i = 0; i < px.size(); ++i)
        px[i] = (i / 8) % 3 == 0 ? rng.next() | 0xFF000000u : rng.next();
    // On a target without alpha and on one with it (where an X8 texture's alpha shows).
    for (D3DFORMAT target : {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}) {
        close();
        open(1400, 40, target);
        IDirect3DTexture9* with_alpha = texture(1300, 30, px);
        IDirect3DTexture9* opaque = texture(1300, 30, px, D3DFMT_X8R8G8B8);
        const struct {
            const char* name;
            DWORD enable, src, dst;
        } blends[] = {{"copy", 0, D3DBLEND_ONE, D3DBLEND_ZERO},
                      {"src alpha", 1, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                      {"premultiplied", 1, D3DBLEND_ONE, D3DBLEND_INVSRCALPHA},
                      {"additive", 1, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                      {"generic", 1, D3DBLEND_DESTCOLOR, D3DBLEND_SRCCOLOR}};
        const auto frame = [&] {
            clear(0xFF405060u);
            Rng r(89);
            for (int i = 0; i < 36; ++i) {
                dev->SetTexture(0, i % 2 ? opaque : with_alpha);
                const uint32_t colour = i % 3 == 1 ? 0xC0FFFFFFu : i % 3 == 2 ? 0xFFFFE0A0u : 0xFFFFFFFFu;
                const int32_t w = i % 4 == 0 ? 1300 : int32_t(5 + r.below(700));
                const int32_t tx = int32_t(r.below(uint32_t(1300 - w + 1))), ty = int32_t(r.below(10));
                const int32_t h = int32_t(3 + r.below(20));
                const float x = float(r.below(300)) - 100, y = float(r.below(50)) - 10;
                draw_quad(x, y, float(w), float(h), colour, float(tx) / 1300, float(ty) / 30, float(tx + w) / 1300,
                          float(ty + h) / 30);
            }
            return read().argb;
        };
        for (const auto& b : blends) {
            dev->SetRenderState(D3DRS_ALPHABLENDENABLE, b.enable);
            dev->SetRenderState(D3DRS_SRCBLEND, b.src);
            dev->SetRenderState(D3DRS_DESTBLEND, b.dst);
            expect_shortcuts_draw_the_same(frame, 20000, std::string(b.name) + " " + std::to_string(int(target)));
        }
        with_alpha->Release();
        opaque->Release();
    }
}

// Glyph-sized and taller blits of whole texels one texel a row from a texture of power-of-two sides,
// at fractions of a pixel and from fractions of a texel (whole, half, a third), partly above and
// below the texture, flipped, copied and blended: rows taken from the first one's texture row by
// index and the rows' coordinates worked out one by one give the same bytes.
TEST_F(WideBlitTest, TexelRowsStepDownRectanglesAsTheirPlanesDo)
{
    close();
    open(300, 160, D3DFMT_A8R8G8B8);
    Rng rng(97);
    std::vector<uint32_t> px(64 * 128);
    for (uint32_t& p : px)
        p = rng.next();
    IDirect3DTexture9* atlas = texture(64, 128, px);
    dev->SetTexture(0, atlas);
    const struct {
        const char* name;
        float y, texel; // the fraction of a pixel below a row, the texel row at the top
    } cases[] = {{"whole", 0, 3},
                 {"quarter pixel", 0.25f, 3},
                 {"half pixel", 0.5f, 20},
                 {"half texel", 0, 7.5f},
                 {"third of a texel", 0.75f, 11 + 1.0f / 3},
                 {"above the texture", 0, -4},
                 {"below it", 0.25f, 100}};
    const auto frame = [&] {
        clear(0xFF405060u);
        Rng r(101);
        for (int i = 0; i < 42; ++i) {
            const auto& c = cases[i % 7];
            const float w = float(4 + r.below(40)), h = i % 6 == 0 ? float(70 + r.below(60)) : float(8 + r.below(20));
            const float x = float(r.below(280)) - 10, y = float(r.below(150)) - 10 + c.y;
            const float tx = float(r.below(uint32_t(64 - w + 1)));
            const float v0 = c.texel / 128, v1 = (c.texel + h) / 128;
            if (i % 5 == 4)
                draw_quad(x, y, w, h, 0xFFFFFFFFu, tx / 64, v1, (tx + w) / 64, v0); // flipped
            else
                draw_quad(x, y, w, h, 0xFFFFFFFFu, tx / 64, v0, (tx + w) / 64, v1);
        }
        return read().argb;
    };
    for (DWORD blend : {0u, 1u}) {
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        expect_shortcuts_draw_the_same(frame, 8000, "blend " + std::to_string(blend));
    }
    atlas->Release();
}

// Rectangles whose texture coordinates do not follow x and y alone (v changing along a row, u down a
// column, on one corner or two) are drawn as their two triangles are, each alone.
TEST_F(WideBlitTest, SkewedCoordinatesOnRectanglesDrawAsTheirTriangles)
{
    close();
    open(120, 60, D3DFMT_A8R8G8B8);
    Rng rng(103);
    std::vector<uint32_t> px(32 * 32);
    for (uint32_t& p : px)
        p = rng.next() | 0xFF000000u;
    IDirect3DTexture9* picture = texture(32, 32, px);
    dev->SetTexture(0, picture);
    const struct {
        const char* name;
        int corner;
        float du, dv; // added to the corner's coordinates
    } cases[] = {{"v along the top", 1, 0, 0.25f},
                 {"v along the bottom", 2, 0, -0.25f},
                 {"u down the left", 2, 0.25f, 0},
                 {"u down the right", 3, -0.25f, 0},
                 {"both", 0, 0.125f, 0.125f}};
    for (const auto& c : cases) {
        TlVertex v[4];
        quad(v, 20, 10, 64, 40, 0xFFFFFFFFu);
        v[c.corner].u += c.du;
        v[c.corner].v += c.dv;
        clear(0xFF000000u);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex)), D3D_OK);
        const std::vector<uint32_t> strip = read().argb;
        clear(0xFF000000u);
        const TlVertex second[3] = {v[2], v[1], v[3]}; // the strip's second, its winding kept
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, v, sizeof(TlVertex)), D3D_OK);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, second, sizeof(TlVertex)), D3D_OK);
        EXPECT_EQ(strip, read().argb) << c.name;
    }
    picture->Release();
}

// Rectangles of one flat colour, opaque and see-through, copied (no blending) and under the source
// alpha blend, with no texture stage and with the colour times no texture, over the target's edges:
// each filled along whole rows and the general loops chunk by chunk give the same bytes.
TEST_F(WideBlitTest, FlatRectanglesMatchTheGeneralLoops)
{
    const DWORD T = D3DTA_TEXTURE, D = D3DTA_DIFFUSE;
    const struct {
        const char* name;
        DWORD op, arg1, arg2;
    } stages[] = {{"diffuse", D3DTOP_SELECTARG1, D, T}, {"modulated", D3DTOP_MODULATE, T, D}};
    for (D3DFORMAT target : {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}) {
        close();
        open(1400, 40, target);
        dev->SetTexture(0, nullptr);
        const auto frame = [&] {
            clear(0xFF405060u);
            Rng r(97);
            for (int i = 0; i < 24; ++i) {
                const uint32_t colour = i % 3 == 0 ? r.next() : i % 3 == 1 ? r.next() | 0xFF000000u : 0xFFFFFFFFu;
                const float w = float(i % 4 == 0 ? 1500 : 3 + r.below(700)), h = float(2 + r.below(30));
                draw_quad(float(r.below(1300)) - 100, float(r.below(50)) - 10, w, h, colour);
            }
            return read().argb;
        };
        for (const auto& s : stages) {
            for (DWORD stage : {DWORD(0), DWORD(1)}) {
                dev->SetTextureStageState(0, stage ? D3DTSS_ALPHAOP : D3DTSS_COLOROP, s.op);
                dev->SetTextureStageState(0, stage ? D3DTSS_ALPHAARG1 : D3DTSS_COLORARG1, s.arg1);
                dev->SetTextureStageState(0, stage ? D3DTSS_ALPHAARG2 : D3DTSS_COLORARG2, s.arg2);
            }
            for (DWORD blend : {DWORD(0), DWORD(1)}) {
                dev->SetRenderState(D3DRS_ALPHABLENDENABLE, blend);
                dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
                expect_shortcuts_draw_the_same(frame, 10000,
                                               std::string(s.name) + " blend " + std::to_string(blend) + " " +
                                                   std::to_string(int(target)));
            }
        }
    }
}

// A texture with alpha whose every texel is opaque draws as the same texels do beside one texel that
// is not (in a row no draw samples): copied where the blend would give the texel itself, blitted,
// scaled, turned and tinted, point-sampled and filtered, onto targets with alpha and without.
TEST_F(WideBlitTest, OpaqueTexturesWithAlphaDrawAsTheirBlendsDo)
{
    constexpr int32_t tw = 300, th = 32, rows = th - 2; // the last row is never sampled
    Rng rng(101);
    std::vector<uint32_t> px(size_t(tw) * th);
    for (uint32_t& p : px)
        p = rng.next() | 0xFF000000u;
    std::vector<uint32_t> marked = px;
    marked.back() = 0x80FFFFFFu;
    const struct {
        const char* name;
        DWORD src, dst;
    } blends[] = {{"src alpha", D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                  {"premultiplied", D3DBLEND_ONE, D3DBLEND_INVSRCALPHA}};
    for (D3DFORMAT target : {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}) {
        close();
        open(1400, 40, target);
        IDirect3DTexture9* opaque = texture(tw, th, px);
        IDirect3DTexture9* not_opaque = texture(tw, th, marked);
        const auto frame = [&](IDirect3DTexture9* t) {
            dev->SetTexture(0, t);
            dev->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
            dev->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
            clear(0x80405060u);
            Rng r(103);
            for (int i = 0; i < 30; ++i) {
                const DWORD filter = i % 3 == 2 ? D3DTEXF_LINEAR : D3DTEXF_POINT;
                dev->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
                dev->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
                const uint32_t colour = i % 4 == 3 ? 0xFFC08040u : i % 4 == 2 ? 0x80FFFFFFu : 0xFFFFFFFFu;
                const int32_t w = int32_t(5 + r.below(tw - 5)), h = int32_t(3 + r.below(rows - 3));
                const float x = float(r.below(1300)) - 100, y = float(r.below(40)) - 10;
                const float scale = i % 5 == 1 ? 1.7f : i % 5 == 2 ? 0.6f : 1.0f;
                TlVertex v[4];
                quad(v, x, y, float(w) * scale, float(h) * scale, colour, 0, 0, float(w) / tw, float(h) / th);
                if (i % 5 == 4)
                    for (TlVertex& c : v) { // turned a little about its first corner
                        const float dx = c.x - v[0].x, dy = c.y - v[0].y;
                        c.x = v[0].x + dx * 0.96f - dy * 0.28f;
                        c.y = v[0].y + dx * 0.28f + dy * 0.96f;
                    }
                EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex)), D3D_OK);
            }
            return read().argb;
        };
        for (const auto& b : blends) {
            dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
            dev->SetRenderState(D3DRS_SRCBLEND, b.src);
            dev->SetRenderState(D3DRS_DESTBLEND, b.dst);
            for (const std::string& backend : d3d9::raster_backends()) {
                ASSERT_TRUE(d3d9::set_raster_backend(backend));
                const std::vector<uint32_t> blended = frame(not_opaque);
                EXPECT_EQ(frame(opaque), blended) << b.name << " " << backend << " " << target;
                EXPECT_GT(std::count_if(blended.begin(), blended.end(),
                                        [](uint32_t p) { return (p & 0xFFFFFFu) != 0x405060u; }),
                          20000)
                    << b.name << " " << backend;
            }
        }
        opaque->Release();
        not_opaque->Release();
    }
}
