/*
 * Checks that archives are mapped into memory rather than loaded, by mounting one with a 64 MiB
 * entry and watching the private memory of the process. The archive is written by hand, record by
 * record, as a sparse file, in plain and scrambled form. The second test relies on the same
 * mapping to read from a deleted file, then cuts an archive short behind an intact directory to
 * see it refused.
 */
#include "support/TestSupport.h"

#include "paklib/PakFormat.h"
#include "paklib/PakInterface.h"

#include "win32/FileSystem.h"
#include "win32/LittleEndian.h"
#include "win32/Process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// This is 67108864 bytes. The markers sit at offset 0, at 33554437, which is off any even
// boundary, and on the very last byte, so a slip at either end or in the middle is noticed.
constexpr int32_t big_size = 64 << 20;
const size_t marker_at[] = {0, size_t(big_size / 2) + 5, size_t(big_size) - 1};

// An archive of a 64 MiB entry ("BIG.BIN", zeros but for three marker bytes) and a short one after
// it, written sparse so that making it costs neither time nor disk.
std::string write_big_archive(const std::string& path, bool scrambled)
{
    using namespace paklib::format;
    // XOR with 0 changes nothing, so the same code writes both forms.
    const uint8_t key = scrambled ? scramble_byte : 0;
    std::vector<uint8_t> head(header_size);
    win32::write_u32_le(head.data(), magic);
    win32::write_u32_le(head.data() + 4, scrambled ? version_scrambled : version_plain);
    // A record is a flags byte, a length byte, the name, a 4-byte size and an 8-byte time. For the
    // 7 letters of BIG.BIN that is 21 bytes, with the size at offset 9 and the time at 13. The
    // length has one byte, so a name can't exceed 255 characters.
    auto record = [&](const std::string& name, int32_t size) {
        std::vector<uint8_t> r(2 + name.size() + 12, 0);
        r[1] = uint8_t(name.size());
        std::copy(name.begin(), name.end(), r.begin() + 2);
        win32::write_i32_le(r.data() + 2 + name.size(), size);
        win32::write_u64_le(r.data() + 6 + name.size(), 0x01D0000000000000ull);
        for (uint8_t& b : r)
            b ^= key;
        head.insert(head.end(), r.begin(), r.end());
    };
    record("BIG.BIN", big_size);
    record("TAIL.TXT", 4);
    head.push_back(end_of_directory ^ key);
    // Entry data begins right after the closing byte, in the order of the records: 8 + 21 + 22 + 1
    // gives 52.
    const size_t data_start = head.size();

    const win32::FileHandle h = win32::file_open(path, win32::ACCESS_WRITE, win32::Creation::create_always);
    EXPECT_NE(h, win32::INVALID_HANDLE);
    EXPECT_EQ(win32::file_write(h, head.data(), uint32_t(head.size())), int64_t(head.size()));
    // Seeking past the end and writing one byte leaves a gap that reads as zeros. The gaps aren't
    // scrambled, so in a scrambled archive they come out as the scramble byte, which the test
    // expects as its hole value.
    for (size_t i = 0; i < 3; ++i) {
        const uint8_t b = uint8_t(0xA1 + i) ^ key;
        win32::file_seek(h, int64_t(data_start + marker_at[i]), 0);
        win32::file_write(h, &b, 1);
    }
    std::string tail = "tail";
    for (char& c : tail)
        c = char(uint8_t(c) ^ key);
    win32::file_seek(h, int64_t(data_start) + big_size, 0);
    win32::file_write(h, tail.data(), 4);
    win32::file_close(h);
    return path;
}

// Mounting and reading a 64 MiB archive leaves the process's private memory where it was: the
// archive is mapped, not read, and a scrambled archive is unscrambled as it is read, not copied.
TEST(PakMapping, LargeArchivesCostNoPrivateMemory)
{
    if (win32::process_private_bytes() == 0)
        GTEST_SKIP() << "private memory cannot be measured here";
    for (bool scrambled : {false, true}) {
        testsupport::TempDir dir;
        const std::string path = write_big_archive(dir.file("big.pak"), scrambled);
        // Allocated before the first measurement, so that the buffer's own 1 MiB isn't counted as
        // growth.
        std::vector<uint8_t> chunk(1 << 20);
        const uint8_t hole = scrambled ? paklib::format::scramble_byte : 0;

        const uint64_t before = win32::process_private_bytes();
        {
            paklib::PakInterface pak;
            ASSERT_TRUE(pak.mount_archive(path)) << scrambled;
            paklib::PakFile* f = pak.open_file("big.bin", "rb");
            ASSERT_TRUE(f);
            size_t pos = 0, wrong = 0, markers = 0;
            for (size_t got; (got = pak.read(chunk.data(), 1, chunk.size(), f)) > 0; pos += got)
                for (size_t i = 0; i < got; ++i) {
                    const size_t at = pos + i;
                    // Gives the index of the marker at this offset or -1; marker m must read as
                    // 0xA1 + m in both forms, since its byte was scrambled when written.
                    const int m = at == marker_at[0] ? 0 : at == marker_at[1] ? 1 : at == marker_at[2] ? 2 : -1;
                    if (m >= 0)
                        markers += chunk[i] == uint8_t(0xA1 + m);
                    else
                        wrong += chunk[i] != hole;
                }
            pak.close_file(f);
            EXPECT_EQ(pos, size_t(big_size));
            EXPECT_EQ(markers, 3u);
            EXPECT_EQ(wrong, 0u);

            f = pak.open_file("TAIL.TXT", "rb");
            ASSERT_TRUE(f);
            char tail[8] = {};
            EXPECT_EQ(pak.read(tail, 1, sizeof tail, f), 4u);
            EXPECT_EQ(std::string(tail), "tail");
            pak.close_file(f);

            // Measured while the archive is still mounted and after all of it has been read. A
            // copy would add 64 MiB; the limit of 16 leaves room for ordinary allocations.
            const uint64_t after = win32::process_private_bytes();
            EXPECT_LT(after, before + (16u << 20))
                << "private bytes grew by " << (after - before) << ", scrambled " << scrambled;
        }
    }
}

// The archive stays readable through its mapping after the file is deleted, and a file cut short
// after the header is still refused by the size checks before anything is entered.
TEST(PakMapping, MappedArchivesOutliveTheirFileAndTruncationsAreRefused)
{
    testsupport::TempDir dir;
    const std::string path = write_big_archive(dir.file("big.pak"), false);
    paklib::PakInterface pak;
    ASSERT_TRUE(pak.mount_archive(path));
    ASSERT_TRUE(win32::delete_file(path));
    paklib::PakFile* f = pak.open_file("tail.txt", "rb");
    ASSERT_TRUE(f);
    char tail[4];
    EXPECT_EQ(pak.read(tail, 1, 4, f), 4u);
    EXPECT_EQ(std::string(tail, 4), "tail");
    pak.close_file(f);

    const std::string cut = write_big_archive(dir.file("cut.pak"), true);
    const win32::FileHandle h =
        win32::file_open(cut, win32::ACCESS_READ | win32::ACCESS_WRITE, win32::Creation::open_existing);
    ASSERT_NE(h, win32::INVALID_HANDLE);
    // The directory ends at byte 52, so these 64 bytes hold all of it and 12 bytes of data. Put
    // back at the start of the emptied file, they make an archive whose records are sound but
    // promise far more data than there is.
    std::vector<uint8_t> head(64);
    ASSERT_EQ(win32::file_read(h, head.data(), 64), 64);
    win32::file_truncate(h);
    win32::file_seek(h, 0, 0);
    win32::file_write(h, head.data(), 64);
    win32::file_close(h);
    paklib::PakInterface other;
    EXPECT_FALSE(other.mount_archive(cut));
    EXPECT_FALSE(other.has_entries());
}

} // namespace
