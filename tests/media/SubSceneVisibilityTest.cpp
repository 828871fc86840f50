// The sub-scene visibility tracker: a close-up and back restores exactly the visible set.
#include <gtest/gtest.h>

#include "media/SubSceneVisibility.h"

using namespace tovak::popcap_game::kr_engine;

namespace {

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

TEST(SubSceneVisibility, CloseUpAndBackRestoresTheVisibleSet)
{
    auto a = std::make_shared<Obj>("", true), b = std::make_shared<Obj>("", false), c = std::make_shared<Obj>("", true);
    auto key = std::make_shared<Obj>("drawer", true), coin = std::make_shared<Obj>("drawer", true);
    SubSceneVisibility tracker;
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
    tracker.switch_to("nowhere");                  // no group: nothing shown
    EXPECT_FALSE(key->visible);
}

} // namespace
