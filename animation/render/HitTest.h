#pragma once
// The animation's point hit test: precise through picking, or by drawing the animation into a 2x2
// render target of the current renderer (cleared before every test) and reading its pixel.
#include "animation/Model.h"

namespace tovak::popcap::a3d {

// Non-zero when the point (in the animation's own 2-D space) is covered: -1 for a precise hit, the
// packed colour (ARGB) drawn there otherwise. 0 outside the bounds and without a renderer.
int hit_test(Animation& animation, float x, float y, float t, float scale, bool precise);
// Releases the render target (the application calls it before its renderer goes).
void release_hit_test_target();

} // namespace tovak::popcap::a3d
