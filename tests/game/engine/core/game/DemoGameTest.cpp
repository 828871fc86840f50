#include "game/engine/core/game/KestrelRoadGame.h"

#include "game/engine/core/data/LevelData.h"
#include "game/engine/core/data/LevelFiles.h"

#include "properties/popcap/PropertyManagerSelecter.h"

#include "support/TestSupport.h"
#include "support/engine/game/StandInScenes.h"
#include "tests/game/logic/DemoPackages.h"

#include <gtest/gtest.h>

using namespace tovak::popcap_game::kr_engine;
using tovak::popcap::PropertyManagerSelecter;

// The sample game played from its packages: the level set begins at the hall, the game is saved
// with the hall pending and comes back with it, and the demo scenes' links lead through all three.
TEST(DemoGame, BeginsSavesAndLoadsTheSampleLevelSet)
{
    logictest::DemoPackages demo;
    ASSERT_TRUE(demo.mounted());
    auto selecter = std::make_shared<PropertyManagerSelecter>();
    PropertyManagerSelecter::set_instance(selecter);

    auto game = std::make_shared<enginetest::StandInGame>();
    ASSERT_TRUE(game->init("kr_engine"));
    EXPECT_EQ(game->level_set_name(), "kr_engine");
    // Outside design mode: the inventory, the hint object and the zoomed content factory.
    ASSERT_EQ(game->game_objects_count(), 3u);
    EXPECT_TRUE(find_game_object<InventoryGameObject>(*game));
    EXPECT_TRUE(find_game_object<HintGameObject>(*game));
    EXPECT_TRUE(find_game_object<ZoomedContentFactory>(*game));
    EXPECT_EQ(game->object_lookup().hint(), find_game_object<HintGameObject>(*game));
    ASSERT_TRUE(game->select_start_scene("hall"));
    ASSERT_TRUE(game->next_scene());
    EXPECT_EQ(game->next_scene()->name(), "hall");

    for (const std::string& scene : game->scenario()->scene_order()) {
        level_files(scene);
        auto built = game->new_scene(scene);
        ASSERT_TRUE(built) << scene;
        std::set<std::string> neighbours;
        neighbour_scene_names(*built, neighbours);
        for (const std::string& next : neighbours)
            game->add_scene_link(scene, next);
    }
    std::list<std::string> route;
    ASSERT_TRUE(KestrelRoadGameScenario::find_scene_route("hall", "cellar", game->scene_links(), route));
    EXPECT_EQ(route, (std::list<std::string>{"hall", "attic", "cellar"}));

    testsupport::TempDir profiles;
    KestrelRoadGameSession session(profiles.path());
    auto user = std::make_shared<tovak::popcap_game::logic::User>(u"Tester", "1");
    ASSERT_TRUE(session.save_game(game, user, false));
    unregister_level_file("hall");
    ASSERT_FALSE(selecter->manager("hall"));

    auto loaded = std::dynamic_pointer_cast<KestrelRoadGame>(session.load_game("kr_engine", user, false));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->level_set_name(), "kr_engine");
    ASSERT_TRUE(loaded->next_scene());
    EXPECT_EQ(loaded->next_scene()->name(), "hall");
    EXPECT_FALSE(loaded->current_scene());
    EXPECT_TRUE(selecter->manager("hall"));
    EXPECT_EQ(loaded->game_objects_count(), 3u);
    EXPECT_EQ(loaded->scene_links(), game->scene_links());
    EXPECT_TRUE(loaded->scenario()); // made anew from the scenario file
    loaded->remove_game_objects();
    EXPECT_EQ(loaded->game_objects_count(), 0u);
    PropertyManagerSelecter::set_instance(nullptr);
}
