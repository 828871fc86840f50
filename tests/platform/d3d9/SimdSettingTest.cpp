#include "support/TestSupport.h"

#include "d3d9/Control.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The one SIMD setting forces the plain span kernels; the programmatic switch still chooses. The
// setting is read at the rasterizer's first use, so the check runs in a fresh process of this test
// binary started with the setting (a forked child would inherit the choice its parent made).
TEST(SimdSetting, PlainForcesThePlainRasterKernels)
{
    if (std::getenv("VELMORA_SIMD_SETTING_CHILD")) {
        ASSERT_EQ(std::string(d3d9::raster_backend()), "plain");
        const std::string best = d3d9::raster_backends().front();
        ASSERT_TRUE(d3d9::set_raster_backend(best));
        EXPECT_EQ(d3d9::raster_backend(), best);
        return;
    }
    EXPECT_EQ(testsupport::run_program("/proc/self/exe",
                                       {"--gtest_filter=SimdSetting.PlainForcesThePlainRasterKernels"},
                                       {"VELMORA_SIMD=plain", "VELMORA_SIMD_SETTING_CHILD=1"}),
              0);
}

} // namespace
