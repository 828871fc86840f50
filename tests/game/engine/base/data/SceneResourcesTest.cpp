// A scene's resources object (its folder walked once, look-ups, unloading and its stored form) and
// the record of one group of objects to find by type.
#include "game/engine/base/data/ItemsByType.h"
#include "game/engine/base/data/SceneResourcesObject.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "tests/game/engine/core/game/GameBytes.h"

#include "resources/ResourcesLoader.h"
#include "resources/SoundResources.h"
#include "support/TestSupport.h"
#include "win32/Folders.h"

#include <gtest/gtest.h>

namespace {

namespace kr = tovak::popcap_game::kr_engine;
using namespace enginetest;

// A working folder holding the scene "hall"'s objects folder; the folder is left on destruction.
struct HallFolder {
    HallFolder()
    {
        previous = win32::current_folder();
        // The scene's objects folder is looked up relative to the work folder, so this must come
        // before the scene is made. Both members are already constructed here, although they are
        // declared further down.
        win32::set_current_folder(dir.path());
        add("a.png");
        add("layer_positions.xml");
    }
    // Runs before the members are destroyed, so the process has left the folder when dir goes.
    ~HallFolder() { win32::set_current_folder(previous); }
    void add(const std::string& name) { testsupport::write_file(dir.file("data/objects/hall/" + name), "x"); }

    testsupport::TempDir dir;
    std::string previous;
};

// False both when the object has no loader yet and when its loader does not know the id.
bool knows(const kr::SceneResourcesObject& resources, const std::string& id)
{
    tovak::popcap_game::ResourceDescription description;
    return resources.loader() && resources.loader()->find_data(id, description);
}

// Succeeds only if the stream is still good and no byte is left over, so data that is too short
// and data that is too long both count as failures.
template <class T>
bool load_bytes(const std::string& bytes, T& object)
{
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    object.load(in);
    return in.good() && in.remaining() == 0;
}

TEST(SceneResourcesObject, TheFolderIsWalkedOnceOnJoiningAndAgainOnEachReload)
{
    HallFolder folder;
    auto scene = std::make_shared<kr::KestrelRoadScene>("hall");
    auto resources = std::make_shared<kr::SceneResourcesObject>();
    EXPECT_EQ(resources->image("a"), nullptr); // no loader before it joins its scene
    // Joining the scene is what gives the object its loader, filled from data/objects/hall. The
    // XML file there does not become a resource.
    scene->add_object(resources);
    EXPECT_TRUE(knows(*resources, "a"));
    EXPECT_FALSE(knows(*resources, "layer_positions"));
    EXPECT_EQ(scene->resources(), resources);

    folder.add("b.png");
    // The file b.png is new since the walk, but attaching again, even twice, does not walk the
    // folder; only reload_resources does.
    resources->attach();
    resources->attach();
    EXPECT_FALSE(knows(*resources, "b")) << "the loader it had is kept";
    resources->reload_resources();
    EXPECT_TRUE(knows(*resources, "b"));
    folder.add("c.png");
    resources->reload_resources();
    EXPECT_TRUE(knows(*resources, "c"));
}

TEST(SceneResourcesObject, UnloadedIdsAreTheStoredFormAndUnknownIdsChangeNothing)
{
    HallFolder folder;
    auto scene = std::make_shared<kr::KestrelRoadScene>("hall");
    auto resources = std::make_shared<kr::SceneResourcesObject>();
    scene->add_object(resources);

    // The stored form is version 1, then the number of unloaded ids, then the ids.
    EXPECT_EQ(saved(*resources), u32(1) + u32(0));
    resources->unload_resource("nothing");
    EXPECT_EQ(saved(*resources), u32(1) + u32(0)) << "an id the folder lacks is not recorded";
    resources->unload_resource("a");
    EXPECT_EQ(saved(*resources), u32(1) + u32(1) + str("a"));
    EXPECT_EQ(resources->sound_id("nothing"), -1);
    // An unknown sound gives an object with id -1 and not null, so the result can be dereferenced.
    EXPECT_EQ(resources->sound("nothing")->id, -1);

    kr::SceneResourcesObject back;
    ASSERT_TRUE(load_bytes(saved(*resources), back));
    EXPECT_EQ(back.unloaded_resources(), std::set<std::string>{"a"});
    // Loading replaces what was there: the "a" from the load before is gone.
    ASSERT_TRUE(load_bytes(u32(0), back));
    EXPECT_TRUE(back.unloaded_resources().empty()) << "version 0 holds no ids";
    // Cut short, or with a count the bytes left cannot hold, the stream fails.
    const std::string whole = saved(*resources);
    // Tries every proper prefix, from one byte up to all but the last.
    for (size_t n = 1; n < whole.size(); ++n) {
        kr::SceneResourcesObject cut;
        EXPECT_FALSE(load_bytes(whole.substr(0, n), cut)) << n;
    }
    // Claims a million ids with no bytes behind the count.
    EXPECT_FALSE(load_bytes(u32(1) + u32(1000000), back));
}

TEST(SceneResourcesObject, NamedObjectsAreACacheByName)
{
    kr::SceneResourcesObject resources;
    EXPECT_EQ(resources.named_object("hand"), nullptr);
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    resources.set_named_object("hand", first);
    // A second object under the same name replaces the first.
    resources.set_named_object("hand", second);
    EXPECT_EQ(resources.named_object("hand"), second);
}

TEST(ItemsByType, NeededIsTheConfiguredNumberCappedByTheTotal)
{
    struct Case {
        uint32_t total, configured, needed;
    };
    // A configured 0 means all of them, so 7 and 0 need 7. Otherwise the smaller number counts: 7
    // and 3 need 3, 7 and 9 need 7.
    for (const Case& c : {Case{7, 3, 3}, Case{7, 0, 7}, Case{7, 9, 7}, Case{0, 0, 0}}) {
        kr::ItemsByType items("key", c.total, c.configured);
        EXPECT_EQ(items.needed(), c.needed) << c.total << " " << c.configured;
        EXPECT_EQ(items.left(), c.needed);
    }
    kr::ItemsByType one("key", 1, 0);
    one.take_one();
    one.take_one();
    EXPECT_EQ(one.left(), 0u) << "never below 0";
}

TEST(ItemsByType, StoredFormRoundTripsAndEmptyTypeWritesACountOfZero)
{
    const kr::ItemsByType items("key", 7, 3);
    // The order is a first word of 0, the type, the total, the number needed and the number left.
    EXPECT_EQ(saved(items), u32(0) + str("key") + u32(7) + u32(3) + u32(3));
    EXPECT_EQ(saved(kr::ItemsByType()), u32(0) + u32(0) + u32(0) + u32(0) + u32(0));

    kr::ItemsByType taken("key", 7, 3);
    taken.take_one();
    kr::ItemsByType back;
    // Here 2 are left of 3 needed, the same state that one take_one gives above.
    ASSERT_TRUE(load_bytes(u32(5) + str("key") + u32(7) + u32(3) + u32(2), back)); // the first word is ignored
    EXPECT_EQ(back.type().str(), "key");
    EXPECT_EQ(back.total(), 7u);
    EXPECT_EQ(back.needed(), 3u);
    EXPECT_EQ(back.left(), 2u);
    // The 5 read as first word is not kept: saving writes 0 again, so both byte strings match.
    EXPECT_EQ(saved(back), saved(taken));
}

} // namespace
