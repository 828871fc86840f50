/*
 * Pins down how File opens, reads, writes and seeks, using real files in temporary folders, and
 * then checks the path helpers. Text reads are compared with exact strings and counts, because the
 * count returned is the one after translation and can be smaller than the request before the data
 * ends. The path tests work on strings alone, except the last, which copies, compares, lists and
 * removes a small tree.
 */
#include "support/TestSupport.h"

#include "tovak/File.h"
#include "tovak/Paths.h"

#include <gtest/gtest.h>

using namespace tovak;
using testsupport::read_file;
using testsupport::write_file;

namespace {
// Chunk may be at most 64, the size of buf. A count of 0 ends the loop; a short count does not.
std::string read_in_chunks(File& f, uint32_t chunk)
{
    std::string out;
    char buf[64];
    for (;;) {
        uint32_t n = f.read(buf, chunk);
        if (n == 0)
            break;
        out.append(buf, n);
    }
    return out;
}
} // namespace

TEST(File, TextModeDropsCarriageReturnsBeforeLineFeeds)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("t.txt");
    write_file(path, std::string("a\r\nb\rc\r\n\r\nd"));
    // With chunk 1 a read can meet just the carriage return of a pair. It must go on to the line
    // feed rather than return 0, which read_in_chunks would take for the end, leaving "a".
    for (uint32_t chunk : {1u, 2u, 3u, 64u}) {
        File f;
        ASSERT_TRUE(f.open(path, file_read));
        EXPECT_EQ(read_in_chunks(f, chunk), "a\nb\rc\n\nd") << "chunk " << chunk;
    }
    File b;
    ASSERT_TRUE(b.open(path, file_read | file_binary));
    EXPECT_EQ(read_in_chunks(b, 2), "a\r\nb\rc\r\n\r\nd");
}

TEST(File, CarriageReturnAtBufferEndLooksAhead)
{
    testsupport::TempDir dir;
    write_file(dir.file("t.txt"), "ab\r\ncd");
    File f;
    ASSERT_TRUE(f.open(dir.file("t.txt"), file_read));
    char buf[8];
    ASSERT_EQ(f.read(buf, 3), 2u); // "ab" and the carriage return, which is dropped
    EXPECT_EQ(std::string(buf, 2), "ab");
    // The line feed seen by looking ahead was not used up: it comes first in this read.
    ASSERT_EQ(f.read(buf, 8), 3u);
    EXPECT_EQ(std::string(buf, 3), "\ncd");
}

TEST(File, CtrlZEndsTextData)
{
    testsupport::TempDir dir;
    // The literal is split because \x takes every hex digit after it, and c and d are hex digits.
    write_file(dir.file("z.txt"), std::string("ab\x1A"
                                              "cd",
                                              5));
    File f;
    ASSERT_TRUE(f.open(dir.file("z.txt"), file_read));
    char buf[8];
    EXPECT_EQ(f.read(buf, 8), 2u);
    EXPECT_EQ(f.read(buf, 8), 0u);
    EXPECT_EQ(f.read(buf, 8), 0u);
}

TEST(File, OpenModes)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("m.bin");

    File f;
    EXPECT_FALSE(f.open(path, file_read)); // missing
    EXPECT_FALSE(f.open(path, 4));         // no access bit
    EXPECT_FALSE(f.open(path, 1 | 16));    // read with create-anew is not a mode
    EXPECT_FALSE(testsupport::exists(path));

    ASSERT_TRUE(f.open(path, 2));  // created
    EXPECT_FALSE(f.open(path, 2)); // open already
    EXPECT_EQ(f.write("hello", 5), 5u);
    EXPECT_TRUE(f.close());
    EXPECT_FALSE(f.close());
    EXPECT_EQ(f.mode(), 0u);

    // 10 is 2 | 8: the write lands at the end even though the seek went to 0.
    ASSERT_TRUE(f.open(path, 10)); // append after every seek
    EXPECT_EQ(f.seek(0, 0), 0);
    f.write("!", 1);
    f.close();
    EXPECT_EQ(read_file(path), "hello!");

    ASSERT_TRUE(f.open(path, 2 | 4)); // move to the end once
    f.write("?", 1);
    f.close();
    EXPECT_EQ(read_file(path), "hello!?");

    ASSERT_TRUE(f.open(path, 2)); // plain write overwrites from the start
    f.write("J", 1);
    f.close();
    EXPECT_EQ(read_file(path), "Jello!?");

    ASSERT_TRUE(f.open(path, 18)); // emptied
    EXPECT_EQ(f.size(), 0);
    f.close();
    EXPECT_EQ(read_file(path), "");

    ASSERT_TRUE(f.open(path, 19 | 32));
    f.write("abc", 3);
    // The file holds 3 bytes, so -1 from the end (2) is position 2. The three refused seeks,
    // before the start twice and with an unknown origin, must leave that position alone, which the
    // read of 'c' proves.
    EXPECT_EQ(f.seek(-1, 2), 2);
    EXPECT_EQ(f.seek(-4, 2), -1);
    EXPECT_EQ(f.seek(-1, 0), -1);
    EXPECT_EQ(f.seek(0, 7), -1);
    char c = 0;
    EXPECT_EQ(f.read(&c, 1), 1u);
    EXPECT_EQ(c, 'c');
}

TEST(File, FailedOpenKeepsTheSystemError)
{
    testsupport::TempDir dir;
    File f;
    EXPECT_FALSE(f.open(dir.file("missing/x.txt"), file_write));
    EXPECT_FALSE(f.error_info().text().empty());
    EXPECT_FALSE(f.open(dir.path(), file_read)); // a folder is no file
}

// A ".." removes the nearest ordinary part before it and stays when none is left, so "x/../../y"
// gives "../y". At a root it vanishes instead, and a leading "." is kept and not removed by it.
TEST(Paths, NormalizePath)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"a/b/../c", "a/c"},
        {"a/..", "."},
        {"../x", "../x"},
        {"x/../../y", "../y"},
        {"a//b/", "a/b"},
        {"C:/..", "C:/"},
        {"a\\b\\..\\c", "a/c"},
        {"../../x", "../../x"},
        {"a/..b/c", "a/..b/c"},
        {"a/b/c/../../d", "a/d"},
        {"/a/..", "/"},
        {"", "."},
        {"data/x/../a.txt", "data/a.txt"},
        {"./../x", "./../x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(normalize_path(c.in), c.out) << c.in;
}

TEST(Paths, SplitAndJoin)
{
    PathParts p = split_path("dir\\sub/name.tar.gz");
    EXPECT_EQ(p.folder, "dir\\sub");
    EXPECT_EQ(p.stem, "name.tar");
    EXPECT_EQ(p.extension, ".gz");
    p = split_path("name");
    EXPECT_EQ(p.folder, "");
    EXPECT_EQ(p.stem, "name");
    EXPECT_EQ(p.extension, "");
    EXPECT_EQ(join_path("a", "b", ".c"), "a/b.c");
    EXPECT_EQ(join_path("a\\", "b"), "a\\b");
    EXPECT_EQ(join_path("", "b"), "b");
    const char s[] = "ab/cd";
    // The result is one past the last separator, s + 3 for the slash at index 2, or the start when
    // there is none; either way the name begins there.
    EXPECT_EQ(find_last_of(s, s + 5, "/\\"), s + 3);
    EXPECT_EQ(find_last_of(s, s + 2, "/\\"), s);
}

TEST(Paths, PathBufferRefusesOverlongPaths)
{
    PathBuffer b;
    EXPECT_TRUE(b.append(std::string(250, 'a')));
    // 250 + 11 exceeds the capacity of 260, so nothing is added, not even the part that would fit;
    // 250 + 10 fills it exactly.
    EXPECT_FALSE(b.append(std::string(11, 'b')));
    EXPECT_EQ(b.size(), 250u);
    EXPECT_TRUE(b.append(std::string(10, 'b')));
    EXPECT_EQ(b.size(), PathBuffer::capacity);
}

TEST(Paths, TreeOperations)
{
    testsupport::TempDir dir;
    write_file(dir.file("src/a.txt"), "a");
    write_file(dir.file("src/sub/b.txt"), "bb");
    EXPECT_TRUE(copy_tree(dir.file("src"), dir.file("dst"), 0));
    EXPECT_EQ(read_file(dir.file("dst/sub/b.txt")), "bb");
    EXPECT_FALSE(copy_file(dir.file("src/a.txt"), dir.file("dst/sub/b.txt"), 0)); // no overwrite
    EXPECT_TRUE(copy_file(dir.file("src/a.txt"), dir.file("dst/sub/b.txt"), 1));
    EXPECT_EQ(read_file(dir.file("dst/sub/b.txt")), "a");
    // A missing first file counts as out of date; a missing second one does not make the first so.
    EXPECT_TRUE(is_out_of_date(dir.file("none"), dir.file("src/a.txt")));
    EXPECT_FALSE(is_out_of_date(dir.file("src/a.txt"), dir.file("none")));
    EXPECT_EQ(open_file_size(dir.file("src/sub/b.txt")), 2);

    DirectoryIterator it(dir.file("src") + "/*.*", DirectoryIterator::files);
    DirectoryEntry e;
    std::vector<std::string> files;
    while (it.next(e))
        files.push_back(e.full_path());
    EXPECT_EQ(files, (std::vector<std::string>{dir.file("src/a.txt")}));

    EXPECT_TRUE(remove_tree(dir.file("dst")));
    EXPECT_FALSE(testsupport::exists(dir.file("dst")));
}
