#pragma once
// A position over int or float.
namespace tovak::math {

template <class T>
class Point2 {
public:
    constexpr Point2() = default;
    constexpr Point2(T x, T y) : x_(x), y_(y) {}

    constexpr T x() const { return x_; }
    constexpr T y() const { return y_; }
    // Each setter answers the object itself, so that calls chain.
    constexpr Point2& set_x(T v)
    {
        x_ = v;
        return *this;
    }
    constexpr Point2& set_y(T v)
    {
        y_ = v;
        return *this;
    }

    constexpr bool operator==(const Point2&) const = default;

private:
    T x_{};
    T y_{};
};

} // namespace tovak::math
