// The title's own game on the demo's built packages, headless: a new game is the title's game in
// the hall, with the mirror and game-menu buttons and the task scroll on the in-game screen's
// control layer 1; the scroll opens with the hall's task (tests/data/golden/title_hall_scroll_open.png:
// the hall, the open scroll with its text, the two buttons); the mirror button takes the player to
// the mirror room, which a save and a load keep, and the room's great mirror leads back to the hall.
#include "titles/velmora/TitleInGameFixture.h"
#include "titles/velmora/VLGame.h"
#include "titles/velmora/VLInterfaceControl.h"
#include "titles/velmora/VLInventoryGameObject.h"
#include "titles/velmora/VLMainMenu.h"
#include "titles/velmora/VLTasksGameObject.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/logic/GameSession.h"

#include "support/GoldenPicture.h"
#include "tovak/TextUsageLog.h"
#include "tovak/popcap/gui/Animation3D.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace tovak::popcap_game;

class TitleMirrorRoom : public titletest::TitleInGame {
protected:
    TitleMirrorRoom() : TitleInGame(1280, 768, true) {}
    void SetUp() override
    {
        TitleInGame::SetUp();
        // The game's frames take the window's eighth of a second (the headless loop gives none).
        app->mUpdateDuration = window->update_interval_ms();
        velmora::register_mirror_room_actions();
        tovak::TextUsageLog::instance().set_enabled(true);
    }
    void TearDown() override
    {
        tovak::TextUsageLog::instance().set_enabled(false);
        TitleInGame::TearDown();
    }
    void click(int x, int y)
    {
        app->mWidgetManager->MouseMove(x, y);
        app->mWidgetManager->MouseDown(x, y, 1);
        app->mWidgetManager->MouseUp(x, y, 1);
        frame();
    }
    std::string scene_name() const
    {
        const auto scene = game ? game->current_scene() : nullptr;
        return scene ? scene->name() : std::string();
    }
    // Frames until the scene of the name is current and no change runs; false after 80.
    bool frames_until_in(const std::string& name)
    {
        for (int i = 0; i < 80; ++i) {
            if (scene_name() == name && !game->scene_change_active())
                return true;
            frame();
        }
        return false;
    }
    template <class T>
    std::vector<std::shared_ptr<T>> objects_of_game() const
    {
        std::vector<std::shared_ptr<T>> found;
        for (size_t i = 0; i < game->game_objects_count(); ++i)
            if (auto object = std::dynamic_pointer_cast<T>(game->game_object_at(unsigned(i))))
                found.push_back(object);
        return found;
    }

    std::shared_ptr<velmora::VLGame> game;
};

TEST_F(TitleMirrorRoom, ANewGameShowsTheScrollAndTheMirrorLeadsToTheRoomAndBack)
{
    // What the main menu makes for a new game.
    {
        velmora::VLMainMenu menu(*system);
        const std::shared_ptr<logic::BaseGame> first = menu.make_game(), second = menu.make_game();
        game = std::dynamic_pointer_cast<velmora::VLGame>(first);
        ASSERT_TRUE(game);
        EXPECT_TRUE(std::dynamic_pointer_cast<velmora::VLGame>(second));
        EXPECT_NE(first, second);
    }
    ASSERT_TRUE(velmora::start_demo_game(*system, "main", game));
    frame();
    ASSERT_EQ(scene_name(), "hall");

    // The game's own objects, made once its scenario was read.
    const auto inventories = objects_of_game<velmora::VLInventoryGameObject>();
    ASSERT_EQ(inventories.size(), 1u);
    EXPECT_EQ(inventories[0]->open_count(), 1);
    EXPECT_EQ(objects_of_game<velmora::VLTasksGameObject>().size(), 1u);
    bool hint = false;
    for (size_t i = 0; i < game->game_objects_count(); ++i)
        hint |= std::string(game->game_object_at(unsigned(i))->class_name()) ==
                "class tovak::popcap_game::kr_engine::Ferrowick3HintGameObject";
    EXPECT_TRUE(hint);

    // Layer 1 holds the two buttons and the scroll, none of them inside the panel.
    auto* screen = dynamic_cast<velmora::VLGameScreen*>(system->game_screen().get());
    ASSERT_TRUE(screen);
    auto* panel = dynamic_cast<velmora::VLInterfaceControl*>(screen->interface_control().get());
    ASSERT_TRUE(panel);
    tovak::popcap::Control* layer = panel->parent(); // the controls layer, layer 1
    ASSERT_TRUE(layer && panel->mirror_button() && panel->menu_button());
    EXPECT_EQ(panel->mirror_button()->parent(), layer);
    EXPECT_EQ(panel->menu_button()->parent(), layer);
    auto tasks = objects_of_game<velmora::VLTasksGameObject>().front();
    auto* scroll = dynamic_cast<velmora::VLTasksControl*>(tasks->control().get());
    ASSERT_TRUE(scroll);
    EXPECT_EQ(scroll->parent(), layer);

    // The hall's task opens the scroll with its English text; the picture once it is open.
    int frames_to_open = 0;
    while (scroll->state() != velmora::VLTasksControl::opened && frames_to_open < 40) {
        frame();
        ++frames_to_open;
    }
    ASSERT_EQ(scroll->state(), velmora::VLTasksControl::opened);
    EXPECT_EQ(tasks->active_tasks(), (std::vector<std::string>{"open_chest", "find_key"})); // the later one shows
    EXPECT_TRUE(tovak::TextUsageLog::instance().texts().count(L"Find the key to the door."));
    EXPECT_TRUE(scroll->player()->texture_override(velmora::VLTasksControl::text_texture));
    std::vector<uint32_t> shown = picture();
    testsupport::expect_matches_reference(shown, width, height, "title_hall_scroll_open");

    // The mirror button opens the mirror room.
    const tovak::math::Point2<int> corner = panel->mirror_button()->absolute_position();
    click(corner.x() + panel->mirror_button()->dimensions().width() / 2,
          corner.y() + panel->mirror_button()->dimensions().height() / 2);
    ASSERT_TRUE(frames_until_in("mirror_room")) << "in " << scene_name();
    EXPECT_EQ(game->return_scene(), "hall");

    // Saved there and loaded, the game is in the mirror room and knows the way back.
    auto* session = dynamic_cast<kr_engine::KestrelRoadGameSession*>(system->game_session().get());
    ASSERT_TRUE(session);
    ASSERT_TRUE(session->save_game(game, session->user(), false));
    {
        auto loaded = std::dynamic_pointer_cast<velmora::VLGame>(session->load_game("main", session->user(), false));
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->return_scene(), "hall");
        const auto in = loaded->current_scene() ? loaded->current_scene() : loaded->next_scene();
        ASSERT_TRUE(in);
        EXPECT_EQ(in->name(), "mirror_room");
    }

    // The room's great mirror (480, 110 and 320 × 460 in the scene) leads back to the hall.
    frames(16); // until the scene takes input
    click(480 + 160, 110 + 230);
    ASSERT_TRUE(frames_until_in("hall")) << "in " << scene_name();
    EXPECT_EQ(game->return_scene(), "");
}

} // namespace
