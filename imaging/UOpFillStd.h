#pragma once
#include <cstdint>

#include "imaging/UOp.h"

namespace tovak::g {

// Fills its rectangle with one raw pixel value of the target's format.
class UOpFillStd : public UOp {
public:
    TOVAK_G_OP_ALL_FORMATS

    uint32_t colour = 0;
};

} // namespace tovak::g
