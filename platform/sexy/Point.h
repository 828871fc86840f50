/*
 * Adds, subtracts and compares coordinate pairs; the operators return a new value and leave both
 * operands alone, and a default-made point is (0, 0).
 */
#pragma once
// A point of two coordinates.

namespace Sexy {

template <typename T>
struct TPoint {
    TPoint() = default;
    TPoint(T x, T y) : mX(x), mY(y) {}
    bool operator==(const TPoint&) const = default;
    TPoint operator+(const TPoint& o) const { return TPoint(mX + o.mX, mY + o.mY); }
    TPoint operator-(const TPoint& o) const { return TPoint(mX - o.mX, mY - o.mY); }

    T mX = 0;
    T mY = 0;
};

using Point = TPoint<int>;
using FPoint = TPoint<double>;

} // namespace Sexy
