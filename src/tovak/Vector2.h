#pragma once
// An offset over int or float.
#include "tovak/Point2.h"

namespace tovak::math {

template <class T>
class Vector2 {
public:
    constexpr Vector2() = default;
    constexpr Vector2(T x, T y) : x_(x), y_(y) {}
    // The offset from one position to another (to - from).
    constexpr Vector2(const Point2<T>& from, const Point2<T>& to) : x_(to.x() - from.x()), y_(to.y() - from.y()) {}

    constexpr T x() const { return x_; }
    constexpr T y() const { return y_; }
    // Each setter answers the object itself, so that calls chain.
    constexpr Vector2& set_x(T v)
    {
        x_ = v;
        return *this;
    }
    constexpr Vector2& set_y(T v)
    {
        y_ = v;
        return *this;
    }

    constexpr bool operator==(const Vector2&) const = default;

private:
    T x_{};
    T y_{};
};

} // namespace tovak::math
