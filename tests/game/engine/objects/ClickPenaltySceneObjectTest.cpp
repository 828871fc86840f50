/*
 * Counts presses that hit nothing useful and checks the penalty that follows too many of them: the
 * scene is locked, the cursor is hidden and a fog animation plays until input comes back.
 * PenaltyFixture sends presses as events through the dispatcher and logs the cursors that are set
 * in answer. PenaltyServices supplies the judgement whether a press was useful. The count falls
 * again with useful presses and with quiet time, and a running penalty can end by the fog's end, a
 * scene change or a detach.
 */
#include "game/engine/objects/ClickPenaltySceneObject.h"
#include "game/engine/objects/MaterialSceneObject.h"

#include "game/logic/ActionNames.h"

#include "support/engine/objects/ObjectsHarness.h"

#include "tovak/Exception.h"

#include <gtest/gtest.h>

using namespace objectstest;

namespace {

// A press on the exit is useful; the lamp's state actions are runnable.
class PenaltyServices : public ClickPenaltyServices {
public:
    bool press_is_useful_anyway(logic::BaseScene&) override { return on_exit; }
    // A verdict of 1 makes the press a miss. With -1 the verdict stays open and
    // has_runnable_action() decides: the lamp is useful, the wall is a miss.
    int object_verdict(logic::BaseScene&, MaterialSceneObject& object) override
    {
        return object.name() == "closed_box" ? 1 : -1;
    }
    bool has_runnable_action(logic::BaseScene&, MaterialSceneObject& object) override
    {
        return object.name() == "lamp";
    }
    bool on_exit = false;
};

struct PenaltyFixture {
    // The common text carries the penalty settings; the empty default leaves the object's built-in
    // limit in force, where the fifth counted miss starts the penalty.
    explicit PenaltyFixture(const std::string& common = "<root/>")
        : h("<root><scenes><s1><objects><lamp><actions actions=\"a\"><a/></actions></lamp></objects></s1></scenes>"
            "</root>",
            "s1", common)
    {
        // The services are installed for the whole process, so they go in before the penalty
        // object starts, and the destructor takes them out again for the next test.
        ClickPenaltyServices::install(services);
        // The fog's length sets how long a penalty lasts: one second here.
        h.scene->resources->animations["game/click_penalty_overed_fog"] = square_animation(1.0f, false);
        h.scene->resources->animations["game/click_penalty_cursor_dissapear"] = square_animation(0.5f, false);
        h.add_and_start(lamp);
        h.add_and_start(wall);
        h.add_and_start(penalty);
        cursors = std::make_unique<logic::PacketActionRegistrator>(&h.dispatcher());
        cursors->add(logic::actions::set_cursor(), [this](const logic::BaseAction& a) {
            // The cast holds because this handler is registered for the set_cursor id alone. It
            // captures the fixture's address, so a fixture must stay where it was built.
            cursor_log.push_back(static_cast<const SetCursorEvent&>(a).cursor);
        });
    }
    ~PenaltyFixture() { ClickPenaltyServices::install(nullptr); }
    void press(const std::shared_ptr<MaterialSceneObject>& object)
    {
        h.dispatcher().dispatch(logic::GameEvent(ids::lb_down, object));
    }
    void custom(const std::string& name, const std::string& enable = "")
    {
        NamedProperties record{tovak::BasicStrDup(name)};
        // An empty argument leaves the key out altogether, which the object treats differently
        // from "false": the switch then stays as it was.
        if (!enable.empty())
            record.set_text(tovak::BasicStrDup("enable"), enable);
        h.dispatcher().dispatch(logic::CustomActionEvent(record));
    }

    std::shared_ptr<PenaltyServices> services = std::make_shared<PenaltyServices>();
    Harness h;
    std::shared_ptr<MaterialSceneObject> lamp = std::make_shared<MaterialSceneObject>("lamp", 0);
    std::shared_ptr<MaterialSceneObject> wall = std::make_shared<MaterialSceneObject>("wall", 0);
    std::shared_ptr<ClickPenaltySceneObject> penalty = std::make_shared<ClickPenaltySceneObject>();
    std::unique_ptr<logic::PacketActionRegistrator> cursors;
    std::vector<std::string> cursor_log;
};

} // namespace

TEST(ClickPenalty, FiveQuickMissesStartThePenaltyAndUsefulPressesOrTimeForgiveOne)
{
    PenaltyFixture f;
    // Forgets renderables added during the set-up, so the fog will be the first entry.
    f.h.screen->added.clear();
    for (int i = 0; i < 4; ++i)
        f.press(f.wall);
    f.press(f.lamp); // useful: one forgiven
    EXPECT_EQ(f.penalty->miss_clicks(), 3u);
    f.services->on_exit = true;
    f.press(f.wall); // on an exit nothing counts
    f.services->on_exit = false;
    // The press on the exit also forgave one: four misses, 3 after the lamp, 2 after the exit. The
    // next two bring the count back to 4, which still starts nothing.
    EXPECT_EQ(f.penalty->miss_clicks(), 2u);
    f.press(f.wall);
    f.press(f.wall);
    EXPECT_TRUE(f.h.screen->added.empty());
    f.press(f.wall);
    ASSERT_TRUE(f.penalty->penalty_running());
    // Starting the penalty uses up the misses, so the count begins anew afterwards.
    EXPECT_EQ(f.penalty->miss_clicks(), 0u);
    EXPECT_EQ(f.h.scene->locks[0], 1);
    EXPECT_EQ(f.cursor_log, std::vector<std::string>{"none"});
    ASSERT_EQ(f.h.screen->added.size(), 1u);
    EXPECT_EQ(f.h.screen->added[0].layer, 2);
    EXPECT_EQ(f.h.screen->added[0].order, 0);

    // The fog plays for a second, then input and cursor come back.
    f.h.screen->added[0].renderable->update(1.1f);
    // The fog has ended by itself, but the penalty notices that at its next update and gives back
    // lock and cursor then.
    f.h.scene->update(0.1f);
    EXPECT_FALSE(f.penalty->penalty_running());
    EXPECT_EQ(f.h.scene->locks[0], 0);
    EXPECT_EQ(f.cursor_log, (std::vector<std::string>{"none", "normal"}));

    // Four misses and six quiet seconds leave three.
    for (int i = 0; i < 4; ++i)
        f.press(f.wall);
    // A quiet spell of this length takes off a single miss, not the whole count.
    f.h.scene->update(6.0f);
    EXPECT_EQ(f.penalty->miss_clicks(), 3u);
    // A container's own verdict holds.
    auto box = std::make_shared<MaterialSceneObject>("closed_box", 0);
    // The box is not even in the scene; the verdict of 1 for its name is enough to count the
    // press, from 3 to 4.
    f.press(box);
    EXPECT_EQ(f.penalty->miss_clicks(), 4u);
}

TEST(ClickPenalty, SettingsSwitchAndEndingsOfARunningPenalty)
{
    // With a limit of 0 the very first miss starts the penalty, which keeps the steps below short.
    PenaltyFixture f("<root><common><click_penalty max_miss_clicks=\"0\"/></common></root>");
    EXPECT_EQ(f.penalty->max_miss_clicks(), 0u);
    f.press(f.wall);
    ASSERT_TRUE(f.penalty->penalty_running());
    f.custom("enable_miss_click_penalty", "false"); // stops counting, keeps the running one
    EXPECT_TRUE(f.penalty->penalty_running());
    f.custom("change_scene");
    EXPECT_FALSE(f.penalty->penalty_running());
    EXPECT_EQ(f.h.scene->locks[0], 0);
    // Counting is still switched off, so even a limit of 0 starts nothing.
    f.press(f.wall);
    EXPECT_FALSE(f.penalty->penalty_running());
    f.custom("enable_miss_click_penalty"); // no "enable": nothing changes
    EXPECT_FALSE(f.penalty->enabled());
    // The form is the version, a 4-byte word and the enabled flag as its last byte; version 0 ends
    // before that flag.
    EXPECT_EQ(hex(saved(*f.penalty)), "010000000000000000");

    // Leaving the scene otherwise ends a running penalty too.
    f.custom("enable_miss_click_penalty", "true");
    f.press(f.wall);
    ASSERT_TRUE(f.penalty->penalty_running());
    // Goes round the action path: the detach itself must release the lock and restore the cursor,
    // or the scene would stay blocked.
    f.penalty->detach();
    EXPECT_FALSE(f.penalty->penalty_running());
    EXPECT_EQ(f.h.scene->locks[0], 0);
    EXPECT_EQ(f.cursor_log.back(), "normal");

    auto back = std::make_shared<ClickPenaltySceneObject>();
    bool good = false;
    load_from(*back, unhex("01000000 00000000 00"), &good);
    EXPECT_TRUE(good);
    EXPECT_FALSE(back->enabled());
    load_from(*back, unhex("00000000 00000000"), &good); // version 0 keeps the default
    EXPECT_TRUE(good);
    // An unknown newer version throws instead of merely clearing the success flag.
    EXPECT_THROW(load_from(*back, unhex("02000000 00000000 01")), tovak::io::IOVersionException);
}

TEST(ClickPenalty, WithoutAFogAnimationNoPenaltyStarts)
{
    PenaltyFixture f("<root><common><click_penalty max_miss_clicks=\"1\"/></common></root>");
    // Removed after the objects have started, so the lookup fails at the moment of the press.
    // Neither lock nor cursor may change then, since no fog would ever end and undo them.
    f.h.scene->resources->animations.clear();
    f.press(f.wall);
    EXPECT_FALSE(f.penalty->penalty_running());
    EXPECT_EQ(f.h.scene->locks[0], 0);
    EXPECT_TRUE(f.cursor_log.empty());
}
