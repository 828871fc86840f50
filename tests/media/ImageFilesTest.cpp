/*
 * Checks how pictures get from disk or memory to 32-bit ARGB pixels and back to files. Apart from
 * one test that decodes straight from memory, the tests put their files in a temporary folder,
 * load them through get_image or a single format's reader, and compare pixels or the paths that
 * were asked for. The file reader, the alpha lookup switch and the colour of alpha-only pictures
 * are shared by the whole process, so code that changes one puts it back for the tests that
 * follow.
 */
#include "media/ImageLoader.h"

#include <gtest/gtest.h>
#include <webp/decode.h>

#include <vector>

#include "media/ExtendedMemoryImage.h"
#include "media/ImageWriter.h"
#include "sexy/FileReader.h"
#include "support/AllocationWatch.h"
#include "support/TestSupport.h"

namespace {

// A 3 x 2 lossless WebP: red, green, blue / (30, 20, 10) at alpha 128, white, transparent.
const uint8_t WEBP_3X2[] = {
    0x52, 0x49, 0x46, 0x46, 0x3C, 0x00, 0x00, 0x00, 0x57, 0x45, 0x42, 0x50, 0x56, 0x50, 0x38, 0x4C, 0x30,
    0x00, 0x00, 0x00, 0x2F, 0x02, 0x40, 0x00, 0x10, 0x2F, 0x20, 0x10, 0x20, 0x88, 0xF0, 0x9F, 0x6A, 0x43,
    0x20, 0x90, 0x64, 0xB2, 0x3F, 0xE5, 0x42, 0x02, 0x82, 0xEC, 0xFF, 0x5E, 0x02, 0x82, 0xA2, 0xEB, 0x96,
    0x0B, 0x00, 0x3F, 0x39, 0xB6, 0x2A, 0x08, 0x04, 0xC8, 0x10, 0x2D, 0x5A, 0x44, 0xF4, 0x3F, 0x72, 0x00,
};

// A failed ASSERT in this void helper returns from the helper alone: the failure is recorded, but
// the calling test runs on without the file.
void write_png(const std::string& path, int w, int h, uint32_t pixel)
{
    ImageLib::Image image;
    ASSERT_TRUE(image.Create(w, h));
    std::fill(image.GetBits(), image.GetBits() + w * h, pixel);
    ASSERT_TRUE(ImageLib::write_png(path, image));
}

// Records every path the image library's readers ask for.
class ReadLog {
public:
    ReadLog()
    {
        // The lambda holds this, so a log must stay at one address while installed. Reads still
        // reach the disk, so loading works as usual while it is watched.
        previous_ = Sexy::SetFileReader([this](const std::string& path, std::vector<uint8_t>& bytes) {
            paths.push_back(path);
            return Sexy::ReadDiskFile(path, bytes);
        });
    }
    // Restores the earlier reader, which is why a log sits in its own block: it is gone before the
    // next one starts with an empty list.
    ~ReadLog() { Sexy::SetFileReader(previous_); }
    std::vector<std::string> paths;

private:
    Sexy::FileReader previous_;
};

} // namespace

TEST(ImageFiles, LoadsWebP)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("p.webp"), std::string(reinterpret_cast<const char*>(WEBP_3X2), sizeof WEBP_3X2));
    auto image = ImageLib::load_webp(dir.file("p.webp"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->mWidth, 3);
    EXPECT_EQ(image->mHeight, 2);
    const uint32_t* p = image->GetBits();
    EXPECT_EQ(p[0], 0xFFFF0000u);
    EXPECT_EQ(p[1], 0xFF00FF00u);
    EXPECT_EQ(p[2], 0xFF0000FFu);
    // Alpha is in the top byte and the colour is not multiplied by it: 128, 30, 20, 10 stay 0x80,
    // 0x1E, 0x14, 0x0A.
    EXPECT_EQ(p[3], 0x801E140Au);
    EXPECT_EQ(p[4], 0xFFFFFFFFu);
    // Just the alpha is compared, as the colour under a fully transparent pixel does not show.
    EXPECT_EQ(p[5] >> 24, 0u);
    EXPECT_FALSE(ImageLib::load_webp(dir.file("missing.webp")));
}

TEST(ImageFiles, InvalidWebPIsAFailedLoad)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("bad.webp"), "RIFF\x10\0\0\0WEBPVP8 garbage!");
    // 30 of the 68 bytes keep the size fields whole and cut the picture data short.
    testsupport::write_file(dir.file("cut.webp"), std::string(reinterpret_cast<const char*>(WEBP_3X2), 30));
    testsupport::write_file(dir.file("empty.webp"), "");
    EXPECT_FALSE(ImageLib::load_webp(dir.file("bad.webp")));
    EXPECT_FALSE(ImageLib::load_webp(dir.file("cut.webp")));
    EXPECT_FALSE(ImageLib::load_webp(dir.file("empty.webp")));
    // get_image then goes on to the next extension.
    write_png(dir.file("bad.png"), 2, 2, 0xFF010203u);
    auto image = ImageLib::get_image(dir.file("bad"));
    ASSERT_TRUE(image);
    // The 2 x 2 size shows that the PNG was used, although bad.webp is still beside it.
    EXPECT_EQ(image->mWidth, 2);
}

// A lossless header that claims 16384 x 16384 over the few bytes of a 3 x 2 picture is refused
// before its pixels are allocated; every prefix of the picture fails cleanly.
TEST(ImageFiles, WebPLargerThanItsDataAndTruncated)
{
    std::vector<uint8_t> big(WEBP_3X2, WEBP_3X2 + sizeof WEBP_3X2);
    // Bytes 21 to 24 follow the lossless signature byte and hold, from the low bit up, width - 1
    // and height - 1 in 14 bits each, an alpha flag and a 3-bit version. Here 0x10004002 gives 2
    // and 1, so 3 x 2.
    uint32_t bits = big[21] | big[22] << 8 | big[23] << 16 | uint32_t(big[24]) << 24;
    // The mask keeps the alpha flag and version; 16383 in both size fields means 16384 x 16384.
    bits = (bits & 0xF0000000u) | 16383u | 16383u << 14;
    for (int i = 0; i < 4; ++i)
        big[21 + i] = static_cast<uint8_t>(bits >> (8 * i));
    int w = 0, h = 0;
    ASSERT_TRUE(WebPGetInfo(big.data(), big.size(), &w, &h));
    ASSERT_EQ(w, 16384);
    testsupport::AllocationWatch watch;
    EXPECT_FALSE(ImageLib::decode_webp(big.data(), big.size()));
    EXPECT_LT(watch.largest_request(), size_t(ImageLib::FREE_PIXELS) * 4);

    // The whole picture must decode first, or the prefix failures below would prove nothing.
    ASSERT_TRUE(ImageLib::decode_webp(WEBP_3X2, sizeof WEBP_3X2));
    for (size_t n = 0; n < sizeof WEBP_3X2; ++n) {
        std::vector<uint8_t> prefix(WEBP_3X2, WEBP_3X2 + n);
        EXPECT_FALSE(ImageLib::decode_webp(prefix.data(), n)) << n;
    }
}

TEST(ImageFiles, ExtensionDecidesWhichFilesAreTried)
{
    testsupport::TempDir dir;
    write_png(dir.file("b.png"), 2, 2, 0xFF112233u);
    {
        ReadLog log;
        auto image = ImageLib::get_image(dir.file("b.png"), false);
        ASSERT_TRUE(image);
        EXPECT_EQ(log.paths, std::vector<std::string>{dir.file("b.png")});
    }
    {
        ReadLog log;
        auto image = ImageLib::get_image(dir.file("b.PNG"), false);
        ASSERT_TRUE(image) << "extensions compare ignoring case";
    }
    {
        ReadLog log;
        // An unsupported extension is turned down before any file is asked for, even though b.png
        // exists.
        EXPECT_FALSE(ImageLib::get_image(dir.file("b.bmp"), false));
        EXPECT_TRUE(log.paths.empty());
    }
    {
        ReadLog log;
        EXPECT_FALSE(ImageLib::get_image(dir.file("none"), false));
        // WebP goes through the archive file layer; the library's readers through the file reader.
        EXPECT_EQ(log.paths, (std::vector<std::string>{dir.file("none.png"), dir.file("none.jpg"), dir.file("none.gif"),
                                                       dir.file("none.tga")}));
    }
    testsupport::write_file(dir.file("b.webp"), std::string(reinterpret_cast<const char*>(WEBP_3X2), sizeof WEBP_3X2));
    auto first = ImageLib::get_image(dir.file("b"), false);
    ASSERT_TRUE(first);
    // The two candidates differ in width, 3 for the WebP and 2 for the PNG, so the width tells
    // which was loaded.
    EXPECT_EQ(first->mWidth, 3) << "WebP is tried first";
    // A dot in a folder name is not an extension.
    std::string folder = dir.file("x.y");
    testsupport::write_file(folder + "/keep", "");
    write_png(folder + "/c.png", 1, 1, 0xFF000000u);
    EXPECT_TRUE(ImageLib::get_image(folder + "/c", false));
}

TEST(ImageFiles, SeparateAlphaPictures)
{
    testsupport::TempDir dir;
    write_png(dir.file("b.png"), 2, 2, 0xFF112233u);
    write_png(dir.file("_b.png"), 2, 2, 0xFF808040u); // blue 0x40 becomes alpha
    auto image = ImageLib::get_image(dir.file("b.png"));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->GetBits()[3], 0x40112233u);

    // With the lookup off, _b.png is still there but the colour picture keeps its own opaque
    // alpha.
    ImageLib::set_alpha_image_lookup(false);
    EXPECT_EQ(ImageLib::get_image(dir.file("b.png"))->GetBits()[0], 0xFF112233u);
    // Needed by the checks below: the size mismatch would pass untested and the lone alpha picture
    // would not be found.
    ImageLib::set_alpha_image_lookup(true);

    write_png(dir.file("c.png"), 3, 1, 0xFF112233u);
    write_png(dir.file("c_.png"), 2, 2, 0xFF000040u);
    EXPECT_EQ(ImageLib::get_image(dir.file("c.png"))->GetBits()[0], 0xFF112233u) << "size mismatch ignored";

    write_png(dir.file("d_.png"), 1, 2, 0xFF0000C0u); // base + "_", found without extension
    auto alone = ImageLib::get_image(dir.file("d"));
    ASSERT_TRUE(alone);
    // With no colour picture, the blue 0xC0 becomes alpha over the default white.
    EXPECT_EQ(alone->GetBits()[1], 0xC0FFFFFFu);
    ImageLib::set_alpha_color(0x102030);
    EXPECT_EQ(ImageLib::get_image(dir.file("d"))->GetBits()[0], 0xC0102030u);
    ImageLib::set_alpha_color(0xFFFFFF);
}

TEST(ImageFiles, WritesImagesAndSubImages)
{
    testsupport::TempDir dir;
    Sexy::ExtendedMemoryImage atlas(nullptr);
    atlas.Create(8, 8);
    // The factor gives each pixel its own colour without carries between channels (63 * 3 = 189),
    // so a wrong offset shows up.
    for (int i = 0; i < 64; ++i)
        atlas.get_bits()[i] = 0x80000000u | uint32_t(i) * 0x010203u;
    Sexy::ExtendedMemoryImage sub(nullptr);
    sub.mWidth = sub.mHeight = sub.mRegionWidth = sub.mRegionHeight = 3;
    sub.mParent = &atlas;
    sub.mOffsetX = 2;
    sub.mOffsetY = 4;

    ASSERT_TRUE(Sexy::write_image_png(atlas, dir.file("deep/er/a.png")));
    auto a = ImageLib::read_png(dir.file("deep/er/a.png"));
    ASSERT_TRUE(a);
    EXPECT_EQ(std::vector<uint32_t>(a->GetBits(), a->GetBits() + 64),
              std::vector<uint32_t>(atlas.get_bits(), atlas.get_bits() + 64));

    ASSERT_TRUE(Sexy::write_image_png(sub, dir.file("s.png")));
    auto s = ImageLib::read_png(dir.file("s.png"));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->mWidth, 3);
    // Pixel 4 of the 3 x 3 part is (1, 1); adding the offset (2, 4) gives (3, 5) in the 8-wide
    // atlas.
    EXPECT_EQ(s->GetBits()[4], atlas.get_bits()[5 * 8 + 3]);

    ASSERT_TRUE(Sexy::write_image_jpeg(sub, dir.file("j/s.jpg")));
    auto j = ImageLib::read_jpeg(dir.file("j/s.jpg"));
    ASSERT_TRUE(j);
    EXPECT_EQ(j->mWidth, 3);
    // JPEG has no alpha, so the 0x80 of the source comes back as opaque. Colours are not compared
    // because the format is lossy.
    EXPECT_EQ(j->GetBits()[0] >> 24, 0xFFu);

    Sexy::ExtendedMemoryImage empty(nullptr);
    EXPECT_FALSE(Sexy::write_image_png(empty, dir.file("e.png")));
}
