#pragma once
#include "imaging/Op.h"

namespace tovak::g {

// An operation on one image.
class UOp : public Op {};

} // namespace tovak::g
