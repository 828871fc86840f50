#pragma once
// Small numeric helpers.
namespace tovak::math {

// Rounds half away from zero.
inline int round_to_int(float v) { return static_cast<int>(v >= 0.0f ? v + 0.5f : v - 0.5f); }

} // namespace tovak::math
