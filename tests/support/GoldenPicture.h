#pragma once
// Comparing a drawn picture with its reference tests/data/golden/<name>.png. On a difference the
// picture and a map of the differing pixels (magenta) are written to the build folder.
// VELMORA_UPDATE_GOLDEN=1 writes the reference instead (look at it before committing it).
#include "sexy/ImageLib.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

inline bool write_argb_png(const std::string& path, std::vector<uint32_t>& pixels, int w, int h)
{
    ImageLib::Image image;
    image.Wrap(pixels.data(), w, h);
    const bool ok = ImageLib::write_png(path, image);
    image.Wrap(nullptr, 0, 0);
    return ok;
}

// Pixels compare with the reference's made opaque; `frame` is compared as it is.
inline void expect_matches_reference(std::vector<uint32_t>& frame, int w, int h, const std::string& name)
{
    const std::string reference_path = std::string(VELMORA_TEST_DATA) + "/golden/" + name + ".png";
    const char* update = std::getenv("VELMORA_UPDATE_GOLDEN");
    if (update && *update == '1') {
        ASSERT_TRUE(write_argb_png(reference_path, frame, w, h));
        GTEST_SKIP() << "reference written to " << reference_path;
    }
    std::unique_ptr<ImageLib::Image> reference = ImageLib::read_png(reference_path);
    ASSERT_TRUE(reference) << "missing " << reference_path;
    ASSERT_EQ(reference->mWidth, w);
    ASSERT_EQ(reference->mHeight, h);

    std::vector<uint32_t> diff(frame.size());
    int differing = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
        const uint32_t want = reference->mBits[i] | 0xFF000000u;
        const bool same = want == frame[i];
        differing += !same;
        diff[i] = same ? (0xFF000000u | ((frame[i] >> 2) & 0x3F3F3F)) : 0xFFFF00FFu;
    }
    if (differing) {
        const std::string folder = std::string(VELMORA_BUILD_DIR);
        write_argb_png(folder + "/" + name + "_actual.png", frame, w, h);
        write_argb_png(folder + "/" + name + "_diff.png", diff, w, h);
        ADD_FAILURE() << differing << " pixels differ; see " << folder << "/" << name << "_diff.png (magenta) and "
                      << folder << "/" << name << "_actual.png";
    }
}

// The same for a picture whose alpha does not count: both sides are made opaque.
inline void expect_opaque_matches_reference(const uint32_t* bits, int w, int h, const std::string& name)
{
    std::vector<uint32_t> frame(bits, bits + size_t(w) * h);
    for (uint32_t& p : frame)
        p |= 0xFF000000u;
    expect_matches_reference(frame, w, h, name);
}

} // namespace testsupport
