// The stored blocks of the scene's fader of objects and of its exits, in their older forms too.
#include "tests/support/engine/scene/SceneTestObjects.h"

#include "game/engine/support/SceneExitRectsHolder.h"
#include "game/engine/support/ShowHideObjectManager.h"

#include "tovak/io/RefsPtrIo.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace scenetest;

// The objects' own records first (as the scene's list writes them), then the block.
template <class Write>
std::string stream_of(const std::vector<std::shared_ptr<Renderable>>& objects, Write&& write)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    // The weak pointers inside the block refer to these objects, so the objects have to stand in
    // the stream before it.
    for (const auto& o : objects)
        tovak::io::save_shared_ptr(out, o);
    write(out);
    return buf.str();
}

template <class Read>
bool read_stream(const std::string& bytes, size_t objects, Read&& read)
{
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    // Holds the only strong references to the loaded objects. Without it the weak pointers read by
    // the block would have expired by the time a test looks at them.
    std::vector<std::shared_ptr<Renderable>> kept;
    for (size_t i = 0; i < objects; ++i) {
        std::shared_ptr<Renderable> o;
        tovak::io::load_shared_ptr(in, o);
        kept.push_back(o);
    }
    read(in, kept);
    // Demands that every byte was used, so a form that is read too short fails just like one that
    // is read too far.
    return in.good() && in.remaining() == 0;
}

TEST(ShowHideObjectManager, StoredFadeOutsFinishOnLoadInEitherForm)
{
    auto a = std::make_shared<Renderable>("a", 1), b = std::make_shared<Renderable>("b", 2);
    struct Case {
        int32_t version;
        std::vector<std::string> queued; // the objects waiting for removal after the load
    };
    // Version 0 has no removal flag and no waiting list, so nothing is queued. In version 1 the
    // stored list brings "b" first, and "a" joins behind it when its flagged fade-out is finished.
    for (const Case& c : {Case{0, {}}, Case{1, {"b", "a"}}}) {
        SCOPED_TRACE(c.version);
        const std::string bytes = stream_of({a, b}, [&](tovak::io::OStream& out) {
            out.write_i32_le(c.version);
            out.write_u32_le(2); // fading out: a (removed afterwards when the form has the flag), b
            tovak::io::write_weak_ptr(out, std::weak_ptr<Renderable>(a));
            if (c.version > 0) {
                // From version 1 on each entry carries a number and the flag for removal behind
                // its pointer: 1 for "a", 0 for "b".
                out.write_i32_le(0);
                out.write_u8(1);
            }
            tovak::io::write_weak_ptr(out, std::weak_ptr<Renderable>(b));
            if (c.version > 0) {
                out.write_i32_le(0);
                out.write_u8(0);
                out.write_u32_le(0xFFFFFFFEu); // the waiting list, its count behind the marker
                out.write_u32_le(1);
                tovak::io::write_weak_ptr(out, std::weak_ptr<Renderable>(b));
            }
        });
        kr::ShowHideObjectManager manager;
        ASSERT_TRUE(read_stream(bytes, 2, [&](tovak::io::IStream& in, const auto& objects) {
            manager.load(in);
            // Both are hidden straight after load(), without an update in between, so a stored
            // fade-out is not resumed but completed.
            for (const auto& o : objects)
                EXPECT_FALSE(o->is_visible()) << o->name();
            std::vector<std::string> names;
            for (const auto& weak : manager.to_remove())
                names.push_back(weak.lock()->name());
            EXPECT_EQ(names, c.queued);
        }));
    }
}

TEST(SceneExitRectsHolder, RecordsOfEveryVersionLoadAndTheCurrentOneRoundTrips)
{
    kr::SceneExitRectsHolder holder(nullptr);
    auto stairs = std::make_shared<kr::SceneExitRectsHolder::ExitRectData>();
    // The record is put into the map directly, so no property tree or attach() is needed to have
    // something to save.
    holder.exits()["stairs"] = stairs;
    stairs->target_scene = "attic";
    stairs->hard_effect = "fade";
    stairs->hint_offset = tovak::math::Vector2<int>(0, -3);
    // The null entry has to survive the round trip in its place; dropping it would change both the
    // bytes and the size of 2 checked below.
    stairs->actions = {std::make_shared<tovak::popcap_game::NamedProperties>(), nullptr};
    stairs->deep_level = 12;
    const std::string current = stream_of({}, [&](tovak::io::OStream& out) { holder.save(out); });
    kr::SceneExitRectsHolder copy(nullptr);
    ASSERT_TRUE(read_stream(current, 0, [&](tovak::io::IStream& in, const auto&) { copy.load(in); }));
    EXPECT_EQ(stream_of({}, [&](tovak::io::OStream& out) { copy.save(out); }), current);
    EXPECT_EQ(copy.exits().at("stairs")->actions.size(), 2u);

    for (int32_t version : {0, 1}) {
        SCOPED_TRACE(version);
        const std::string old = stream_of({}, [&](tovak::io::OStream& out) {
            // The block version is 0 in both rounds; only the version of the single record
            // changes.
            out.write_i32_le(0);
            out.write_u32_le(1);
            out.write_string("door");
            out.write_i32_le(version);
            out.write_string("cellar");
            out.write_string("zoom");
            if (version > 0)
                out.write_string("hard");
            out.write_string("down");
            // Writes 0 to 5 for x, y, width, height and the two parts of the hint offset, so the
            // hint's y comes back as 5.
            for (int i = 0; i < 6; ++i)
                out.write_i32_le(i);
            out.write_u32_le(0);
            // The record ends with the conditions, as these versions have no level. It loads as
            // 2147483647, the value that also stands for an exit without one.
            tovak::popcap_game::write_named_properties(out, tovak::popcap_game::NamedProperties());
        });
        kr::SceneExitRectsHolder read(nullptr);
        ASSERT_TRUE(read_stream(old, 0, [&](tovak::io::IStream& in, const auto&) { read.load(in); }));
        const auto& door = *read.exits().at("door");
        EXPECT_EQ(door.cursor, "down");
        EXPECT_EQ(door.hard_effect, version > 0 ? "hard" : "");
        EXPECT_EQ(door.hint_offset.y(), 5);
        EXPECT_EQ(door.deep_level, 2147483647);
    }
}

} // namespace
