/*
 * Checks the engine game's saved record byte by byte, and how the game behaves while attached to a
 * session. Records are built by hand: record() hands a stream to a writer, raw() and the pointer
 * functions fill it, and load() reads the bytes into a fresh game. The record tests compare such
 * bytes with what saved() gives, or look at the fields read back. The session tests attach a game,
 * send actions over the dispatcher and detach it. Some tests set process-wide state, such as the
 * current folder, the property selecter or design mode, and put it back at their end.
 */
#include "game/engine/core/game/KestrelRoadGame.h"

#include "game/engine/base/data/EngineConstants.h"
#include "game/logic/ActionNames.h"
#include "game/logic/Difficulty.h"
#include "game/logic/LuaGameWrapper.h"
#include "game/play/hints/HintGameObject.h"

#include "app/ConfigValue.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "tovak/Exception.h"

#include "support/AllocationWatch.h"
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "support/engine/game/StandInScenes.h"
#include "tests/game/engine/core/game/GameBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace tovak::popcap_game::kr_engine;
using namespace enginetest;
using tovak::popcap_game::NamedProperties;
using tovak::popcap_game::logic::BaseScene;

namespace {

using Writer = std::function<void(tovak::io::OStream&)>;

// A record written piece by piece, scene references through the stream as the game writes them.
std::string record(const Writer& write)
{
    // The buffer is declared before the stream that writes to it, so it outlives the stream. One
    // stream serves the whole record, so that a pointer saved twice can be read back as one
    // object.
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    write(out);
    return buf.str();
}

// Puts the bytes down as they are, with no length before them; lengths and counts must already be
// in the text made by str() and u32().
void raw(tovak::io::OStream& out, const std::string& bytes) { out.write(bytes.data(), bytes.size()); }

// What a read left behind. good alone does not show that the whole record was used, so the round
// trip checks at_end as well.
struct Loaded {
    std::shared_ptr<KestrelRoadGame> game = std::make_shared<KestrelRoadGame>();
    bool good = false;
    bool at_end = false;
};

// Exceptions from the read pass through to the caller, so a test gets either a Loaded or a throw.
// The stream's state is taken after the read, since a short record may fail the stream without
// throwing.
Loaded load(const std::string& bytes)
{
    Loaded result;
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    result.game->load(in);
    result.good = in.good();
    result.at_end = in.remaining() == 0;
    return result;
}

// Makes an action's properties with text values only. Callers often dereference the result inside
// a dispatch or execute call; the temporary pointer lives until that full expression ends, so the
// properties exist while the handlers run.
std::shared_ptr<NamedProperties> action(const char* name,
                                        std::initializer_list<std::pair<const char*, const char*>> values)
{
    auto properties = std::make_shared<NamedProperties>(tovak::BasicStrDup(std::string(name)));
    for (const auto& [key, value] : values)
        properties->set_text(tovak::BasicStrDup(std::string(key)), value);
    return properties;
}

// Objects are named after the scene and numbered from 0: scene("hall", 2) holds hall_0 with value
// 0 and hall_1 with value 1.
std::shared_ptr<StandInScene> scene(const std::string& name, int objects = 0)
{
    auto made = std::make_shared<StandInScene>(name);
    for (int i = 0; i < objects; ++i) {
        auto object = std::make_shared<StandInObject>();
        object->name = name + "_" + std::to_string(i);
        object->value = i;
        made->add_object(object);
    }
    return made;
}

// Every field of the newest record set, in its order.
std::string filled_record()
{
    // The scenes are kept in variables outside the writer, because hall is saved twice below and
    // has to be the same object both times.
    auto hall = scene("hall", 2);
    auto attic = scene("attic", 1);
    auto zoom = scene("drawer");
    auto to_show = scene("box");
    return record([&](tovak::io::OStream& out) {
        raw(out, u32(14) + u32(0) + u32(1));
        tovak::io::save_shared_ptr(
            out, std::shared_ptr<tovak::popcap_game::logic::BaseGameObject>(std::make_shared<HintGameObject>()));
        // After the level set name comes the scripts record, which has a version of its own, 1,
        // and here a count of no scripts.
        raw(out, str("kr_engine") + u32(1) + u32(0));
        raw(out, u32(2) + str("a") + str("b"));
        // Counters are signed but travel as 32-bit words: -1 is written as 0xFFFFFFFF and
        // counter("lamps") gives -1 again.
        raw(out, u32(2) + str("keys") + u32(3) + str("lamps") + u32(uint32_t(-1)));
        // Deferred actions are grouped by scene: one scene, attic, with one action waiting for it.
        raw(out, u32(1) + str("attic") + u32(1));
        tovak::popcap_game::write_named_properties_ptr(
            out, action("show_object", {{"name", "vase"}, {"scene_name", "attic"}}));
        raw(out, u32(1) + str("cellar"));
        // Each visited scene is a name, a pointer and a started flag. attic has a scene object but
        // a false flag, so visited_scene("attic") gives nothing after the read.
        raw(out, u32(2) + str("attic"));
        tovak::io::save_shared_ptr(out, attic);
        raw(out, byte(false) + str("hall"));
        tovak::io::save_shared_ptr(out, hall);
        // The flag still belongs to the visited hall. The name after it is the current scene's,
        // followed by the pointers to the current and the next scene.
        raw(out, byte(true) + str("hall"));
        tovak::io::save_shared_ptr(out, hall);
        tovak::io::save_shared_ptr(out, std::shared_ptr<BaseScene>());
        // Play time, then the flags for a completed scenario and for start actions still to run.
        // 12.5 has an exact float form, so the test can compare it for equality.
        raw(out, f32(12.5f) + byte(true) + byte(false));
        raw(out, u32(0) + u32(1) + str("hall") + u32(1) + str("attic"));
        raw(out, u32(1) + u32(0) + u32(0));
        raw(out, u32(1) + str("drawer"));
        tovak::io::save_shared_ptr(out, zoom);
        raw(out, u32(1));
        tovak::io::save_shared_ptr(out, to_show);
        // The music mode closes the record: a flag, and a name only when the flag is true. With a
        // false flag the record ends there.
        raw(out, u32(1) + str("lid") + byte(true) + str("cave"));
    });
}

} // namespace

// A new game's record: version 14, no objects, no level set, the empty scripts record, empty
// collections, no scene names or scenes, and the flags of a game not yet begun.
TEST(KestrelRoadGame, ANewGameStoresItsInitialFields)
{
    const KestrelRoadGame game;
    const std::string empty = u32(0);
    // An empty string is just its 4-byte length, so everything before the first collection takes
    // six words, 24 bytes. The byte offsets in the tests below are counted from this layout.
    const std::string expected = u32(14) + u32(0) + u32(0) + str("") + u32(1) + u32(0) + empty + empty + empty + empty +
                                 empty + str("") + null_reference() + null_reference() + f32(0) + byte(false) +
                                 byte(true) + u32(0) + u32(0) + u32(1) + u32(0) + u32(0) + empty + empty + empty +
                                 byte(false);
    EXPECT_EQ(saved(game), expected);
    // An unknown counter reads as 0, so inc_counter and dec_counter can start on a name never used
    // before.
    EXPECT_EQ(game.counter("unknown"), 0);
    EXPECT_FALSE(game.current_scene());
    EXPECT_FALSE(game.worker_running());
    EXPECT_FALSE(game.scene_change_active());
    EXPECT_TRUE(game.slot_name().empty());
}

// Both fields are checked at their byte positions as well as through the game's queries, so a
// field that is kept but written in the wrong place is noticed.
TEST(KestrelRoadGame, DeferredActionsAndTheMusicModeInTheRecord)
{
    KestrelRoadGame game;
    game.defer_action(action("show_object", {{"name", "vase"}, {"scene_name", "attic"}}));
    game.defer_action(action("hide_object", {{"name", "cup"}})); // names no scene: not kept
    // execute() is called directly, as this game is attached to no session whose dispatcher could
    // bring it the action.
    game.execute(tovak::popcap_game::logic::CustomActionEvent(*action("enter_music_mode", {{"mode", "cave"}})));
    const std::string bytes = saved(game);
    // One scene, its count of actions, then the action, ending with its name and two pairs of
    // text. The count of 1 for scenes also shows that hide_object left no trace.
    const std::string step7 = u32(1) + str("attic") + u32(1) + u32(1) + byte(true) + u32(0) + str("show_object") +
                              u32(2) + str("name") + str("vase") + str("scene_name") + str("attic");
    // Eight 4-byte words come first: the version, two zeros, the empty level set name, the
    // scripts' version and count, and the empty marks and counters. The deferred actions therefore
    // start at byte 32.
    EXPECT_EQ(bytes.substr(8 * 4, step7.size()), step7);
    // A flag byte, a 4-byte length and the four letters of "cave" make 9 bytes.
    EXPECT_EQ(bytes.substr(bytes.size() - 9), byte(true) + str("cave"));
    KestrelRoadGame::ActionList waiting;
    ASSERT_TRUE(game.deferred_actions_for("attic", waiting));
    EXPECT_EQ(waiting.size(), 1u);
    EXPECT_FALSE(game.deferred_actions_for("hall", waiting));

    // The mode "game" clears the stored mode instead of being stored as a word, so the record ends
    // with a false flag and no name.
    game.execute(tovak::popcap_game::logic::CustomActionEvent(
        *action("enter_music_mode", {{"mode", "game"}}))); // the game's own music
    EXPECT_FALSE(game.music_mode());
    EXPECT_EQ(saved(game).back(), '\0');
}

// Read and written again, a record with every field set gives the same bytes.
TEST(KestrelRoadGame, AFilledRecordRoundTrips)
{
    const std::string bytes = filled_record();
    Loaded loaded = load(bytes);
    ASSERT_TRUE(loaded.good);
    // The stream would still be good if the reader stopped early; this shows that nothing at the
    // tail was left unread.
    EXPECT_TRUE(loaded.at_end);
    const KestrelRoadGame& game = *loaded.game;
    EXPECT_EQ(game.level_set_name(), "kr_engine");
    EXPECT_EQ(game.game_objects_count(), 1u);
    EXPECT_TRUE(game.has_global_mark("a") && game.has_global_mark("b"));
    EXPECT_EQ(game.counter("keys"), 3);
    EXPECT_EQ(game.counter("lamps"), -1);
    ASSERT_TRUE(game.current_scene());
    EXPECT_EQ(game.current_scene()->name(), "hall");
    EXPECT_EQ(game.current_scene()->objects_count(), 2u);
    EXPECT_EQ(game.visited_scene("hall"), game.current_scene()); // one object, referred to twice
    EXPECT_FALSE(game.visited_scene("attic"));                   // visited, never started
    std::vector<KestrelRoadGame::ScenePtr> started;
    game.started_scenes(started);
    // Of the two visited scenes only hall has its started flag set, so one is reported.
    EXPECT_EQ(started.size(), 1u);
    EXPECT_EQ(game.play_time(), 12.5f);
    EXPECT_TRUE(game.scenario_completed());
    EXPECT_FALSE(game.game_start_actions_pending());
    EXPECT_EQ(game.scene_links().at("hall"), std::set<std::string>{"attic"});
    ASSERT_TRUE(game.zoom_scene_shown());
    EXPECT_EQ(game.first_shown_zoom_scene()->name(), "drawer");
    ASSERT_TRUE(game.music_mode());
    EXPECT_EQ(*game.music_mode(), "cave");
    // The bytes match only if the game writes its collections in the order used by
    // filled_record(), so a new field or a new order has to be made there too.
    EXPECT_EQ(saved(game), bytes);
}

// Older records, built by hand: each reads to its end and leaves the fields it lacks at what
// the version implies.
TEST(KestrelRoadGame, OlderRecordsRead)
{
    const std::string base = u32(0) + u32(0);
    const std::string scripts = u32(1) + u32(0);
    const std::string null2 = null_reference() + null_reference();
    // 9: no level set name (the default one), no links, static data or zoom scenes.
    Loaded v9 = load(u32(9) + base + scripts + u32(0) + u32(0) + u32(0) + u32(0) + u32(0) + str("") + null2 + f32(1) +
                     byte(false) + byte(true));
    EXPECT_TRUE(v9.good && v9.at_end);
    EXPECT_EQ(v9.game->level_set_name(), "kr_engine");
    EXPECT_EQ(v9.game->play_time(), 1.0f);

    // 5: the difficulty rules, an extra string before the marks and an extra int after them.
    const std::string v5 = record([&](tovak::io::OStream& out) {
        raw(out, u32(5) + base);
        tovak::io::save_shared_ptr(out, std::shared_ptr<tovak::io::Object>(std::make_shared<KRGameDifficultRules>(2)));
        // The 77 is the extra int. A reader that did not skip it would take it as the count of the
        // next collection.
        raw(out, scripts + str("old") + u32(1) + str("m") + u32(77) + u32(0) + u32(0) + u32(0));
        raw(out, null2 + f32(0) + byte(true));
    });
    Loaded five = load(v5);
    EXPECT_TRUE(five.good && five.at_end);
    EXPECT_TRUE(five.game->has_global_mark("m"));
    EXPECT_TRUE(five.game->scenario_completed());
    EXPECT_TRUE(five.game->game_start_actions_pending()); // not stored before 6

    // 0: the visited scenes carry no started flag and count as started.
    const std::string v0 = record([&](tovak::io::OStream& out) {
        // There is no scripts record here: the extra string follows the objects directly, then
        // come no marks, the extra int 5 and one visited scene.
        raw(out, u32(0) + base + str("old") + u32(0) + u32(5) + u32(1) + str("hall"));
        tovak::io::save_shared_ptr(out, scene("hall"));
        raw(out, null2 + f32(0) + byte(false));
    });
    Loaded zero = load(v0);
    EXPECT_TRUE(zero.good && zero.at_end);
    EXPECT_TRUE(zero.game->visited_scene("hall"));

    // One above the newest version is refused with an exception, not read as far as it goes. The
    // session's fallback test writes the same number into a save.
    EXPECT_THROW(load(u32(15) + base), tovak::io::IOVersionException);
}

// The record has one name field for the scene. When there is no current scene but a next one, that
// field holds the next scene's name.
TEST(KestrelRoadGame, WithOnlyANextSceneItsNameIsStored)
{
    KestrelRoadGame game;
    const std::string before = saved(game);
    // The next scene comes from a loaded record: current empty, next "cellar".
    const std::string bytes = record([&](tovak::io::OStream& out) {
        raw(out, u32(14) + u32(0) + u32(0) + str("") + u32(1) + u32(0) + u32(0) + u32(0) + u32(0) + u32(0) + u32(0) +
                     str("cellar"));
        tovak::io::save_shared_ptr(out, std::shared_ptr<BaseScene>());
        tovak::io::save_shared_ptr(out, scene("cellar"));
        // The rest is taken from a new game's record: 4 bytes of play time, 2 flags, 8 bytes of
        // links, 12 of static data, 12 for three empty lists and the music flag, 39 bytes in all.
        // A change to the record's tail changes this sum.
        raw(out, before.substr(before.size() - (4 + 2 + 8 + 12 + 12 + 1)));
    });
    Loaded loaded = load(bytes);
    ASSERT_TRUE(loaded.good);
    ASSERT_TRUE(loaded.game->next_scene());
    EXPECT_FALSE(loaded.game->current_scene());
    const std::string again = saved(*loaded.game);
    EXPECT_NE(again.find(str("cellar")), std::string::npos);
    // Six words and five empty collections come first, so the name field starts at byte 44 and
    // takes 4 bytes of length and 6 letters. The search above could also match a name inside the
    // scene's own data, hence the exact position.
    EXPECT_EQ(again.substr(11 * 4, 4 + 6), str("cellar"));
}

// Cut anywhere, the record fails the stream or raises a stream error; nothing else happens.
TEST(KestrelRoadGame, ACutRecordFails)
{
    const std::string whole = filled_record();
    // Runs from an empty record to one that lacks only its last byte, the final letter of "cave".
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        bool failed = false;
        try {
            failed = !load(whole.substr(0, cut)).good;
        } catch (const tovak::Exception&) {
            failed = true;
        }
        EXPECT_TRUE(failed) << cut;
    }
}

// Counts larger than the bytes left fail the stream before anything is allocated for them.
TEST(KestrelRoadGame, CountsAreCheckedAgainstTheBytesLeft)
{
    // head ends just before the count of marks. The four records put the huge count in turn on the
    // marks, the counters, the actions deferred for attic and the visited scenes.
    const std::string head = u32(14) + u32(0) + u32(0) + str("") + u32(1) + u32(0);
    for (const std::string& bytes : {head + u32(0x40000000), head + u32(0) + u32(0xFFFFFFFE) + u32(0x20000000),
                                     head + u32(0) + u32(0) + u32(1) + str("attic") + u32(0x30000000),
                                     head + u32(0) + u32(0) + u32(0) + u32(0) + u32(0x10000000)}) {
        // The watch starts before the game is made, so the game's own allocations are measured
        // too. Reserving room for 0x40000000 elements would go far over the limit of 4096 bytes.
        testsupport::AllocationWatch watch;
        Loaded loaded = load(bytes);
        EXPECT_LT(watch.largest_request(), 4096u);
        EXPECT_FALSE(loaded.good);
    }
    // A game script that cannot be made again fails the stream: its data has no length to skip.
    EXPECT_FALSE(load(u32(14) + u32(0) + u32(0) + str("") + u32(1) + u32(1) + str("a") + str("A") +
                      std::string("\x01\x01", 2) + u32(0) + std::string(1, '\0'))
                     .good);
    // The scripts record's version is checked on its own: 2 is refused although the game's
    // version, 14, is accepted.
    EXPECT_THROW(load(u32(14) + u32(0) + u32(0) + str("") + u32(2) + u32(0)), tovak::io::IOVersionException);
}

// Visited scene names from a saved game become level-file paths only when they are file names.
TEST(KestrelRoadGame, SavedSceneNamesMustBeFileNames)
{
    // secret.xml lies one folder above xml/levels, where "../secret" would lead from there. As the
    // file exists, a missing manager shows that the name was refused, not that the file was
    // absent.
    testsupport::TempDir dir;
    const auto previous = std::filesystem::current_path();
    testsupport::write_file(dir.file("xml/secret.xml"), "<root/>");
    testsupport::write_file(dir.file("xml/levels/hall.xml"), "<root><scenes><hall/></scenes></root>");
    // Level files are found relative to the current folder. The checks use EXPECT, which carries
    // on after a failure, so the lines that restore the folder are still reached.
    std::filesystem::current_path(dir.path());
    auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    const std::string bytes = record([&](tovak::io::OStream& out) {
        raw(out, u32(14) + u32(0) + u32(0) + str("") + u32(1) + u32(0) + u32(0) + u32(0) + u32(0) + u32(0));
        raw(out, u32(2) + str("../secret"));
        tovak::io::save_shared_ptr(out, scene("x"));
        raw(out, byte(true) + str("hall"));
        tovak::io::save_shared_ptr(out, scene("hall"));
        // The current scene's name is the same path, and the record stops right after it. Whether
        // the read succeeds does not matter here; only the managers made on the way are checked.
        raw(out, byte(true) + str("../secret"));
    });
    load(bytes);
    EXPECT_FALSE(selecter->manager("../secret"));
    // The plain name hall took the same way, which shows that level files are loaded at all in
    // this set-up.
    EXPECT_TRUE(selecter->manager("hall"));
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
    std::filesystem::current_path(previous);
}

// Without a scenario file the game cannot begin: no level set, no per-game objects.
TEST(KestrelRoadGame, InitWithoutAScenarioFileFails)
{
    testsupport::TempDir dir;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    KestrelRoadGame game;
    EXPECT_FALSE(game.init("kr_engine"));
    // The name passed to init() must not stay behind when init() fails.
    EXPECT_TRUE(game.level_set_name().empty());
    EXPECT_EQ(game.game_objects_count(), 0u);
    EXPECT_FALSE(game.select_start_scene("hall")); // the scenario has no scenes
    std::filesystem::current_path(previous);
}

// Attached, the game answers its actions; detached, it hears nothing.
TEST(KestrelRoadGame, AttachedItAnswersTheCustomActionsOfItsFields)
{
    testsupport::TempDir dir;
    KestrelRoadGameSession session(dir.path());
    auto& bus = session.actions_dispatcher();
    // Other listeners for custom actions may already be there, so the count is compared with the
    // one taken before. The ids in the loop are expected to have the game as their one handler.
    const size_t custom_before = bus.handler_count(tovak::popcap_game::ids::custom_action);
    auto game = std::make_shared<KestrelRoadGame>();
    session.attach_game(game, false);
    for (const auto& id : {tovak::popcap_game::ids::switch_bot_mode, tovak::popcap_game::ids::scene_complete,
                           tovak::popcap_game::ids::restart_current_scene,
                           tovak::popcap_game::ids::import_scene_from_psd, tovak::popcap_game::ids::draw_marks})
        EXPECT_EQ(bus.handler_count(id), 1u) << id.name();
    EXPECT_EQ(bus.handler_count(tovak::popcap_game::ids::custom_action), custom_before + 1);

    const auto custom = [&](const char* name, const char* key, const char* value) {
        bus.dispatch(tovak::popcap_game::logic::CustomActionEvent(*action(name, {{key, value}})));
    };
    // One value can name several marks: it is split at the semicolons, and the space before b is
    // dropped.
    custom("set_global_mark", "name", "a; b;c");
    EXPECT_TRUE(game->has_global_mark("a") && game->has_global_mark("b") && game->has_global_mark("c"));
    custom("reset_global_mark", "name", "b");
    EXPECT_FALSE(game->has_global_mark("b"));
    struct Step {
        const char* action;
        int32_t value;
    };
    // The counter starts at 0 without being set and may go below it. Each step builds on the last,
    // giving -1, 0, 1 and 0.
    for (const Step& step :
         {Step{"dec_counter", -1}, Step{"inc_counter", 0}, Step{"inc_counter", 1}, Step{"dec_counter", 0}}) {
        custom(step.action, "name", "n");
        EXPECT_EQ(game->counter("n"), step.value) << step.action;
    }
    custom("scenario_complete", "x", "");
    EXPECT_TRUE(game->scenario_completed());

    session.detach_game();
    EXPECT_EQ(bus.handler_count(tovak::popcap_game::ids::custom_action), custom_before);
    // The test still holds the game, so an unchanged mark shows that detaching took the handlers
    // away, not that the game is gone.
    bus.dispatch(tovak::popcap_game::logic::CustomActionEvent(*action("set_global_mark", {{"name", "late"}})));
    EXPECT_FALSE(game->has_global_mark("late"));
}

// In design mode attaching visits the common scene's object node of every global inventory
// picture (the pictures in hand, of dialogs and of shadows, and those in folders, excepted), and
// no per-game objects are made.
TEST(KestrelRoadGame, DesignModeAttachVisitsTheInventoryItemNodes)
{
    testsupport::TempDir dir;
    for (const char* picture : {"key", "key_in_hand", "key_dialog", "key_shadow", "tools/saw"})
        testsupport::write_file(dir.file(std::string("data/gui/inventory/") + picture + ".png"), "x");
    // The objects node starts empty, so a key node found later can only come from the attach.
    testsupport::write_file(dir.file("common_scene.xml"), "<root><scenes><common_scene><objects/>"
                                                          "</common_scene></scenes></root>");
    auto selecter = std::make_shared<tovak::popcap::PropertyManagerSelecter>();
    tovak::popcap::PropertyManagerSelecter::set_instance(selecter);
    ASSERT_TRUE(selecter->add("common_scene", dir.file("common_scene.xml")));
    // Design mode is the application's switch: off again however the test ends.
    testsupport::OnScopeExit design_mode_off([] {
        tovak::popcap::application_configuration().set_bool("debug/@design_mode", false);
        tovak::popcap::application_configuration().load_values();
    });
    tovak::popcap::application_configuration().set_bool("debug/@design_mode", true);
    tovak::popcap::application_configuration().load_values();
    ASSERT_TRUE(tovak::popcap::config::design_mode.value());

    KestrelRoadGameSession session(dir.file("profiles"));
    auto resources = std::make_shared<tovak::popcap_game::GameResources>(dir.file("data"), dir.file("data_en"), "fonts",
                                                                         "gui", "sounds");
    resources->load_descriptions();
    // The session needs the resources before the game is attached, since the inventory pictures
    // are looked up during the attach.
    session.set_resources(resources);
    auto game = std::make_shared<KestrelRoadGame>();
    session.attach_game(game, false);
    tovak::properties::PropertyManager* common = selecter->manager("common_scene");
    EXPECT_TRUE(common->find("root/scenes/common_scene/objects/key"));
    // Both saw and tools are tried, so neither a picture in a folder nor the folder itself may
    // turn up as an object.
    for (const char* other : {"key_in_hand", "key_dialog", "key_shadow", "saw", "tools"})
        EXPECT_FALSE(common->find(std::string("root/scenes/common_scene/objects/") + other)) << other;
    session.detach_game();
    tovak::popcap::PropertyManagerSelecter::set_instance(nullptr);
}

// A game with a current scene announces it when attached and when detached; the script side of
// the game sees it as the current scene.
TEST(KestrelRoadGame, TheCurrentSceneIsAnnouncedAndSeenByScripts)
{
    testsupport::TempDir dir;
    KestrelRoadGameSession session(dir.path());
    Loaded loaded = load(filled_record());
    ASSERT_TRUE(loaded.good);
    std::vector<std::string> heard;
    tovak::popcap_game::logic::PacketActionRegistrator listener(&session.actions_dispatcher());
    for (const auto& id : {tovak::popcap_game::ids::attach_scene, tovak::popcap_game::ids::detach_scene})
        listener.add(id, [&](const tovak::popcap_game::logic::BaseAction& action) {
            heard.push_back(action.id.name() + ":" +
                            static_cast<const tovak::popcap_game::logic::GameEvent&>(action)
                                .as<tovak::popcap_game::logic::BaseScene>()
                                ->name());
        });
    // A local object serves as the process-wide manager, so it is set before the attach and taken
    // out again before it goes out of scope.
    tovak::resources::GroupResourceManager groups;
    tovak::popcap::set_group_resource_manager(&groups);
    session.attach_game(loaded.game, false);
    session.detach_game();
    EXPECT_EQ(heard, (std::vector<std::string>{"attach_scene:hall", "detach_scene:hall"}));
    // Detached, the scene left lets its object groups go.
    for (const char* group : {"hall_visible_objects", "hall_invisible_objects"})
        EXPECT_TRUE(groups.request_of(tovak::BasicStrDup(std::string(group)))) << group;
    EXPECT_FALSE(groups.request_of(tovak::BasicStrDup(std::string("hall_common"))));
    tovak::popcap::set_group_resource_manager(nullptr);
    EXPECT_EQ(LuaGameWrapper(loaded.game.get()).current_scene(), loaded.game->current_scene());
    // A plain BaseGame has no current scene to offer, and the wrapper must answer with nothing for
    // it.
    tovak::popcap_game::logic::BaseGame plain;
    EXPECT_FALSE(LuaGameWrapper(&plain).current_scene());
}

// The player's statistics time a mini-game by the engine game's play time, which grows by the
// game's updates.
TEST(KestrelRoadGame, StatisticsReadItsPlayTime)
{
    testsupport::TempDir dir;
    KestrelRoadGameSession session(dir.path());
    auto user = std::make_shared<tovak::popcap_game::logic::User>(u"Tester", "1");
    auto stat = std::make_shared<GameStatProfileObject>();
    user->add_profile_object(stat);
    session.set_user(user);
    auto game = std::make_shared<KestrelRoadGame>();
    session.attach_game(game, false);
    auto& bus = session.actions_dispatcher();
    // The order counts: the start opens game record 0, entering happens at play time 0, the update
    // adds 2.5, and leaving gives 2.5 - 0 = 2.5 for "gears".
    bus.dispatch(tovak::popcap_game::logic::BaseAction(tovak::popcap_game::logic::ActionId("new_game_started")));
    bus.dispatch(tovak::popcap_game::logic::TextEvent(tovak::popcap_game::logic::ActionId("minigame_enter"), "gears"));
    game->update(2.5f);
    EXPECT_EQ(game->play_time(), 2.5f);
    bus.dispatch(tovak::popcap_game::logic::TextEvent(tovak::popcap_game::logic::ActionId("minigame_leave"), "gears"));
    ASSERT_EQ(stat->games_count(), 1u);
    EXPECT_EQ(stat->minigame_record(0, "gears").time, 2.5f);
    session.detach_game();
}

// A save whose game record is newer than this program is passed over for the copy before it.
TEST(KestrelRoadGame, TheSessionFallsBackFromANewerRecord)
{
    testsupport::TempDir dir;
    KestrelRoadGameSession session(dir.path());
    auto user = std::make_shared<tovak::popcap_game::logic::User>(u"Tester", "1");
    Loaded first = load(filled_record());
    ASSERT_TRUE(first.good);
    ASSERT_TRUE(session.save_game(first.game, user, false));
    // The counter is raised between the two saves, so the copies differ: newest is absent from the
    // first and 1 in the second.
    first.game->execute(tovak::popcap_game::logic::CustomActionEvent(*action("inc_counter", {{"name", "newest"}})));
    ASSERT_TRUE(session.save_game(first.game, user, false));

    const std::string path = session.checked_save_path(*user, 0, "kr_engine", false);
    std::string bytes = testsupport::read_file(path);
    // In the file the class name is directly followed by the record's version. Checking for 14
    // first makes sure the change hits that word, and a replacement of the same length moves
    // nothing after it.
    const std::string name = "class tovak::popcap_game::kr_engine::KestrelRoadGame";
    const size_t at = bytes.find(name);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.substr(at + name.size(), 4), u32(14));
    bytes.replace(at + name.size(), 4, u32(15));
    testsupport::write_file(path, bytes);

    auto loaded = std::dynamic_pointer_cast<KestrelRoadGame>(session.load_game("kr_engine", user, false));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->counter("newest"), 0); // the older copy
    EXPECT_EQ(loaded->counter("keys"), 3);
}
