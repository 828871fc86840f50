#pragma once
// Widening and narrowing of colour channels, in the imaging library's namespace.
#include "pixels/ChannelScale.h"

namespace tovak::g {

using pixels::make_scale_table;
using pixels::scale_channel;
using pixels::scale_table;

} // namespace tovak::g
