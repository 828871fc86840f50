#pragma once
// A player's profile: name, folder, named flags and the per-player profile objects that keep state
// across games. "user.dat" holds the flags and the objects; the player list keeps the rest.
#include "game/logic/ObjectTree.h"

#include <locale>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::popcap_game::logic {

class BaseGameSession;

class BaseProfileObject : public BaseObject {
public:
    explicit BaseProfileObject(std::string name) : name_(std::move(name)) {}

    virtual void update(float elapsed) { (void)elapsed; }
    virtual void attach() {}
    virtual void detach() {}

    // Detaches from the present session first; attaches when the new one is not null.
    void set_session(BaseGameSession* session);
    BaseGameSession* session() const { return session_; }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    BaseGameSession* session_ = nullptr;
};

using ProfileObjectPtr = std::shared_ptr<BaseProfileObject>;

class User {
public:
    using ProfileObjects = std::map<std::string, ProfileObjectPtr>;

    User(std::u16string name, std::string folder_id) : name_(std::move(name)), folder_id_(std::move(folder_id)) {}
    virtual ~User() = default;

    const std::u16string& name() const { return name_; }
    const std::string& folder_id() const { return folder_id_; }
    const ProfileObjects& profile_objects() const { return objects_; }
    ProfileObjectPtr profile_object(const std::string& name) const;
    // Keeps an object already stored under the same name.
    void add_profile_object(const ProfileObjectPtr& object);

    bool has_flag(const std::string& flag) const { return flags_.count(flag) != 0; }
    void set_flag(const std::string& flag) { flags_.insert(flag); }
    void clear_flag(const std::string& flag) { flags_.erase(flag); }
    const std::set<std::string>& flags() const { return flags_; }

    void save(io::OStream& out) const;
    // Replaces the flags and the objects only when the whole profile reads: a profile that fails
    // half way leaves the user as it was (and the stream failed).
    void load(io::IStream& in);

protected:
    virtual void save_extra(io::OStream& out) const { (void)out; }
    virtual void load_extra(io::IStream& in) { (void)in; }

private:
    std::u16string name_;
    std::string folder_id_;
    ProfileObjects objects_;
    std::set<std::string> flags_;
};

// One player of the list: the name and the folder's name under the profiles folder ("0", "1", ...).
struct UserEntry {
    std::u16string name;
    std::string folder;
    bool operator==(const UserEntry&) const = default;
};

// The player list file "user_names.dat" after its header: a reserved word, the signed count, then
// each name (wide) and folder (narrow). Reading stops at the first fault and answers false
// (damaged): a list cut short, a count beyond the bytes left (refused before anything is reserved)
// or an empty or unsafe folder name, whose entry is dropped. The entries read before stay.
bool read_user_entries(io::IStream& in, std::vector<UserEntry>& entries);
void write_user_entries(io::OStream& out, const std::vector<UserEntry>& entries);
// "last_logged_user.dat" after its header: the name as a wide string; empty when it does not read.
std::u16string read_last_user_name(io::IStream& in);

// The locale that classifies the letters of player names: the UTF-8 one (the program's global
// locale is the classic one, which knows no letter beyond ASCII), the classic one where the system
// has none. The new-player field takes letters by it and the name check folds case by it.
const std::locale& player_name_locale();

class Users_Impl_;

// The players of the installation and their numbered folders under the profiles folder. Each
// folder holds the player's "user.dat", "config/user.cfg.xml" and saved games; the profiles folder
// holds the list "user_names.dat" and the last player "last_logged_user.dat". Every change of the
// list is written at once, through a temporary file, so a failed write keeps the previous file; it
// is written merged with the list on the disk, so that a second copy of the program on the same
// profiles folder never drops the players the first added (nor brings back those it deleted).
// Each folder also keeps its player's name ("user_name.dat", as "last_logged_user.dat" holds one),
// so that a missing or damaged list is rebuilt from the folders. Copies of the program take turns
// on an advisory lock of the profiles folder while they read, merge and write the list, claim a
// folder and write its first files, or remove folders. Nothing is written during demo playback.
class Users {
public:
    // Reads the list; each numbered folder that no entry names and that holds a player's file (the
    // profile, the name, the configuration or a saved game) joins it, and the list is written again
    // (a damaged one kept beside as "user_names.dat.bad"). Then, only when the list file was there
    // and read whole, the folders 0 to 9 that still no entry names and that hold no temporary file
    // of a write are removed; otherwise every folder stays (logged).
    explicit Users(std::string profiles_folder);
    virtual ~Users();
    Users(const Users&) = delete;
    Users& operator=(const Users&) = delete;

    // Every player is made through this.
    virtual std::shared_ptr<User> make_user(const std::u16string& name, const std::string& folder);

    const std::string& profiles_folder() const;
    const std::set<std::u16string>& names() const;
    const std::vector<UserEntry>& entries() const;
    bool list_damaged() const;
    // Compared in lower case, as the player name locale folds the letters.
    bool is_name_taken(const std::u16string& name) const;

    // A new player in the lowest folder number that no entry (of this list or the one on the disk)
    // uses and whose folder this copy makes (a number is claimed by making its folder, which fails
    // when it exists); the name is not checked (callers ask is_name_taken first). The list and the
    // folder's name file are in place when it returns. Switches the per-player configuration to the
    // new folder's.
    std::shared_ptr<User> create_user(const std::u16string& name);
    // The first player of exactly that name, empty when there is none (the list merged with the one
    // on the disk first: another copy may have deleted the player). A player whose "user.dat"
    // does not read is recreated in its own folder and place (recreated set): its folder, saved
    // games and configuration stay, and a damaged file is kept beside as "user.dat.bad".
    std::shared_ptr<User> load_user(const std::u16string& name, bool* recreated = nullptr);
    // Removes the player's folder and moves the last entry into its place; switches to the default
    // per-player configuration. The list is merged with the one on the disk first, and a folder that
    // keeps another player's name (given to a new player by another copy) stays.
    void delete_user(const std::u16string& name);

    std::string user_file(const User& user) const;
    // Writes "user.dat"; false (logged, the previous file kept) when that fails or the folder is
    // not a safe name. True without writing during demo playback. In the background (the
    // default), the file is filled at once and synced and renamed by the background writer (win32
    // AtomicFile); the readers here wait for it. The player list and the name files go the same way.
    bool save_user(const User& user, bool in_background = true) const;
    // Reads "user.dat" into the user; false (logged, the user unchanged) when the file is missing
    // or does not read in full.
    bool read_user(User& user) const;

    // Reads "last_logged_user.dat"; empty when it is missing or does not read.
    std::u16string last_user();
    bool set_last_user(const std::u16string& name);

private:
    bool write_user_names();
    // "user_name.dat" in the player's folder: the name, from which a lost list is rebuilt.
    bool write_folder_name(const std::u16string& name, const std::string& folder);

    std::unique_ptr<Users_Impl_> impl_;
};

} // namespace tovak::popcap_game::logic
