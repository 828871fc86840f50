#include "support/TestSupport.h"

#include "imaging/PixelKernels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The one SIMD setting forces the plain pixel kernels; the programmatic switch still chooses. The
// setting is read at the kernels' first use, so the check runs in a fresh process of this test
// binary started with the setting (a forked child would inherit the choice its parent made).
TEST(SimdSetting, PlainForcesThePlainPixelKernels)
{
    if (std::getenv("VELMORA_SIMD_SETTING_CHILD")) {
        ASSERT_EQ(std::string(tovak::g::pixel_kernels().name), "plain");
        tovak::g::set_simd_kernels_enabled(true);
        const tovak::g::PixelKernels* simd = tovak::g::simd_pixel_kernels();
        EXPECT_EQ(&tovak::g::pixel_kernels(), simd ? simd : &tovak::g::plain_pixel_kernels());
        return;
    }
    EXPECT_EQ(testsupport::run_program("/proc/self/exe", {"--gtest_filter=SimdSetting.PlainForcesThePlainPixelKernels"},
                                       {"VELMORA_SIMD=plain", "VELMORA_SIMD_SETTING_CHILD=1"}),
              0);
}

} // namespace
