// The pixel functions: grey copy, alpha masks, overlap and cover tests, the opacity-map file.
#include "game/render/ImagePixels.h"

#include "media/AlphaRunMap.h"
#include "media/ExtendedMemoryImage.h"
#include "sexy/SexyAppBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace tovak::popcap_game;
using P = tovak::math::Point2<int>;

namespace {

// Every pixel starts with the same ARGB value, 0 being fully transparent. Tests that write to
// GetBits() afterwards call BitsChanged() again for the same reason as here: the image cannot
// notice direct writes.
std::shared_ptr<Sexy::ExtendedMemoryImage> picture(int w, int h, uint32_t fill = 0)
{
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(w, h);
    std::fill(image->GetBits(), image->GetBits() + w * h, fill);
    image->BitsChanged();
    return image;
}

uint32_t at(Sexy::Image& image, int x, int y)
{
    return static_cast<Sexy::MemoryImage&>(image).GetBits()[y * image.mWidth + x];
}

} // namespace

TEST(ImagePixels, GreyCopies)
{
    // The grey is the plain mean of the channels, 255 / 3 = 85 = 0x55, with no weighting by
    // brightness. The second argument blends from the original at 0 to the grey at 1.
    auto red = picture(1, 1, 0xFFFF0000u);
    EXPECT_EQ(at(*create_grayscale_image(*red, 1.0f), 0, 0), 0xFF555555u);
    EXPECT_EQ(at(*create_grayscale_image(*red, 0.0f), 0, 0), 0xFFFF0000u);
    // Past the grey the channels clamp rather than wrap: red 255 + (85 - 255) * 2 = -85 gives 0,
    // green and blue 0 + 85 * 2 = 170.
    EXPECT_EQ(at(*create_grayscale_image(*red, 2.0f), 0, 0), 0xFF00AAAAu);
    // A negative amount does not push the colours past the original: pure red comes back
    // unchanged.
    EXPECT_EQ(at(*create_grayscale_image(*red, -1.0f), 0, 0), 0xFFFF0000u);
}

TEST(ImagePixels, AlphaMaskModes)
{
    // Sums with their numbers: mul gives 100 * 128 / 255 = 50, add stops at 255 instead of 300,
    // sub stops at 0 instead of -50, rep takes the mask's 99, and an unknown mode leaves the
    // target as it was.
    struct Case {
        const char* mode;
        uint32_t target, mask, result;
    } cases[] = {
        {"mul", 255, 128, 128}, {"mul", 100, 128, 50}, {"add", 200, 100, 255},
        {"sub", 50, 100, 0},    {"rep", 10, 99, 99},   {"xyz", 10, 99, 10},
    };
    for (const Case& c : cases) {
        auto target = picture(2, 2, (c.target << 24) | 0x123456u);
        auto mask = picture(1, 1, c.mask << 24);
        const int mode = alpha_mask_mode(c.mode);
        // The 1 x 1 mask placed at (1, 1) reaches that pixel alone; (0, 0) must keep its alpha,
        // and the RGB stays untouched in both.
        apply_alpha_mask(*target, *mask, P(1, 1), mode);
        EXPECT_EQ(at(*target, 1, 1), (c.result << 24) | 0x123456u) << c.mode << " " << c.target;
        EXPECT_EQ(at(*target, 0, 0), (c.target << 24) | 0x123456u) << c.mode;
    }
    auto target = picture(2, 2, 0x80000000u);
    // The mask lies wholly outside the 2 x 2 target. In rep mode a clear mask would wipe any alpha
    // it reached, so the unchanged 0x80 shows that nothing was written.
    apply_alpha_mask(*target, *picture(2, 2, 0), P(5, 5), alpha_mask_rep);
    EXPECT_EQ(at(*target, 1, 1), 0x80000000u);
}

TEST(ImagePixels, OverlapIsHalfOpenAndSampled)
{
    auto a = picture(10, 10, 0xFF000000u), b = picture(10, 10, 0xFF000000u);
    // At (9, 9) the pictures share a single pixel, the last of A and the first of B. At x = 10
    // they merely touch, which is no overlap.
    EXPECT_TRUE(images_overlap(*a, P(0, 0), 1, 1, *b, P(9, 9), 1, 1, 1, 1));
    EXPECT_FALSE(images_overlap(*a, P(0, 0), 1, 1, *b, P(10, 0), 1, 1, 1, 1));
    // Doubling A's width makes it cover x from 0 to 19, so B at 15 now lies partly on it.
    EXPECT_TRUE(images_overlap(*a, P(0, 0), 2, 1, *b, P(15, 0), 1, 1, 1, 1)); // A scaled reaches B
    auto line = picture(16, 16);
    for (int y = 0; y < 16; ++y)
        line->GetBits()[y * 16 + 3] = 0xFF000000u;
    line->BitsChanged();
    // The last argument is the sampling step: 8 looks at columns 0 and 8 and misses the line in
    // column 3, which a step of 1 finds. A larger step can therefore miss thin shapes.
    EXPECT_FALSE(images_overlap(*line, P(0, 0), 1, 1, *a, P(0, 0), 1, 1, 1, 8));
    EXPECT_TRUE(images_overlap(*line, P(0, 0), 1, 1, *a, P(0, 0), 1, 1, 1, 1));
    EXPECT_TRUE(images_overlap(*line, P(0, 0), 1, 1, *a, P(0, 0), 1, 1, 1, 0)); // step 0 counts as 1
}

TEST(ImagePixels, CoverWithAndWithoutClipping)
{
    // Supplies the 100 x 100 screen that the clipped cover test below measures against.
    Sexy::SexyAppBase app;
    app.mWidth = 100;
    app.mHeight = 100;
    auto a = picture(20, 20, 0xFF000000u), b = picture(10, 10, 0xFF000000u);
    EXPECT_TRUE(image_covers_image(*a, P(0, 0), *b, P(5, 5), 1, false));
    EXPECT_FALSE(image_covers_image(*a, P(0, 0), *b, P(15, 5), 1, false)); // partly outside A
    // One clear pixel of A under B's top-left corner is enough to break the cover.
    a->GetBits()[8 * 20 + 8] = 0;
    a->BitsChanged();
    EXPECT_FALSE(image_covers_image(*a, P(0, 0), *b, P(8, 8), 1, false));
    // B hangs off the screen's left edge together with A; only the visible part counts.
    auto wide = picture(20, 20, 0xFF000000u);
    // B spans x from -5 to 4. Unclipped, its five columns left of 0 have no A beneath them;
    // clipped to the screen, columns 0 to 4 remain and are all covered.
    EXPECT_FALSE(image_covers_image(*wide, P(0, 0), *b, P(-5, 0), 1, false));
    EXPECT_TRUE(image_covers_image(*wide, P(0, 0), *b, P(-5, 0), 1, true));
}

TEST(ImagePixels, OpacityMapFile)
{
    Sexy::AlphaRunMap map;
    map.assign(3, 2, {{0, 1}, {4, 5}});
    const std::string path = (std::filesystem::temp_directory_path() / "velmora_opacity/deeper/map.bin").string();
    // Clears leftovers of an earlier run, so that save_opacity_map has to create both folder
    // levels itself.
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "velmora_opacity");
    save_opacity_map(path, map);
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The explicit length of 32 is needed because the text contains zero bytes and would otherwise
    // end at the first. The bytes are little-endian 32-bit numbers: after a leading 0 come the
    // width 3, the height 2, the count of 2 runs, then the runs 0, 1 and 4, 5.
    const std::string body("\0\0\0\0\3\0\0\0\2\0\0\0\2\0\0\0\0\0\0\0\1\0\0\0\4\0\0\0\5\0\0\0", 32);
    // Only the tail of the file is compared, so bytes may precede it. Without this check a shorter
    // file would make the unsigned subtraction below wrap round.
    ASSERT_GE(bytes.size(), body.size());
    EXPECT_EQ(bytes.substr(bytes.size() - body.size()), body);
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "velmora_opacity");
}
