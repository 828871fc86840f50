/*
 * Checks the binary form of named property sets and the typed access to their text values. Sets
 * are written to and read from in-memory streams, bare or behind a wrapper that says whether a set
 * is present, and the reader must cope with streams that end early. The typed getters report
 * whether the key exists and parse leniently, so a malformed value gives a default rather than a
 * failure.
 */
#include "resources/NamedProperties.h"

#include "support/TestSupport.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <sstream>

using tovak::BasicStrDup;
using namespace tovak::popcap_game;
using namespace testsupport::le;

namespace {

BasicStrDup S(const std::string& s) { return BasicStrDup(s); }

// Runs the callback on a stream over memory and returns the exact bytes it wrote.
template <class F>
std::string written(F&& write)
{
    std::stringbuf buf(std::ios::out | std::ios::binary);
    tovak::io::OStream out(&buf);
    write(out);
    return buf.str();
}

} // namespace

TEST(NamedProperties, RecordForms)
{
    // Three 32-bit zeros: the leading number, the length of the empty name and the count of
    // values.
    EXPECT_EQ(written([](auto& out) { write_named_properties(out, NamedProperties()); }), std::string(12, '\0'));
    EXPECT_EQ(written([](auto& out) { write_named_properties_ptr(out, nullptr); }), u32(1) + std::string(1, '\0'));

    auto p = std::make_shared<NamedProperties>(S("on_take"));
    p->value_slot(S("sound")) = S("click");
    p->value_slot(S("delay")) = S("2");
    // Values come out in key order, delay before sound, although sound was added first.
    EXPECT_EQ(written([&](auto& out) { write_named_properties_ptr(out, p); }),
              u32(1) + std::string(1, '\1') + u32(0) + str("on_take") + u32(2) + str("delay") + str("2") +
                  str("sound") + str("click"));
}

TEST(NamedProperties, ReadsBackAllForms)
{
    // The count covers three pairs, but "a" occurs twice, so two values remain after reading.
    const std::string record =
        u32(0) + str("act") + u32(3) + str("a") + str("1") + str("b") + str("2") + str("a") + str("3");
    const struct {
        std::string data;
        bool present;
    } cases[] = {
        {u32(1) + std::string(1, '\1') + record, true},
        {u32(1) + std::string(1, '\0'), false},
        {record, true}, // a bare record where the wrapper was expected
    };
    for (const auto& c : cases) {
        std::stringbuf buf(c.data);
        tovak::io::IStream in(&buf);
        // Starts out filled, to show that reading replaces the old content, or clears the pointer
        // when the wrapper says no set is present.
        auto p = std::make_shared<NamedProperties>(S("old"));
        read_named_properties_ptr(in, p);
        EXPECT_TRUE(in.good());
        ASSERT_EQ(p != nullptr, c.present);
        if (!p)
            continue;
        EXPECT_STREQ(p->name.c_str(), "act");
        ASSERT_EQ(p->values.size(), 2u);
        EXPECT_STREQ(p->values[S("a")].c_str(), "3"); // a later pair replaces an earlier one
        EXPECT_STREQ(p->values[S("b")].c_str(), "2");
    }
}

TEST(NamedProperties, DamagedStreamsKeepWhatWasRead)
{
    const std::string full = u32(0) + str("act") + u32(2) + str("a") + str("1") + str("b") + str("2");
    for (size_t cut = 0; cut < full.size(); ++cut) {
        std::stringbuf buf(full.substr(0, cut));
        tovak::io::IStream in(&buf);
        NamedProperties p(S("before"));
        read_named_properties(in, p);
        EXPECT_FALSE(in.good()) << cut;
        // A pair is stored only once it has been read whole, and a cut always damages at least the
        // last of the two.
        EXPECT_LE(p.values.size(), 1u) << cut;
        // The leading number takes 4 bytes and the name 7, a 4-byte length plus "act". Up to there
        // the old name must stay.
        if (cut < 4 + 7) {
            EXPECT_STREQ(p.name.c_str(), "before") << cut;
        }
    }
    // The count promises far more than the stream holds. Reading has to stop when the stream
    // fails, and the key without a value is not stored.
    std::stringbuf huge(u32(0) + str("x") + u32(0x7FFFFFFF) + str("a"));
    tovak::io::IStream in(&huge);
    NamedProperties p;
    read_named_properties(in, p);
    EXPECT_FALSE(in.good());
    EXPECT_TRUE(p.values.empty());
}

TEST(NamedPropertiesValues, TypedReadsAndWrites)
{
    using tovak::BasicStrDup;
    auto key = [](const char* k) { return BasicStrDup(std::string(k)); };
    tovak::popcap_game::NamedProperties p;
    bool b = true;
    // Only the exact text "true" counts as true: capitals, digits and a trailing blank all give
    // false, though the key is found.
    for (const char* text : {"True", "1", "true ", ""}) {
        p.set_text(key("b"), text);
        ASSERT_TRUE(p.get_bool(key("b"), b));
        EXPECT_FALSE(b) << '"' << text << '"';
    }
    p.set_bool(key("b"), true);
    ASSERT_TRUE(p.get_bool(key("b"), b));
    EXPECT_TRUE(b);
    EXPECT_EQ(p.values.size(), 1u);

    float f = -1;
    p.add_text(key("f"), "3.5x");
    ASSERT_TRUE(p.get_float(key("f"), f));
    // Parsing takes the leading number and ignores what follows. Text without one gives 0, while
    // an absent key returns false and leaves the variable as it was.
    EXPECT_EQ(f, 3.5f);
    p.set_text(key("f"), "x3");
    ASSERT_TRUE(p.get_float(key("f"), f));
    EXPECT_EQ(f, 0.f);
    f = 7;
    EXPECT_FALSE(p.get_float(key("absent"), f));
    EXPECT_EQ(f, 7.f);

    int i = 9;
    for (auto [t, v] : {std::pair{"-12x", -12}, std::pair{" 4", 4}, std::pair{"x", 0}}) {
        p.set_text(key("i"), t);
        ASSERT_TRUE(p.get_int(key("i"), i));
        EXPECT_EQ(i, v) << t;
    }
    i = 9;
    EXPECT_FALSE(p.get_int(key("absent"), i));
    EXPECT_EQ(i, 9);

    std::string text = "kept";
    // Asking for the slot creates the key with an empty value, so the read below succeeds and
    // overwrites "kept".
    p.value_slot(key("slot"));
    ASSERT_TRUE(p.get_text(key("slot"), text));
    EXPECT_EQ(text, "");
    EXPECT_EQ(tovak::popcap_game::NamedProperties::format_bool(false), "false");
}
