// The WAV and Ogg Vorbis decoders on files made here.
#include <gtest/gtest.h>

#include <utime.h>
#include <vorbis/vorbisfile.h>

#include "SoundFixtures.h"
#include "media/AudioDecoderOgg.h"
#include "media/AudioDecoderWav.h"
#include "support/TestSupport.h"

using namespace soundtest;
using testsupport::TempDir;
using testsupport::write_file;

namespace {

// The single zero byte before the data chunk belongs to no chunk and has to be stepped over.
// Without a fmt chunk the decoder falls back to mono, 16 bits and 22050 samples a second, so the
// bytes per second are 22050 * 2 = 44100.
TEST(AudioDecoderWav, DefaultsWithoutFmtAndSkipsOnePadByte)
{
    TempDir dir;
    const std::string path = dir.file("a.wav");
    write_file(path, riff(std::string(1, '\0') + chunk("data", std::string(100, 'x'))));
    Sexy::AudioDecoderWav wav;
    ASSERT_TRUE(wav.open(path));
    const auto& f = wav.format();
    EXPECT_EQ(f.format_tag, 1);
    EXPECT_EQ(f.channels, 1);
    EXPECT_EQ(f.samples_per_sec, 22050u);
    EXPECT_EQ(f.bits_per_sample, 16);
    EXPECT_EQ(f.block_align, 2);
    EXPECT_EQ(f.avg_bytes_per_sec, 44100u);
    EXPECT_EQ(wav.data_size(), 100u);
    EXPECT_EQ(wav.silence_byte(), 0);
    char buf[256];
    EXPECT_EQ(wav.read(buf, sizeof buf), 100u); // never past the data chunk
    EXPECT_EQ(wav.read(buf, sizeof buf), 0u);
    ASSERT_TRUE(wav.seek(98));
    EXPECT_EQ(wav.read(buf, sizeof buf), 2u);
    // The clone reads from the first byte although wav stands at its end, so the position is not
    // carried over.
    auto copy = wav.clone();
    EXPECT_EQ(copy->read(buf, sizeof buf), 100u);
}

// Eight-bit WAV samples are unsigned with their midpoint at 128, so zero bytes would not be
// silence.
TEST(AudioDecoderWav, EightBitStereoHasSilence128)
{
    TempDir dir;
    write_file(dir.file("b.wav"), riff(fmt_chunk(2, 44100, 8) + chunk("data", std::string(8, char(200)))));
    Sexy::AudioDecoderWav wav;
    ASSERT_TRUE(wav.open(dir.file("b.wav")));
    EXPECT_EQ(wav.format().channels, 2);
    EXPECT_EQ(wav.format().block_align, 2);
    EXPECT_EQ(wav.format().avg_bytes_per_sec, 88200u);
    EXPECT_EQ(wav.silence_byte(), 128);
}

// The data chunk's rule gives a 12-bit sound whole bytes per frame (channels * bits / 8).
TEST(AudioDecoderWav, TwelveBitsASampleOpenWithTheBlockAlignOfTheDataRule)
{
    TempDir dir;
    // In mono 12 bits are 1.5 bytes, cut to 1; in stereo 2 * 12 / 8 = 3. The 12 data bytes hold a
    // whole number of frames either way.
    const struct {
        uint16_t channels;
        uint16_t block_align;
    } cases[] = {{1, 1}, {2, 3}};
    for (const auto& c : cases) {
        write_file(dir.file("12.wav"), riff(fmt_chunk(c.channels, 22050, 12) + chunk("data", std::string(12, 'x'))));
        Sexy::AudioDecoderWav wav;
        ASSERT_TRUE(wav.open(dir.file("12.wav"))) << c.channels;
        EXPECT_EQ(wav.format().bits_per_sample, 12);
        EXPECT_EQ(wav.format().block_align, c.block_align);
        EXPECT_EQ(wav.format().avg_bytes_per_sec, 22050u * c.block_align);
        EXPECT_EQ(wav.data_size(), 12u);
    }
}

TEST(AudioDecoderWav, RefusesBadHeadersAndFormats)
{
    const std::string data = chunk("data", std::string(16, 'x'));
    // One channel of 4 bits gives 1 * 4 / 8 = 0 bytes a frame, which is refused just as 0 bits
    // are. The last case keeps only the LIST id and gives it the little-endian size 0x7FFFFFFF,
    // far past the end of the file.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not RIFF", "RIFX" + riff(data).substr(4)},
        {"not WAVE", riff(data).substr(0, 8) + "WAVX" + data},
        {"not PCM", riff(fmt_chunk(1, 22050, 16, 3) + data)},
        {"0 channels", riff(fmt_chunk(0, 22050, 16) + data)},
        {"0 bits", riff(fmt_chunk(1, 22050, 0) + data)},
        {"under a byte a frame", riff(fmt_chunk(1, 22050, 4) + data)},
        {"no data chunk", riff(fmt_chunk(1, 22050, 16))},
        {"chunk past the end", riff(chunk("LIST", "ab").substr(0, 4) + "\xff\xff\xff\x7f")},
    };
    TempDir dir;
    for (const auto& c : cases) {
        write_file(dir.file("c.wav"), c.bytes);
        Sexy::AudioDecoderWav wav;
        EXPECT_FALSE(wav.open(dir.file("c.wav"))) << c.what;
        // A refused file must not leave a size behind.
        EXPECT_EQ(wav.data_size(), 0u) << c.what;
    }
    Sexy::AudioDecoderWav missing;
    EXPECT_FALSE(missing.open(dir.file("none.wav")));
}

// Builds a dep chunk from a 16-bit name length, the name and 8 zero bytes. The length is not taken
// from source, so the two agree only if the caller passes the name's size.
std::string dep_chunk(const std::string& source, uint16_t length_field)
{
    std::string body;
    put_u16(body, length_field);
    body += source;
    body += std::string(8, '\0');
    return chunk("dep ", body);
}

// A cut file either fails to open or reads only the sample bytes it still holds, whatever chunk the
// cut falls in.
TEST(AudioDecoderWav, EveryTruncationFailsOrReadsWithinTheFile)
{
    const std::string samples(64, 'z');
    for (const std::string& whole :
         {riff(fmt_chunk(2, 44100, 16) + chunk("data", samples)),
          riff(dep_chunk("source.aif", 10) + fmt_chunk(1, 11025, 12) + chunk("data", samples))}) {
        TempDir dir;
        // The samples are the last bytes of the file, so a cut at n leaves n - data_at of them.
        const size_t data_at = whole.size() - samples.size();
        for (size_t n = 0; n < whole.size(); ++n) {
            write_file(dir.file("t.wav"), whole.substr(0, n));
            Sexy::AudioDecoderWav wav;
            if (!wav.open(dir.file("t.wav")))
                continue;
            EXPECT_LE(wav.data_size(), n - data_at) << n;
            char buf[128];
            const uint32_t got = wav.read(buf, sizeof buf);
            // If a file cut before data_at did open, n - data_at would wrap to a huge size_t,
            // which got, at most 128, cannot equal. Such cuts must therefore fail to open.
            EXPECT_EQ(got, n - data_at) << n;
            EXPECT_EQ(std::string(buf, got), samples.substr(0, got)) << n;
        }
    }
}

// A data chunk that claims 4 294 967 295 bytes holds only what the file has: every read and seek
// stays inside the samples, so writing out what was read and reading that again gives the same.
TEST(AudioDecoderWav, AHugeDataSizeReadsOnlyTheSamplesAndSurvivesARoundTrip)
{
    TempDir dir;
    const auto samples = ramp(50, 9);
    std::string data;
    for (int16_t v : samples)
        put_u16(data, uint16_t(v));
    // The chunk header is put together by hand because its size has to be false: it claims
    // 0xFFFFFFFF bytes while 100 follow.
    std::string bytes = riff(fmt_chunk(1, 22050, 16)) + "data";
    put_u32(bytes, 0xFFFFFFFFu);
    write_file(dir.file("huge.wav"), bytes + data);

    Sexy::AudioDecoderWav wav;
    ASSERT_TRUE(wav.open(dir.file("huge.wav")));
    EXPECT_EQ(wav.data_size(), 100u);
    std::vector<int16_t> read(64);
    ASSERT_EQ(wav.read(read.data(), 128), 100u);
    read.resize(50);
    EXPECT_EQ(read, samples);
    // Added to the data's file offset in 32 bits, the largest values would wrap round to a place
    // before it. What seek returns is left open here; the read after it must give nothing.
    for (const uint32_t at : {0xFFFFFFFFu, 0xFFFFFFF0u, 0x80000000u, 101u}) {
        wav.seek(at);
        char c;
        EXPECT_EQ(wav.read(&c, 1), 0u) << at; // past the end, never back into the header
    }
    // A seek inside the data must work again after those beyond it; 98 is where the last of the 50
    // two-byte samples starts.
    ASSERT_TRUE(wav.seek(98));
    int16_t last = 0;
    ASSERT_EQ(wav.read(&last, 2), 2u);
    EXPECT_EQ(last, samples.back());

    write_file(dir.file("again.wav"), wav16(read, 1, 22050));
    Sexy::AudioDecoderWav again;
    ASSERT_TRUE(again.open(dir.file("again.wav")));
    std::vector<int16_t> reread(50);
    ASSERT_EQ(again.read(reread.data(), 100), 100u);
    EXPECT_EQ(reread, read);
}

// The name length runs past the end of the file, but the chunk size leads on to the data chunk.
TEST(AudioDecoderWav, DepNameRunningPastTheFileIsSkippedByTheChunkSize)
{
    TempDir dir;
    std::string body;
    put_u16(body, 200);
    body += "ab";
    write_file(dir.file("f.wav"), riff(chunk("dep ", body) + chunk("data", "abcd")));
    Sexy::AudioDecoderWav wav;
    ASSERT_TRUE(wav.open(dir.file("f.wav")));
    EXPECT_EQ(wav.data_size(), 4u);
    char buf[8];
    EXPECT_EQ(std::string(buf, wav.read(buf, sizeof buf)), "abcd");
}

TEST(AudioDecoderWav, DepChunkFailsWhenTheSourceIsNewer)
{
    TempDir dir;
    const std::string wav_path = dir.file("d.wav");
    const std::string src = dir.file("d_source.aif");
    write_file(wav_path, riff(dep_chunk(src, uint16_t(src.size())) + chunk("data", "abcd")));
    Sexy::AudioDecoderWav without_source;
    EXPECT_TRUE(without_source.open(wav_path)); // a missing source does not matter
    write_file(src, "newer");
    // Make the WAV plainly older than its source.
    utimbuf old{1000000000, 1000000000};
    // Both files were just written and could carry the same time, so the WAV's is set back
    // explicitly.
    ASSERT_EQ(0, utime(wav_path.c_str(), &old));
    Sexy::AudioDecoderWav outdated;
    EXPECT_FALSE(outdated.open(wav_path));
}

TEST(AudioDecoderWav, DepNameLengthOver255ReadsOnly255AndSkipsBySize)
{
    TempDir dir;
    const std::string name(300, 'n');
    // After 255 characters, 45 of the name and the 8 zero bytes are still unread; only a skip by
    // the chunk size reaches the data chunk.
    write_file(dir.file("e.wav"), riff(dep_chunk(name, 300) + chunk("data", "abcdef")));
    Sexy::AudioDecoderWav wav;
    ASSERT_TRUE(wav.open(dir.file("e.wav")));
    EXPECT_EQ(wav.data_size(), 6u);
}

TEST(AudioDecoderOgg, MonoSecondSizesAndSeeksBySample)
{
    TempDir dir;
    const std::string path = dir.file("tone.ogg");
    write_file(path, encode_ogg(22050, 1, 22050));
    Sexy::AudioDecoderOgg ogg;
    ASSERT_TRUE(ogg.open(path));
    EXPECT_EQ(ogg.format().channels, 1);
    EXPECT_EQ(ogg.format().samples_per_sec, 22050u);
    EXPECT_EQ(ogg.format().block_align, 2);
    EXPECT_EQ(ogg.format().avg_bytes_per_sec, 44100u);
    EXPECT_EQ(ogg.silence_byte(), 0);

    // vorbisfile's own count of the samples, read directly.
    OggVorbis_File vf;
    ASSERT_EQ(0, ov_fopen(path.c_str(), &vf));
    const int64_t total = ov_pcm_total(&vf, -1);
    ov_clear(&vf);
    // Sizes count decoded bytes, not samples: 22050 mono samples of 16 bits make 44100.
    EXPECT_EQ(int64_t(ogg.data_size()), total * 2);
    EXPECT_EQ(total, 22050);

    std::vector<int16_t> all(static_cast<size_t>(total));
    // The whole sound is asked for in one call and must arrive in full, however the stream is
    // divided into packets.
    ASSERT_EQ(ogg.read(all.data(), ogg.data_size()), ogg.data_size());
    // Byte 3 is cut down to a whole sample, 3 / 2 = 1, so the read begins at byte 2.
    ASSERT_TRUE(ogg.seek(3)); // inside sample 1
    int16_t s = 0;
    ASSERT_EQ(ogg.read(&s, 2), 2u);
    EXPECT_EQ(s, all[1]);

    // By now ogg stands after sample 1, yet its clone decodes from the start.
    auto copy = ogg.clone();
    std::vector<int16_t> again(static_cast<size_t>(total));
    EXPECT_EQ(copy->read(again.data(), ogg.data_size()), ogg.data_size());
    EXPECT_EQ(again, all);
    ASSERT_TRUE(ogg.rewind());
    ASSERT_EQ(ogg.read(&s, 2), 2u);
    EXPECT_EQ(s, all[0]);
}

TEST(AudioDecoderOgg, RefusesWhatVorbisfileRejectsAndTruncations)
{
    TempDir dir;
    const std::string whole = encode_ogg(4000, 2, 44100);
    write_file(dir.file("x.ogg"), "not an ogg file at all");
    Sexy::AudioDecoderOgg bad;
    EXPECT_FALSE(bad.open(dir.file("x.ogg")));
    // A refused file leaves no handle behind.
    EXPECT_FALSE(bad.has_handle());
    // A cut file may be refused or may open; both are accepted as long as a read yields no more
    // than data_size.
    for (size_t n : {size_t(0), size_t(10), whole.size() / 3, whole.size() / 2, whole.size() - 5}) {
        write_file(dir.file("t.ogg"), whole.substr(0, n));
        Sexy::AudioDecoderOgg ogg;
        if (ogg.open(dir.file("t.ogg"))) {
            // The 4096 spare bytes give a surplus room to show up in the count.
            std::vector<char> buf(ogg.data_size() + 4096);
            EXPECT_LE(ogg.read(buf.data(), uint32_t(buf.size())), ogg.data_size());
        }
    }
}

} // namespace
