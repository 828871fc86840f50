/*
 * Saves, damages and reloads small slot games in a temporary folder to pin down how a session
 * treats its files. A new save becomes game.sav, the earlier ones move up as numbered copies, and
 * a load takes the newest file that can be read. The games carry distinct serials, so the serial
 * that comes back tells which file was used. Failures are brought about through hooks, damaged
 * files and child processes, and judged by the files left behind. Further tests cover demo
 * playback, delayed requests and the attaching of games.
 */
#include "TestObjects.h"
#include "Watchdog.h"

#include "game/logic/Paths.h"

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include "tovak/DemoIFStream.h"
#include "tovak/FilePlacement.h"
#include "tovak/io/RefsPtrIo.h"

#include "win32/AtomicFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

using namespace logictest;
using tovak::popcap_game::kr_engine::KestrelRoadGameSession;
using tovak::popcap_game::kr_engine::save_step_hook;

namespace {

struct SavedGames : ::testing::Test {
    testsupport::TempDir dir;
    std::shared_ptr<User> user = std::make_shared<User>(u"Ann", "1");
    // Held by pointer so that a test can destroy the session before its own locals go.
    std::unique_ptr<KestrelRoadGameSession> session = std::make_unique<KestrelRoadGameSession>(dir.path());

    std::shared_ptr<SlotGame> game(uint32_t serial, const std::string& slot = "s")
    {
        auto g = std::make_shared<SlotGame>();
        g->slot = slot;
        g->serial = serial;
        // One object with the same value, so that the saved object list is not empty.
        auto o = std::make_shared<DataObject>();
        o->value = serial;
        g->add_game_object(o);
        return g;
    }
    std::string file(const std::string& name) const { return dir.file("1/games/s/" + name); }
    // Zero means that neither the save nor any copy could be loaded, which is why serials start at
    // 1.
    uint32_t loaded_serial(bool quick = false)
    {
        auto g = std::dynamic_pointer_cast<SlotGame>(session->load_game("s", user, quick));
        return g ? g->serial : 0;
    }
};

} // namespace

TEST_F(SavedGames, TwelveSavesKeepTenCopies)
{
    std::vector<std::string> bytes;
    for (uint32_t i = 1; i <= 12; ++i) {
        ASSERT_TRUE(session->save_game(game(i), user, false));
        bytes.push_back(testsupport::read_file(file("game.sav")));
    }
    std::vector<std::string> expected = {"game.sav"};
    for (int i = 1; i <= 10; ++i)
        expected.push_back("game" + std::to_string(i) + ".sav");
    // The folder listing comes back sorted as text, where game10.sav stands before game2.sav.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(testsupport::list_folder(dir.file("1/games/s")), expected);
    // After 12 saves game.sav holds number 12, copy 1 number 11 and copy 10 number 2, which is
    // bytes[1]. Number 1 has been dropped.
    EXPECT_EQ(testsupport::read_file(file("game10.sav")), bytes[1]);
    for (const std::string& name : expected) {
        const std::string data = testsupport::read_file(file(name));
        // The checks below reach up to byte 24: 17 bytes of name, the byte at 17, and four bytes
        // from 21 on.
        ASSERT_GE(data.size(), 25u);
        EXPECT_EQ(data.substr(0, 17), "tovak::io::Stream");
        EXPECT_EQ(uint8_t(data[17]) & 2, 0) << name;
        EXPECT_EQ(data.substr(21, 4), std::string(4, '\0'));
    }
    EXPECT_EQ(loaded_serial(), 12u);
}

// Before, the previous save was read and written again, synced, as copy 1: two synced writes for
// each save over another. Copy 1 is now a second name of the previous save.
TEST_F(SavedGames, ASaveOverAnotherSyncsOnlyTheNewSave)
{
    ASSERT_TRUE(session->save_game(game(1), user, false));
    const std::string first = testsupport::read_file(file("game.sav"));
    // The counter runs for the whole process, so the test compares it with its value just before
    // the save.
    const uint64_t before = win32::synced_writes_on_main_thread();
    ASSERT_TRUE(session->save_game(game(2), user, false));
    EXPECT_EQ(win32::synced_writes_on_main_thread(), before + 1);
    EXPECT_EQ(testsupport::read_file(file("game1.sav")), first);
    ASSERT_TRUE(session->save_game(game(3), user, false));
    // The first save moves on from copy 1 to copy 2, and the second save takes its place as copy
    // 1.
    EXPECT_EQ(testsupport::read_file(file("game2.sav")), first);
    EXPECT_NE(testsupport::read_file(file("game1.sav")), first);
    EXPECT_EQ(loaded_serial(), 3u);
}

TEST_F(SavedGames, DamagedSaveFallsBackToTheNewestCopy)
{
    session->save_game(game(1), user, false);
    session->save_game(game(2), user, false);
    // Opening with trunc leaves an empty file, which exists but holds no game.
    std::ofstream(file("game.sav"), std::ios::trunc | std::ios::binary).close();
    std::shared_ptr<BaseGame> loaded;
    const std::string log = testsupport::log_of([&] {
        auto g = std::dynamic_pointer_cast<SlotGame>(session->load_game("s", user, false));
        // The block runs in a child, where a failed expectation would not reach this process.
        // Aborting makes the child fail, which the log then shows.
        if (!g || g->serial != 1)
            std::abort();
    });
    EXPECT_NE(log.find("can't load game: "), std::string::npos) << log;
    EXPECT_EQ(log.find("<child failed>"), std::string::npos) << log;
    // The fallback repairs nothing and uses nothing up, so a second load gives the same copy.
    EXPECT_EQ(loaded_serial(), 1u);
}

// A reader failing with anything but the named error of bad data is logged as well, for every
// copy it fails on, and the copies stay as they were.
TEST_F(SavedGames, AReadersForeignFailureIsLoggedAndTheCopiesStay)
{
    using tovak::popcap_game::kr_engine::set_saved_game_extras;
    // The extras are process-wide and the ones set below refer to a loop variable, so they are
    // cleared however the test ends.
    testsupport::OnScopeExit no_extras([] { set_saved_game_extras({}); });
    session->save_game(game(1), user, false);
    session->save_game(game(2), user, false);
    const std::string current = testsupport::read_file(file("game.sav")),
                      copy = testsupport::read_file(file("game1.sav"));
    struct Case {
        std::function<void()> fail;
        const char* logged;
    };
    // One failure derives from std::exception and has a text to log. The other is a plain int,
    // which only a catch-all handler can stop.
    const Case cases[] = {
        {[] { throw std::runtime_error("the extras broke"); }, "can't load game: the extras broke"},
        {[] { throw 7; }, "can't load game: an error of unknown kind reading"},
    };
    for (const Case& c : cases) {
        // Only the reader is set, since nothing is saved in the loop. It throws before it can
        // return the function that would apply what was read.
        set_saved_game_extras({nullptr, [&c](tovak::io::IStream&) -> std::function<void()> {
                                   c.fail();
                                   return {};
                               }});
        const std::string log = testsupport::log_of([&] {
            if (session->load_game("s", user, false))
                std::abort();
        });
        // Counts the occurrences, each search starting one character after the last hit. Two files
        // are tried, game.sav and game1.sav, so the message must stand there twice.
        size_t count = 0;
        for (size_t at = log.find(c.logged); at != std::string::npos; at = log.find(c.logged, at + 1))
            ++count;
        EXPECT_EQ(count, 2u) << log;
    }
    EXPECT_EQ(testsupport::read_file(file("game.sav")), current);
    EXPECT_EQ(testsupport::read_file(file("game1.sav")), copy);
    // With the failing reader gone the same files load again, the current save first.
    set_saved_game_extras({});
    EXPECT_EQ(loaded_serial(), 2u);
}

TEST_F(SavedGames, ADemoPlaybackReadsTheCopiesTheRecordingRead)
{
    using tovak::popcap::DemoFileStore;
    using tovak::popcap::DemoMode;
    // The store is set for the whole process and is cleared also when an ASSERT leaves the test
    // early.
    testsupport::OnScopeExit forget([] { tovak::popcap::set_demo_file_store(nullptr); });
    session->save_game(game(1), user, false);
    session->save_game(game(2), user, false);
    testsupport::write_file(file("game.sav"), ""); // the current save is damaged: copy 1 is read
    const std::string copy1 = testsupport::read_file(file("game1.sav"));
    DemoFileStore recording;
    recording.mode = DemoMode::recording;
    tovak::popcap::set_demo_file_store(&recording);
    EXPECT_EQ(loaded_serial(), 1u);
    // Both attempts are recorded in the order of reading, the damaged save as an empty file. The
    // playback needs that one as well to take the same way to copy 1.
    ASSERT_EQ(recording.files.size(), 2u);
    EXPECT_TRUE(recording.files["any_file0"].empty());
    EXPECT_EQ(std::string(recording.files["any_file1"].begin(), recording.files["any_file1"].end()), copy1);

    // The saves on the disk are gone or different: the playback still reads what was recorded.
    std::filesystem::remove_all(dir.file("1"));
    // Serial 7 is on the disk only, so a playback that looked there would give itself away.
    session->save_game(game(7), user, false);
    DemoFileStore playback;
    playback.mode = DemoMode::playback;
    playback.files = recording.files;
    tovak::popcap::set_demo_file_store(&playback);
    EXPECT_EQ(loaded_serial(), 1u);
    // The counter numbers the reads, which leads any_file to any_file0 and then any_file1.
    EXPECT_EQ(playback.counters["any_file"], 2);
    tovak::popcap::set_demo_file_store(nullptr);
    // Without a store the load goes back to the disk.
    EXPECT_EQ(loaded_serial(), 7u);
}

TEST_F(SavedGames, QuickSavesHaveTheirOwnFolder)
{
    session->save_game(game(1), user, true);
    EXPECT_TRUE(testsupport::exists(dir.file("1/quick_saves/s/game.sav")));
    EXPECT_FALSE(testsupport::exists(dir.file("1/games")));
    // The question is about ordinary saves only: a quick save in the same slot does not count.
    EXPECT_FALSE(session->saved_game_exists("s", user));
    EXPECT_EQ(loaded_serial(true), 1u);
    EXPECT_EQ(loaded_serial(false), 0u);
}

TEST_F(SavedGames, UnsafeSlotNamesWriteNothing)
{
    // Parent folders, separators of both kinds, an absolute path, an empty name and a drive
    // prefix: a slot must be one plain folder name.
    for (const char* slot : {"../x", "..", "a/b", "a\\b", "/abs", "", "c:x"}) {
        EXPECT_FALSE(session->save_game(game(1, slot), user, false)) << slot;
        EXPECT_FALSE(session->load_game(slot, user, false)) << slot;
        session->delete_saved_game(slot, user);
    }
    // The user's id becomes a folder name too and is held to the same rule.
    auto evil = std::make_shared<User>(u"Eve", "..");
    EXPECT_FALSE(session->save_game(game(1), evil, false));
    // A slot "../x" would end up in 1/x, which is still inside the temporary folder, so this
    // listing would show it.
    EXPECT_TRUE(testsupport::list_folder(dir.path()).empty());
    const std::string log = testsupport::log_of([&] { session->save_game(game(1, "../x"), user, false); });
    EXPECT_NE(log.find("refused slot name"), std::string::npos) << log;
}

namespace {
// Fails while it is being written, but gives the name of the slot game, so the session treats it
// as one until save throws.
struct BrokenGame : SlotGame {
    void save(tovak::io::OStream&) const override { throw std::runtime_error("disk full"); }
    const char* class_name() const override { return "class logictest::SlotGame"; }
};
} // namespace

TEST_F(SavedGames, FailedSaveIsReportedAndKeepsEverySave)
{
    session->save_game(game(1), user, false);
    session->save_game(game(2), user, false);
    const std::string before = testsupport::read_file(file("game.sav"));
    auto broken = std::make_shared<BrokenGame>();
    EXPECT_FALSE(session->save_game(broken, user, false));
    EXPECT_EQ(testsupport::read_file(file("game.sav")), before);
    // No third copy and no leftover temporary file: the folder lists exactly what the two good
    // saves made.
    EXPECT_EQ(testsupport::list_folder(dir.file("1/games/s")), (std::vector<std::string>{"game.sav", "game1.sav"}));
}

// The copies once moved up before the new save was written: every failed save shifted them and made
// copy 1 a second name of the current save, so that repeated failures (a full disk) pushed the
// real older copies out. They turn now only once the new save is in place.
TEST_F(SavedGames, FailedSavesLeaveTheCopiesWhereTheyWere)
{
    for (uint32_t i = 1; i <= 3; ++i)
        ASSERT_TRUE(session->save_game(game(i), user, false));
    const std::vector<std::string> names = testsupport::list_folder(dir.file("1/games/s"));
    ASSERT_EQ(names, (std::vector<std::string>{"game.sav", "game1.sav", "game2.sav"}));
    std::vector<std::string> before;
    for (const std::string& name : names)
        before.push_back(testsupport::read_file(file(name)));
    std::vector<std::string> told;
    const tovak::FailedWriteNotice previous =
        tovak::set_failed_write_notice([&](const std::string& text) { told.push_back(text); });
    // The notice refers to the local list, so the previous one must be back before that list is
    // gone.
    testsupport::OnScopeExit restore([&] { tovak::set_failed_write_notice(previous); });
    const uint64_t failed_before = tovak::failed_writes();
    {
        // The inner block ends the blockage, so that the later save can succeed.
        testsupport::BlockedTemporaryFiles full_disk; // the new save's file cannot be written
        // More attempts than there are copies: had each failure moved them by one, none of the
        // real copies would be left.
        for (int attempt = 0; attempt < 12; ++attempt)
            EXPECT_FALSE(session->save_game(game(100), user, false));
    }
    // Each failure is told where the player sees it and counts for the exit status.
    ASSERT_EQ(told.size(), 12u);
    EXPECT_NE(told[0].find("can't save game"), std::string::npos) << told[0];
    EXPECT_NE(told[0].find(file("game.sav")), std::string::npos) << told[0];
    EXPECT_EQ(tovak::failed_writes(), failed_before + 12);
    EXPECT_EQ(testsupport::list_folder(dir.file("1/games/s")), names);
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(testsupport::read_file(file(names[i])), before[i]) << names[i];
    EXPECT_EQ(loaded_serial(), 3u);
    // The next save that works turns them once.
    ASSERT_TRUE(session->save_game(game(4), user, false));
    // The three saves each move up by one place: the old game.sav is now copy 1, and the old copy
    // 2 is copy 3.
    EXPECT_EQ(testsupport::read_file(file("game1.sav")), before[0]);
    EXPECT_EQ(testsupport::read_file(file("game3.sav")), before[2]);
    EXPECT_EQ(loaded_serial(), 4u);
}

TEST_F(SavedGames, KilledAtAnyStepLeavesALoadableSave)
{
    // Eleven saves fill game.sav and all ten copies, so the save in the child must also drop the
    // oldest one.
    for (uint32_t i = 1; i <= 11; ++i)
        session->save_game(game(i), user, false);
    // Each round starts from the files the last kill left, so recovery is tested on top of earlier
    // interruptions. If the save has fewer steps than kill_at, the child finishes and returns 0.
    for (int kill_at = 1; kill_at <= 14; ++kill_at) {
        const int code = testsupport::run_in_child([&] {
            int steps = 0;
            // Set in the child only, so the hook is gone with it and the loads in this process run
            // undisturbed.
            save_step_hook() = [&](const char*) {
                if (++steps == kill_at)
                    std::_Exit(7);
            };
            session->save_game(game(100 + uint32_t(kill_at)), user, false);
            return 0;
        });
        EXPECT_TRUE(code == 0 || code == 7) << code;
        const uint32_t serial = loaded_serial();
        EXPECT_NE(serial, 0u) << "kill after step " << kill_at;
        EXPECT_FALSE(testsupport::has_temporary_file(file("game.sav")));
    }
}

// A save stopped once its new save was in place but before the copies turned leaves the previous
// save held: the next save turns it in, so that no save is lost.
TEST_F(SavedGames, ASaveStoppedBeforeItsCopiesTurnedKeepsThePreviousSave)
{
    for (uint32_t i = 1; i <= 3; ++i)
        ASSERT_TRUE(session->save_game(game(i), user, false));
    const int code = testsupport::run_in_child([&] {
        save_step_hook() = [](const char* step) {
            // At this step the new save already has its final name and the copies have not moved
            // yet.
            if (std::string(step) == "renamed")
                std::_Exit(7);
        };
        session->save_game(game(4), user, false);
        return 0;
    });
    ASSERT_EQ(code, 7);
    // The interrupted save counts: number 4 was in place before the child ended.
    EXPECT_EQ(loaded_serial(), 4u);
    ASSERT_TRUE(session->save_game(game(5), user, false));
    std::set<uint32_t> serials;
    for (const std::string& name : testsupport::list_folder(dir.file("1/games/s"))) {
        EXPECT_NE(name.find(".sav"), std::string::npos) << name;
        // The held name is only for the time between the two steps, so after a complete save none
        // may be left.
        EXPECT_EQ(name.find(".held"), std::string::npos) << name;
        // Each file alone, as the copy a damaged newer save falls back to.
        const std::string bytes = testsupport::read_file(file(name));
        // The file is put alone into another user's folder. There it has no copies to fall back
        // on, so a damaged file cannot hide behind a good one.
        testsupport::write_file(dir.file("probe/games/s/game.sav"), bytes);
        auto probe = std::dynamic_pointer_cast<SlotGame>(
            session->load_game("s", std::make_shared<User>(u"Probe", "probe"), false));
        ASSERT_NE(probe, nullptr) << name;
        serials.insert(probe->serial);
    }
    // The save after the interruption turned in two: the held number 3 and the current number 4.
    EXPECT_EQ(serials, (std::set<uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(loaded_serial(), 5u);
}

TEST_F(SavedGames, RequestsWaitForTheUpdateWithTheirOwnQuickFlags)
{
    auto g = game(5);
    session->set_user(user);
    session->attach_game(g, false);
    // Written directly and not through a request, so that the quick load below has something to
    // find.
    session->save_game(g, user, true); // a quick save to load back
    session->actions_dispatcher().dispatch(SaveGameAction(false));
    // Asking twice before an update makes one save: two would have left a game1.sav.
    session->actions_dispatcher().dispatch(SaveGameAction(false));
    session->actions_dispatcher().dispatch(LoadGameAction("s", true));
    // An empty slot must not overwrite the request before it, or the quick flag of the load would
    // be lost.
    session->actions_dispatcher().dispatch(LoadGameAction("", false)); // ignored
    // Dispatching only notes the requests. The files are touched in update.
    EXPECT_FALSE(testsupport::exists(file("game.sav")));
    EXPECT_FALSE(session->save_quick());
    EXPECT_TRUE(session->load_quick());
    session->update(0.016f);
    EXPECT_TRUE(testsupport::exists(file("game.sav")));
    EXPECT_FALSE(testsupport::exists(file("game1.sav")));
    ASSERT_TRUE(session->game());
    // The load puts a new object in place of the attached one, even though both carry serial 5.
    EXPECT_NE(session->game(), g);
    EXPECT_EQ(std::dynamic_pointer_cast<SlotGame>(session->game())->serial, 5u);
}

TEST_F(SavedGames, AttachingASecondGameDetachesTheFirst)
{
    std::string log;
    // Both listeners write to one string, so the order of the notifications can be compared as
    // well as their number.
    session->actions_dispatcher().connect(actions::attach_game(), [&](const BaseAction&) { log += "attach "; });
    session->actions_dispatcher().connect(actions::detach_game(), [&](const BaseAction&) { log += "detach "; });
    auto a = game(1), b = game(2);
    session->attach_game(a, false);
    session->attach_game(b, true);
    // The first attach stands alone. The second one detaches a before it announces b.
    EXPECT_EQ(log, "attach detach attach ");
    // A detached game no longer points to the session, while the attached one does.
    EXPECT_EQ(a->session(), nullptr);
    EXPECT_EQ(b->session(), session.get());
    EXPECT_TRUE(session->is_game_attached());
    session.reset(); // the destructor detaches b while log lives
    EXPECT_EQ(log, "attach detach attach detach ");
}

TEST(SavePaths, Table)
{
    using tovak::popcap_game::kr_engine::profiles_folder;
    using tovak::popcap_game::kr_engine::save_path;
    // Copy number 0 is the current save and has no number in its name. The quick flag changes the
    // folder only.
    EXPECT_EQ(save_path("7", 0, "slot", false), profiles_folder() + "/7/games/slot/game.sav");
    EXPECT_EQ(save_path("7", 10, "slot", false), profiles_folder() + "/7/games/slot/game10.sav");
    EXPECT_EQ(save_path("7", 1, "slot", true), profiles_folder() + "/7/quick_saves/slot/game1.sav");
}

TEST_F(SavedGames, EveryTruncationFallsBackToTheCopy)
{
    session->save_game(game(1), user, false);
    session->save_game(game(2), user, false);
    const std::string full = testsupport::read_file(file("game.sav"));
    // From the empty file up to one byte short of the whole: a cut file must never load as a game,
    // not even when only its last byte is missing.
    for (size_t cut = 0; cut < full.size(); ++cut) {
        testsupport::write_file(file("game.sav"), full.substr(0, cut));
        EXPECT_EQ(loaded_serial(), 1u) << cut;
    }
}

namespace {

// Saved as a slot game whose object list names its one object twice, as a damaged file may.
class ListedTwiceGame : public SlotGame {
public:
    void save(tovak::io::OStream& out) const override
    {
        out.write_u32_le(0);
        out.write_u32_le(0);
        // The object count of the list, which the two writes of the same pointer below bear out:
        // the list has two entries but only one object.
        out.write_u32_le(2);
        tovak::io::save_shared_ptr(out, object);
        tovak::io::save_shared_ptr(out, object);
        // Slot and serial follow as in an undamaged game, so the doubled entry is the only thing
        // wrong with the file.
        out.write_string(slot);
        out.write_u32_le(serial);
    }
    std::shared_ptr<DataObject> object = std::make_shared<DataObject>();
};

} // namespace

TEST_F(SavedGames, AnObjectListedTwiceFallsBackToTheCopy)
{
    session->save_game(game(1), user, false);
    auto damaged = std::make_shared<ListedTwiceGame>();
    damaged->serial = 2;
    // Saving does not notice the doubled object, so the damaged game becomes game.sav and the good
    // one copy 1.
    ASSERT_TRUE(session->save_game(damaged, user, false));
    uint32_t serial = 0;
    ends_within(std::chrono::seconds(30), [&] { serial = loaded_serial(); }); // only a hang ends it
    EXPECT_EQ(serial, 1u);
}

// A saved game that is there and cannot be opened (rights the player lacks) was passed over for an
// older copy with nothing said: it is told as a failed read, and the next save keeps it as copy 1.
// The read runs without root, which every file lets read.
TEST_F(SavedGames, AnUnreadableSaveIsToldAndKeptByTheNextSave)
{
    // Needs to be run as root: giving the files to another user and dropping the rights later both
    // depend on it.
    ASSERT_TRUE(session->save_game(game(1), user, false));
    ASSERT_TRUE(session->save_game(game(2), user, false));
    const std::string current = testsupport::read_file(file("game.sav"));
    // The player's own files, as they are in the field (the unprivileged user of the reads).
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        ASSERT_EQ(chown(entry.path().c_str(), 65534, 65534), 0);
    // The iterator visits what is inside the folder but not the folder itself, which the child
    // must own to create and rename files there.
    ASSERT_EQ(chown(dir.path().c_str(), 65534, 65534), 0);
    // Without any rights even the owner cannot open the file. It can still be given another name,
    // as that depends on the folder.
    ASSERT_EQ(chmod(file("game.sav").c_str(), 0), 0);
    const int code = testsupport::run_in_child([&] {
        // Each way to fail has its own exit code, so a wrong result tells which step went wrong.
        if (!testsupport::drop_privileges())
            return 2;
        std::vector<std::string> told;
        tovak::set_failed_read_notice([&](const std::string& text) { told.push_back(text); });
        if (loaded_serial() != 1) // the newest copy that reads
            return 3;
        // Exactly one notice, for the file that could not be opened. Reading the copy in its place
        // adds none.
        if (told != std::vector<std::string>{"can't read the saved game \"" + file("game.sav") + "\""})
            return 4;
        return session->save_game(game(3), user, false) ? 0 : 5;
    });
    EXPECT_EQ(code, 0);
    // The file kept its missing rights when it became copy 1, so they are given back before its
    // bytes are compared.
    ASSERT_EQ(chmod(file("game1.sav").c_str(), 0644), 0);
    EXPECT_EQ(testsupport::read_file(file("game1.sav")), current);
}
