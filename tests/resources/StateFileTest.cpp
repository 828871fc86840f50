/*
 * Checks that groups, delays, load times and sizes survive a save and a fresh start, and that
 * foreign, newer or damaged files do no harm to the tables. Most tests put bytes at the state
 * path, start a manager on it and ask what it kept; the file is read during start, so it must be
 * written before Started is built. Hand-built bytes pin the layout independently of the code that
 * saves it. The ignore lists travel separately, through in-memory streams that stand for a block
 * inside a larger save.
 */
#include "ResourceTestSupport.h"

#include "support/TestSupport.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace restest;
using namespace testsupport::le;
using testsupport::read_file;
using testsupport::write_file;
using tovak::resources::Group;
using tovak::resources::ResourceDesc;

namespace {

// Key of an "img" resource without options; b.png loaded with "opt" has a different key and needs
// its own make_key call.
BasicStrDup key(const std::string& path) { return ResourceDesc::make_key(S("img"), S(path), S("")); }

std::string desc(const std::string& path) { return u32(0) + str("img") + str(path) + str(""); }
const std::string header = std::string("tovak::io::Stream") + u32(2);

// A version-1 file: stamp 2, one load time, a version-1 group with a delay and a version-0 group.
std::string version1_file()
{
    return header + u32(1) + u32(2) +                                    //
           u32(1) + str(key("a.png").str()) + u64(42) +                  // load times
           u32(2) +                                                      // groups
           str("menu") + u32(1) + str("menu") + u32(1) + desc("a.png") + //
           u32(1) + str(key("a.png").str()) + u64(1500) +                //
           str("old") + u32(0) + str("old") + u32(1) + desc("b.png");    // no delays
}

struct StateFile : ::testing::Test {
    testsupport::TempDir dir;
    // Built from dir, so it has to be declared after it.
    std::string path = dir.file("profile/grm.dat");
};

} // namespace

TEST_F(StateFile, SaveAndLoadRoundTrip)
{
    {
        FakeClock clock;
        Started s(0, path);
        auto menu = s.grm->get_group(S("menu"));
        menu->start_timing();
        s.grm->push_group(S("menu"));
        // Each load takes 7 ms on the fake clock, so a.png is recorded with delay 0 and b.png,
        // asked for after it, with delay 7. Timing is started and the group pushed beforehand, so
        // that both loads are recorded in it.
        s.loader->during = [&](const std::string&) { clock.advance_ms(7); };
        s.grm->load(S("img"), "a.png", "");
        s.grm->load(S("img"), "b.png", "opt");
        auto manual = s.grm->get_group(S("fonts"));
        manual->set_manual(true);
        manual->add_resource(S("img"), S("f.png"), S(""));
        s.grm->save_state();
    }
    ASSERT_TRUE(testsupport::exists(path));
    EXPECT_FALSE(testsupport::has_temporary_file(path));

    Started s(0, path);
    auto menu = s.grm->find_group(S("menu"));
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->resource_count(), 2u);
    // Recorded when asked for, before the 7 ms of each load.
    EXPECT_EQ(menu->delay_of(key("a.png")), 0u);
    EXPECT_EQ(menu->delay_of(ResourceDesc::make_key(S("img"), S("b.png"), S("opt"))), 7u);
    EXPECT_STREQ(menu->resources().rbegin()->options.c_str(), "opt");
    EXPECT_EQ(s.grm->known_load_time(key("a.png")), 7u);
    EXPECT_EQ(s.grm->known_size(key("a.png")), 100u);
    auto fonts = s.grm->find_group(S("fonts"));
    ASSERT_TRUE(fonts);
    EXPECT_TRUE(fonts->is_manual());
    EXPECT_EQ(fonts->resource_count(), 0u); // a manual group keeps only its name and flag
    EXPECT_EQ(s.grm->find_group(S(GroupResourceManager::not_load_name))->resource_count(), 0u);
}

TEST_F(StateFile, HandBuiltVersionOneFile)
{
    write_file(path, version1_file());
    Started s(0, path);
    EXPECT_EQ(s.grm->known_load_time(key("a.png")), 42u);
    EXPECT_EQ(s.grm->known_size(key("a.png")), 0u); // sizes came with version 2
    auto menu = s.grm->find_group(S("menu"));
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->delay_of(key("a.png")), 1500u);
    auto old = s.grm->find_group(S("old"));
    ASSERT_TRUE(old);
    EXPECT_EQ(old->resource_count(), 1u);
    EXPECT_TRUE(old->delays().empty());
}

TEST_F(StateFile, OtherStampOrNewerVersionLeavesTablesEmpty)
{
    std::string other_stamp = version1_file();
    // Skips the header and the four version bytes, so the stamp changes from 2 to 1 while Started
    // asks for 2.
    other_stamp.replace(header.size() + 4, 4, u32(1));
    std::string newer = header + u32(3) + u32(2) + u32(0) + u32(0) + u32(0);
    for (const std::string& content : {other_stamp, newer}) {
        write_file(path, content);
        Started s(0, path);
        // A key without a record has a load time of 1, not 0.
        EXPECT_EQ(s.grm->known_load_time(key("a.png")), 1u);
        EXPECT_FALSE(s.grm->find_group(S("menu")));
    }
}

TEST_F(StateFile, TruncatedOrOversizedFilesLoadWhatIsIntact)
{
    const std::string full = version1_file();
    // End of the first table: header, version and stamp (8), entry count (4), key length (4), the
    // key, and its load time (8). A cut here or later keeps the 42.
    const size_t times_end = header.size() + 8 + 4 + 4 + key("a.png").str().size() + 8;
    // The cut stops short of the full size, so the last group is always incomplete and "old" must
    // never appear, while "menu" may appear once its record is whole.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        write_file(path, full.substr(0, cut));
        Started s(0, path);
        // Nothing read from a file cut inside its first table; a group only when its record is whole.
        EXPECT_EQ(s.grm->known_load_time(key("a.png")), cut >= times_end ? 42u : 1u) << cut;
        if (auto menu = s.grm->find_group(S("menu"))) {
            EXPECT_EQ(menu->delay_of(key("a.png")), 1500u) << cut;
        }
        EXPECT_FALSE(s.grm->find_group(S("old"))) << cut;
    }

    // Counts far beyond the file's size are refused before anything is read for them.
    for (const std::string& content :
         {header + u32(2) + u32(2) + u32(0xFFFFFFF0), header + u32(2) + u32(2) + u32(0) + u32(1) + str("g") + u32(2) +
                                                          str("g") + std::string(1, '\0') + u32(0x7FFFFFFF)}) {
        write_file(path, content);
        Started s(0, path);
        EXPECT_FALSE(s.grm->find_group(S("g")));
    }
}

TEST_F(StateFile, AFailedWriteKeepsThePreviousFile)
{
    write_file(path, version1_file());
    Started s(0, path);
    // Set up after the manager has started and read the file, so the save is the step that fails.
    testsupport::BlockedTemporaryFiles blocked; // the temporary file cannot be made
    s.grm->save_state();
    EXPECT_EQ(read_file(path), version1_file());
}

TEST_F(StateFile, FallbackIsReadWhenTheStateHasNoGroups)
{
    const std::string fallback = dir.file("data/grm.dat");
    write_file(fallback, version1_file());
    // Started passes an empty fallback, so the manager is built by hand here. The memory comes
    // first because the meter points to it.
    FakeMemory memory;
    GroupResourceManager grm(memory.meter());
    grm.set_thread_count(0);
    grm.start(path, fallback, 2);
    EXPECT_TRUE(grm.find_group(S("menu")));
    grm.save_state(); // to the state path, not the fallback
    EXPECT_TRUE(testsupport::exists(path));
    EXPECT_EQ(read_file(fallback), version1_file());
}

TEST(GroupIgnores, RoundTripAndTerminatorOnly)
{
    Started s;
    s.grm->get_group(S("a"))->set_ignores({key("x"), key("y")});
    s.grm->get_group(S("b"));
    std::stringbuf buf(std::ios::in | std::ios::out | std::ios::binary);
    {
        tovak::io::OStream out(&buf);
        s.grm->write_ignores(out);
    }
    const std::string written = buf.str();
    // Group b has no ignores and is left out. No group count is written: the reserved name at the
    // end stands where a further group name would be.
    EXPECT_EQ(written, u32(0) + str("a") + u32(0) + u32(2) + str(key("x").str()) + str(key("y").str()) +
                           str("@#save_ignores_end#@"));

    Started t;
    // The block does not mention b, and reading it must clear the ignores b had before, not merge
    // with them.
    t.grm->get_group(S("b"))->set_ignores({key("z")});
    std::stringbuf in_buf(written);
    tovak::io::IStream in(&in_buf);
    t.grm->read_ignores(in);
    EXPECT_TRUE(in.good());
    ASSERT_TRUE(t.grm->find_group(S("a"))); // made by the block
    EXPECT_EQ(t.grm->find_group(S("a"))->ignores().size(), 2u);
    EXPECT_FALSE(t.grm->find_group(S("b"))->has_ignores());

    t.grm->get_group(S("a"))->set_ignores({key("z")});
    // A block without groups is valid and still clears the ignores set just above.
    std::stringbuf end_only(u32(0) + str("@#save_ignores_end#@"));
    tovak::io::IStream in2(&end_only);
    t.grm->read_ignores(in2);
    EXPECT_FALSE(t.grm->find_group(S("a"))->has_ignores());
}

TEST(GroupIgnores, DamagedBlocksEndTheRead)
{
    const std::string cases[] = {
        u32(0) + str("a"),                              // cut after a name
        u32(0) + str("a") + u32(0) + u32(0x40000000),   // count beyond the stream
        u32(0) + str("a") + u32(0) + u32(2) + str("k"), // one key short
        u32(0),                                         // no terminator
    };
    for (const std::string& data : cases) {
        Started s;
        s.grm->get_group(S("b"))->set_ignores({key("z")});
        std::stringbuf buf(data);
        tovak::io::IStream in(&buf);
        // Damage is reported through the stream state, not by an exception; the newer version
        // number at the end of the test is the case that throws.
        EXPECT_NO_THROW(s.grm->read_ignores(in));
        EXPECT_FALSE(in.good());
        // The game of a damaged block is not loaded: no group takes the part read.
        EXPECT_TRUE(s.grm->find_group(S("b"))->has_ignores());
        EXPECT_FALSE(s.grm->find_group(S("a")));
    }
    Started s;
    std::stringbuf newer(u32(1));
    tovak::io::IStream in(&newer);
    EXPECT_THROW(s.grm->read_ignores(in), tovak::io::IOVersionException);
}
