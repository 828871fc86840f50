#pragma once
// A windowed device on a lockable back buffer, with helpers to make textures, draw screen quads
// and read pixels back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "d3d9/Control.h"
#include "d3d9/d3d9.h"

namespace d3d9test {

// XYZRHW | DIFFUSE | TEX2, the blit vertex of the renderer.
struct TlVertex {
    float x, y, z, rhw;
    uint32_t diffuse, specular;
    float u, v, u2, v2;
};
inline constexpr DWORD tl_fvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

// XYZ | DIFFUSE | SPECULAR | TEX2, the renderer's mesh vertex (through the matrices).
struct MeshVertex {
    float x, y, z;
    uint32_t diffuse, specular;
    float u, v, u2, v2;
};
inline constexpr DWORD mesh_fvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;

struct Pixels {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> argb; // decoded, one per pixel
    uint32_t at(int32_t x, int32_t y) const { return argb[size_t(y) * width + x]; }
};

// The blend of a seeded scene: alpha blending on or off, its factors, separate alpha and its
// factors (0: ONE and ZERO), and the alpha test (alpha above 0x30).
struct SceneBlend {
    DWORD blend, src, dst, sep, src_a, dst_a;
    DWORD alpha_test;
};

// A small seeded generator, the same on every platform.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 6364136223846793005ull + 1442695040888963407ull) {}
    uint32_t next()
    {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(s >> 32);
    }
    uint32_t below(uint32_t n) { return next() % n; }
};

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override { open(); }
    void TearDown() override
    {
        close();
        d3d9::clear_script();
        d3d9::set_config(d3d9::default_config());
    }

    void open(UINT width = 16, UINT height = 16, D3DFORMAT format = D3DFMT_X8R8G8B8)
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        pp = D3DPRESENT_PARAMETERS{};
        pp.BackBufferWidth = width;
        pp.BackBufferHeight = height;
        pp.BackBufferFormat = format;
        pp.BackBufferCount = 1;
        pp.SwapEffect = D3DSWAPEFFECT_COPY;
        pp.Windowed = 1;
        pp.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &pp, &dev),
                  D3D_OK);
        ASSERT_EQ(dev->BeginScene(), D3D_OK);
        // Plain drawing state: no culling, no lighting, texture times diffuse.
        dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        dev->SetRenderState(D3DRS_LIGHTING, 0);
        dev->SetFVF(tl_fvf);
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        dev->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }

    void close()
    {
        if (dev) {
            dev->EndScene();
            dev->Release();
            dev = nullptr;
        }
        if (d3d) {
            d3d->Release();
            d3d = nullptr;
        }
    }

    // A managed texture filled with 0xAARRGGBB pixels, row by row, converted to `format` by
    // writing raw values when given.
    IDirect3DTexture9* texture(UINT w, UINT h, const std::vector<uint32_t>& px, D3DFORMAT format = D3DFMT_A8R8G8B8,
                               D3DPOOL pool = D3DPOOL_MANAGED)
    {
        IDirect3DTexture9* t = nullptr;
        EXPECT_EQ(dev->CreateTexture(w, h, 1, 0, format, pool, &t, nullptr), D3D_OK);
        if (!t)
            return nullptr;
        D3DLOCKED_RECT lr{};
        EXPECT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
        const int bytes = format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8 ? 4 : format == D3DFMT_P8 ? 1 : 2;
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x) {
                const uint32_t v = px[y * w + x];
                std::memcpy(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch + x * bytes, &v, size_t(bytes));
            }
        EXPECT_EQ(t->UnlockRect(0), D3D_OK);
        return t;
    }

    // Quad with its top-left corner at (x, y) - 0.5, as the renderer's blits.
    static void quad(TlVertex v[4], float x, float y, float w, float h, uint32_t colour, float u0 = 0, float v0 = 0,
                     float u1 = 1, float v1 = 1)
    {
        const float l = x - 0.5f, t = y - 0.5f, r = l + w, b = t + h;
        v[0] = {l, t, 0, 1, colour, 0, u0, v0, u0, v0};
        v[1] = {r, t, 0, 1, colour, 0, u1, v0, u1, v0};
        v[2] = {l, b, 0, 1, colour, 0, u0, v1, u0, v1};
        v[3] = {r, b, 0, 1, colour, 0, u1, v1, u1, v1};
    }

    void draw_quad(float x, float y, float w, float h, uint32_t colour, float u0 = 0, float v0 = 0, float u1 = 1,
                   float v1 = 1)
    {
        TlVertex v[4];
        quad(v, x, y, w, h, colour, u0, v0, u1, v1);
        ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex)), D3D_OK);
    }

    // A w x h texture of random texels, set on stage 0 and alpha-blended over the target.
    IDirect3DTexture9* blended_noise(Rng& rng, UINT w, UINT h)
    {
        std::vector<uint32_t> px(size_t(w) * h);
        for (uint32_t& p : px)
            p = rng.next();
        IDirect3DTexture9* t = texture(w, h, px);
        dev->SetTexture(0, t);
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        return t;
    }

    // Mesh vertices under the renderer's 2-D set-up: view flips y and moves the origin to the
    // top-left corner, projection maps w x h units onto the viewport.
    void use_mesh_matrices(float w, float h)
    {
        D3DMATRIX view{}, proj{};
        view._11 = 1;
        view._22 = -1;
        view._33 = 1;
        view._44 = 1;
        view._41 = -w / 2;
        view._42 = h / 2;
        proj._11 = 2.0f / w;
        proj._22 = 2.0f / h;
        proj._33 = 1.0f / 1000000;
        proj._44 = 1;
        dev->SetTransform(D3DTS_VIEW, &view);
        dev->SetTransform(D3DTS_PROJECTION, &proj);
        dev->SetFVF(mesh_fvf);
    }

    void clear(uint32_t colour) { ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK); }

    // A seeded scene of screen quads (plain, stretched, rotated) and Gouraud triangles over
    // textures of three formats, drawn onto the current render target, cleared first.
    void draw_seeded_scene(uint64_t seed, const SceneBlend& b);

    // The back buffer's raw 32-bit pixels (X8R8G8B8 or A8R8G8B8 targets).
    Pixels read()
    {
        Pixels p;
        IDirect3DSurface9* bb = nullptr;
        EXPECT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
        D3DSURFACE_DESC d{};
        bb->GetDesc(&d);
        p.width = int32_t(d.Width);
        p.height = int32_t(d.Height);
        D3DLOCKED_RECT lr{};
        EXPECT_EQ(bb->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
        p.argb.resize(size_t(p.width) * p.height);
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < p.width; ++x) {
                const uint8_t* s = static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch;
                uint32_t v = 0;
                if (d.Format == D3DFMT_X8R8G8B8 || d.Format == D3DFMT_A8R8G8B8)
                    std::memcpy(&v, s + x * 4, 4);
                else
                    std::memcpy(&v, s + x * 2, 2);
                p.argb[size_t(y) * p.width + x] = v;
            }
        bb->UnlockRect();
        bb->Release();
        return p;
    }

    // Which pixels differ from `background`, as a picture of '#' and '.' rows.
    static std::string coverage(const Pixels& p, uint32_t background)
    {
        std::string s;
        for (int32_t y = 0; y < p.height; ++y) {
            for (int32_t x = 0; x < p.width; ++x)
                s += p.at(x, y) == background ? '.' : '#';
            s += '\n';
        }
        return s;
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* dev = nullptr;
    D3DPRESENT_PARAMETERS pp{};
};

// FNV-1a over 32-bit values.
inline uint64_t hash_pixels(const std::vector<uint32_t>& px)
{
    uint64_t h = 1469598103934665603ull;
    for (uint32_t v : px)
        for (int i = 0; i < 4; ++i) {
            h ^= (v >> (8 * i)) & 0xFF;
            h *= 1099511628211ull;
        }
    return h;
}

// A seeded scene of screen quads (plain, stretched, rotated) and Gouraud triangles over
// textures of three formats, drawn onto the current render target, cleared first.
inline void DeviceTest::draw_seeded_scene(uint64_t seed, const SceneBlend& b)
{
    Rng rng(seed);
    IDirect3DTexture9* tex[3] = {};
    std::vector<uint32_t> px(32 * 32);
    for (uint32_t& p : px)
        p = rng.next();
    tex[0] = texture(32, 32, px);
    std::vector<uint32_t> px16(16 * 8);
    for (uint32_t& p : px16)
        p = rng.next() & 0xFFFF;
    tex[1] = texture(16, 8, px16, D3DFMT_A4R4G4B4);
    tex[2] = texture(16, 8, px16, D3DFMT_R5G6B5);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, b.blend);
    dev->SetRenderState(D3DRS_SRCBLEND, b.src);
    dev->SetRenderState(D3DRS_DESTBLEND, b.dst);
    dev->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, b.sep);
    dev->SetRenderState(D3DRS_SRCBLENDALPHA, b.src_a ? b.src_a : D3DBLEND_ONE);
    dev->SetRenderState(D3DRS_DESTBLENDALPHA, b.dst_a ? b.dst_a : D3DBLEND_ZERO);
    dev->SetRenderState(D3DRS_ALPHATESTENABLE, b.alpha_test);
    dev->SetRenderState(D3DRS_ALPHAREF, 0x30);
    dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    clear(0x80402010u);
    for (int i = 0; i < 24; ++i) {
        dev->SetTexture(0, rng.below(5) == 0 ? nullptr : tex[rng.below(3)]);
        const bool linear = rng.below(2) == 1;
        dev->SetSamplerState(0, D3DSAMP_MAGFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
        dev->SetSamplerState(0, D3DSAMP_MINFILTER, linear ? D3DTEXF_LINEAR : D3DTEXF_POINT);
        const DWORD addr = rng.below(2) ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP;
        dev->SetSamplerState(0, D3DSAMP_ADDRESSU, addr);
        dev->SetSamplerState(0, D3DSAMP_ADDRESSV, addr);
        const uint32_t colour = rng.below(3) == 0 ? 0xFFFFFFFFu : rng.next();
        const float x = float(rng.below(70)) - 10, y = float(rng.below(60)) - 10;
        const float w = float(4 + rng.below(40)), h = float(4 + rng.below(30));
        TlVertex v[4];
        quad(v, x, y, w, h, colour, 0, 0, rng.below(2) ? 1.0f : 2.5f, 1);
        const uint32_t kind = rng.below(3);
        if (kind == 1) {
            const float a = float(rng.below(628)) / 100, c = std::cos(a), s = std::sin(a);
            for (TlVertex& q : v) {
                const float dx = q.x - x, dy = q.y - y;
                q.x = x + dx * c - dy * s + 0.37f;
                q.y = y + dx * s + dy * c + 0.11f;
            }
        } else if (kind == 2) {
            for (int k = 0; k < 4; ++k)
                v[k].diffuse = rng.next();
        }
        EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex)), D3D_OK);
    }
    for (IDirect3DTexture9* t : tex)
        t->Release();
}

} // namespace d3d9test
