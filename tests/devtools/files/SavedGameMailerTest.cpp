// The saved-game mailer: what the mail client is handed (subject, the saved game and the
// screenshot, present during the call), the files gone afterwards, and the system's own sender.
#include "devtools/files/SavedGameMailer.h"

#include "game/logic/ObjectTree.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "support/GlobalGuard.h"
#include "support/TestSupport.h"
#include "tovak/File.h"
#include "tovak/io/IFStream.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/Stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace devtools = tovak::popcap_game::devtools;
namespace logic = tovak::popcap_game::logic;

// The smallest game with a state: one number, enough to prove that the attached file is this
// game's save and can be loaded again.
class CountGame : public logic::BaseGame {
public:
    void save(tovak::io::OStream& out) const override { out.write_i32_le(count); }
    void load(tovak::io::IStream& in) override { in.read_i32_le(count); }
    int32_t count = 0;
};

// Stands in for the mail client and notes what it is given and in which order. The files are
// opened inside send, because the mailer removes them once the call is over.
struct Recording : devtools::MailSender {
    void logon(uintptr_t) override { calls.push_back("logon"); }
    bool send(const std::string& address, const std::string& subject, const std::string&,
              const std::vector<std::string>& files) override
    {
        calls.push_back("send");
        to = address;
        this->subject = subject;
        attachments = files;
        for (const auto& f : files)
            present.push_back(std::filesystem::exists(f));
        // The first attachment is taken to be the saved game. loaded_count starts at -1, so a call
        // without files is not mistaken for a saved 0.
        if (!files.empty()) {
            CountGame loaded;
            tovak::io::IFStream in(files[0], tovak::file_read, tovak::io::Stream::usual_mask);
            loaded.load(in);
            loaded_count = loaded.count;
        }
        if (files.size() > 1)
            if (auto jpeg = ImageLib::read_jpeg(files[1]))
                jpeg_size = {jpeg->GetWidth(), jpeg->GetHeight()};
        return true;
    }
    void logoff() override { calls.push_back("logoff"); }

    std::vector<std::string> calls, attachments;
    std::vector<bool> present;
    std::string to, subject;
    int32_t loaded_count = -1;
    std::pair<int, int> jpeg_size{0, 0};
};

TEST(SavedGameMailer, TheClientGetsTheGameThenTheScreenAndBothGoAfterwards)
{
    CountGame game;
    game.count = 41;
    // The window passed below is 64 by 48, so the attached picture must have that size and not the
    // 128 by 64 of the surface.
    Sexy::MemoryImage screen(128, 64); // a screen picture larger than the window, as render targets are
    std::fill(screen.GetBits(), screen.GetBits() + 128 * 64, 0xFF336699u);
    Recording sender;
    devtools::send_saved_game_mail(&game, "P", "1.0", &screen, 64, 48, sender);
    EXPECT_EQ(sender.calls, (std::vector<std::string>{"logon", "send", "logoff"}));
    EXPECT_EQ(sender.subject, "P 1.0: save file");
    EXPECT_EQ(sender.to, devtools::saved_game_mail_address);
    ASSERT_EQ(sender.attachments.size(), 2u);
    EXPECT_EQ(std::filesystem::path(sender.attachments[0]).filename(), "dbg_game.sav");
    EXPECT_EQ(std::filesystem::path(sender.attachments[1]).filename(), "save_screen.jpg");
    EXPECT_EQ(sender.present, (std::vector<bool>{true, true}));
    EXPECT_EQ(sender.loaded_count, 41);
    EXPECT_EQ(sender.jpeg_size, std::make_pair(64, 48));
    // The same paths that existed during send, so this shows a removal and not a file that was
    // never made.
    for (const auto& f : sender.attachments)
        EXPECT_FALSE(std::filesystem::exists(f)) << f;
    const auto folder = std::filesystem::path(sender.attachments[0]).parent_path();
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the private folder goes too";
    EXPECT_NE(folder, std::filesystem::path("c:")) << "never a folder relative to the working one";
}

TEST(SavedGameMailer, TheFilesGoInANewPrivateFolderAndNothingThereIsOverwritten)
{
    testsupport::TempDir work;
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(work.path());
    // Where "c:" has no special meaning it is a plain folder name, so this lands inside the
    // temporary working folder. A mailer writing to a fixed path there would replace the text
    // "keep".
    testsupport::write_file("c:/dbg_game.sav", "keep");
    CountGame game;
    Recording sender;
    devtools::send_saved_game_mail(&game, "P", "1.0", nullptr, 0, 0, sender);
    // Put back before the checks, so a failed ASSERT cannot leave later tests in a folder that is
    // about to be removed.
    std::filesystem::current_path(previous);
    EXPECT_EQ(testsupport::read_file(work.file("c:/dbg_game.sav")), "keep");
    ASSERT_EQ(sender.attachments.size(), 1u) << "no screen, no screenshot";
    const auto folder = std::filesystem::path(sender.attachments[0]).parent_path();
    EXPECT_TRUE(folder.is_absolute());
}

TEST(SavedGameMailer, TheSystemsSenderStartsNoMailAndTheFilesStillGo)
{
    // A temporary folder of its own: other tests make and remove their mail folders meanwhile.
    testsupport::TempDir temp;
    const char* const old_tmpdir = std::getenv("TMPDIR");
    // The value is copied because setenv may invalidate the text that getenv returned. The old
    // pointer is used afterwards only to tell whether the variable was set at all.
    const std::string previous_tmpdir = old_tmpdir ? old_tmpdir : "";
    setenv("TMPDIR", temp.path().c_str(), 1);
    // Declared after the saved value and the temporary folder, so it runs before either is
    // destroyed. A variable that was unset is removed again and not left as an empty text.
    testsupport::OnScopeExit back([&] {
        if (old_tmpdir)
            setenv("TMPDIR", previous_tmpdir.c_str(), 1);
        else
            unsetenv("TMPDIR");
    });
    CountGame game;
    devtools::MapiMailSender sender;
    EXPECT_FALSE(sender.send("a@b", "s", "b", {}));
    size_t count_before = 0;
    // rfind with position 0 can match only at the start, so this counts the names beginning with
    // the mail folder's prefix. temp_directory_path follows TMPDIR, which points at this test's
    // own folder.
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        count_before += e.path().filename().string().rfind("velmora-mail-", 0) == 0;
    devtools::send_saved_game_mail(&game, "P", "1.0", nullptr, 0, 0, sender);
    size_t count_after = 0;
    for (const auto& e : std::filesystem::directory_iterator(std::filesystem::temp_directory_path()))
        count_after += e.path().filename().string().rfind("velmora-mail-", 0) == 0;
    // send answers false here, so equal counts show that the mail folder is removed after a failed
    // send too.
    EXPECT_EQ(count_after, count_before);
}

} // namespace
