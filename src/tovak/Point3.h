#pragma once
// A position in space over int or float.
namespace tovak::math {

template <class T>
class Point3 {
public:
    constexpr Point3() = default;
    constexpr Point3(T x, T y, T z) : x_(x), y_(y), z_(z) {}

    constexpr T x() const { return x_; }
    constexpr T y() const { return y_; }
    constexpr T z() const { return z_; }
    // Each setter answers the object itself, so that calls chain.
    constexpr Point3& set_x(T v)
    {
        x_ = v;
        return *this;
    }
    constexpr Point3& set_y(T v)
    {
        y_ = v;
        return *this;
    }
    constexpr Point3& set_z(T v)
    {
        z_ = v;
        return *this;
    }

    constexpr bool operator==(const Point3&) const = default;

private:
    T x_{};
    T y_{};
    T z_{};
};

} // namespace tovak::math
