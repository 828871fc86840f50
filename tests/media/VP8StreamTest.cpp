// VP8 video in IVF files: counts and times, the seek-index sidecar, decoding against the encoder's
// input, and files that lie.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <libyuv/convert_argb.h>
#include <map>
#include <sys/resource.h>
#include <utime.h>

#include "VideoFixtures.h"
#include "media/VP8Stream.h"
#include "media/VP8VideoImage.h"
#include "paklib/PakInterface.h"
#include "support/AllocationWatch.h"
#include "support/TestSupport.h"
#include "tests/paklib/PakTestSupport.h"
#include "tovak/io/IFStream.h"
#include "win32/ThreadPriority.h"

using namespace videotest;
using testsupport::TempDir;
using testsupport::write_file;

namespace {

struct VP8StreamTest : ::testing::Test {
    TempDir dir;
    std::string path;
    Clip clip;
    void SetUp() override
    {
        clip = encode_ivf(64, 48, 10, 30, 1, {0, 5});
        path = dir.file("clip.ivf");
        write_file(path, clip.ivf);
    }
};

TEST_F(VP8StreamTest, CountsFramesTimesAndKeyFrames)
{
    Sexy::VP8Stream s(path);
    ASSERT_EQ(s.error(), "");
    EXPECT_EQ(s.width(), 64);
    EXPECT_EQ(s.height(), 48);
    EXPECT_EQ(s.frame_count(), 10);
    EXPECT_FLOAT_EQ(s.frame_time(), 1.0f / 15);
    EXPECT_NEAR(s.length(), 0.667, 0.001);
    EXPECT_EQ(s.key_frames().size(), 2u);
    EXPECT_EQ(s.key_frame_before(4), 0);
    EXPECT_EQ(s.key_frame_before(7), 5);
    EXPECT_EQ(s.current_frame(), -1);
}

TEST_F(VP8StreamTest, SidecarLayoutAndRebuilds)
{
    {
        Sexy::VP8Stream s(path);
    }
    const std::string hdr = path + ".hdr";
    ASSERT_TRUE(testsupport::exists(hdr));
    {
        tovak::io::IFStream in(hdr, 0, tovak::io::Stream::usual_mask);
        int32_t zero, w, h, n, offset, k, f0, o0, f1, o1;
        float ft, len;
        for (int32_t* v : {&zero, &w, &h, &n, &offset, &k, &f0, &o0, &f1, &o1})
            in.read_i32_le(*v);
        in.read_f32_le(ft);
        in.read_f32_le(len);
        EXPECT_EQ(zero, 0);
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 48);
        EXPECT_EQ(n, 10);
        EXPECT_EQ(offset, 32);
        EXPECT_EQ(k, 2);
        EXPECT_EQ(f0, 0);
        EXPECT_EQ(o0, 32);
        EXPECT_EQ(f1, 5);
        EXPECT_GT(o1, o0);
        EXPECT_FLOAT_EQ(ft, 1.0f / 15);
        EXPECT_FLOAT_EQ(len, 10.0f / 15);
    }
    // Deleted: written again. Older than the video: written again.
    std::remove(hdr.c_str());
    {
        Sexy::VP8Stream s(path);
    }
    EXPECT_TRUE(testsupport::exists(hdr));
    write_file(hdr, "stale and unreadable");
    utimbuf old{1000000000, 1000000000};
    ASSERT_EQ(0, utime(hdr.c_str(), &old));
    Sexy::VP8Stream again(path);
    EXPECT_EQ(again.frame_count(), 10);
    EXPECT_NE(testsupport::read_file(hdr), "stale and unreadable");
}

TEST_F(VP8StreamTest, DecodedPixelsMatchTheEncodersInput)
{
    Sexy::VP8Stream s(path);
    std::vector<uint32_t> ours(64 * 48), theirs(64 * 48);
    for (int f = 0; f < 10; ++f) {
        s.seek(f);
        ASSERT_EQ(s.current_frame(), f);
        ASSERT_TRUE(s.decode_to_buffer(ours.data(), 64 * 4));
        const uint8_t* y = clip.input[size_t(f)].data();
        const uint8_t* u = y + 64 * 48;
        const uint8_t* v = u + 32 * 24;
        libyuv::I420ToARGB(y, 64, u, 32, v, 32, reinterpret_cast<uint8_t*>(theirs.data()), 64 * 4, 64, 48);
        EXPECT_GE(
            psnr(reinterpret_cast<uint8_t*>(ours.data()), reinterpret_cast<uint8_t*>(theirs.data()), ours.size() * 4),
            45.0)
            << f;
        EXPECT_EQ(ours[0] >> 24, 255u); // no alpha stream: opaque
    }
    // Backwards to a key frame and forwards again gives the same picture.
    std::vector<uint32_t> again(64 * 48);
    s.seek(7);
    s.decode_to_buffer(again.data(), 64 * 4);
    s.seek(2);
    s.seek(7);
    s.decode_to_buffer(ours.data(), 64 * 4);
    EXPECT_EQ(ours, again);
}

TEST_F(VP8StreamTest, FilesThatLie)
{
    write_file(dir.file("text.ivf"), "this is not a video");
    Sexy::VP8Stream text(dir.file("text.ivf"));
    EXPECT_EQ(text.error(), dir.file("text.ivf") + " is not an IVF file.");
    EXPECT_EQ(text.frame_count(), 0);
    uint32_t px[4];
    EXPECT_FALSE(text.decode_to_buffer(px, 16));

    // Rates 0 and 1 have no half: no division by zero.
    for (uint32_t rate : {0u, 1u}) {
        std::string bytes = clip.ivf;
        bytes[16] = char(rate);
        write_file(dir.file("rate.ivf"), bytes);
        Sexy::VP8Stream r(dir.file("rate.ivf"));
        EXPECT_EQ(r.frame_count(), 10);
        EXPECT_GT(r.frame_time(), 0.0f) << rate;
        std::remove((dir.file("rate.ivf") + ".hdr").c_str());
    }

    // A header smaller than the pictures: refused, never written past the image.
    std::string small = clip.ivf;
    small[12] = 16;
    small[14] = 16;
    write_file(dir.file("small.ivf"), small);
    Sexy::VP8Stream s(dir.file("small.ivf"));
    s.seek(0);
    std::vector<uint32_t> buf(16 * 16);
    EXPECT_FALSE(s.decode_to_buffer(buf.data(), 16 * 4));

    // Every truncation opens with the whole frames it holds and decodes the last of them,
    // without reading past the file.
    int32_t previous = 0;
    for (size_t n = 0; n < clip.ivf.size(); n += 97) {
        const std::string p = dir.file("cut" + std::to_string(n) + ".ivf");
        write_file(p, clip.ivf.substr(0, n));
        Sexy::VP8Stream cut(p);
        EXPECT_GE(cut.frame_count(), previous) << n;
        EXPECT_LT(cut.frame_count(), 10) << n;
        previous = cut.frame_count();
        cut.seek(cut.frame_count() - 1);
        EXPECT_EQ(cut.current_frame(), cut.frame_count() - 1) << n;
        std::vector<uint32_t> out(64 * 48);
        EXPECT_EQ(cut.decode_to_buffer(out.data(), 64 * 4), cut.frame_count() > 0) << n;
    }
    EXPECT_GT(previous, 5);
}

TEST_F(VP8StreamTest, SidecarOffsetsAreCheckedAndDotDotPathsGetNone)
{
    {
        Sexy::VP8Stream s(path);
    }
    // A sidecar whose key frame lies past the end of the file is not used: the video is scanned.
    std::string hdr = testsupport::read_file(path + ".hdr");
    const size_t at = hdr.size() - 8 - 4; // the last key frame's offset
    hdr[at] = char(0xFF);
    hdr[at + 1] = char(0xFF);
    hdr[at + 2] = char(0xFF);
    hdr[at + 3] = char(0x70);
    write_file(path + ".hdr", hdr);
    Sexy::VP8Stream s(path);
    EXPECT_EQ(s.frame_count(), 10);
    EXPECT_LT(s.key_frames().at(5), int32_t(clip.ivf.size()));

    testsupport::write_file(dir.file("sub/x.txt"), "");
    const std::string dotted = dir.file("sub/../up.ivf");
    write_file(dir.file("up.ivf"), clip.ivf);
    Sexy::VP8Stream up(dotted);
    EXPECT_EQ(up.frame_count(), 10);
    EXPECT_FALSE(testsupport::exists(dir.file("up.ivf.hdr")));
}

// The sidecar goes in through a temporary file of its own: what lies at a fixed temporary name
// beside it (another copy of the program's file, or one a killed run left) does not stop it.
TEST_F(VP8StreamTest, TheSidecarIsWrittenWhateverLiesAtAFixedTemporaryName)
{
    std::filesystem::create_directories(path + ".hdr.tmp");
    {
        Sexy::VP8Stream s(path);
        EXPECT_EQ(s.frame_count(), 10);
    }
    ASSERT_TRUE(testsupport::exists(path + ".hdr"));
    Sexy::VP8Stream indexed(path);
    EXPECT_EQ(indexed.frame_count(), 10);
    EXPECT_EQ(indexed.key_frames().size(), Sexy::VP8Stream(path).key_frames().size());

    // A sidecar that cannot be written leaves the video playing from its scanned frames.
    const std::string other = dir.file("other.ivf");
    write_file(other, clip.ivf);
    testsupport::BlockedTemporaryFiles blocked;
    Sexy::VP8Stream unindexed(other);
    EXPECT_EQ(unindexed.frame_count(), 10);
    EXPECT_FALSE(testsupport::exists(other + ".hdr"));
}

// The sidecar that opening a video wrote, with its fields to be damaged one by one.
struct Sidecar {
    std::string bytes;
    size_t fields = 0; // where the first field starts, after the stream header
    Sidecar(std::string b, size_t at) : bytes(std::move(b)), fields(at) {}
    explicit Sidecar(const std::string& path) : bytes(testsupport::read_file(path))
    {
        // Six words, k pairs and two floats end the file: the k that names itself gives the start.
        for (size_t k = 0; 32 + 8 * k <= bytes.size(); ++k) {
            fields = bytes.size() - 32 - 8 * k;
            if (word(fields + 20) == k)
                break;
        }
    }
    uint32_t word(size_t at) const
    {
        return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
               uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
    }
    // Field i: 0 the zero word, 1 width, 2 height, 3 frames, 4 data offset, 5 key frames, then the
    // pairs and the two floats.
    std::string with(size_t i, uint32_t v) const
    {
        std::string out = bytes;
        for (int b = 0; b < 4; ++b)
            out[fields + 4 * i + size_t(b)] = char(v >> (8 * b));
        return out;
    }
};

uint32_t float_bits(float f)
{
    uint32_t v;
    std::memcpy(&v, &f, 4);
    return v;
}

std::string with_size(std::string ivf, uint16_t w, uint16_t h)
{
    ivf[12] = char(w & 0xFF);
    ivf[13] = char(w >> 8);
    ivf[14] = char(h & 0xFF);
    ivf[15] = char(h >> 8);
    return ivf;
}

TEST_F(VP8StreamTest, FrameTimesOfOtherRatesAndVersions)
{
    struct Case {
        const char* what;
        std::string bytes;
        int32_t frames;
        float frame_time;
    };
    std::string millis = clip.ivf, version = clip.ivf;
    millis[16] = char(1000 & 0xFF);
    millis[17] = char(1000 >> 8);
    version[4] = 1;
    const Case cases[] = {
        {"rate 30, scale 1: half the rate", clip.ivf, 10, 1.0f / 15},
        {"millisecond stamps: their average spacing", millis, 10, 0.009f / 9},
        {"one frame", encode_ivf(16, 16, 1, 30, 1, {0}).ivf, 1, 1000.0f},
        {"another version", version, 0, 0.0f},
    };
    for (const Case& c : cases) {
        const std::string p = dir.file(std::string(c.what) + ".ivf");
        write_file(p, c.bytes);
        Sexy::VP8Stream s(p);
        EXPECT_EQ(s.frame_count(), c.frames) << c.what;
        EXPECT_FLOAT_EQ(s.frame_time(), c.frame_time) << c.what;
        EXPECT_FLOAT_EQ(s.length(), float(c.frames) * c.frame_time) << c.what;
    }
    EXPECT_EQ(Sexy::VP8Stream(dir.file("another version.ivf")).error(),
              "Error: Unrecognized IVF version! This file may not decode properly.");
}

TEST_F(VP8StreamTest, HeaderSizesTheDataCannotHoldAreRefused)
{
    for (uint16_t side : {uint16_t(65535), uint16_t(16384), uint16_t(8192)}) {
        const std::string p = dir.file("huge" + std::to_string(side) + ".ivf");
        write_file(p, with_size(clip.ivf, side, side));
        Sexy::VP8Stream s(p);
        EXPECT_NE(s.error(), "") << side;
        EXPECT_EQ(s.width(), 0) << side;
        EXPECT_EQ(s.frame_count(), 0) << side;
        EXPECT_FALSE(testsupport::exists(p + ".hdr")) << side;
    }
    // The image of such a video makes no picture of the claimed size.
    {
        testsupport::AllocationWatch watch;
        Sexy::VP8VideoImage image;
        EXPECT_FALSE(image.open(dir.file("huge8192.ivf")));
        EXPECT_EQ(image.mWidth, 0);
        EXPECT_LT(watch.largest_request(), size_t(1) << 20);
    }
    // A picture the data can hold opens: 1024 by 1024 is within what any file may claim.
    write_file(dir.file("large.ivf"), with_size(clip.ivf, 1024, 1024));
    EXPECT_EQ(Sexy::VP8Stream(dir.file("large.ivf")).width(), 1024);
}

// The first key frame's header says the given sides (each with its 2 bits of scale above them).
std::string with_key_frame_size(std::string ivf, uint16_t w, uint16_t h)
{
    const size_t at = 32 + 12 + 6;
    EXPECT_EQ(ivf.substr(at - 3, 3), "\x9d\x01\x2a");
    ivf[at] = char(w & 0xFF);
    ivf[at + 1] = char(w >> 8);
    ivf[at + 2] = char(h & 0xFF);
    ivf[at + 3] = char(h >> 8);
    return ivf;
}

TEST_F(VP8StreamTest, KeyFramesOfAnotherSizeThanTheVideosAreRefusedBeforeDecoding)
{
    std::string no_start_code = clip.ivf;
    no_start_code[32 + 12 + 3] = 0;
    // A video whose only frame is a key frame of 6 bytes: too short for its header.
    std::string cut =
        clip.ivf.substr(0, 32) + std::string("\x06\0\0\0", 4) + std::string(8, '\0') + clip.ivf.substr(44, 6);
    struct Case {
        const char* what;
        std::string bytes;
        const char* error; // empty: the video plays
    };
    const Case cases[] = {
        {"16383 x 16383", with_key_frame_size(clip.ivf, 0x3FFF, 0x3FFF), "a key frame of 16383 x 16383 pixels"},
        {"one pixel wider", with_key_frame_size(clip.ivf, 65, 48), "a key frame of 65 x 48 pixels"},
        {"one pixel lower", with_key_frame_size(clip.ivf, 64, 47), "a key frame of 64 x 47 pixels"},
        {"no start code", no_start_code, "a key frame without its header"},
        {"a cut header", cut, "a key frame without its header"},
        {"the same size, scaled", with_key_frame_size(clip.ivf, 64 | 0x4000, 48 | 0xC000), ""},
    };
    for (const Case& c : cases) {
        const std::string p = dir.file(std::string(c.what) + ".ivf");
        write_file(p, c.bytes);
        rusage before{};
        getrusage(RUSAGE_SELF, &before);
        Sexy::VP8Stream s(p);
        ASSERT_EQ(s.error(), "") << c.what;
        s.seek(0);
        std::vector<uint32_t> out(64 * 48);
        const bool decoded = s.decode_to_buffer(out.data(), 64 * 4);
        rusage after{};
        getrusage(RUSAGE_SELF, &after);
        if (*c.error) {
            EXPECT_NE(s.error().find(c.error), std::string::npos) << c.what << ": " << s.error();
            EXPECT_FALSE(decoded) << c.what;
            // The decoder never made buffers for the claimed size (its peak is kilobytes).
            EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << c.what;
        } else {
            EXPECT_EQ(s.error(), "") << c.what;
            EXPECT_TRUE(decoded) << c.what;
            s.seek(9);
            EXPECT_EQ(s.current_frame(), 9) << c.what;
        }
    }
}

TEST_F(VP8StreamTest, SidecarsThatDoNotFitTheVideoAreBuiltAgain)
{
    {
        Sexy::VP8Stream s(path);
    }
    const std::string hdr = path + ".hdr";
    const Sidecar good(hdr);
    ASSERT_EQ(good.word(good.fields + 4 * 5), 2u); // two key frames: the layout is understood
    const Sexy::VP8Stream scanned(path);
    const std::map<int32_t, int32_t> keys = scanned.key_frames();

    std::vector<std::pair<std::string, std::string>> damaged = {
        {"another width", good.with(1, 65535)},
        {"another height", good.with(2, 47)},
        {"more frames than the file holds", good.with(3, 0x7FFFFFFF)},
        {"a negative frame count", good.with(3, 0xFFFFFFFF)},
        {"more key frames than frames", good.with(5, 0x7FFFFFFF)},
        {"key frames out of order", good.with(8, 0)},
        {"a key frame past the frames", good.with(8, 11)},
        {"a NaN frame time", good.with(10, 0x7FC00000)},
        {"a negative frame time", good.with(10, float_bits(-1))},
        {"an infinite length", good.with(11, 0x7F800000)},
        // A player would count 1e60 frames into an int.
        {"a frame time of 1e-30 and a length of 1e30",
         Sidecar(good.with(10, float_bits(1e-30f)), good.fields).with(11, float_bits(1e30f))},
        {"a length of 1e30", good.with(11, float_bits(1e30f))},
        {"a length of twelve frames of ten", good.with(11, float_bits(12.0f / 15))},
        {"a frame time under a ten-thousandth of a second",
         Sidecar(good.with(10, float_bits(5e-5f)), good.fields).with(11, float_bits(5e-4f))},
    };
    for (size_t n = 0; n < good.bytes.size(); ++n)
        damaged.emplace_back("cut at " + std::to_string(n), good.bytes.substr(0, n));

    for (const auto& [what, bytes] : damaged) {
        write_file(hdr, bytes); // newer than the video: it would be trusted
        try {
            Sexy::VP8Stream s(path);
            EXPECT_EQ(s.error(), "") << what;
            EXPECT_EQ(s.width(), 64) << what;
            EXPECT_EQ(s.height(), 48) << what;
            EXPECT_EQ(s.frame_count(), 10) << what;
            EXPECT_EQ(s.key_frames(), keys) << what;
            EXPECT_FLOAT_EQ(s.frame_time(), 1.0f / 15) << what;
            EXPECT_FLOAT_EQ(s.length(), 10.0f / 15) << what;
        } catch (const std::exception& e) {
            ADD_FAILURE() << what << ": " << e.what();
        }
        EXPECT_EQ(testsupport::read_file(hdr), good.bytes) << what << ": written again from the video";
    }
}

TEST_F(VP8StreamTest, AnIndexPromisingFramesTheFileLacksEndsAtTheLastFrame)
{
    // A video of no frames whose sidecar claims the most frames a count can hold.
    const std::string empty = dir.file("empty.ivf");
    write_file(empty, clip.ivf.substr(0, 32));
    {
        Sexy::VP8Stream s(empty);
        EXPECT_EQ(s.frame_count(), 0);
    }
    const Sidecar none(empty + ".hdr");
    write_file(empty + ".hdr", none.with(3, 0x7FFFFFFF));
    {
        Sexy::VP8Stream s(empty);
        EXPECT_EQ(s.frame_count(), 0);
        s.seek(0x7FFFFFFE);
        EXPECT_EQ(s.current_frame(), -1);
    }

    // A count within what the file could hold but beyond its frames: seeking to the end stops
    // at the last frame there is.
    {
        Sexy::VP8Stream s(path);
    }
    const Sidecar good(path + ".hdr");
    const uint32_t most = uint32_t((clip.ivf.size() - 32) / 13);
    write_file(path + ".hdr", good.with(3, most));
    Sexy::VP8Stream s(path);
    ASSERT_EQ(s.frame_count(), int32_t(most));
    s.seek(int32_t(most) - 1);
    EXPECT_EQ(s.current_frame(), 9);
    std::vector<uint32_t> out(64 * 48);
    EXPECT_TRUE(s.decode_to_buffer(out.data(), 64 * 4));
}

TEST_F(VP8StreamTest, PackedVideosTrustTheirSidecarOnlyWhereItFits)
{
    {
        Sexy::VP8Stream s(path);
    }
    const Sidecar good(path + ".hdr");
    // Valid, but listing only the first key frame: seen only when the sidecar is read.
    Sidecar first_only = good;
    first_only.bytes = good.with(5, 1);
    first_only.bytes.erase(good.fields + 4 * 8, 8);
    for (const auto& [sidecar, keys] : std::vector<std::pair<std::string, size_t>>{
             {first_only.bytes, 1u}, {good.with(1, 65535), 2u}, {good.bytes.substr(0, good.bytes.size() - 3), 2u}}) {
        testsupport::TempDir packed;
        paktest::write_pak(packed.file("data.pak"), {{"VIDEO\\CLIP.IVF", clip.ivf}, {"VIDEO\\CLIP.IVF.HDR", sidecar}});
        paklib::PakInterface paks;
        ASSERT_TRUE(paks.mount_archive(packed.file("data.pak")));
        paktest::WorkingFolder here(packed.path());
        Sexy::VP8Stream s("video/clip.ivf");
        EXPECT_EQ(s.error(), "");
        EXPECT_EQ(s.width(), 64);
        EXPECT_EQ(s.frame_count(), 10);
        EXPECT_EQ(s.key_frames().size(), keys);
        s.seek(9);
        EXPECT_EQ(s.current_frame(), 9);
        EXPECT_FALSE(testsupport::exists(packed.file("video/clip.ivf.hdr"))); // nothing written beside a packed video
    }
}

} // namespace

#include "media/VP8VideoImage.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

TEST_F(VP8StreamTest, VideoImageShowsClampedFramesOpaqueWithoutAlphaVideo)
{
    Sexy::VP8VideoImage image;
    ASSERT_TRUE(image.open(path));
    EXPECT_EQ(image.mWidth, 64);
    EXPECT_EQ(image.frame_count(), 10);
    EXPECT_EQ(image.show_frame(500), 9);
    EXPECT_NE(image.mTextureFlags & 8, 0); // its texture stays 32-bit ARGB
    EXPECT_FALSE(image.mHasTrans || image.mHasAlpha);
    const uint32_t* bits = image.GetBits();
    for (int i = 0; i < 64 * 48; ++i)
        ASSERT_EQ(bits[i] >> 24, 255u) << i;
    EXPECT_EQ(image.show_frame_fast(3), 0); // back before the key frame at 5: the key frame at 0
    EXPECT_EQ(image.show_frame_fast(7), 5); // forwards past the key frame at 5: that key frame
    EXPECT_EQ(image.show_frame_fast(7), 6); // no key frame on the way: the next frame
    EXPECT_EQ(Sexy::VP8VideoImage::alpha_path("a\\b/clip.ivf"), "a\\b/_clip.ivf");
}

// Frame numbers as far from the shown frame as 32 bits reach (a damaged animation's): before the
// first they leave the shown frame, beyond the last they show the last, threaded or not.
TEST_F(VP8StreamTest, FrameNumbersFarFromTheShownOneLeaveItOrShowTheLast)
{
    for (const bool threaded : {false, true}) {
        SCOPED_TRACE(threaded);
        Sexy::set_threaded_video_decoding(threaded);
        Sexy::VP8VideoImage image;
        ASSERT_TRUE(image.open(path));
        EXPECT_EQ(image.show_frame(5), 5);
        image.wait_for_decoding();
        for (const int32_t far : {INT32_MIN, INT32_MIN + 1, -21})
            EXPECT_EQ(image.show_frame(far), 5) << far;
        EXPECT_EQ(image.request_frame(INT32_MIN), 5);
        EXPECT_EQ(image.show_frame(INT32_MAX), 9);
        image.close();
    }
    Sexy::set_threaded_video_decoding(true);
}

TEST_F(VP8StreamTest, AlphaVideoOfAnotherSizeIsRefused)
{
    write_file(dir.file("_clip.ivf"), encode_ivf(32, 16, 10, 30, 1, {0}).ivf);
    Sexy::VP8VideoImage image;
    image.open(path);
    EXPECT_EQ(image.alpha_stream(), nullptr);
    EXPECT_EQ(image.show_frame(9), 9);

    write_file(dir.file("_clip.ivf"), encode_ivf(64, 48, 10, 30, 1, {0}).ivf);
    std::remove((dir.file("_clip.ivf") + ".hdr").c_str());
    Sexy::VP8VideoImage with_alpha;
    with_alpha.open(path);
    ASSERT_NE(with_alpha.alpha_stream(), nullptr);
    EXPECT_TRUE(with_alpha.mHasTrans && with_alpha.mHasAlpha);
    // The gradient's luma, not 255, is in the alpha bytes.
    bool varied = false;
    for (int i = 1; i < 64 * 48; ++i)
        varied |= (with_alpha.GetBits()[i] >> 24) != (with_alpha.GetBits()[0] >> 24);
    EXPECT_TRUE(varied);
}

} // namespace

namespace {

// Holds every decode thread at its start until released; counts the threads that reached it.
struct HeldDecoding {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> entered{0};
    Sexy::VP8VideoImage::DecodeGate previous;
    HeldDecoding()
    {
        previous = Sexy::VP8VideoImage::set_decode_gate([this] {
            entered.fetch_add(1);
            released.wait();
        });
    }
    ~HeldDecoding()
    {
        let_go();
        Sexy::VP8VideoImage::set_decode_gate(previous);
    }
    void let_go()
    {
        if (released.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            release.set_value();
    }
};

std::vector<uint32_t> pixels_of(Sexy::VP8VideoImage& image)
{
    return std::vector<uint32_t>(image.GetBits(), image.GetBits() + size_t(image.mWidth) * image.mHeight);
}

TEST_F(VP8StreamTest, RequestFrameNeverWaitsAndShowsWhatTheThreadDecoded)
{
    Sexy::VP8VideoImage reference;
    Sexy::set_threaded_video_decoding(false);
    ASSERT_TRUE(reference.open(path));
    EXPECT_EQ(reference.show_frame(5), 5);
    EXPECT_FALSE(reference.decoding()); // no thread when threaded decoding is off
    Sexy::set_threaded_video_decoding(true);

    HeldDecoding held;
    Sexy::VP8VideoImage image;
    ASSERT_TRUE(image.open(path)); // frame 0 shown, frame 1 decoded ahead (held)
    EXPECT_TRUE(image.decoding());
    EXPECT_EQ(image.request_frame(5), 0); // the thread is held: answers at once
    EXPECT_EQ(image.request_frame(500), 0);
    held.let_go();
    image.wait_for_decoding();
    EXPECT_EQ(image.decoded_frame(), 1);

    EXPECT_EQ(image.request_frame(5), 1); // the decoded frame goes on screen, 5 is started
    image.wait_for_decoding();
    EXPECT_EQ(image.decoded_frame(), 5);
    EXPECT_EQ(image.request_frame(5), 5);
    EXPECT_EQ(pixels_of(image), pixels_of(reference));
    image.wait_for_decoding(); // 6 is decoded ahead
    EXPECT_EQ(image.decoded_frame(), 6);
    EXPECT_EQ(held.entered.load(), 3);

    // show_frame takes the frame decoded ahead, and waits for nothing else.
    EXPECT_EQ(image.show_frame(6), 6);
    EXPECT_EQ(reference.show_frame(6), 6);
    EXPECT_EQ(pixels_of(image), pixels_of(reference));
    image.close();
    EXPECT_FALSE(image.decoding());
    reference.close(); // its show_frame above, with threads on, started decoding ahead too
    EXPECT_EQ(Sexy::running_decode_threads(), 0);
}

// Showing another frame waits for the thread decoding ahead: the wait raises it above normal
// before cancelling it (where the system lets a thread be raised).
TEST_F(VP8StreamTest, ShowingAnotherFrameRaisesTheThreadItWaitsFor)
{
    bool may_raise = false;
    std::thread([&] { may_raise = win32::set_current_thread_priority(win32::ThreadPriority::above_normal); }).join();
    if (!may_raise)
        GTEST_SKIP() << "this process may not raise a thread's priority";
    Sexy::set_threaded_video_decoding(true);
    std::atomic<int> seen{int(win32::ThreadPriority::normal)};
    std::atomic<bool> entered{false};
    const auto previous = Sexy::VP8VideoImage::set_decode_gate([&] {
        // The first thread waits (boundedly) to be raised by the show below; later ones pass.
        if (entered.exchange(true))
            return;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (win32::current_thread_priority() == win32::ThreadPriority::normal &&
               std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        seen.store(int(win32::current_thread_priority()));
    });
    Sexy::VP8VideoImage image;
    ASSERT_TRUE(image.open(path)); // frame 1 is decoded ahead, its thread held at the gate
    while (!entered.load())
        std::this_thread::yield();
    EXPECT_EQ(image.show_frame(5), 5);
    Sexy::VP8VideoImage::set_decode_gate(previous);
    EXPECT_EQ(seen.load(), int(win32::ThreadPriority::above_normal));
    image.close();
}

TEST_F(VP8StreamTest, SwitchesTurnThreadsAndKeyFrameSeekingOff)
{
    Sexy::set_threaded_video_decoding(false);
    Sexy::VP8VideoImage image;
    ASSERT_TRUE(image.open(path));
    EXPECT_EQ(image.request_frame(7), 7); // shown on return
    EXPECT_FALSE(image.decoding());
    Sexy::set_video_key_frame_seeking(false);
    EXPECT_EQ(image.show_frame_fast(3), 3); // exact, not the key frame at 0
    Sexy::set_video_key_frame_seeking(true);
    EXPECT_EQ(image.show_frame_fast(1), 0);
    Sexy::set_threaded_video_decoding(true);
}

} // namespace

#include "media/ExtendedMemoryImage.h"
#include "media/YuvConvert.h"

namespace {

// The largest difference of the blue, green and red bytes of two pictures of the same size.
int largest_colour_difference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    int most = 0;
    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : {0, 8, 16})
            most = std::max(most, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
    return most;
}

TEST(YuvConversion, TheTableConverterAgreesWithLibyuvOverEverySample)
{
    // Luma along x, U and V along y in opposite directions, odd sizes: every sample value meets
    // the tables' ends, and the last column and row convert alone.
    const int w = 257, h = 255, cw = (w + 1) / 2, ch = (h + 1) / 2;
    std::vector<uint8_t> y(size_t(w) * h), u(size_t(cw) * ch), v(size_t(cw) * ch);
    for (int r = 0; r < h; ++r)
        for (int c = 0; c < w; ++c)
            y[size_t(r) * w + c] = uint8_t(c);
    for (int r = 0; r < ch; ++r)
        for (int c = 0; c < cw; ++c) {
            u[size_t(r) * cw + c] = uint8_t(std::min(255, 2 * r + (c & 1)));
            v[size_t(r) * cw + c] = uint8_t(255 - std::min(255, 2 * c));
        }
    Sexy::YuvPicture picture;
    picture.planes[0] = y.data();
    picture.planes[1] = u.data();
    picture.planes[2] = v.data();
    picture.strides[0] = w;
    picture.strides[1] = picture.strides[2] = cw;
    picture.width = w;
    picture.height = h;

    std::vector<uint32_t> tables(size_t(w) * h, 0x5A000000u), theirs(size_t(w) * h);
    Sexy::convert_yuv_to_bgr(picture, reinterpret_cast<uint8_t*>(tables.data()), w * 4);
    libyuv::I420ToARGB(y.data(), w, u.data(), cw, v.data(), cw, reinterpret_cast<uint8_t*>(theirs.data()), w * 4, w, h);
    EXPECT_LE(largest_colour_difference(tables, theirs), 3);
    EXPECT_TRUE(std::all_of(tables.begin(), tables.end(), [](uint32_t p) { return p >> 24 == 0x5A; }));

    // The alpha converter writes the luma curve into the alpha byte only.
    std::vector<uint32_t> alpha(size_t(w) * h, 0x00123456u);
    Sexy::convert_luma_to_alpha(picture, reinterpret_cast<uint8_t*>(alpha.data()), w * 4);
    EXPECT_EQ(alpha[0], 0x00123456u); // luma 0 and 16 are transparent
    EXPECT_EQ(alpha[16] >> 24, 0u);
    EXPECT_EQ(alpha[235] >> 24, 255u); // 235 and above are opaque
    EXPECT_EQ(alpha[128] >> 24, (76283u * 112 + 32768) >> 16);
    EXPECT_EQ(alpha[128] & 0xFFFFFF, 0x123456u);
}

TEST_F(VP8StreamTest, AFrameDecodesAlikeThroughTheTablesAndThroughLibyuv)
{
    // A decoded picture is handed out once: two streams give the same frame twice.
    Sexy::VP8Stream s(path), again(path);
    s.seek(3);
    again.seek(3);
    std::vector<uint32_t> fast(64 * 48), tables(64 * 48, 0xFF000000u);
    ASSERT_TRUE(s.decode_to_buffer(fast.data(), 64 * 4));
    Sexy::set_yuv_tables_forced(true);
    EXPECT_FALSE(Sexy::yuv_through_libyuv());
    const bool decoded = again.decode_to_buffer(tables.data(), 64 * 4);
    Sexy::set_yuv_tables_forced(false);
    ASSERT_TRUE(decoded);
    EXPECT_LE(largest_colour_difference(fast, tables), 3);
}

TEST_F(VP8StreamTest, DecodeToImageWritesThroughALockOfThePicturesSize)
{
    Sexy::VP8Stream s(path), reference(path);
    s.seek(2);
    reference.seek(2);
    std::vector<uint32_t> direct(64 * 48);
    ASSERT_TRUE(reference.decode_to_buffer(direct.data(), 64 * 4));

    // A lock too small for the picture, or no lock at all, writes nothing.
    Sexy::ExtendedMemoryImage small;
    small.Create(32, 48);
    EXPECT_FALSE(s.decode_to_image(small));
    EXPECT_EQ(small.get_bits()[0], 0u);
    Sexy::MemoryImage lockless(64, 48);
    EXPECT_FALSE(s.decode_to_image(lockless));

    Sexy::ExtendedMemoryImage image;
    image.Create(64, 48);
    const int changes = image.mChangeCount;
    ASSERT_TRUE(s.decode_to_image(image));
    EXPECT_EQ(std::vector<uint32_t>(image.get_bits(), image.get_bits() + 64 * 48), direct);
    EXPECT_GT(image.mChangeCount, changes); // the renderer sees the new picture
}

} // namespace
