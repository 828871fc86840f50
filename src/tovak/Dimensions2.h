#pragma once
// A size over int or float: x is the width, y the height.
namespace tovak::math {

template <class T>
class Dimensions2 {
public:
    constexpr Dimensions2() = default;
    constexpr Dimensions2(T width, T height) : width_(width), height_(height) {}

    constexpr T width() const { return width_; }
    constexpr T height() const { return height_; }
    constexpr T x() const { return width_; }
    constexpr T y() const { return height_; }
    // Each setter answers the object itself, so that calls chain.
    constexpr Dimensions2& set_width(T v)
    {
        width_ = v;
        return *this;
    }
    constexpr Dimensions2& set_height(T v)
    {
        height_ = v;
        return *this;
    }

    constexpr bool operator==(const Dimensions2&) const = default;

private:
    T width_{};
    T height_{};
};

} // namespace tovak::math
