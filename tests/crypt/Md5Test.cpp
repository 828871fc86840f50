/*
 * Checks MD5 digests against known values and pins down the call order that the hash interface
 * enforces. A computation runs init, then update as often as needed, then finish, after which
 * value reads the digest byte by byte. Most digest tests go through one helper that feeds a text
 * in chosen pieces and returns lower-case hex, so a vector can be compared as a string. Refused
 * calls are checked by the exact text of the exception, and a fake algorithm supplies results that
 * real MD5 would not give.
 */
#include "crypt/Md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using tovak::crypt::Hash;
using tovak::crypt::Md5;

std::string hex_digest(const Hash& h)
{
    std::string s;
    // Two hex digits plus the terminating null. The 02 in the format keeps leading zeros, so byte
    // 0x0c gives "0c" and the string stays two characters per byte.
    char buf[3];
    for (size_t i = 0; i < h.size(); ++i) {
        std::snprintf(buf, sizeof buf, "%02x", h.value(i));
        s += buf;
    }
    return s;
}

// The pieces are consecutive lengths from the start of the text, and the last update takes what is
// left. Their sum must not exceed the text size, or the unsigned subtraction wraps. With {} the
// whole text goes in one call; with pieces that use up the text, the last update has length zero.
std::string md5_of_pieces(const std::string& text, const std::vector<size_t>& pieces)
{
    Md5 h;
    h.init();
    size_t at = 0;
    for (size_t n : pieces) {
        h.update(text.data() + at, n);
        at += n;
    }
    h.update(text.data() + at, text.size() - at);
    h.finish();
    return hex_digest(h);
}

template <class F>
std::string failure_text(F&& f)
{
    // Only the crypt exception is turned into text. Another type escapes and fails the test, and
    // the fixed fallback string makes a missing exception show up as a mismatch.
    try {
        f();
    } catch (const tovak::crypt::Exception& e) {
        return e.what();
    }
    return "no exception";
}

struct Vector {
    const char* text;
    const char* digest;
};

// The test suite of RFC 1321, section A.5.
const Vector rfc_vectors[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

TEST(Md5, RfcTestSuite)
{
    for (const Vector& v : rfc_vectors)
        EXPECT_EQ(md5_of_pieces(v.text, {}), v.digest) << '"' << v.text << '"';
}

TEST(Md5, AnySplitGivesTheSameDigest)
{
    // Splits at every position, two-way and byte by byte, across the padding boundary (56) and
    // the block boundary (64).
    for (const Vector& v : rfc_vectors) {
        std::string text = v.text;
        // The bound is inclusive, so the first and last cuts put an empty update before or after
        // the full text.
        for (size_t cut = 0; cut <= text.size(); ++cut)
            ASSERT_EQ(md5_of_pieces(text, {cut}), v.digest) << "cut at " << cut;
        EXPECT_EQ(md5_of_pieces(text, std::vector<size_t>(text.size(), 1)), v.digest);
    }
    std::string long_text(1000, 'x');
    // 7 and 26 share no factor, so the letters repeat after 26 characters. As 64 is not a multiple
    // of 26, neighbouring blocks differ and a swapped or repeated block changes the digest.
    for (size_t i = 0; i < long_text.size(); ++i)
        long_text[i] = static_cast<char>('a' + i * 7 % 26);
    std::string whole = md5_of_pieces(long_text, {});
    // Running totals are 3, 64, 128, 129, 256, 456, 511 and 567, with 433 bytes left. They fill a
    // started block exactly, pass a whole block at once, stop one byte short of a boundary and
    // cross one.
    EXPECT_EQ(md5_of_pieces(long_text, {3, 61, 64, 1, 127, 200, 55, 56}), whole);
    EXPECT_EQ(md5_of_pieces(long_text, {0, 0, 999}), whole);
}

TEST(Md5, BlockSizedInputsNeedAnExtraPaddingBlock)
{
    // Padding adds one marker byte and an eight-byte length: 55 + 1 + 8 = 64 fits one block, while
    // 56 needs 65 bytes and so a second block.
    EXPECT_EQ(md5_of_pieces(std::string(55, 'a'), {}), "ef1772b6dff9a122358552954ad0df65");
    EXPECT_EQ(md5_of_pieces(std::string(56, 'a'), {}), "3b0c8ac703f828b04c6c197006d17218");
    EXPECT_EQ(md5_of_pieces(std::string(64, 'a'), {}), "014842d480b571495a4a0363793f7367");
}

TEST(Md5, InitStartsANewComputation)
{
    Md5 h;
    h.init();
    // These bytes are never finished; the next init must drop them, or they would be hashed in
    // front of "abc".
    h.update("garbage", 7);
    h.init();
    h.update("abc", 3);
    h.finish();
    EXPECT_EQ(hex_digest(h), "900150983cd24fb0d6963f7d28e17f72");

    h.init();
    h.finish();
    EXPECT_EQ(hex_digest(h), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Md5, CallOrderIsEnforced)
{
    Md5 h;
    EXPECT_EQ(failure_text([&] { h.value(0); }), "Hash processing is not finished.");
    h.init();
    h.update("abc", 3);
    EXPECT_EQ(failure_text([&] { h.value(0); }), "Hash processing is not finished.");
    const uint8_t* digest = h.finish();
    EXPECT_EQ(digest[0], 0x90);
    EXPECT_EQ(h.size(), 16u);

    // finish ends the computation, so both update and a second finish are refused until the next
    // init.
    EXPECT_EQ(failure_text([&] { h.update("x", 1); }), "Precondition failed: hash is not initialized.");
    EXPECT_EQ(failure_text([&] { h.finish(); }), "Precondition failed: hash is not initialized.");
    // The finished digest is still readable after the refused calls.
    EXPECT_EQ(hex_digest(h), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(failure_text([&] { h.value(16); }), "Precondition failed: index is out of range.");
}

// An algorithm whose finish result and digest size the test chooses.
class FakeHash : public Hash {
public:
    // The result pointer is kept as it is, so the bytes behind it must outlive the object.
    FakeHash(size_t size, const uint8_t* result) : Hash(size), result_(result) {}

protected:
    void init_() override {}
    void update_(const uint8_t*, size_t) override {}
    const uint8_t* finish_() override { return result_; }

private:
    const uint8_t* result_;
};

TEST(Hash, UnusableResultsAndSizesAreRefused)
{
    static const uint8_t bytes[4] = {1, 2, 3, 4};
    const uint8_t* all_ones = reinterpret_cast<const uint8_t*>(~uintptr_t(0));

    // The cast gives both list elements the same type, which the braced list needs to deduce its
    // element type. Neither pointer may be read, so finish has to refuse them by value.
    for (const uint8_t* bad : {static_cast<const uint8_t*>(nullptr), all_ones}) {
        FakeHash h(4, bad);
        h.init();
        EXPECT_EQ(failure_text([&] { h.finish(); }), "Can not finish hash computation.");
        // Nothing was kept: the digest still counts as unfinished.
        EXPECT_EQ(failure_text([&] { h.value(0); }), "Hash processing is not finished.");
    }

    // A zero size passes the constructor and is reported later, by size and by finish.
    FakeHash empty(0, bytes);
    EXPECT_EQ(failure_text([&] { empty.size(); }), "Invalid size.");
    empty.init();
    EXPECT_EQ(failure_text([&] { empty.finish(); }), "Invalid size.");
}

TEST(Hash, ExceptionIsOfTheCoreFamily)
{
    tovak::crypt::Exception e("Invalid size.");
    const tovak::Exception& base = e;
    EXPECT_STREQ(base.what(), "Invalid size.");
    EXPECT_STREQ(base.class_name(), "class tovak::crypt::Exception");
}

} // namespace
