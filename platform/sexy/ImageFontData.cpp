/*
 * Turns a font description file and its page images into an ImageFontData, and looks up glyphs and
 * kerning amounts in it. LoadImageFontData reads the bytes and hands them to parse, which fills
 * the metrics, glyph sets and kerning sets line by line. Only when every line has been accepted
 * are the pages loaded and the glyph rectangles checked against them. The first error ends the
 * reading, and the caller then gets data holding nothing but the message.
 */
#include "sexy/ImageFontData.h"

#include "sexy/FileReader.h"
#include "sexy/ImageLib.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace Sexy {

namespace {

constexpr int MAX_PAGES = 64;
constexpr int MAX_METRIC = 16384; // any size, offset, advance or kerning amount, either sign
constexpr uint32_t MAX_CODE = 0x10FFFF;

// The words are views into line, not copies, so they are valid only as long as its text is. The
// "page" entry also relies on this to work out where its file name starts.
std::vector<std::string_view> split_words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole word must be the number: "12px" is refused because from_chars stops before the end.
// "-3" is accepted when lo allows it, "+3" never is. On failure out keeps its value.
bool parse_int(std::string_view s, int lo, int hi, int& out)
{
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// A character code: decimal, or "U+" and hexadecimal digits.
bool parse_code(std::string_view s, uint32_t& out)
{
    int base = 10;
    // "U+41" and "65" both give 65. A bare "U+" is too short for this branch, so it is tried as
    // decimal and refused at the "U".
    if (s.size() > 2 && (s[0] == 'U' || s[0] == 'u') && s[1] == '+') {
        s.remove_prefix(2);
        base = 16;
    }
    uint32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v > MAX_CODE)
        return false;
    out = v;
    return true;
}

// The slash is kept so that a page name can simply be appended: "fonts/a.txt" gives "fonts/", and
// "a.txt" gives an empty string.
std::string folder_of(const std::string& path)
{
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::unique_ptr<MemoryImage> load_page(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes))
        return nullptr;
    const uint8_t* d = bytes.data();
    size_t n = bytes.size();
    std::unique_ptr<ImageLib::Image> picture;
    // The format is chosen by the leading bytes, not by the file name's extension. TGA has no
    // signature at its start, so it comes last and takes whatever the others did not claim.
    if (n >= 8 && std::memcmp(d, "\x89PNG", 4) == 0)
        picture = ImageLib::decode_png(d, n);
    else if (n >= 3 && d[0] == 0xFF && d[1] == 0xD8)
        picture = ImageLib::decode_jpeg(d, n);
    else if (n >= 6 && std::memcmp(d, "GIF8", 4) == 0)
        picture = ImageLib::decode_gif(d, n);
    else
        picture = ImageLib::decode_tga(d, n);
    if (!picture)
        return nullptr;
    auto page = std::make_unique<MemoryImage>(picture->mWidth, picture->mHeight);
    // One copy is enough because the page was made with the picture's size and the picture's rows
    // have no padding. The cast comes first so that the product is computed as size_t.
    std::memcpy(page->GetBits(), picture->mBits, static_cast<size_t>(picture->mWidth) * picture->mHeight * 4);
    page->BitsChanged();
    page->mFilePath = path;
    return page;
}

// Reads the file's lines into data; false with the error set.
bool parse(const std::string& text, const std::string& folder, ImageFontData& data)
{
    std::vector<std::string> pageFiles;
    bool haveHeight = false, haveAscent = false;
    // Where glyph and kern lines go: the untagged set, or the set of the last "tag" line.
    auto* glyphs = &data.mGlyphs;
    auto* kerning = &data.mKerning;
    int lineNo = 0;
    // Returns false so that a caller can set the error and leave in one statement.
    auto fail = [&](const std::string& why) {
        data.mError = lineNo ? "line " + std::to_string(lineNo) + ": " + why : why;
        return false;
    };
    std::string_view rest(text);
    // A UTF-8 byte order mark would otherwise become part of the first keyword.
    if (rest.substr(0, 3) == "\xEF\xBB\xBF")
        rest.remove_prefix(3);
    while (!rest.empty()) {
        ++lineNo;
        size_t eol = rest.find('\n');
        std::string_view line = rest.substr(0, eol);
        // A last line without a newline is still read; rest then becomes empty and ends the loop.
        rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::vector<std::string_view> w = split_words(line);
        // A "#" starts a comment only as the first character of the first word. "height 20 # note"
        // has four words and is refused.
        if (w.empty() || w[0][0] == '#')
            continue;
        std::string_view key = w[0];
        if (key == "height" || key == "ascent" || key == "line_spacing") {
            int v = 0;
            // A height is at least 1 and an ascent at least 0, while the line spacing may be
            // negative.
            int lo = key == "line_spacing" ? -MAX_METRIC : key == "height" ? 1 : 0;
            if (w.size() != 2 || !parse_int(w[1], lo, MAX_METRIC, v))
                return fail(std::string(key) + " needs one number in range");
            if (key == "height") {
                data.mHeight = v;
                haveHeight = true;
            } else if (key == "ascent") {
                data.mAscent = v;
                haveAscent = true;
            } else {
                data.mLineSpacingOffset = v;
            }
        } else if (key == "scale") {
            double v = 0;
            // With a wrong word count an error result is made up, so the test below stops before
            // it touches w[1].
            auto [end, ec] = w.size() == 2 ? std::from_chars(w[1].data(), w[1].data() + w[1].size(), v)
                                           : std::from_chars_result{nullptr, std::errc::invalid_argument};
            // Written as a negated range so that "nan", which from_chars accepts, is refused as
            // well.
            if (ec != std::errc() || end != w[1].data() + w[1].size() || !(v > 0 && v <= 64))
                return fail("scale needs one number above 0 and at most 64");
            data.mScale = v;
        } else if (key == "page") {
            int index = 0;
            if (w.size() < 3 || !parse_int(w[1], 0, MAX_PAGES - 1, index))
                return fail("page needs an index below " + std::to_string(MAX_PAGES) + " and a file name");
            // Keeps a page's number equal to its position in pageFiles, and later in mPages.
            if (index != static_cast<int>(pageFiles.size()))
                return fail("pages must be numbered 0, 1, 2, ... in order");
            // The file name is the rest of the line, spaces included.
            size_t start = static_cast<size_t>(w[2].data() - line.data());
            size_t end = static_cast<size_t>(w.back().data() + w.back().size() - line.data());
            pageFiles.emplace_back(line.substr(start, end - start));
        } else if (key == "glyph") {
            uint32_t code = 0;
            int v[8];
            // Page, position and size cannot be negative; the two offsets and the advance can.
            static const int lo[8] = {0, 0, 0, 0, 0, -MAX_METRIC, -MAX_METRIC, -MAX_METRIC};
            bool ok = w.size() == 10 && parse_code(w[1], code);
            for (int i = 0; ok && i < 8; ++i)
                ok = parse_int(w[2 + i], lo[i], i == 0 ? MAX_PAGES - 1 : MAX_METRIC, v[i]);
            if (!ok)
                return fail("glyph needs: code page x y width height offset_x offset_y advance");
            ImageFontGlyph g;
            g.mPage = v[0];
            g.mRect = Rect(v[1], v[2], v[3], v[4]);
            g.mOffsetX = v[5];
            g.mOffsetY = v[6];
            g.mAdvance = v[7];
            // emplace leaves an existing entry alone, so a repeat is reported rather than
            // replacing the first. The same code may still appear once in each tagged set.
            if (!glyphs->emplace(code, g).second)
                return fail("glyph " + std::to_string(code) + " is given twice");
        } else if (key == "kern") {
            uint32_t first = 0, second = 0;
            int amount = 0;
            if (w.size() != 4 || !parse_code(w[1], first) || !parse_code(w[2], second) ||
                !parse_int(w[3], -MAX_METRIC, MAX_METRIC, amount))
                return fail("kern needs: first second amount");
            if (!kerning->emplace(ImageFontData::KerningKey(first, second), amount).second)
                return fail("kerning pair given twice");
        } else if (key == "tag") {
            if (w.size() != 2)
                return fail("tag needs one name");
            for (const ImageFontTagged& t : data.mTagged)
                if (t.mTag == w[1])
                    return fail("tag \"" + std::string(w[1]) + "\" is given twice");
            data.mTagged.push_back(ImageFontTagged{std::string(w[1]), {}, {}});
            // Adding a tag can move the earlier ones in memory, so both pointers are taken anew
            // after the push_back.
            glyphs = &data.mTagged.back().mGlyphs;
            kerning = &data.mTagged.back().mKerning;
        } else {
            return fail("unknown entry \"" + std::string(key) + "\"");
        }
    }
    // The remaining errors concern the file as a whole, so fail leaves out the line number.
    lineNo = 0;
    if (!haveHeight || !haveAscent)
        return fail("height and ascent are required");
    if (data.mAscent > data.mHeight)
        return fail("the ascent is larger than the height");
    for (const std::string& file : pageFiles) {
        data.mPages.push_back(load_page(folder + file));
        if (!data.mPages.back())
            return fail("page \"" + file + "\" cannot be read");
    }
    // Glyphs are checked only now because a glyph line may come before the line of its page.
    std::vector<const std::unordered_map<uint32_t, ImageFontGlyph>*> sets{&data.mGlyphs};
    for (const ImageFontTagged& t : data.mTagged)
        sets.push_back(&t.mGlyphs);
    for (const auto* set : sets)
        for (const auto& [code, g] : *set) {
            if (g.mPage >= static_cast<int>(data.mPages.size()))
                return fail("glyph " + std::to_string(code) + " is on a page that is not given");
            const MemoryImage& page = *data.mPages[static_cast<size_t>(g.mPage)];
            // A rectangle may touch the edge: on a page 128 wide, x 120 with width 8 passes and
            // width 9 fails. The sums reach at most 32768, so they cannot overflow.
            if (g.mRect.mX + g.mRect.mWidth > page.mWidth || g.mRect.mY + g.mRect.mHeight > page.mHeight)
                return fail("glyph " + std::to_string(code) + " is outside its page");
        }
    return true;
}

} // namespace

// Looks only among the untagged glyphs. The pointer leads into the map and must not outlive the
// entry.
const ImageFontGlyph* ImageFontData::Glyph(uint32_t code) const
{
    auto it = mGlyphs.find(code);
    return it == mGlyphs.end() ? nullptr : &it->second;
}

int ImageFontData::Kerning(uint32_t first, uint32_t second) const
{
    if (mKerning.empty())
        return 0;
    // The order of the pair matters: (65, 86) and (86, 65) have different keys.
    auto it = mKerning.find(KerningKey(first, second));
    return it == mKerning.end() ? 0 : it->second;
}

std::shared_ptr<ImageFontData> LoadImageFontData(const std::string& path)
{
    auto data = std::make_shared<ImageFontData>();
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
        data->mError = "cannot read " + path;
        return data;
    }
    std::string text(bytes.begin(), bytes.end());
    if (!parse(text, folder_of(path), *data)) {
        // Keep only the error: a half-read font draws nothing rather than something wrong.
        std::string error = std::move(data->mError);
        *data = ImageFontData();
        data->mError = path + ": " + error;
        return data;
    }
    // Set only here, after parse has accepted everything, so a true value implies that all pages
    // are present.
    data->mInitialized = true;
    return data;
}

} // namespace Sexy
