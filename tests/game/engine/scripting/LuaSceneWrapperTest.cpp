// The scene as scripts see it: its objects, script objects in containers, sounds and conditions.
#include "game/engine/scripting/LuaSceneWrapper.h"

#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/LuaRenderableSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/scripting/LuaSoundWrapper.h"
#include "support/engine/life/LifeWorld.h"

#include <gtest/gtest.h>

using namespace lifetest;
using kr::LuaSceneWrapper;
using kr::RenderableSceneObject;

// Indices run from 1 to the count, as in Lua, and both ends are tried: 0 and the count plus one
// give null and no error.
TEST(LuaSceneWrapper, TheSnapshotCountsFromOneOverTheRenderableObjects)
{
    LifeWorld w;
    w.load("hall", "<root><scenes><hall><objects/></hall></scenes></root>");
    w.enter();
    auto vase = std::make_shared<kr::MaterialSceneObject>("vase", 1);
    auto smoke = std::make_shared<RenderableSceneObject>("smoke", 2);
    w.hall->add_object(vase);
    w.hall->add_object(smoke);
    LuaSceneWrapper& scene = w.hall->script_wrapper();
    const int n = scene.objects_count();
    // A lower bound only, so the test holds if the scene has renderable objects of its own.
    ASSERT_GE(n, 2);
    EXPECT_EQ(scene.object_at_index(0), nullptr);
    EXPECT_EQ(scene.object_at_index(unsigned(n) + 1), nullptr);
    ASSERT_NE(scene.object_at_index(1), nullptr);
    // Each match adds one, so 2 means that both objects appear once, wherever they stand in the
    // order.
    int found = 0;
    for (int i = 1; i <= n; ++i)
        found += scene.object_at_index(unsigned(i)) == vase || scene.object_at_index(unsigned(i)) == smoke;
    EXPECT_EQ(found, 2);
    EXPECT_EQ(scene.object("smoke"), smoke);
    EXPECT_EQ(scene.object("none"), nullptr);
    EXPECT_EQ(scene.object_in_hand(), "");
    EXPECT_EQ(scene.item_in_hand(), "");
    w.hall->remove_object(smoke.get());
    // The test's own reference has to go as well, or the object would live on and the weak entry
    // would still find it. The loop keeps the old count and accepts null for the lost entry.
    smoke.reset();
    bool gone = true;
    for (int i = 1; i <= n; ++i)
        if (auto o = scene.object_at_index(unsigned(i)))
            gone = gone && o->name() != "smoke";
    EXPECT_TRUE(gone); // the snapshot holds its objects weakly
}

TEST(LuaSceneWrapper, ScriptObjectsJoinTheNamedOrTheOpenContainer)
{
    LifeWorld w;
    w.load("hall", "<root><scenes><hall><objects/></hall></scenes></root>");
    w.enter();
    auto chest = std::make_shared<kr::ContainerSceneObject>("chest", 1);
    w.hall->add_object(chest);
    LuaSceneWrapper& scene = w.hall->script_wrapper();

    auto coin = scene.add_object("coin", "items/coin", std::string("chest"), false);
    ASSERT_TRUE(coin);
    // The whole name is compared, spaces included, so a renamed type or namespace shows up here.
    EXPECT_STREQ(coin->class_name(), "class tovak::popcap_game::kr_engine::LuaRenderableSceneObject<class "
                                     "tovak::popcap_game::kr_engine::RenderableSceneObject>");
    EXPECT_FALSE(coin->is_visible()); // the chest is closed
    EXPECT_TRUE(chest->contains_item("coin"));

    // The name alone decides: path, container and flag of this call are ignored, so the coin stays
    // hidden in the chest.
    auto again = scene.add_object("coin", "other", std::string("elsewhere"), true);
    EXPECT_EQ(again, coin); // an existing object comes back unchanged

    // With an empty container name an open container is looked for. The chest is closed, so the
    // key goes into the scene itself.
    auto key = scene.add_object("key", "items/key", std::string(), true); // no container shown open
    EXPECT_TRUE(key->is_visible());
    EXPECT_TRUE(dynamic_cast<kr::MaterialSceneObject*>(key.get()));
    EXPECT_FALSE(chest->contains_item("key"));
}

TEST(LuaSceneWrapper, SoundsAreKeptUntilTheSceneDetachesAndConditionsAreNamed)
{
    LifeWorld w;
    w.load("hall", "<root><scenes><hall><lua_scripts><conditions><never conditions=\"has_mark(x)\"/></conditions>"
                   "</lua_scripts><objects/></hall></scenes></root>");
    w.enter();
    LuaSceneWrapper& scene = w.hall->script_wrapper();
    auto a = scene.sound("a");
    auto b = scene.sound("a");
    // Asking twice for the same name makes two sounds, so a script can control each by itself.
    EXPECT_NE(a, b);
    EXPECT_EQ(scene.sounds().size(), 2u);
    w.leave();
    EXPECT_TRUE(scene.sounds().empty());
    // The test still holds this sound, so it can be asked after the scene has dropped it.
    EXPECT_FALSE(a->playing());

    // An empty name stands for no condition and counts as met.
    EXPECT_TRUE(scene.test_condition(""));
}
