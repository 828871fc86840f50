#pragma once
// A font drawn from glyph pictures on page images, described by a font description file
// (FONT_FORMAT.md). Metrics and drawing are the file's, multiplied by the font's scale factor and
// rounded per character. Glyphs are drawn through the graphics, colourised by the string's colour.
// A character the font has no glyph for takes no space and draws nothing; the first time a font is
// asked to draw it, the missing-glyph notice is told.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sexy/Font.h"
#include "sexy/ImageFontData.h"

namespace Sexy {

class SexyAppBase;

// Told once for each font and character when a string drawn holds a character the font has no
// glyph for: the font's description file and the character's code. The default writes a line to
// standard error; the program puts its log in its place. Answers the notice in place before.
using MissingGlyphNotice = void (*)(const std::string& fontPath, uint32_t code);
MissingGlyphNotice SetMissingGlyphNotice(MissingGlyphNotice notice);

class ImageFont : public Font {
public:
    // Reads the description file at path; when that fails the font has no glyphs and its data
    // says why (GetFontData).
    ImageFont(SexyAppBase* app, const std::string& path);
    ~ImageFont() override;

    // Reads the remembered file again into new font data and applies it to this font. When the
    // new data cannot be read the font keeps what it had and the answer is false.
    bool reload();

    const std::string& GetPath() const { return mPath; }
    double GetScale() const { return mScale; }
    // The data in use: never null; not initialised when the last successful read was none.
    const std::shared_ptr<ImageFontData>& GetFontData() const { return mFontData; }

    // Tags choose the tagged glyphs and kerning pairs of the description: after Prepare, those of
    // every tag the font holds (in the order of the file) take the place of the untagged ones.
    void AddTag(const std::string& tag);
    void RemoveTag(const std::string& tag);
    bool HasTag(const std::string& tag) const;
    const std::vector<std::string>& GetTags() const { return mTags; }
    void Prepare();

    int CharWidthKern(wchar_t ch, wchar_t prev) const override;
    bool HasGlyph(wchar_t ch) const override { return Glyph(ch) != nullptr; }
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const Rect& clipRect) override;

private:
    void Apply(std::shared_ptr<ImageFontData> data);
    int Scaled(double v) const;
    const ImageFontGlyph* Glyph(wchar_t ch) const;
    int Kerning(wchar_t first, wchar_t second) const;

    SexyAppBase* mApp;
    std::string mPath;
    std::shared_ptr<ImageFontData> mFontData;
    double mScale = 1;
    std::vector<std::string> mTags;
    // The glyphs and pairs in use: the untagged ones with those of the held tags put in.
    std::unordered_map<uint32_t, ImageFontGlyph> mGlyphs;
    std::unordered_map<uint64_t, int> mKerning;
    std::unordered_set<uint32_t> mMissingNoticed; // the characters the notice was told of
};

} // namespace Sexy
