// Device loss and reset, presentation to the sink and to PNG files, scenes, scripted failures.
#include <string>

#include "D3d9TestUtil.h"
#include "support/TestSupport.h"

using namespace d3d9test;

namespace {

// The sink and the PNG folder are set without naming a device, so they would outlast the test;
// they are taken off before the base class closes the device.
class LifecycleTest : public DeviceTest {
protected:
    void TearDown() override
    {
        d3d9::set_present_sink({});
        d3d9::set_present_png_folder("");
        DeviceTest::TearDown();
    }
};

TEST_F(LifecycleTest, LostDeviceAnswersLostThenNotResetUntilReset)
{
    // The 2 counts TestCooperativeLevel calls: two answer lost, the third answers not reset. The
    // Present and the early Reset in between do not use up the count.
    d3d9::lose_device(dev, 2);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(dev->Reset(&pp), D3DERR_DEVICELOST); // too early
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Being ready for a reset does not make presenting work; that takes a successful Reset.
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // Drawing while lost is accepted and does nothing.
    EXPECT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFFFFFFFFu, 1, 0), D3D_OK);
    // Closes the scene begun in open() before the device is reset.
    dev->EndScene();
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Reset leaves the back buffer zeroed, so the white of the clear made while lost is nowhere to
    // be seen.
    EXPECT_EQ(read().at(0, 0), 0u);
    dev->BeginScene();
}

TEST_F(LifecycleTest, LossWithoutEndWaitsForAllowReset)
{
    // With -1 no number of polls ends the loss, so the device stays lost until allow_reset is
    // called.
    d3d9::lose_device(dev, -1);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICELOST);
    d3d9::allow_reset(dev);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
}

TEST_F(LifecycleTest, ResetNeedsDefaultPoolResourcesReleasedAndKeepsManagedOnes)
{
    // This texture and the vertex buffer below are in the default pool, and each of them alone is
    // enough to block a Reset.
    IDirect3DTexture9* rt = nullptr;
    ASSERT_EQ(dev->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &rt, nullptr),
              D3D_OK);
    IDirect3DVertexBuffer9* vb = nullptr;
    ASSERT_EQ(dev->CreateVertexBuffer(400, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, 0, D3DPOOL_DEFAULT, &vb, nullptr),
              D3D_OK);
    IDirect3DTexture9* managed = texture(2, 1, {0xFF112233u, 0xFF445566u});
    // The texture, stream and blend state are set so that the checks after the Reset have
    // something to find gone.
    dev->SetTexture(0, managed);
    dev->SetStreamSource(0, vb, 0, 40);
    dev->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    dev->EndScene();

    // A count of 0 makes the very first poll answer not reset.
    d3d9::lose_device(dev, 0);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    // Refused with both resources alive, and again below with just the vertex buffer left. A
    // refused Reset leaves the device not reset, so it can be tried again.
    EXPECT_EQ(dev->Reset(&pp), D3DERR_INVALIDCALL);
    rt->Release();
    EXPECT_EQ(dev->Reset(&pp), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    vb->Release(); // the stream source binding alone does not keep it alive
    ASSERT_EQ(dev->Reset(&pp), D3D_OK);

    // States are back to their defaults and the bindings are gone; the managed texture lives.
    DWORD v = 0;
    dev->GetRenderState(D3DRS_ALPHABLENDENABLE, &v);
    EXPECT_EQ(v, 0u);
    // open() had turned lighting off; the 1 read here is the Direct3D default coming back.
    dev->GetRenderState(D3DRS_LIGHTING, &v);
    EXPECT_EQ(v, 1u);
    // A pointer that is not null, so that finding null afterwards proves GetTexture wrote it.
    IDirect3DBaseTexture9* bound = reinterpret_cast<IDirect3DBaseTexture9*>(1);
    dev->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(managed->LockRect(0, &lr, nullptr, D3DLOCK_READONLY), D3D_OK);
    EXPECT_EQ(static_cast<uint32_t*>(lr.pBits)[1], 0xFF445566u);
    managed->UnlockRect(0);

    // And draws as before.
    dev->BeginScene();
    // The Reset also dropped what open() had set, so culling and the vertex format are set anew
    // before drawing.
    dev->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    dev->SetFVF(tl_fvf);
    dev->SetTexture(0, managed);
    clear(0);
    // A 2 x 1 quad over the 2 x 1 texture puts one texel on each pixel, so pixel (1, 0) shows the
    // second texel.
    draw_quad(0, 0, 2, 1, 0xFFFFFFFFu);
    EXPECT_EQ(read().at(1, 0), 0xFF445566u);
    managed->Release();
}

TEST_F(LifecycleTest, ResetCanChangeTheBackBuffer)
{
    dev->EndScene();
    // Works on a copy, leaving the fixture's pp at its 16 x 16 size.
    D3DPRESENT_PARAMETERS p = pp;
    p.BackBufferWidth = 40;
    p.BackBufferHeight = 20;
    ASSERT_EQ(dev->Reset(&p), D3D_OK);
    // No viewport was set after the Reset; it must have followed the new back buffer by itself.
    D3DVIEWPORT9 vp{};
    dev->GetViewport(&vp);
    EXPECT_EQ(vp.Width, 40u);
    EXPECT_EQ(read().width, 40);
    // A width of 0 is refused, and the failed Reset turns a working device into one that is not
    // reset.
    p.BackBufferWidth = 0;
    EXPECT_EQ(dev->Reset(&p), D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    dev->BeginScene();
}

TEST_F(LifecycleTest, PresentHandsTheBackBufferToTheSink)
{
    clear(0xFF204060u);
    dev->EndScene();
    std::vector<d3d9::PresentedFrame> frames;
    std::vector<uint32_t> first_pixels;
    d3d9::set_present_sink([&](const d3d9::PresentedFrame& f) {
        frames.push_back(f);
        // The pixel is read while the sink runs. The frames kept for later are asked for their
        // sizes, rectangles and other fields, not for their pixels.
        first_pixels.push_back(*reinterpret_cast<const uint32_t*>(f.pixels));
    });
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    const RECT src{2, 2, 10, 6}, dst{0, 0, 80, 40};
    // The window handle is a made-up value that is just compared below, to show that the override
    // window reaches the sink.
    ASSERT_EQ(dev->Present(&src, &dst, reinterpret_cast<HWND>(0x1234), nullptr), D3D_OK);
    // One column wider than the back buffer. The call must fail without reaching the sink, hence
    // two frames and not three.
    const RECT outside{0, 0, 17, 16};
    EXPECT_EQ(dev->Present(&outside, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].width, 16);
    EXPECT_EQ(frames[0].height, 16);
    // 16 pixels of 4 bytes make 64; the pitch may be larger, as rows can be padded.
    EXPECT_GE(frames[0].pitch, 64);
    EXPECT_EQ(frames[0].format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(frames[0].frame, 1u);
    EXPECT_FALSE(frames[0].dest_given);
    // Without a source rectangle the frame reports the whole back buffer, here 16 wide.
    EXPECT_EQ(frames[0].source.right, 16);
    EXPECT_EQ(first_pixels[0], 0xFF204060u);
    EXPECT_EQ(frames[1].source.left, 2);
    EXPECT_TRUE(frames[1].dest_given);
    EXPECT_EQ(frames[1].dest.right, 80);
    EXPECT_EQ(frames[1].window, reinterpret_cast<HWND>(0x1234));
    dev->BeginScene();
}

TEST_F(LifecycleTest, HeadlessFramesBecomePngFiles)
{
    const testsupport::TempDir dir;
    clear(0xFFFF0000u);
    dev->EndScene();
    d3d9::set_present_png_folder(dir.path());
    ASSERT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // Files are named by frame number in six digits, starting from 1.
    const std::string bytes = testsupport::read_file(dir.file("frame_000001.png"));
    ASSERT_FALSE(bytes.empty());
    // A PNG starts with an 8-byte signature that has "PNG" at bytes 1 to 3. The first chunk's
    // 4-byte length follows, which puts its type at byte 12.
    EXPECT_EQ(bytes.substr(1, 3), "PNG");
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_NE(bytes.find("IEND"), std::string::npos);
    // 16 rows of a filter byte and 48 bytes, stored: the first row starts with red.
    const size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // Skips the chunk type (4), the zlib header (2), the stored block's header (5) and the row's
    // filter byte (1), arriving at the first pixel's red.
    EXPECT_EQ(uint8_t(bytes[idat + 4 + 2 + 5 + 1]), 0xFF);
    dev->BeginScene();
}

TEST_F(LifecycleTest, ScenesNestOnlyOnce)
{
    // open() has already begun a scene, so this is the second one and is refused.
    EXPECT_EQ(dev->BeginScene(), D3DERR_INVALIDCALL);
    ASSERT_EQ(dev->EndScene(), D3D_OK);
    EXPECT_EQ(dev->EndScene(), D3DERR_INVALIDCALL);
    TlVertex v[4];
    quad(v, 0, 0, 2, 2, 0xFFFFFFFFu);
    // Outside a scene a draw fails, unlike on a lost device, where calls are accepted and ignored.
    EXPECT_EQ(dev->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TlVertex)), D3DERR_INVALIDCALL);
    ASSERT_EQ(dev->BeginScene(), D3D_OK);
}

TEST_F(LifecycleTest, ScriptedFailuresComeAfterTheGivenCalls)
{
    // Lets 1 call through, then fails 2, so the fourth Present works again.
    d3d9::script_failure(d3d9::Call::Present, D3DERR_DRIVERINTERNALERROR, 1, 2);
    dev->EndScene();
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DRIVERINTERNALERROR);
    EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    // The count includes the failed calls: 1 + 2 + 1.
    EXPECT_EQ(d3d9::call_count(d3d9::Call::Present), 4);

    // With no counts given, the very next call fails.
    d3d9::script_failure(d3d9::Call::CreateTexture, D3DERR_OUTOFVIDEOMEMORY);
    // Starts out non-null to show that a failed CreateTexture sets the pointer to null.
    IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_EQ(dev->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3DERR_OUTOFVIDEOMEMORY);
    EXPECT_EQ(t, nullptr);
    d3d9::script_failure(d3d9::Call::Reset, D3DERR_INVALIDCALL);
    EXPECT_EQ(dev->Reset(&pp), D3DERR_INVALIDCALL);
    // A scripted Reset failure has the same effect as a real one: the device is not reset until
    // the next Reset succeeds.
    EXPECT_EQ(dev->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(dev->Reset(&pp), D3D_OK);
    dev->BeginScene();
}

} // namespace

TEST_F(LifecycleTest, FramesTellWhetherTheirAlphaBitsReadOpaque)
{
    // The window layer skips forcing alpha on X8R8G8B8 frames only when the device vouches for it.
    std::vector<bool> opaque;
    // One flag is added per present, and the list at the end of the test is compared in that
    // order.
    d3d9::set_present_sink([&](const d3d9::PresentedFrame& f) { opaque.push_back(f.opaque_alpha); });
    auto present = [&] { EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK); };
    present(); // storage never cleared
    // The colour's own alpha is 0, yet the frame is expected to read opaque, as is the one after
    // the quad with alpha 0x40.
    clear(0x00123456u);
    present();
    draw_quad(2, 2, 8, 8, 0x40FF0000u);
    present();
    const RECT part{0, 0, 4, 4};
    IDirect3DSurface9* plain = nullptr;
    ASSERT_EQ(dev->CreateOffscreenPlainSurface(16, 16, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &plain, nullptr), D3D_OK);
    D3DLOCKED_RECT lr{};
    ASSERT_EQ(plain->LockRect(&lr, nullptr, 0), D3D_OK);
    // Zeroes the unused top byte too. The copy below carries it over unchanged, so the back buffer
    // no longer reads opaque throughout.
    std::memset(lr.pBits, 0, size_t(lr.Pitch) * 16);
    plain->UnlockRect();
    IDirect3DSurface9* bb = nullptr;
    ASSERT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &bb), D3D_OK);
    ASSERT_EQ(dev->StretchRect(plain, &part, bb, &part, D3DTEXF_NONE), D3D_OK); // copied as stored
    present();
    const D3DRECT some{0, 0, 8, 8};
    // Covers the copied 4 x 4 corner, but a clear of just a part does not bring the promise back.
    ASSERT_EQ(dev->Clear(1, &some, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
    present();
    clear(0);
    // The full clear would make the frame opaque again, but a lock that allows writing withdraws
    // that, even though nothing is written here.
    ASSERT_EQ(bb->LockRect(&lr, nullptr, 0), D3D_OK);
    bb->UnlockRect();
    present();
    bb->Release();
    plain->Release();
    EXPECT_EQ(opaque, (std::vector<bool>{false, true, true, false, false, false}));
}
