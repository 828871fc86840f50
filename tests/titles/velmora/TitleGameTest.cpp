// The title's game: the mirror room's way in and back, the reader of its two action types, the
// saved forms of the game and its inventory, and the classes saved games make by name.
#include "titles/velmora/VLGame.h"
#include "titles/velmora/VLInventoryGameObject.h"
#include "titles/velmora/VLTasksGameObject.h"

#include "game/engine/core/game/Ferrowick3Game.h"
#include "game/logic/Actions.h"
#include "game/logic/GameResourcesSetup.h"
#include "game/logic/StartupHooks.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/AbstractFactory.h"
#include "tovak/Exception.h"
#include "tovak/io/RefsPtrIo.h"

#include "support/title/TitleFakes.h"
#include "tests/game/play/journal/SavedBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace tovak::popcap_game;
using journaltest::load;
using journaltest::saved;
using journaltest::str;
using journaltest::u32;
using titletest::FakeTitleGame;
using titletest::RanAction;
using titletest::RecordingRunner;

namespace {

// Builds the action's record and hands it straight to on_custom_action, with no dispatcher
// between, so its effects can be checked on the next line. With no values given, the record
// carries a name and no parameters.
void custom(velmora::VLGame& game, const char* name, std::vector<std::pair<std::string, std::string>> values = {})
{
    NamedProperties record{tovak::BasicStrDup(std::string(name))};
    for (const auto& [key, value] : values)
        record.set_text(tovak::BasicStrDup(key), value);
    game.on_custom_action(logic::CustomActionEvent(record));
}

const std::vector<std::pair<std::string, std::string>> to_mirror_room{{"mirror_room_name", "mirror_room"}};

// The parameters a scene change to this scene is expected to run with. They are compared as an
// ordered list of text pairs, so their order counts and "false" is a string.
std::vector<std::pair<std::string, std::string>> change_to(const std::string& scene)
{
    return {{"effect", "default"}, {"name", scene}, {"start_new", "false"}};
}

// Each test starts in the forest, so the first open records "forest" as the way back. The runner
// is declared after the game and so is destroyed before it.
struct MirrorRoom : ::testing::Test {
    FakeTitleGame game;
    RecordingRunner runner;
    MirrorRoom() { game.enter("forest"); }
};

} // namespace

TEST_F(MirrorRoom, OpensFromTheSceneAndClosesBackToIt)
{
    custom(game, "close_mirror_room");
    EXPECT_TRUE(runner.ran().empty()) << "closed without an open: nothing";

    custom(game, "open_mirror_room", to_mirror_room);
    // The way back is recorded by the open itself: the game is still in the forest here, as the
    // scene noted with the action shows.
    EXPECT_EQ(game.return_scene(), "forest");
    ASSERT_EQ(runner.ran().size(), 1u);
    EXPECT_EQ(runner.ran()[0].name, "change_scene");
    EXPECT_EQ(runner.ran()[0].values, change_to("mirror_room"));
    EXPECT_EQ(runner.ran()[0].scene, "forest");

    // The test makes the move itself, since the change was only recorded. Clearing the list leaves
    // the close's action alone at index 0.
    game.enter("mirror_room");
    runner.ran().clear();
    custom(game, "close_mirror_room");
    ASSERT_EQ(runner.ran().size(), 1u);
    EXPECT_EQ(runner.ran()[0].values, change_to("forest"));
    EXPECT_EQ(runner.ran()[0].scene, "mirror_room");
    // Closing uses up the way back, which leaves the game as it was before the open.
    EXPECT_EQ(game.return_scene(), "");
}

TEST_F(MirrorRoom, StaysWhereTheChangeCannotOrMustNotHappen)
{
    // Inside the room already, the return scene is kept.
    custom(game, "open_mirror_room", to_mirror_room);
    game.enter("mirror_room");
    runner.ran().clear();

    // One refused open: arrange puts the game in place, and values are the parameters the open is
    // then given.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::vector<std::pair<std::string, std::string>> values;
    };
    // The hall, not the forest, is the usual place to ask from, so an open that wrongly recorded
    // its scene would show "hall" instead of "forest". In the mirror room a wrong record would
    // make the room its own way back.
    const std::vector<Case> cases = {
        {"without the parameter", [&] { game.enter("hall"); }, {}},
        {"with an empty name", [&] { game.enter("hall"); }, {{"mirror_room_name", ""}}},
        {"in the mirror room", [&] { game.enter("mirror_room"); }, to_mirror_room},
        {"without a current scene", [&] { game.enter(""); }, to_mirror_room},
        {"during a scene change",
         [&] {
             game.enter("hall");
             game.changing = true;
         },
         to_mirror_room},
        {"a scene the scenario cannot make", [&] { game.enter("hall"); }, {{"mirror_room_name", "attic_of_dreams"}}},
    };
    for (const Case& c : cases) {
        // The flag set by one case would otherwise last into the next, and the unknown scene would
        // be refused because of the running change, not because of its name.
        game.changing = false;
        c.arrange();
        custom(game, "open_mirror_room", c.values);
        // The list is not cleared between cases, so an action run by one case fails the later ones
        // too; the first case reported is the one to look at.
        EXPECT_TRUE(runner.ran().empty()) << c.what;
        EXPECT_EQ(game.return_scene(), "forest") << c.what;
    }

    // The scene's list of objects to find still has removals pending.
    game.changing = false;
    // Scene, parameter and flag would all allow the change now, which leaves the pending removals
    // as the one thing holding it back.
    game.enter("hall");
    {
        auto pending = titletest::PendingRemovals::install();
        custom(game, "open_mirror_room", to_mirror_room);
        // Taken out before the block ends and drops the test's own hold on it, so the steps below
        // run without the pending removals.
        kr_engine::SceneExitServices::install(nullptr);
    }
    EXPECT_TRUE(runner.ran().empty());
    EXPECT_EQ(game.return_scene(), "forest");

    // "close_mirror_room" still leads to the scene left long before.
    game.enter("mirror_room");
    custom(game, "close_mirror_room");
    ASSERT_EQ(runner.ran().size(), 1u);
    EXPECT_EQ(runner.ran()[0].values, change_to("forest"));
}

TEST(MirrorRoomActions, TheReaderKnowsTheTwoTypesAndTheEditorListsThem)
{
    tovak::popcap::PopCapPropertyHolder holder("root/scenes/hall/objects/mirror",
                                               tovak::popcap::common_property_manager_id);
    kr_engine::ActionPtr action;
    // The test sets no room name on the holder, yet the action read from it names "mirror_room".
    ASSERT_TRUE(velmora::mirror_room_callback("open_mirror_room", holder, action));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->name.str(), "open_mirror_room");
    std::string room;
    EXPECT_TRUE(action->get_text(tovak::BasicStrDup(std::string("mirror_room_name")), room));
    EXPECT_EQ(room, "mirror_room");

    action.reset();
    ASSERT_TRUE(velmora::mirror_room_callback("close_mirror_room", holder, action));
    ASSERT_TRUE(action);
    EXPECT_TRUE(action->values.empty());
    // Emptied first, so that the check after the unknown type shows the reader left the action
    // alone as well as returning false.
    action.reset();
    EXPECT_FALSE(velmora::mirror_room_callback("x", holder, action));
    EXPECT_FALSE(action);

    // The names are added behind those already in the list: "a" stays first.
    std::vector<std::string> names{"a"};
    velmora::mirror_room_callback_names(names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "open_mirror_room", "close_mirror_room"}));

    kr_engine::install_game_layer_services();
    velmora::register_mirror_room_actions();
    auto selecter = kr_engine::ActionsPropertyValueSelecter::instance();
    selecter->fill();
    // Each name once; which provider came first depends on what ran earlier in the process.
    const std::vector<std::string>& listed = selecter->names();
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "set_scene_objects_offset"), 1);
    const auto open = std::find(listed.begin(), listed.end(), "open_mirror_room");
    ASSERT_LT(open + 1, listed.end());
    // The pair stays together in the order the provider gives it, wherever it lands in the list.
    EXPECT_EQ(*(open + 1), "close_mirror_room");
    EXPECT_EQ(std::count(listed.begin(), listed.end(), "open_mirror_room"), 1);
    // Undoes the registrations above, so that tests run later in the same process do not meet
    // them.
    kr_engine::remove_game_layer_services();
    kr_engine::clear_custom_action_readers();
}

TEST(TitleSavedForms, TheGameAndItsInventoryWriteAVersionWordBeforeTheirBases)
{
    FakeTitleGame game;
    RecordingRunner runner;
    game.enter("hall");
    custom(game, "open_mirror_room", to_mirror_room);
    ASSERT_EQ(game.return_scene(), "hall");
    const std::string form = saved(game);
    // The layout is a version word of 0, the base game's form, then the return scene as a length
    // word and its bytes: 4 and "hall". The base part equals that of a fresh game, so opening the
    // room changed only the tail.
    EXPECT_EQ(form, u32(0) + saved(kr_engine::Ferrowick3Game()) + u32(4) + "hall");

    // Any version word loads, and the room is left for the scene saved.
    velmora::VLGame loaded;
    std::string newer = form;
    newer[0] = 7;
    load(loaded, newer);
    EXPECT_EQ(loaded.return_scene(), "hall");
    // This game never opened the room itself; the way back it closes to comes from the loaded form
    // alone.
    FakeTitleGame in_room;
    load(in_room, newer);
    in_room.enter("mirror_room");
    runner.ran().clear();
    custom(in_room, "close_mirror_room");
    ASSERT_EQ(runner.ran().size(), 1u);
    EXPECT_EQ(runner.ran()[0].values, change_to("hall"));

    // The inventory adds no fields of its own: the version word is all that precedes its base's
    // form.
    const std::string inventory = saved(velmora::VLInventoryGameObject());
    EXPECT_EQ(inventory, u32(0) + saved(kr_engine::Ferrowick3InventoryGameObject()));
}

TEST(TitleSavedForms, ACutFormFailsTheStream)
{
    FakeTitleGame game;
    RecordingRunner runner;
    game.enter("hall");
    custom(game, "open_mirror_room", to_mirror_room);
    const std::string form = saved(game);
    const std::string inventory = saved(velmora::VLInventoryGameObject());
    // A load may fail in two ways, by throwing the library's exception or by leaving the stream
    // not good, and either counts. Any other exception escapes and fails the test.
    auto cut_fails = [](tovak::io::Object& object, const std::string& bytes) {
        std::stringbuf buf(bytes);
        tovak::io::IStream in(&buf);
        try {
            object.load(in);
        } catch (const tovak::Exception&) {
            return true;
        }
        return !in.good();
    };
    // Tries each length from empty to one byte short. With two bytes missing, the length word
    // still says 4 but just "ha" follows, and the half-read name must not become the return scene.
    for (size_t n = 0; n < form.size(); ++n) {
        velmora::VLGame loaded;
        EXPECT_TRUE(cut_fails(loaded, form.substr(0, n))) << n;
        EXPECT_EQ(loaded.return_scene(), "") << n;
    }
    for (size_t n = 0; n < inventory.size(); ++n) {
        velmora::VLInventoryGameObject loaded;
        EXPECT_TRUE(cut_fails(loaded, inventory.substr(0, n))) << n;
    }
    // A length beyond the bytes left.
    velmora::VLGame loaded;
    // The last 8 bytes are the length word and "hall"; the replacement claims 1000 bytes where 4
    // remain.
    EXPECT_TRUE(cut_fails(loaded, form.substr(0, form.size() - 8) + u32(1000) + "hall"));
    EXPECT_EQ(loaded.return_scene(), "");
}

TEST(TitleClasses, EachKeyMakesItsClassAndAGameLoadsBackUnderItsKey)
{
    // Makes an object by its key, or gives null when no factory has that key, so a lost
    // registration shows as a failed check. The caller owns the result.
    auto made = [](const char* key) -> tovak::io::Object* {
        tovak::AbstractFactory* factory = tovak::AbstractFactory::find(key);
        return factory ? static_cast<tovak::io::Object*>(factory->create()) : nullptr;
    };
    const std::unique_ptr<tovak::io::Object> game(made("class tovak::popcap_game::velmora::VLGame"));
    const std::unique_ptr<tovak::io::Object> inventory(
        made("class tovak::popcap_game::velmora::VLInventoryGameObject"));
    const std::unique_ptr<tovak::io::Object> tasks(made("class tovak::popcap_game::velmora::VLTasksGameObject"));
    EXPECT_TRUE(dynamic_cast<velmora::VLGame*>(game.get()));
    EXPECT_TRUE(dynamic_cast<velmora::VLInventoryGameObject*>(inventory.get()));
    EXPECT_TRUE(dynamic_cast<velmora::VLTasksGameObject*>(tasks.get()));
    ASSERT_TRUE(game && inventory && tasks);
    // The name an object reports must equal the key that makes it, or a game saved under that name
    // could not be made again on loading.
    EXPECT_STREQ(game->class_name(), "class tovak::popcap_game::velmora::VLGame");
    EXPECT_STREQ(inventory->class_name(), "class tovak::popcap_game::velmora::VLInventoryGameObject");
    EXPECT_STREQ(tasks->class_name(), "class tovak::popcap_game::velmora::VLTasksGameObject");

    // The fake is what gets saved, but a plain VLGame comes back, with its return scene.
    auto original = std::make_shared<FakeTitleGame>();
    RecordingRunner runner;
    original->enter("forest");
    custom(*original, "open_mirror_room", to_mirror_room);
    std::stringbuf buf;
    {
        tovak::io::OStream out(&buf);
        tovak::io::save_shared_ptr(out, original);
    }
    std::shared_ptr<velmora::VLGame> back;
    {
        tovak::io::IStream in(&buf);
        tovak::io::load_shared_ptr(in, back);
        EXPECT_TRUE(in.good());
    }
    ASSERT_TRUE(back);
    // Compares the exact class; a dynamic_cast would also accept a class derived from VLGame.
    EXPECT_EQ(typeid(*back), typeid(velmora::VLGame));
    EXPECT_EQ(back->return_scene(), "forest");
}
