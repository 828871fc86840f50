#pragma once
// Private to imaging/: the shared row loops, seen as tovak::g::plain by the operations.
#include "imaging/PixelLayout.h"
#include "pixels/PixelRules.h"

namespace tovak::g {

namespace plain = pixels::plain;

} // namespace tovak::g
