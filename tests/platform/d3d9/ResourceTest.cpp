// Textures, surfaces and vertex buffers: locks, copies between pools, reference counts, stored
// formats as sampled, and the range checks of drawing.
#include "D3d9TestUtil.h"

#include <cstring>

using namespace d3d9test;

namespace {

using ResourceTest = DeviceTest;

// Four textures that differ in pool and usage go through one table of lock attempts, since pool
// and usage decide whether a lock is allowed at all and the rectangle and level decide the rest.
// The vertex buffer part then repeats the idea with byte ranges.
TEST_F(ResourceTest, LocksAreCheckedAndRefused)
{
    IDirect3DTexture9* managed = nullptr;
    IDirect3DTexture9* plain_default = nullptr;
    IDirect3DTexture9* dynamic = nullptr;
    IDirect3DTexture9* rt = nullptr;
    ASSERT_EQ(dev->CreateTexture(8, 4, 0, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed, nullptr), D3D_OK);
    ASSERT_EQ(dev->CreateTexture(8, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &plain_default, nullptr), D3D_OK);
    ASSERT_EQ(dev->CreateTexture(8, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &dynamic, nullptr),
              D3D_OK);
    ASSERT_EQ(dev->CreateTexture(8, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr),
              D3D_OK);
    EXPECT_EQ(managed->GetLevelCount(), 4u); // 8x4, 4x2, 2x1, 1x1
    D3DSURFACE_DESC d{};
    // Levels are numbered from 0, so with four levels index 3 is the 1x1 one and index 4 is
    // already refused.
    ASSERT_EQ(managed->GetLevelDesc(3, &d), D3D_OK);
    EXPECT_EQ(d.Width, 1u);
    EXPECT_EQ(managed->GetLevelDesc(4, &d), D3DERR_INVALIDCALL);

    D3DLOCKED_RECT lr{};
    // r counts only when use_rect is true; otherwise the lock gets a null rectangle, which means
    // the whole level.
    struct Case {
        const char* what;
        IDirect3DTexture9* t;
        UINT level;
        RECT r;
        bool use_rect;
        HRESULT expected;
    };
    // Rectangles are left, top, right, bottom, with right and bottom exclusive. On the 8x4 level
    // {2, 1, 8, 4} therefore just fits, {2, 1, 9, 4} is one column too wide, and {3, 1, 3, 4} has
    // no width.
    const Case cases[] = {
        {"managed whole", managed, 0, {}, false, D3D_OK},
        {"managed rect", managed, 0, {2, 1, 8, 4}, true, D3D_OK},
        {"beyond the right edge", managed, 0, {2, 1, 9, 4}, true, D3DERR_INVALIDCALL},
        {"empty", managed, 0, {3, 1, 3, 4}, true, D3DERR_INVALIDCALL},
        {"negative", managed, 0, {-1, 0, 2, 2}, true, D3DERR_INVALIDCALL},
        {"no such level", managed, 4, {}, false, D3DERR_INVALIDCALL},
        {"default pool, not dynamic", plain_default, 0, {}, false, D3DERR_INVALIDCALL},
        {"dynamic", dynamic, 0, {}, false, D3D_OK},
        {"render target", rt, 0, {}, false, D3DERR_INVALIDCALL},
    };
    // A row that succeeds must unlock before the loop goes on, because a level can be locked only
    // once at a time. A refused lock must leave nothing locked.
    for (const Case& c : cases) {
        EXPECT_EQ(c.t->LockRect(c.level, &lr, c.use_rect ? &c.r : nullptr, 0), c.expected) << c.what;
        if (c.expected == D3D_OK) {
            EXPECT_NE(lr.pBits, nullptr);
            EXPECT_EQ(c.t->LockRect(c.level, &lr, nullptr, 0), D3DERR_INVALIDCALL) << c.what << ": locked twice";
            EXPECT_EQ(c.t->UnlockRect(c.level), D3D_OK);
        }
    }
    // Refused too: the loop has undone its successful locks, and the failed ones on this texture
    // left no lock behind.
    EXPECT_EQ(managed->UnlockRect(0), D3DERR_INVALIDCALL);
    // The rectangle's first byte: row 1, column 2 of a 32-byte row.
    D3DLOCKED_RECT whole{}, part{};
    const RECT r{2, 1, 8, 4};
    // The pointers are compared after unlocking, so this relies on the managed level keeping its
    // memory in place between two locks. Nothing is read through them.
    managed->LockRect(0, &whole, nullptr, 0);
    managed->UnlockRect(0);
    managed->LockRect(0, &part, &r, 0);
    managed->UnlockRect(0);
    // One row down adds a pitch and two columns add 2 * 4 bytes, so with a 32-byte pitch the
    // distance is 40.
    EXPECT_EQ(static_cast<uint8_t*>(part.pBits) - static_cast<uint8_t*>(whole.pBits), whole.Pitch + 8);

    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(dev->CreateVertexBuffer(100, 0, 0, D3DPOOL_MANAGED, &vb, nullptr), D3D_OK);
    void* p = nullptr;
    // Offset 0 with size 0 locks the whole buffer.
    EXPECT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
    EXPECT_EQ(vb->Unlock(), D3D_OK);
    EXPECT_EQ(vb->Lock(90, 10, &p, 0), D3D_OK);
    EXPECT_EQ(vb->Unlock(), D3D_OK);
    // 90 + 11 = 101 passes the end of the 100 bytes by one, while 90 + 10 above ends exactly on
    // it.
    EXPECT_EQ(vb->Lock(90, 11, &p, 0), D3DERR_INVALIDCALL);
    // Size 0 does not excuse an offset at the end of the buffer, where no byte is left to lock.
    EXPECT_EQ(vb->Lock(100, 0, &p, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(vb->Unlock(), D3DERR_INVALIDCALL);
    vb->Release();
    // vb still holds the released buffer's address here, so the null check that follows shows that
    // a failed creation clears the output pointer.
    EXPECT_EQ(dev->CreateVertexBuffer(0, 0, 0, D3DPOOL_DEFAULT, &vb, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(vb, nullptr);
    for (IDirect3DTexture9* t : {managed, plain_default, dynamic, rt})
        t->Release();
}

// Every call has one thing wrong with it: the width twice, then the level count, the format, and
// two usages that do not go with the managed pool. Keep it so when adding cases, or a refusal no
// longer tells which check made it.
TEST_F(ResourceTest, TextureCreationIsChecked)
{
    IDirect3DTexture9* t = nullptr;
    EXPECT_EQ(dev->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->CreateTexture(8192, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3DERR_INVALIDCALL);
    // A 4x4 texture has only three levels, 4x4, 2x2 and 1x1, so asking for four fails.
    EXPECT_EQ(dev->CreateTexture(4, 4, 4, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &t, nullptr), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->CreateTexture(4, 4, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(t, nullptr);
}

TEST_F(ResourceTest, ALargeTextureMadeWhereAnotherWasReadsTransparentBlack)
{
    // Large surfaces reuse the memory of released ones of their size; it must come back cleared.
    for (int round = 0; round < 3; ++round) {
        IDirect3DTexture9* t = nullptr;
        ASSERT_EQ(dev->CreateTexture(1024, 512, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        D3DLOCKED_RECT lr{};
        ASSERT_EQ(t->LockRect(0, &lr, nullptr, 0), D3D_OK);
        const auto* bytes = static_cast<uint8_t*>(lr.pBits);
        // Nonzero bytes are counted and checked once per round, as an expectation for each of the
        // 2,097,152 bytes could flood the output. Rows are stepped by Pitch, and only their 4096
        // visible bytes are looked at.
        size_t nonzero = 0;
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 1024 * 4; ++x)
                nonzero += bytes[size_t(y) * size_t(lr.Pitch) + size_t(x)] != 0;
        EXPECT_EQ(nonzero, 0u) << "round " << round;
        // Leaves a pattern behind for the next round to find if the memory is reused without
        // clearing. The release below has to come before the next creation, or there would be
        // nothing to reuse.
        for (int y = 0; y < 512; ++y)
            std::memset(static_cast<uint8_t*>(lr.pBits) + size_t(y) * size_t(lr.Pitch), 0xAB, 1024 * 4);
        t->UnlockRect(0);
        t->Release();
    }
}

// Release returns the count that remains, which is how the test sees who still holds the texture.
// The texture and its level surface report one common count.
TEST_F(ResourceTest, SurfacesShareTheirTexturesCount)
{
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    IDirect3DSurface9* s = nullptr;
    ASSERT_EQ(t->GetSurfaceLevel(1, &s), D3D_OK);
    EXPECT_EQ(t->Release(), 1u); // the surface holds the texture
    D3DSURFACE_DESC d{};
    ASSERT_EQ(s->GetDesc(&d), D3D_OK);
    EXPECT_EQ(d.Width, 2u);
    EXPECT_EQ(d.Pool, D3DPOOL_MANAGED);
    // t is still valid although its own reference was given up, because s keeps the texture alive.
    // Binding adds a second reference.
    dev->SetTexture(0, t);
    EXPECT_EQ(s->Release(), 1u); // the binding now
    // Unbinding drops the last reference, so neither t nor s may be used after this.
    dev->SetTexture(0, nullptr);
}

// vid stays bound to stage 0 through all three copies, so the draws also show that an update to a
// bound texture is picked up without setting it again.
TEST_F(ResourceTest, SystemMemoryTexturesReachTheDeviceThroughUpdateTexture)
{
    IDirect3DTexture9* sys = texture(4, 2, std::vector<uint32_t>(8, 0xFF336699u), D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM);
    IDirect3DTexture9* vid = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &vid, nullptr), D3D_OK);
    IDirect3DTexture9* other = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 2, 1, 0, D3DFMT_R5G6B5, D3DPOOL_DEFAULT, &other, nullptr), D3D_OK);
    EXPECT_EQ(dev->UpdateTexture(sys, other), D3DERR_INVALIDCALL); // formats differ
    EXPECT_EQ(dev->UpdateTexture(vid, sys), D3DERR_INVALIDCALL);   // pools the wrong way round
    ASSERT_EQ(dev->UpdateTexture(sys, vid), D3D_OK);
    dev->SetTexture(0, vid);
    clear(0);
    draw_quad(0, 0, 4, 2, 0xFFFFFFFFu);
    // (3, 1) is the last texel of the 4x2 texture, so the copy must have reached its far corner.
    EXPECT_EQ(read().at(3, 1), 0xFF336699u);
    // Clean after the copy: a write with NO_DIRTY_UPDATE is not sent; AddDirtyRect sends it.
    D3DLOCKED_RECT lr{};
    sys->LockRect(0, &lr, nullptr, D3DLOCK_NO_DIRTY_UPDATE);
    static_cast<uint32_t*>(lr.pBits)[0] = 0xFFFFFFFFu;
    sys->UnlockRect(0);
    // The call succeeds even though there is nothing to send, and the next draw still shows the
    // old texel.
    ASSERT_EQ(dev->UpdateTexture(sys, vid), D3D_OK);
    clear(0);
    draw_quad(0, 0, 4, 2, 0xFFFFFFFFu);
    EXPECT_EQ(read().at(0, 0), 0xFF336699u);
    // A null rectangle marks the whole texture as changed.
    sys->AddDirtyRect(nullptr);
    ASSERT_EQ(dev->UpdateTexture(sys, vid), D3D_OK);
    clear(0);
    draw_quad(0, 0, 4, 2, 0xFFFFFFFFu);
    EXPECT_EQ(read().at(0, 0), 0xFFFFFFFFu);
    dev->SetTexture(0, nullptr);
    for (IDirect3DTexture9* t : {sys, vid, other})
        t->Release();
}

TEST_F(ResourceTest, RenderTargetsReadBackAndStretch)
{
    IDirect3DTexture9* rt = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr),
              D3D_OK);
    IDirect3DSurface9* rs = nullptr;
    rt->GetSurfaceLevel(0, &rs);
    IDirect3DSurface9* bb = nullptr;
    dev->GetRenderTarget(0, &bb);
    // bb was fetched first because it is the way back to the back buffer once the target has
    // changed.
    ASSERT_EQ(dev->SetRenderTarget(0, rs), D3D_OK);
    D3DVIEWPORT9 vp{};
    dev->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 4u); // a new target resets the viewport
    // The half-transparent clear colour shows up outside the 2x2 quad, which lets the read-back
    // prove that alpha is kept.
    clear(0x80000000u);
    draw_quad(0, 0, 2, 2, 0xFF00FF00u);

    IDirect3DTexture9* sys = nullptr;
    ASSERT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &sys, nullptr), D3D_OK);
    IDirect3DSurface9* ss = nullptr;
    sys->GetSurfaceLevel(0, &ss);
    ASSERT_EQ(dev->GetRenderTargetData(rs, ss), D3D_OK);
    // The copy goes only from a render target to system memory, so the swapped arguments are
    // refused.
    EXPECT_EQ(dev->GetRenderTargetData(ss, rs), D3DERR_INVALIDCALL);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(ss->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<uint32_t*>(lr.pBits)[0], 0xFF00FF00u);
    // Pixel 3 of the first row lies right of the quad and keeps the clear colour.
    EXPECT_EQ(static_cast<uint32_t*>(lr.pBits)[3], 0x80000000u);
    ss->UnlockRect();

    // Stretched twice onto the back buffer with point filtering: each texel becomes 2x2 pixels.
    ASSERT_EQ(dev->SetRenderTarget(0, bb), D3D_OK);
    clear(0);
    // The 4x4 source fills 8x8 pixels from (4, 4). Pixel (7, 7) thus comes from texel (1, 1),
    // inside the green quad, (8, 8) from texel (2, 2), outside it, and (3, 3) is not touched by
    // the copy.
    const RECT dst{4, 4, 12, 12};
    ASSERT_EQ(dev->StretchRect(rs, nullptr, bb, &dst, D3DTEXF_POINT), D3D_OK);
    const Pixels p = read();
    EXPECT_EQ(p.at(4, 4), 0xFF00FF00u);
    EXPECT_EQ(p.at(7, 7), 0xFF00FF00u);
    EXPECT_EQ(p.at(8, 8), 0xFF000000u); // alpha made opaque by the X8R8G8B8 target
    EXPECT_EQ(p.at(3, 3), 0xFF000000u);
    // Differs from dst only in its right edge, 20 instead of 12, which is past the back buffer.
    const RECT bad{4, 4, 20, 12};
    EXPECT_EQ(dev->StretchRect(rs, nullptr, bb, &bad, D3DTEXF_POINT), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->StretchRect(ss, nullptr, bb, nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL); // system memory
    // A surface cannot be stretched onto itself.
    EXPECT_EQ(dev->StretchRect(rs, nullptr, rs, nullptr, D3DTEXF_POINT), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->SetRenderTarget(0, ss), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->SetRenderTarget(1, rs), D3DERR_INVALIDCALL);
    // Starts as a non-null dummy so that the null check proves the failing call wrote to it. It
    // must never be dereferenced.
    IDirect3DSurface9* ds = reinterpret_cast<IDirect3DSurface9*>(1);
    EXPECT_EQ(dev->GetDepthStencilSurface(&ds), D3DERR_NOTFOUND);
    EXPECT_EQ(ds, nullptr);
    // GetSurfaceLevel and GetRenderTarget each handed out a reference, so the surfaces are
    // released as well as the textures.
    for (IDirect3DSurface9* s : {rs, ss, bb})
        s->Release();
    rt->Release();
    sys->Release();
}

TEST_F(ResourceTest, StoredFormatsSampleAsTheirColours)
{
    // stored is the raw texel in its own format; seen is the same colour as 8-bit alpha, red,
    // green and blue.
    struct Case {
        D3DFORMAT format;
        uint32_t stored;
        uint32_t seen;
    };
    // Narrow channels are widened to the full 0 to 255 range: in 0x8F30 the four bits 8, F, 3, 0
    // become 88, FF, 33, 00. A one-bit alpha gives 00 or FF, and the unused byte of X8R8G8B8 reads
    // as FF.
    const Case cases[] = {
        {D3DFMT_A4R4G4B4, 0x8F30u, 0x88FF3300u},     {D3DFMT_R5G6B5, 0xF81Fu, 0xFFFF00FFu},
        {D3DFMT_R5G6B5, 0x0400u, 0xFF008200u}, // green 32 of 63: 32 * 255 / 63 = 129.5 -> 130
        {D3DFMT_A1R5G5B5, 0x7C00u, 0x00FF0000u},     {D3DFMT_A1R5G5B5, 0x801Fu, 0xFF0000FFu},
        {D3DFMT_X8R8G8B8, 0x00123456u, 0xFF123456u},
    };
    // The device is reopened with an alpha channel in its back buffer, since an X8R8G8B8 target
    // would make every alpha read as opaque.
    close();
    open(4, 4, D3DFMT_A8R8G8B8);
    for (const Case& c : cases) {
        IDirect3DTexture9* t = texture(1, 1, {c.stored}, c.format);
        dev->SetTexture(0, t);
        // Takes alpha from the first argument alone, by default the texture, so the stored alpha
        // arrives unmixed.
        dev->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        clear(0);
        draw_quad(0, 0, 1, 1, 0xFFFFFFFFu);
        EXPECT_EQ(read().at(0, 0), c.seen) << "format " << c.format << " value " << std::hex << c.stored;
        dev->SetTexture(0, nullptr);
        t->Release();
    }
    // Eight-bit palettised: the current palette's entries, peFlags as alpha.
    PALETTEENTRY pal[256] = {};
    // The fields are red, green, blue, flags, so entry 7 is seen as 0x40102030 with the flags in
    // the top byte.
    pal[7] = {0x10, 0x20, 0x30, 0x40};
    ASSERT_EQ(dev->SetPaletteEntries(3, pal), D3D_OK);
    ASSERT_EQ(dev->SetCurrentTexturePalette(3), D3D_OK);
    IDirect3DTexture9* t = texture(1, 1, {7}, D3DFMT_P8);
    dev->SetTexture(0, t);
    clear(0);
    draw_quad(0, 0, 1, 1, 0xFFFFFFFFu);
    EXPECT_EQ(read().at(0, 0), 0x40102030u);
    // Only the palette changes: the texture stays bound and its texel is still 7, so any converted
    // copy must be refreshed for the draw below.
    pal[7].peRed = 0x99;
    dev->SetPaletteEntries(3, pal); // a changed palette is seen at once
    clear(0);
    draw_quad(0, 0, 1, 1, 0xFFFFFFFFu);
    EXPECT_EQ(read().at(0, 0), 0x40992030u);
    EXPECT_EQ(dev->SetPaletteEntries(70000, pal), D3DERR_INVALIDCALL);
    dev->SetTexture(0, nullptr);
    t->Release();
}

// A draw is checked against the stream, its stride and the vertex format together. Each of these
// is spoilt in turn and put back before the next, so that a refusal has a single cause.
TEST_F(ResourceTest, DrawRangesAreChecked)
{
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(dev->CreateVertexBuffer(4 * sizeof(TlVertex), D3DUSAGE_WRITEONLY, tl_fvf, D3DPOOL_MANAGED, &vb, nullptr),
              D3D_OK);
    void* p = nullptr;
    ASSERT_EQ(vb->Lock(0, 0, &p, 0), D3D_OK);
    quad(static_cast<TlVertex*>(p), 0, 0, 4, 4, 0xFFFFFFFFu);
    vb->Unlock();
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3DERR_INVALIDCALL); // no stream source
    ASSERT_EQ(dev->SetStreamSource(0, vb, 0, sizeof(TlVertex)), D3D_OK);
    clear(0);
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(read().at(3, 3), 0xFFFFFFFFu);
    struct Case {
        D3DPRIMITIVETYPE type;
        UINT start, count;
        HRESULT expected;
    };
    // With n primitives a strip or fan needs n + 2 vertices, a triangle list 3n, a line strip n +
    // 1 and a point list n, and start plus that number may not exceed 4. A start of 0xFFFFFFFF
    // plus 3 would wrap to 2 in 32 bits and must still be refused.
    const Case cases[] = {
        {D3DPT_TRIANGLESTRIP, 0, 3, D3DERR_INVALIDCALL}, // five vertices of four
        {D3DPT_TRIANGLESTRIP, 1, 2, D3DERR_INVALIDCALL},
        {D3DPT_TRIANGLEFAN, 0, 2, D3D_OK},
        {D3DPT_TRIANGLELIST, 0, 1, D3D_OK},
        {D3DPT_TRIANGLELIST, 2, 1, D3DERR_INVALIDCALL},
        {D3DPT_LINESTRIP, 0, 3, D3D_OK},
        {D3DPT_POINTLIST, 3, 1, D3D_OK},
        {D3DPT_POINTLIST, 4, 1, D3DERR_INVALIDCALL},
        {D3DPT_TRIANGLELIST, 0, 0, D3DERR_INVALIDCALL},
        {D3DPT_TRIANGLELIST, 0xFFFFFFFFu, 1, D3DERR_INVALIDCALL},
        {D3DPRIMITIVETYPE(9), 0, 1, D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dev->DrawPrimitive(c.type, c.start, c.count), c.expected)
            << c.type << " " << c.start << " " << c.count;
    // A stride below the vertex format's size, and a format without a position.
    ASSERT_EQ(dev->SetStreamSource(0, vb, 0, 16), D3D_OK);
    // The short stride was accepted when the stream was set; it is the draw that compares it with
    // the vertex format.
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3DERR_INVALIDCALL);
    ASSERT_EQ(dev->SetStreamSource(0, vb, 0, sizeof(TlVertex)), D3D_OK);
    dev->SetFVF(D3DFVF_DIFFUSE);
    EXPECT_EQ(dev->DrawPrimitive(D3DPT_POINTLIST, 0, 1), D3DERR_INVALIDCALL);
    dev->SetFVF(tl_fvf);
    // Drawing from user memory empties stream 0.
    TlVertex v[4];
    quad(v, 0, 0, 1, 1, 0xFFFFFFFFu);
    ASSERT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex)), D3D_OK);
    IDirect3DVertexBuffer9* bound = nullptr;
    // Nonzero starting values make sure the zero stride below was written by the call.
    UINT off = 1, stride = 1;
    dev->GetStreamSource(0, &bound, &off, &stride);
    EXPECT_EQ(bound, nullptr);
    EXPECT_EQ(stride, 0u);
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, nullptr, sizeof(TlVertex)), D3DERR_INVALIDCALL);
    // States out of range.
    EXPECT_EQ(dev->SetTextureStageState(8, D3DTSS_COLOROP, 1), D3DERR_INVALIDCALL);
    // Sampler state types end at 13, and the stream number 16 below is likewise one past the last,
    // 15.
    EXPECT_EQ(dev->SetSamplerState(0, D3DSAMPLERSTATETYPE(14), 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->SetRenderState(D3DRENDERSTATETYPE(256), 1), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->SetStreamSource(16, vb, 0, 40), D3DERR_INVALIDCALL);
    vb->Release();
}

} // namespace
