// The players' list as the program drives it over three starts: the input is a script that writes
// the profiles folder's files between the starts (the list "user_names.dat", whole or cut short,
// the folders' name files "user_name.dat", profiles and saved games, folders removed by hand) and,
// within a start, types new players' names, loads, deletes and remembers players. After every step
// no player's file is lost: a folder that held a profile, a name or a saved game is still there
// and named by an entry; a new player gets a folder nobody else has; the names are the entries'.
#include "FuzzSupport.h"

#include "game/logic/Paths.h"
#include "game/logic/User.h"

#include "tovak/io/OStream.h"
#include "win32/AtomicFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tovak::popcap_game::logic::UserEntry;
using tovak::popcap_game::logic::Users;

namespace {

class Script {
public:
    Script(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Up to 24 bytes, the length first.
    std::string chunk()
    {
        const size_t n = std::min<size_t>(byte() % 25, size_ - std::min(at_, size_));
        std::string out(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return out;
    }
    // A name as typed: two bytes a unit, often plain letters.
    std::u16string name()
    {
        const std::string bytes = chunk();
        std::u16string out;
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const auto unit = char16_t(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
            out += (bytes[i + 1] & 0x80) ? unit : char16_t(u'A' + unit % 26);
        }
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

std::string current_input;

// Says what failed and keeps the input beside ("player_folders-failure"), then aborts.
[[noreturn]] void fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "player folders: %s %s\n", what, detail.c_str());
    std::ofstream("player_folders-failure", std::ios::binary)
        .write(current_input.data(), std::streamsize(current_input.size()));
    std::abort();
}

// An object-stream file: the header and what `fill` writes, cut to `keep` bytes when that is less.
template <class Fill>
void write_object_file(const std::string& path, size_t keep, Fill fill)
{
    std::stringbuf buf(std::ios::out | std::ios::binary);
    {
        tovak::io::OStream out(&buf);
        out.write_header();
        fill(out);
    }
    std::string bytes = buf.str();
    if (keep < bytes.size())
        bytes.resize(keep);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

bool holds_player_file(const std::string& folder)
{
    std::error_code ec;
    for (const char* file : {"/user.dat", "/user_name.dat"})
        if (fs::is_regular_file(folder + file, ec))
            return true;
    for (const char* saves : {"/games", "/quick_saves"})
        for (const auto& slot : fs::directory_iterator(folder + saves, ec))
            for (const auto& file : fs::directory_iterator(slot.path(), ec))
                if (file.path().extension() == ".sav")
                    return true;
    return false;
}

// The numbered folders (0 to 11 are the ones the script makes) that hold a player's file now.
std::set<std::string> player_folders(const std::string& profiles)
{
    std::set<std::string> out;
    for (int n = 0; n < 12; ++n)
        if (holds_player_file(profiles + "/" + std::to_string(n)))
            out.insert(std::to_string(n));
    return out;
}

bool names_folder(const Users& users, const std::string& folder)
{
    const auto& entries = users.entries();
    return std::any_of(entries.begin(), entries.end(), [&](const UserEntry& e) { return e.folder == folder; });
}

void check(const Users& users, const std::set<std::string>& kept, const char* when)
{
    std::set<std::u16string> names;
    for (const UserEntry& entry : users.entries()) {
        if (!tovak::popcap_game::kr_engine::is_safe_path_name(entry.folder))
            fail("an unsafe folder in the list", entry.folder);
        names.insert(entry.name);
    }
    if (names != users.names())
        fail("the names are not the entries'", when);
    for (const std::string& folder : kept) {
        if (!fs::exists(users.profiles_folder() + "/" + folder))
            fail("a player's folder was removed", folder + " " + when);
        if (!names_folder(users, folder))
            fail("a player's folder is in no entry", folder + " " + when);
    }
}

// Between two starts: the files as another copy of the program, a restore or a hand leaves them.
void change_files(Script& script, const std::string& profiles)
{
    for (int steps = script.byte() % 6; steps > 0 && !script.done(); --steps) {
        const uint8_t op = script.byte();
        const std::string folder = profiles + "/" + std::to_string(op % 12);
        const size_t keep = script.byte() < 200 ? SIZE_MAX : script.byte();
        switch ((op >> 4) % 5) {
        case 0: { // the list, with names and folders of the script's
            std::vector<UserEntry> entries(script.byte() % 5);
            for (UserEntry& entry : entries) {
                entry.name = script.name();
                const uint8_t f = script.byte();
                entry.folder = f < 240 ? std::to_string(f % 14) : script.chunk();
            }
            write_object_file(profiles + "/user_names.dat", keep, [&](tovak::io::OStream& out) {
                tovak::popcap_game::logic::write_user_entries(out, entries);
            });
            break;
        }
        case 1: { // a folder's name file
            const std::u16string name = script.name();
            write_object_file(folder + "/user_name.dat", keep,
                              [&](tovak::io::OStream& out) { out.write_wstring(name); });
            break;
        }
        case 2: { // a profile, whatever its bytes
            const std::string bytes = script.chunk();
            write_object_file(folder + "/user.dat", keep,
                              [&](tovak::io::OStream& out) { out.write(bytes.data(), bytes.size()); });
            break;
        }
        case 3: // a saved game
            fs::create_directories(folder + "/games/main");
            std::ofstream(folder + "/games/main/game" + (op & 1 ? "2" : "") + ".sav") << "saved";
            break;
        default: { // removed by hand
            std::error_code ignored;
            fs::remove_all(op & 1 ? folder : profiles + "/user_names.dat", ignored);
            break;
        }
        }
    }
}

// One start: the list read, then what the player does in the menus.
void run_start(Script& script, const std::string& profiles, int start)
{
    const std::set<std::string> before = player_folders(profiles);
    Users users(profiles);
    const std::string when = "at start " + std::to_string(start);
    check(users, before, when.c_str());
    std::set<std::string> deleted;
    for (int steps = script.byte() % 6; steps > 0 && !script.done(); --steps) {
        const uint8_t op = script.byte();
        const auto& entries = users.entries();
        const std::u16string picked = entries.empty() ? std::u16string() : entries[op % entries.size()].name;
        switch ((op >> 5) % 4) {
        case 0: { // a new player's name typed
            const std::u16string name = script.name();
            if (name.empty() || users.is_name_taken(name))
                break; // the new-player screen refuses it
            std::set<std::string> others;
            for (const UserEntry& entry : users.entries())
                others.insert(entry.folder);
            const auto user = users.create_user(name);
            if (others.count(user->folder_id()))
                fail("a new player shares a folder", user->folder_id());
            users.save_user(*user);
            users.set_last_user(name);
            deleted.erase(user->folder_id());
            break;
        }
        case 1:
            if (!picked.empty())
                users.load_user(picked);
            break;
        case 2:
            if (!picked.empty()) {
                for (const UserEntry& entry : entries)
                    if (entry.name == picked) {
                        deleted.insert(entry.folder);
                        break;
                    }
                users.delete_user(picked);
            }
            break;
        default: users.last_user(); break;
        }
    }
    // What the player did not delete still holds its files; the next start finds it in the list.
    win32::finish_background_writes();
    const std::set<std::string> after = player_folders(profiles);
    for (const std::string& folder : before)
        if (!deleted.count(folder) && !after.count(folder))
            fail("a player's folder lost its files", folder + " " + when);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string profiles = fuzzsupport::fresh_folder("profiles");
    current_input = fuzzsupport::text(data, size);
    Script script(data, size);
    for (int start = 1; start <= 3; ++start) {
        change_files(script, profiles);
        run_start(script, profiles, start);
    }
    return 0;
}
