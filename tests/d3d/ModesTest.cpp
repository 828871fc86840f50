// Start-up, enumeration, device-mode choice, result checks and format names.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "D3dFixture.h"
#include "d3d/excd3d.h"
#include "support/TestSupport.h"
#include "tovak/File.h"

using namespace tovak::g::d3d;

namespace {

// Runs the Direct3D layer's start-up on a scripted adapter and checks what it lists, which device
// mode a request leads to and what it logs. start() has to come before the lists are read or a
// mode is created. A DeviceModeRequest then goes through DeviceMode::create, which fills in the
// mode's fields or throws. The result checks and format names at the end need no start-up.
class ModesTest : public d3dtest::D3dTest {};

// Works on a DeviceMode of its own, so a failing request cannot disturb a mode the calling test
// holds.
std::string error_of(const DeviceModeRequest& rq)
{
    try {
        DeviceMode m;
        m.create(rq);
    } catch (const tovak::Exception& e) {
        return e.what();
    }
    return "";
}

TEST_F(ModesTest, HalWithTransformAndLightingListsAllKindsBestFirst)
{
    start();
    ASSERT_EQ(adapters().size(), 1u);
    std::vector<int32_t> kinds;
    for (const auto& d : adapters()[0]->devices)
        kinds.push_back(d->kind);
    EXPECT_EQ(kinds, (std::vector<int32_t>{2, 3, 1, 0}));
    EXPECT_EQ(adapters()[0]->modes.size(), 4u);
    // The software-vertex-processing entry does not claim hardware T&L.
    EXPECT_FALSE(adapters()[0]->find_device(kind_hal_software_vp)->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
}

TEST_F(ModesTest, FullScreenRequestPicksFormatRefreshAndDevice)
{
    start();
    DeviceModeRequest rq;
    rq.width = 1024;
    rq.height = 768;
    rq.pixel_format_class = 3;
    rq.refresh_class = 1;
    rq.depth_class = 1;
    DeviceMode m;
    m.create(rq);
    EXPECT_EQ(m.refresh_rate, 75u);
    EXPECT_EQ(m.format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(m.device_kind, kind_hal_mixed_vp);
    EXPECT_EQ(m.depth_format, D3DFMT_D16); // first of depth class 1 that the adapter has

    // m still holds 75 from the first create, so this call must overwrite the rate with 0 and not
    // just leave it alone.
    rq.refresh_class = 0;
    m.create(rq);
    EXPECT_EQ(m.refresh_rate, 0u);

    rq.depth_class = 2;
    rq.stencil_class = 3; // D24S8 only
    m.create(rq);
    EXPECT_EQ(m.depth_format, D3DFMT_D24S8);

    rq.device_type = 4;
    m.create(rq);
    EXPECT_EQ(m.device_kind, kind_ref);
}

TEST_F(ModesTest, RequestsThatNoDeviceFitsRaise)
{
    start();
    DeviceModeRequest rq;
    rq.pixel_format_class = 3;
    rq.width = 1600;
    rq.height = 1200;
    EXPECT_EQ(error_of(rq), "d3d::DeviceMode::create. No one valid Direct3D devices can be found.");
    // Back to the size that the full-screen test gets a mode for, so the pixel format class alone
    // makes this request fail.
    rq.width = 1024;
    rq.height = 768;
    rq.pixel_format_class = 2; // the adapter lists no 16-bit modes
    EXPECT_EQ(error_of(rq), "d3d::DeviceMode::create. No one valid Direct3D devices can be found.");
    rq.pixel_format_class = 3;
    // Adapters count from 0 and the scripted set has one, so 1 is the first number out of range.
    rq.adapter = 1;
    EXPECT_EQ(error_of(rq), "d3d::DeviceMode::create. Invalid adapter number.");
}

TEST_F(ModesTest, AdapterWithoutHalKeepsOnlyRefAndWindowedRequestsSelectIt)
{
    d3d9::AdapterConfig a = d3dtest::scripted_adapter();
    a.has_hal = false;
    start(a);
    ASSERT_EQ(adapters()[0]->devices.size(), 1u);
    DeviceModeRequest rq;
    rq.full_screen = 0;
    rq.depth_class = 0;
    DeviceMode m;
    m.create(rq);
    EXPECT_EQ(m.device_kind, kind_ref);
    EXPECT_EQ(m.format, D3DFMT_X8R8G8B8); // the desktop's
    EXPECT_EQ(m.depth_format, D3DFMT_UNKNOWN);
}

TEST_F(ModesTest, ModeQueries)
{
    start();
    EXPECT_TRUE(mode_exists(1280, 720));
    EXPECT_FALSE(mode_exists(1280, 768));
    UINT w = 1280, h = 1024;
    find_mode_by_aspect(w, h, 800, 600, 4.0f / 3.0f);
    EXPECT_EQ(w, 800u);
    EXPECT_EQ(h, 600u);
    // 1024x700 is not 4:3 itself; the answer 1024x768 is, with the width kept and the height above
    // the one asked for.
    w = 1600, h = 1200;
    find_mode_by_aspect(w, h, 1024, 700, 4.0f / 3.0f); // 1280x720 is not 4:3
    EXPECT_EQ(w, 1024u);
    EXPECT_EQ(h, 768u);
}

TEST_F(ModesTest, InitWritesItsTraceToTheLayersOwnLog)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("d3d.log");
    d3d_log_stream().buffer()->set_file(path, tovak::file_write | tovak::file_create);
    start();
    d3d_log_stream().flush();
    const std::string text = testsupport::read_file(path);
    // rfind with position 0 can match only at the very start, so nothing may stand in the file
    // before the begin line.
    EXPECT_EQ(text.rfind("--- begin d3d::init() ---", 0), 0u) << text.substr(0, 200);
    EXPECT_NE(text.find("mode 1: 1024x768xD3DFMT_X8R8G8B8@60"), std::string::npos);
    EXPECT_NE(text.find("--- end d3d::init() ---"), std::string::npos);
    log_message("%s", std::string(2000, 'x').c_str());
    d3d_log_stream().flush();
    EXPECT_NE(testsupport::read_file(path).find("too long message"), std::string::npos);
    // Points the stream away from the temporary directory while dir still exists. The checks above
    // are EXPECTs, which do not leave the test on failure, so this line is still reached.
    d3d_log_stream().buffer()->set_file("d3d.log", tovak::file_write | tovak::file_create);
}

TEST(CheckRes, PassesSuccessAndDeviceStatesAndRaisesTheRest)
{
    // Four of these are failure codes, yet they come back unchanged: a caller has to look at the
    // returned value, as no exception does not mean success.
    for (HRESULT ok :
         {D3D_OK, S_FALSE, D3DERR_DRIVERINTERNALERROR, D3DERR_DEVICELOST, D3DERR_DEVICENOTRESET, D3DERR_INVALIDCALL})
        EXPECT_EQ(check_res(ok), ok);
    try {
        check_res(D3DERR_OUTOFVIDEOMEMORY);
        FAIL() << "no exception";
    } catch (const ExcD3d& e) {
        EXPECT_EQ(e.result(), D3DERR_OUTOFVIDEOMEMORY);
        EXPECT_STREQ(e.what(), "D3DERR_OUTOFVIDEOMEMORY");
    }
}

TEST(FormatName, NamesBlanksAndNumbers)
{
    EXPECT_STREQ(format_name(D3DFMT_X8R8G8B8), "D3DFMT_X8R8G8B8");
    EXPECT_STREQ(format_name(D3DFMT_DXT3), "D3DFMT_DXT3");
    // A8 and L8 come with a trailing blank, which the comparison counts, so code that matches
    // these names must include it.
    EXPECT_STREQ(format_name(D3DFMT_A8), "D3DFMT_A8 ");
    EXPECT_STREQ(format_name(D3DFMT_L8), "D3DFMT_L8 ");
    EXPECT_STREQ(format_name(D3DFORMAT(123456)), "123456");
}

} // namespace
