/*
 * Checks what is kept about a player: the bytes of the profile, the rules of each difficulty, the
 * statistics gathered from events and the link between profile objects and a session. Two helpers
 * turn a user into bytes and back, so that tests can cut or forge them. Setting a user on a
 * session connects the profile objects to its action bus, events sent there fill the records, and
 * setting null disconnects them again. The current session, the statistics poster and the demo
 * store are shared by the whole process, so tests that set them also clear them.
 */
#include "TestObjects.h"

#include "game/logic/Difficulty.h"
#include "game/logic/GameStat.h"

#include "tovak/AbstractFactory.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "tovak/DemoIFStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace logictest;
using namespace tovak::popcap_game::kr_engine;

namespace {

// The header goes first because read_user reads one before it hands the stream to the user.
std::string user_bytes(const User& user)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    out.write_header();
    user.save(out);
    return buf.str();
}

// load() reports failure through the state of the stream, so that state is the result here.
bool read_user(const std::string& bytes, User& user)
{
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    in.read_header();
    user.load(in);
    return in.good();
}

// Copies the value as it lies in memory, which equals what write_u32_le gives on a little-endian
// machine.
std::string le(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

// Fills each part that the round trip compares: a flag, rules of difficulty 2 and one game with
// one mini-game. Truncated copies of it can therefore break off inside any of these.
std::shared_ptr<User> full_user()
{
    auto user = std::make_shared<User>(u"Ann", "1");
    auto holder = std::make_shared<DifficultHolderProfileObject>();
    holder->set_rules(std::make_shared<KRGameDifficultRules>(2));
    auto stat = std::make_shared<GameStatProfileObject>();
    stat->games().emplace_back();
    auto& m = stat->games().back().minigames["m"];
    // The record carries its name as well as being stored under it, so both have to be set.
    m.name = "m";
    m.time = 15;
    user->add_profile_object(holder);
    user->add_profile_object(stat);
    user->set_flag("f");
    return user;
}

} // namespace

TEST(UserFile, FlagsInByteOrder)
{
    User user(u"Ann", "1");
    user.set_flag("zeta");
    user.set_flag("alpha");
    const std::string bytes = user_bytes(user);
    // The flags were set as zeta, alpha and are written sorted. Each string is a four-byte length
    // and its letters, so the count 2 is followed by 5 "alpha" and 4 "zeta".
    const std::string expected = le(0) + le(2) + le(5) + "alpha" + le(4) + "zeta" + le(0) + le(0);
    ASSERT_GE(bytes.size(), expected.size());
    // Only the tail is compared, which keeps the test independent of the length of whatever comes
    // before the flags.
    EXPECT_EQ(bytes.substr(bytes.size() - expected.size()), expected);
}

TEST(UserFile, ProfileObjectsReadBackEqual)
{
    auto user = full_user();
    User back(u"Ann", "1");
    ASSERT_TRUE(read_user(user_bytes(*user), back));
    EXPECT_TRUE(back.has_flag("f"));
    // Objects are looked up by name and come back as the base type; a cast to the wrong class
    // gives null, which the next check catches.
    auto holder = std::dynamic_pointer_cast<DifficultHolderProfileObject>(back.profile_object("difficult_holder"));
    ASSERT_TRUE(holder && holder->rules());
    EXPECT_EQ(holder->rules()->name(), "expert");
    auto stat = std::dynamic_pointer_cast<GameStatProfileObject>(back.profile_object("game_stat"));
    ASSERT_TRUE(stat);
    ASSERT_EQ(stat->games_count(), 1u);
    EXPECT_EQ(stat->minigame_record(0, "m").time, 15.f);
    EXPECT_EQ(stat->games(),
              std::dynamic_pointer_cast<GameStatProfileObject>(user->profile_object("game_stat"))->games());
}

TEST(UserFile, TruncatedProfileKeepsThePreviousOne)
{
    const std::string bytes = user_bytes(*full_user());
    for (size_t cut = 21; cut < bytes.size(); ++cut) {
        // A new user for each cut, so the old flag cannot be left over from an earlier round. A
        // load that changed the user before it had read everything would lose the flag or leave
        // profile objects behind.
        auto previous = std::make_shared<User>(u"Ann", "1");
        previous->set_flag("old");
        EXPECT_FALSE(read_user(bytes.substr(0, cut), *previous)) << cut;
        EXPECT_TRUE(previous->has_flag("old")) << cut;
        EXPECT_TRUE(previous->profile_objects().empty()) << cut;
    }
}

TEST(UserFile, HugeCountsAreRefusedBeforeAllocating)
{
    User user(u"Ann", "1");
    std::stringbuf buf;
    {
        tovak::io::OStream out(&buf);
        out.write_header();
        out.write_u32_le(0);
        out.write_u32_le(0xFFFFFFFEu);
        // A count of 2147483647 with no bytes behind it: reserving room for it before looking at
        // what is left would ask for a vast amount of memory.
        out.write_u32_le(0x7FFFFFFFu);
    }
    EXPECT_FALSE(read_user(buf.str(), user));
}

TEST(UserFile, PlayerListWritesAndReadsUserDat)
{
    testsupport::TempDir dir;
    tovak::popcap_game::logic::Users users(dir.path());
    auto user = full_user();
    ASSERT_TRUE(users.save_user(*user));
    // The user's id names the folder. The listing must hold nothing else, so a helper file left by
    // the save would fail the test.
    EXPECT_EQ(testsupport::list_folder(dir.file("1")), std::vector<std::string>{"user.dat"});
    User back(u"Ann", "1");
    ASSERT_TRUE(users.read_user(back));
    EXPECT_TRUE(back.has_flag("f"));
    // The argument is evaluated first, so the whole file is read before it is opened for writing
    // and replaced by its first 30 bytes.
    testsupport::write_file(dir.file("1/user.dat"), testsupport::read_file(dir.file("1/user.dat")).substr(0, 30));
    User half(u"Ann", "1");
    half.set_flag("kept");
    EXPECT_FALSE(users.read_user(half));
    EXPECT_TRUE(half.has_flag("kept"));
    // As the id becomes a folder name, this one would lead out of the players' folder; the save is
    // refused.
    User evil(u"Eve", "../x");
    EXPECT_FALSE(users.save_user(evil));
}

TEST(UserFile, ADemoPlaybackReadsTheRecordedProfile)
{
    using tovak::popcap::DemoFileStore;
    using tovak::popcap::DemoMode;
    // The store is set as a plain pointer to a local object, so it is cleared even if an ASSERT
    // leaves the test early.
    testsupport::OnScopeExit forget([] { tovak::popcap::set_demo_file_store(nullptr); });
    testsupport::TempDir dir;
    tovak::popcap_game::logic::Users users(dir.path());
    ASSERT_TRUE(users.save_user(*full_user()));
    DemoFileStore recording;
    recording.mode = DemoMode::recording;
    tovak::popcap::set_demo_file_store(&recording);
    User ann(u"Ann", "1"), nobody(u"Bob", "2");
    ASSERT_TRUE(users.read_user(ann));
    EXPECT_FALSE(users.read_user(nobody)); // a missing profile is an empty entry
    // Both reads are recorded, the one that found no file included, so that the numbering stays in
    // step during playback.
    ASSERT_EQ(recording.files.size(), 2u);
    EXPECT_EQ(std::string(recording.files["any_file0"].begin(), recording.files["any_file0"].end()),
              testsupport::read_file(dir.file("1/user.dat")));

    // On the disk Ann is gone and Bob exists: the playback reads what was recorded.
    tovak::popcap::set_demo_file_store(nullptr);
    std::filesystem::remove_all(dir.file("1"));
    ASSERT_TRUE(users.save_user(User(u"Bob", "2")));
    DemoFileStore playback;
    playback.mode = DemoMode::playback;
    // Only the files are copied, not the counters: playback must begin counting from its own
    // start.
    playback.files = recording.files;
    tovak::popcap::set_demo_file_store(&playback);
    // Entries are found by the order of reading and not by player, so Ann must be read before Bob,
    // as in the recording. Bob's file exists on the disk now, but his recorded entry is empty and
    // the read still fails.
    User again(u"Ann", "1"), still_nobody(u"Bob", "2");
    EXPECT_TRUE(users.read_user(again));
    EXPECT_TRUE(again.has_flag("f"));
    EXPECT_FALSE(users.read_user(still_nobody));
    EXPECT_EQ(playback.counters["any_file"], 2);
}

TEST(Difficulty, Table)
{
    // The hint column also serves for can_skip, which follows the same rule. The last row gives a
    // number outside the table: it is named unknown and is as strict as expert.
    struct Row {
        int32_t d;
        const char* name;
        bool hint, small_blinks, blinks;
        float factor;
    } rows[] = {{0, "casual", true, true, true, 1.f},
                {1, "advanced", true, false, true, 2.f},
                {2, "expert", false, false, false, 2.f},
                {3, "hardcore", false, false, false, 2.f},
                {7, "unknown", false, false, false, 2.f}};
    for (const Row& r : rows) {
        KRGameDifficultRules rules(r.d);
        EXPECT_EQ(rules.name(), r.name);
        EXPECT_EQ(rules.can_hint(), r.hint) << r.d;
        EXPECT_EQ(rules.can_skip(), r.hint) << r.d;
        EXPECT_EQ(rules.blinks_allowed("small"), r.small_blinks) << r.d;
        // The empty kind stands for blinks other than the small ones. Advanced is the row where
        // the two differ: small blinks are off, the others on.
        EXPECT_EQ(rules.blinks_allowed(""), r.blinks) << r.d;
        EXPECT_EQ(rules.charge_time_factor(), r.factor) << r.d;
    }
}

TEST(Difficulty, SetRulesPostsAndFires)
{
    std::vector<std::string> events;
    set_statistics_poster([&](const std::string& e) { events.push_back(e); });
    testsupport::TempDir dir;
    KestrelRoadGameSession session(dir.path());
    set_current_game_session(&session);
    int fired = 0;
    session.actions_dispatcher().connect(ActionId("difficult_changed"), [&](const BaseAction&) { ++fired; });
    // Belongs to no user and was given no session, so its event can reach the bus only through the
    // current session set above.
    DifficultHolderProfileObject holder;
    holder.set_rules(std::make_shared<KRGameDifficultRules>(1));
    holder.set_rules(nullptr);
    EXPECT_EQ(events, std::vector<std::string>{"difficulty&mode=advanced"});
    // Taking the rules away also fires the event, but posts nothing: two calls give two events and
    // one post.
    EXPECT_EQ(fired, 2);
    // The holder here has the rules of difficulty 1, whose factor is 2, yet the result is 1: the
    // factor comes from the session's player and not from the last holder changed.
    EXPECT_EQ(current_charge_factor(), 1.0f); // no player: casual
    // The session is a local, so the shared pointer to it is cleared before it is destroyed.
    set_current_game_session(nullptr);
    set_statistics_poster(nullptr);
}

namespace {
// The clock is a plain field, so a test moves time by assigning it and can expect exact sums.
struct TimedGame : BaseGame, PlayTimeSource {
    float now = 0;
    std::shared_ptr<BaseScene> scene;
    void save(tovak::io::OStream&) const override {}
    void load(tovak::io::IStream&) override {}
    float play_time() const override { return now; }
    std::shared_ptr<BaseScene> current_scene() const override { return scene; }
};
struct Necessary : LoggedObject, ObjectsToFindByName {};
struct Groups : LoggedObject, GroupCompletion {
    bool done = false;
    bool all_enabled_groups_complete() const override { return done; }
};
} // namespace

TEST(GameStat, RecordsMinigamesScenesAndTrophies)
{
    testsupport::TempDir dir;
    KestrelRoadGameSession session(dir.path());
    auto user = std::make_shared<User>(u"Ann", "1");
    auto stat = std::make_shared<GameStatProfileObject>();
    user->add_profile_object(stat);
    session.set_user(user);
    auto game = std::make_shared<TimedGame>();
    session.attach_game(game, false);
    auto& bus = session.actions_dispatcher();
    tovak::popcap_game::NamedProperties trophy(tovak::BasicStrDup(std::string("add_trophy")));
    trophy.set_text(tovak::BasicStrDup(std::string("name")), "gold");
    bus.dispatch(CustomActionEvent(trophy)); // no game record yet
    // Creates the record with index 0 that all the following events write to.
    bus.dispatch(BaseAction(ActionId("new_game_started")));
    bus.dispatch(TextEvent(ActionId("minigame_enter"), "m"));
    game->now = 4;
    bus.dispatch(TextEvent(ActionId("minigame_leave"), "m"));
    // The second leave comes at the same time as the first and must add nothing. The time from 4
    // to 6 is counted although no new enter was sent, so the total is 6.
    bus.dispatch(TextEvent(ActionId("minigame_leave"), "m"));
    game->now = 6;
    bus.dispatch(TextEvent(ActionId("minigame_complete"), "m"));
    EXPECT_EQ(stat->minigame_record(0, "m").time, 6.f);
    EXPECT_TRUE(stat->minigame_record(0, "m").completed);

    auto scene = std::make_shared<BaseScene>("hos");
    auto groups = std::make_shared<Groups>();
    scene->add_object(std::make_shared<Necessary>());
    scene->add_object(groups);
    game->scene = scene;
    // The visit begins at 6. Leaving at 10 adds 4 and, with the groups not done, keeps the visit
    // open; returning and leaving at 11 adds 1, which makes the expected 5.
    bus.dispatch(GameEvent(ActionId("attach_scene"), scene));
    game->now = 10;
    bus.dispatch(BaseAction(ActionId("hint_button_pressed")));
    bus.dispatch(GameEvent(ActionId("detach_scene"), scene));
    bus.dispatch(GameEvent(ActionId("attach_scene"), scene)); // continues the unfinished visit
    game->now = 11;
    // Set before the scene is detached, since that is when the visit is found complete. The next
    // attach then opens a second visit.
    groups->done = true;
    bus.dispatch(GameEvent(ActionId("detach_scene"), scene));
    bus.dispatch(GameEvent(ActionId("attach_scene"), scene)); // a new visit
    const auto& record = stat->scene_record(0, "hos");
    ASSERT_EQ(record.visits.size(), 2u);
    EXPECT_EQ(record.visits[0].time, 5.f);
    EXPECT_TRUE(record.visits[0].hint_used);
    EXPECT_TRUE(record.visits[0].completed);

    bus.dispatch(CustomActionEvent(trophy));
    // A trophy is held back until the session's next update, so it is missing here and present
    // after the call below.
    EXPECT_FALSE(stat->has_trophy("gold"));
    session.update(0.f);
    EXPECT_TRUE(stat->has_trophy("gold"));
    // One game was started, so index 1 is out of range; it is refused and not created on demand.
    EXPECT_THROW(stat->minigame_record(1, "m"), std::out_of_range);
    session.set_user(nullptr);
    // Clearing the user disconnects the statistics while the bus still exists, and their entries
    // leave it.
    EXPECT_FALSE(bus.has_entry(ActionId("minigame_enter")));
}

TEST(GameStat, OlderFormsLoad)
{
    std::stringbuf buf;
    {
        tovak::io::OStream out(&buf);
        out.write_header();
        out.write_u32_le(0);
        out.write_u32_le(0xFFFFFFFEu); // the marker, then the real count
        out.write_u32_le(2);
        // Two equal games: the second can only be read correctly if the first was consumed to its
        // last byte.
        for (int g = 0; g < 2; ++g) {
            out.write_u32_le(0);
            out.write_u32_le(0); // the old form: a string follows the mini-games
            out.write_u32_le(1);
            out.write_string("m");
            out.write_u32_le(0); // entry version 0: no start
            out.write_string("m");
            out.write_f32_le(4);
            // In this form the first of the two flags is the one that comes back as skipped.
            out.write_bool(true);
            out.write_bool(false);
            // The text is not kept but must still be read, or everything after it would be
            // shifted.
            out.write_string("ignored");
            out.write_u32_le(1);
            out.write_u32_le(1);
            out.write_string("s");
            out.write_u32_le(0);
            out.write_string("s");
            out.write_u32_le(1);
            out.write_u32_le(0); // visit version 0
            out.write_f32_le(2);
            out.write_bool(false);
            // The second flag of a visit is the one that comes back as completed.
            out.write_bool(true);
        }
        out.write_u32_le(1);
        out.write_string("gold");
        out.write_u32_le(0);
    }
    GameStatProfileObject stat;
    std::stringbuf in_buf(buf.str());
    tovak::io::IStream in(&in_buf);
    in.read_header();
    stat.load(in);
    ASSERT_TRUE(in.good());
    ASSERT_EQ(stat.games_count(), 2u);
    EXPECT_EQ(stat.minigame_record(1, "m").time, 4.f);
    EXPECT_TRUE(stat.minigame_record(1, "m").skipped);
    // Entries of version 0 have no start, so it must be 0 and not a value taken from the next
    // field.
    EXPECT_EQ(stat.minigame_record(1, "m").start, 0.f);
    ASSERT_EQ(stat.scene_record(0, "s").visits.size(), 1u);
    EXPECT_TRUE(stat.scene_record(0, "s").visits[0].completed);
    EXPECT_TRUE(stat.has_trophy("gold"));
}

TEST(Session, TitleSessionGivesNewUsersTheirProfileObjects)
{
    testsupport::TempDir dir;
    Ferrowick3GameSession session(dir.path());
    auto user = std::make_shared<User>(u"Ann", "1");
    auto holder = std::make_shared<DifficultHolderProfileObject>();
    user->add_profile_object(holder);
    session.set_user(user);
    // The session adds only what is missing: the holder the user already had is the same object
    // afterwards, and the statistics are new.
    EXPECT_EQ(user->profile_object("difficult_holder"), holder); // kept
    ASSERT_TRUE(std::dynamic_pointer_cast<GameStatProfileObject>(user->profile_object("game_stat")));
    EXPECT_EQ(user->profile_object("game_stat")->session(), &session);
    session.set_user(nullptr);
    EXPECT_EQ(user->profile_object("game_stat")->session(), nullptr);
}

// A player kept past its session (the menu's or a test's own pointer): the session lets go of its
// profile objects as it goes, so the statistics' later disconnection touches no freed bus.
TEST(Session, APlayerThatOutlivesItsSessionIsLetGoFirst)
{
    testsupport::TempDir dir;
    // Declared outside the block, so it still holds the player when the session is destroyed.
    std::shared_ptr<User> user;
    {
        Ferrowick3GameSession session(dir.path());
        user = session.users().create_user(u"Cy");
        session.set_user(user);
        ASSERT_EQ(user->profile_object("game_stat")->session(), &session);
    }
    for (const auto& [name, object] : user->profile_objects())
        EXPECT_EQ(object->session(), nullptr) << name;
    user.reset(); // under AddressSanitizer: no use after free in the disconnection
}

TEST(Session, TitleSessionsNewPlayerSavesBothObjectsAndASecondSetAddsNothing)
{
    testsupport::TempDir dir;
    Ferrowick3GameSession session(dir.path());
    auto user = session.users().create_user(u"Bo");
    session.set_user(user);
    const auto stat = user->profile_object("game_stat");
    session.set_user(user);
    // The same pointer shows that the statistics were not replaced by new, empty ones when the
    // user was set again.
    EXPECT_EQ(user->profile_object("game_stat"), stat);
    EXPECT_EQ(user->profile_objects().size(), 2u);
    ASSERT_TRUE(session.users().save_user(*user));
    // Starts as true so that the false expected below must have been written by load_user.
    bool recreated = true;
    auto back = session.users().load_user(u"Bo", &recreated);
    EXPECT_FALSE(recreated);
    // The loaded user was never set on a session, so its two objects can only come from the file.
    EXPECT_TRUE(back->profile_object("game_stat"));
    EXPECT_TRUE(back->profile_object("difficult_holder"));
    session.set_user(nullptr);
    // Letting the user go undoes the link to the session but leaves the objects in the profile.
    EXPECT_EQ(user->profile_objects().size(), 2u);
}

// Profiles recreate their objects by class name; of the older names only those of the rules and of
// the unlocked guide scenes are still read.
TEST(ProfileObjectFactories, CurrentNamesAndTheOlderOnesThatRemain)
{
    // These strings, with their leading "class", are the keys under which saved objects are
    // recreated. Dropping or renaming one would leave the profiles that contain it without a
    // matching factory.
    for (const char* name : {"class tovak::popcap_game::kr_engine::GameStatProfileObject",
                             "class tovak::popcap_game::kr_engine::DifficultHolderProfileObject",
                             "class tovak::popcap_game::kr_engine::GuideUnlockedScenesProfileObject",
                             "class tovak::popcap_game::kr_engine::KRGameDifficultRules",
                             "class tovak::kestrel_road::GuideUnlockedScenesProfileObject",
                             "class tovak::kestrel_road::KRGameDifficultRules"})
        EXPECT_TRUE(tovak::AbstractFactory::find(name)) << name;
    for (const char* name : {"class tovak::kestrel_road::GameStatProfileObject",
                             "class tovak::kestrel_road::DifficultHolderProfileObject"})
        EXPECT_FALSE(tovak::AbstractFactory::find(name)) << name;
}
