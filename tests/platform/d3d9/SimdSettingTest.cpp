#include "support/TestSupport.h"

#include "d3d9/Control.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// The one SIMD setting forces the plain span kernels; the programmatic switch still chooses. Runs
// in a child so that the setting is seen before the first use of the rasterizer.
TEST(SimdSetting, PlainForcesThePlainRasterKernels)
{
    EXPECT_EQ(testsupport::run_in_child([] {
                  ::setenv("VELMORA_SIMD", "plain", 1);
                  if (std::string(d3d9::raster_backend()) != "plain")
                      return 1;
                  const std::string best = d3d9::raster_backends().front();
                  return d3d9::set_raster_backend(best) && d3d9::raster_backend() == best ? 0 : 2;
              }),
              0);
}

} // namespace
