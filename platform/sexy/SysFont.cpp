/*
 * Opens a DejaVu file through FreeType, measures characters and draws strings from cached glyph
 * images. The constructor picks the file, sets the pixel size and derives the line metrics; a
 * failure there leaves the face null, which measuring and drawing test first. Both then take their
 * glyphs from one lazily filled cache, under the font's own mutex. Two global mutexes guard the
 * FreeType library object and the folder name.
 */
#include "sexy/SysFont.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace Sexy {

namespace {

// FreeType's library object is shared; making and freeing faces must not overlap.
std::mutex gLibraryMutex;
FT_Library gLibrary = nullptr;

std::mutex gFolderMutex;
std::string gFontFolder = "/usr/share/fonts/truetype/dejavu";

enum Family { SANS, MONO, SERIF };

// Compares the whole name in lower case: "Courier New" gives MONO, while "Courier New Bold"
// matches no entry and gives SANS.
Family family_of(const std::string& face)
{
    std::string f;
    for (char c : face)
        f += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    static const char* const mono[] = {"courier new", "courier", "lucida console", "consolas", "fixedsys"};
    static const char* const serif[] = {"times new roman", "times", "georgia", "garamond", "book antiqua"};
    for (const char* m : mono)
        if (f == m)
            return MONO;
    for (const char* s : serif)
        if (f == s)
            return SERIF;
    return SANS;
}

// The base names are indexed by Family, so both lists must keep the same order. SERIF with both
// styles gives DejaVuSerif-BoldItalic.ttf, SANS with italic alone DejaVuSans-Oblique.ttf.
std::string file_name(Family family, bool bold, bool italic)
{
    static const char* const base[] = {"DejaVuSans", "DejaVuSansMono", "DejaVuSerif"};
    const char* slant = family == SERIF ? "Italic" : "Oblique";
    std::string name = base[family];
    if (bold || italic)
        name += std::string("-") + (bold ? "Bold" : "") + (italic ? slant : "");
    return name + ".ttf";
}

bool is_file(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

struct SysFont_Impl_ {
    struct Glyph {
        FT_UInt index = 0;
        int advance = 0;
        int left = 0; // the bitmap's top-left corner from the pen on the baseline
        int top = 0;
        std::unique_ptr<MemoryImage> image; // white, coverage as alpha; null for an empty glyph
    };

    ~SysFont_Impl_()
    {
        std::lock_guard<std::mutex> lock(gLibraryMutex);
        if (face)
            FT_Done_Face(face);
    }

    bool Open(const std::string& path)
    {
        std::lock_guard<std::mutex> lock(gLibraryMutex);
        // The library is created by the first font and then kept; after a failure the pointer is
        // null again, so the next font retries.
        if (!gLibrary && FT_Init_FreeType(&gLibrary) != 0) {
            gLibrary = nullptr;
            return false;
        }
        if (FT_New_Face(gLibrary, path.c_str(), 0, &face) != 0) {
            face = nullptr;
            return false;
        }
        file = path;
        return true;
    }

    // Returns the cached glyph, rendering it on first use. The caller must hold the mutex, since
    // the map and the face's single glyph slot are shared. References stay valid as the map grows,
    // because unordered_map does not move its elements.
    const Glyph& Get(uint32_t code)
    {
        auto it = glyphs.find(code);
        if (it != glyphs.end())
            return it->second;
        // The entry exists before loading, so a glyph that fails is kept without an image and is
        // not tried again.
        Glyph& g = glyphs[code];
        g.index = FT_Get_Char_Index(face, code);
        if (FT_Load_Glyph(face, g.index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
            return g;
        FT_GlyphSlot slot = face->glyph;
        // Emboldening can widen the advance as well as the outline, so the synthetic styles come
        // before the advance is read and the glyph rendered.
        if (emboldenSynth)
            FT_GlyphSlot_Embolden(slot);
        if (obliqueSynth)
            FT_GlyphSlot_Oblique(slot);
        // Advances are in 64ths of a pixel, rounded to the nearest: 736 (11.5 pixels) gives 12.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return g;
        const FT_Bitmap& bm = slot->bitmap;
        int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        if (w <= 0 || h <= 0 || (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO))
            return g;
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.image = std::make_unique<MemoryImage>(w, h);
        uint32_t* out = g.image->GetBits();
        for (int y = 0; y < h; ++y) {
            const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < w; ++x) {
                // Grey bitmaps hold one byte per pixel, mono ones one bit, highest bit first: x =
                // 10 reads bit 5 of byte 1 and gives 0 or 255.
                uint32_t a = bm.pixel_mode == FT_PIXEL_MODE_GRAY ? row[x] : ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255u;
                out[static_cast<size_t>(y) * w + x] = a << 24 | 0xFFFFFFu;
            }
        }
        g.image->BitsChanged();
        return g;
    }

    int Kerning(const Glyph& prev, const Glyph& g) const
    {
        // Index 0 is the missing-character glyph, which is not kerned.
        if (!hasKerning || !prev.index || !g.index)
            return 0;
        FT_Vector delta{};
        if (FT_Get_Kerning(face, prev.index, g.index, FT_KERNING_DEFAULT, &delta) != 0)
            return 0;
        return static_cast<int>(delta.x >> 6);
    }

    FT_Face face = nullptr;
    std::string file;
    bool emboldenSynth = false;
    bool obliqueSynth = false;
    bool hasKerning = false;
    int underlineY = 1; // below the baseline
    int underlineThickness = 1;
    std::mutex mutex;
    std::unordered_map<uint32_t, Glyph> glyphs;
};

SysFont::SysFont(SexyAppBase* app, const std::string& faceName, int pointSize, int charSet, bool bold, bool italic,
                 bool underline)
    : mApp(app), mFaceName(faceName), mPointSize(pointSize), mCharSet(charSet), mBold(bold), mItalic(italic),
      mUnderline(underline), mImpl(std::make_unique<SysFont_Impl_>())
{
    std::string folder = GetFontFolder() + "/";
    Family family = family_of(faceName);
    // The styled file of the family, its plain file with the style synthesised, then the same for Sans.
    bool opened = false;
    for (Family f : {family, SANS}) {
        if (!opened && is_file(folder + file_name(f, bold, italic)))
            opened = mImpl->Open(folder + file_name(f, bold, italic));
        if (!opened && is_file(folder + file_name(f, false, false))) {
            opened = mImpl->Open(folder + file_name(f, false, false));
            mImpl->emboldenSynth = bold;
            mImpl->obliqueSynth = italic;
        }
    }
    if (!opened)
        return;
    FT_Face face = mImpl->face;
    // Windows point sizes are at 96 pixels per inch; the size is the em height. Sizes from data
    // may be anything: the product is taken where it cannot overflow, then clamped.
    const int64_t points = std::clamp<int64_t>(pointSize, 1, 1000);
    // 12 points give 16 pixels: (1152 + 36) / 72 is 16.5, cut to 16.
    const int pixels = static_cast<int>(std::clamp<int64_t>((points * 96 + 36) / 72, 1, 1000));
    // Without a size the face is of no use, so it is closed and the font behaves as if no file had
    // opened.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixels)) != 0) {
        std::lock_guard<std::mutex> lock(gLibraryMutex);
        FT_Done_Face(face);
        mImpl->face = nullptr;
        mImpl->file.clear();
        return;
    }
    const FT_Size_Metrics& m = face->size->metrics;
    // Metrics are in 64ths of a pixel and rounded up. The descender is negative below the
    // baseline, so -250 gives a descent of 4.
    mAscent = static_cast<int>((m.ascender + 63) >> 6);
    int descent = static_cast<int>((-m.descender + 63) >> 6);
    mHeight = mAscent + descent;
    mLineSpacingOffset = std::max(0, static_cast<int>((m.height + 63) >> 6) - mHeight);
    mImpl->hasKerning = FT_HAS_KERNING(face);
    if (FT_IS_SCALABLE(face)) {
        // The position is in font units and negative below the baseline; scaled to -100 it gives 2
        // pixels (132 >> 6).
        mImpl->underlineY = std::max(1, static_cast<int>((-FT_MulFix(face->underline_position, m.y_scale) + 32) >> 6));
        mImpl->underlineThickness =
            std::max(1, static_cast<int>((FT_MulFix(face->underline_thickness, m.y_scale) + 32) >> 6));
    }
}

SysFont::~SysFont() = default;

const std::string& SysFont::GetFontFile() const { return mImpl->file; }

int SysFont::CharWidthKern(wchar_t ch, wchar_t prev) const
{
    if (!mImpl->face)
        return 0;
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    const SysFont_Impl_::Glyph& g = mImpl->Get(static_cast<uint32_t>(ch));
    // A prev of 0 means there is no character before this one. Fetching it may add to the cache,
    // but g stays valid.
    int kern = prev ? mImpl->Kerning(mImpl->Get(static_cast<uint32_t>(prev)), g) : 0;
    return g.advance + kern;
}

void SysFont::DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect& clipRect)
{
    if (!g || !mImpl->face || text.empty())
        return;
    std::lock_guard<std::mutex> lock(mImpl->mutex);
    // The pushed state confines the colour, colorizing and clip to this call; y is the baseline.
    g->PushState();
    g->SetColor(color);
    g->SetColorizeImages(true);
    if (!clipRect.IsEmpty())
        g->mClipRect = g->mClipRect.Intersection(clipRect);
    int pen = x;
    const SysFont_Impl_::Glyph* prev = nullptr;
    for (wchar_t ch : text) {
        const SysFont_Impl_::Glyph& glyph = mImpl->Get(static_cast<uint32_t>(ch));
        if (prev)
            pen += mImpl->Kerning(*prev, glyph);
        // A glyph without an image, such as a space, still moves the pen.
        if (glyph.image)
            g->DrawImage(glyph.image.get(), pen + glyph.left, y - glyph.top);
        pen += glyph.advance;
        prev = &glyph;
    }
    if (mUnderline && pen > x)
        g->FillRect(x, y + mImpl->underlineY, pen - x, mImpl->underlineThickness);
    g->PopState();
}

void SysFont::SetFontFolder(const std::string& folder)
{
    std::lock_guard<std::mutex> lock(gFolderMutex);
    gFontFolder = folder;
}

std::string SysFont::GetFontFolder()
{
    std::lock_guard<std::mutex> lock(gFolderMutex);
    return gFontFolder;
}

} // namespace Sexy
