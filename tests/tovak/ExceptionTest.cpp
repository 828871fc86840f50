/*
 * Pins down the texts of the exception family: default messages, truncation, chains of error
 * infos, source locations and what a catch-all handler gets. An error info can point to a cause,
 * and its text is built by walking that chain; an exception can be made from such an info and then
 * carries the composed text.
 */
#include "tovak/Exception.h"
#include "tovak/ExceptionText.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>

using namespace tovak;

TEST(Exception, MessagesOfTheFamily)
{
    // An empty or null text falls back to a default: "i/o error" for this class, the class name
    // for the base.
    EXPECT_STREQ(io::Failure("").what(), "i/o error");
    EXPECT_STREQ(io::Failure(nullptr).what(), "i/o error");
    EXPECT_STREQ(io::Failure("bad header").what(), "bad header");
    EXPECT_STREQ(FactoryExc("class X").what(), "Factory<class X> not found");
    EXPECT_STREQ(Exception("").what(), "class tovak::Exception");
    EXPECT_STREQ(Exception().what(), "class tovak::Exception");
    EXPECT_STREQ(io::IOVersionException("v").what(), "v");
}

TEST(Exception, LongTextsAreCutAndCopiesKeepTheText)
{
    std::string long_text(5000, 'x');
    Exception e(long_text);
    // message_size counts the terminating null, so the longest text kept is one character shorter.
    EXPECT_EQ(std::string(e.what()).size(), Exception::message_size - 1);
    Exception copy = e;
    EXPECT_STREQ(copy.what(), e.what());
    try {
        throw io::Failure("thrown");
    } catch (const Exception& caught) {
        EXPECT_STREQ(caught.what(), "thrown");
        // Caught by reference to the base, so the object is not sliced and still names its derived
        // class.
        EXPECT_STREQ(caught.class_name(), "class tovak::io::Failure");
    }
}

TEST(ErrorInfo, ChainsDescribeCauseThenContext)
{
    TextualErrorInfo cause("i/o error");
    ErrorInfo wrapper("save.dat", &cause);
    EXPECT_EQ(wrapper.text(), "i/o error ('save.dat')");
    EXPECT_STREQ(io::Failure(wrapper).what(), "i/o error ('save.dat')");

    // A derived info writes its own text, then its cause, then its context.
    TextualErrorInfo inner("disk full");
    TextualErrorInfo outer("writing failed: ", "game.sav", &inner);
    EXPECT_EQ(outer.text(), "writing failed: disk full ('game.sav')");

    SystemErrorInfo sys(ENOENT);
    std::string t = sys.text();
    // The wording belongs to the system, so only its shape is checked. The assertion must come
    // first, as back() on an empty string is undefined.
    ASSERT_FALSE(t.empty());
    EXPECT_NE(t.back(), '\n');
}

TEST(ErrorInfo, DescribeStaysInsideItsBuffer)
{
    TextualErrorInfo cause("0123456789");
    ErrorInfo wrapper("context", &cause);
    char buf[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
    // With no capacity not even a terminator is written, so the first '#' stays.
    EXPECT_EQ(wrapper.describe(buf, 0), 0u);
    EXPECT_EQ(buf[0], '#');
    EXPECT_EQ(wrapper.describe(nullptr, 10), 0u);
    size_t n = wrapper.describe(buf, sizeof buf);
    // Eight bytes hold seven characters and the null; the count returned leaves out the null and
    // is what was written, not the full length.
    EXPECT_EQ(n, 7u);
    EXPECT_STREQ(buf, "0123456");
}

TEST(Exception, LocationText)
{
    EXPECT_EQ(location_text({"a.cpp", 12, "tovak::f"}), "a.cpp(12) : tovak::f : ");
    EXPECT_EQ(location_text({nullptr, 0, "tovak::f"}), "tovak::f : ");
    EXPECT_EQ(location_text({"a.cpp", 3, ""}), "a.cpp(3) : ");
    // The return type, the parameter list and the trailing const are dropped, leaving the
    // qualified name.
    EXPECT_EQ(location_text({"a.cpp", 3, "void tovak::io::Stream::f(int) const"}),
              "a.cpp(3) : tovak::io::Stream::f : ");
    EXPECT_EQ(location_text({}), "");
}

// What a catch-all handler logs: the message of the family's and the standard exceptions, a plain
// note for any other.
TEST(Exception, TheTextOfTheCaughtException)
{
    EXPECT_EQ(tovak::current_exception_text(), "no exception");
    const auto caught = [](const std::function<void()>& raise) {
        try {
            raise();
        } catch (...) {
            // Must be called inside the handler, while the exception is still the current one.
            return tovak::current_exception_text();
        }
        // Reached only if raise() returns without throwing; the empty text then matches none of
        // the expected ones.
        return std::string();
    };
    EXPECT_EQ(caught([] { throw tovak::Exception("bad level data"); }), "bad level data");
    EXPECT_EQ(caught([] { throw std::runtime_error("disk full"); }), "disk full");
    EXPECT_EQ(caught([] { throw 7; }), "an exception of unknown kind");
}
