/*
 * Drives the controller that shows glints and steady blinks over objects, with a scripted random
 * source and scripted difficulty rules in place of the real ones. A scene update lets the pause
 * run out; the controller then picks an object, checks its deep level and the rules, and hands an
 * animation to the screen, where the fixture collects it. Steady blinks go another way: they sit
 * in a map built shortly after attaching and stay shown while their object may blink. The services
 * and the always-blink override are static, so the fixture sets them up and clears them for each
 * test.
 */
#include "game/engine/objects/BlinksSceneObject.h"
#include "game/engine/objects/ContainerFaderSceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"

#include "game/logic/Difficulty.h"
#include "game/render/Animation3DRenderable.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "tovak/Exception.h"

#include <gtest/gtest.h>

#include <deque>

using namespace objectstest;

namespace {

// "glint" has an area of its own, the two deep objects rely on the defaults, and "lamp" is the
// steady kind. A test adds just the objects it needs, so the other entries have no effect.
const char* const blink_scene = R"(<root><scenes><s1><objects>
  <glint blink_enabled="true"><blink area_dim="10; 6"/></glint>
  <deep4 blink_enabled="true"/><deep5 blink_enabled="true"/>
  <lamp blink_enabled="true"><blink blink_type="steady"/></lamp>
</objects></s1></scenes></root>)";

// Owns the scene and the two scripted inputs, the queue of draws and the rules. The services
// capture this object, so it must outlive their use.
struct BlinkFixture {
    BlinkFixture() : h(blink_scene)
    {
        h.scene->resources->animations["blinks/small"] = square_animation(0.5f, false);
        h.scene->resources->animations["blinks/steady"] = square_animation(0.5f, true);
        BlinksSceneObject::Services services;
        services.random = [this] {
            // An empty queue draws 0, which gives the shortest pause, so a test lists just the
            // draws that matter to it.
            if (draws.empty())
                return 0;
            const int d = draws.front();
            draws.pop_front();
            return d;
        };
        services.difficulty = [this] { return rules; };
        BlinksSceneObject::set_services(services);
    }
    ~BlinkFixture()
    {
        // The static services still point into this fixture and have to go before it does, or a
        // later draw would read a dead queue. -1 takes back the forced blinking.
        BlinksSceneObject::set_services({});
        BlinksSceneObject::override_always_blink(-1);
    }
    std::shared_ptr<MaterialSceneObject> object(const std::string& name, int deep, math::Point2<int> at = {0, 0})
    {
        auto o = std::make_shared<MaterialSceneObject>(name, deep);
        o->set_position(at);
        o->set_dimensions({40, 20});
        h.scene->add_object(o);
        return o;
    }
    // The positions of the glints handed to the screen since the last call.
    std::vector<math::Point2<int>> glints()
    {
        // Steady animations are of the same renderable type and are counted here too. The index of
        // the last one seen is kept between calls, so each animation is reported once.
        std::vector<math::Point2<int>> out;
        for (; seen < h.screen->added.size(); ++seen)
            if (auto a = std::dynamic_pointer_cast<Animation3DRenderable>(h.screen->added[seen].renderable))
                out.push_back(a->position());
        return out;
    }
    void act(const std::string& type, std::vector<std::pair<std::string, std::string>> values = {})
    {
        NamedProperties record{tovak::BasicStrDup(type)};
        for (const auto& [k, v] : values)
            record.set_text(tovak::BasicStrDup(k), v);
        // Goes through the dispatcher as a custom action, the way a scene's own actions reach the
        // controller.
        h.dispatcher().dispatch(logic::CustomActionEvent(record));
    }

    Harness h;
    std::deque<int> draws;
    std::shared_ptr<GameDifficultRules> rules;
    std::shared_ptr<BlinksSceneObject> blinks = std::make_shared<BlinksSceneObject>();
    size_t seen = 0;
};

} // namespace

TEST(Blinks, PausesComeInHundredthsOfTheRange)
{
    BlinkFixture f;
    struct Case {
        int draw;
        // A draw is taken modulo 101 and read as hundredths of the range: 57 gives 5 + 5 * 0.57 =
        // 7.85, 100 reaches the upper end, and 101 wraps to 0 and gives 5 again.
        float pause;
    } cases[] = {{0, 5.0f}, {57, 7.85f}, {100, 10.0f}, {101, 5.0f}};
    for (const Case& c : cases) {
        f.draws = {c.draw};
        EXPECT_NEAR(f.blinks->random_between(5, 10), c.pause, 1e-4) << c.draw;
    }
    // A range given upside down yields its first bound, without a negative span.
    EXPECT_EQ(f.blinks->random_between(7, 3), 7.0f);
    BlinksSceneObject::override_always_blink(1);
    f.draws = {50};
    f.h.add_and_start(f.blinks);
    // Forced blinking fixes the pause at 1 second, whatever was drawn.
    EXPECT_EQ(f.blinks->timer(), 1.0f);
}

TEST(Blinks, AGlintLiesInTheObjectsArea)
{
    BlinkFixture f;
    f.object("glint", 0, {100, 100});
    f.h.add_and_start(f.blinks);
    // The draws are used in this order: 0 for the new pause of 5 seconds, then 13 and 7 for the
    // place. The area of 10 by 6 is centred in the object at (120, 110) and so starts at (115,
    // 107). 13 modulo 10 is 3 and 7 modulo 6 is 1, which gives (118, 108).
    f.draws = {0, 13, 7};
    f.h.scene->update(10.0f); // the pause is over: a new pause, then the glint
    EXPECT_EQ(f.glints(), (std::vector<math::Point2<int>>{{118, 108}}));
    EXPECT_EQ(f.blinks->timer(), 5.0f);
}

TEST(Blinks, TheLowestDeepLevelAndAnOpenCloseUp)
{
    BlinkFixture f;
    BlinksSceneObject::override_always_blink(1);
    f.object("deep4", 4, {10, 0});
    f.object("deep5", 5, {20, 0});
    f.h.add_and_start(f.blinks);
    // The floor is inclusive: an object at level 5 still glints and one at 4 doesn't.
    f.act("set_objects_min_deep_level", {{"deep_level", "5"}});
    std::vector<int> xs;
    for (int i = 0; i < 4; ++i) {
        f.h.scene->update(1.0f);
        for (auto p : f.glints())
            xs.push_back(p.x());
    }
    // Both glints belong to "deep5", whose middle is at 20 + 40 / 2 = 40; "deep4" would have shown
    // up at 30.
    EXPECT_EQ(xs, (std::vector<int>{40, 40})); // deep 4 is skipped each time, with the pause cut to 0
    f.act("reset_objects_min_deep_level");
    EXPECT_EQ(f.blinks->min_deep_level(), INT32_MIN);

    // A close-up at 100 keeps its floor after the reset.
    auto fader = std::make_shared<ContainerFaderSceneObject>("box", false);
    // Level 100 lies above both objects, so while the close-up is open neither may glint, even
    // though the floor set by the action is gone.
    fader->set_deep_level(100);
    f.h.scene->add_object(fader);
    fader->set_visible(true);
    for (int i = 0; i < 4; ++i)
        f.h.scene->update(1.0f);
    EXPECT_TRUE(f.glints().empty());
}

// The advanced rules allow steady blinks but no glints, and the expert rules allow neither. The
// script switch works on top of the rules.
TEST(Blinks, DifficultyAndTheScriptSwitch)
{
    BlinkFixture f;
    BlinksSceneObject::override_always_blink(1);
    f.object("glint", 0);
    f.object("lamp", 0);
    f.rules = std::make_shared<KRGameDifficultRules>(KRGameDifficultRules::advanced);
    f.h.add_and_start(f.blinks);
    for (int i = 0; i < 3; ++i)
        f.h.scene->update(1.0f);
    // The steady blink is shown from the second update on; no glint.
    EXPECT_EQ(f.blinks->steady_count(), 1u);
    EXPECT_EQ(f.blinks->shown_count(), 1u);
    // Three updates added the steady animation once; it is kept on and not added anew each time.
    EXPECT_EQ(f.glints().size(), 1u); // the steady one

    // Switching off clears the screen at once, without waiting for an update, and the next update
    // must not bring the blink back.
    enable_blinks(*f.h.scene, false);
    EXPECT_EQ(f.blinks->shown_count(), 0u);
    f.h.scene->update(1.0f);
    EXPECT_EQ(f.blinks->shown_count(), 0u);
    enable_blinks(*f.h.scene, true);
    f.h.scene->update(1.0f);
    EXPECT_EQ(f.blinks->shown_count(), 1u);

    f.rules = std::make_shared<KRGameDifficultRules>(KRGameDifficultRules::expert);
    // Cleared by hand first, so the update shows whether the expert rules let the steady blink
    // return.
    f.blinks->stop_all();
    f.h.scene->update(1.0f);
    EXPECT_EQ(f.blinks->shown_count(), 0u);
}

TEST(Blinks, SavedFormIsTheVersionAndTheBase)
{
    BlinkFixture f;
    // Eight bytes: version 1, then the base's four zero bytes. The timer and the steady map are
    // not saved.
    EXPECT_EQ(hex(saved(*f.blinks)), "0100000000000000");
    bool good = false;
    load_from(*f.blinks, unhex("01000000 00000000"), &good);
    EXPECT_TRUE(good);
    // An unknown version throws, while a form that is merely too short clears the flag and throws
    // nothing. Callers have to handle both.
    EXPECT_THROW(load_from(*f.blinks, unhex("02000000 00000000")), tovak::io::IOVersionException);
    load_from(*f.blinks, unhex("01000000 0000"), &good);
    EXPECT_FALSE(good);
}

TEST(Blinks, EnableBlinkSwitchesSingleObjectsAndTheSteadyMapTakesThemLater)
{
    BlinkFixture f;
    auto plain = f.object("plain", 0);
    auto lamp = f.object("lamp", 0);
    f.h.add_and_start(f.blinks);
    EXPECT_TRUE(f.blinks->object_blinks("lamp"));
    EXPECT_FALSE(f.blinks->object_blinks("plain"));
    EXPECT_FALSE(f.blinks->object_blinks("nothing"));

    // Switched off before the map is built: the map does not take it; switched on again it does.
    f.act("enable_blink", {{"object_name", "lamp; nothing"}, {"enable", "false"}});
    EXPECT_FALSE(f.blinks->object_blinks("lamp"));
    f.h.scene->update(0.1f); // the map is built on the second update after attach
    EXPECT_EQ(f.blinks->steady_count(), 0u);
    f.act("enable_blink", {{"object_name", "lamp"}, {"enable", "true"}});
    // With the map already built, switching the object on enters it right away. Its animation
    // still waits for the next update.
    EXPECT_EQ(f.blinks->steady_count(), 1u);
    f.h.scene->update(0.1f);
    EXPECT_EQ(f.blinks->shown_count(), 1u);
    // Hidden, its animation goes at once; shown again, it comes back.
    lamp->hide();
    f.h.scene->update(0.1f);
    EXPECT_EQ(f.blinks->shown_count(), 0u);
    lamp->set_visible(true);
    f.h.scene->update(0.1f);
    EXPECT_EQ(f.blinks->shown_count(), 1u);
    f.act("enable_blink", {{"object_name", "plain"}}); // without "enable": ignored
    EXPECT_FALSE(f.blinks->object_blinks("plain"));
}
