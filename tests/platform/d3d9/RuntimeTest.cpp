// The runtime object: adapters, modes and format checks from the configuration, device creation.
#include <gtest/gtest.h>

#include <string>

#include "d3d9/Control.h"
#include "d3d9/d3d9.h"
#include "d3d9/dxerr.h"

namespace {

// Checks what the object from Direct3DCreate9 reports and which devices it agrees to create,
// always against a configuration held outside the object. A test that needs other adapters or a
// forced failure sets that first, then asks the runtime and compares results. The fixture owns the
// single runtime reference in d3d, while each test releases the devices it creates. TearDown puts
// the shared configuration and failure script back, so the tests do not depend on their order.
class RuntimeTest : public ::testing::Test {
protected:
    // GoogleTest runs this after a failed ASSERT too, so the runtime is released even when a test
    // stops early. The null check covers a test that ended before make() gave it an object.
    void TearDown() override
    {
        if (d3d)
            d3d->Release();
        d3d9::set_config(d3d9::default_config());
        d3d9::clear_script();
    }

    // The pointer is also kept in d3d for TearDown to release, so callers must not release the
    // result. Calling it twice in one test would overwrite the first pointer and leak its
    // reference.
    IDirect3D9* make()
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        return d3d;
    }

    // Value initialisation leaves the other fields zero: no depth buffer, no multisampling, and
    // D3DFMT_UNKNOWN as the back buffer format, which CreateDevice replaces with the desktop's.
    static D3DPRESENT_PARAMETERS windowed(UINT w = 64, UINT h = 32)
    {
        D3DPRESENT_PARAMETERS p{};
        p.BackBufferWidth = w;
        p.BackBufferHeight = h;
        p.BackBufferCount = 1;
        p.SwapEffect = D3DSWAPEFFECT_FLIP;
        p.Windowed = 1;
        return p;
    }

    IDirect3D9* d3d = nullptr;
};

TEST_F(RuntimeTest, OnlyTheSdkVersionOfTheCallersMakesARuntime)
{
    EXPECT_EQ(Direct3DCreate9(31), nullptr);
    ASSERT_NE(make(), nullptr);
    // Creation leaves one reference, so AddRef returns 2 and Release returns 1, and that last one
    // stays for TearDown.
    EXPECT_EQ(d3d->AddRef(), 2u);
    EXPECT_EQ(d3d->Release(), 1u);
}

TEST_F(RuntimeTest, AdaptersReportTheirModesAndIdentity)
{
    make();
    ASSERT_EQ(d3d->GetAdapterCount(), 1u);
    D3DADAPTER_IDENTIFIER9 id{};
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    EXPECT_STREQ(id.Description, "Velmora software rasterizer");
    EXPECT_EQ(d3d->GetAdapterIdentifier(1, 0, &id), D3DERR_INVALIDCALL);
    // Valid mode indices run from 0 to n - 1, so n itself serves below as the first index that
    // must be refused.
    const UINT n = d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    EXPECT_GT(n, 10u);
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_A2R10G10B10), 0u);
    D3DDISPLAYMODE m{};
    ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_R5G6B5, 0, &m), D3D_OK);
    EXPECT_EQ(m.Format, D3DFMT_R5G6B5);
    EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, n, &m), D3DERR_INVALIDCALL);
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &m), D3D_OK);
    EXPECT_EQ(m.Width, 1920u);
    EXPECT_EQ(m.RefreshRate, 60u);
    D3DCAPS9 caps{};
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_HAL);
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_EQ(caps.MaxTextureBlendStages, 8u);
}

TEST_F(RuntimeTest, FormatChecksFollowTheConfiguration)
{
    make();
    struct Case {
        DWORD usage;
        D3DRESOURCETYPE type;
        D3DFORMAT format;
        HRESULT expected;
    };
    // Support depends on usage as well as format: P8 passes as a plain texture and fails as a
    // render target.
    const Case cases[] = {
        {0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_P8, D3D_OK},
        {0, D3DRTYPE_TEXTURE, D3DFMT_DXT1, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8, D3D_OK},
        {D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DFMT_P8, D3DERR_NOTAVAILABLE},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D24S8, D3D_OK},
        {D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DFMT_D15S1, D3DERR_NOTAVAILABLE},
        {0, D3DRTYPE_CUBETEXTURE, D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
        {0, D3DRTYPE_VERTEXBUFFER, D3DFMT_VERTEXDATA, D3D_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format), c.expected)
            << c.format;
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, 0), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R8G8B8, D3DFMT_R8G8B8, 0), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D16), D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DMULTISAMPLE_NONE, nullptr),
              D3D_OK);
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DMULTISAMPLE_2_SAMPLES, nullptr),
              D3DERR_NOTAVAILABLE);
    // The same query as the first row of the table except for the adapter number, so the different
    // error comes from the adapter being out of range.
    EXPECT_EQ(d3d->CheckDeviceFormat(3, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8),
              D3DERR_INVALIDCALL);
}

TEST_F(RuntimeTest, ScriptedAdaptersWithoutHalOfferOnlyRef)
{
    d3d9::Config c = d3d9::default_config();
    c.adapters[0].has_hal = false;
    c.adapters[0].hal_caps.DevCaps &= ~D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    // Copied after has_hal is cleared, so both adapters lack HAL; the desktop format set next
    // differs on the second one only.
    c.adapters.push_back(c.adapters[0]);
    c.adapters[1].desktop.Format = D3DFMT_R5G6B5;
    d3d9::set_config(c);
    make();
    EXPECT_EQ(d3d->GetAdapterCount(), 2u);
    D3DCAPS9 caps{};
    EXPECT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3DERR_NOTAVAILABLE);
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, 0), D3DERR_NOTAVAILABLE);
    D3DPRESENT_PARAMETERS p = windowed();
    IDirect3DDevice9* dev = nullptr;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &dev),
              D3DERR_NOTAVAILABLE);
    EXPECT_EQ(dev, nullptr);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_REF, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &dev), D3D_OK);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_X8R8G8B8); // windowed: the desktop format filled in
    dev->Release();
    // The second adapter's desktop is 16-bit.
    p = windowed();
    // p was started afresh because the first CreateDevice wrote X8R8G8B8 into it. Kept, that would
    // be an explicit request for a format other than this adapter's 16-bit desktop.
    ASSERT_EQ(d3d->CreateDevice(1, D3DDEVTYPE_REF, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &dev), D3D_OK);
    EXPECT_EQ(p.BackBufferFormat, D3DFMT_R5G6B5);
    dev->Release();
}

TEST_F(RuntimeTest, CreateDeviceRefusesBadParameters)
{
    make();
    // Lambdas without captures convert to plain function pointers, so each row can carry its own
    // edit of the parameters and flags.
    struct Case {
        const char* what;
        void (*change)(D3DPRESENT_PARAMETERS&, DWORD&);
    };
    const Case cases[] = {
        {"zero size", [](D3DPRESENT_PARAMETERS& p, DWORD&) { p.BackBufferWidth = 0; }},
        {"four back buffers", [](D3DPRESENT_PARAMETERS& p, DWORD&) { p.BackBufferCount = 4; }},
        {"no swap effect", [](D3DPRESENT_PARAMETERS& p, DWORD&) { p.SwapEffect = D3DSWAPEFFECT(0); }},
        {"full screen size not listed",
         [](D3DPRESENT_PARAMETERS& p, DWORD&) {
             // The size stays at windowed()'s 64 x 32, which is what makes this mode unlisted; the
             // format is filled in so that it is not the reason for refusal.
             p.Windowed = 0;
             p.BackBufferFormat = D3DFMT_X8R8G8B8;
         }},
        {"windowed in another format", [](D3DPRESENT_PARAMETERS& p, DWORD&) { p.BackBufferFormat = D3DFMT_R5G6B5; }},
        {"unknown depth format",
         [](D3DPRESENT_PARAMETERS& p, DWORD&) {
             // The depth format counts only when the automatic depth buffer is enabled, so both
             // fields must change.
             p.EnableAutoDepthStencil = 1;
             p.AutoDepthStencilFormat = D3DFMT_D15S1;
         }},
        {"multisampling", [](D3DPRESENT_PARAMETERS& p, DWORD&) { p.MultiSampleType = D3DMULTISAMPLE_2_SAMPLES; }},
        {"two vertex processing kinds",
         [](D3DPRESENT_PARAMETERS&, DWORD& f) {
             f = D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING;
         }},
        {"pure software device", [](D3DPRESENT_PARAMETERS&, DWORD& f) { f |= D3DCREATE_PUREDEVICE; }},
    };
    for (const Case& c : cases) {
        // Parameters and flags start valid for every case, so one case's change cannot cause the
        // next one's refusal.
        D3DPRESENT_PARAMETERS p = windowed();
        DWORD flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        c.change(p, flags);
        // A non-null marker that is never dereferenced: only a call that writes null on failure
        // can pass the check below, which a null start would not show.
        IDirect3DDevice9* dev = reinterpret_cast<IDirect3DDevice9*>(1);
        EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, flags, &p, &dev), D3DERR_INVALIDCALL) << c.what;
        EXPECT_EQ(dev, nullptr) << c.what;
    }
    // A listed full-screen mode works, with its refresh rate or 0.
    D3DPRESENT_PARAMETERS p = windowed(1024, 768);
    p.Windowed = 0;
    p.BackBufferFormat = D3DFMT_R5G6B5;
    p.FullScreen_RefreshRateInHz = 75;
    IDirect3DDevice9* dev = nullptr;
    // Mixed vertex processing is what allows the switch to software processing further down.
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, &dev), D3D_OK);
    D3DDISPLAYMODE m{};
    ASSERT_EQ(dev->GetDisplayMode(0, &m), D3D_OK);
    EXPECT_EQ(m.Width, 1024u);
    EXPECT_EQ(m.RefreshRate, 75u);
    EXPECT_EQ(dev->SetSoftwareVertexProcessing(1), D3D_OK);
    EXPECT_EQ(dev->GetSoftwareVertexProcessing(), 1);
    dev->Release();
}

TEST_F(RuntimeTest, ScriptedCreateDeviceFailureComesOnce)
{
    make();
    // Queued for one call: the first CreateDevice returns it, and the second, with the same
    // arguments, succeeds.
    d3d9::script_failure(d3d9::Call::CreateDevice, D3DERR_NOTAVAILABLE);
    D3DPRESENT_PARAMETERS p = windowed();
    IDirect3DDevice9* dev = nullptr;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &dev),
              D3DERR_NOTAVAILABLE);
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &p, &dev), D3D_OK);
    // The scripted failure counts as a call too, hence 2.
    EXPECT_EQ(d3d9::call_count(d3d9::Call::CreateDevice), 2);
    dev->Release();
}

TEST(ErrorNames, SymbolicNamesOfResults)
{
    EXPECT_STREQ(DXGetErrorString(D3DERR_DEVICELOST), "D3DERR_DEVICELOST");
    EXPECT_STREQ(DXGetErrorString(D3DERR_DEVICENOTRESET), "D3DERR_DEVICENOTRESET");
    EXPECT_STREQ(DXGetErrorString(D3DERR_INVALIDCALL), "D3DERR_INVALIDCALL");
    EXPECT_STREQ(DXGetErrorString(D3DERR_DRIVERINTERNALERROR), "D3DERR_DRIVERINTERNALERROR");
    EXPECT_STREQ(DXGetErrorString(E_OUTOFMEMORY), "E_OUTOFMEMORY");
    // D3D_OK and S_OK are both zero, so one name has to stand for the two.
    EXPECT_STREQ(DXGetErrorString(D3D_OK), "S_OK");
    EXPECT_STREQ(DXGetErrorString(HRESULT(0x80001234u)), "Unknown");
    // HRESULT is signed, so the cast lets the failure codes, whose top bit is set, compare with
    // unsigned literals.
    EXPECT_EQ(uint32_t(D3DERR_INVALIDCALL), 0x8876086Cu);
    EXPECT_EQ(uint32_t(D3DERR_DEVICELOST), 0x88760868u);
}

} // namespace
