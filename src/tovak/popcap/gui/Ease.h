#pragma once
// Easing curves over x in 0..1, in single precision (0 linear, 1-3 quadratic, 4-6 cubic,
// 7-9 quartic, 10-12 sine, 13-15 circular: in, out, in-out). Other kinds are linear.
namespace tovak::popcap {

float ease(float x, int kind);
float ease_in_out(float x, int kind_in, int kind_out);

} // namespace tovak::popcap
