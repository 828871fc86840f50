#pragma once
// The process-wide generator of floats in [0, 1) used by particle-like screen effects: two
// multiplicative congruential generators started at 11 and 21. Main thread only.
namespace tovak::g {

float random_float();
void reset_random_float(); // back to the start state (tests)

} // namespace tovak::g
