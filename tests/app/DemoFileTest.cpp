/*
 * Checks that a demo session written to disk reads back item by item, that foreign, damaged or cut
 * files are refused with a message, and that DemoIFStream records the files it reads and plays
 * them back. The session tests write a file with write_demo_file, alter it or not, and read it
 * into a fresh DemoSession. The stream tests share one process-wide setting, the store given to
 * set_demo_file_store: it must be set before a stream is opened and cleared before the local store
 * goes away.
 */
#include "support/TestSupport.h"

#include "app/DemoFile.h"

#include "tovak/DemoIFStream.h"
#include "tovak/File.h"
#include "tovak/io/OFStream.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tovak::popcap;

namespace {

// Picks values that are easy to lose on the way: an empty file beside a filled one, and a marker
// at -1, which must keep its sign. The recording flag has to be set, or write_demo_file refuses
// the session.
DemoSession recorded_session(const std::string& path)
{
    DemoSession s;
    s.file_name = path;
    s.recording = true;
    s.random_seed = 1234;
    s.product_version = "1.0.2 (build 7)";
    s.markers = {{"level_start", 10}, {"end", -1}};
    s.store.files["any_file0"] = {1, 2, 3};
    s.store.files["any_file1"] = {};
    s.values.table = {{"app/@dt", "0.01"}, {"debug/@design_mode", "false"}};
    s.update_count = 77;
    s.input = {9, 8, 7, 6};
    return s;
}

// A file of `bytes` written as an object stream (header first).
void write_stream_file(const std::string& path, const std::string& bytes)
{
    tovak::io::OFStream out(path, tovak::file_write | tovak::file_create, 13);
    out.write(bytes.data(), bytes.size());
}

} // namespace

TEST(DemoFile, RoundTripsEveryItem)
{
    testsupport::TempDir dir;
    const DemoSession written = recorded_session(dir.file("demo/run.dmo"));
    ASSERT_TRUE(write_demo_file(written));
    const std::string raw = testsupport::read_file(written.file_name);
    // After the stream header: the magic and the version.
    EXPECT_NE(raw.find(std::string("\x78\xEF\xBE\x42\x03\x00\x00\x00", 8)), std::string::npos);

    DemoSession read;
    read.file_name = written.file_name;
    // The reader compares this with the version stored in the file and refuses a demo of another
    // one, so it has to be set before the call.
    read.product_version = written.product_version;
    std::string error;
    ASSERT_TRUE(read_demo_file(read, error)) << error;
    EXPECT_EQ(read.random_seed, 1234u);
    EXPECT_EQ(read.markers, written.markers);
    EXPECT_EQ(read.store.files, written.store.files);
    EXPECT_EQ(read.values.table, written.values.table);
    EXPECT_EQ(read.update_count, 77u);
    EXPECT_EQ(read.input, written.input);
}

TEST(DemoFile, RefusesForeignDamagedAndMissingFiles)
{
    testsupport::TempDir dir;
    const DemoSession written = recorded_session(dir.file("run.dmo"));
    ASSERT_TRUE(write_demo_file(written));
    const std::string good = testsupport::read_file(written.file_name);
    auto read_error = [&](const std::string& own_version) {
        DemoSession s;
        s.file_name = written.file_name;
        s.product_version = own_version;
        std::string error;
        EXPECT_FALSE(read_demo_file(s, error));
        return error;
    };
    // The message quotes the version found in the file, not the reader's own "2.0".
    EXPECT_EQ(read_error("2.0"), "This demo file appears to be for '1.0.2 (build 7)'");

    const size_t magic_at = good.find(std::string("\x78\xEF\xBE\x42", 4));
    ASSERT_NE(magic_at, std::string::npos);
    std::string bad = good;
    bad[magic_at] = 0;
    testsupport::write_file(written.file_name, bad);
    EXPECT_EQ(read_error(written.product_version), "Invalid demo file.");
    bad = good;
    // The version follows the four bytes of the magic, and this is its low byte, so 3 becomes 2
    // while the magic stays valid.
    bad[magic_at + 4] = 2;
    testsupport::write_file(written.file_name, bad);
    EXPECT_EQ(read_error(written.product_version), "Invalid demo file version.");

    // Every cut of the file is refused; no playback starts from a part.
    for (size_t cut = magic_at; cut < good.size(); ++cut) {
        testsupport::write_file(written.file_name, good.substr(0, cut));
        EXPECT_FALSE(read_error(written.product_version).empty()) << cut;
    }
    EXPECT_EQ(read_error(written.product_version).rfind("Invalid demo file", 0), 0u);
    EXPECT_EQ(([&] {
                  DemoSession s;
                  s.file_name = dir.file("none.dmo");
                  std::string error;
                  read_demo_file(s, error);
                  return error;
              })(),
              "Demo file not found: " + dir.file("none.dmo"));
}

TEST(DemoFile, HugeCountsAreRefusedBeforeAllocating)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("big.dmo");
    // magic, version, seed, empty version text, no markers, one file of 4 GB - 1 with 2 bytes.
    std::string bytes("\x78\xEF\xBE\x42\x03\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
                      "\x00\x00\x00\x00\x01\x00\x00\x00\x01\x00\x00\x00k\xFF\xFF\xFF\xFF\x01\x02",
                      36);
    write_stream_file(path, bytes);
    DemoSession s;
    s.file_name = path;
    std::string error;
    EXPECT_FALSE(read_demo_file(s, error));
    EXPECT_EQ(error, "Invalid demo file.");
    // The refused entry must not leave even an empty file in the session.
    EXPECT_TRUE(s.store.files.empty());
}

TEST(DemoFile, SecondWriteKeepsOneBackup)
{
    testsupport::TempDir dir;
    DemoSession s = recorded_session(dir.file("run.dmo"));
    ASSERT_TRUE(write_demo_file(s));
    s.update_count = 78;
    ASSERT_TRUE(write_demo_file(s));
    s.update_count = 79;
    ASSERT_TRUE(write_demo_file(s));
    // The three writes store the counts 77, 78 and 79. Each moves the file before it to
    // prev_run.dmo, so the backup ends up with 78, and 77 is gone.
    EXPECT_EQ(testsupport::list_folder(dir.path()), (std::vector<std::string>{"prev_run.dmo", "run.dmo"}));
    DemoSession backup;
    backup.file_name = dir.file("prev_run.dmo");
    backup.product_version = s.product_version;
    std::string error;
    ASSERT_TRUE(read_demo_file(backup, error));
    EXPECT_EQ(backup.update_count, 78u);
    s.recording = false; // only while recording
    EXPECT_FALSE(write_demo_file(s));
}

TEST(DemoFile, AFolderOfTheDemosNameIsNeitherMovedNorReplaced)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("run.dmo/keep"), "kept");
    DemoSession s = recorded_session(dir.file("run.dmo"));
    EXPECT_FALSE(write_demo_file(s));
    // No prev_run.dmo may appear: the backup step must leave the folder alone too, not just the
    // write that would follow it.
    EXPECT_EQ(testsupport::list_folder(dir.path()), (std::vector<std::string>{"run.dmo"}));
    EXPECT_EQ(testsupport::read_file(dir.file("run.dmo/keep")), "kept");
}

TEST(DemoIFStream, PlaybackGivesTheNthRecordedFile)
{
    testsupport::TempDir dir;
    write_stream_file(dir.file("a.sav"), "AAAA");
    write_stream_file(dir.file("b.sav"), "BBBBBB");

    DemoFileStore recording;
    recording.mode = DemoMode::recording;
    set_demo_file_store(&recording);
    for (const char* name : {"a.sav", "b.sav"}) {
        DemoIFStream in(dir.file(name));
        char got[16] = {};
        EXPECT_EQ(in.read(got, name[0] == 'a' ? 4 : 6), name[0] == 'a' ? 4u : 6u);
    }
    // The global pointer is cleared before the ASSERT, which would leave the test at once and
    // destroy the store it points to.
    set_demo_file_store(nullptr);
    ASSERT_EQ(recording.files.size(), 2u);

    DemoFileStore playback;
    playback.mode = DemoMode::playback;
    playback.files = recording.files;
    set_demo_file_store(&playback);
    // With a.sav gone from disk, the bytes read below can only come from the store.
    std::filesystem::remove(dir.file("a.sav"));
    {
        // Other paths, same order: the recorded bytes come back.
        DemoIFStream first(dir.file("gone.sav"));
        ASSERT_TRUE(first.is_open());
        char got[16] = {};
        EXPECT_EQ(first.read(got, 4), 4u);
        EXPECT_EQ(std::string(got, 4), "AAAA");
        // This is the second stream opened, so it gets the second recording, the one made from
        // b.sav, whatever its path says.
        DemoIFStream second(dir.file("a.sav"));
        EXPECT_EQ(second.read_some(got, 10), 6u); // 10 asked, 6 left
        EXPECT_EQ(std::string(got, 6), "BBBBBB");
        DemoIFStream third(dir.file("b.sav")); // not recorded: empty
        EXPECT_EQ(third.read_some(got, 1), 0u);
    }
    set_demo_file_store(nullptr);

    // A plain file delivers nothing of a short read.
    DemoIFStream plain(dir.file("b.sav"));
    char got[16] = {};
    // The file has only 6 of the 10 bytes asked for. Playback handed out such a rest above, but a
    // plain file gives 0.
    EXPECT_EQ(plain.read_some(got, 10), 0u);
}

// Reads of every size, across the stream's read-ahead blocks and larger than one, give the file's
// bytes with the bytes left right at every step, in a plain read, a recording and its playback.
TEST(DemoIFStream, ReadsOfAnySizeKeepTheBytesLeftRight)
{
    testsupport::TempDir dir;
    std::string payload(200000, '\0');
    uint32_t seed = 7;
    for (char& c : payload)
        c = char(testsupport::random_u32(seed));
    write_stream_file(dir.file("big.sav"), payload);
    const std::string file = testsupport::read_file(dir.file("big.sav"));
    // The payload's distance from the file's start. A stream just opened must stand there, since
    // opening it already reads past the header.
    const int64_t header = int64_t(file.size() - payload.size());

    // An ASSERT leaves only this lambda, so a failure in one mode doesn't keep the next from
    // running.
    auto read_all = [&](const char* mode) {
        DemoIFStream in(dir.file("big.sav"));
        ASSERT_TRUE(in.is_open()) << mode;
        ASSERT_EQ(in.tellg(), header) << mode;
        std::string got;
        const size_t sizes[] = {1, 3, 4, 7, 1000, 65536, 70000, 4};
        for (size_t i = 0; got.size() < payload.size(); ++i) {
            // One round of the sizes takes 136555 bytes and leaves 63445. The second round takes
            // 1015 with its first five reads, so the sixth is cut from 65536 to the last 62430 and
            // ends exactly at the payload's end.
            std::string part(std::min(sizes[i % std::size(sizes)], payload.size() - got.size()), '\0');
            ASSERT_EQ(in.read(part.data(), part.size()), part.size()) << mode << " at " << got.size();
            got += part;
            ASSERT_EQ(in.remaining(), int64_t(payload.size() - got.size())) << mode << " at " << got.size();
        }
        EXPECT_TRUE(got == payload) << mode;
        char extra = 0;
        EXPECT_EQ(in.read(&extra, 1), 0u) << mode;
        EXPECT_FALSE(in.good()) << mode;
    };
    read_all("plain");

    DemoFileStore recording;
    recording.mode = DemoMode::recording;
    set_demo_file_store(&recording);
    read_all("recording");
    set_demo_file_store(nullptr);
    const std::vector<uint8_t>& recorded = recording.files["any_file0"];
    // The recording is compared with the whole file, so it must hold the stream's header as well
    // as the payload.
    EXPECT_TRUE(std::string(recorded.begin(), recorded.end()) == file);

    DemoFileStore playback;
    playback.mode = DemoMode::playback;
    playback.files = recording.files;
    set_demo_file_store(&playback);
    read_all("playback");
    set_demo_file_store(nullptr);
}

// Seeks move within the file and past its end as the C library's do; a short read delivers nothing
// and leaves the stream at the file's end.
TEST(DemoIFStream, SeeksAndShortReads)
{
    testsupport::TempDir dir;
    write_stream_file(dir.file("s.sav"), "0123456789");
    DemoIFStream in(dir.file("s.sav"));
    const int64_t header = in.tellg();
    char got[8] = {};
    EXPECT_EQ(in.seekg(header + 6), header + 6);
    EXPECT_EQ(in.read(got, 2), 2u);
    EXPECT_EQ(std::string(got, 2), "67");
    EXPECT_EQ(in.seekg(header + 1), header + 1);
    // Position 1 of the ten payload bytes leaves 9. The next read takes 3 of them, so 6 are left
    // when 8 are asked for.
    EXPECT_EQ(in.remaining(), 9);
    EXPECT_EQ(in.read(got, 3), 3u);
    EXPECT_EQ(std::string(got, 3), "123");
    EXPECT_EQ(in.read_some(got, 8), 0u); // 8 asked, 6 left: nothing of it
    EXPECT_EQ(in.remaining(), 0);
    DemoIFStream past(dir.file("s.sav"));
    EXPECT_EQ(past.seekg(header + 20), header + 20);
    // Ten bytes past the end still counts as 0 left, not as -10.
    EXPECT_EQ(past.remaining(), 0);
    EXPECT_EQ(past.read(got, 1), 0u);
}
