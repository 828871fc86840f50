#pragma once
// What an image font reads from its description file (FONT_FORMAT.md): metrics and glyphs in the
// pixels of the page images, before the font's scale is applied.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sexy/MemoryImage.h"

namespace Sexy {

struct ImageFontGlyph {
    int mPage = 0;
    Rect mRect;       // in the page
    int mOffsetX = 0; // the rectangle's top-left corner from the pen at the line's top
    int mOffsetY = 0;
    int mAdvance = 0;
};

// Glyphs and kerning pairs that take the place of the untagged ones while the font holds the tag.
struct ImageFontTagged {
    std::string mTag;
    std::unordered_map<uint32_t, ImageFontGlyph> mGlyphs;
    std::unordered_map<uint64_t, int> mKerning;
};

struct ImageFontData {
    bool mInitialized = false; // the file was read whole and every page loaded
    std::string mError;        // why not, with the line number where there is one

    int mHeight = 0;
    int mAscent = 0;
    int mLineSpacingOffset = 0;
    double mScale = 1;
    std::vector<std::unique_ptr<MemoryImage>> mPages;
    std::unordered_map<uint32_t, ImageFontGlyph> mGlyphs;
    std::unordered_map<uint64_t, int> mKerning; // KerningKey(first, second) -> amount
    std::vector<ImageFontTagged> mTagged;       // in the order of the file

    static uint64_t KerningKey(uint32_t first, uint32_t second) { return uint64_t(first) << 32 | second; }
    const ImageFontGlyph* Glyph(uint32_t code) const;
    int Kerning(uint32_t first, uint32_t second) const; // 0 for a pair without an entry
};

// Reads the description file and its pages through the framework's file reader. Never null; the
// result is not initialised when the file could not be read or holds an error.
std::shared_ptr<ImageFontData> LoadImageFontData(const std::string& path);

} // namespace Sexy
