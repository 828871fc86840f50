// The title's interface panel over a game of a bare session: its 3-D mirror and game-menu buttons
// go onto control layer 1 through "attach_control" (the mirror at its "deep_level"), a new game
// makes a new mirror button, no game none; the mirror's click runs its action list with the
// current scene, and nothing without one.
#include "titles/velmora/VLGame.h"
#include "titles/velmora/VLGameScreen.h"
#include "titles/velmora/VLInterfaceControl.h"

#include "game/engine/actions/ActionLists.h"
#include "game/logic/Actions.h"
#include "game/logic/GameSession.h"

#include "tovak/popcap/gui/Animation3D.h"

#include "support/title/TitleFakes.h"
#include "tests/tovak/popcap/gui/PropertyManagers.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace tovak::popcap_game;

// Copies the fields out of a dispatched action, which the watcher gets only by reference. The
// control is kept as a bare pointer and is only compared by identity with the panel's buttons.
struct Attached {
    tovak::popcap::Control* control;
    int layer, priority;
};

class TitlePanel : public guitest::PropertyFilesTest {
protected:
    // Must run before start(), whose markup names open_mirror_room as a custom action. The readers
    // are not part of the fixture, so TearDown clears them for the next test.
    void SetUp() override { velmora::register_mirror_room_actions(); }
    void TearDown() override
    {
        session.detach_game();
        kr_engine::clear_custom_action_readers();
        PropertyFilesTest::TearDown();
    }
    // The attributes are spliced unescaped into the mirror's start tag, so they must be
    // well-formed XML. The menu's markup is the same in every test.
    void start(const std::string& mirror_attributes)
    {
        install("<root/>", R"(<root><gui><interface><mirror )" + mirror_attributes +
                               R"(><actions actions="open_mirror_room"><open_mirror_room/></actions></mirror>
                               <menu position="904; 724" dimensions="96; 32"/></interface></gui></root>)");
        game->enter("forest");
        session.attach_game(game, false);
        // Registered last, so a test sees just the attachments made after start(); the panel must
        // therefore get its game after this call.
        watch.add(logic::actions::attach_control(), [this](const logic::BaseAction& a) {
            // The cast is unchecked and relies on the watcher being registered for attach_control
            // actions alone.
            const auto& attach = static_cast<const AttachControlAction&>(a);
            attached.push_back({attach.control, attach.host, attach.order});
        });
    }

    logic::BaseGameSession session;
    std::shared_ptr<titletest::FakeTitleGame> game = std::make_shared<titletest::FakeTitleGame>();
    // Declared after the session because it holds the address of the session's dispatcher: it is
    // built after the session and destroyed before it.
    logic::PacketActionRegistrator watch{&session.actions_dispatcher()};
    std::vector<Attached> attached;
    titletest::RecordingRunner runner;
};

TEST_F(TitlePanel, BothButtonsGoOntoLayerOneAtTheirPriorities)
{
    start(R"(position="964; 124" dimensions="48; 64")");
    velmora::VLInterfaceControl panel;
    EXPECT_FALSE(panel.mirror_button()) << "no game, no mirror button";
    panel.set_game(game.get());
    ASSERT_TRUE(panel.mirror_button() && panel.menu_button());
    EXPECT_TRUE(dynamic_cast<tovak::popcap::Animation3dButtonProp*>(panel.menu_button().get()));
    // Stops the test here if the count is wrong, as the lines below index the list. The menu
    // button comes first, the mirror second.
    ASSERT_EQ(attached.size(), 2u);
    EXPECT_EQ(attached[0].control, panel.menu_button().get());
    EXPECT_EQ(attached[0].layer, 1);
    EXPECT_EQ(attached[0].priority, 2);
    EXPECT_EQ(attached[1].control, panel.mirror_button().get());
    EXPECT_EQ(attached[1].layer, 1);
    EXPECT_EQ(attached[1].priority, 2) << "without a deep level, as the menu button";

    // Another game: a new mirror button, attached again.
    const tovak::popcap::Animation3dButtonProp* first = panel.mirror_button().get();
    // Emptied so that the indices count from the second set_game. That call passes the same game
    // pointer, so the panel has to rebuild its buttons even when the pointer is unchanged.
    attached.clear();
    panel.set_game(game.get());
    ASSERT_TRUE(panel.mirror_button());
    EXPECT_NE(panel.mirror_button().get(), first);
    ASSERT_EQ(attached.size(), 2u);
    EXPECT_EQ(attached[1].control, panel.mirror_button().get());

    panel.set_game(nullptr);
    EXPECT_FALSE(panel.mirror_button());
    EXPECT_FALSE(panel.menu_button());
}

TEST_F(TitlePanel, TheMirrorsDeepLevelOrdersItAndItsClickRunsItsActionsWithTheScene)
{
    start(R"(position="964; 124" dimensions="48; 64" deep_level="5")");
    velmora::VLInterfaceControl panel;
    panel.set_game(game.get());
    ASSERT_EQ(attached.size(), 2u);
    // The mirror's deep_level of 5 arrives as its priority, where the test without that attribute
    // gets 2.
    EXPECT_EQ(attached[1].priority, 5);

    panel.mirror_button()->on_click();
    ASSERT_EQ(runner.ran().size(), 1u);
    EXPECT_EQ(runner.ran()[0].name, "open_mirror_room");
    EXPECT_EQ(runner.ran()[0].scene, "forest");
    const auto& values = runner.ran()[0].values; // with the shared options the reader adds
    // Looked up by name, since the added options leave neither the count nor the position fixed.
    // The markup gives the action no attributes, so this value does not come from there.
    const auto room =
        std::find_if(values.begin(), values.end(), [](const auto& v) { return v.first == "mirror_room_name"; });
    ASSERT_NE(room, values.end());
    EXPECT_EQ(room->second, "mirror_room");

    // The panel is not given the game again, so the click has to look up the scene when it
    // happens. The runner is cleared so that the first click's run is not counted.
    game->enter("");
    runner.ran().clear();
    panel.mirror_button()->on_click();
    EXPECT_TRUE(runner.ran().empty()) << "no current scene: nothing";
}

} // namespace
