// The cubic key-frame track: its Hermite curve, the tangent rule, and its stored form.
#include "animation/CubicInterpolator.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

using Track = tovak::g::CubicInterpolator<float>;

namespace {

// Keys are given as time, then value: the curve rises from 0 to 10 at time 1 and falls back to 0
// at time 2. Both neighbours of the middle key are 0, so its tangent is 0 too.
Track peak()
{
    Track t;
    t.add_key(0, 0);
    t.add_key(1, 10);
    t.add_key(2, 0);
    return t;
}

std::string saved(const Track& t)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    t.save(out);
    return buf.str();
}

// Overwrites four bytes, lowest first, without growing the string, so at + 4 must not pass its
// end.
void put_u32(std::string& s, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s[at + i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

TEST(CubicTrack, HermiteBetweenKeysAndClampedOutside)
{
    const Track t = peak();
    // First key: out = 10 - 0; middle key: in = (0 - 0) / 2.
    EXPECT_FLOAT_EQ(t.value_at(0.5f), 6.25f);
    EXPECT_FLOAT_EQ(t.value_at(-1), 0);
    EXPECT_FLOAT_EQ(t.value_at(2), 0);
    EXPECT_FLOAT_EQ(t.value_at(5), 0);
    EXPECT_FLOAT_EQ(t.value_at(1), 10);
    EXPECT_FLOAT_EQ(Track().value_at(3), 0);

    Track single;
    single.add_key(1, 4);
    EXPECT_FLOAT_EQ(single.value_at(0.5f), 4);
    EXPECT_FLOAT_EQ(single.value_at(1.5f), 4);

    // Keys of one time do not divide by a zero interval.
    Track twins;
    twins.add_key(0, 0);
    // Of the two keys at time 1, the one added last gives the value there: 7, not 5.
    twins.add_key(1, 5);
    twins.add_key(1, 7);
    EXPECT_TRUE(std::isfinite(twins.value_at(1)));
    EXPECT_FLOAT_EQ(twins.value_at(1), 7);
}

TEST(CubicTrack, StartTangentBendsOnlyTheFirstSegment)
{
    Track bent = peak();
    const Track plain = peak();
    const float before = plain.value_at(0.5f);
    const float second = plain.value_at(1.5f);
    const int32_t changes = bent.change_count();
    // The middle key's tangent comes from its neighbours' values, so the start tangent can move
    // the curve between times 0 and 1 only.
    bent.set_start_tangent(40);
    EXPECT_EQ(bent.change_count(), changes + 1);
    EXPECT_NE(bent.value_at(0.5f), before);
    EXPECT_FLOAT_EQ(bent.value_at(1.5f), second);
}

TEST(CubicTrack, SaveLayoutAndLoadRoundTrip)
{
    Track t = peak();
    t.set_end_tangent(-3);
    const std::string data = saved(t);
    // The version fills bytes 0 to 3 and the key count bytes 16 to 19. Three keys of 16 bytes run
    // from 20 to 67, three single bytes follow, and 8 more end the block: 20 + 48 + 3 + 8 = 79.
    ASSERT_EQ(data.size(), 79u);
    EXPECT_EQ(data.substr(0, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(data.substr(16, 4), std::string("\x03\0\0\0", 4));
    EXPECT_EQ(data[68], 0); // reserved
    EXPECT_EQ(data[69], 0); // start tangent not set
    EXPECT_EQ(data[70], 1); // end tangent set

    Track back;
    std::stringbuf buf(data);
    tovak::io::IStream in(&buf);
    back.load(in);
    ASSERT_TRUE(in.good());
    EXPECT_EQ(back.keys().size(), 3u);
    EXPECT_TRUE(back.has_end_tangent());
    EXPECT_FLOAT_EQ(back.end_tangent(), -3);
    // Loading fills the keys without counting as a change, unlike the tangent setter.
    EXPECT_EQ(back.change_count(), 0);
    // The times lie before the first key, inside both segments, on a key and after the last one.
    for (float x : {-0.5f, 0.25f, 0.5f, 1.0f, 1.3f, 1.9f, 2.5f})
        EXPECT_FLOAT_EQ(back.value_at(x), t.value_at(x)) << x;
}

TEST(CubicTrack, LongCountForm)
{
    // The insertion below pushes the true count, 3, from byte 16 to byte 20, where the long form
    // looks for it.
    std::string data = saved(peak());
    // 0xFFFFFFFE announces the count in the next word.
    data.insert(16, std::string("\xFE\xFF\xFF\xFF", 4));
    Track back;
    std::stringbuf buf(data);
    tovak::io::IStream in(&buf);
    back.load(in);
    EXPECT_TRUE(in.good());
    EXPECT_EQ(back.keys().size(), 3u);
    EXPECT_FLOAT_EQ(back.value_at(0.5f), 6.25f);
}

TEST(CubicTrack, DamagedBlocks)
{
    const std::string good = saved(peak());
    {
        std::string newer = good;
        put_u32(newer, 0, 2);
        std::stringbuf buf(newer);
        tovak::io::IStream in(&buf);
        Track t;
        EXPECT_THROW(t.load(in), tovak::io::IOVersionException);
    }
    // Four is one key too many: 59 bytes follow the count in a 79-byte block, and four keys need
    // 64. The huge counts must end in the same Failure, not in an allocation error.
    for (uint32_t count : {4u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
        std::string big = good;
        put_u32(big, 16, count);
        std::stringbuf buf(big);
        tovak::io::IStream in(&buf);
        Track t;
        EXPECT_THROW(t.load(in), tovak::io::Failure) << count;
    }
    // A truncation inside the keys is a count beyond the bytes left; any other leaves the stream
    // failed; the track stays readable.
    for (size_t n = 0; n < good.size(); ++n) {
        std::stringbuf buf(good.substr(0, n));
        tovak::io::IStream in(&buf);
        Track t;
        // Below 20 bytes the count itself is incomplete; from 68 on the three keys are whole and
        // only the tail is cut.
        const bool in_keys = n >= 20 && n < 68;
        if (in_keys)
            EXPECT_THROW(t.load(in), tovak::io::Failure) << n;
        else
            t.load(in);
        EXPECT_TRUE(in_keys || !in.good()) << n;
        EXPECT_LE(t.keys().size(), 3u);
        (void)t.value_at(0.5f);
    }
}
