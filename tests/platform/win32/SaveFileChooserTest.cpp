#include "win32/SaveFileChooser.h"

#include <gtest/gtest.h>

namespace {

TEST(SaveFileChooser, WithoutADesktopChooserNothingIsChosen)
{
    auto previous = win32::set_save_file_chooser({});
    EXPECT_FALSE(win32::choose_save_file(nullptr, "track_bc"));
    win32::set_save_file_chooser(previous);
}

TEST(SaveFileChooser, TheRecorderAnswersInTurnAndUnsafePresetsAskNobody)
{
    win32::RecordingSaveFileChooser recorder;
    win32::SaveFileChooserScope scope(recorder);
    recorder.answer(std::string("/home/p/Music/x"));
    int owner = 0;
    EXPECT_EQ(win32::choose_save_file(&owner, "track_bc"), std::optional<std::string>("/home/p/Music/x"));
    EXPECT_FALSE(win32::choose_save_file(&owner, "shot")); // answers ran out: a cancel
    ASSERT_EQ(recorder.requests().size(), 2u);
    EXPECT_EQ(recorder.requests()[0].owner, &owner);
    EXPECT_EQ(recorder.requests()[0].preset_name, "track_bc");
    for (const char* unsafe : {"../x", "a/b", "a\\b", "c:x", ".."})
        EXPECT_FALSE(win32::choose_save_file(nullptr, unsafe)) << unsafe;
    EXPECT_EQ(recorder.requests().size(), 2u);
}

} // namespace
