#pragma once
#include "imaging/Op.h"

namespace tovak::g {

// An operation that reads a source image into the target. The loop writes as many columns and rows
// as the source rectangle has, at the destination rectangle's left and top.
class BOp : public Op {
public:
    Image* source = nullptr;
    Rect* source_rect = nullptr;
};

} // namespace tovak::g
