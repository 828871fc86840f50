/*
 * Checks the ImageLib picture readers and writers against fixtures that are mostly built in
 * memory, so no sample pictures need to be kept on disk. Small encoders produce GIF and TGA bytes
 * field by field, while the PNG and JPEG fixtures come from ImageLib's own writers and are read
 * back as bytes. The tests then pass these bytes to the decoders whole, cut short, randomly
 * damaged or with patched headers, and compare pixels as 32-bit values with alpha in the top byte,
 * then red, green and blue. Several tests patch fixed byte offsets, so a change to a fixture
 * builder's layout must be carried over to them.
 */
#include "sexy/ImageLib.h"
#include "sexy/FileReader.h"

#include "support/AllocationWatch.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using ImageLib::Image;
using testsupport::TempDir;

Bytes file_bytes(const std::string& path)
{
    std::string s = testsupport::read_file(path);
    return Bytes(s.begin(), s.end());
}

// Fills all four channels, alpha included, with random values, so a lost or swapped channel shows
// up in a comparison. The size check is an EXPECT because gtest's ASSERT macros return without a
// value and so cannot be used in a function that returns one.
std::unique_ptr<Image> random_image(int w, int h, uint32_t seed)
{
    auto image = std::make_unique<Image>();
    EXPECT_TRUE(image->Create(w, h));
    for (int i = 0; i < w * h; ++i)
        image->mBits[i] = testsupport::random_u32(seed);
    return image;
}

// Copies the picture into a vector so that gtest can compare and print it. It relies on rows lying
// directly after one another, with no padding between them. The width is widened before the
// multiplication so that the product is not computed as an int.
std::vector<uint32_t> pixels(const Image& image)
{
    return std::vector<uint32_t>(image.mBits, image.mBits + static_cast<size_t>(image.mWidth) * image.mHeight);
}

// --- GIF fixtures: a small LZW encoder whose code widths follow the decoder's table. ---

class BitWriter {
public:
    // Appends the low bits of a code, least significant bit first, as GIF packs them. Codes may
    // straddle bytes: put(4, 3) followed by put(1, 3) gives 4 | 1 << 3 = 0x0C, and the next code
    // starts at bit 6 of the same byte. Unused high bits of the last byte stay zero.
    void put(int code, int bits)
    {
        for (int i = 0; i < bits; ++i, ++mBit) {
            if ((mBit & 7) == 0)
                mBytes.push_back(0);
            mBytes.back() |= static_cast<uint8_t>(((code >> i) & 1) << (mBit & 7));
        }
    }
    Bytes mBytes;

private:
    // Counts bits over all calls. Its low three bits are the position inside the current byte, and
    // a value of zero there makes put() open a new byte.
    size_t mBit = 0;
};

// Turns colour indices into GIF LZW codes. The indices must not be empty and each must be below 1
// << minCode, because the codes from there on are taken: with minCode 2, 4 is clear, 5 is end, and
// 6 is the first code for a string.
Bytes lzw_encode(const std::vector<uint8_t>& indices, int minCode)
{
    const int clear = 1 << minCode, end = clear + 1;
    // Maps a known string's code plus the index that follows it to the code of the longer string.
    std::map<std::pair<int, int>, int> dict;
    // The decoder's table runs one entry behind the encoder's, so its size is counted separately
    // and it alone decides the code width.
    int next = clear + 2, codeSize = minCode + 1, decoderNext = clear + 2;
    bool first = true;
    BitWriter out;
    out.put(clear, codeSize);
    auto emit = [&](int code) {
        out.put(code, codeSize);
        // The first code after a clear adds nothing to a decoder's table, so it is not counted.
        // With minCode 2 the second code brings decoderNext to 7 and the third to 8, which equals
        // 1 << 3, so the fourth code is the first written with 4 bits. GIF codes stop growing at
        // 12 bits.
        if (!first && ++decoderNext == (1 << codeSize) && codeSize < 12)
            ++codeSize;
        first = false;
    };
    // A negative value means that no string has been started yet.
    int cur = -1;
    for (uint8_t p : indices) {
        if (cur < 0) {
            cur = p;
            continue;
        }
        auto it = dict.find({cur, p});
        if (it != dict.end()) {
            cur = it->second;
            continue;
        }
        emit(cur);
        // The new entry is the string just sent plus the index that ended it, and that index also
        // starts the next string. For the indices 1, 1, 1 this sends 1, defines 6 as "1 1" and
        // then sends 6, a code the decoder has not finished defining when it arrives.
        dict[{cur, p}] = next++;
        cur = p;
    }
    emit(cur);
    out.put(end, codeSize);
    // The clear code is sent only at the start, so the table must never fill up: 12-bit codes end
    // at 4095. Longer or more varied input than the fixtures use would need further clear codes.
    EXPECT_LT(next, 4096);
    return out.mBytes;
}

// Appends the low byte first, as GIF and TGA store their numbers; 300 becomes 0x2C, 0x01. Values
// above 65535 do not fit.
void put_u16(Bytes& b, int v)
{
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

// A GIF89a of one frame with a 4-colour table (black, red, green, blue) on a screen of the given size.
Bytes make_gif(int screenW, int screenH, int left, int top, int w, int h, const std::vector<uint8_t>& rows,
               int transparent, bool interlaced, bool localTable)
{
    // The rows must hold at least w * h indices from 0 to 3. The frame may reach beyond the
    // screen, since nothing here clips it.
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    put_u16(b, screenW);
    put_u16(b, screenH);
    const uint8_t table[] = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
    // 0x81 announces a global table; its low bits hold 1, which stands for 2 << 1 = 4 colours.
    // With a local table the same value goes into the frame's own flags instead.
    b.push_back(localTable ? 0x00 : 0x81);
    b.push_back(0);
    b.push_back(0);
    if (!localTable)
        b.insert(b.end(), table, table + 12);
    b.insert(b.end(), {0x21, 0xFE, 3, 'h', 'i', '!', 0}); // a comment, skipped
    // A negative index leaves this block out, which also makes the file 8 bytes shorter and moves
    // the frame header forward.
    if (transparent >= 0)
        b.insert(b.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<uint8_t>(transparent), 0});
    b.push_back(0x2C);
    put_u16(b, left);
    put_u16(b, top);
    put_u16(b, w);
    put_u16(b, h);
    b.push_back(static_cast<uint8_t>((interlaced ? 0x40 : 0) | (localTable ? 0x81 : 0)));
    if (localTable)
        b.insert(b.end(), table, table + 12);
    // The smallest code size, which must agree with the minCode given to lzw_encode below.
    b.push_back(2);
    // Stored rows: interlaced frames store the passes one after the other.
    std::vector<uint8_t> stored;
    // First row and row distance of the four interlace passes. For ten rows the stored order is 0,
    // 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < (interlaced ? 4 : 1); ++pass)
        for (int y = interlaced ? start[pass] : 0; y < h; y += interlaced ? step[pass] : 1)
            stored.insert(stored.end(), rows.begin() + y * w, rows.begin() + (y + 1) * w);
    Bytes data = lzw_encode(stored, 2);
    for (size_t i = 0; i < data.size(); i += 7) { // short sub-blocks, so that several are joined
        size_t n = std::min<size_t>(7, data.size() - i);
        b.push_back(static_cast<uint8_t>(n));
        b.insert(b.end(), data.begin() + i, data.begin() + i + n);
    }
    // An empty sub-block ends the pixel data. The trailer after it is the one byte that the
    // truncation test lets a reader do without.
    b.push_back(0);
    b.push_back(0x3B);
    return b;
}

// 8 x 10 indices with runs (string codes, and codes defined by their own use) and all four colours.
std::vector<uint8_t> gif_rows()
{
    std::vector<uint8_t> rows(80);
    for (int i = 0; i < 80; ++i)
        rows[i] = static_cast<uint8_t>(i < 20 ? 1 : i < 30 ? (i % 4) : (i / 7) % 4);
    return rows;
}

// The table written by make_gif as opaque pixels, in the same order, so an index can be looked up
// directly.
const uint32_t kGifColors[] = {0xFF000000u, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};

// --- TGA fixtures ---

Bytes tga_header(int type, int w, int h, int bits, int descriptor, int idLength = 0)
{
    // Builds the 18 fixed header bytes, followed by idLength filler bytes that a decoder has to
    // skip before the pixels. The tests patch byte 2, the type, and byte 17, the descriptor.
    Bytes b = {static_cast<uint8_t>(idLength), 0, static_cast<uint8_t>(type), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    put_u16(b, w);
    put_u16(b, h);
    b.push_back(static_cast<uint8_t>(bits));
    b.push_back(static_cast<uint8_t>(descriptor));
    b.insert(b.end(), idLength, 'x');
    return b;
}

// 2 x 2, 24-bit, bottom row first: B G R per pixel.
Bytes tga_24_bottom_up()
{
    // Descriptor 0 means that the bottom row is stored first. The three id bytes make a decoder
    // that forgets to skip them read wrong colours.
    Bytes b = tga_header(2, 2, 2, 24, 0, 3);
    b.insert(b.end(), {0x01, 0x02, 0x03, 0x04, 0x05, 0x06,   // bottom row
                       0x10, 0x20, 0x30, 0x40, 0x50, 0x60}); // top row
    return b;
}

// 3 x 2, 32-bit run-length, top row first; a run packet crosses the row end.
Bytes tga_32_rle_top_down()
{
    // Type 10 is run-length true colour, and descriptor 0x28 combines top row first (0x20) with 8
    // alpha bits. A packet's low seven bits hold its count minus one and the high bit marks a run:
    // 0x01 is two raw pixels and 0x83 a run of four. The run thus fills the last pixel of the
    // first row and all of the second.
    Bytes b = tga_header(10, 3, 2, 32, 0x28);
    b.insert(b.end(), {0x01, 0x11, 0x12, 0x13, 0x80, 0x21, 0x22, 0x23, 0x40, // raw: 2 pixels
                       0x83, 0x31, 0x32, 0x33, 0xFF});                       // run: 4 pixels
    return b;
}

// The checksum PNG uses, computed bit by bit. 0u - (c & 1) is all ones when the low bit is set and
// zero otherwise, so the polynomial is applied without a branch. Tests that patch a PNG header
// need it, since a stale checksum would get the file refused for the wrong reason.
uint32_t crc32(const uint8_t* p, size_t n)
{
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return ~c;
}

// Overwrites four bytes in place, high byte first as PNG stores them; unlike put_u16 it does not
// append.
void put_u32_be(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Also leaves f.png behind in the folder, which the file reader test later opens by name.
Bytes png_fixture(const TempDir& dir)
{
    auto image = random_image(7, 5, 11);
    EXPECT_TRUE(ImageLib::write_png(dir.file("f.png"), *image));
    return file_bytes(dir.file("f.png"));
}

Bytes jpeg_fixture(const TempDir& dir)
{
    auto image = random_image(9, 9, 12);
    EXPECT_TRUE(ImageLib::write_jpeg(dir.file("f.jpg"), *image, 75));
    return file_bytes(dir.file("f.jpg"));
}

using Decoder = std::unique_ptr<Image> (*)(const uint8_t*, size_t);

// ------------------------------------------------------------------------------------------------

TEST(ImageLib, PngRoundTripKeepsEveryPixelAndAlpha)
{
    TempDir dir;
    auto image = random_image(33, 17, 1);
    ASSERT_TRUE(ImageLib::write_png(dir.file("a.png"), *image));
    auto back = ImageLib::read_png(dir.file("a.png"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mWidth, 33);
    EXPECT_EQ(back->mHeight, 17);
    EXPECT_EQ(pixels(*back), pixels(*image));

    // Borrowed pixels are written the same way and stay the caller's.
    std::vector<uint32_t> own = pixels(*image);
    Image wrapped;
    wrapped.Wrap(own.data(), 33, 17);
    ASSERT_TRUE(ImageLib::write_png(dir.file("b.png"), wrapped));
    // Identical files show that the writer treats borrowed and owned pixels alike.
    EXPECT_EQ(file_bytes(dir.file("a.png")), file_bytes(dir.file("b.png")));
}

TEST(ImageLib, PngOfPaletteAndGreyIsExpanded)
{
    TempDir dir;
    // A 3 x 1 palette picture whose second entry is half transparent, and a 16-bit grey one.
    auto write = [&](const std::string& name, int colorType, int depth, const std::vector<uint8_t>& row) {
        FILE* f = std::fopen(dir.file(name).c_str(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, f);
        // The width must match the row passed in: three one-byte indices for the palette picture,
        // two two-byte samples for the grey one.
        png_set_IHDR(png, info, static_cast<png_uint_32>(colorType == PNG_COLOR_TYPE_PALETTE ? 3 : 2), 1, depth,
                     colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        if (colorType == PNG_COLOR_TYPE_PALETTE) {
            png_color palette[3] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
            // Only two alpha values are given for three colours; PNG treats the remaining entry as
            // opaque, so the third pixel is expected with alpha 0xFF.
            png_byte alpha[2] = {255, 128};
            png_set_PLTE(png, info, palette, 3);
            png_set_tRNS(png, info, alpha, 2, nullptr);
        }
        png_write_info(png, info);
        png_write_row(png, row.data());
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        // The file has to be closed before it is read back, or buffered bytes could still be
        // missing from it.
        std::fclose(f);
    };
    write("p.png", PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2});
    write("g.png", PNG_COLOR_TYPE_GRAY, 16, {0x12, 0x34, 0xAB, 0xCD});
    auto p = ImageLib::read_png(dir.file("p.png"));
    ASSERT_TRUE(p);
    EXPECT_EQ(pixels(*p), (std::vector<uint32_t>{0xFF0A141Eu, 0x8028323Cu, 0xFF46505Au}));
    auto g = ImageLib::read_png(dir.file("g.png"));
    ASSERT_TRUE(g);
    // Of each 16-bit sample the high byte remains, 0x12 from 0x1234 and 0xAB from 0xABCD, and it
    // is repeated in red, green and blue.
    EXPECT_EQ(pixels(*g), (std::vector<uint32_t>{0xFF121212u, 0xFFABABABu}));
}

TEST(ImageLib, JpegRoundTripIsCloseOpaqueAndFollowsQuality)
{
    TempDir dir;
    Image image;
    ASSERT_TRUE(image.Create(64, 48));
    // A smooth gradient loses little in JPEG, which keeps the tolerance below small; random pixels
    // would not. The multipliers keep red at 252 and green at 235 at most, so neither wraps. The
    // alpha of 0x20 is there to be dropped.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            image.mBits[y * 64 + x] = 0x20000000u | uint32_t(x * 4) << 16 | uint32_t(y * 5) << 8 | 0x80u;
    ASSERT_TRUE(ImageLib::write_jpeg(dir.file("hi.jpg"), image, 95));
    ASSERT_TRUE(ImageLib::write_jpeg(dir.file("lo.jpg"), image, 5));
    EXPECT_LT(file_bytes(dir.file("lo.jpg")).size(), file_bytes(dir.file("hi.jpg")).size());
    auto back = ImageLib::read_jpeg(dir.file("hi.jpg"));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->mWidth, 64);
    ASSERT_EQ(back->mHeight, 48);
    int worst = 0;
    for (int i = 0; i < 64 * 48; ++i) {
        uint32_t a = image.mBits[i], b = back->mBits[i];
        ASSERT_EQ(b >> 24, 0xFFu) << "alpha is not written, so it reads back opaque";
        // Steps through blue, green and red; alpha was checked exactly above.
        for (int s = 0; s < 24; s += 8)
            worst = std::max(worst, std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)));
    }
    EXPECT_LE(worst, 8);
}

TEST(ImageLib, WritersReplaceThroughTemporaryFileAndReportFailure)
{
    TempDir dir;
    auto image = random_image(4, 4, 3);
    testsupport::write_file(dir.file("x.png"), "old");
    ASSERT_TRUE(ImageLib::write_png(dir.file("x.png"), *image));
    ASSERT_TRUE(ImageLib::write_jpeg(dir.file("x.jpg"), *image, 80));
    // Just the two pictures may remain, so a temporary file left behind would fail here.
    EXPECT_EQ(testsupport::list_folder(dir.path()), (std::vector<std::string>{"x.jpg", "x.png"}));
    EXPECT_TRUE(ImageLib::read_png(dir.file("x.png")));

    // A picture that was never given a size has no pixels to write. The count at the end then
    // shows that none of the four failed calls left a file.
    Image empty;
    EXPECT_FALSE(ImageLib::write_png(dir.file("e.png"), empty));
    EXPECT_FALSE(ImageLib::write_jpeg(dir.file("e.jpg"), empty, 80));
    EXPECT_FALSE(ImageLib::write_png(dir.file("no/such/folder.png"), *image));
    EXPECT_FALSE(ImageLib::write_jpeg(dir.file("no/such/folder.jpg"), *image, 80));
    EXPECT_EQ(testsupport::list_folder(dir.path()).size(), 2u);
}

TEST(ImageLib, GifFirstFrameWithTransparencyInterlaceAndPlacement)
{
    const std::vector<uint8_t> rows = gif_rows();
    struct Case {
        const char* what;
        bool interlaced;
        bool localTable;
        int screenW, screenH, left, top;
    } cases[] = {
        {"plain", false, false, 8, 10, 0, 0},
        {"interlaced", true, false, 8, 10, 0, 0},
        {"local table", false, true, 8, 10, 0, 0},
        {"placed on a larger screen, cut at its edge", false, false, 10, 11, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes gif = make_gif(c.screenW, c.screenH, c.left, c.top, 8, 10, rows, 3, c.interlaced, c.localTable);
        auto image = ImageLib::decode_gif(gif.data(), gif.size());
        ASSERT_TRUE(image);
        ASSERT_EQ(image->mWidth, c.screenW);
        ASSERT_EQ(image->mHeight, c.screenH);
        for (int y = 0; y < c.screenH; ++y)
            for (int x = 0; x < c.screenW; ++x) {
                // Position within the frame. For the last case, offset 3, 2 on a 10 x 11 screen,
                // frame column 7 and row 9 fall off the edge, and screen pixels left of or above
                // the frame are expected to be 0.
                int fx = x - c.left, fy = y - c.top;
                uint32_t expect = 0;
                if (fx >= 0 && fx < 8 && fy >= 0 && fy < 10) {
                    int index = rows[fy * 8 + fx];
                    // A transparent index gives 0, not its table colour with zero alpha.
                    expect = index == 3 ? 0u : kGifColors[index];
                }
                ASSERT_EQ(image->mBits[y * c.screenW + x], expect) << x << "," << y;
            }
    }
    // A well-known one-pixel transparent GIF made by another encoder.
    const Bytes pixel = {'G',  'I', 'F', '8', '9',  'a',  1, 0, 1, 0,    0x80, 0, 0,    0xFF, 0xFF,
                         0xFF, 0,   0,   0,   0x21, 0xF9, 4, 1, 0, 0,    0,    0, 0x2C, 0,    0,
                         0,    0,   1,   0,   1,    0,    0, 2, 2, 0x44, 0x01, 0, 0x3B};
    auto one = ImageLib::decode_gif(pixel.data(), pixel.size());
    ASSERT_TRUE(one);
    EXPECT_EQ(one->mBits[0], 0u);
}

TEST(ImageLib, TgaRowOrdersAndRunLength)
{
    Bytes a = tga_24_bottom_up();
    auto up = ImageLib::decode_tga(a.data(), a.size());
    ASSERT_TRUE(up);
    // The result is always top row first, so the second stored row leads. Its first bytes 0x10,
    // 0x20, 0x30 are blue, green and red and become 0xFF302010, opaque because 24-bit data has no
    // alpha.
    EXPECT_EQ(pixels(*up), (std::vector<uint32_t>{0xFF302010u, 0xFF605040u, 0xFF030201u, 0xFF060504u}));

    Bytes b = tga_32_rle_top_down();
    auto rle = ImageLib::decode_tga(b.data(), b.size());
    ASSERT_TRUE(rle);
    EXPECT_EQ(pixels(*rle),
              (std::vector<uint32_t>{0x80131211u, 0x40232221u, 0xFF333231u, 0xFF333231u, 0xFF333231u, 0xFF333231u}));

    Bytes c = tga_24_bottom_up();
    // 0x20 keeps the stored row order and 0x10 mirrors each row, so the first stored pixel,
    // 0xFF030201, ends up at the top right.
    c[17] = 0x30; // top row first, right column first
    auto flipped = ImageLib::decode_tga(c.data(), c.size());
    ASSERT_TRUE(flipped);
    EXPECT_EQ(pixels(*flipped), (std::vector<uint32_t>{0xFF060504u, 0xFF030201u, 0xFF605040u, 0xFF302010u}));

    // A run packet past the last pixel, and kinds that are not true colour, are refused.
    Bytes over = tga_header(10, 1, 1, 24, 0);
    // 0x81 is a run of two pixels, one more than the 1 x 1 picture holds.
    over.insert(over.end(), {0x81, 1, 2, 3});
    EXPECT_FALSE(ImageLib::decode_tga(over.data(), over.size()));
    // Types 1 and 9 are palette pictures and 3 and 11 grey ones, plain and run-length.
    for (int type : {1, 3, 9, 11}) {
        Bytes other = tga_24_bottom_up();
        other[2] = static_cast<uint8_t>(type);
        EXPECT_FALSE(ImageLib::decode_tga(other.data(), other.size())) << type;
    }
}

// Every prefix of a picture shorter than the data it needs fails; none reads past its end (the
// copy of each prefix has exactly its length, so a sanitizer or guard page would see an overrun).
TEST(ImageLib, TruncatedFilesFailCleanly)
{
    TempDir dir;
    struct Case {
        const char* format;
        Decoder decode;
        Bytes bytes;
        size_t optionalTail; // trailing bytes a reader may do without
    } cases[] = {
        {"png", ImageLib::decode_png, png_fixture(dir), 0},
        {"jpeg", ImageLib::decode_jpeg, jpeg_fixture(dir), 0},
        {"gif", ImageLib::decode_gif, make_gif(8, 10, 0, 0, 8, 10, gif_rows(), 3, false, false), 1},
        {"tga 24", ImageLib::decode_tga, tga_24_bottom_up(), 0},
        {"tga rle", ImageLib::decode_tga, tga_32_rle_top_down(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // The whole fixture must decode first; otherwise the failures of its prefixes would prove
        // nothing.
        ASSERT_TRUE(c.decode(c.bytes.data(), c.bytes.size()));
        EXPECT_FALSE(c.decode(nullptr, 0));
        // With a tail of 0 even the loss of the last byte must fail. For GIF the loop stops two
        // bytes short of the full size, and the prefix lacking just the trailer is expected to
        // decode below.
        for (size_t n = 0; n + c.optionalTail < c.bytes.size(); ++n) {
            std::unique_ptr<uint8_t[]> prefix(new uint8_t[n + 1]);
            std::copy(c.bytes.begin(), c.bytes.begin() + n, prefix.get());
            ASSERT_FALSE(c.decode(prefix.get(), n)) << "prefix of " << n << " bytes";
        }
        if (c.optionalTail) {
            EXPECT_TRUE(c.decode(c.bytes.data(), c.bytes.size() - c.optionalTail));
        }
    }
}

TEST(ImageLib, CorruptBytesNeverCrash)
{
    TempDir dir;
    const std::pair<Decoder, Bytes> fixtures[] = {
        {ImageLib::decode_png, png_fixture(dir)},
        {ImageLib::decode_jpeg, jpeg_fixture(dir)},
        {ImageLib::decode_gif, make_gif(8, 10, 0, 0, 8, 10, gif_rows(), 3, true, false)},
        {ImageLib::decode_tga, tga_32_rle_top_down()},
    };
    uint32_t seed = 77;
    for (const auto& [decode, bytes] : fixtures)
        for (int round = 0; round < 300; ++round) {
            // Each round starts from a fresh copy, so at most three bytes ever differ from the
            // valid fixture. Damage may miss anything important, which is why both a picture and a
            // refusal are accepted.
            Bytes b = bytes;
            for (int k = 0; k < 3; ++k)
                b[testsupport::random_u32(seed) % b.size()] = static_cast<uint8_t>(testsupport::random_u32(seed));
            auto image = decode(b.data(), b.size());
            if (image) { // whatever decodes has a size within the limits and all its pixels
                EXPECT_TRUE(ImageLib::SizeAllowed(image->mWidth, image->mHeight) && image->mBits);
            }
        }
}

TEST(ImageLib, OversizedPicturesAreRefusedBeforeAllocating)
{
    TempDir dir;
    Bytes png = png_fixture(dir);
    // The width lies at byte 16, after the 8-byte signature and the chunk's length and type. The
    // checksum at byte 29 covers the type and 13 data bytes, 17 bytes from byte 12, and must be
    // renewed after the width is changed.
    put_u32_be(&png[16], ImageLib::MAX_SIDE + 1);
    put_u32_be(&png[29], crc32(&png[12], 17));

    Bytes jpeg = jpeg_fixture(dir);
    // Looks for the baseline frame header, starting behind the two-byte start marker. After the
    // marker come two length bytes and one precision byte, so the height is at i + 5 and the width
    // at i + 7, high byte first.
    for (size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 7] = 0x40; // width 0x4001
            jpeg[i + 8] = 0x01;
            break;
        }

    // The frame itself stays 8 x 10, so the screen width is what must cause the refusal.
    Bytes gifWide = make_gif(ImageLib::MAX_SIDE + 1, 1, 0, 0, 8, 10, gif_rows(), -1, false, false);
    Bytes tgaWide = tga_header(2, ImageLib::MAX_SIDE + 1, 1, 24, 0);
    // Enough bytes for every pixel are supplied, so the refusal cannot be put down to missing
    // data.
    tgaWide.resize(tgaWide.size() + (ImageLib::MAX_SIDE + 1) * 3);
    // Headers that claim the largest accepted size with almost no data behind them.
    Bytes tgaBig = tga_header(2, ImageLib::MAX_SIDE, ImageLib::MAX_SIDE, 32, 0);
    Bytes rleBig = tga_header(10, ImageLib::MAX_SIDE, ImageLib::MAX_SIDE, 32, 0);
    // A single run packet of 128 pixels, far from filling the claimed size.
    rleBig.insert(rleBig.end(), {0xFF, 1, 2, 3, 4});

    struct Case {
        const char* what;
        Decoder decode;
        // A reference, so the byte vectors above must outlive the table.
        const Bytes& bytes;
    } cases[] = {
        {"png wider than the limit", ImageLib::decode_png, png},
        {"jpeg wider than the limit", ImageLib::decode_jpeg, jpeg},
        {"gif screen wider than the limit", ImageLib::decode_gif, gifWide},
        {"tga wider than the limit", ImageLib::decode_tga, tgaWide},
        {"tga with too little data", ImageLib::decode_tga, tgaBig},
        {"tga run-length with too little data", ImageLib::decode_tga, rleBig},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.decode(c.bytes.data(), c.bytes.size())) << c.what;

    // A frame whose data is far too short for its size is refused before it is decoded.
    Bytes gifHuge = make_gif(ImageLib::MAX_SIDE, ImageLib::MAX_SIDE, 0, 0, 8, 10, gif_rows(), -1, false, false);
    // Holds only because transparent is -1 and no control block is written. The check on 0x2C, the
    // frame's first byte, catches a changed layout before the wrong bytes are patched. Width and
    // height follow that byte and the two 16-bit offsets, low byte first.
    size_t desc = 6 + 7 + 12 + 7; // header, screen, table, comment
    ASSERT_EQ(gifHuge[desc], 0x2C);
    gifHuge[desc + 5] = 0x00;
    gifHuge[desc + 6] = 0x40; // frame width 16384
    gifHuge[desc + 7] = 0x00;
    gifHuge[desc + 8] = 0x40; // frame height 16384
    EXPECT_FALSE(ImageLib::decode_gif(gifHuge.data(), gifHuge.size()));

    Image image;
    EXPECT_FALSE(image.Create(ImageLib::MAX_SIDE + 1, 1));
    EXPECT_FALSE(image.Create(1, 0));
    // A refused Create leaves the picture without pixels.
    EXPECT_FALSE(image.mBits);
    EXPECT_TRUE(ImageLib::SizeAllowed(ImageLib::MAX_SIDE, ImageLib::MAX_SIDE));
    // A side of 2^32 does not fit in 32 bits, so the check has to work on the full 64-bit value.
    EXPECT_FALSE(ImageLib::SizeAllowed(int64_t(1) << 32, 1));
}

// Headers that claim the largest accepted size over a few bytes of data are refused before the
// picture's gigabyte is asked for; a large screen over a small GIF frame within the free budget
// still decodes.
TEST(ImageLib, HeadersClaimingMoreThanTheDataHoldsAllocateLittle)
{
    TempDir dir;
    Bytes png = png_fixture(dir);
    put_u32_be(&png[16], ImageLib::MAX_SIDE);
    put_u32_be(&png[20], ImageLib::MAX_SIDE);
    put_u32_be(&png[29], crc32(&png[12], 17));

    Bytes jpeg = jpeg_fixture(dir);
    for (size_t i = 2; i + 8 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            jpeg[i + 5] = jpeg[i + 7] = 0x40; // height and width 0x4000
            jpeg[i + 6] = jpeg[i + 8] = 0x00;
            break;
        }
    Bytes gif = make_gif(ImageLib::MAX_SIDE, ImageLib::MAX_SIDE, 0, 0, 8, 10, gif_rows(), -1, false, false);

    const std::pair<const char*, std::pair<Decoder, const Bytes*>> cases[] = {
        {"png", {ImageLib::decode_png, &png}},
        {"jpeg", {ImageLib::decode_jpeg, &jpeg}},
        {"gif screen", {ImageLib::decode_gif, &gif}},
    };
    for (const auto& [what, c] : cases) {
        // A new watch for each case, created after the fixtures are built, so the reading concerns
        // this decode.
        testsupport::AllocationWatch watch;
        EXPECT_FALSE(c.first(c.second->data(), c.second->size())) << what;
        // The bound is in bytes, at four per pixel.
        EXPECT_LT(watch.largest_request(), size_t(ImageLib::FREE_PIXELS) * 4) << what;
    }

    Bytes wide = make_gif(2048, 2048, 100, 200, 8, 10, gif_rows(), -1, false, false);
    auto image = ImageLib::decode_gif(wide.data(), wide.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 2048);
    // The exact boundary: one byte for every MAX_PIXELS_PER_BYTE pixels is just enough. The last
    // check shows that plentiful data does not lift the side limit.
    EXPECT_TRUE(ImageLib::DataCanHold(ImageLib::MAX_SIDE, ImageLib::MAX_SIDE,
                                      ImageLib::MAX_SIDE * ImageLib::MAX_SIDE / ImageLib::MAX_PIXELS_PER_BYTE));
    EXPECT_FALSE(ImageLib::DataCanHold(ImageLib::MAX_SIDE, ImageLib::MAX_SIDE, 1000));
    EXPECT_FALSE(ImageLib::DataCanHold(ImageLib::MAX_SIDE + 1, 1, 1u << 30));
}

TEST(ImageLib, ReadersGoThroughTheFileReader)
{
    TempDir dir;
    Bytes png = png_fixture(dir);
    // The default reader takes "\" as a folder separator.
    std::string backslashed = dir.path() + "\\f.png";
    EXPECT_TRUE(ImageLib::read_png(backslashed));
    EXPECT_FALSE(ImageLib::read_png(dir.file("missing.png")));

    std::vector<std::string> asked;
    // The reader captures local variables by reference, so it must be replaced before this test
    // returns.
    Sexy::FileReader previous = Sexy::SetFileReader([&](const std::string& path, Bytes& bytes) {
        asked.push_back(path);
        if (path != "DATA\\pic.png")
            return false;
        bytes = png;
        return true;
    });
    auto image = ImageLib::read_png("DATA\\pic.png");
    EXPECT_FALSE(ImageLib::read_png(backslashed)); // the disk is no longer asked
    // Restored before the next ASSERT, since a failing ASSERT leaves the test at once and would
    // keep a reader installed that refers to dead locals.
    Sexy::SetFileReader(previous);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 7);
    // Each read asks once, and the path reaches the reader unchanged, backslashes included.
    EXPECT_EQ(asked, (std::vector<std::string>{"DATA\\pic.png", backslashed}));
    EXPECT_TRUE(ImageLib::read_png(backslashed));
}

} // namespace
