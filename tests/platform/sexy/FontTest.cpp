/*
 * Checks fonts described by a text file with page images, and system fonts read from DejaVu files,
 * by their metrics, their string widths and the pixels they draw. For the first kind, FontFiles
 * writes a page and a description into a temporary folder, an ImageFont is built from that path,
 * and the test asks for widths or draws into a MemoryImage that pixel() reads back. The system
 * font tests that draw or measure real glyphs skip themselves when the DejaVu file is absent. The
 * file reader, the missing glyph notice and the font folder are shared by the whole process, so a
 * test that changes one puts the previous value back.
 */
#include "sexy/FileReader.h"
#include "sexy/Graphics.h"
#include "sexy/ImageFont.h"
#include "sexy/ImageFontData.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "sexy/SysFont.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>
#include <string>
#include <vector>

namespace {

using Sexy::Color;
using Sexy::Graphics;
using Sexy::ImageFont;
using Sexy::MemoryImage;
using Sexy::Rect;
using Sexy::SysFont;
using testsupport::TempDir;

// Rows follow each other at a stride of mWidth and nothing checks the range, so x and y must lie
// inside the image. On a new image the tests read 0 as "not drawn on".
uint32_t pixel(MemoryImage& img, int x, int y) { return img.GetBits()[y * img.mWidth + x]; }

// A page of 8 x 6: 'a' is an opaque white 4 x 6 block at (0, 0), 'b' a half transparent 3 x 6
// block at (4, 0); the last column is empty.
void write_page(const std::string& path)
{
    ImageLib::Image page;
    ASSERT_TRUE(page.Create(8, 6));
    // The loop stops at x = 6 of 8 columns, so the colours end exactly where the two glyph blocks
    // of kFont end (0 + 4 and 4 + 3).
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x)
            page.mBits[y * 8 + x] = x < 4 ? 0xFFFFFFFFu : 0x80FFFFFFu;
    ASSERT_TRUE(ImageLib::write_png(path, page));
}

// A glyph line gives code, page, x, y, width, height, x offset, y offset and advance: 'a' is 4 x 6
// at (0, 0) with advance 5. Both line endings, a comment, an empty line, a page name with a blank
// and a code in U+ form are mixed in on purpose of coverage, so most tests read them in passing.
// The reload test searches this text for "0 0 5" and "ascent 6", so edits here must keep those
// findable.
const char* kFont = "# test font\r\n"
                    "height 8\r\n"
                    "ascent 6\n"
                    "line_spacing 2\n"
                    "page 0 page one.png\n"
                    "\n"
                    "glyph 97 0 0 0 4 6 0 0 5\n"
                    "glyph U+62 0 4 0 3 6 1 0 4\n"
                    "glyph 32 0 0 0 0 0 0 0 3\n"
                    "kern 97 98 -1\n";

struct FontFiles {
    TempDir dir;
    std::string path;
    // The page is written whatever the text says, so when a font with a broken text fails to load,
    // the text is the cause and not an absent "page one.png".
    explicit FontFiles(const std::string& text = kFont)
    {
        write_page(dir.file("page one.png"));
        path = dir.file("font.txt");
        testsupport::write_file(path, text);
    }
};

TEST(ImageFont, MetricsWidthsAndKerning)
{
    FontFiles files;
    ImageFont font(nullptr, files.path);
    ASSERT_TRUE(font.GetFontData()->mInitialized) << font.GetFontData()->mError;
    EXPECT_EQ(font.GetAscent(), 6);
    EXPECT_EQ(font.GetHeight(), 8);
    EXPECT_EQ(font.GetLineSpacingOffset(), 2);
    // Height 8 plus the offset 2.
    EXPECT_EQ(font.GetLineSpacing(), 10);
    EXPECT_EQ(font.GetScale(), 1.0);
    EXPECT_EQ(font.CharWidth(L'a'), 5);
    EXPECT_EQ(font.CharWidth(L'b'), 4);
    // The second argument is the character before: 'b' advances 4, and the pair 97 98 takes 1 off,
    // giving 3. The swapped pair in the next line has no entry and keeps the full advance of 5.
    EXPECT_EQ(font.CharWidthKern(L'b', L'a'), 3);
    EXPECT_EQ(font.CharWidthKern(L'a', L'b'), 5); // pairs are ordered
    EXPECT_EQ(font.CharWidth(L'z'), 0);           // no glyph
    EXPECT_EQ(font.StringWidth(L"ab"), font.CharWidth(L'a') + font.CharWidthKern(L'b', L'a'));
    // Each "ab" is 5 + 3 = 8 and the blank adds its advance of 3. The blank also parts 'b' from
    // the second 'a', so no pair applies across it.
    EXPECT_EQ(font.StringWidth(L"ab ab"), 8 + 3 + 8);
    EXPECT_EQ(font.KernedAdvance(L"ab"), 8);
    EXPECT_EQ(font.StringWidth(L""), 0);
}

// Tagged lines take the place of the untagged glyphs and pairs once the font holds the tag and has
// prepared its tags; tags apply in the order of the file and survive a reload.
TEST(ImageFont, TagsChooseTheirGlyphsAndPairs)
{
    // Lines after a tag line belong to that tag up to the next one. Appending to kFont leaves the
    // untagged glyphs in front, to be used while the font holds no tag.
    FontFiles files(std::string(kFont) + "tag wide\n"
                                         "glyph 97 0 0 0 4 6 0 0 9\n"
                                         "kern 97 98 -3\n"
                                         "tag tall\n"
                                         "glyph 97 0 0 0 4 6 0 0 11\n"
                                         "glyph 98 0 4 0 3 6 1 0 7\n");
    ImageFont font(nullptr, files.path);
    ASSERT_TRUE(font.GetFontData()->mInitialized) << font.GetFontData()->mError;
    EXPECT_EQ(font.CharWidth(L'a'), 5);
    font.AddTag("wide");
    EXPECT_EQ(font.CharWidth(L'a'), 5); // not before Prepare
    font.Prepare();
    EXPECT_EQ(font.CharWidth(L'a'), 9);
    // The tag "wide" has a pair of its own but no 'b': the untagged advance 4 combines with the
    // tagged -3 to give 1.
    EXPECT_EQ(font.CharWidthKern(L'b', L'a'), 1);
    EXPECT_EQ(font.CharWidth(L'b'), 4);
    font.AddTag("tall");
    // Adding a tag twice keeps one entry, as the list two lines below shows.
    font.AddTag("tall");
    font.Prepare();
    EXPECT_EQ(font.GetTags(), (std::vector<std::string>{"wide", "tall"}));
    EXPECT_EQ(font.CharWidth(L'a'), 11); // the later tag of the file wins
    EXPECT_EQ(font.CharWidth(L'b'), 7);
    // No Prepare follows: the reload itself has to apply the tags the font holds to the newly read
    // data.
    ASSERT_TRUE(font.reload());
    EXPECT_EQ(font.CharWidth(L'a'), 11);
    font.RemoveTag("wide");
    font.RemoveTag("tall");
    font.Prepare();
    EXPECT_EQ(font.CharWidth(L'a'), 5);

    // In order: a tag without a name, one with two words, a tag given twice, a glyph twice inside
    // one tag, a glyph that leaves its page (y 7 on a page 6 high), and a glyph on page 3, which
    // is not given. None of these fonts ever holds the tag x, so the checks must happen while
    // loading and not when a tag is chosen.
    for (const char* bad :
         {"tag\n", "tag a b\n", "tag x\ntag x\n", "tag x\nglyph 98 0 0 0 1 1 0 0 1\nglyph 98 0 0 0 1 1 0 0 1\n",
          "tag x\nglyph 99 0 7 0 4 6 0 0 1\n", "tag x\nglyph 99 3 0 0 1 1 0 0 1\n"}) {
        FontFiles broken(std::string(kFont) + bad);
        EXPECT_FALSE(ImageFont(nullptr, broken.path).GetFontData()->mInitialized) << bad;
    }
}

TEST(ImageFont, DrawsGlyphsAtTheBaselineInTheColourInsideTheClip)
{
    FontFiles files;
    ImageFont font(nullptr, files.path);
    MemoryImage img(20, 16);
    Graphics g(&img);
    g.SetColor(Color::Black);
    // Opaque black below makes the blend of the half transparent 'b' visible: red at alpha 0x80
    // leaves 0x80 in the red channel, where an empty image would mix alpha in as well.
    g.ClearRect(0, 0, 20, 16);
    g.SetColor(Color(0, 0, 255)); // not used by the font
    g.Translate(1, 1);
    // An empty rectangle means no further clip; taken literally it would hide the whole string.
    font.DrawString(&g, 1, 9, L"ab", Color(255, 0, 0), Rect());
    // 'a' covers x 2..5, y 4..9 (baseline 10 less the ascent); 'b' starts at 2 + 5 - 1 + 1 = 7.
    EXPECT_EQ(pixel(img, 2, 4), 0xFFFF0000u);
    EXPECT_EQ(pixel(img, 5, 9), 0xFFFF0000u);
    EXPECT_EQ(pixel(img, 1, 4), 0xFF000000u);
    EXPECT_EQ(pixel(img, 2, 3), 0xFF000000u);
    EXPECT_EQ(pixel(img, 2, 10), 0xFF000000u);
    EXPECT_EQ(pixel(img, 6, 4), 0xFF000000u);
    EXPECT_EQ(pixel(img, 7, 4), 0xFF800000u); // half transparent glyph pixel
    EXPECT_EQ(pixel(img, 9, 9), 0xFF800000u);
    EXPECT_EQ(pixel(img, 10, 4), 0xFF000000u);
    EXPECT_EQ(g.GetColor(), Color(0, 0, 255)); // the graphics' state is restored
    EXPECT_FALSE(g.GetColorizeImages());

    // The clip rectangle is in destination pixels and narrows the graphics' clip.
    MemoryImage clipped(20, 16);
    Graphics h(&clipped);
    h.Translate(1, 1);
    // The clip ends before column 4 and is not moved by the translation, while 'a' lies on columns
    // 2 to 5. Column 3 is therefore drawn and column 4 cut; moved along, the clip would let column
    // 4 through.
    font.DrawString(&h, 1, 9, L"ab", Color(255, 255, 255), Rect(0, 0, 4, 16));
    EXPECT_EQ(pixel(clipped, 3, 4), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(clipped, 4, 4), 0u);
    EXPECT_EQ(pixel(clipped, 7, 4), 0u);
}

// The notices told while a test draws: the font's file and the character.
std::vector<std::pair<std::string, uint32_t>> gNotices;
// Installed by address as a plain function, so it has no object to write to and collects in the
// vector above.
void record_notice(const std::string& path, uint32_t code) { gNotices.emplace_back(path, code); }

TEST(ImageFont, ACharacterWithoutAGlyphIsSkippedAndNoticedOncePerFont)
{
    FontFiles files;
    ImageFont font(nullptr, files.path);
    ImageFont other(nullptr, files.path);
    // The vector outlives a test, so entries of an earlier run in the same process would otherwise
    // be compared too.
    gNotices.clear();
    const Sexy::MissingGlyphNotice previous = Sexy::SetMissingGlyphNotice(&record_notice);
    MemoryImage img(40, 16);
    Graphics g(&img);
    // Across the first two strings '?' occurs three times but is told once for this font, with
    // 0xE4 after it. The second font reads the same file yet keeps its own memory of what was
    // told, so its '?' gives the third notice.
    font.DrawString(&g, 0, 8, L"a?b\u00E4?", Color::White, Rect());
    font.DrawString(&g, 0, 8, L"?a", Color::White, Rect());
    other.DrawString(&g, 0, 8, L"?", Color::White, Rect());
    // Put back before the checks, since the notice belongs to the whole process and not to the
    // font.
    Sexy::SetMissingGlyphNotice(previous);
    const std::vector<std::pair<std::string, uint32_t>> want{{files.path, '?'}, {files.path, 0xE4}, {files.path, '?'}};
    EXPECT_EQ(gNotices, want);
    // Skipped without a mark: 'a' covers x 0..3, 'b' x 6..8 (after 'a''s advance of 5 and its own
    // offset of 1), and nothing is drawn between or after them.
    EXPECT_EQ(font.StringWidth(L"a?b\u00E4"), 9);
    EXPECT_NE(pixel(img, 3, 2), 0u);
    EXPECT_EQ(pixel(img, 4, 2), 0u);
    EXPECT_EQ(pixel(img, 5, 2), 0u);
    EXPECT_NE(pixel(img, 6, 2), 0u);
    EXPECT_EQ(pixel(img, 9, 2), 0u);
}

TEST(ImageFont, ScaleShrinksMetricsAndGlyphs)
{
    std::string text = kFont;
    // The scale comes last in the text and still has to act on the metrics and glyphs given above
    // it.
    text += "scale 0.5\n";
    FontFiles files(text);
    ImageFont font(nullptr, files.path);
    ASSERT_TRUE(font.GetFontData()->mInitialized) << font.GetFontData()->mError;
    EXPECT_EQ(font.GetScale(), 0.5);
    EXPECT_EQ(font.GetAscent(), 3);
    EXPECT_EQ(font.GetHeight(), 4);
    EXPECT_EQ(font.GetLineSpacingOffset(), 1);
    EXPECT_EQ(font.CharWidth(L'a'), 3);           // 2.5 rounds away from zero
    EXPECT_EQ(font.CharWidthKern(L'b', L'a'), 2); // (4 - 1) / 2
    // Each advance is rounded by itself, so the width is 3 + 2 = 5, although half of the unscaled
    // width 8 would be 4.
    EXPECT_EQ(font.StringWidth(L"ab"), 5);
    MemoryImage img(10, 10);
    Graphics g(&img);
    // The baseline at 3 equals the scaled ascent, which puts the glyph's top in row 0. Its 4 x 6
    // pixels shrink to columns 0 to 1 and rows 0 to 2, and the checks below sit on both sides of
    // those edges.
    font.DrawString(&g, 0, 3, L"a", Color(255, 255, 255), Rect());
    EXPECT_EQ(pixel(img, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(img, 1, 2), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(img, 2, 0), 0u); // 4 pixels wide at half size
    EXPECT_EQ(pixel(img, 0, 3), 0u);
}

TEST(ImageFont, ReloadReadsTheFileAgainIntoTheSameFont)
{
    FontFiles files;
    ImageFont font(nullptr, files.path);
    ASSERT_EQ(font.CharWidth(L'a'), 5);
    std::string changed = kFont;
    // Only the line of 'a' ends in "0 0 5"; 'b' ends in "1 0 4" and the blank in "0 0 3". The
    // replacement therefore changes a single advance.
    changed.replace(changed.find("0 0 5\n"), 6, "0 0 7\n");
    changed.replace(changed.find("ascent 6"), 8, "ascent 5");
    testsupport::write_file(files.path, changed);
    EXPECT_TRUE(font.reload());
    EXPECT_EQ(font.CharWidth(L'a'), 7);
    EXPECT_EQ(font.GetAscent(), 5);
    EXPECT_EQ(font.GetPath(), files.path);

    // A file that no longer reads leaves the font as it was.
    testsupport::write_file(files.path, "height 8\nascent nine\n");
    EXPECT_FALSE(font.reload());
    EXPECT_TRUE(font.GetFontData()->mInitialized);
    EXPECT_EQ(font.CharWidth(L'a'), 7);
}

TEST(ImageFont, BadDescriptionsLeaveAnEmptyFontWithTheReason)
{
    const std::string head = "height 8\nascent 6\npage 0 page one.png\n";
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    } cases[] = {
        {"no height", "ascent 6\n", "height and ascent are required"},
        {"ascent above height", "height 4\nascent 6\n", "ascent is larger"},
        {"unknown entry", head + "glyf 97 0 0 0 4 6 0 0 5\n", "line 4: unknown entry"},
        {"not a number", head + "glyph 97 0 0 0 4 six 0 0 5\n", "line 4: glyph needs"},
        {"missing field", head + "glyph 97 0 0 0 4 6 0 0\n", "line 4: glyph needs"},
        {"negative size", head + "glyph 97 0 0 0 -4 6 0 0 5\n", "line 4: glyph needs"},
        {"code past Unicode", head + "glyph U+110000 0 0 0 4 6 0 0 5\n", "line 4: glyph needs"},
        {"huge advance", head + "glyph 97 0 0 0 4 6 0 0 99999999999\n", "line 4: glyph needs"},
        {"glyph given twice", head + "glyph 97 0 0 0 4 6 0 0 5\nglyph 97 0 0 0 4 6 0 0 5\n", "line 5: glyph 97"},
        {"page not given", head + "glyph 97 1 0 0 4 6 0 0 5\n", "is on a page that is not given"},
        {"outside the page", head + "glyph 97 0 5 0 4 6 0 0 5\n", "is outside its page"},
        {"pages out of order", "height 8\nascent 6\npage 1 page one.png\n", "line 3: pages must be numbered"},
        {"missing page file", "height 8\nascent 6\npage 0 nothing.png\n", "page \"nothing.png\" cannot be read"},
        {"bad scale", head + "scale 0\n", "line 4: scale"},
        {"kerning pair twice", head + "kern 97 98 1\nkern 97 98 2\n", "line 5: kerning pair"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontFiles files(c.text);
        ImageFont font(nullptr, files.path);
        EXPECT_FALSE(font.GetFontData()->mInitialized);
        // The reason is looked for as a part of the message, so the wording around it may change
        // without breaking the case.
        EXPECT_NE(font.GetFontData()->mError.find(c.reason), std::string::npos) << font.GetFontData()->mError;
        // A font that failed to load stays usable as an object: it measures zero and draws
        // nothing, so callers need no test of their own before measuring or drawing.
        EXPECT_EQ(font.GetHeight(), 0);
        EXPECT_EQ(font.StringWidth(L"ab"), 0);
        MemoryImage img(8, 8);
        Graphics g(&img);
        font.DrawString(&g, 0, 6, L"ab", Color::White, Rect());
        EXPECT_EQ(pixel(img, 0, 0), 0u);
    }
    // A description that cannot be opened also gives a data object to ask, marked as not
    // initialized, and not a null pointer.
    ImageFont missing(nullptr, "/no/such/font.txt");
    EXPECT_FALSE(missing.GetFontData()->mInitialized);
}

// Every prefix of a description either fails with a reason or reads a font whose glyphs are
// those of the whole file.
TEST(ImageFont, TruncatedDescriptionsFailOrReadWholeLines)
{
    FontFiles files;
    const std::string whole = kFont;
    // Loaded before the loop, because the loop writes its shortened texts over the same file.
    auto full = Sexy::LoadImageFontData(files.path);
    ASSERT_TRUE(full->mInitialized);
    for (size_t n = 0; n < whole.size(); ++n) {
        testsupport::write_file(files.path, whole.substr(0, n));
        auto data = Sexy::LoadImageFontData(files.path);
        if (!data->mInitialized) {
            EXPECT_FALSE(data->mError.empty()) << n;
            continue;
        }
        for (const auto& [code, glyph] : data->mGlyphs) {
            // A code cut short must not turn into another character: "glyph 9" lacks its other
            // fields and has to fail, so each code read from a prefix must also be in the whole
            // font.
            const Sexy::ImageFontGlyph* g = full->Glyph(code);
            // Fatal, because the pointer is followed in the next check.
            ASSERT_TRUE(g) << n;
            // A line cut inside its last number may still read, with fewer digits.
            EXPECT_EQ(glyph.mPage, g->mPage) << n;
        }
    }
}

TEST(ImageFont, ReadsDescriptionAndPagesThroughTheFileReader)
{
    FontFiles disk;
    std::map<std::string, std::vector<uint8_t>> files;
    auto load = [&](const std::string& from, const std::string& as) {
        std::string s = testsupport::read_file(from);
        files[as] = std::vector<uint8_t>(s.begin(), s.end());
    };
    // The names exist in the map alone and use backslashes, so a font that went to the disk, past
    // the reader, would find nothing.
    load(disk.path, "DATA\\FONTS\\main.txt");
    load(disk.dir.file("page one.png"), "DATA\\FONTS\\page one.png");
    Sexy::FileReader previous = Sexy::SetFileReader([&](const std::string& path, std::vector<uint8_t>& bytes) {
        // The lookup is exact. Finding the page thus also shows that its name was joined to the
        // description's folder with the backslashes and the blank kept.
        auto it = files.find(path);
        if (it == files.end())
            return false;
        bytes = it->second;
        return true;
    });
    ImageFont font(nullptr, "DATA\\FONTS\\main.txt");
    // The constructor has read description and page by now. The reader must not stay installed
    // beyond the test, since it refers to the local map.
    Sexy::SetFileReader(previous);
    EXPECT_TRUE(font.GetFontData()->mInitialized) << font.GetFontData()->mError;
    EXPECT_EQ(font.StringWidth(L"ab"), 8);
}

// --- System fonts ---

bool have_dejavu()
{
    // Looks for the plain sans file alone; the tests allow for bold or other variants being
    // absent.
    struct stat st {};
    return stat((SysFont::GetFontFolder() + "/DejaVuSans.ttf").c_str(), &st) == 0;
}

// Without a slash the search gives npos, and npos + 1 wraps to 0, so the whole text comes back.
// That also holds for the empty path of a font without a file.
std::string file_name(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

TEST(SysFont, FacesMapToDejaVuWithPlausibleMetrics)
{
    if (!have_dejavu())
        GTEST_SKIP() << "DejaVu fonts are not installed";
    struct Case {
        const char* face;
        int size;
        bool bold, italic;
        const char* file;
    } cases[] = {
        {"Arial", 12, false, false, "DejaVuSans.ttf"},
        {"Tahoma", 8, false, false, "DejaVuSans.ttf"},
        {"Courier New", 12, true, false, "DejaVuSansMono-Bold.ttf"},
        {"courier new", 12, false, false, "DejaVuSansMono.ttf"},
        {"Times New Roman", 14, false, false, "DejaVuSerif.ttf"},
        {"Wingdings Nonexistent", 10, false, false, "DejaVuSans.ttf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        SysFont font(nullptr, c.face, c.size, 0, c.bold, c.italic, false);
        // The variant file may be missing; then the plain file is used with the style made up.
        std::string used = file_name(font.GetFontFile());
        EXPECT_TRUE(used == c.file || used == "DejaVuSans.ttf" || used.find('-') == std::string::npos) << used;
        // Points to pixels at 96 pixels and 72 points to the inch, in whole numbers: 12 points
        // give 16, 8 points give 10. The bounds below are loose multiples of this, since exact
        // metrics depend on the installed font file.
        int pixels = c.size * 96 / 72;
        EXPECT_GT(font.GetAscent(), pixels / 2);
        EXPECT_LE(font.GetAscent(), pixels + 2);
        EXPECT_GT(font.GetHeight(), font.GetAscent());
        EXPECT_LE(font.GetHeight(), pixels * 2);
        EXPECT_GE(font.GetLineSpacingOffset(), 0);
        int w = font.CharWidth(L'W');
        EXPECT_GT(w, pixels / 3);
        EXPECT_LT(w, pixels * 2);
        EXPECT_EQ(font.StringWidth(L"ab"), font.CharWidth(L'a') + font.CharWidthKern(L'b', L'a'));
        // Kerning depends on the order of a pair, so each step names its own predecessor: 'V'
        // after 'A', 'A' after 'V', 'T' after 'A'.
        EXPECT_EQ(font.StringWidth(L"AVAT"), font.CharWidth(L'A') + font.CharWidthKern(L'V', L'A') +
                                                 font.CharWidthKern(L'A', L'V') + font.CharWidthKern(L'T', L'A'));
    }
    SysFont mono(nullptr, "Courier New", 12);
    // The narrowest and widest letters agree only in a face of fixed width, so this catches a fall
    // back to the sans file.
    EXPECT_EQ(mono.CharWidth(L'i'), mono.CharWidth(L'm'));
    SysFont plain(nullptr, "Arial", 12), bold(nullptr, "Arial", 12, 0, true);
    EXPECT_GT(bold.StringWidth(L"Hello World"), plain.StringWidth(L"Hello World"));
    SysFont big(nullptr, "Arial", 24);
    // Twice the point size should give about twice the height; one and a half leaves room for
    // rounding.
    EXPECT_GT(big.GetHeight(), plain.GetHeight() * 3 / 2);
}

TEST(SysFont, DrawsInsideItsBoxAndUnderlines)
{
    if (!have_dejavu())
        GTEST_SKIP() << "DejaVu fonts are not installed";
    for (bool underline : {false, true}) {
        SCOPED_TRACE(underline ? "underlined" : "plain");
        SysFont font(nullptr, "Arial", 12, 0, false, false, underline);
        MemoryImage img(80, 40);
        Graphics g(&img);
        // The baseline is one ascent below row 5, so the font's box starts at row 5 and has free
        // rows above it to catch stray pixels.
        const int x = 10, y = 5 + font.GetAscent();
        const int w = font.StringWidth(L"Hxg");
        font.DrawString(&g, x, y, L"Hxg", Color(0, 255, 0), Rect());
        int lit = 0, outside = 0;
        for (int py = 0; py < 40; ++py)
            for (int px = 0; px < 80; ++px) {
                uint32_t p = pixel(img, px, py);
                if (!p)
                    continue;
                ++lit;
                // The colour is pure green, so the red and blue bits stay zero however faint an
                // edge pixel is.
                EXPECT_EQ(p & 0x00FF00FFu, 0u) << "drawn in the colour";
                // One column on either side of the string's width is allowed for edges that spill
                // over; above and below, the box is exact.
                if (px < x - 1 || px > x + w || py < y - font.GetAscent() ||
                    py >= y - font.GetAscent() + font.GetHeight())
                    ++outside;
            }
        EXPECT_GT(lit, 20);
        EXPECT_EQ(outside, 0);
        // The stem of 'H' stands on the baseline.
        bool stem = false;
        // Row y - 1 is the last one above the baseline. A nearly opaque pixel in the first four
        // columns is taken as the foot of the stem.
        for (int px = x; px < x + 4; ++px)
            stem = stem || (pixel(img, px, y - 1) >> 24) > 200;
        EXPECT_TRUE(stem);
        // Only the underline fills a whole row below the baseline across the string.
        int fullRows = 0;
        // The tail of 'g' also reaches below the baseline but covers just some columns, so a row
        // counts only if it is lit from x to x + w - 1.
        for (int py = y; py < 40; ++py) {
            bool full = true;
            for (int px = x; px < x + w; ++px)
                full = full && pixel(img, px, py) != 0;
            fullRows += full;
        }
        EXPECT_EQ(fullRows > 0, underline);
    }
}

// Point sizes from data may be anything: beyond the largest size the font draws (1000 pixels) they
// give that size, also near the limit of an int, where the size in pixels once overflowed.
TEST(SysFont, HugePointSizesGiveTheLargestFont)
{
    if (!have_dejavu())
        GTEST_SKIP() << "DejaVu fonts are not installed";
    // 750 points are exactly 1000 pixels (750 * 96 / 72). The other two sizes lie far beyond and
    // must end at the same height.
    SysFont largest(nullptr, "Arial", 750), huge(nullptr, "Arial", 2147483647), over(nullptr, "Arial", 30000000);
    EXPECT_GT(largest.GetHeight(), 900);
    EXPECT_EQ(huge.GetHeight(), largest.GetHeight());
    EXPECT_EQ(over.GetHeight(), largest.GetHeight());
    // The smallest int, written as a difference because 2147483648 does not fit an int literal. It
    // must give a tiny font and not a negative or an empty one.
    SysFont tiny(nullptr, "Arial", -2147483647 - 1);
    EXPECT_GE(tiny.GetHeight(), 1);
    EXPECT_LT(tiny.GetHeight(), 5);
}

TEST(SysFont, MissingFontFilesGiveAnEmptyFont)
{
    std::string previous = SysFont::GetFontFolder();
    SysFont::SetFontFolder("/no/such/folder");
    SysFont font(nullptr, "Arial", 12);
    // The folder is restored before the font is questioned, so the empty results show that the
    // font settled on its file while being built.
    SysFont::SetFontFolder(previous);
    EXPECT_EQ(font.GetFontFile(), "");
    EXPECT_EQ(font.GetHeight(), 0);
    EXPECT_EQ(font.StringWidth(L"abc"), 0);
    MemoryImage img(8, 8);
    Graphics g(&img);
    font.DrawString(&g, 0, 6, L"abc", Color::White, Rect());
    EXPECT_EQ(pixel(img, 1, 3), 0u);
}

} // namespace
