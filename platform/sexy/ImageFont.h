#pragma once
// A font drawn from glyph pictures on page images, described by a font description file
// (FONT_FORMAT.md). Metrics and drawing are the file's, multiplied by the font's scale factor and
// rounded per character. Glyphs are drawn through the graphics, colourised by the string's colour.
#include <memory>
#include <string>

#include "sexy/Font.h"
#include "sexy/ImageFontData.h"

namespace Sexy {

class SexyAppBase;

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

    int CharWidthKern(wchar_t ch, wchar_t prev) const override;
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const Rect& clipRect) override;

private:
    void Apply(std::shared_ptr<ImageFontData> data);
    int Scaled(double v) const;

    SexyAppBase* mApp;
    std::string mPath;
    std::shared_ptr<ImageFontData> mFontData;
    double mScale = 1;
};

} // namespace Sexy
