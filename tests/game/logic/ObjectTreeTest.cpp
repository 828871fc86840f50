/*
 * Checks the tree of games, scenes and objects mostly through a log: the logged classes append
 * their name and the hook's name to one shared string, so a single comparison covers which hooks
 * ran, how often and in what order. Tests call take() to drop what their preparation logged and
 * again to read what the step under test added. The loading tests build byte streams by hand, or
 * with a scene that saves any list it is given, and check that wrong counts and doubled objects
 * end in a failed stream.
 */
#include "TestObjects.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace logictest;

namespace {

struct ObjectTree : ::testing::Test {
    // The log is shared by all the tests, and destructors at the end of the previous one may have
    // written to it.
    void SetUp() override { hook_log().clear(); }
    std::string take()
    {
        // hook_log() gives a reference to the shared string, so the text must be copied before it
        // is cleared.
        std::string s = hook_log();
        hook_log().clear();
        return s;
    }
};

} // namespace

TEST_F(ObjectTree, InsertAndRemoveRunTheHooksInOrder)
{
    LoggedScene s("S");
    s.attach();
    // An object added to a scene that has already had its first update is started at once; without
    // this line O.start would be missing below.
    s.update(0.f); // started
    auto o = std::make_shared<LoggedObject>("O");
    take();
    s.add_object(o);
    // On the way in, the object's own hooks come before the scene's matching notices. On the way
    // out, object_removing comes before everything and O.removed last.
    EXPECT_EQ(take(), "O.added O.attach S.object_inserted S.object_attached O.start ");
    SceneObjectPtr back = s.remove_object(o.get());
    EXPECT_EQ(take(), "S.object_removing O.detach S.object_detached O.removed ");
    // The removed object is handed back to the caller, with its owner already cleared.
    EXPECT_EQ(back, o);
    EXPECT_EQ(o->owner(), nullptr);
    EXPECT_EQ(s.objects_count(), 0u);
}

TEST_F(ObjectTree, RemovingAnotherScenesObjectDoesNothing)
{
    LoggedScene a("A"), b("B");
    auto o = std::make_shared<LoggedObject>("O");
    a.add_object(o);
    take();
    EXPECT_FALSE(b.remove_object(o.get()));
    EXPECT_EQ(take(), "");
    EXPECT_EQ(a.objects_count(), 1u);
    EXPECT_EQ(o->owner(), &a);
}

TEST_F(ObjectTree, ReinsertingMovesWithTheHooksAndClampsTheIndex)
{
    LoggedScene s("S");
    auto o = std::make_shared<LoggedObject>("O");
    auto p = std::make_shared<LoggedObject>("P");
    s.add_object(o);
    s.add_object(p);
    take();
    // With O taken out only P is left, so the index 99 is clamped to 1, the end of the list. The
    // scene is not attached, which is why no attach or detach hooks appear.
    s.insert_object(o, 99);
    EXPECT_EQ(take(), "S.object_removing O.removed O.added S.object_inserted ");
    EXPECT_EQ(s.object_at(0), p);
    EXPECT_EQ(s.object_at(1), o);
    EXPECT_THROW(s.object_at(2), std::out_of_range);
}

TEST_F(ObjectTree, AttachStartsOnceAtTheFirstUpdate)
{
    LoggedScene s("S");
    s.add_object(std::make_shared<LoggedObject>("O"));
    take();
    s.attach();
    EXPECT_EQ(take(), "O.attach S.object_attached ");
    s.update(0.f);
    s.update(0.f);
    EXPECT_EQ(take(), "O.start ");
}

namespace {
// Removes its neighbour when attached.
struct Remover : LoggedObject {
    explicit Remover(std::string n) : LoggedObject(std::move(n)) {}
    // Not an owning pointer: the scene and the test's own shared pointer keep the object alive.
    BaseSceneObject* victim = nullptr;
    void attach() override
    {
        LoggedObject::attach();
        // Shortens the scene's list while the scene is walking it. The owner must already be set
        // when attach() runs.
        owner()->remove_object(victim);
    }
};
} // namespace

TEST_F(ObjectTree, HooksMayRemoveObjectsDuringAWalk)
{
    LoggedScene s("S");
    auto r = std::make_shared<Remover>("R");
    auto v = std::make_shared<LoggedObject>("V");
    s.add_object(r);
    s.add_object(v);
    r->victim = v.get();
    take();
    s.attach();
    // V.detach appears without a V.attach, because V is removed before the walk reaches it. A
    // detach hook can therefore run on an object that was never attached.
    EXPECT_EQ(take(), "R.attach S.object_removing V.detach S.object_detached V.removed S.object_attached ");
    EXPECT_EQ(s.objects_count(), 1u);
}

TEST_F(ObjectTree, UpdateDisablingNests)
{
    BaseGame g;
    g.disable_update();
    g.disable_update();
    // Two disables need two enables: after the first the depth is still one, and updating stays
    // off.
    g.enable_update(true);
    EXPECT_FALSE(g.is_update_enabled());
    g.enable_update(true);
    EXPECT_TRUE(g.is_update_enabled());
}

TEST_F(ObjectTree, DestroyingAnAttachedSceneDetachesAndRemoves)
{
    auto o = std::make_shared<LoggedObject>("O");
    {
        LoggedScene s("S");
        s.add_object(o);
        s.attach();
        take();
    }
    // No S entries appear here, unlike in an ordinary removal: once a base class destructor runs,
    // the overrides of the derived class are no longer reached.
    EXPECT_EQ(take(), "O.detach O.removed ");
    EXPECT_EQ(o->owner(), nullptr);
}

namespace {
// Writes two objects whatever count_word says, so 2 is the honest count and larger values promise
// more than the stream holds. The marker, if asked for, stands just before the count.
std::string scene_bytes(uint32_t count_word, bool marker)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    out.write_header();
    out.write_u32_le(0);
    out.write_string("S");
    if (marker)
        out.write_u32_le(0xFFFFFFFEu);
    out.write_u32_le(count_word);
    tovak::io::save_shared_ptr(out, std::shared_ptr<LoggedObject>(new LoggedObject("A")));
    tovak::io::save_shared_ptr(out, std::shared_ptr<LoggedObject>(new LoggedObject("B")));
    return buf.str();
}
bool load_scene(const std::string& bytes, LoggedScene& s)
{
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    in.read_header();
    s.load(in);
    return in.good();
}
} // namespace

TEST_F(ObjectTree, AHugeCountInAStreamOfUnknownLengthReservesNothing)
{
    // A buffer that cannot seek: the bytes left are unknown, so the count cannot be checked
    // before the list is read, and nothing may be reserved for it.
    struct NoSeek : std::stringbuf {
        using std::stringbuf::stringbuf;
        // Both ways of seeking must fail, or the stream could work out how many bytes are left and
        // remaining() would not be -1.
        pos_type seekoff(off_type, std::ios_base::seekdir, std::ios_base::openmode) override { return pos_type(-1); }
        pos_type seekpos(pos_type, std::ios_base::openmode) override { return pos_type(-1); }
    };
    LoggedScene s;
    NoSeek buf(scene_bytes(0xF0000000u, true));
    tovak::io::IStream in(&buf);
    in.read_header();
    ASSERT_EQ(in.remaining(), -1);
    EXPECT_NO_THROW(s.load(in));
    EXPECT_FALSE(in.good());
    EXPECT_EQ(s.objects_count(), 0u); // a list cut short is not taken
}

TEST_F(ObjectTree, SceneListWithTheMarkerLoadsWithoutAdded)
{
    LoggedScene s;
    // Attached before the load, so that the loaded objects receive their attach hook. The log
    // below has neither added nor object_inserted for them.
    s.attach();
    take();
    ASSERT_TRUE(load_scene(scene_bytes(2, true), s));
    EXPECT_EQ(s.name(), "S");
    ASSERT_EQ(s.objects_count(), 2u);
    EXPECT_EQ(s.object_at(0)->owner(), &s);
    EXPECT_EQ(take(), "A.attach S.object_attached B.attach S.object_attached ");
}

TEST_F(ObjectTree, CountsBeyondTheBytesAreRefused)
{
    // The two largest values are written bare, where the marker could stand, and 1000 follows a
    // marker, so both ways of reading the count are tried. Each stream holds two objects.
    for (uint32_t count : {0x7FFFFFFFu, 0xFFFFFFFFu, 1000u}) {
        LoggedScene s;
        EXPECT_FALSE(load_scene(scene_bytes(count, count == 1000u), s)) << count;
        EXPECT_EQ(s.objects_count(), 0u);
    }
}

namespace {

// Writes the list it is given, so that a test can save what the tree itself never holds: one
// object twice, or one object in two scenes.
class ListScene : public LoggedScene {
public:
    using LoggedScene::LoggedScene;
    // Uses the layout of scene_bytes without the marker, but takes the objects from list instead
    // of the tree.
    void save(tovak::io::OStream& out) const override
    {
        out.write_u32_le(0);
        out.write_string(name());
        out.write_u32_le(uint32_t(list.size()));
        for (const SceneObjectPtr& object : list)
            tovak::io::save_shared_ptr(out, object);
    }
    // Separate from the scene's real objects: putting something here neither sets its owner nor
    // runs hooks.
    std::vector<SceneObjectPtr> list;
};

std::string game_bytes(const std::vector<std::shared_ptr<ListScene>>& scenes)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    out.write_header();
    out.write_u32_le(0);
    out.write_u32_le(uint32_t(scenes.size()));
    for (const auto& scene : scenes)
        tovak::io::save_shared_ptr(out, scene);
    return buf.str();
}

} // namespace

// A damaged list that names one object twice, or an object that another list already holds, must
// not load as valid: the removal loops of the destructors and of the next load would never end.
TEST_F(ObjectTree, ListsThatHoldAnObjectTwiceAreRefused)
{
    auto a = std::make_shared<LoggedObject>("A");
    auto b = std::make_shared<LoggedObject>("B");
    auto scene = [](const char* name, std::vector<SceneObjectPtr> list) {
        auto s = std::make_shared<ListScene>(name);
        s->list = std::move(list);
        return s;
    };
    // Holds an object that no other scene names, so in its case the repeated scene is the only
    // thing to refuse.
    auto plain = scene("P", {b});
    const struct {
        const char* what;
        std::vector<std::shared_ptr<ListScene>> scenes;
    } cases[] = {
        {"an object twice in one scene", {scene("T", {a, b, a})}},
        {"an object in two scenes", {scene("T", {a, b}), scene("O", {a})}},
        {"a scene twice in the game", {plain, plain}},
    };
    for (const auto& c : cases) {
        std::stringbuf buf(game_bytes(c.scenes));
        tovak::io::IStream in(&buf);
        in.read_header();
        BaseGame game;
        game.load(in);
        EXPECT_FALSE(in.good()) << c.what;
        game.load(in); // the next load empties the game first, and the destructor does again
    }
}
