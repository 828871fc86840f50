/*
 * Checks the lists of values offered for editing, the order of scene objects, the inventory
 * preview and a scene loaded on its own. The plain tests build what they need by hand: bare
 * scenes, or a starters' file written into an empty working folder. The fixture tests use the
 * demo's data, and several ask the same question on both sides of start(), because the answer
 * without a running game is part of what they check. After start() the played scene is the hall,
 * so whatever a test adds to it is taken out again.
 */
#include "tests/devtools/editor/EditorFixture.h"

#include "devtools/editor/StandaloneScene.h"

#include "game/engine/objects/RenderableSceneObject.h"
#include "game/engine/objects/SceneObjectOrder.h"
#include "game/engine/objects/TakeableSceneObject.h"
#include "game/engine/util/ValueSelecters.h"
#include "game/logic/GameSession.h"
#include "game/logic/ReentryGuard.h"

#include "media/Graphics3D.h"
#include "media/RTImage.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace editortest {
namespace {

TEST(EditorSelecters, ObjectTypesAndInterfaceModes)
{
    const auto types = kr::ObjectTypePropertyValueSelecter::instance();
    // One shared object: both calls return the same pointer, unlike the interface modes below,
    // where each call makes a new one.
    EXPECT_EQ(types, kr::ObjectTypePropertyValueSelecter::instance());
    ASSERT_EQ(types->count(), 16);
    EXPECT_STREQ(types->item(0), "image");
    EXPECT_STREQ(types->item(15), "text");
    EXPECT_FALSE(types->flag_a() || types->flag_b() || types->flag_c());
    try {
        // With 16 entries the last valid index is 15, so 16 is the first that must throw. The
        // failure line is reached only if item() returns, and the exact message is checked too.
        types->item(16);
        ADD_FAILURE() << "no error past the end";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "invalid vector<T> subscript");
    }

    const auto modes = std::dynamic_pointer_cast<tovak::properties::StringListPropertyValueSelecter>(
        kr::make_interface_modes_selecter());
    ASSERT_TRUE(modes);
    ASSERT_EQ(modes->count(), 5);
    EXPECT_STREQ(modes->item(0), "inventory");
    EXPECT_STREQ(modes->item(4), "inventory_item_task");
    EXPECT_TRUE(modes->flag_a());
    EXPECT_FALSE(modes->flag_b() || modes->flag_c());
    EXPECT_NE(kr::make_interface_modes_selecter(), kr::make_interface_modes_selecter());
}

// Objects of one scene by deep level; a lower scene key first ascending whatever the deep level.
TEST(EditorSelecters, SceneObjectOrder)
{
    // The scenes' render orders, 1 and 2, are the first key of the comparison; an object's own
    // level counts only between objects of the same scene.
    kr::KestrelRoadScene low("low"), high("high");
    low.set_render_order(1);
    high.set_render_order(2);
    auto three = std::make_shared<kr::RenderableSceneObject>("three", 3);
    auto five = std::make_shared<kr::RenderableSceneObject>("five", 5);
    auto deep = std::make_shared<kr::RenderableSceneObject>("deep", 100);
    low.add_object(three);
    low.add_object(five);
    high.add_object(deep);
    const kr::SceneObjectOrder ascending(true), descending(false);
    EXPECT_TRUE(ascending(three, five));
    EXPECT_FALSE(ascending(five, three));
    EXPECT_TRUE(descending(five, three));
    EXPECT_FALSE(descending(three, five));
    auto shallow = std::make_shared<kr::RenderableSceneObject>("shallow", -50);
    high.add_object(shallow);
    // Level -50 is below 5, yet shallow comes later: its scene has order 2 against 1. Descending
    // turns the scene key round as well, so shallow then comes first.
    EXPECT_TRUE(ascending(five, shallow));
    EXPECT_FALSE(ascending(shallow, five));
    EXPECT_TRUE(descending(shallow, five));
    low.remove_object(three.get());
    low.remove_object(five.get());
    high.remove_object(deep.get());
    high.remove_object(shallow.get());
}

// The starters' file on the disk, whole, cut at every length and missing: the names read in
// document order, a cut file at most what it still holds, no file none.
TEST(EditorSelecters, StarterNamesFromWholeCutAndMissingFiles)
{
    EmptyWorkingFolder working;
    // Asked before the xml folder exists, so a missing folder and file must give empty lists, not
    // an error.
    EXPECT_TRUE(kr::mini_game_starter_names().empty());
    EXPECT_TRUE(kr::mini_game_starter_entry_names("cellar").empty());
    const std::string whole = "<?xml version=\"1.0\"?><root><common><mini_game_starter>"
                              "<cellar><strongbox actions=\"start_mini_game\"/><clock/></cellar><hall><x/></hall>"
                              "</mini_game_starter></common></root>";
    std::filesystem::create_directories("xml");
    // The bound is inclusive: the first pass writes an empty file and the last the whole text, the
    // only one whose names are compared exactly.
    for (size_t length = 0; length <= whole.size(); ++length) {
        // The stream is a temporary, destroyed at the end of this statement, so the file is
        // flushed and closed before the names are read back.
        std::ofstream("xml/mini_game_starter.xml", std::ios::binary | std::ios::trunc) << whole.substr(0, length);
        const std::vector<std::string> names = kr::mini_game_starter_names();
        const std::vector<std::string> cellar = kr::mini_game_starter_entry_names("cellar");
        EXPECT_LE(names.size(), 2u) << length;
        EXPECT_LE(cellar.size(), 2u) << length;
        if (length == whole.size()) {
            EXPECT_EQ(names, (std::vector<std::string>{"cellar", "hall"}));
            EXPECT_EQ(cellar, (std::vector<std::string>{"strongbox", "clock"}));
        }
    }
}

class EditorSelectersInGame : public HallGame {};

TEST_F(EditorSelectersInGame, StartersCursorsAndTaskContexts)
{
    // Read before start(): the starter names don't depend on a running game.
    EXPECT_EQ(kr::mini_game_starter_names(), std::vector<std::string>{"cellar"});
    EXPECT_EQ(kr::mini_game_starter_entry_names("cellar"), (std::vector<std::string>{"strongbox", "clock_puzzle"}));
    EXPECT_TRUE(kr::mini_game_starter_entry_names("hall").empty());

    kr::CursorsPropertyValueSelecter cursors_without_scene;
    EXPECT_EQ(cursors_without_scene.count(), 0);
    ASSERT_TRUE(start());
    kr::CursorsPropertyValueSelecter cursors;
    ASSERT_GE(cursors.count(), 2);
    EXPECT_STREQ(cursors.item(0), "none");
    EXPECT_STREQ(cursors.item(1), "normal");
    // "normal" has its fixed place at index 1, so it must not turn up a second time among the
    // cursors that follow.
    for (int i = 2; i < cursors.count(); ++i)
        EXPECT_STRNE(cursors.item(i), "normal");

    // The hall has no takeable objects: no task context; one without a context gives one empty entry.
    kr::TaskContextsPropertyValueSelecter contexts;
    // The same selecter goes from 0 to 1 entry once the probe is added, so it must look at the
    // scene when asked and not keep the list from its construction.
    EXPECT_EQ(contexts.count(), 0);
    auto takeable = std::make_shared<kr::TakeableSceneObject>("probe", 1);
    scene()->add_object(takeable);
    ASSERT_EQ(contexts.count(), 1);
    EXPECT_STREQ(contexts.item(0), "");
    scene()->remove_object(takeable.get());

    kr::MiniGameStarterPropertyValueSelecter starters;
    // Sorted by name, whereas the lookup above gives document order, strongbox first. The cellar's
    // entries are listed although the hall is being played.
    EXPECT_EQ(starters.names(), (std::vector<std::string>{"clock_puzzle", "strongbox"}));
    kr::LuaScriptsPropertyValueSelecter scripts;
    for (const tovak::properties::StringListPropertyValueSelecter* list :
         std::initializer_list<const tovak::properties::StringListPropertyValueSelecter*>{&starters, &scripts}) {
        try {
            // The count itself is the first index past the end, which also holds for an empty
            // list, where item(0) must throw.
            list->item(list->count());
            ADD_FAILURE() << "no error past the end";
        } catch (const std::out_of_range& error) {
            EXPECT_STREQ(error.what(), "invalid vector<T> subscript");
        }
    }
}

// The inventory preview: the item's picture of the current game, asked once; without a game
// nothing, and never asked again.
TEST_F(EditorSelectersInGame, InventoryPreviewShowsTheItemsPicture)
{
    kr::GameResourcesPropertyInfoContext early("inventory/key");
    EXPECT_EQ(early.size(), tovak::math::Dimensions2<int>(0, 0));
    ASSERT_TRUE(start());
    EXPECT_EQ(early.size(), tovak::math::Dimensions2<int>(0, 0)) << "not asked again";

    // A new context is needed here, since the early one keeps its empty answer.
    kr::GameResourcesPropertyInfoContext key("inventory/key");
    const auto size = key.size();
    EXPECT_GT(size.width(), 0);
    EXPECT_GT(size.height(), 0);
    EXPECT_EQ(key.position(), tovak::math::Point2<int>(0, 0));
    Sexy::RTImage target;
    target.set_size(size.width(), size.height());
    // Cleared first, so that a non-zero top byte, the pixel's alpha, can only come from the
    // preview: 0xFF102030 >> 24 gives 0xFF. One such pixel is enough.
    target.clear();
    Sexy::Graphics3D g(&target);
    target.begin_draw(&g);
    key.draw(g);
    target.end_draw();
    const uint32_t* bits = target.get_bits();
    bool drawn = false;
    for (int i = 0; i < size.width() * size.height(); ++i)
        drawn = drawn || (bits[i] >> 24) != 0;
    EXPECT_TRUE(drawn);
}

// A scene on its own: its own session and game, the hall's game untouched, no scene-attaching
// actions while it is made.
TEST_F(EditorSelectersInGame, AStandaloneSceneLoadsApartFromThePlayedGame)
{
    ASSERT_TRUE(start());
    const auto played = system->game_session()->game();
    {
        // The inner block ends the standalone scene's life before the last two checks, so they
        // cover its destruction as well as its loading.
        kr::StandaloneScene standalone;
        ASSERT_TRUE(standalone.load("attic"));
        ASSERT_TRUE(standalone.scene());
        EXPECT_EQ(standalone.scene()->name(), "attic");
        EXPECT_NE(standalone.session().get(), system->game_session().get());
        EXPECT_EQ(standalone.session()->game(), standalone.game());
        // Loading must leave the guard free again, or it would still be held while the played game
        // goes on.
        EXPECT_TRUE(kr::ReentryGuard::is_free("scene_attaching_actions"));
        // The attic's entry actions did not run, in its game nor in the played one.
        EXPECT_FALSE(standalone.game()->has_global_mark("attic_seen"));
        // The mark and the counter start unset in the new game, so an entry action run during
        // load() would show here.
        EXPECT_EQ(standalone.game()->counter("attic_visits"), 0);
        EXPECT_FALSE(game->has_global_mark("attic_seen"));
        EXPECT_EQ(system->game_session()->game(), played);
        EXPECT_EQ(scene()->name(), "hall");
    }
    EXPECT_EQ(system->game_session()->game(), played);
    EXPECT_EQ(scene()->name(), "hall");
}

} // namespace
} // namespace editortest
