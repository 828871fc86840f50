// The scene's rotation and drop of objects over time, and their saved blocks.
#include "game/engine/support/ObjectMotionManagers.h"

#include "support/engine/objects/ObjectsHarness.h"
#include "tovak/Exception.h"
#include "tovak/Factory.h"
#include "tovak/io/RefsPtrIo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

using namespace objectstest;

namespace {

constexpr float pi = 3.1415927f;

std::shared_ptr<RenderableSceneObject> object_at(float angle = 0, math::Point2<int> position = {0, 0})
{
    auto o = std::make_shared<RenderableSceneObject>("o", 0);
    o->set_angle(angle);
    o->set_position(position);
    return o;
}

const tovak::Factory<RenderableSceneObject> object_factory("class tovak::kestrel_road::RenderableSceneObject");

// The object's own record, then the block the write gives.
std::string stream_of(const std::shared_ptr<RenderableSceneObject>& o,
                      const std::function<void(tovak::io::OStream&)>& write, size_t* object_bytes = nullptr)
{
    // The object goes first so that the block written after it can refer to a record already in
    // the stream.
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    out.write_header();
    tovak::io::save_shared_ptr(out, o);
    // Measured before the block is written, so the size is also the offset at which the block
    // begins.
    if (object_bytes)
        *object_bytes = buf.str().size();
    write(out);
    return buf.str();
}

// Reads the object and then the block through read; answers whether the stream is good and empty.
bool read_stream(const std::string& bytes, const std::function<void(tovak::io::IStream&)>& read,
                 std::shared_ptr<RenderableSceneObject>* back = nullptr)
{
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    in.read_header();
    // This pointer keeps the loaded object alive while the block is read. Afterwards the object
    // survives only if the caller asked for it through back.
    std::shared_ptr<RenderableSceneObject> o;
    tovak::io::load_shared_ptr(in, o);
    if (back)
        *back = o;
    read(in);
    // Bytes left over count as a failure too, so a reader that takes too little is caught as well
    // as one that runs past the end.
    return in.good() && in.remaining() == 0;
}

} // namespace

TEST(RotateObjects, TurnsLinearlyAndEndsOnTheTarget)
{
    RotateObjectsManager m;
    auto o = object_at();
    // A quarter turn over 2 seconds: each step of 0.5 adds a quarter of it, pi / 8.
    m.rotate(o, pi / 2, {3, 4}, 2);
    EXPECT_TRUE(m.is_rotating(o.get()));
    for (float expected : {pi / 8, pi / 4, 3 * pi / 8}) {
        m.update(0.5f);
        EXPECT_NEAR(o->angle(), expected, 1e-6);
        EXPECT_TRUE(m.is_rotating(o.get()));
    }
    m.update(0.5f);
    // Compared exactly, unlike the steps before: the last update has to put the target itself in
    // place, not a sum of steps with its rounding.
    EXPECT_EQ(o->angle(), pi / 2);
    EXPECT_EQ(o->rotation_center(), math::Point2<float>(3, 4));
    EXPECT_FALSE(m.is_rotating(o.get()));
    EXPECT_EQ(m.size(), 0u);
}

TEST(RotateObjects, NoTimeTurnsAtOnceAndGoneObjectsEndTheirRotation)
{
    RotateObjectsManager m;
    auto o = object_at(1.0f);
    m.rotate(o, 2, {}, 5);
    // The angle is a target and not an amount to add: the object stands at 1 and ends at 1 + pi /
    // 2, about 2.5708.
    m.rotate(o, 1.0f + pi / 2, {}, 0); // also ends the running rotation
    EXPECT_FLOAT_EQ(o->angle(), 2.5707964f);
    EXPECT_FALSE(m.is_rotating(o.get()));

    auto gone = object_at();
    m.rotate(gone, 1, {}, 1);
    // The manager does not keep its objects alive. Once this last owner lets go, the next update
    // must drop the entry without touching the object.
    gone.reset();
    m.update(0.1f);
    EXPECT_EQ(m.size(), 0u);
}

TEST(DropObjects, CarriesToTheTargetOrStopsWhereBroken)
{
    DropObjectsManager m;
    auto o = object_at(0, {0, 0});
    m.drop(o, {100, 50}, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
    // Starts as true, so the false expected below can only have been written by the call.
    bool clicks = true;
    EXPECT_TRUE(m.is_dropping(o.get(), &clicks));
    EXPECT_FALSE(clicks);
    EXPECT_TRUE(o->position_saveable());
    m.update(0.5f);
    m.update(0.5f);
    // The first two steps fill the whole second; this one goes beyond it and must neither
    // overshoot the target nor restart the drop.
    m.update(0.5f);
    EXPECT_EQ(o->position(), math::Point2<int>(100, 50));
    EXPECT_FALSE(m.is_dropping(o.get()));

    m.drop(o, {0, 0}, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true);
    m.update(0.25f);
    m.update(0.25f);
    // Half of the second has passed, so the object is on its way from (100, 50) but not yet at (0,
    // 0).
    const math::Point2<int> reached = o->position();
    EXPECT_NE(reached, math::Point2<int>(0, 0));
    m.break_drop(o.get());
    EXPECT_FALSE(m.is_dropping(o.get()));
    // Half a second more would have completed the drop, so an entry left behind by the break would
    // show here as a move.
    m.update(0.5f);
    EXPECT_EQ(o->position(), reached);
}

TEST(RotateObjects, SavedDuringARotationLoadsAtTheEndAngle)
{
    RotateObjectsManager m;
    auto o = object_at();
    m.rotate(o, pi / 2, {1, 2}, 2);
    m.update(0.5f);
    size_t object_bytes = 0;
    const std::string bytes = stream_of(
        o, [&](tovak::io::OStream& out) { m.save(out); }, &object_bytes);
    const std::string block = bytes.substr(object_bytes);
    // Three little-endian words: the block's version 0, a count of 1 and the entry's own version
    // 0.
    EXPECT_EQ(hex(block.substr(0, 12)), "000000000100000000000000");
    std::string floats;
    // The start and end angles, the center (1, 2), the whole time of 2 and the time left, 2 - 0.5
    // = 1.5.
    for (float v : {0.0f, pi / 2, 1.0f, 2.0f, 2.0f, 1.5f})
        floats.append(reinterpret_cast<const char*>(&v), 4);
    EXPECT_EQ(hex(block.substr(block.size() - 24)), hex(floats)); // after the reference to the written object

    RotateObjectsManager loaded;
    std::shared_ptr<RenderableSceneObject> back;
    EXPECT_TRUE(read_stream(
        bytes, [&](tovak::io::IStream& in) { loaded.load(in); }, &back));
    ASSERT_TRUE(back);
    // The object was saved at pi / 8 with time left, yet loading puts it at the end angle and
    // leaves no rotation running.
    EXPECT_EQ(back->angle(), pi / 2);
    EXPECT_EQ(back->rotation_center(), math::Point2<float>(1, 2));
    EXPECT_FALSE(loaded.is_rotating(back.get()));
}

TEST(DropObjects, SavedDropsLoadAtTheTargetInEitherEntryForm)
{
    auto o = object_at(0, {5, 5});
    // Form 0 ends with the target; form 1 has one more byte. Reading that byte in form 0 would run
    // past the end, and skipping it in form 1 would leave it over, so read_stream fails for either
    // mistake.
    for (int entry_version : {0, 1}) {
        SCOPED_TRACE(entry_version);
        const std::string bytes = stream_of(o, [&](tovak::io::OStream& out) {
            out.write_i32_le(0);
            out.write_i32_le(1);
            out.write_i32_le(entry_version);
            tovak::io::write_weak_ptr(out, std::weak_ptr<RenderableSceneObject>(o));
            out.write_i32_le(70);
            out.write_i32_le(80);
            if (entry_version > 0)
                out.write_u8(1);
        });
        DropObjectsManager loaded;
        std::shared_ptr<RenderableSceneObject> back;
        EXPECT_TRUE(read_stream(
            bytes, [&](tovak::io::IStream& in) { loaded.load(in); }, &back));
        EXPECT_EQ(back->position(), math::Point2<int>(70, 80));
        EXPECT_FALSE(loaded.is_dropping(back.get()));
    }

    DropObjectsManager running;
    // All four optional values are given here, while the other drops leave them out. They must not
    // disturb the reading or the final position.
    running.drop(o, {9, 9}, 1, 1.f, 2.f, 3.f, 4.f, true);
    DropObjectsManager loaded;
    std::shared_ptr<RenderableSceneObject> back;
    EXPECT_TRUE(read_stream(
        stream_of(o, [&](tovak::io::OStream& out) { running.save(out); }),
        [&](tovak::io::IStream& in) { loaded.load(in); }, &back));
    EXPECT_EQ(back->position(), math::Point2<int>(9, 9));
}

TEST(ObjectMotionBlocks, NewerCutAndOversizedBlocksAreRefused)
{
    auto o = object_at();
    size_t object_bytes = 0;
    // An empty write leaves just the stream's header and the object, to which the hand-made blocks
    // below are appended.
    const std::string header = stream_of(
        o, [](tovak::io::OStream&) {}, &object_bytes);
    auto load_rotations = [&](const std::string& block) {
        RotateObjectsManager m;
        return read_stream(header + block, [&](tovak::io::IStream& in) { m.load(in); });
    };
    auto load_drops = [&](const std::string& block) {
        DropObjectsManager m;
        return read_stream(header + block, [&](tovak::io::IStream& in) { m.load(in); });
    };
    // The version is refused even though the count after it is 0 and there is no entry to misread.
    EXPECT_THROW(load_rotations(unhex("01000000 00000000")), tovak::io::IOVersionException);
    EXPECT_THROW(load_drops(unhex("01000000 00000000")), tovak::io::IOVersionException);
    // One entry of a newer form: the entry's version word follows the count.
    EXPECT_THROW(load_rotations(unhex("00000000 01000000 01000000") + std::string(32, '\0')),
                 tovak::io::IOVersionException);
    // Drops already have an entry form 1, so the first unknown one is 2, where for rotations it is
    // 1. The 32 zero bytes give the entry room, so that its version is the reason for the refusal
    // and not a lack of bytes.
    EXPECT_THROW(load_drops(unhex("00000000 01000000 02000000") + std::string(32, '\0')),
                 tovak::io::IOVersionException);
    // In order: one entry with no bytes behind it, the largest positive 32-bit count, the word -2
    // followed by a huge second word, and -3. Each has to be refused by an exception.
    for (const char* count : {"01000000", "FFFFFF7F", "FEFFFFFF FFFFFF0F", "FDFFFFFF"}) {
        EXPECT_THROW(load_rotations(unhex(std::string("00000000") + count)), tovak::io::Failure) << count;
        EXPECT_THROW(load_drops(unhex(std::string("00000000") + count)), tovak::io::Failure) << count;
    }
    // The word -2 is valid when another word follows it. Here that word is 0, and the block reads
    // as empty with both words consumed.
    EXPECT_TRUE(load_rotations(unhex("00000000 FEFFFFFF 00000000")));
    EXPECT_TRUE(load_drops(unhex("00000000 00000000")));

    // A whole stored rotation and drop, cut at every length, never reads as good.
    auto cuts_fail = [](const std::function<void(tovak::io::OStream&)>& write,
                        const std::function<void(tovak::io::IStream&)>& read) {
        auto turned = object_at();
        turned->set_angle_saveable(true);
        turned->set_position_saveable(true);
        size_t start = 0;
        const std::string whole = stream_of(turned, write, &start);
        // The uncut stream has to read well first, or the failures of the cut ones would prove
        // nothing.
        EXPECT_TRUE(read_stream(whole, read));
        // Cuts begin where the block does, so the object before it stays whole. The first leaves
        // no block at all, the last lacks a single byte.
        for (size_t n = start; n < whole.size(); ++n) {
            bool good = false;
            try {
                // A cut may show itself in two ways, by a false result or by a Failure, which
                // leaves good at false. An exception outside that type escapes and fails the test.
                good = read_stream(whole.substr(0, n), read);
            } catch (const tovak::io::Failure&) { // a count the bytes left cannot hold
            }
            EXPECT_FALSE(good) << n;
        }
    };
    RotateObjectsManager r;
    r.rotate(o, 1, {}, 1);
    cuts_fail([&](tovak::io::OStream& out) { r.save(out); },
              [](tovak::io::IStream& in) { RotateObjectsManager().load(in); });
    DropObjectsManager d;
    d.drop(o, {1, 1}, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true);
    cuts_fail([&](tovak::io::OStream& out) { d.save(out); },
              [](tovak::io::IStream& in) { DropObjectsManager().load(in); });
}
