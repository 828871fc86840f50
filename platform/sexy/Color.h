#pragma once
// A colour of four channels 0..255, and its packed A8R8G8B8 form (alpha << 24 | red << 16 |
// green << 8 | blue), the form of pixels and vertices.
#include <cstdint>

namespace Sexy {

class Color {
public:
    Color() = default; // opaque black
    Color(int red, int green, int blue, int alpha = 255) : mRed(red), mGreen(green), mBlue(blue), mAlpha(alpha) {}
    // From the packed form; alpha included.
    static Color FromInt(uint32_t argb)
    {
        return Color(int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF), int(argb >> 24));
    }

    // The packed form; each channel is clamped to 0..255 first.
    uint32_t ToInt() const;

    int GetRed() const { return mRed; }
    int GetGreen() const { return mGreen; }
    int GetBlue() const { return mBlue; }
    int GetAlpha() const { return mAlpha; }

    bool operator==(const Color& o) const = default;

    static const Color Black;
    static const Color White;

    int mRed = 0;
    int mGreen = 0;
    int mBlue = 0;
    int mAlpha = 255;
};

} // namespace Sexy
