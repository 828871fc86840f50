#pragma once
// A rectangle of position and size; it holds the points x <= px < x + width, y <= py < y + height.
#include <algorithm>

namespace Sexy {

template <typename T>
struct TRect {
    TRect() = default;
    TRect(T x, T y, T width, T height) : mX(x), mY(y), mWidth(width), mHeight(height) {}

    bool operator==(const TRect&) const = default;

    bool Contains(T x, T y) const { return x >= mX && x < mX + mWidth && y >= mY && y < mY + mHeight; }
    bool Intersects(const TRect& o) const
    {
        return o.mX < mX + mWidth && mX < o.mX + o.mWidth && o.mY < mY + mHeight && mY < o.mY + o.mHeight;
    }
    // The common part; an empty rectangle (width or height 0) when there is none.
    TRect Intersection(const TRect& o) const
    {
        T x1 = std::max(mX, o.mX), y1 = std::max(mY, o.mY);
        T x2 = std::min(mX + mWidth, o.mX + o.mWidth), y2 = std::min(mY + mHeight, o.mY + o.mHeight);
        if (x2 <= x1 || y2 <= y1)
            return TRect(x1, y1, 0, 0);
        return TRect(x1, y1, x2 - x1, y2 - y1);
    }
    TRect Offset(T dx, T dy) const { return TRect(mX + dx, mY + dy, mWidth, mHeight); }
    bool IsEmpty() const { return mWidth <= 0 || mHeight <= 0; }

    T mX = 0;
    T mY = 0;
    T mWidth = 0;
    T mHeight = 0;
};

using Rect = TRect<int>;
using FRect = TRect<double>;

} // namespace Sexy
