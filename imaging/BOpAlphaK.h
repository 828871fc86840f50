#pragma once
#include <cstdint>

#include "imaging/BOp.h"

namespace tovak::g {

// Mixes the source into the target with one constant alpha (0 keeps the target, 255 replaces it).
class BOpAlphaK : public BOp {
public:
    TOVAK_G_OP_ALL_FORMATS

    uint32_t alpha = 0;
};

} // namespace tovak::g
