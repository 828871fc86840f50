// The title's hint and skip buttons on the demo's built packages: the charging tips take the
// demo's charging animations and build their tooltip from its node and font; the skip button shows
// once the block's time is up; the buttons find their pictures and the star its animations.
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/hints/HintRenderables.h"
#include "game/gui/base/ButtonWithSpots.h"
#include "game/play/hints/Ferrowick3HintGameObjectControl.h"
#include "game/play/hints/HintGameObject.h"
#include "game/play/hints/TimeLeftTipButton.h"
#include "game/render/Animation3DRenderable.h"
#include "game/render/ImageRenderable.h"
#include "tests/game/logic/DemoPackages.h"
#include "tests/game/logic/DemoResources.h"
#include "tests/game/play/journal/JournalFixture.h"

#include "sexy/Image.h"
#include "tovak/popcap/gui/Events.h"
#include "tovak/popcap/gui/Input.h"

#include <gtest/gtest.h>

using namespace journaltest;

namespace {

// Puts the title's hint object into a hall fed from the demo's packages. The property texts and
// resources go in before enter(), and the object is added after it. The control is fetched with a
// dynamic cast, which gives null for another kind of control, so a test asserts it before use.
struct DemoHints : ::testing::Test {
    DemoHints()
    {
        world.load(tovak::popcap::common_property_manager_id, logictest::packaged_text("xml/properties.xml"));
        world.load("lang_property_manager_id", logictest::packaged_text("xml_en/properties_en.xml"));
        world.session.set_resources(loaded.resources);
        world.enter();
        hint = std::make_shared<kr::Ferrowick3HintGameObject>();
        world.game->add_game_object(hint);
        control = std::dynamic_pointer_cast<kr::Ferrowick3HintGameObjectControl>(hint->control());
    }
    // The object is removed by raw pointer while hint still owns it; resetting hint first would
    // pass null to remove_game_object.
    ~DemoHints() override
    {
        control.reset();
        world.game->remove_game_object(hint.get());
        hint.reset();
    }

    // Members are destroyed in reverse order, so the world goes before the loaded resources and
    // the packages declared above it.
    logictest::DemoPackages demo{"en"};
    logictest::DemoResources loaded{"en"};
    JournalWorld world;
    std::shared_ptr<kr::Ferrowick3HintGameObject> hint;
    std::shared_ptr<kr::Ferrowick3HintGameObjectControl> control;
};

bool shown(const tovak::popcap::Control& control) { return control.is_visible(); }

} // namespace

TEST_F(DemoHints, TheSkipTipChargesWithTheDemosAnimationAndTooltip)
{
    ASSERT_TRUE(demo.mounted());
    ASSERT_TRUE(control);
    EXPECT_EQ(hint->charge_time(), 30);
    // A block of 30 s with 6 s gone is 6 / 30 = 0.2 charged and has 24 s left. update(0) then lets
    // the control take up the new state without moving time on.
    world.hall->skipable_blocks().enter("hall_search", 30);
    world.hall->skipable_blocks().update(6);
    control->update(0);
    ASSERT_TRUE(shown(*control->skip_tip()));
    // With a length of 1 the animation's time equals the charged fraction, hence 0.2 below.
    EXPECT_FLOAT_EQ(control->skip_tip()->current_length(), 1) << "the demo's charging animation";
    EXPECT_NEAR(control->skip_tip()->time(), 0.2f, 1e-4f);
    EXPECT_FLOAT_EQ(control->skip_tip()->time_left(), 24);
    EXPECT_EQ(control->skip_tip()->position(), (tovak::math::Point2<int>(0, 0)));

    // Pointed at, the tip shows "0:25" in the tooltip's frame.
    tovak::popcap::Input input;
    // The event carries screen coordinates, so the pointer is placed 48 pixels in from the tip's
    // absolute corner, not from its position() inside the parent.
    const tovak::math::Point2<int> at = control->skip_tip()->absolute_position();
    input.set_cursor_position({at.x() + 48, at.y() + 48});
    control->skip_tip()->process_event(tovak::popcap::PositionEvent(input, 0, 0));
    ASSERT_TRUE(control->skip_tip()->tooltip_renderable());
    ASSERT_TRUE(control->skip_tip()->tooltip_renderable()->image());
    EXPECT_GT(control->skip_tip()->tooltip_renderable()->image()->GetWidth(), 16);
    // The pattern is what can be checked as text here; the tooltip itself is a finished picture.
    EXPECT_EQ(tovak::popcap::Skin::instance()->value("root/screens/game/@charge_skip"), L"%min%:%sec%");

    // 6 + 24 reaches the block's 30 s, so the tip gives way to the button.
    world.hall->skipable_blocks().update(24);
    control->update(0);
    EXPECT_TRUE(shown(*control->skip_button()));
    EXPECT_FALSE(shown(*control->skip_tip()));
}

TEST_F(DemoHints, TheButtonsFindTheirPicturesAndTheStarItsAnimations)
{
    ASSERT_TRUE(demo.mounted());
    EXPECT_TRUE(loaded.resources->image("interface/hint_normal"));
    EXPECT_TRUE(loaded.resources->image("interface/skip_normal"));
    // The highlight over a target of the item in hand has its picture, so it lives its 0.35 s.
    kr::ItemInHandTargetHintRenderable target_hint(0.35f, tovak::math::Point2<int>(300, 200), loaded.resources.get());
    EXPECT_FALSE(target_hint.is_dead());
    // 0.2 s is still short of the 0.35 s life, so the hint has to be alive on both checks.
    target_hint.update(0.2f);
    EXPECT_FALSE(target_hint.is_dead());
    kr::Ferrowick3DoubleHintRenderable star;
    star.set_target_position(tovak::math::Point2<int>(300, 200));
    star.load_animations(*loaded.resources);
    ASSERT_TRUE(star.has_pointer());
    EXPECT_GT(star.hint_player()->length(), 0);
    EXPECT_GT(star.star_player()->length(), 0);
    ASSERT_TRUE(star.second_player());
    // Ten steps of 0.05 s give the star half a second of flight in which to leave a trail.
    for (int i = 0; i < 10; ++i)
        star.update(0.05f);
    EXPECT_FALSE(star.trail().empty()) << "the trail animation is there";
}

TEST_F(DemoHints, TheChargedEffectPlaysOnceWhenTheButtonComesBack)
{
    ASSERT_TRUE(demo.mounted());
    // This update settles the button as shown, so a later appearance counts as a comeback.
    control->update(0);
    EXPECT_TRUE(shown(*control->hint_button()));
    EXPECT_TRUE(world.renderables.empty()) << "not on the first update";
    // A tenth missing is enough to swap the button for the tip; giving it back makes the battery
    // full again.
    hint->add_charge(-0.1f);
    control->update(0);
    EXPECT_TRUE(shown(*control->hint_tip()));
    control->update(0);
    EXPECT_TRUE(world.renderables.empty());
    hint->add_charge(0.1f);
    // Two updates follow the recharge, and exactly one effect may come of them: the button staying
    // up must not raise a second.
    control->update(0);
    control->update(0);
    ASSERT_EQ(world.renderables.size(), 1u);
    EXPECT_EQ(world.renderables[0].layer, 1);
    EXPECT_EQ(world.renderables[0].order, 0);
}
