// The player list: its two files byte for byte, the numbered folders, recreated players, damaged
// lists and failed writes.
#include "game/logic/User.h"

#include "app/ConfigValue.h"
#include "tovak/FilePlacement.h"
#include "tovak/io/IStream.h"

#include "win32/AtomicFile.h"
#include "win32/FileLock.h"

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include <sys/stat.h>

using tovak::popcap_game::logic::User;
using tovak::popcap_game::logic::UserEntry;
using tovak::popcap_game::logic::Users;

namespace {

constexpr size_t header_size = 21; // the class name "tovak::io::Stream" and the options word

std::string hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string le(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

void make_folder(const testsupport::TempDir& dir, const std::string& name)
{
    testsupport::write_file(dir.file(name + "/keep.txt"), "x");
}

std::vector<UserEntry> entries_of(const Users& users) { return users.entries(); }

} // namespace

TEST(Users, ListAndLastPlayerFilesByteForByte)
{
    testsupport::TempDir dir;
    {
        Users users(dir.path());
        EXPECT_EQ(users.create_user(u"Abcd")->folder_id(), "0");
        EXPECT_EQ(users.create_user(u"Xyz")->folder_id(), "1");
        EXPECT_TRUE(users.set_last_user(u"Xyz"));
    }
    const std::string list = testsupport::read_file(dir.file("user_names.dat"));
    ASSERT_GT(list.size(), header_size);
    EXPECT_EQ(list.substr(0, 17), "tovak::io::Stream");
    EXPECT_EQ(hex(list.substr(header_size)), "00000000"
                                             "02000000"
                                             "04000000"
                                             "4100620063006400"
                                             "01000000"
                                             "30"
                                             "03000000"
                                             "58007900"
                                             "7A00"
                                             "01000000"
                                             "31");
    const std::string last = testsupport::read_file(dir.file("last_logged_user.dat"));
    EXPECT_EQ(hex(last.substr(header_size)), "03000000580079007A00");

    Users back(dir.path());
    EXPECT_FALSE(back.list_damaged());
    EXPECT_EQ(entries_of(back), (std::vector<UserEntry>{{u"Abcd", "0"}, {u"Xyz", "1"}}));
    EXPECT_EQ(back.names(), (std::set<std::u16string>{u"Abcd", u"Xyz"}));
    EXPECT_EQ(back.last_user(), u"Xyz");
    // The name check ignores case, the look-up does not.
    EXPECT_TRUE(back.is_name_taken(u"XYZ"));
    EXPECT_FALSE(back.is_name_taken(u"Xy"));
    EXPECT_EQ(back.load_user(u"XYZ"), nullptr);
}

// The name check folds case as the new-player field classifies letters (the player name locale),
// beyond ASCII and beyond the first plane too; the look-up stays exact.
TEST(Users, NamesThatDifferOnlyInCaseAreOnePlayerInEveryScript)
{
    struct Case {
        const char16_t* made;
        const char16_t* typed;
        bool taken;
    };
    const Case cases[] = {
        {u"Bo", u"BO", true},
        {u"\u00E9mile", u"\u00C9MILE", true},                             // émile, ÉMILE
        {u"\u00F8yvind", u"\u00D8YVIND", true},                           // øyvind, ØYVIND
        {u"\u0416\u0435\u043D\u044F", u"\u0416\u0415\u041D\u042F", true}, // Женя, ЖЕНЯ
        {u"\U00010428x", u"\U00010400X", true},                           // Deseret small and capital long i
        {u"\u00E9mile", u"emile", false},                                 // another letter, not another case
        {u"\u0416\u0435\u043D\u044F", u"\u0416\u0435\u043D", false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        testsupport::TempDir dir;
        Users users(dir.path());
        users.create_user(c.made);
        EXPECT_EQ(users.is_name_taken(c.typed), c.taken) << "case " << i;
        EXPECT_TRUE(users.is_name_taken(c.made)) << "case " << i;
        if (c.taken && std::u16string(c.made) != c.typed) {
            EXPECT_EQ(users.load_user(c.typed), nullptr);
        }
    }
}

TEST(Users, DeletingMovesTheLastIntoThePlaceAndFreesTheFolderNumber)
{
    testsupport::TempDir dir;
    Users users(dir.path());
    users.create_user(u"A");
    users.create_user(u"B");
    users.create_user(u"C");
    users.delete_user(u"A");
    EXPECT_FALSE(std::filesystem::exists(dir.file("0")));
    EXPECT_EQ(entries_of(Users(dir.path())), (std::vector<UserEntry>{{u"C", "2"}, {u"B", "1"}}));
    EXPECT_EQ(users.names(), (std::set<std::u16string>{u"B", u"C"}));
    EXPECT_EQ(users.create_user(u"D")->folder_id(), "0");
}

TEST(Users, FoldersAtConstruction)
{
    testsupport::TempDir dir;
    {
        Users users(dir.path());
        users.create_user(u"A");
    }
    for (const char* name : {"3", "12", "save"})
        make_folder(dir, name);
    Users users(dir.path());
    EXPECT_FALSE(std::filesystem::exists(dir.file("3")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("0")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("12/keep.txt")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("save/keep.txt")));
}

// A first start has neither a list nor a player folder: nothing is kept, and nothing is warned of.
TEST(Users, AFirstStartWithoutListOrFoldersWarnsOfNothing)
{
    testsupport::TempDir dir;
    const std::string log = testsupport::log_of([&] {
        Users users(dir.path());
        EXPECT_TRUE(users.names().empty());
    });
    EXPECT_EQ(log.find("warning"), std::string::npos) << log;
}

TEST(Users, TheEleventhFolderIsTenAndStays)
{
    testsupport::TempDir dir;
    {
        Users users(dir.path());
        for (int n = 0; n < 10; ++n)
            users.create_user(u"P" + std::u16string(1, char16_t(u'0' + n)));
        EXPECT_EQ(users.create_user(u"Ten")->folder_id(), "10");
    }
    Users again(dir.path());
    EXPECT_TRUE(std::filesystem::exists(dir.file("10")));
    EXPECT_EQ(again.entries().size(), 11u);
}

TEST(Users, AnUnreadableProfileIsRecreatedInItsOwnFolderAndPlace)
{
    testsupport::TempDir dir;
    Users users(dir.path());
    users.create_user(u"A");
    auto b = users.create_user(u"B");
    users.create_user(u"C");
    b->set_flag("f");
    ASSERT_TRUE(users.save_user(*b));
    testsupport::write_file(dir.file("1/games/slot.sav"), "game");

    // Missing: a new user of that name, same folder.
    bool recreated = false;
    auto a = users.load_user(u"A", &recreated);
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(recreated);
    EXPECT_EQ(a->name(), u"A");
    EXPECT_EQ(a->folder_id(), "0");

    // Damaged: kept beside as "user.dat.bad"; the folder's saved games stay and the entry keeps
    // its place.
    const std::string whole = testsupport::read_file(dir.file("1/user.dat"));
    testsupport::write_file(dir.file("1/user.dat"), whole.substr(0, whole.size() - 3));
    auto again = users.load_user(u"B", &recreated);
    EXPECT_TRUE(recreated);
    EXPECT_EQ(again->folder_id(), "1");
    EXPECT_FALSE(again->has_flag("f"));
    EXPECT_EQ(testsupport::read_file(dir.file("1/user.dat.bad")), whole.substr(0, whole.size() - 3));
    EXPECT_EQ(testsupport::read_file(dir.file("1/games/slot.sav")), "game");
    EXPECT_EQ(entries_of(Users(dir.path())), (std::vector<UserEntry>{{u"A", "0"}, {u"B", "1"}, {u"C", "2"}}));

    // Whole: read back, not recreated.
    ASSERT_TRUE(users.save_user(*b));
    auto loaded = users.load_user(u"B", &recreated);
    EXPECT_FALSE(recreated);
    EXPECT_TRUE(loaded->has_flag("f"));
}

// The save at a scene change: the profile is filled at once, its sync and rename happen on the
// background writer; reading it back, or a save at once after it, comes after the background one.
TEST(Users, AProfileSavedInTheBackgroundIsWhatIsReadBack)
{
    testsupport::TempDir dir;
    Users users(dir.path());
    auto a = users.create_user(u"A");
    const uint64_t before = win32::synced_writes_on_main_thread();
    for (int i = 0; i < 5; ++i) {
        a->set_flag("scene" + std::to_string(i));
        ASSERT_TRUE(users.save_user(*a, true));
    }
    EXPECT_EQ(win32::synced_writes_on_main_thread(), before);
    User back(u"A", "0");
    ASSERT_TRUE(users.read_user(back));
    EXPECT_TRUE(back.has_flag("scene4"));
    EXPECT_EQ(testsupport::list_folder(dir.file("0")),
              (std::vector<std::string>{"config", "user.dat", "user_name.dat"}));

    a->set_flag("late");
    ASSERT_TRUE(users.save_user(*a, true));
    a->set_flag("at_once");
    ASSERT_TRUE(users.save_user(*a));
    User last(u"A", "0");
    ASSERT_TRUE(users.read_user(last));
    EXPECT_TRUE(last.has_flag("at_once"));
    users.delete_user(u"A"); // waits for the writer before the folder goes
    EXPECT_FALSE(std::filesystem::exists(dir.file("0")));
}

// What a play-through writes of the players while scenes play (a new player, its flags, the last
// player, a player deleted) is synced off the main thread; a new list reads all of it back.
TEST(Users, ThePlayersWritesWhileScenesPlaySyncOffTheMainThread)
{
    testsupport::TempDir dir;
    const uint64_t before = win32::synced_writes_on_main_thread();
    {
        Users users(dir.path());
        auto a = users.create_user(u"A");
        for (int i = 0; i < 4; ++i) {
            a->set_flag("flag" + std::to_string(i));
            ASSERT_TRUE(users.save_user(*a));
        }
        ASSERT_TRUE(users.set_last_user(u"A"));
        users.save_user(*users.create_user(u"B"));
        users.delete_user(u"B");
        EXPECT_EQ(win32::synced_writes_on_main_thread(), before);
    }
    Users again(dir.path());
    EXPECT_EQ(again.entries().size(), 1u);
    EXPECT_EQ(again.last_user(), u"A");
    auto a = again.load_user(u"A");
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->has_flag("flag3"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("1")));
}

TEST(Users, DemoPlaybackChangesTheListInMemoryOnly)
{
    testsupport::TempDir dir;
    Users users(dir.path());
    users.create_user(u"A");
    const std::string before = testsupport::read_file(dir.file("user_names.dat"));
    tovak::popcap::DemoValues demo;
    demo.playing = true;
    tovak::popcap::set_demo_values(&demo);
    testsupport::OnScopeExit forget([] { tovak::popcap::set_demo_values(nullptr); });
    users.create_user(u"B");
    EXPECT_TRUE(users.set_last_user(u"B"));
    EXPECT_EQ(users.entries().size(), 2u);
    EXPECT_EQ(testsupport::read_file(dir.file("user_names.dat")), before);
    EXPECT_FALSE(std::filesystem::exists(dir.file("last_logged_user.dat")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("1/user_name.dat")));
}

TEST(Users, AWriteThatCannotCompleteAnswersFalseAndKeepsTheOldFile)
{
    testsupport::TempDir dir;
    Users users(dir.path());
    auto a = users.create_user(u"A");
    ASSERT_TRUE(users.set_last_user(u"A"));
    ASSERT_TRUE(users.save_user(*a));
    const std::string list = testsupport::read_file(dir.file("user_names.dat"));
    const std::string last = testsupport::read_file(dir.file("last_logged_user.dat"));
    const std::string profile = testsupport::read_file(dir.file("0/user.dat"));
    // A folder where each temporary file goes: nothing can be written.
    testsupport::BlockedTemporaryFiles blocked;
    a->set_flag("new");
    EXPECT_FALSE(users.save_user(*a));
    EXPECT_FALSE(users.set_last_user(u"B"));
    users.create_user(u"B");
    EXPECT_EQ(testsupport::read_file(dir.file("user_names.dat")), list);
    EXPECT_EQ(testsupport::read_file(dir.file("last_logged_user.dat")), last);
    EXPECT_EQ(testsupport::read_file(dir.file("0/user.dat")), profile);
}

// A profile whose background write fails was reported as saved and then told nowhere but a closed
// log: now it is told (the notice the application shows the player) and counted, and the profile
// in memory goes with the next write.
TEST(Users, AProfileWriteThatFailsInTheBackgroundIsToldAndTheNextWriteCarriesIt)
{
    testsupport::TempDir dir;
    Users users(dir.path());
    auto a = users.create_user(u"A");
    ASSERT_TRUE(users.save_user(*a));
    win32::finish_background_writes();
    std::vector<std::string> told;
    const tovak::FailedWriteNotice previous =
        tovak::set_failed_write_notice([&](const std::string& text, tovak::FailedWriteKind) { told.push_back(text); });
    testsupport::OnScopeExit restore([&] { tovak::set_failed_write_notice(previous); });
    const uint64_t failed_before = tovak::failed_writes();
    win32::set_atomic_write_hook([](const std::string& temp) { std::filesystem::remove(temp); });
    a->set_flag("bonus_game_unlocked");
    EXPECT_TRUE(users.save_user(*a)); // in the background: the failure comes later
    win32::finish_background_writes();
    win32::set_atomic_write_hook(nullptr);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_NE(told[0].find(dir.file("0/user.dat")), std::string::npos) << told[0];
    EXPECT_EQ(tovak::failed_writes(), failed_before + 1);
    User back(u"A", "0");
    ASSERT_TRUE(users.read_user(back));
    EXPECT_FALSE(back.has_flag("bonus_game_unlocked"));

    ASSERT_TRUE(users.save_user(*a));
    ASSERT_TRUE(users.read_user(back));
    EXPECT_TRUE(back.has_flag("bonus_game_unlocked"));
    EXPECT_EQ(told.size(), 1u);
}

TEST(Users, ADamagedListKeepsWhatReadAndRemovesNoFolder)
{
    testsupport::TempDir dir;
    {
        Users users(dir.path());
        users.create_user(u"Abcd");
        users.create_user(u"Xyz");
        users.create_user(u"Q");
    }
    const std::string whole = testsupport::read_file(dir.file("user_names.dat"));
    const std::string head = whole.substr(0, header_size);
    const std::string first = le(0) + le(2) + le(4) + std::string("A\0b\0c\0d\0", 8) + le(1) + "0";
    struct Case {
        const char* what;
        std::string bytes;
        size_t entries;
    };
    const Case cases[] = {
        {"cut inside the second entry", whole.substr(0, header_size + 8 + 17 + 6), 1},
        {"cut before the count", whole.substr(0, header_size + 2), 0},
        {"huge count", head + le(0) + le(0x7FFFFFFF) + std::string(8, '\0'), 0},
        {"negative count", head + le(0) + le(0x80000000u) + std::string(8, '\0'), 0},
        {"empty folder", head + le(0) + le(1) + le(1) + std::string("A\0", 2) + le(0), 0},
        {"unsafe folder", head + le(0) + le(2) + first.substr(8) + le(1) + std::string("B\0", 2) + le(2) + "..", 1},
    };
    for (const Case& c : cases) {
        testsupport::write_file(dir.file("user_names.dat"), c.bytes);
        Users users(dir.path());
        EXPECT_TRUE(users.list_damaged()) << c.what;
        // What read comes first; the folders' players no entry named follow.
        ASSERT_EQ(users.entries().size(), 3u) << c.what;
        for (size_t i = 0; i < c.entries; ++i)
            EXPECT_EQ(users.entries()[i].folder, std::string(1, char('0' + i))) << c.what;
        EXPECT_EQ(users.names(), (std::set<std::u16string>{u"Abcd", u"Xyz", u"Q"})) << c.what;
        for (const char* folder : {"0", "1", "2"})
            EXPECT_TRUE(std::filesystem::exists(dir.file(folder))) << c.what << " " << folder;
        // The damaged file is kept beside; the list is whole again.
        EXPECT_EQ(testsupport::read_file(dir.file("user_names.dat.bad")), c.bytes) << c.what;
        Users again(dir.path());
        EXPECT_FALSE(again.list_damaged()) << c.what;
        EXPECT_EQ(again.entries(), users.entries()) << c.what;
    }
    // The entries that read are the ones written.
    testsupport::write_file(dir.file("user_names.dat"), cases[0].bytes);
    EXPECT_EQ(entries_of(Users(dir.path())), (std::vector<UserEntry>{{u"Abcd", "0"}, {u"Xyz", "1"}, {u"Q", "2"}}));
    // A missing list without player folders is empty and not damaged.
    testsupport::TempDir empty;
    Users none(empty.path());
    EXPECT_FALSE(none.list_damaged());
    EXPECT_TRUE(none.names().empty());
    EXPECT_FALSE(std::filesystem::exists(empty.file("user_names.dat")));
}

// Without a list that reads whole nobody can tell which folders are orphans: a deleted list, or a
// profiles folder restored without it, once took every player's folder with its saved games. And a
// player made then wrote a list naming only that player, so the next start removed the others: the
// list is rebuilt from the folders before anything is removed.
TEST(Users, AMissingListIsRebuiltFromThePlayerFoldersBeforeAnyIsRemoved)
{
    testsupport::TempDir dir;
    {
        Users users(dir.path());
        for (const char16_t* name : {u"Abcd", u"Xyz", u"Old"}) {
            auto user = users.create_user(name);
            user->set_flag("bonus_game_unlocked");
            ASSERT_TRUE(users.save_user(*user));
        }
    }
    testsupport::write_file(dir.file("1/games/s/game.sav"), "saved");
    testsupport::write_file(dir.file("2/quick_saves/s/game.sav"), "quick");
    std::filesystem::remove(dir.file("2/user_name.dat")); // a folder made before folders kept names
    make_folder(dir, "4");                                // no profile: nobody's, but kept
    make_folder(dir, "07");                               // not a player's folder name
    std::filesystem::remove(dir.file("user_names.dat"));

    const std::string log = testsupport::log_of([&] {
        Users users(dir.path());
        EXPECT_FALSE(users.list_damaged());
        EXPECT_EQ(users.create_user(u"New")->folder_id(), "3");
    });
    EXPECT_NE(
        log.find("the player folders are kept: the player list \"" + dir.file("user_names.dat") + "\" is missing"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("rebuilt from the player folders: 3 players found"), std::string::npos) << log;

    // The next start: every older player with its profile and saved games, the new one last.
    Users users(dir.path());
    EXPECT_EQ(entries_of(users),
              (std::vector<UserEntry>{{u"Abcd", "0"}, {u"Xyz", "1"}, {u"Player 2", "2"}, {u"New", "3"}}));
    for (const char16_t* name : {u"Abcd", u"Xyz", u"Player 2"}) {
        bool recreated = true;
        auto user = users.load_user(name, &recreated);
        ASSERT_NE(user, nullptr);
        EXPECT_FALSE(recreated);
        EXPECT_TRUE(user->has_flag("bonus_game_unlocked"));
    }
    EXPECT_EQ(testsupport::read_file(dir.file("1/games/s/game.sav")), "saved");
    EXPECT_EQ(testsupport::read_file(dir.file("2/quick_saves/s/game.sav")), "quick");
    // A list read whole removes the folder without a player, and only that.
    EXPECT_FALSE(std::filesystem::exists(dir.file("4")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("07/keep.txt")));
    // Loading the player of the folder without a name gave the folder its name.
    EXPECT_TRUE(testsupport::exists(dir.file("2/user_name.dat")));

    // A list that cannot be opened is no list either; a name kept in a folder that another entry
    // has already is not taken twice.
    testsupport::write_file(dir.file("5/user.dat"), "");
    std::filesystem::copy_file(dir.file("3/user_name.dat"), dir.file("5/user_name.dat"));
    std::filesystem::remove(dir.file("user_names.dat"));
    std::filesystem::create_directories(dir.file("user_names.dat"));
    Users unopened(dir.path());
    EXPECT_EQ(unopened.entries().size(), 5u);
    EXPECT_EQ(unopened.entries().back(), (UserEntry{u"Player 5", "5"}));
    for (const char* folder : {"0", "1", "2", "3", "5"})
        EXPECT_TRUE(std::filesystem::exists(dir.file(folder))) << folder;
}

TEST(Users, LastPlayerFileCutShortReadsEmpty)
{
    testsupport::TempDir dir;
    Users users(dir.path());
    EXPECT_EQ(users.last_user(), u"");
    ASSERT_TRUE(users.set_last_user(u"Xyz"));
    const std::string whole = testsupport::read_file(dir.file("last_logged_user.dat"));
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        testsupport::write_file(dir.file("last_logged_user.dat"), whole.substr(0, cut));
        EXPECT_EQ(users.last_user(), u"") << cut;
    }
}

// A list read whole can be older than the folders: each copy of the program once wrote the list it
// read at its start with its own changes, so the copy that wrote last dropped the other's players,
// and the next start removed their folders with the saved games. The list is now written merged
// with the one on the disk, and a folder that holds a player's file is never removed: it joins.
TEST(Users, ASecondCopyOfTheProgramNeverDropsTheFirstsPlayers)
{
    testsupport::TempDir dir;
    {
        Users users(dir.path());
        users.create_user(u"Ann");
        users.create_user(u"Old");
    }
    Users first(dir.path()); // the first copy started; the second starts while it runs
    // The first copy's writes are in place before the second starts: a copy of a process taken while
    // its writer thread holds a write would have neither the thread nor the write.
    win32::finish_background_writes();
    const int code = testsupport::run_in_child([&] {
        Users second(dir.path());
        auto bo = second.create_user(u"Bo");
        if (!second.save_user(*bo))
            return 1;
        testsupport::write_file(dir.file(bo->folder_id() + "/games/main/game.sav"), "saved");
        second.delete_user(u"Old");
        return 0;
    });
    ASSERT_EQ(code, 0);
    auto cy = first.create_user(u"Cy");
    EXPECT_NE(cy->folder_id(), "2") << "Bo's folder";
    EXPECT_EQ(first.names(), (std::set<std::u16string>{u"Ann", u"Bo", u"Cy"}));

    Users next(dir.path());
    EXPECT_EQ(next.names(), (std::set<std::u16string>{u"Ann", u"Bo", u"Cy"}));
    EXPECT_EQ(testsupport::read_file(dir.file("2/games/main/game.sav")), "saved");
    bool recreated = true;
    ASSERT_NE(next.load_user(u"Bo", &recreated), nullptr);
    EXPECT_FALSE(recreated);
    EXPECT_FALSE(std::filesystem::exists(dir.file("1"))) << "Old, deleted by the second copy";
}

// A list whose background write fails keeps the previous list while the new player's folder, name
// and saved games are written: at the next start the player joins the list, folder and saves kept.
TEST(Users, APlayerWhoseListWriteFailedJoinsTheListAtTheNextStart)
{
    testsupport::TempDir dir;
    {
        Users users(dir.path());
        users.create_user(u"Ann");
    }
    {
        Users users(dir.path());
        win32::set_atomic_write_hook([](const std::string& temp) {
            if (temp.find("user_names.dat") != std::string::npos)
                std::filesystem::remove(temp); // the sync fails: the previous list stays
        });
        testsupport::OnScopeExit unhook([] { win32::set_atomic_write_hook(nullptr); });
        auto bo = users.create_user(u"Bo");
        ASSERT_TRUE(users.save_user(*bo));
        testsupport::write_file(dir.file("1/games/main/game.sav"), "saved");
        win32::finish_background_writes();
    }
    Users next(dir.path());
    EXPECT_EQ(entries_of(next), (std::vector<UserEntry>{{u"Ann", "0"}, {u"Bo", "1"}}));
    EXPECT_EQ(testsupport::read_file(dir.file("1/games/main/game.sav")), "saved");
    EXPECT_EQ(entries_of(Users(dir.path())), entries_of(next)); // written again, whole
}

// A folder holding only saved games (its profile and name lost) was kept at the first start after
// a missing list and removed with its saves at the second; one with nothing of a player still goes.
TEST(Users, AFolderWithOnlySavedGamesIsAPlayersAtEveryStart)
{
    testsupport::TempDir dir;
    testsupport::write_file(dir.file("0/games/main/game.sav"), "saved");
    testsupport::write_file(dir.file("1/quick_saves/main/game3.sav"), "quick");
    testsupport::write_file(dir.file("2/games/main/notes.txt"), "not a save");
    for (int start = 1; start <= 3; ++start) {
        Users users(dir.path());
        EXPECT_EQ(entries_of(users), (std::vector<UserEntry>{{u"Player 0", "0"}, {u"Player 1", "1"}}))
            << "start " << start;
        EXPECT_EQ(testsupport::read_file(dir.file("0/games/main/game.sav")), "saved") << "start " << start;
        EXPECT_EQ(testsupport::read_file(dir.file("1/quick_saves/main/game3.sav")), "quick") << "start " << start;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("2"))) << "nobody's folder, removed once the list reads";
}

// The list can name a folder that is not on the disk (removed by hand, restored without it): a new
// player took that number, and two players shared one profile, configuration and saved games.
TEST(Users, ANewPlayerTakesANumberNeitherTheListNorTheDiskUses)
{
    testsupport::TempDir dir;
    {
        Users users(dir.path());
        users.create_user(u"Ann");
        users.create_user(u"Bo");
        users.create_user(u"Cy");
    }
    std::filesystem::remove_all(dir.file("0"));
    std::filesystem::remove_all(dir.file("2"));
    Users users(dir.path());
    EXPECT_EQ(users.create_user(u"Dee")->folder_id(), "3");
    // Nor one that only the list on the disk names (written by another copy since this one read).
    // Dee's list is in place before the other copy starts, as it is long before a player types a
    // name in a second window; a write still under way then is the race the merge cannot close.
    win32::finish_background_writes();
    const int code = testsupport::run_in_child([&] {
        {
            Users other(dir.path());
            other.create_user(u"Eve");
        } // its writes in place, Eve's folder goes
        std::filesystem::remove_all(dir.file("4"));
        return 0;
    });
    ASSERT_EQ(code, 0);
    EXPECT_EQ(users.create_user(u"Fay")->folder_id(), "5");
    EXPECT_EQ(Users(dir.path()).names(), (std::set<std::u16string>{u"Ann", u"Bo", u"Cy", u"Dee", u"Eve", u"Fay"}));
}

namespace {

// Another copy of the program: a child process, started from this thread and not waited for, so
// that this copy can go on while it waits for the profiles folder's lock. It leaves `marker` when it
// does.
class OtherCopy {
public:
    OtherCopy(std::string marker, const std::function<int()>& run) : marker_(std::move(marker))
    {
        pid_ = testsupport::start_in_child([&] {
            win32::set_file_lock_wait_hook([&](const std::string&) { testsupport::write_file(marker_, "x"); });
            return run();
        });
    }
    ~OtherCopy() { join(); }
    // Until the copy has ended or waits for the lock this one holds.
    void wait_until_done_or_waiting()
    {
        while (!ended() && !std::filesystem::exists(marker_))
            std::this_thread::yield();
    }
    bool waited() const { return std::filesystem::exists(marker_); }
    int join()
    {
        if (!done_) {
            code_ = testsupport::child_exit_code(pid_);
            done_ = true;
        }
        return code_;
    }

private:
    bool ended()
    {
        if (!done_)
            done_ = testsupport::child_has_ended(pid_, code_);
        return done_;
    }

    std::string marker_;
    int pid_ = -1;
    bool done_ = false;
    int code_ = -1;
};

// Every entry has a folder of its own that keeps its name.
void expect_folders_of_their_own(const testsupport::TempDir& dir, const Users& users)
{
    std::set<std::string> folders;
    for (const UserEntry& entry : users.entries()) {
        EXPECT_TRUE(folders.insert(entry.folder).second) << "folder " << entry.folder << " is shared";
        const std::string kept = testsupport::read_file(dir.file(entry.folder + "/user_name.dat"));
        ASSERT_GT(kept.size(), header_size) << "folder " << entry.folder;
        std::stringbuf buf(kept.substr(header_size), std::ios::in | std::ios::binary);
        tovak::io::IStream in(&buf);
        EXPECT_EQ(tovak::popcap_game::logic::read_last_user_name(in), entry.name) << "folder " << entry.folder;
    }
}

std::u16string widen(const std::string& text) { return std::u16string(text.begin(), text.end()); }

} // namespace

// Copies of the program that made players at the same time picked the lowest free number by
// looking, and the folder was made only by the name file's write: two players shared a folder and
// one dropped out of the list; a copy starting meanwhile removed folders whose files were queued.
// A number is now claimed by making its folder, and the list's changes take turns on a lock.
TEST(Users, CopiesMakingPlayersAtOnceEachKeepAFolderOfTheirOwn)
{
    testsupport::TempDir dir, signal;
    const std::string go = signal.file("go");
    constexpr int makers = 3, players = 3, rounds = 3;
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<OtherCopy>> copies;
        for (int copy = 0; copy <= makers; ++copy) // the last one only starts
            copies.push_back(std::make_unique<OtherCopy>(signal.file("waited"), [&, copy] {
                while (!std::filesystem::exists(go))
                    std::this_thread::yield();
                Users users(dir.path());
                for (int i = 0; copy < makers && i < players; ++i) {
                    const std::string name =
                        "R" + std::to_string(round) + "C" + std::to_string(copy) + "P" + std::to_string(i);
                    auto user = users.create_user(widen(name));
                    user->set_flag(name);
                    if (!users.save_user(*user))
                        return 1;
                }
                return 0;
            }));
        testsupport::write_file(go, "go");
        for (auto& copy : copies)
            EXPECT_EQ(copy->join(), 0);
        std::filesystem::remove(go);
        Users next(dir.path());
        ASSERT_EQ(next.entries().size(), size_t(makers * players * (round + 1))) << "round " << round;
        expect_folders_of_their_own(dir, next);
        for (const UserEntry& entry : next.entries()) {
            auto user = next.load_user(entry.name);
            ASSERT_NE(user, nullptr);
            EXPECT_TRUE(user->has_flag(std::string(entry.name.begin(), entry.name.end())))
                << "folder " << entry.folder << " holds another player's profile";
        }
    }
}

// A copy that started while another's new player had its files still queued (the list not in
// place, the folder holding only "config/") removed the folder, made its own player in it, and the
// first copy's player loaded the second's profile at the next start. The list is in place before
// the lock that the starting copy waits for is let go.
TEST(Users, ACopyStartingWhileAnothersWritesAreQueuedKeepsItsNewPlayer)
{
    testsupport::TempDir dir, signal;
    {
        Users users(dir.path());
        users.create_user(u"Old");
    }
    Users first(dir.path());
    win32::finish_background_writes();
    std::atomic<bool> held{false};
    std::unique_ptr<OtherCopy> second;
    win32::set_atomic_write_hook([&](const std::string& temp) {
        if (temp.find("user_names.dat") == std::string::npos || held.exchange(true))
            return;
        while (!std::filesystem::exists(dir.file("1")))
            std::this_thread::yield();
        second = std::make_unique<OtherCopy>(signal.file("waited"), [&] {
            Users users(dir.path());
            auto bo = users.create_user(u"Bo");
            bo->set_flag("Bo");
            return users.save_user(*bo) ? 0 : 1;
        });
        second->wait_until_done_or_waiting(); // the list's write is held meanwhile
    });
    testsupport::OnScopeExit unhook([] { win32::set_atomic_write_hook(nullptr); });
    auto ann = first.create_user(u"Ann");
    ann->set_flag("Ann");
    ASSERT_TRUE(first.save_user(*ann));
    win32::finish_background_writes();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->join(), 0);

    Users next(dir.path());
    EXPECT_EQ(next.names(), (std::set<std::u16string>{u"Old", u"Ann", u"Bo"}));
    expect_folders_of_their_own(dir, next);
    for (const char* name : {"Ann", "Bo"}) {
        auto user = next.load_user(widen(name));
        ASSERT_NE(user, nullptr) << name;
        EXPECT_TRUE(user->has_flag(name)) << name;
    }
}

// A player deleted in one copy while another merged and wrote its list came back (as an empty
// profile) with the other's list.
TEST(Users, APlayerDeletedInOneCopyWhileAnotherWritesStaysDeleted)
{
    testsupport::TempDir dir, signal;
    {
        Users users(dir.path());
        users.create_user(u"Ann");
        users.create_user(u"Bo");
    }
    Users writer(dir.path());
    win32::finish_background_writes();
    std::atomic<bool> fired{false};
    std::unique_ptr<OtherCopy> deleter;
    win32::set_temporary_file_hook([&](const std::string& temp) {
        if (temp.find("user_names.dat") == std::string::npos || fired.exchange(true))
            return;
        deleter = std::make_unique<OtherCopy>(signal.file("waited"), [&] {
            Users users(dir.path());
            users.delete_user(u"Ann");
            return 0;
        });
        deleter->wait_until_done_or_waiting(); // the list is merged, not yet written
    });
    testsupport::OnScopeExit unhook([] { win32::set_temporary_file_hook(nullptr); });
    writer.create_user(u"Cy");
    ASSERT_NE(deleter, nullptr);
    EXPECT_EQ(deleter->join(), 0);

    Users next(dir.path());
    EXPECT_EQ(next.names(), (std::set<std::u16string>{u"Bo", u"Cy"}));
    EXPECT_FALSE(std::filesystem::exists(dir.file("0")));
    EXPECT_EQ(writer.load_user(u"Ann"), nullptr) << "deleted in the other copy";
    expect_folders_of_their_own(dir, next);
}

// One copy deleted Anna and gave her folder to Cleo while another still listed Anna there: the
// other's next list kept Anna with Cleo's files and dropped Cleo, and deleting its stale Anna
// removed Cleo's folder with her saved games.
TEST(Users, AFolderGivenToANewPlayerInAnotherCopyStaysTheNewPlayers)
{
    testsupport::TempDir dir;
    {
        Users users(dir.path());
        users.create_user(u"Anna");
        users.create_user(u"Bo");
    }
    Users a(dir.path()), b(dir.path());
    a.delete_user(u"Anna");
    auto cleo = a.create_user(u"Cleo");
    ASSERT_EQ(cleo->folder_id(), "0");
    cleo->set_flag("Cleo");
    ASSERT_TRUE(a.save_user(*cleo));
    testsupport::write_file(dir.file("0/games/main/game.sav"), "Cleo's");

    EXPECT_EQ(b.load_user(u"Anna"), nullptr) << "Cleo's profile";
    b.delete_user(u"Anna");
    EXPECT_EQ(testsupport::read_file(dir.file("0/games/main/game.sav")), "Cleo's");
    b.create_user(u"Dan");
    EXPECT_EQ(b.names(), (std::set<std::u16string>{u"Bo", u"Cleo", u"Dan"}));

    Users next(dir.path());
    EXPECT_EQ(next.names(), (std::set<std::u16string>{u"Bo", u"Cleo", u"Dan"}));
    expect_folders_of_their_own(dir, next);
    auto back = next.load_user(u"Cleo");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->has_flag("Cleo"));
}

// A folder that no entry names and that holds only temporary files (a write of another copy not
// yet in place) is someone's; one with nothing of a player still goes.
TEST(Users, AFolderWithAWriteUnderWayIsNeverRemoved)
{
    testsupport::TempDir dir;
    {
        Users users(dir.path());
        users.create_user(u"Ann");
    }
    testsupport::write_file(dir.file("1/user_name.dat.tmp.4242.1"), "queued");
    testsupport::write_file(dir.file("2/config/user.cfg.xml.tmp.4242.2"), "queued");
    std::filesystem::create_directories(dir.file("3/config"));
    Users users(dir.path());
    EXPECT_EQ(entries_of(users), (std::vector<UserEntry>{{u"Ann", "0"}}));
    EXPECT_TRUE(std::filesystem::exists(dir.file("1/user_name.dat.tmp.4242.1")));
    EXPECT_TRUE(std::filesystem::exists(dir.file("2/config/user.cfg.xml.tmp.4242.2")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("3")));
    EXPECT_EQ(users.create_user(u"Bo")->folder_id(), "3");
}

// A player list or a profile that is there and cannot be opened (rights the player lacks) was
// rebuilt or recreated over it with nothing said: now it is told as a failed write is and kept
// beside, as a damaged one is. The reads run without root, which every file lets read.
TEST(Users, AnUnreadableListOrProfileIsToldAndKeptBeside)
{
    testsupport::TempDir dir;
    {
        Users users(dir.path());
        auto a = users.create_user(u"A");
        ASSERT_TRUE(users.save_user(*a));
        win32::finish_background_writes();
    }
    const std::string list = dir.file("user_names.dat"), profile = dir.file("0/user.dat");
    const std::string list_bytes = testsupport::read_file(list), profile_bytes = testsupport::read_file(profile);
    for (const std::string& folder : {dir.path(), dir.file("0")})
        ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    for (const std::string& file : {list, profile})
        ASSERT_EQ(chmod(file.c_str(), 0), 0);
    const int code = testsupport::run_in_child([&] {
        if (!testsupport::drop_privileges())
            return 2;
        std::vector<std::string> told;
        tovak::set_failed_read_notice([&](const std::string& text) { told.push_back(text); });
        Users users(dir.path());
        if (users.entries() != std::vector<UserEntry>{{u"A", "0"}}) // from its folder
            return 3;
        bool recreated = false;
        if (!users.load_user(u"A", &recreated) || !recreated)
            return 4;
        win32::finish_background_writes();
        if (told.size() != 2 || told[0] != "can't read the player list \"" + list + "\"" ||
            told[1] != "can't read the player's profile \"" + profile + "\"" || tovak::failed_reads() != 2)
            return 5;
        return 0;
    });
    EXPECT_EQ(code, 0);
    for (const std::string& file : {list + ".bad", profile + ".bad"})
        ASSERT_EQ(chmod(file.c_str(), 0644), 0) << file;
    EXPECT_EQ(testsupport::read_file(list + ".bad"), list_bytes);
    EXPECT_EQ(testsupport::read_file(profile + ".bad"), profile_bytes);
}
