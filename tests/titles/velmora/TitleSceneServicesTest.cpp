// What the program's start-up gives the hall's scene from the layers around it: the developer's
// overlay of input masks rebuilt when the hook leaves the hand and telling the hook in hand by the
// scene's hand; exits reported only while the in-game screen is shown; a scene's mini-game starter
// running the actions its definition lists.
#include "titles/velmora/TitleInGameFixture.h"

#include "game/engine/objects/MaterialObjectInputMaskRenderable.h"
#include "game/engine/objects/MiniGameSceneObjects.h"
#include "game/engine/objects/ObjectInHandSceneObject.h"
#include "game/logic/ActionNames.h"
#include "game/logic/MiniGameStarter.h"

#include <gtest/gtest.h>

#include <set>

namespace kr = tovak::popcap_game::kr_engine;
namespace logic = tovak::popcap_game::logic;
namespace ids = tovak::popcap_game::ids;

namespace {

class TitleHallServices : public titletest::TitleInGamePlay {
protected:
    void SetUp() override
    {
        TitleInGamePlay::SetUp();
        std::shared_ptr<logic::BaseGame> started;
        ASSERT_TRUE(start_at_the_hall(started));
        game = std::dynamic_pointer_cast<kr::Ferrowick3Game>(started);
        ASSERT_TRUE(game && settled_in("hall"));
        hall = scene();
        handler = dynamic_cast<kr::KestrelRoadSceneInputHandler*>(hall->input_handler().get());
        ASSERT_TRUE(handler);
    }
    // The overlay's renderables, or none while it is off.
    std::set<tovak::popcap_game::BaseRenderable*> overlay() const
    {
        std::set<tovak::popcap_game::BaseRenderable*> out;
        if (const auto& connections = hall->input_mask_connections()) {
            kr::EventConnections::Renderables shown;
            connections->renderables(shown);
            for (const auto& r : shown)
                out.insert(r.get());
        }
        return out;
    }

    std::shared_ptr<kr::KestrelRoadScene> hall;
    kr::KestrelRoadSceneInputHandler* handler = nullptr;
};

} // namespace

TEST_F(TitleHallServices, TheInputMaskOverlayIsRebuiltWhenTheHookLeavesTheHand)
{
    auto hook = kr::find_scene_object<kr::ObjectInHandSceneObject>(*hall, "hook");
    ASSERT_TRUE(hook);
    system->game_session()->actions_dispatcher().dispatch(logic::BaseAction(ids::draw_input_masks));
    ASSERT_FALSE(overlay().empty()) << "the hall's objects have masks";
    const size_t masks = overlay().size();

    handler->take_object_into_hand(hook, false);
    const auto carried = overlay();
    EXPECT_EQ(carried.size(), masks);
    handler->drop_object_in_hand(false);
    const auto dropped = overlay();
    EXPECT_EQ(dropped.size(), masks);
    for (auto* renderable : dropped)
        EXPECT_EQ(carried.count(renderable), 0u) << "made anew for the states after the carry";
}

TEST_F(TitleHallServices, TheHooksMaskFollowsTheHandNotItsRenderLayer)
{
    auto hook = kr::find_scene_object<kr::ObjectInHandSceneObject>(*hall, "hook");
    ASSERT_TRUE(hook && hook->renderable());
    kr::MaterialObjectInputMaskRenderable mask(hook);
    const int level = hook->renderable()->deep_level();

    // Drawn above the interface yet lying in the scene: one level above the object, at its place.
    hook->set_render_layer(1);
    mask.update(0.f);
    EXPECT_EQ(mask.deep_level(), level + 1);

    handler->take_object_into_hand(hook, false);
    mask.update(0.f);
    EXPECT_EQ(mask.deep_level(), hook->renderable()->deep_level()) << "in the hand: the renderable's own level";
    handler->drop_object_in_hand(false);
}

TEST_F(TitleHallServices, ExitsAreReportedOnlyWhileTheInGameScreenIsShown)
{
    // The hall's way to the attic, at the top of the stairs, open once the key has unlocked the door.
    const tovak::math::Point2<int> way{1075, 180};
    EXPECT_EQ(handler->exit_at(way, 0), "") << "the door still locked";
    tovak::popcap_game::NamedProperties unlock{tovak::BasicStrDup(std::string("set_mark"))};
    unlock.set_text(tovak::BasicStrDup(std::string("name")), "door_unlocked");
    system->game_session()->actions_dispatcher().dispatch(logic::CustomActionEvent(unlock));
    frames(2);
    ASSERT_EQ(handler->exit_at(way, 0), "to_attic");
    tovak::popcap::Control& screen = system->game_screen()->control();
    screen.set_visible(false);
    EXPECT_EQ(handler->exit_at(way, 0), "");
    screen.set_visible(true);
    EXPECT_EQ(handler->exit_at(way, 0), "to_attic");
}

// The demo's definitions: in the cellar, "strongbox" starts the strongbox's lock; "clock_puzzle"
// is listed without actions, so its node holds nothing to start.
TEST_F(TitleHallServices, TheCellarsMiniGameStarterStartsTheStrongboxsLockAsItsDefinitionSays)
{
    ASSERT_TRUE(change_scene_to(*game, "cellar"));
    auto cellar = scene();
    kr::MiniGameStarter starter(*cellar, system->game_session()->actions_dispatcher());
    auto start = [&](const char* name) {
        tovak::popcap_game::NamedProperties command{tovak::BasicStrDup(std::string("minigame_starter"))};
        command.set_text(tovak::BasicStrDup(std::string("name")), name);
        system->game_session()->actions_dispatcher().dispatch(logic::CustomActionEvent(command));
        frames(4);
    };
    start("clock_puzzle");
    EXPECT_FALSE(starter.has_entry("clock_puzzle"));
    EXPECT_FALSE(cellar->mini_game());

    start("strongbox");
    ASSERT_TRUE(starter.has_entry("strongbox"));
    EXPECT_FALSE(starter.actions("strongbox")->empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<kr::InventoryItemLockMiniGameSceneObject>(cellar->mini_game()))
        << "the box shows its lock";
}
