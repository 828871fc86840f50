// demofont: rasterises an outline font (FreeType) into the demo's image fonts: one page picture
// (white, the shape in the alpha channel) and its description file in the image font format
// (platform/sexy/FONT_FORMAT.md), with the font's kerning pairs.
//
//   demofont <font file> <pixel size> <folder> <name> [<comment>]
//
// writes <folder>/<name>.txt and <folder>/<name>_0.png. The characters are printable ASCII, the
// Latin-1 letters and signs (umlauts, accents, sharp s, guillemets), the typographic quotes,
// dashes and ellipsis that English and German texts use, and the letters of Latin Extended, Greek
// and Cyrillic that players' names hold; one of the first the font has no outline for is left out
// and named on standard error, the letters it lacks are left out and counted.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int PAGE_WIDTH = 512;
constexpr int PADDING = 1; // empty pixels between glyphs on the page, so that filtering does not bleed

// The characters every demo font holds, each with whether a missing outline is named (the
// letters of the other scripts are left out quietly where the font has none).
struct Wanted {
    uint32_t code;
    bool named;
};

std::vector<Wanted> character_set()
{
    std::vector<Wanted> codes;
    for (uint32_t c = 0x20; c <= 0x7E; ++c)
        codes.push_back({c, true});
    for (uint32_t c = 0xA0; c <= 0xFF; ++c)
        codes.push_back({c, true});
    // The letters a player's name may hold: Latin Extended-A and -B, Greek, Cyrillic and its
    // supplement, and the Latin Extended Additional letters (Vietnamese and others).
    for (const auto& [first, last] :
         {std::pair<uint32_t, uint32_t>{0x100, 0x24F}, {0x370, 0x3FF}, {0x400, 0x52F}, {0x1E00, 0x1EFF}})
        for (uint32_t c = first; c <= last; ++c)
            codes.push_back({c, false});
    for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Au, 0x201Cu, 0x201Du, 0x201Eu, 0x2026u, 0x20ACu})
        codes.push_back({c, true});
    return codes;
}

struct Glyph {
    uint32_t code = 0;
    FT_UInt index = 0;
    int width = 0, height = 0;
    int left = 0, top = 0; // the bitmap's corner from the pen on the baseline (top upwards)
    int advance = 0;
    std::vector<uint8_t> alpha;
    int x = 0, y = 0; // on the page
};

bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int row = 0; row < height; ++row)
        png_write_row(png, rgba.data() + static_cast<size_t>(row) * width * 4);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || argc > 6) {
        std::cerr << "usage: demofont <font file> <pixel size> <folder> <name> [<comment>]\n";
        return 2;
    }
    const std::string font_path = argv[1];
    const int pixel_size = std::atoi(argv[2]);
    const std::string folder = argv[3];
    const std::string name = argv[4];
    const std::string comment = argc == 6 ? argv[5] : "An image font rasterised from " + font_path;
    if (pixel_size < 4 || pixel_size > 200) {
        std::cerr << "demofont: the pixel size must be 4 to 200\n";
        return 2;
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, font_path.c_str(), 0, &face) ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size))) {
        std::cerr << "demofont: cannot read the font " << font_path << "\n";
        return 1;
    }
    const int ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    const int descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    const int height = ascent + descent;

    std::vector<Glyph> glyphs;
    int left_out_quietly = 0;
    for (const auto& [code, named] : character_set()) {
        Glyph g;
        g.code = code;
        g.index = FT_Get_Char_Index(face, code);
        if (!g.index && code != 0x20 && code != 0xA0) {
            if (named)
                std::cerr << "demofont: " << font_path << " has no outline for U+" << std::hex << code << std::dec
                          << "; left out\n";
            else
                ++left_out_quietly;
            continue;
        }
        if (FT_Load_Glyph(face, g.index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) ||
            FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) {
            std::cerr << "demofont: cannot render U+" << std::hex << code << std::dec << "\n";
            return 1;
        }
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        g.width = static_cast<int>(bitmap.width);
        g.height = static_cast<int>(bitmap.rows);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.alpha.resize(static_cast<size_t>(g.width) * g.height);
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                g.alpha[static_cast<size_t>(row) * g.width + col] = bitmap.buffer[row * bitmap.pitch + col];
        glyphs.push_back(std::move(g));
    }

    // Rows of glyphs, left to right, on one page as wide as PAGE_WIDTH.
    int x = PADDING, y = PADDING, row_height = 0;
    for (Glyph& g : glyphs) {
        if (g.width == 0 || g.height == 0)
            continue;
        if (x + g.width + PADDING > PAGE_WIDTH) {
            x = PADDING;
            y += row_height + PADDING;
            row_height = 0;
        }
        g.x = x;
        g.y = y;
        x += g.width + PADDING;
        row_height = std::max(row_height, g.height);
    }
    const int page_height = y + row_height + PADDING;
    std::vector<uint8_t> page(static_cast<size_t>(PAGE_WIDTH) * page_height * 4, 0);
    for (size_t i = 0; i < page.size(); i += 4)
        page[i] = page[i + 1] = page[i + 2] = 255;
    for (const Glyph& g : glyphs)
        for (int row = 0; row < g.height; ++row)
            for (int col = 0; col < g.width; ++col)
                page[(static_cast<size_t>(g.y + row) * PAGE_WIDTH + g.x + col) * 4 + 3] =
                    g.alpha[static_cast<size_t>(row) * g.width + col];
    const std::string page_name = name + "_0.png";
    if (!write_png(folder + "/" + page_name, PAGE_WIDTH, page_height, page)) {
        std::cerr << "demofont: cannot write " << folder << "/" << page_name << "\n";
        return 1;
    }

    std::ofstream out(folder + "/" + name + ".txt");
    out << "# " << comment << "\n";
    out << "height " << height << "\nascent " << ascent << "\npage 0 " << page_name << "\n";
    for (const Glyph& g : glyphs) {
        const bool empty = g.width == 0 || g.height == 0;
        out << "glyph " << g.code << " 0 " << (empty ? 0 : g.x) << " " << (empty ? 0 : g.y) << " "
            << (empty ? 0 : g.width) << " " << (empty ? 0 : g.height) << " " << (empty ? 0 : g.left) << " "
            << (empty ? 0 : ascent - g.top) << " " << g.advance << "\n";
    }
    if (FT_HAS_KERNING(face))
        for (const Glyph& first : glyphs)
            for (const Glyph& second : glyphs) {
                FT_Vector kern{};
                if (FT_Get_Kerning(face, first.index, second.index, FT_KERNING_DEFAULT, &kern) == 0) {
                    const int amount = static_cast<int>((kern.x + 32) >> 6);
                    if (amount != 0)
                        out << "kern " << first.code << " " << second.code << " " << amount << "\n";
                }
            }
    out.close();
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (left_out_quietly > 0)
        std::cerr << "demofont: " << font_path << " has no outline for " << left_out_quietly
                  << " of the names' letters; they are left out\n";
    if (!out) {
        std::cerr << "demofont: cannot write " << folder << "/" << name << ".txt\n";
        return 1;
    }
    return 0;
}
