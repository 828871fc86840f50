#pragma once
#include <cstdint>

#include "imaging/Point.h"
#include "imaging/UOp.h"

namespace tovak::g {

// A horizontal run of |length| + 1 pixels from start (leftwards when length < 0); a pixel is set
// only where its bit of the pattern, anchored at the start and repeated every 32 pixels, is 1. The value is written raw.
class UOpHLineStd : public UOp {
public:
    TOVAK_G_OP_ALL_FORMATS

    uint32_t colour = 0;
    Point start;
    int32_t length = 0;
    uint32_t pattern = 0xFFFFFFFFu;
};

} // namespace tovak::g
