#pragma once
// An offset over int or float.
namespace tovak::math {

template <class T>
class Vector2 {
public:
    constexpr Vector2() = default;
    constexpr Vector2(T x, T y) : x_(x), y_(y) {}

    constexpr T x() const { return x_; }
    constexpr T y() const { return y_; }

    constexpr bool operator==(const Vector2&) const = default;

private:
    T x_{};
    T y_{};
};

} // namespace tovak::math
