// The device's text font and the shader keys, dictionary and constant layout.
#include <gtest/gtest.h>

#include "D3dFixture.h"
#include "d3d/Font.h"
#include "d3d/Shaders.h"
#include "d3d/Surface.h"
#include "d3d/Texture.h"
#include "sexy/SysFont.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <sstream>

using namespace tovak::g::d3d;

namespace d3dtest {
namespace {

class FontTest : public D3dTest {
protected:
    void SetUp() override
    {
        D3dTest::SetUp();
        start();
        create_windowed(device);
    }
    Device device;
};

TEST(FontSizes, TextureSideAndCharacterHeight)
{
    // Pairs of point size and texture side, chosen on both sides of each step: 20 to 21 doubles
    // 256 to 512, and 40 to 41 doubles 512 to 1024. At 90 points the side is still 1024.
    const std::pair<int32_t, uint32_t> sides[] = {{1, 256}, {20, 256}, {21, 512}, {40, 512}, {41, 1024}, {90, 1024}};
    for (const auto& [points, side] : sides)
        EXPECT_EQ(Font::texture_side(points), side) << points;
    EXPECT_EQ(Font::character_height(11, 1.0f), 15); // 11 * 96 / 72 = 14.67, rounded
    EXPECT_EQ(Font::character_height(12, 1.0f), 16);
    // The scale applies to the 96 dots per inch, giving 48 here, before the result is rounded.
    EXPECT_EQ(Font::character_height(11, 0.5f), 7); // 11 * 48 / 72 = 7.33
}

TEST_F(FontTest, DeviceFontHoldsEveryGlyphAsWhiteWithCoverageAlpha)
{
    // The font comes with the device; no test code creates it.
    Font* font = device.font();
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->texture(), nullptr);
    EXPECT_EQ(font->texture()->width(), 256u);
    EXPECT_EQ(font->texture()->height(), 256u);
    EXPECT_EQ(font->texture()->format(), D3DFMT_A4R4G4B4);
    EXPECT_EQ(font->height(), 15);
    EXPECT_EQ(font->first(), 32);
    EXPECT_EQ(font->last(), 128);
    EXPECT_GT(font->space_width(), 0.0f);

    const Font::Glyph a = font->glyph(65);
    EXPECT_GT(a.u1, a.u0);
    EXPECT_GT(a.v1, a.v0);
    // Codes outside first to last give an empty glyph instead of reading past the table. Both ends
    // belong to the range, as the checks on glyph 128 show.
    EXPECT_EQ(font->glyph(300), Font::Glyph{});
    EXPECT_EQ(font->glyph(31), Font::Glyph{});
    // Glyphs follow one another along a row and wrap to the next row.
    EXPECT_EQ(font->glyph(66).u0, a.u1 + 1.0f / 256);
    // A top edge above 0 means that the last glyph sits on a later row, and the next check keeps
    // it inside the texture.
    EXPECT_GT(font->glyph(128).v0, 0.0f);
    EXPECT_LE(font->glyph(128).v1, 1.0f);

    // Inside "A" some texels are covered; every texel is 0 or white with a nonzero alpha.
    std::unique_ptr<Surface> surface = font->texture()->get_surface_level(0);
    ASSERT_TRUE(surface);
    tovak::g::Image::Lock lock(*surface, nullptr, 1);
    ASSERT_NE(lock.bits, nullptr);
    int covered = 0;
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x) {
            // The pitch counts bytes, so the row is found on the byte pointer first and the cast
            // to 16-bit texels comes after.
            const uint16_t t = reinterpret_cast<const uint16_t*>(lock.bits + ptrdiff_t(y) * lock.pitch)[x];
            // The top four bits are alpha and the lower twelve are colour. 0x1FFF is faint white
            // and passes, while 0x0FFF, white with zero alpha, fails.
            ASSERT_TRUE(t == 0 || ((t & 0x0FFF) == 0x0FFF && (t >> 12) != 0)) << x << "," << y << ": " << t;
            // Texture coordinates run from 0 to 1, so multiplying by the side of 256 gives the
            // texel rectangle of the glyph.
            if (t && x >= a.u0 * 256 && x < a.u1 * 256 && y >= a.v0 * 256 && y < a.v1 * 256)
                ++covered;
        }
    EXPECT_GT(covered, 10);
}

TEST_F(FontTest, MissingFontFilesRaiseCantCreateFont)
{
    // The folder is shared by the whole process. It is saved here and put back before the second
    // create, which needs the real fonts.
    const std::string folder = Sexy::SysFont::GetFontFolder();
    Sexy::SysFont::SetFontFolder("/nonexistent-velmora-fonts");
    Font font;
    try {
        font.create(&device, "Arial", 11, false, false, 32, 128);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Can't create font"), std::string::npos) << e.what();
    }
    Sexy::SysFont::SetFontFolder(folder);
    // The same object is used after its failed create, so a failure must leave it ready for
    // another try. 30 points falls in the 21 to 40 step, hence the side of 512.
    font.create(&device, "Arial", 30, false, true, 32, 64); // a second create replaces the texture
    EXPECT_EQ(font.texture()->width(), 512u);
}

// Sets the first and last of the fifteen words, so a save that drops or shifts a word at either
// end is noticed.
ShaderType key(uint32_t first, uint32_t last)
{
    ShaderType k;
    k.words[0] = first;
    k.words[14] = last;
    return k;
}

TEST(Shaders, KeyWritesVersionAndFifteenWordsAndComparesUnsigned)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    key(7, 0xFFFFFFFFu).save(out);
    const std::string bytes = buf.str();
    // One version byte plus fifteen words of four bytes: 1 + 60 = 61. The last word therefore
    // starts at byte 1 + 14 x 4 = 57.
    ASSERT_EQ(bytes.size(), 61u);
    EXPECT_EQ(bytes[0], 0);
    // The length is passed because the text contains zero bytes, which would otherwise end it
    // after the 7. The low byte comes first.
    EXPECT_EQ(bytes.substr(1, 4), std::string("\x07\0\0\0", 4));
    EXPECT_EQ(bytes.substr(57), std::string("\xFF\xFF\xFF\xFF", 4));

    std::stringbuf in_buf(bytes);
    tovak::io::IStream in(&in_buf);
    ShaderType back;
    back.load(in);
    EXPECT_EQ(back, key(7, 0xFFFFFFFFu));

    // 30 bytes hold the version, seven whole words and one byte of the eighth, so the load must
    // raise instead of filling the rest with leftovers.
    std::stringbuf short_buf(bytes.substr(0, 30));
    tovak::io::IStream short_in(&short_buf);
    EXPECT_ANY_THROW(back.load(short_in));

    EXPECT_TRUE(key(1, 0) < key(2, 0));
    EXPECT_TRUE(key(1, 5) < key(0x80000000u, 0)); // unsigned: the high bit is large
    // Equal keys must not be less than each other; the ordered map relies on this to recognise a
    // key it already holds.
    EXPECT_FALSE(ShaderType() < ShaderType());
}

TEST(Shaders, DictionaryKeepsSharedPairsShared)
{
    ShadersDictionary dictionary;
    auto pair = std::make_shared<ShaderPair>();
    // One pair is stored under two keys. The stream has to record that link, because after loading
    // the two entries must again point to one object and not to two equal copies.
    dictionary.pairs[key(2, 0)] = pair;
    dictionary.pairs[key(1, 0)] = pair;
    dictionary.pairs[key(3, 0)] = std::make_shared<ShaderPair>();
    std::stringbuf buf;
    {
        // The inner scope destroys the output stream before the buffer is read. The header is
        // written first, and the reader has to take it off in the same order.
        tovak::io::OStream out(&buf);
        out.write_header();
        dictionary.save(out);
    }
    ShadersDictionary back;
    back.pairs[key(9, 9)] = nullptr; // cleared by the load
    std::stringbuf in_buf(buf.str());
    tovak::io::IStream in(&in_buf);
    in.read_header();
    back.load(in);
    EXPECT_TRUE(in.good());
    ASSERT_EQ(back.pairs.size(), 3u);
    EXPECT_EQ(back.pairs.begin()->first, key(1, 0));
    ASSERT_TRUE(back.pairs.at(key(1, 0)));
    EXPECT_EQ(back.pairs.at(key(1, 0)), back.pairs.at(key(2, 0)));
    EXPECT_NE(back.pairs.at(key(1, 0)), back.pairs.at(key(3, 0)));

    // A stream cut inside the entries keeps what was read before and stops.
    const std::string whole = buf.str();
    // One cut falls early and one just before the end. Either an exception or a quiet stop is
    // accepted; the entry count must not grow past what was saved.
    for (size_t cut : {size_t(20), whole.size() - 3}) {
        std::stringbuf cut_buf(whole.substr(0, cut));
        tovak::io::IStream cut_in(&cut_buf);
        ShadersDictionary partial;
        try {
            cut_in.read_header();
            partial.load(cut_in);
        } catch (const std::exception&) {
        }
        EXPECT_LE(partial.pairs.size(), 3u);
    }
}

TEST_F(FontTest, ProcessorStartStateAndTheConstantLayout)
{
    const std::shared_ptr<ShadersProcessor>& p = device.shaders_processor();
    ASSERT_TRUE(p);
    EXPECT_EQ(p->device, &device);
    // Index 47 is the last of the 48 bones, so this also covers the end of the array.
    EXPECT_EQ(p->bones[47], ShadersProcessor::Matrix{});
    ASSERT_EQ(p->records.size(), 1u);
    EXPECT_EQ(p->records[0].processor, p.get());
    EXPECT_EQ(p->records[0].device, &device);
    EXPECT_EQ(p->light_enabled, 0);
    // The outer braces are for the array and the inner ones for its vectors. These are the six
    // parameter values a new processor holds before anything sets them.
    const std::array<ShadersProcessor::Vector, 6> start = {
        {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 0}, {-1, 0, 0, 0}, {1, 1, 1, 0}}};
    EXPECT_EQ(p->parameters, start);
    EXPECT_TRUE(device.shaders_dictionary().pairs.empty());

    const auto& table = shader_constants();
    ASSERT_EQ(table.size(), 20u);
    EXPECT_STREQ(table[1].declaration, "pvl_position");
    EXPECT_EQ(table[7].register_index, 4); // the pixel-shader lighting starts again at 4
    EXPECT_STREQ(table[17].declaration, "world_view_proj");
    EXPECT_STREQ(table[17].type, "float4x4");
    EXPECT_EQ(table[17].register_index, 0);
    EXPECT_STREQ(table.back().declaration, "bones[48]");
    // Each bone takes four registers, so 48 bones need 192; starting at 64, the last one is 64 +
    // 192 - 1 = 255.
    EXPECT_EQ(table.back().register_index + 4 * 48 - 1, 255); // the bones fill 64-255
    EXPECT_TRUE(table.back().array);
}

} // namespace
} // namespace d3dtest
