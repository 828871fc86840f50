/*
 * Builds small archives in a temporary folder, mounts them in a PakInterface and checks what the
 * pak_ functions then return. Those free functions work through the interface that registers
 * itself for the process while it lives, so a test needs one alive before it opens packed names.
 * Names are normalized to upper case with backslashes before lookup, an entry mounted later hides
 * an earlier one of the same name, and relative names the archives lack are tried on disk. Damaged
 * input is made by patching or cutting the bytes of a good archive, and a refused mount must leave
 * the earlier ones readable.
 */
#include "PakTestSupport.h"

#include "paklib/PakApi.h"
#include "paklib/PakFormat.h"
#include "paklib/PakIFStream.h"
#include "paklib/PakInterface.h"
#include "paklib/PakName.h"

#include "tovak/Exception.h"
#include "tovak/io/OFStream.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

using namespace paklib;
using paktest::Entries;
using testsupport::read_file;
using testsupport::write_file;

namespace {

// The entries hold 4, 6 and 0 bytes. The carriage return in the first shows which calls drop it,
// and the empty last one must stay distinct from a missing file.
const Entries fixture = {{"DATA\\A.TXT", "hi\r\n"}, {"DATA\\B.BIN", "abcdef"}, {"DATA\\SUB\\W.TXT", ""}};

// The element size is 1, so pak_fread's result counts bytes and a short last read loses nothing.
// With 7 bytes a call, "abcdef" takes one read of 6 and a second that returns 0 and ends the loop.
std::string read_all(PakFile* f)
{
    std::string out;
    char buf[7];
    size_t n;
    while ((n = pak_fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    return out;
}

// A name that can't be opened gives a marker text, because an empty string is already the right
// answer for an empty entry.
std::string read_entry(const std::string& name)
{
    PakFile* f = pak_fopen(name, "rb");
    if (!f)
        return "<missing>";
    std::string s = read_all(f);
    pak_fclose(f);
    return s;
}

// Constructing the fixture registers iface, so a test body can use the pak_ functions at once;
// nothing is mounted until the test does it.
class PakArchive : public ::testing::Test {
protected:
    std::string pak(const std::string& name, const Entries& entries, bool scrambled = false)
    {
        const std::string path = dir.file(name);
        paktest::write_pak(path, entries, scrambled);
        return path;
    }
    // Writes the bytes just as given, past the archive writer, so that malformed archives can be
    // made. A name used twice replaces the earlier file.
    std::string raw(const std::string& name, const std::string& bytes)
    {
        write_file(dir.file(name), bytes);
        return dir.file(name);
    }

    // Members are destroyed in reverse order, so standing first keeps the folder in place until
    // the interface that mounted archives from it is gone.
    testsupport::TempDir dir;
    PakInterface iface; // the process-wide interface for the test's span
};

TEST(PakName, Normalization)
{
    // In "a/b/c/../../d" the first ".." takes away c and the second b, which leaves A\D. In
    // "/../a" there is no folder to take away, so just the ".." goes.
    const std::pair<const char*, const char*> cases[] = {
        {"data/x/../a.txt", "DATA\\A.TXT"},
        {"DATA//A.TXT", "DATA\\A.TXT"},
        {"data\\/\\a.txt", "DATA\\A.TXT"},
        {"data/../a.txt", "A.TXT"}, // nothing of the first folder is left
        {"a/b/c/../../d", "A\\D"},
        {"/../a", "\\A"},       // a leading separator stays
        {"./a/.b", ".\\A\\.B"}, // single dots are ordinary characters
        {"..\\a", "..\\A"},     // ".." only counts after a separator
        {"Sounds\\Ambient.OGG", "SOUNDS\\AMBIENT.OGG"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(normalize_pak_name(in), out) << in;

    // A name inside the working folder loses that prefix, which lets an absolute path match the
    // relative name stored in an archive.
    const std::string here = win32::current_folder();
    EXPECT_EQ(normalize_pak_name(here + "/data/a.txt"), "DATA\\A.TXT");
}

TEST_F(PakArchive, MountsAndReadsAnEntry)
{
    ASSERT_EQ(pak_interface(), &iface);
    ASSERT_TRUE(iface.mount_archive(pak("one.pak", fixture)));

    // All three spellings normalize to DATA\A.TXT, the stored name.
    for (const char* name : {"data/x/../a.txt", "DATA//A.TXT", "Data\\a.txt"}) {
        PakFile* f = pak_fopen(name, "rb");
        ASSERT_NE(f, nullptr) << name;
        char buf[4];
        // One element of 4 bytes is asked for, so a complete read returns 1, not 4.
        EXPECT_EQ(pak_fread(buf, 4, 1, f), 1u);
        EXPECT_EQ(std::string(buf, 4), "hi\r\n");
        // A packed entry reports its end as soon as the last byte is consumed; the C feof would
        // first need a read that fails.
        EXPECT_NE(pak_feof(f), 0);
        pak_fclose(f);
    }

    // The entry holds h, i, carriage return, newline, and pak_fgetc steps over the third, so the
    // fourth call already meets the end.
    PakFile* f = pak_fopen("data\\a.txt", "r");
    for (int expected : {int('h'), int('i'), int('\n'), -1})
        EXPECT_EQ(pak_fgetc(f), expected);
    pak_fclose(f);

    EXPECT_TRUE(pak_is_packed("data/b.bin"));
    EXPECT_TRUE(pak_file_exists("data/sub/w.txt"));
    EXPECT_EQ(read_entry("data/sub/w.txt"), "");
    EXPECT_TRUE(pak_is_packed("ONE.PAK")); // the archive itself is an entry
    // The archive was mounted by its full path but is entered under its bare file name, and
    // reading it gives the whole file, header included.
    EXPECT_EQ(read_entry("one.pak"), read_file(dir.file("one.pak")));
}

TEST_F(PakArchive, PositionsAndShortReads)
{
    ASSERT_TRUE(iface.mount_archive(pak("one.pak", fixture)));
    PakFile* f = pak_fopen("data/a.txt", "rb");
    char buf[10];
    // A partial element counts as none, though its bytes are consumed.
    EXPECT_EQ(pak_fread(buf, 10, 1, f), 0u);
    // The 4 bytes there were have been consumed although the call above returned 0, so a caller
    // can't retry the read without seeking back.
    EXPECT_EQ(pak_ftell(f), 4);
    EXPECT_EQ(pak_fread(buf, 0, 5, f), 0u);

    // Seeks outside the entry succeed and are clamped to its ends: -100 from the start lands on 0,
    // and 100 on from position 4 stays at 4. The origins 0, 1 and 2 are the start, the current
    // position and the end.
    EXPECT_EQ(pak_fseek(f, -100, 0), 0);
    EXPECT_EQ(pak_ftell(f), 0);
    EXPECT_EQ(pak_fseek(f, 0, 2), 0);
    EXPECT_EQ(pak_ftell(f), 4);
    EXPECT_EQ(pak_fseek(f, 100, 1), 0);
    EXPECT_EQ(pak_ftell(f), 4);
    // Three back from the end of 4 bytes is position 1, the letter i.
    EXPECT_EQ(pak_fseek(f, -3, 2), 0);
    EXPECT_EQ(pak_fgetc(f), 'i');
    // unget moves back a byte whatever character is given.
    EXPECT_EQ(pak_ungetc('x', f), 'x');
    EXPECT_EQ(pak_fgetc(f), 'i');
    pak_fclose(f);

    f = pak_fopen("data/b.bin", "rb");
    char line[4];
    // A size of 4 leaves room for 3 characters and the terminator, so the 6 bytes come out as
    // "abc" and "def". Null is returned only when nothing is left to read.
    EXPECT_EQ(iface.get_line(line, 4, f), line);
    EXPECT_STREQ(line, "abc");
    EXPECT_EQ(pak_ftell(f), 3);
    EXPECT_NE(iface.get_line(line, 4, f), nullptr);
    EXPECT_STREQ(line, "def");
    EXPECT_EQ(iface.get_line(line, 4, f), nullptr);
    pak_fseek(f, 0, 0);
    // Two bytes make one character, low byte first: 0x61 and 0x62 give 0x6261.
    EXPECT_EQ(pak_fgetwc(f), uint16_t('a' | 'b' << 8));
    // One byte is left, half a character, which counts as the end of the file.
    pak_fseek(f, -1, 2);
    EXPECT_EQ(pak_fgetwc(f), 0xFFFF);
    pak_fclose(f);

    f = pak_fopen("data/a.txt", "rb");
    // The dropped carriage return takes no room in the buffer, so all of "hi" and the newline fit
    // into the 3 places.
    EXPECT_EQ(iface.get_line(line, 4, f), line);
    EXPECT_STREQ(line, "hi\n"); // the carriage return is dropped
    pak_fclose(f);
}

TEST_F(PakArchive, LaterArchiveWinsAndScrambledReadsTheSame)
{
    ASSERT_TRUE(iface.mount_archive(pak("one.pak", fixture)));
    const std::string scrambled = pak("two.pak", {{"DATA\\A.TXT", "hi\r\n"}, {"DATA\\B.BIN", "later"}}, true);
    EXPECT_NE(read_file(scrambled).find("hi"), 0u);
    // An entry's bytes are scrambled too, not just the directory, so its text can't be found in
    // the file.
    EXPECT_EQ(read_file(scrambled).find("later"), std::string::npos);
    ASSERT_TRUE(iface.mount_archive(scrambled));

    // Both archives hold the two names. B.BIN differs between them and shows which one answers;
    // A.TXT is the same in both, and is now unscrambled on the way out.
    EXPECT_EQ(read_entry("data/b.bin"), "later");
    EXPECT_EQ(read_entry("data/a.txt"), "hi\r\n");
    // The mode is binary here and the carriage return is still skipped: for packed entries that
    // depends on the call, pak_fgetc against pak_fread, and not on the mode.
    PakFile* f = pak_fopen("data/a.txt", "rb");
    for (int expected : {int('h'), int('i'), int('\n'), -1})
        EXPECT_EQ(pak_fgetc(f), expected);
    pak_fclose(f);
}

TEST_F(PakArchive, HeaderForms)
{
    using namespace paklib::format;
    std::string plain = paktest::pak_bytes({{"P.TXT", "plain"}});
    std::string scrambled = paktest::pak_bytes({{"S.TXT", "scrambled"}}, true);
    // Overwrites four bytes in place, low byte first, so the string must reach at least to at + 4.
    auto put_u32 = [](std::string& s, size_t at, uint32_t v) { write_u32_le(reinterpret_cast<uint8_t*>(&s[at]), v); };

    // The header is the magic at offset 0 and the version at offset 4. This file gets a plain
    // header over scrambled records, the next a scrambled magic over plain ones; both must mount,
    // so the form of the magic alone can't decide how the rest is read.
    std::string plain_magic_scrambled_data = scrambled;
    put_u32(plain_magic_scrambled_data, 0, magic);
    put_u32(plain_magic_scrambled_data, 4, 0);
    std::string scrambled_magic_plain = plain;
    put_u32(scrambled_magic_plain, 0, scrambled_word(magic));

    EXPECT_TRUE(iface.mount_archive(raw("a.pak", plain)));
    EXPECT_TRUE(iface.mount_archive(raw("b.pak", plain_magic_scrambled_data)));
    EXPECT_TRUE(iface.mount_archive(raw("c.pak", scrambled_magic_plain)));
    // c.pak was mounted after a.pak and also holds P.TXT, so this text comes from the archive with
    // the scrambled magic.
    EXPECT_EQ(read_entry("p.txt"), "plain");
    EXPECT_EQ(read_entry("s.txt"), "scrambled");

    // A directory that ends with the file, without its closing record.
    std::string open_ended = paktest::pak_bytes({{"E1", ""}, {"E2", ""}});
    // Both entries are empty, so no data follows the directory and the last byte of the file is
    // its closing record. With data present this would cut an entry short instead, and the mount
    // would be refused.
    open_ended.pop_back();
    EXPECT_TRUE(iface.mount_archive(raw("d.pak", open_ended)));
    EXPECT_TRUE(pak_is_packed("E2"));
}

TEST_F(PakArchive, DamagedArchivesAreRefusedAndChangeNothing)
{
    using namespace paklib::format;
    ASSERT_TRUE(iface.mount_archive(pak("good.pak", fixture)));
    // One name is shared with the good archive and one is new, so a mount that failed halfway
    // would show up either as "bad!" or as NEW.TXT.
    const std::string base = paktest::pak_bytes({{"DATA\\A.TXT", "bad!"}, {"NEW.TXT", "x"}});
    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        std::string s = base;
        for (uint8_t b : bytes)
            s[at++] = char(b);
        return s;
    };
    // The sum is 20, the offset of the first record's size field. The length byte patched in one
    // of the cases is at offset 9, just after the header and the flags byte.
    const size_t first_size = 8 + 2 + 10; // header, flags and length, "DATA\A.TXT"
    // Numbers are stored low byte first: four FF bytes are -1, and FF FF FF 7F is 2147483647,
    // which overflows 32 bits once an offset is added. A size of 5 is one more than the entry has;
    // the data is 4 + 1 bytes long, so the entry itself still fits and it is the second one that
    // runs past the end.
    const std::pair<const char*, std::string> cases[] = {
        {"version 2", patched(4, {2, 0, 0, 0})},
        {"scrambled 1 as version", patched(4, {0xF6, 0xF7, 0xF7, 0xF7})},
        {"wrong magic", patched(0, {0xC0, 0x4A, 0xC0, 0xBB})},
        {"negative size", patched(first_size, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"size past the end", patched(first_size, {5, 0, 0, 0})},
        {"huge size", patched(first_size, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"name past the end", patched(9, {0xFF})},
        {"too short", "\xC0\x4A\xC0"},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : cases) {
        EXPECT_FALSE(iface.mount_archive(raw("bad.pak", bytes))) << what;
        EXPECT_EQ(read_entry("data/a.txt"), "hi\r\n") << what;
        EXPECT_FALSE(pak_is_packed("new.txt")) << what;
        EXPECT_FALSE(pak_is_packed("bad.pak")) << what;
    }
    // A file that isn't there is reported by the result, not by an exception.
    EXPECT_FALSE(iface.mount_archive(dir.file("missing.pak")));
}

// Every cut of the fixture, plain and scrambled, is refused (its entries' data is incomplete),
// except the bare header, an empty directory; none disturbs the archive mounted before.
TEST_F(PakArchive, EveryTruncationMountsOrIsRefusedCleanly)
{
    ASSERT_TRUE(iface.mount_archive(pak("good.pak", {{"DATA\\A.TXT", "good"}})));
    for (bool scrambled : {false, true}) {
        const std::string full = paktest::pak_bytes(fixture, scrambled);
        for (size_t n = 0; n < full.size(); ++n) {
            // Every cut has a name of its own because a mounted archive is itself an entry; that
            // is how the checks after the loops tell which cuts were taken.
            const std::string name = "cut" + std::to_string(n) + (scrambled ? "s" : "p") + ".pak";
            // 8 bytes are the whole header. A cut at 9 has begun a record it can't finish, and the
            // longest cut still lacks one byte of data.
            EXPECT_EQ(iface.mount_archive(raw(name, full.substr(0, n))), n == 8) << name;
            ASSERT_EQ(read_entry("data/a.txt"), "good") << name;
            ASSERT_FALSE(pak_is_packed("data/b.bin")) << name;
        }
    }
    EXPECT_TRUE(pak_is_packed("cut8p.pak"));
    EXPECT_FALSE(pak_is_packed("cut9p.pak"));
    EXPECT_TRUE(iface.mount_archive(raw("whole.pak", paktest::pak_bytes(fixture, true))));
    EXPECT_EQ(read_entry("data/b.bin"), "abcdef");
}

TEST_F(PakArchive, ExistenceTests)
{
    ASSERT_TRUE(iface.mount_archive(pak(
        "one.pak", {{"DATA\\IMG\\HERO-X.PNG", "w"}, {"DATA\\IMG\\HERO.PNG", "x"}, {"DATA\\IMG\\HERO_B.JPG", "y"}})));
    // The folder and file have mixed case on disk, while the lookups below spell them in other
    // ways.
    write_file(dir.file("Disk/Folder/File.txt"), "z");

    EXPECT_TRUE(pak_folder_exists("data/img"));
    EXPECT_TRUE(pak_folder_exists("data\\img\\"));
    // A folder matches by its whole name, so the beginning of IMG isn't enough.
    EXPECT_FALSE(pak_folder_exists("data/im"));
    EXPECT_TRUE(pak_folder_exists(dir.file("disk/FOLDER")));
    EXPECT_FALSE(pak_folder_exists(dir.file("disk/folder/file.txt")));
    EXPECT_TRUE(pak_file_exists(dir.file("DISK/folder/FILE.TXT")));
    EXPECT_FALSE(pak_file_exists(dir.file("disk/folder/none.txt")));
    EXPECT_FALSE(pak_is_packed(dir.file("disk/folder/file.txt")));

    // The extension asked for is ignored, so HERO.PNG answers for hero.jpg. In byte order
    // HERO-X.PNG comes before HERO.PNG, as "-" sorts before ".", so a search by prefix can't stop
    // at the first name that starts with HERO.
    EXPECT_TRUE(iface.has_base_name("data/img/hero.jpg"));
    EXPECT_TRUE(iface.has_base_name("data/img/hero"));
    EXPECT_TRUE(iface.has_base_name("data/img/hero_b.png"));
    EXPECT_FALSE(iface.has_base_name("data/img/her"));
}

TEST_F(PakArchive, DiskFallback)
{
    ASSERT_TRUE(iface.mount_archive(pak("one.pak", fixture)));
    write_file(dir.file("Loose/Notes.TXT"), "a\r\nb");
    // Relative names now resolve inside the temporary folder; the old working folder returns at
    // the end of the test body, before the fixture is destroyed.
    paktest::WorkingFolder here(dir.path());

    // Relative names missing from the archives are looked for on disk, in any case.
    PakFile* f = pak_fopen("loose\\notes.txt", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), "a\r\nb");
    pak_fclose(f);
    f = pak_fopen("LOOSE/NOTES.TXT", "r"); // text mode drops the carriage return
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(read_all(f), "a\nb");
    pak_fclose(f);
    EXPECT_EQ(pak_fopen("loose/none.txt", "rb"), nullptr);

    // Names with a drive or an absolute path never reach the archives, though the existence tests
    // look up an absolute name inside the working folder by its relative part.
    EXPECT_TRUE(pak_is_packed(dir.file("data/a.txt")));
    // A drive letter is enough to keep a name away from the archives, even with no separator after
    // it.
    EXPECT_EQ(pak_fopen("c:data/a.txt", "rb"), nullptr);
    EXPECT_EQ(pak_fopen(dir.file("data/a.txt"), "rb"), nullptr);
    f = pak_fopen(dir.file("loose/notes.txt"), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(pak_fgetc(f), 'a');
    EXPECT_EQ(pak_ungetc('Q', f), 'Q'); // the C run-time keeps the given character
    EXPECT_EQ(pak_fgetc(f), 'Q');
    EXPECT_EQ(pak_fgetc(f), '\r');
    pak_fclose(f);

    // Other modes go to the disk even for packed names; the folder is matched in any case.
    write_file(dir.file("Data/keep"), "");
    f = pak_fopen("data/a.txt", "wb");
    ASSERT_NE(f, nullptr);
    pak_fclose(f);
    EXPECT_TRUE(testsupport::exists(dir.file("Data/a.txt")));
    // The write created an empty Data/a.txt on disk, yet reading still finds the packed entry,
    // because archives come before the disk.
    EXPECT_EQ(read_entry("data/a.txt"), "hi\r\n");

    EXPECT_TRUE(pak_extract_file("data/b.bin", "b.out"));
    EXPECT_EQ(read_file(dir.file("b.out")), "abcdef");
    // A failed extraction must not leave an empty target behind.
    EXPECT_FALSE(pak_extract_file("data/none.bin", "none.out"));
    EXPECT_FALSE(testsupport::exists(dir.file("none.out")));
}

TEST(PakApi, WithoutAnInterface)
{
    // This holds only if no other interface is alive in the process, so none may be given static
    // lifetime in this test program.
    ASSERT_EQ(pak_interface(), nullptr);
    testsupport::TempDir dir;
    write_file(dir.file("Data/A.txt"), "xy");
    PakFile* f = pak_fopen(dir.file("DATA/a.TXT"), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(pak_fgetc(f), 'x');
    EXPECT_EQ(pak_ftell(f), 1);
    // Only the byte y is left of "xy", too little for a wide character. The attempt runs into the
    // end, which sets the end flag but not the error flag.
    EXPECT_EQ(pak_fgetwc(f), 0xFFFF);
    EXPECT_NE(pak_feof(f), 0);
    EXPECT_EQ(pak_ferror(f), 0);
    EXPECT_EQ(pak_fclose(f), 0);
    EXPECT_FALSE(pak_is_packed(dir.file("data/a.txt")));
    EXPECT_TRUE(pak_file_exists(dir.file("data\\a.txt")));
    EXPECT_TRUE(pak_folder_exists(dir.file("data")));
    FindData d;
    FindHandle h = pak_find_first_file(dir.file("DATA/*.TXT"), d);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(d.file_name, "A.txt");
    EXPECT_EQ(d.file_size_low, 2u);
    EXPECT_FALSE(pak_find_next_file(h, d));
    EXPECT_TRUE(pak_find_close(h));

    {
        // The registration lasts as long as the object: the constructor sets it and the destructor
        // clears it.
        PakInterface iface;
        EXPECT_EQ(pak_interface(), &iface);
    }
    EXPECT_EQ(pak_interface(), nullptr);
}

TEST_F(PakArchive, ObjectStreamOverAnEntry)
{
    const std::string stream_path = dir.file("saved.stream");
    {
        // The inner scope destroys the stream, and so closes the file, before its bytes are read
        // back for the archive.
        tovak::io::OFStream out(stream_path, 0, tovak::io::Stream::usual_mask);
        out.write_i32_le(-7);
        out.write_string("pak");
    }
    ASSERT_TRUE(iface.mount_archive(pak("s.pak", {{"SAVES\\ONE.DAT", read_file(stream_path)}})));

    tovak::popcap::PakIFStream in("saves/one.dat");
    ASSERT_TRUE(in.is_open());
    int32_t n = 0;
    std::string text;
    in.read_i32_le(n);
    in.read_string(text);
    EXPECT_EQ(n, -7);
    EXPECT_EQ(text, "pak");
    // The number and the string were all the stream held, so a further read fails, and by default
    // failures throw.
    EXPECT_THROW(in.read_i32_le(n), tovak::io::Failure);

    EXPECT_THROW(tovak::popcap::PakIFStream("saves/none.dat"), tovak::io::Failure);
    // With an exception mask of 0 the same missing name leaves a closed stream that the caller has
    // to test.
    tovak::popcap::PakIFStream quiet("saves/none.dat", 0);
    EXPECT_FALSE(quiet.is_open());
    EXPECT_FALSE(quiet.good());
}

} // namespace
