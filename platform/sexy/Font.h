#pragma once
// A font: metrics in pixels and the drawing of a string at a baseline point. Text is a wide
// string of character codes. A character's width is the distance the pen moves for it; with a
// previous character it includes the kerning between the two. The width of a string is the sum
// of its characters' widths, each kerned after the one before it, so that a string drawn in two
// parts lines up with the string drawn whole.
#include <string>

#include "sexy/Color.h"
#include "sexy/Rect.h"

namespace Sexy {

class Graphics;

class Font {
public:
    Font() = default;
    virtual ~Font();
    Font(const Font&) = default;
    Font& operator=(const Font&) = default;

    virtual int GetAscent() const { return mAscent; }                       // the baseline below the line's top
    virtual int GetHeight() const { return mHeight; }                       // the line's height
    virtual int GetLineSpacingOffset() const { return mLineSpacingOffset; } // extra space between lines
    int GetLineSpacing() const { return GetHeight() + GetLineSpacingOffset(); }

    // The width of ch after prev; 0 for prev means no previous character.
    virtual int CharWidthKern(wchar_t ch, wchar_t prev) const = 0;
    virtual int CharWidth(wchar_t ch) const { return CharWidthKern(ch, 0); }
    virtual int StringWidth(const std::wstring& text) const;
    // Whether the font has a shape for the character; a font that draws every character says yes.
    virtual bool HasGlyph(wchar_t) const { return true; }
    // The pen's advance over the string, kerning inside it included; for these fonts the same as
    // its width.
    int KernedAdvance(const std::wstring& text) const { return StringWidth(text); }

    // Draws the string with its baseline starting at (x, y), in the graphics' translation, in the
    // colour (the graphics' colour and colourising are not used), inside the graphics' clip and,
    // unless it is empty, the clip rectangle (in destination pixels, like the graphics' clip).
    virtual void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                            const Rect& clipRect) = 0;

    int mAscent = 0;
    int mHeight = 0;
    int mLineSpacingOffset = 0;
};

} // namespace Sexy
