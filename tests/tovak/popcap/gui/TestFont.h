#pragma once
// A font of fixed metrics (every character 10 px wide, height 20, ascent 16) that records what
// it is asked to draw instead of drawing.
#include "sexy/Font.h"

#include <string>
#include <vector>

namespace guitest {

struct DrawnText {
    int x, y;
    std::wstring text;
    Sexy::Color color;
};

class TestFont : public Sexy::Font {
public:
    explicit TestFont(int char_width = 10, int height = 20, int ascent = 16) : char_width(char_width)
    {
        mHeight = height;
        mAscent = ascent;
    }
    int CharWidthKern(wchar_t, wchar_t) const override { return char_width; }
    void DrawString(Sexy::Graphics*, int x, int y, const std::wstring& text, const Sexy::Color& color,
                    const Sexy::Rect&) override
    {
        drawn.push_back({x, y, text, color});
    }
    int char_width;
    std::vector<DrawnText> drawn;
};

} // namespace guitest
