/*
 * Writes and reads registry values kept in a text file, and damages that file on purpose to see
 * what survives. Most tests go through a fixture that points the registry at a file in a temporary
 * folder; the last one finds the file through the environment instead. Values are addressed by
 * key, name and type, and an empty name stands for the key's default value, written as "@" in the
 * file. Writing rewrites the file through a temporary one, so a failure on the way must leave the
 * old content.
 */
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include "win32/Registry.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

namespace {

const char* const kWide = "Software\\Brandelore\\CommonParam\\AppPos\\widescreen";
const char* const k3x4 = "Software\\Brandelore\\CommonParam\\AppPos\\3x4";

// Gives each test a registry file in a folder of its own, so that tests neither share values nor
// touch the user's registry.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { win32::set_registry_file_override(dir.file("reg/registry.ini")); }
    void TearDown() override { win32::set_registry_file_override(""); }
    std::string file() const { return dir.file("reg/registry.ini"); }
    testsupport::TempDir dir;
};

TEST_F(RegistryTest, ValuesRoundTripPerKeyAndType)
{
    ASSERT_TRUE(win32::reg_write_string(kWide, "", "120; 80"));
    ASSERT_TRUE(win32::reg_write_string(k3x4, "", "7; 9"));
    ASSERT_TRUE(win32::reg_write_dword(kWide, "Width", 1280));
    ASSERT_TRUE(win32::reg_write_dword(kWide, "Big", 0xFFFFFFFFu));
    // Holds the characters that the file format itself uses, such as quotes, backslashes, brackets
    // and a line break, so it survives only if writing escapes them and reading undoes that.
    const std::string odd = "a \"quoted\" \\ path\nline\ttab\x01 end; [x]=y";
    ASSERT_TRUE(win32::reg_write_string("Software\\Brandelore\\Velmora", "Odd", odd));

    std::string s;
    uint32_t n = 0;
    ASSERT_TRUE(win32::reg_read_string(kWide, "", s));
    EXPECT_EQ(s, "120; 80");
    ASSERT_TRUE(win32::reg_read_string(k3x4, "", s));
    EXPECT_EQ(s, "7; 9"); // the two screen shapes keep independent positions
    ASSERT_TRUE(win32::reg_read_dword(kWide, "Width", n));
    EXPECT_EQ(n, 1280u);
    ASSERT_TRUE(win32::reg_read_dword(kWide, "Big", n));
    EXPECT_EQ(n, 0xFFFFFFFFu);
    ASSERT_TRUE(win32::reg_read_string("Software\\Brandelore\\Velmora", "Odd", s));
    EXPECT_EQ(s, odd);

    // Keys and value names ignore case, like the registry; a value of the other type is not read.
    ASSERT_TRUE(win32::reg_read_dword("SOFTWARE\\brandelore\\CommonParam\\AppPos\\WIDESCREEN", "width", n));
    EXPECT_EQ(n, 1280u);
    EXPECT_FALSE(win32::reg_read_string(kWide, "Width", s));
    EXPECT_FALSE(win32::reg_read_dword(kWide, "", n));
    EXPECT_FALSE(win32::reg_read_string(kWide, "Missing", s));
    EXPECT_FALSE(win32::reg_read_string("Software\\Nobody", "", s));

    // Rewriting replaces the value (also across types) without duplicating it.
    ASSERT_TRUE(win32::reg_write_string(kWide, "WIDTH", "wide"));
    ASSERT_TRUE(win32::reg_read_string(kWide, "width", s));
    EXPECT_EQ(s, "wide");
    EXPECT_FALSE(win32::reg_read_dword(kWide, "Width", n));
    std::string text = testsupport::read_file(file());
    // The value keeps the spelling it was first written with. Equal first and last positions show
    // that the name stands in the file once.
    EXPECT_EQ(text.find("WIDTH"), std::string::npos);
    EXPECT_EQ(text.find("Width"), text.rfind("Width"));
}

TEST_F(RegistryTest, DamagedLinesAreSkippedAndTheRestIsKept)
{
    // The damage, in order: text before a key, nine digits where a dword has at most eight, a
    // string without its closing quote, an unknown escape, and a key without its bracket. The
    // valid line ending in CR LF must still be read.
    testsupport::write_file(file(), "garbage before any key\n"
                                    "[Software\\A]\n"
                                    "@=\"ok\"\n"
                                    "\"Bad\"=dword:123456789\n"
                                    "\"Open\"=\"no end\n"
                                    "\"Esc\"=\"\\q\"\n"
                                    "\"N\"=dword:0000002a\r\n"
                                    "[Software\\Unclosed\n"
                                    "\"Lost\"=\"x\"\n");
    std::string s;
    uint32_t n = 0;
    ASSERT_TRUE(win32::reg_read_string("Software\\A", "", s));
    EXPECT_EQ(s, "ok");
    ASSERT_TRUE(win32::reg_read_dword("Software\\A", "N", n));
    // The digits are hexadecimal: 2a is 2 * 16 + 10 = 42.
    EXPECT_EQ(n, 42u);
    EXPECT_FALSE(win32::reg_read_dword("Software\\A", "Bad", n));
    EXPECT_FALSE(win32::reg_read_string("Software\\A", "Open", s));
    EXPECT_FALSE(win32::reg_read_string("Software\\A", "Esc", s));
    // A value after the broken key line must not be credited to the key before it.
    EXPECT_FALSE(win32::reg_read_string("Software\\A", "Lost", s));

    // A write keeps the readable values.
    ASSERT_TRUE(win32::reg_write_dword("Software\\B", "M", 1));
    ASSERT_TRUE(win32::reg_read_dword("Software\\A", "N", n));
    EXPECT_EQ(n, 42u);
}

// Every prefix of a written file reads each text as written or not at all.
TEST_F(RegistryTest, TruncatedFileReadsWhatIsWhole)
{
    ASSERT_TRUE(win32::reg_write_dword(kWide, "Width", 1280));
    ASSERT_TRUE(win32::reg_write_string(kWide, "Name", "a \"quoted\" \\ name"));
    ASSERT_TRUE(win32::reg_write_string(k3x4, "", "10; 20"));
    const std::string whole = testsupport::read_file(file());
    // Cuts the file at each length short of the whole, as an interrupted write might leave it.
    for (size_t n = 0; n < whole.size(); ++n) {
        testsupport::write_file(file(), whole.substr(0, n));
        uint32_t width = 0;
        std::string name, pos;
        if (win32::reg_read_dword(kWide, "Width", width)) { // a line cut in its digits reads fewer of them
            // 1280 is 0x500, so losing digits from the end gives 0x50, then 5, then 0.
            EXPECT_TRUE(width == 0x500u || width == 0x50u || width == 5u || width == 0u) << n;
        }
        // A string needs its closing quote to count, so unlike a number it is never read in part.
        if (win32::reg_read_string(kWide, "Name", name)) {
            EXPECT_EQ(name, "a \"quoted\" \\ name") << n;
        }
        if (win32::reg_read_string(k3x4, "", pos)) {
            EXPECT_EQ(pos, "10; 20") << n;
        }
    }
}

TEST_F(RegistryTest, UnreadableLinesAreKeptBesideTheFileWhenItIsRewritten)
{
    // Two lines cannot be read, one for the G among its digits and one for its unknown escape;
    // "Keep" is valid and must be carried over.
    const std::string before = "[Software\\A]\n\"Width\"=dword:0000050G\n@=\"a\\q\"\n\"Keep\"=\"yes\"\n";
    testsupport::write_file(file(), before);
    ASSERT_TRUE(win32::reg_write_string("Software\\A", "", "1; 2"));
    // The copy is the whole old file, byte for byte, and not just the lines that failed.
    EXPECT_EQ(testsupport::read_file(file() + ".bad"), before);
    std::string keep, pos;
    EXPECT_TRUE(win32::reg_read_string("Software\\A", "Keep", keep));
    EXPECT_EQ(keep, "yes");
    EXPECT_TRUE(win32::reg_read_string("Software\\A", "", pos));
    EXPECT_EQ(pos, "1; 2");
    // A file that reads whole is replaced without a copy.
    ASSERT_EQ(std::remove((file() + ".bad").c_str()), 0);
    ASSERT_TRUE(win32::reg_write_string("Software\\A", "", "3; 4"));
    EXPECT_FALSE(testsupport::exists(file() + ".bad"));
}

TEST_F(RegistryTest, FailedWriteLeavesThePreviousFile)
{
    ASSERT_TRUE(win32::reg_write_string(kWide, "", "1; 2"));
    std::string before = testsupport::read_file(file());
    // A folder where the temporary file would go makes the write fail before the rename.
    testsupport::BlockedTemporaryFiles blocked;
    EXPECT_FALSE(win32::reg_write_string(kWide, "", "3; 4"));
    // The blocker is still in force here; reading needs no temporary file and goes on working.
    EXPECT_EQ(testsupport::read_file(file()), before);
    std::string s;
    ASSERT_TRUE(win32::reg_read_string(kWide, "", s));
    EXPECT_EQ(s, "1; 2");
}

// Does without the fixture, because its override would hide the path taken from XDG_CONFIG_HOME.
TEST(Registry, LivesUnderTheUsersConfigFolder)
{
    testsupport::TempDir dir;
    testsupport::EnvVar config_home("XDG_CONFIG_HOME", dir.path());
    EXPECT_EQ(win32::registry_file(), dir.path() + "/velmora/registry.ini");
    EXPECT_TRUE(win32::reg_write_dword("Software\\X", "v", 5));
    EXPECT_TRUE(testsupport::exists(dir.path() + "/velmora/registry.ini"));
    EXPECT_FALSE(testsupport::has_temporary_file(dir.path() + "/velmora/registry.ini"));
}

} // namespace
