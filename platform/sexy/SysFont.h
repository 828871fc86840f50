#pragma once
// A system font: a face name and a point size (at 96 pixels per inch), rendered with FreeType
// from the font folder. Face names of the Windows fonts map to DejaVu: Arial, Tahoma, Verdana and
// other sans faces to DejaVu Sans, Courier New and other fixed faces to DejaVu Sans Mono, Times
// New Roman and Georgia to DejaVu Serif; unknown faces fall back to DejaVu Sans. Bold and italic
// take the family's bold and oblique files, or are synthesised when those are missing. Rendered
// glyphs are kept per font. A font whose files are all missing has zero metrics and draws nothing.
#include <memory>
#include <string>

#include "sexy/Font.h"

namespace Sexy {

class SexyAppBase;
struct SysFont_Impl_;

class SysFont : public Font {
public:
    // charSet is the Windows character set (0 for ANSI); text is Unicode here, so it only is kept.
    SysFont(SexyAppBase* app, const std::string& faceName, int pointSize, int charSet = 0, bool bold = false,
            bool italic = false, bool underline = false);
    ~SysFont() override;
    SysFont(const SysFont&) = delete;
    SysFont& operator=(const SysFont&) = delete;

    const std::string& GetFaceName() const { return mFaceName; }
    int GetPointSize() const { return mPointSize; }
    int GetCharSet() const { return mCharSet; }
    bool IsBold() const { return mBold; }
    bool IsItalic() const { return mItalic; }
    bool IsUnderline() const { return mUnderline; }
    // The font file in use; empty when none could be opened.
    const std::string& GetFontFile() const;

    int CharWidthKern(wchar_t ch, wchar_t prev) const override;
    // Underlined fonts draw the line under the whole string in the same colour.
    void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color,
                    const Rect& clipRect) override;

    // The folder of the font files for fonts made later; /usr/share/fonts/truetype/dejavu by default.
    static void SetFontFolder(const std::string& folder);
    static std::string GetFontFolder();

private:
    SexyAppBase* mApp;
    std::string mFaceName;
    int mPointSize;
    int mCharSet;
    bool mBold;
    bool mItalic;
    bool mUnderline;
    std::unique_ptr<SysFont_Impl_> mImpl;
};

} // namespace Sexy
