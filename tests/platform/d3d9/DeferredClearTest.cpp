// A clear of a render target is written only when its pixels are next needed, and not where the
// next draw writes every pixel whatever it held. Whatever follows a clear (draws of every kind,
// clears, reads, copies, the present) sees what a clear written at once would have left: each case
// runs twice on the same seeded pixels, once with the target read back straight after every clear
// (which writes the clear there and then) and once without, and the two end the same.
#include <functional>
#include <string>

#include "D3d9TestUtil.h"

using namespace d3d9test;

namespace {

// Both colours have alpha 0xFF, and read() hands back all 32 bits of a pixel, so the checks by
// hand cover the top byte as well.
constexpr uint32_t cleared = 0xFF336699u, green = 0xFF00FF00u;

class DeferredClearTest : public DeviceTest {
protected:
    void SetUp() override { open(16, 16); }

    // Seeded pixels in the back buffer, so that a clear left unwritten shows.
    void noise(uint64_t seed)
    {
        IDirect3DSurface9* bb = back_buffer();
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(bb->LockRect(&lr, nullptr, 0), D3D_OK);
        Rng rng(seed);
        // Rows are stepped by Pitch, which counts bytes, so the address is worked out on a byte
        // pointer and cast afterwards.
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.pBits) + y * lr.Pitch)[x] = rng.next();
        bb->UnlockRect();
        bb->Release();
    }

    // The caller gets a counted reference and has to release it.
    IDirect3DSurface9* back_buffer()
    {
        IDirect3DSurface9* bb = nullptr;
        EXPECT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
        return bb;
    }

    // Clear, then, in the run that writes clears at once, the render target read back.
    void clear_rects(DWORD count, const D3DRECT* rects, uint32_t colour)
    {
        ASSERT_EQ(dev->Clear(count, rects, D3DCLEAR_TARGET, colour, 1.0f, 0), D3D_OK);
        // Without at_once the clear is left as the device keeps it, and the next step of the case
        // is the first to meet it.
        if (!at_once)
            return;
        IDirect3DSurface9* target = nullptr;
        ASSERT_EQ(dev->GetRenderTarget(0, &target), D3D_OK);
        D3DSURFACE_DESC d{};
        target->GetDesc(&d);
        IDirect3DSurface9* copy = nullptr;
        // GetRenderTargetData needs a system-memory surface of the target's own size and format,
        // so both come from the description of whatever target is set now, be it the back buffer
        // or a texture.
        ASSERT_EQ(dev->CreateOffscreenPlainSurface(d.Width, d.Height, d.Format, D3DPOOL_SYSTEMMEM, &copy, nullptr),
                  D3D_OK);
        EXPECT_EQ(dev->GetRenderTargetData(target, copy), D3D_OK);
        // The copied pixels are not looked at; reading them is what forces the clear to be
        // written.
        copy->Release();
        target->Release();
    }
    // With no rectangles, Clear fills the current viewport, which the viewport case below relies
    // on.
    void clear_all(uint32_t colour) { clear_rects(0, nullptr, colour); }

    void opaque() { dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 0); }
    // The result mixes in the pixel underneath, so a draw in this state needs the cleared colour
    // to be there already.
    void blended()
    {
        dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        dev->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        dev->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }

    // A 16 x 16 render-target texture cleared with colour, then `then` with the back buffer the
    // target again.
    void on_cleared_texture(uint32_t colour,
                            const std::function<void(IDirect3DTexture9*, IDirect3DSurface9*, IDirect3DSurface9*)>& then)
    {
        IDirect3DTexture9* t = nullptr;
        ASSERT_EQ(dev->CreateTexture(16, 16, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &t, nullptr),
                  D3D_OK);
        IDirect3DSurface9 *level = nullptr, *bb = back_buffer();
        t->GetSurfaceLevel(0, &level);
        dev->SetRenderTarget(0, level);
        // The texture is the render target at this point, so a run that writes at once reads back
        // the texture and not the back buffer.
        clear_all(colour);
        // The target changes while the texture's clear may still be unwritten; the clear has to
        // stay with its surface.
        dev->SetRenderTarget(0, bb);
        then(t, level, bb);
        // The references are dropped after `then` returns, so the callbacks use the three pointers
        // without releasing them.
        level->Release();
        bb->Release();
        t->Release();
    }

    // The case's steps on the seeded back buffer, and the back buffer after them.
    Pixels run(const std::function<void()>& steps, bool written_at_once)
    {
        // Set before the steps, since clear_rects looks at it after every clear.
        at_once = written_at_once;
        // The same seed each time gives both runs of a case identical pixels to start from.
        noise(5);
        // Undoes the blending a previous case may have left on. Other states are not reset here,
        // so a case that changes one puts it back itself.
        opaque();
        steps();
        return read();
    }

    // False outside run(), so a test that calls clear_all directly leaves its clear unwritten.
    bool at_once = false;
};

TEST_F(DeferredClearTest, WhateverFollowsAClearSeesItAsIfWrittenAtOnce)
{
    // Right and bottom edges are exclusive: `left` is columns 0 to 5, `middle` is columns and rows
    // 4 to 11, `top` is rows 0 to 4.
    const D3DRECT left{0, 0, 6, 16}, middle{4, 4, 12, 12}, top{0, 0, 16, 5};
    const struct Case {
        const char* name;
        std::function<void()> steps;
    } cases[] = {
        {"an opaque quad over part of it",
         [&] {
             clear_all(cleared);
             // Covers columns 3 to 10 and rows 2 to 10, which leaves a border of the clear on all
             // four sides.
             draw_quad(3, 2, 8, 9, green);
         }},
        {"an opaque quad over all of it",
         [&] {
             clear_all(cleared);
             draw_quad(0, 0, 16, 16, green);
         }},
        {"an opaque quad past every edge",
         [&] {
             clear_all(cleared);
             // Runs from (-5, -3) to (25, 37), so it has to be cut to the target before it is
             // compared with the cleared area.
             draw_quad(-5, -3, 30, 40, green);
         }},
        {"an opaque quad beside the cleared rectangle",
         [&] {
             clear_rects(1, &left, cleared);
             // Columns 6 and 7 belong to neither the clear nor the quad and must keep their seeded
             // pixels.
             draw_quad(8, 0, 8, 16, green);
         }},
        {"pictures in pieces covering it one after another",
         [&] {
             clear_all(cleared);
             // The four quads tile the target without overlap, 10 + 6 columns by 7 + 9 rows, so
             // nothing of the clear is left after the last.
             draw_quad(0, 0, 10, 7, green);
             draw_quad(10, 0, 6, 7, 0xFF0000FFu);
             draw_quad(0, 7, 10, 9, 0xFFFF0000u);
             draw_quad(10, 7, 6, 9, green);
         }},
        {"quads leaving ever more pieces of it, then a blended one",
         [&] {
             clear_all(cleared);
             draw_quad(6, 6, 3, 3, green);
             draw_quad(1, 1, 2, 2, 0xFF0000FFu);
             draw_quad(12, 2, 2, 9, 0xFFFF0000u);
             draw_quad(4, 12, 9, 1, green);
             blended();
             // Reads columns and rows 2 to 13, where cleared pixels and earlier quads lie side by
             // side.
             draw_quad(2, 2, 12, 12, 0x80FFFFFFu);
         }},
        {"a blended quad",
         [&] {
             clear_all(cleared);
             blended();
             draw_quad(0, 0, 16, 16, 0x80FF0000u);
         }},
        {"an alpha-tested quad",
         [&] {
             clear_all(cleared);
             dev->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
             dev->SetRenderState(D3DRS_ALPHAREF, 0x80);
             dev->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
             // Alpha 0x40 is not greater than the reference 0x80, so the test rejects the whole
             // quad and the clear must show, although the quad spans the target with blending off.
             draw_quad(0, 0, 16, 16, 0x40FF0000u);
             dev->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
         }},
        {"a culled quad, then a triangle",
         [&] {
             clear_all(cleared);
             dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
             // The strip's corners run clockwise on screen, so D3DCULL_CW drops both triangles; a
             // quad that draws nothing must not count as covering the clear.
             draw_quad(0, 0, 16, 16, green);
             dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
             // A triangle fills just part of its bounding box, and the rest of that box must still
             // show the clear.
             const TlVertex t[3] = {{1, 1, 0, 1, green, 0, 0, 0, 0, 0},
                                    {14, 2, 0, 1, green, 0, 0, 0, 0, 0},
                                    {3, 13, 0, 1, green, 0, 0, 0, 0, 0}};
             ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, t, sizeof(TlVertex)), D3D_OK);
         }},
        {"a line",
         [&] {
             clear_all(cleared);
             const TlVertex l[2] = {{0.5f, 3.5f, 0, 1, green, 0, 0, 0, 0, 0},
                                    {15.5f, 9.5f, 0, 1, green, 0, 0, 0, 0, 0}};
             ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_LINELIST, 1, l, sizeof(TlVertex)), D3D_OK);
         }},
        {"a quad cut by the scissor rectangle",
         [&] {
             clear_all(cleared);
             // Columns 2 to 8 and rows 3 to 6 are all that the full-size quad may replace.
             const RECT sc{2, 3, 9, 7};
             dev->SetScissorRect(&sc);
             dev->SetRenderState(D3DRS_SCISSORTESTENABLE, 1);
             draw_quad(0, 0, 16, 16, green);
             dev->SetRenderState(D3DRS_SCISSORTESTENABLE, 0);
         }},
        {"an opaque texture copied over part of it",
         [&] {
             clear_all(cleared);
             std::vector<uint32_t> px(8 * 8);
             Rng rng(9);
             for (uint32_t& p : px)
                 p = rng.next() | 0xFF000000u;
             IDirect3DTexture9* t = texture(8, 8, px);
             dev->SetTexture(0, t);
             draw_quad(5, 6, 8, 8, 0xFFFFFFFFu);
             // Unbound again because the cases that follow draw plain colours on stage 0.
             dev->SetTexture(0, nullptr);
             t->Release();
         }},
        {"a clear of a rectangle, then one that leaves part of it",
         [&] {
             clear_rects(1, &middle, cleared);
             // The second clear takes row 4 of the first, and the quad then takes rows 10 and 11,
             // so rows 5 to 9 of `middle` keep the first colour.
             clear_rects(1, &top, 0xFF804020u);
             draw_quad(0, 10, 16, 6, green);
         }},
        {"a clear of a rectangle, then one over the whole",
         [&] {
             clear_rects(1, &middle, 0xFF804020u);
             // Replaces the first clear completely; its colour must not turn up anywhere.
             clear_all(cleared);
             draw_quad(0, 0, 7, 7, green);
         }},
        {"a clear of two rectangles",
         [&] {
             // The two overlap in columns 0 to 5 of rows 0 to 4, and the quad crosses that overlap
             // as well as pixels outside both.
             const D3DRECT two[2] = {left, top};
             clear_rects(2, two, cleared);
             draw_quad(2, 2, 6, 6, green);
         }},
        {"a clear of the viewport",
         [&] {
             // The clear is held to columns 3 to 11 and rows 2 to 11; the seeded pixels around it
             // must survive.
             const D3DVIEWPORT9 vp{3, 2, 9, 10, 0, 1}, whole{0, 0, 16, 16, 0, 1};
             dev->SetViewport(&vp);
             clear_all(cleared);
             draw_quad(0, 0, 8, 8, green);
             dev->SetViewport(&whole);
         }},
        {"a cleared target drawn as a texture",
         [&] {
             // Alpha 0x80 lets the seeded back buffer show through, so the result depends on both
             // the texture's clear and the pixels below.
             on_cleared_texture(0x80336699u, [&](IDirect3DTexture9* t, IDirect3DSurface9*, IDirect3DSurface9*) {
                 blended();
                 dev->SetTexture(0, t);
                 draw_quad(0, 0, 16, 16, 0xFFFFFFFFu);
                 dev->SetTexture(0, nullptr);
             });
         }},
        {"a cleared target stretched onto another",
         [&] {
             on_cleared_texture(cleared, [&](IDirect3DTexture9*, IDirect3DSurface9* level, IDirect3DSurface9* bb) {
                 // Now source and destination may both hold an unwritten clear. The copy needs the
                 // first one written, and the second must still appear around columns 2 to 13 and
                 // rows 3 to 8.
                 clear_all(0xFF102030u);
                 const RECT from{0, 0, 16, 16}, to{2, 3, 14, 9};
                 EXPECT_EQ(dev->StretchRect(level, &from, bb, &to, D3DTEXF_LINEAR), D3D_OK);
             });
         }},
    };
    for (const Case& c : cases) {
        const Pixels now = run(c.steps, true), later = run(c.steps, false);
        // The '#' and '.' picture makes a failure readable; the comparison after it checks the
        // exact colours.
        EXPECT_EQ(coverage(later, cleared), coverage(now, cleared)) << c.name;
        EXPECT_EQ(later.argb, now.argb) << c.name;
    }
    // The first case, by hand: the clear around the quad, the quad inside.
    const Pixels p = run(cases[0].steps, false);
    EXPECT_EQ(p.at(0, 0), cleared);
    EXPECT_EQ(p.at(15, 15), cleared);
    // The quad's first and last pixels; (11, 10) is one column past its right edge. Fixed colours
    // catch a mistake that both runs would share.
    EXPECT_EQ(p.at(3, 2), green);
    EXPECT_EQ(p.at(10, 10), green);
    EXPECT_EQ(p.at(11, 10), cleared);
}

TEST_F(DeferredClearTest, APresentShowsTheClear)
{
    std::vector<uint32_t> shown;
    d3d9::set_present_sink([&](const d3d9::PresentedFrame& f) {
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x)
                shown.push_back(reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(f.pixels) +
                                                                  size_t(y) * size_t(f.pitch))[x]);
    });
    noise(3);
    // at_once is false here, so nothing reads the target between this clear and the present.
    clear_all(cleared);
    dev->EndScene();
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    d3d9::set_present_sink({});
    // Opens a scene again for close(), which ends one.
    dev->BeginScene();
    // 16 x 16 pixels from a single frame. Without this check the loop below would pass on an empty
    // vector.
    ASSERT_EQ(shown.size(), 256u);
    for (uint32_t v : shown)
        ASSERT_EQ(v, cleared);
}

} // namespace
