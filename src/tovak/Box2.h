#pragma once
// A box given by the position of its top-left corner and its size; the scene support reads and makes
// it by its two corners (left, top, right, bottom), whose width is right - left.
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

namespace tovak::math {

template <class T>
class Box2 {
public:
    constexpr Box2() = default;
    constexpr Box2(const Point2<T>& position, const Dimensions2<T>& dimensions)
        : position_(position), dimensions_(dimensions)
    {}
    constexpr Box2(T x, T y, T width, T height) : position_(x, y), dimensions_(width, height) {}
    static constexpr Box2 from_corners(T left, T top, T right, T bottom)
    {
        return Box2(left, top, right - left, bottom - top);
    }

    constexpr const Point2<T>& position() const { return position_; }
    constexpr const Dimensions2<T>& dimensions() const { return dimensions_; }
    constexpr T x() const { return position_.x(); }
    constexpr T y() const { return position_.y(); }
    constexpr T width() const { return dimensions_.width(); }
    constexpr T height() const { return dimensions_.height(); }
    constexpr T left() const { return position_.x(); }
    constexpr T top() const { return position_.y(); }
    constexpr T right() const { return position_.x() + dimensions_.width(); }
    constexpr T bottom() const { return position_.y() + dimensions_.height(); }

    constexpr bool operator==(const Box2&) const = default;

private:
    Point2<T> position_;
    Dimensions2<T> dimensions_;
};

} // namespace tovak::math
