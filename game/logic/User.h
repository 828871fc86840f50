#pragma once
// A player's profile: name, folder, named flags and the per-player profile objects that keep state
// across games. "user.dat" holds the flags and the objects; the player list keeps the rest.
#include "game/logic/ObjectTree.h"

#include <map>
#include <memory>
#include <set>
#include <string>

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

// The player list's profile files: "user.dat" in the user's folder below the profiles folder.
class Users {
public:
    explicit Users(std::string profiles_folder) : profiles_folder_(std::move(profiles_folder)) {}
    virtual ~Users() = default;

    const std::string& profiles_folder() const { return profiles_folder_; }
    std::string user_file(const User& user) const;
    // Writes through a temporary file; false (logged, the previous file kept) when that fails.
    // Nothing is written during demo playback.
    bool save_user(const User& user) const;
    // False (logged, the user unchanged) when the file is missing or does not read in full.
    bool load_user(User& user) const;

private:
    std::string profiles_folder_;
};

} // namespace tovak::popcap_game::logic
