/*
 * Checks the save dialog's entry point with no chooser and with a recording one in place of a
 * desktop dialog, then the lookup of the user's pictures and music folders from the environment
 * and the desktop's list.
 */
#include "win32/SaveFileChooser.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "win32/Folders.h"

namespace {

TEST(SaveFileChooser, WithoutADesktopChooserNothingIsChosen)
{
    // The setter hands back the chooser it replaces, which is restored at the end for the tests
    // that follow.
    auto previous = win32::set_save_file_chooser({});
    EXPECT_FALSE(win32::choose_save_file(nullptr, "track_bc"));
    win32::set_save_file_chooser(previous);
}

TEST(SaveFileChooser, TheRecorderAnswersInTurnAndUnsafePresetsAskNobody)
{
    win32::RecordingSaveFileChooser recorder;
    win32::SaveFileChooserScope scope(recorder);
    // One answer is queued for two requests, so the second finds none left.
    recorder.answer(std::string("/home/p/Music/x"));
    int owner = 0;
    EXPECT_EQ(win32::choose_save_file(&owner, "track_bc"), std::optional<std::string>("/home/p/Music/x"));
    EXPECT_FALSE(win32::choose_save_file(&owner, "shot")); // answers ran out: a cancel
    ASSERT_EQ(recorder.requests().size(), 2u);
    EXPECT_EQ(recorder.requests()[0].owner, &owner);
    EXPECT_EQ(recorder.requests()[0].preset_name, "track_bc");
    for (const char* unsafe : {"../x", "a/b", "a\\b", "c:x", ".."})
        EXPECT_FALSE(win32::choose_save_file(nullptr, unsafe)) << unsafe;
    // Still two requests: the names with separators, a drive colon or ".." were turned down before
    // the recorder was asked.
    EXPECT_EQ(recorder.requests().size(), 2u);
}

// The player's pictures and music folders, as the desktop names them.
TEST(SaveFileChooser, ThePlayersFoldersFollowTheDesktopsUserFolders)
{
    testsupport::TempDir dir;
    testsupport::EnvVar home("HOME", dir.file("home"));
    testsupport::EnvVar config("XDG_CONFIG_HOME", dir.file("config"));
    // Without a list: the usual names in the home folder.
    EXPECT_EQ(win32::pictures_folder(), dir.file("home/Pictures"));
    EXPECT_EQ(win32::music_folder(), dir.file("home/Music"));
    struct Case {
        const char* line;
        std::string pictures;
    };
    // $HOME is expanded only as a whole name, so "$HOMEWORK" does not count, and a relative path
    // is refused. Both fall back to the usual folder, while a trailing slash is just cut off.
    const std::vector<Case> cases = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"", dir.file("home/Bilder")},
        {"XDG_PICTURES_DIR=\"/srv/shots/\"", "/srv/shots"},
        {"XDG_PICTURES_DIR=\"$HOME/\"", dir.file("home/Pictures")}, // switched off: the usual name
        {"XDG_PICTURES_DIR=\"relative\"", dir.file("home/Pictures")},
        {"XDG_PICTURES_DIR=\"$HOMEWORK/x\"", dir.file("home/Pictures")},
        {"# XDG_PICTURES_DIR=\"/commented\"", dir.file("home/Pictures")},
    };
    for (const Case& c : cases) {
        // The valid music line stands beside each pictures line, to show that a rejected entry
        // does not spoil its neighbour.
        testsupport::write_file(dir.file("config/user-dirs.dirs"),
                                std::string("XDG_MUSIC_DIR=\"$HOME/Musik\"\n") + c.line + "\n");
        EXPECT_EQ(win32::pictures_folder(), c.pictures) << c.line;
        EXPECT_EQ(win32::music_folder(), dir.file("home/Musik")) << c.line;
    }
    // With neither variable set there is nothing to build a path from, and the answer is empty.
    testsupport::EnvVar no_home("HOME", std::nullopt);
    testsupport::EnvVar no_config("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(win32::pictures_folder(), "");
    EXPECT_EQ(win32::music_folder(), "");
}

} // namespace
