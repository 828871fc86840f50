#pragma once
#include <cstdint>

namespace tovak::g {

// A pixel position.
struct Point {
    int32_t x = 0;
    int32_t y = 0;
};

} // namespace tovak::g
