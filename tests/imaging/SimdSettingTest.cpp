#include "support/TestSupport.h"

#include "imaging/PixelKernels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The one SIMD setting forces the plain pixel kernels; the programmatic switch still chooses. Runs
// in a child so that the setting is seen before the first use of the kernels.
TEST(SimdSetting, PlainForcesThePlainPixelKernels)
{
    EXPECT_EQ(testsupport::run_in_child([] {
                  ::setenv("VELMORA_SIMD", "plain", 1);
                  if (std::string(tovak::g::pixel_kernels().name) != "plain")
                      return 1;
                  tovak::g::set_simd_kernels_enabled(true);
                  const tovak::g::PixelKernels* simd = tovak::g::simd_pixel_kernels();
                  return &tovak::g::pixel_kernels() == (simd ? simd : &tovak::g::plain_pixel_kernels()) ? 0 : 2;
              }),
              0);
}

} // namespace
