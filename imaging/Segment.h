#pragma once

namespace tovak::g {

// The end points of a line in pixel coordinates.
struct Segment {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

} // namespace tovak::g
