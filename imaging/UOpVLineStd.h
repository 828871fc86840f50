#pragma once
#include <cstdint>

#include "imaging/Point.h"
#include "imaging/UOp.h"

namespace tovak::g {

// The vertical twin of UOpHLineStd, drawn downwards (upwards when length < 0). The value is written raw.
class UOpVLineStd : public UOp {
public:
    TOVAK_G_OP_ALL_FORMATS

    uint32_t colour = 0;
    Point start;
    int32_t length = 0;
    uint32_t pattern = 0xFFFFFFFFu;
};

} // namespace tovak::g
