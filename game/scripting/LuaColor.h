/*
 * A small value type that scripts can copy and compare byte by byte; by default it is opaque
 * black.
 */
#pragma once
// The scripts' colour: four bytes, alpha first.
#include <cstdint>

namespace tovak::popcap_game {

class LuaColor {
public:
    LuaColor() = default;
    // Alpha comes last here although it is stored first. The casts keep the low eight bits without
    // clamping: 256 becomes 0, 300 becomes 44 and -1 becomes 255.
    LuaColor(int red, int green, int blue, int alpha = 255)
        : alpha_(static_cast<uint8_t>(alpha)), red_(static_cast<uint8_t>(red)), green_(static_cast<uint8_t>(green)),
          blue_(static_cast<uint8_t>(blue))
    {}

    int alpha() const { return alpha_; }
    int red() const { return red_; }
    int green() const { return green_; }
    int blue() const { return blue_; }

    bool operator==(const LuaColor&) const = default;

private:
    uint8_t alpha_ = 255;
    uint8_t red_ = 0;
    uint8_t green_ = 0;
    uint8_t blue_ = 0;
};

} // namespace tovak::popcap_game
