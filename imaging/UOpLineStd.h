#pragma once
#include <cstdint>

#include "imaging/Segment.h"
#include "imaging/UOp.h"

namespace tovak::g {

// A line between two points of any direction, stepped along its major axis; the pattern is kept
// with the operation but every pixel of the line is drawn. The value is written raw.
class UOpLineStd : public UOp {
public:
    TOVAK_G_OP_ALL_FORMATS

    uint32_t colour = 0;
    Segment segment;
    uint32_t pattern = 0xFFFFFFFFu;
};

} // namespace tovak::g
