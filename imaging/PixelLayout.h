#pragma once
// The channel layout of each direct-colour pixel type, in the imaging library's namespace.
#include "imaging/PixelFormat.h"
#include "pixels/PixelLayout.h"

namespace tovak::g {

using pixels::bit_mask;
using pixels::PixelLayout;

} // namespace tovak::g
