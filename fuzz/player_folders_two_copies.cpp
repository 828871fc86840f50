// The players' folders under two copies of the program on one profiles folder: the input is a
// script of what each copy does in turn (a new player, a player deleted, a profile saved, a player
// loaded, the copy started again), often on a folder the other copy has just freed and reused.
// After every step: no two players on the disk's list share a folder, no listed player's folder
// keeps another player's name, and every player made and not deleted is on the list with its own
// profile; a fresh start lists exactly those players.
#include "FuzzSupport.h"

#include "game/logic/User.h"

#include "tovak/io/IStream.h"
#include "win32/AtomicFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using tovak::popcap_game::logic::UserEntry;
using tovak::popcap_game::logic::Users;

namespace {

std::string current_input;

[[noreturn]] void fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "two copies: %s %s\n", what, detail.c_str());
    std::ofstream("player_folders_two_copies-failure", std::ios::binary)
        .write(current_input.data(), std::streamsize(current_input.size()));
    std::abort();
}

std::string narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

// An object-stream file's content after its header, read as `read` does; false when it does not read.
template <class Read>
bool read_object_file(const std::string& path, Read read)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::stringstream bytes;
    bytes << file.rdbuf();
    std::stringbuf buf(bytes.str(), std::ios::in | std::ios::binary);
    try {
        tovak::io::IStream in(&buf);
        in.set_exception_mask(tovak::io::Stream::usual_mask);
        in.read_header();
        return read(in);
    } catch (const std::exception&) {
        return false;
    }
}

// What every copy must agree on: the players made and not deleted, each with the flag its profile
// was saved with ("" before its first save).
struct Players {
    std::map<std::u16string, std::string> live;
    std::set<std::u16string> deleted;
};

void check_disk(const std::string& profiles, const Players& players, const char* when)
{
    win32::finish_background_writes();
    std::vector<UserEntry> list;
    if (!read_object_file(profiles + "/user_names.dat", [&](tovak::io::IStream& in) {
            return tovak::popcap_game::logic::read_user_entries(in, list);
        }))
        fail("the list does not read", when);
    std::set<std::string> folders;
    std::map<std::u16string, std::string> listed;
    for (const UserEntry& entry : list) {
        if (!folders.insert(entry.folder).second)
            fail("two players share a folder", entry.folder + " " + when);
        std::u16string kept;
        if (fs::exists(profiles + "/" + entry.folder + "/user_name.dat") &&
            (!read_object_file(profiles + "/" + entry.folder + "/user_name.dat",
                               [&](tovak::io::IStream& in) {
                                   kept = tovak::popcap_game::logic::read_last_user_name(in);
                                   return true;
                               }) ||
             kept != entry.name))
            fail("a folder keeps another player's name", entry.folder + " " + narrow(kept) + " " + when);
        listed[entry.name] = entry.folder;
    }
    for (const auto& [name, flag] : players.live)
        if (!listed.count(name))
            fail("a player was lost from the list", narrow(name) + " " + when);
    for (const auto& [name, folder] : listed)
        if (players.deleted.count(name))
            fail("a deleted player came back", narrow(name) + " " + when);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string profiles = fuzzsupport::fresh_folder("profiles");
    current_input = fuzzsupport::text(data, size);

    Players players;
    std::unique_ptr<Users> copies[2] = {std::make_unique<Users>(profiles), std::make_unique<Users>(profiles)};
    int made = 0;
    for (size_t at = 0; at < size && at < 48; ++at) {
        const uint8_t op = data[at];
        Users& copy = *copies[op & 1];
        const auto& entries = copy.entries();
        const std::u16string picked = entries.empty() ? std::u16string() : entries[(op >> 4) % entries.size()].name;
        const std::string when = "at step " + std::to_string(at);
        switch ((op >> 1) % 6) {
        case 0:
        case 1: { // a new player; names are never used twice, so each is one player
            if (players.live.size() >= 12)
                break;
            const std::string name_text = "P" + std::to_string(made++);
            const std::u16string name(name_text.begin(), name_text.end());
            const auto user = copy.create_user(name);
            players.live[name] = "";
            if (op & 0x08) {
                user->set_flag(name_text);
                copy.save_user(*user);
                players.live[name] = name_text;
            }
            break;
        }
        case 2: // a player deleted: the one this copy lists, or nothing when another copy did it
            if (!picked.empty()) {
                copy.delete_user(picked);
                if (players.live.erase(picked))
                    players.deleted.insert(picked);
            }
            break;
        case 3: // a player loaded and saved
            if (!picked.empty()) {
                const auto user = copy.load_user(picked);
                const auto live = players.live.find(picked);
                if (!user != (live == players.live.end()))
                    fail(user ? "a deleted player loads" : "a player does not load", narrow(picked) + " " + when);
                if (!user)
                    break;
                if (!live->second.empty() && !user->has_flag(live->second))
                    fail("a player loads another's profile", narrow(picked) + " " + when);
                user->set_flag(narrow(picked));
                copy.save_user(*user);
                live->second = narrow(picked);
            }
            break;
        case 4: // the copy started again
            copies[op & 1].reset();
            copies[op & 1] = std::make_unique<Users>(profiles);
            break;
        default: copy.last_user(); break;
        }
        for (const auto& c : copies) {
            std::set<std::string> folders;
            for (const UserEntry& entry : c->entries())
                if (!folders.insert(entry.folder).second)
                    fail("two players of one copy share a folder", entry.folder + " " + when);
        }
        if (players.live.size() + players.deleted.size() > 0 && fs::exists(profiles + "/user_names.dat"))
            check_disk(profiles, players, when.c_str());
    }
    copies[0].reset();
    copies[1].reset();
    Users fresh(profiles);
    std::set<std::u16string> live;
    for (const auto& [name, flag] : players.live)
        live.insert(name);
    if (fresh.names() != live)
        fail("a fresh start lists other players");
    for (const auto& [name, flag] : players.live) {
        const auto user = fresh.load_user(name);
        if (!user || (!flag.empty() && !user->has_flag(flag)))
            fail("a player's profile is lost at a fresh start", narrow(name));
    }
    return 0;
}
