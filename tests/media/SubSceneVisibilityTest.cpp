// The sub-scene visibility tracker: a close-up and back restores exactly the visible set.
#include <gtest/gtest.h>

#include "media/SubSceneVisibility.h"

#include "tovak/Factory.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <sstream>

using namespace tovak::popcap_game::kr_engine;

namespace {

// A scene object whose state is open to the test: visibility and attachment can be read or changed
// directly, without going through the tracker.
struct Obj : SubSceneObject {
    std::string scene;
    bool visible = true;
    bool attached = true;
    Obj(std::string s, bool v) : scene(std::move(s)), visible(v) {}
    const std::string& sub_scene() const override { return scene; }
    bool is_visible() const override { return visible; }
    void hide() override { visible = false; }
    void set_visible(bool v) override { visible = v; }
    bool is_attached() const override { return attached; }
};

// Follows one visible set through several switches. Leaving a sub-scene records what is visible
// there at that moment, and entering it restores that record, so b, hidden from the start, is not
// shown by coming back.
TEST(SubSceneVisibility, CloseUpAndBackRestoresTheVisibleSet)
{
    auto a = std::make_shared<Obj>("", true), b = std::make_shared<Obj>("", false), c = std::make_shared<Obj>("", true);
    auto key = std::make_shared<Obj>("drawer", true), coin = std::make_shared<Obj>("drawer", true);
    SubSceneVisibility tracker;
    // The active sub-scene is still the empty name, so the drawer's objects are hidden at once,
    // but their visible state is remembered for the first entry.
    tracker.collect({a, b, c, key, coin});
    EXPECT_FALSE(key->visible); // outside the active sub-scene
    EXPECT_FALSE(coin->visible);

    tracker.switch_to("drawer");
    EXPECT_FALSE(a->visible || b->visible || c->visible);
    EXPECT_TRUE(key->visible && coin->visible);
    coin->hide(); // picked up inside the close-up

    tracker.switch_to("");
    EXPECT_TRUE(a->visible);
    EXPECT_FALSE(b->visible);
    EXPECT_TRUE(c->visible);
    EXPECT_FALSE(key->visible);

    c->attached = false; // removed from the scene while inactive... then
    tracker.switch_to("drawer");
    EXPECT_TRUE(key->visible);
    EXPECT_FALSE(coin->visible);                   // stays gone when the close-up is entered again
    EXPECT_EQ(tracker.groups().at("").size(), 2u); // the detached object was dropped
    // The group being left is hidden even though there is none to show in its place.
    tracker.switch_to("nowhere");                  // no group: nothing shown
    EXPECT_FALSE(key->visible);
}

// A scene object as the scene's own list saves it.
struct SavedObj : Obj, tovak::io::Object {
    // The factory needs a default constructor: loading first makes an empty object and then fills
    // it through load().
    SavedObj() : Obj("", false) {}
    SavedObj(std::string s, bool v) : Obj(std::move(s), v) {}
    // load() must read the same fields in the same order: the scene name, then one byte for
    // visibility. The attached flag is not stored, so a loaded object starts attached.
    void save(tovak::io::OStream& out) const override
    {
        out.write_string(scene);
        out.write_u8(visible ? 1 : 0);
    }
    void load(tovak::io::IStream& in) override
    {
        uint8_t v = 0;
        in.read_string(scene);
        in.read_u8(v);
        visible = v != 0;
    }
    const char* class_name() const override { return "class subscenetest::SavedObj"; }
};
// The name must match class_name() exactly, since it is what links a stored object to this factory
// when it is read.
tovak::Factory<SavedObj> saved_obj_factory("class subscenetest::SavedObj");

using Objects = std::vector<std::shared_ptr<SavedObj>>;

// The scene's list, then the tracker, as a scene saves them.
std::string save_scene(const Objects& objects, const SubSceneVisibility& tracker)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    out.write_header();
    out.write_u32_le(static_cast<uint32_t>(objects.size()));
    // Objects go before the tracker so that its references lead back to the same instances, which
    // the tests check by comparing pointers.
    for (const auto& o : objects)
        tovak::io::save_shared_ptr(out, o);
    tracker.save(out);
    return buf.str();
}

// Reads them back; false when the stream failed.
bool load_scene(const std::string& bytes, Objects& objects, SubSceneVisibility& tracker)
{
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    in.read_header();
    uint32_t n = 0;
    in.read_u32_le(n);
    // If the header or the count could not be read, the list stays empty instead of being sized by
    // an unreliable number.
    objects.assign(in.good() ? n : 0, nullptr);
    for (auto& o : objects)
        tovak::io::load_shared_ptr(in, o);
    tracker.load(in);
    return in.good();
}

// The four bytes are in the machine's order, which equals the stream's little-endian order on
// little-endian processors.
std::string u32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

struct SubSceneVisibilityStored : ::testing::Test {
    Objects objects{std::make_shared<SavedObj>("", true), std::make_shared<SavedObj>("", false),
                    std::make_shared<SavedObj>("drawer", true), std::make_shared<SavedObj>("drawer", true),
                    std::make_shared<SavedObj>("drawer", false)};
    SubSceneVisibility tracker;
    std::string bytes;
    size_t drawer_count_at = 0; // where the drawer group's entry count stands

    void SetUp() override
    {
        tracker.collect({objects.begin(), objects.end()});
        tracker.switch_to("drawer");
        bytes = save_scene(objects, tracker);
        // A stored group is its name's length, the name and its entry count, so the count stands 4
        // + 6 = 10 bytes in. The search runs from the end because the saved objects contain the
        // name "drawer" as well.
        const std::string drawer = u32(6) + "drawer" + u32(3);
        drawer_count_at = bytes.rfind(drawer) + 10;
        ASSERT_NE(bytes.rfind(drawer), std::string::npos);
    }
};

} // namespace

TEST_F(SubSceneVisibilityStored, TheTrackerComesBackWithTheSceneObjects)
{
    Objects back;
    SubSceneVisibility loaded;
    ASSERT_TRUE(load_scene(bytes, back, loaded));
    EXPECT_EQ(loaded.active(), "drawer");
    ASSERT_EQ(loaded.groups().size(), 2u);
    const auto& scene = loaded.groups().at("");
    const auto& drawer = loaded.groups().at("drawer");
    ASSERT_EQ(scene.size(), 2u);
    ASSERT_EQ(drawer.size(), 3u);
    EXPECT_EQ(scene[0].object.lock(), back[0]);
    // Group entries keep the order of collection: the drawer's three are objects 2, 3 and 4 of the
    // list.
    EXPECT_EQ(drawer[2].object.lock(), back[4]);
    EXPECT_TRUE(scene[0].was_visible);
    EXPECT_FALSE(scene[1].was_visible);

    loaded.switch_to(""); // the scene's own objects as they were when the close-up was entered
    EXPECT_TRUE(back[0]->visible);
    EXPECT_FALSE(back[1]->visible);
    EXPECT_FALSE(back[2]->visible || back[3]->visible || back[4]->visible);
}

TEST_F(SubSceneVisibilityStored, ACountOfMinusTwoIsFollowedByTheRealCount)
{
    // The marker and the real count take 8 bytes in place of 4, so everything behind them moves.
    bytes.replace(drawer_count_at, 4, u32(0xFFFFFFFEu) + u32(3));
    Objects back;
    SubSceneVisibility loaded;
    ASSERT_TRUE(load_scene(bytes, back, loaded));
    EXPECT_EQ(loaded.groups().at("drawer").size(), 3u);
}

TEST_F(SubSceneVisibilityStored, AnObjectGoneBeforeTheSaveReadsAsGone)
{
    // The list held the last owner, so the tracker's weak reference expires. The entry is still
    // saved, which keeps the group at three with a gap in the middle.
    objects.erase(objects.begin() + 3);
    bytes = save_scene(objects, tracker);
    Objects back;
    SubSceneVisibility loaded;
    ASSERT_TRUE(load_scene(bytes, back, loaded));
    const auto& drawer = loaded.groups().at("drawer");
    ASSERT_EQ(drawer.size(), 3u);
    EXPECT_TRUE(drawer[1].object.expired());
    loaded.switch_to("");
    EXPECT_EQ(loaded.groups().at("drawer").size(), 2u); // dropped at the next switch
}

TEST_F(SubSceneVisibilityStored, EveryCutAndOversizedCountFailsAndKeepsTheTracker)
{
    // An empty tracker takes three 4-byte words, so subtracting them from this save gives the
    // offset where the tracker starts. Every cut from there on leaves the object list whole and
    // damages only the tracker.
    const size_t tracker_at = save_scene(objects, SubSceneVisibility()).size() - 4 - 4 - 4;
    std::vector<std::string> damaged;
    for (size_t cut = tracker_at; cut < bytes.size(); ++cut)
        damaged.push_back(bytes.substr(0, cut));
    damaged.push_back(bytes);
    damaged.back().replace(drawer_count_at, 4, u32(0x7FFFFFFF));
    damaged.push_back(bytes);
    // The group count follows two words and the 6 letters of the active name: 4 + 4 + 6 = 14.
    damaged.back().replace(tracker_at + 14, 4, u32(0xFFFFFFFEu) + u32(0x40000000)); // groups
    for (const std::string& data : damaged) {
        Objects back;
        SubSceneVisibility loaded;
        // A name set beforehand shows that a failed load changes nothing, not even the fields it
        // managed to read before the damage.
        loaded.switch_to("kept");
        EXPECT_FALSE(load_scene(data, back, loaded)) << data.size();
        EXPECT_EQ(loaded.active(), "kept");
        EXPECT_FALSE(loaded.has_groups());
    }
}
