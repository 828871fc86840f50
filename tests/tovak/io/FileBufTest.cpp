/*
 * Exercises the file-backed stream buffer and the file streams built on it, using files in a
 * temporary directory. The buffer tests follow one position through reads, writes and seeks, where
 * a seek is what permits a change from reading to writing. The stream tests look at what opening
 * and later failures report, depending on the exception mask. Written files are compared after the
 * buffer's scope has ended or after close, since pending output may not have reached the file
 * before.
 */
#include "StreamTestSupport.h"

#include "tovak/Exception.h"
#include "tovak/io/FileBuf.h"
#include "tovak/io/IFStream.h"
#include "tovak/io/OFStream.h"

#include <gtest/gtest.h>

using namespace streamtest;
using tovak::io::Stream;

namespace {

// Counts the calls that reach the file, which shows how often the buffer refills.
class CountingFile : public tovak::File {
public:
    int reads = 0;
    uint32_t read(void* buf, uint32_t count) override
    {
        ++reads;
        return tovak::File::read(buf, count);
    }
};

TEST(FileBuf, OpeningAMissingFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("missing.stream");
    try {
        tovak::io::IFStream in(path, 0, Stream::usual_mask);
        FAIL();
    } catch (const tovak::io::Failure& e) {
        const std::string text = e.what();
        // The front of the text is left open; it must merely not be empty, and the path has to
        // close it.
        const std::string tail = " ('" + path + "')";
        ASSERT_GT(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    }
    // Mask 0: the same failure is kept in the stream's state instead of being thrown.
    tovak::io::IFStream in(path, 0, 0);
    EXPECT_FALSE(in.good());
    EXPECT_FALSE(in.file_buffer().is_open());
}

TEST(FileBuf, DefaultBufferIsReadInOneRefill)
{
    const size_t size = tovak::io::BasicFileBuf::default_buffer_size();
    EXPECT_GE(size, 4096u);
    EXPECT_EQ(size % tovak::AbstractFile::page_size(), 0u);

    testsupport::TempDir dir;
    const std::string path = dir.file("block.bin");
    // The file fills the buffer exactly, so sgetn needs one read; a second read, which finds
    // nothing, is needed to learn of the end.
    testsupport::write_file(path, std::string(size, 'q'));
    CountingFile file;
    ASSERT_TRUE(file.open(path, tovak::file_read | tovak::file_binary));
    tovak::io::BasicFileBuf buf;
    buf.attach(&file, "block");
    std::string got(size, '\0');
    EXPECT_EQ(buf.sgetn(got.data(), size), std::streamsize(size));
    EXPECT_EQ(file.reads, 1);
    EXPECT_EQ(buf.sgetc(), std::char_traits<char>::eof());
    EXPECT_EQ(file.reads, 2);
    EXPECT_EQ(buf.name(), "block");
}

TEST(FileBuf, SeeksAndDirections)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("data.bin");
    testsupport::write_file(path, "0123456789\nabc");
    {
        tovak::io::FileBuf buf;
        ASSERT_TRUE(buf.open(path, tovak::file_read | tovak::file_write | tovak::file_binary));
        // Position by position: reading '0' leaves 1, +3 gives 4, reading '4' leaves 5, -2 gives
        // 3.
        EXPECT_EQ(buf.sbumpc(), '0');
        EXPECT_EQ(buf.pubseekoff(3, std::ios_base::cur), 4);
        EXPECT_EQ(buf.sbumpc(), '4');
        EXPECT_EQ(buf.pubseekoff(-2, std::ios_base::cur), 3);
        EXPECT_EQ(buf.sbumpc(), '3');
        EXPECT_EQ(buf.sputc('X'), std::char_traits<char>::eof()); // no switch without a seek
        EXPECT_EQ(buf.pubseekpos(1), 1);
        EXPECT_EQ(buf.sputc('X'), 'X');
        EXPECT_EQ(buf.pubseekoff(0, std::ios_base::cur), 2);
        // The file has 14 bytes, so one before the end is 13, the 'c'.
        EXPECT_EQ(buf.pubseekoff(-1, std::ios_base::end), 13);
        EXPECT_EQ(buf.sbumpc(), 'c');
    }
    EXPECT_EQ(testsupport::read_file(path), "0X23456789\nabc");

    tovak::io::FileBuf text;
    ASSERT_TRUE(text.open(path, tovak::file_read));
    EXPECT_EQ(text.pubseekoff(2, std::ios_base::cur), -1); // relative seeks need a binary file
    std::string got(11, '\0');
    EXPECT_EQ(text.sgetn(got.data(), 11), 11);
    // A zero offset just asks for the position and works in text mode too, unlike the +2 above.
    EXPECT_EQ(text.pubseekoff(0, std::ios_base::cur), 11);
}

TEST(FileBuf, PutbackAtTheStart)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("p.bin");
    testsupport::write_file(path, "ab");
    tovak::io::FileBuf buf;
    ASSERT_TRUE(buf.open(path, tovak::file_read | tovak::file_binary));
    EXPECT_EQ(buf.sgetc(), 'a');
    // The characters put back differ from the file's and go in front of its start: reading gives
    // "xy" and then the file's "ab".
    EXPECT_EQ(buf.sputbackc('y'), 'y');
    EXPECT_EQ(buf.sputbackc('x'), 'x');
    std::string got(4, '\0');
    EXPECT_EQ(buf.sgetn(got.data(), 4), 4);
    EXPECT_EQ(got, "xyab");
}

TEST(FileBuf, FailuresAfterOpeningReadIoError)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("s.stream");
    {
        tovak::io::OFStream out(path, tovak::file_write | tovak::file_create, Stream::usual_mask);
        out.write_i32_le(1);
    }
    tovak::io::IFStream in(path, 0, Stream::usual_mask);
    int32_t v = 0;
    in.read_i32_le(v);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(in.header_size(), 21);
    try {
        in.read_i32_le(v);
        FAIL();
    } catch (const tovak::io::Failure& e) {
        EXPECT_STREQ(e.what(), "i/o error");
    }
}

TEST(FileBuf, ReopeningStartsAFreshStream)
{
    testsupport::TempDir dir;
    tovak::io::OFStream out;
    T t;
    for (const char* name : {"a.stream", "b.stream"}) {
        // open is called again without a close. Object numbering has to restart as well, or the
        // first record in b.stream would be a back-reference to t and the files would differ.
        out.open(dir.file(name), tovak::file_write | tovak::file_create, Stream::usual_mask);
        out.save_object(&t);
        out.save_object(&t);
    }
    out.close();
    EXPECT_EQ(testsupport::read_file(dir.file("a.stream")), testsupport::read_file(dir.file("b.stream")));
}

} // namespace

namespace {

TEST(FileBuf, SeekingBackInsidePendingOutput)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("w.bin");
    {
        tovak::io::FileBuf buf;
        ASSERT_TRUE(buf.open(path, tovak::file_write | tovak::file_create | tovak::file_binary));
        buf.sputn("0123456789", 10);
        // Still in the buffer: "XY" goes over bytes 2 and 3, and the digits around them must
        // survive the sync. Next 'Z' lands at 4, so the position is 5.
        EXPECT_EQ(buf.pubseekpos(2), 2);
        buf.sputn("XY", 2);
        EXPECT_EQ(buf.pubsync(), 0); // the file follows the put position, not the end of the data
        buf.sputc('Z');
        EXPECT_EQ(buf.pubseekoff(0, std::ios_base::cur), 5);
        EXPECT_EQ(buf.pubseekpos(10), 10);
        buf.sputc('!');
    }
    EXPECT_EQ(testsupport::read_file(path), "01XYZ56789!");

    // Records longer than the buffer: the length is patched after the data has reached the file.
    Node big;
    // Three buffers and five bytes, so writing the length means going back in the file; the -1
    // written next must still land after the record.
    big.label.assign(3 * tovak::io::BasicFileBuf::default_buffer_size() + 5, 'k');
    big.value = 77;
    const std::string spath = dir.file("big.stream");
    {
        tovak::io::OFStream out(spath, tovak::file_write | tovak::file_create, Stream::usual_mask);
        out.save_object(&big);
        out.write_i32_le(-1);
    }
    tovak::io::IFStream in(spath, 0, Stream::usual_mask);
    std::unique_ptr<tovak::io::Object> loaded(in.load_object());
    auto* n = dynamic_cast<Node*>(loaded.get());
    ASSERT_TRUE(n);
    EXPECT_EQ(n->label, big.label);
    int32_t tail = 0;
    in.read_i32_le(tail);
    EXPECT_EQ(tail, -1);
}

} // namespace
