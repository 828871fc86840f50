/*
 * Writes the current game and a screenshot into a fresh temporary folder, passes their paths to a
 * MailSender and then removes the folder. send_saved_game_mail drives the steps; its helpers
 * report failure as an empty path or false instead of throwing for the failures they expect. A
 * file that could not be written is left off the attachments and the message still goes out, while
 * a missing folder ends the call before the sender is touched. The files have to exist until send
 * returns, so the removal comes after it.
 */
#include "devtools/files/SavedGameMailer.h"

#include "game/logic/ObjectTree.h"
#include "media/ImageLock.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "tovak/File.h"
#include "tovak/LogChannel.h"
#include "tovak/io/OFStream.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace tovak::popcap_game::devtools {

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to this source.
const char* const saved_game_mail_address = "velmora-testing@localhost";

namespace {

constexpr int screenshot_quality = 60;

void note(const std::string& text)
{
    if (auto s = logs::info().stream())
        s << text << std::endl;
}

// A new folder only this user may enter; empty when none could be made.
std::filesystem::path private_folder()
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error)
        return {};
    std::random_device seed;
    std::mt19937_64 random(seed() ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    // create_directory answers false for a name that already exists, so a folder made by someone
    // else is not taken over; another random name is tried, up to 16 times.
    for (int attempt = 0; attempt < 16; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, "velmora-mail-%016llx", static_cast<unsigned long long>(random()));
        const std::filesystem::path folder = base / name;
        if (std::filesystem::create_directory(folder, error)) {
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
            return folder;
        }
    }
    return {};
}

bool write_game(logic::BaseGame& game, const std::string& path)
{
    try {
        io::OFStream out(path, file_write | file_create, io::Stream::usual_mask);
        game.save(out);
        // Closed inside the try, so an exception thrown while closing also counts as a failed save
        // and the file is not attached.
        out.close();
        return true;
    } catch (const std::exception& e) {
        note(std::string("saved-game mailer: the game was not saved: ") + e.what());
        return false;
    }
}

bool write_screen(Sexy::Image& screen, int width, int height, const std::string& path)
{
    // The request is cut to the real picture: 1024x768 asked of an 800x600 screen gives 800x600. A
    // size of zero or less gives no file.
    width = std::min(width, screen.GetWidth());
    height = std::min(height, screen.GetHeight());
    if (width <= 0 || height <= 0)
        return false;
    ImageLib::Image picture;
    if (!picture.Create(width, height))
        return false;
    uint32_t* out = picture.GetBits();
    Sexy::Image::Lock lock(screen, Sexy::Rect(0, 0, width, height), Sexy::LOCK_READ_ONLY);
    if (lock.locked()) {
        for (int y = 0; y < height; ++y)
            std::copy(lock.row(y), lock.row(y) + width, out + size_t(y) * width);
    } else {
        // A plain memory image hands out no lock: its own pixels are read.
        auto* memory = dynamic_cast<Sexy::MemoryImage*>(&screen);
        if (!memory || !memory->GetBits())
            return false;
        // The two strides differ: source rows are the full screen width apart, while rows of the
        // copy are the cut width apart.
        for (int y = 0; y < height; ++y)
            std::copy(memory->GetBits() + size_t(y) * screen.GetWidth(),
                      memory->GetBits() + size_t(y) * screen.GetWidth() + width, out + size_t(y) * width);
    }
    // Forces every pixel opaque, so 0x00123456 becomes 0xFF123456 and leftover alpha in the
    // screen's pixels cannot affect the picture.
    for (size_t i = 0, n = size_t(width) * height; i < n; ++i)
        out[i] |= 0xFF000000u;
    return ImageLib::write_jpeg(path, picture, screenshot_quality);
}

} // namespace

void MapiMailSender::logon(uintptr_t) { note("saved-game mailer: the mail module is missing"); }

bool MapiMailSender::send(const std::string&, const std::string&, const std::string&, const std::vector<std::string>&)
{
    return false;
}

void MapiMailSender::logoff() {}

void send_saved_game_mail(logic::BaseGame* game, const std::string& product, const std::string& version,
                          Sexy::Image* screen, int width, int height, MailSender& sender)
{
    const std::filesystem::path folder = private_folder();
    if (folder.empty()) {
        note("saved-game mailer: no private temporary folder");
        return;
    }
    const std::string game_file = (folder / "dbg_game.sav").string();
    const std::string screen_file = (folder / "save_screen.jpg").string();
    std::vector<std::string> attachments;
    if (game && write_game(*game, game_file))
        attachments.push_back(game_file);
    if (screen && write_screen(*screen, width, height, screen_file))
        attachments.push_back(screen_file);

    sender.logon(0);
    const std::string subject = product + " " + version + ": save file";
    const std::string body = "The game did not work as it should. Please check the attached save file "
                             "and the screenshot.";
    sender.send(saved_game_mail_address, subject, body, attachments);
    std::error_code error;
    // The error code overload keeps a failed removal from throwing, so logoff is still reached.
    std::filesystem::remove_all(folder, error);
    sender.logoff();
}

} // namespace tovak::popcap_game::devtools
