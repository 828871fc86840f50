#pragma once
// The scripts' rectangle: a corner and a size in floats.
#include "tovak/Dimensions2.h"
#include "tovak/Point2.h"

namespace tovak::popcap_game {

class LuaRectangle {
public:
    LuaRectangle() = default;
    LuaRectangle(float x, float y, float width, float height) : x_(x), y_(y), width_(width), height_(height) {}

    float x() const { return x_; }
    float y() const { return y_; }
    float width() const { return width_; }
    float height() const { return height_; }
    void set_x(float v) { x_ = v; }
    void set_y(float v) { y_ = v; }
    void set_width(float v) { width_ = v; }
    void set_height(float v) { height_ = v; }

    // The left and top edges are inside, the right and bottom ones outside.
    bool inside(const math::Point2<float>& p) const;
    math::Point2<float> position() const { return {x_, y_}; }
    // The size rounded half away from zero.
    math::Dimensions2<int> dimensions() const;

    bool operator==(const LuaRectangle&) const = default;

private:
    float x_ = 0;
    float y_ = 0;
    float width_ = 0;
    float height_ = 0;
};

} // namespace tovak::popcap_game
