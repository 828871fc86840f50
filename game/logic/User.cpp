#include "game/logic/User.h"

#include "game/logic/Paths.h"

#include "app/App.h"
#include "app/ConfigValue.h"
#include "tovak/DemoIFStream.h"
#include "tovak/Exception.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"
#include "tovak/io/IFStream.h"
#include "tovak/io/OFStream.h"
#include "tovak/io/RefsPtrIo.h"
#include "win32/FileSystem.h"
#include "win32/Process.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <locale>
#include <stdexcept>

namespace tovak::popcap_game::logic {

void BaseProfileObject::set_session(BaseGameSession* session)
{
    if (session_)
        detach();
    session_ = session;
    if (session_)
        attach();
}

ProfileObjectPtr User::profile_object(const std::string& name) const
{
    auto found = objects_.find(name);
    return found == objects_.end() ? ProfileObjectPtr() : found->second;
}

void User::add_profile_object(const ProfileObjectPtr& object)
{
    if (object)
        objects_.emplace(object->name(), object);
}

void User::save(io::OStream& out) const
{
    out.write_u32_le(0);
    out.write_u32_le(uint32_t(flags_.size()));
    for (const std::string& flag : flags_)
        out.write_string(flag);
    out.write_u32_le(0);
    out.write_u32_le(uint32_t(objects_.size()));
    for (const auto& [name, object] : objects_) {
        out.write_string(name);
        io::save_shared_ptr(out, object);
    }
    save_extra(out);
}

void User::load(io::IStream& in)
{
    constexpr uint32_t min_flag_bytes = 4;    // an empty string
    constexpr uint32_t min_object_bytes = 12; // an empty name and a reference
    uint32_t version = 0;
    in.read_u32_le(version);
    std::set<std::string> flags;
    for (uint32_t count = read_list_count(in, min_flag_bytes); count > 0 && in.good(); --count) {
        std::string flag;
        in.read_string(flag);
        if (in.good())
            flags.insert(std::move(flag));
    }
    in.read_u32_le(version);
    ProfileObjects objects;
    for (uint32_t count = read_list_count(in, min_object_bytes); count > 0 && in.good(); --count) {
        std::string name;
        in.read_string(name);
        ProfileObjectPtr object;
        if (in.good())
            io::load_shared_ptr(in, object);
        if (in.good())
            objects[name] = object;
    }
    if (!in.good())
        return; // the previous profile stays
    flags_.swap(flags);
    objects_.swap(objects);
    load_extra(in);
}

namespace {

constexpr uint32_t min_entry_bytes = 8; // an empty name and an empty folder

std::string utf8(const std::u16string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Each letter in lower case as the player name locale has it, letters beyond the first plane too.
std::u16string lower(const std::u16string& text)
{
    const auto& ctype = std::use_facet<std::ctype<wchar_t>>(player_name_locale());
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
        const char32_t folded = sizeof(wchar_t) >= 4 || c < 0x10000 ? char32_t(ctype.tolower(wchar_t(c))) : c;
        if (folded >= 0x10000) {
            out += char16_t(0xD800 + ((folded - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((folded - 0x10000) & 0x3FF));
        } else {
            out += char16_t(folded);
        }
    }
    return out;
}

bool playing_demo()
{
    if (popcap::App* app = popcap::App::instance(); app && app->is_playing_demo())
        return true;
    const popcap::DemoValues* demo = popcap::demo_values();
    return demo && demo->playing;
}

// Told to the log, or the standard error when no log is open, and to the player; the data stays in
// memory and the next write of the file carries it.
void log_write_failure(const std::string& what, const std::string& path, const char* reason = nullptr)
{
    report_failed_write("can't write " + std::string(what) + " \"" + path + "\"" +
                        (reason ? std::string(": ") + reason : std::string()));
}

// Writes an object-stream file through a temporary file beside it; false when any step fails. In
// the background (the usual way: profiles change while a scene plays), the file is filled at once
// and its sync and rename are left to the background writer, in the order asked (a failure there is
// reported as one at once is, and keeps the previous file).
bool write_object_file(const std::string& path, const char* what, const std::function<void(io::OStream&)>& fill,
                       bool in_background = true)
{
    try {
        create_parent_folders(path);
        AtomicWriteOptions options;
        options.in_background = in_background;
        const bool ok = tovak::write_file_atomically(
            path,
            [&](const std::string& temp) {
                io::OFStream out(temp, file_write | file_create, io::Stream::usual_mask);
                if (!out.is_open())
                    return false;
                fill(out);
                const bool written = out.clean() && out.buffer()->pubsync() == 0;
                out.close();
                return written;
            },
            options);
        if (!ok)
            log_write_failure(what, path);
        return ok;
    } catch (const std::exception& e) {
        log_write_failure(what, path, e.what());
    }
    return false;
}

// The per-player configuration of the folder ("" for the default one). Without an application the
// folder is still made, as the switch would store the configuration there.
void switch_user_configuration(const std::string& path)
{
    if (popcap::App* app = popcap::App::instance())
        app->switch_user_configuration(path);
    else if (!path.empty())
        create_parent_folders(path);
}

} // namespace

const std::locale& player_name_locale()
{
    static const std::locale locale = [] {
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
            try {
                return std::locale(name);
            } catch (const std::runtime_error&) {
            }
        return std::locale::classic();
    }();
    return locale;
}

bool read_user_entries(io::IStream& in, std::vector<UserEntry>& entries)
{
    uint32_t reserved = 0;
    int32_t count = 0;
    in.read_u32_le(reserved);
    in.read_i32_le(count);
    if (!in.good() || count < 0)
        return false;
    // A count the bytes left cannot hold is damaged and reserves nothing; the entries that are
    // there still read (at most the bytes left allow).
    const int64_t left = in.remaining();
    const bool fits = left < 0 || uint64_t(count) * min_entry_bytes <= uint64_t(left);
    if (fits && left >= 0)
        entries.reserve(entries.size() + size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        UserEntry entry;
        in.read_wstring(entry.name);
        in.read_string(entry.folder);
        if (!in.good() || !kr_engine::is_safe_path_name(entry.folder))
            return false;
        entries.push_back(std::move(entry));
    }
    return fits;
}

void write_user_entries(io::OStream& out, const std::vector<UserEntry>& entries)
{
    out.write_u32_le(0);
    out.write_u32_le(uint32_t(entries.size()));
    for (const UserEntry& entry : entries) {
        out.write_wstring(entry.name);
        out.write_string(entry.folder);
    }
}

std::u16string read_last_user_name(io::IStream& in)
{
    std::u16string name;
    in.read_wstring(name);
    return in.good() ? name : std::u16string();
}

namespace {

// The numbered folders under the profiles folder ("0", "1", ... without leading zeros), in
// numeric order.
std::vector<std::string> numbered_folders(const std::string& profiles_folder)
{
    std::vector<unsigned long> numbers;
    win32::FolderSearch search;
    if (!search.open(profiles_folder + "/*.*"))
        return {};
    win32::FindData found;
    while (search.next(found)) {
        const std::string& name = found.name;
        if (!found.attributes.folder || name.empty() || name.size() > 9 || (name.size() > 1 && name[0] == '0') ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        numbers.push_back(std::strtoul(name.c_str(), nullptr, 10));
    }
    search.close();
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::string> folders;
    for (unsigned long n : numbers)
        folders.push_back(std::to_string(n));
    return folders;
}

// The names in a folder, "." and ".." left out; only folders or only files.
std::vector<std::string> folder_entries(const std::string& folder, bool folders)
{
    std::vector<std::string> names;
    win32::FolderSearch search;
    if (!search.open(folder + "/*.*"))
        return names;
    win32::FindData found;
    while (search.next(found))
        if (found.name != "." && found.name != ".." && found.attributes.folder == folders)
            names.push_back(found.name);
    search.close();
    return names;
}

bool ends_with(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// True when the player's folder holds a file of a player: the profile, the name, the
// configuration or a saved game ("games/<slot>/game*.sav", the same under "quick_saves").
bool holds_player_file(const std::string& folder)
{
    for (const char* file : {"/user.dat", "/user_name.dat", "/config/user.cfg.xml"})
        if (file_exists(folder + file))
            return true;
    for (const char* saves : {"/games", "/quick_saves"})
        for (const std::string& slot : folder_entries(folder + saves, true))
            for (const std::string& file : folder_entries(folder + saves + "/" + slot, false))
                if (ends_with(file, ".sav"))
                    return true;
    return false;
}

// True when a temporary file of a write is in the folder or below it ("<file>.tmp.<process>.<n>"):
// another copy of the program (or this one) is writing a player's file there that is not in place.
bool holds_temporary_file(const std::string& folder, int depth = 3)
{
    for (const std::string& file : folder_entries(folder, false))
        if (file.find(".tmp.") != std::string::npos)
            return true;
    if (depth > 0)
        for (const std::string& sub : folder_entries(folder, true))
            if (holds_temporary_file(folder + "/" + sub, depth - 1))
                return true;
    return false;
}

} // namespace

class Users_Impl_ {
public:
    std::string profiles_folder;
    std::string list_path;
    std::string last_user_path;
    bool damaged = false;
    bool list_read = false; // the list file was there and read whole
    std::vector<UserEntry> entries;
    std::set<std::u16string> names;
    std::u16string last_user;
    // The folders the list on the disk named when this copy last read or wrote it, and the players
    // this copy deleted: what the merge with the list on the disk goes by.
    std::set<std::string> known_folders;
    std::vector<UserEntry> deleted;
    // The lock of the profiles folder: held while this copy reads, merges and writes
    // the list, claims a folder and writes its first files, or removes folders, so that copies of
    // the program on one profiles folder take turns. Taken again within a turn, it only counts.
    FileLock lock;
    int turns = 0;

    void begin_turn()
    {
        // Without the profiles folder there is nothing to take turns at yet: it is made by the
        // first player's creation, before its turn.
        if (turns++ > 0 || playing_demo() || !file_exists(profiles_folder))
            return;
        if (!lock.lock(profiles_folder))
            if (auto s = logs::error().stream())
                s << "can't lock the profiles folder \"" << profiles_folder
                  << "\": another copy of the program may change it meanwhile" << std::endl;
    }
    void end_turn()
    {
        if (--turns == 0)
            lock.unlock();
    }
    class Turn {
    public:
        explicit Turn(Users_Impl_& impl) : impl_(impl) { impl_.begin_turn(); }
        ~Turn() { impl_.end_turn(); }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;

    private:
        Users_Impl_& impl_;
    };

    std::string folder_path(const std::string& folder) const { return profiles_folder + "/" + folder; }
    std::string config_path(const std::string& folder) const { return folder_path(folder) + "/config/user.cfg.xml"; }
    std::string name_path(const std::string& folder) const { return folder_path(folder) + "/user_name.dat"; }
    std::vector<UserEntry>::iterator find(const std::u16string& name)
    {
        return std::find_if(entries.begin(), entries.end(), [&](const UserEntry& e) { return e.name == name; });
    }

    void read_user_names()
    {
        list_read = false;
        if (!popcap::demo_file_store() && !file_exists(list_path))
            return;
        entries.clear();
        names.clear();
        try {
            popcap::DemoIFStream in(list_path);
            if (!in.is_open()) {
                // There and unreadable: kept beside as a damaged one is, not written over unseen.
                if (!popcap::demo_file_store()) {
                    damaged = true;
                    report_failed_read("can't read the player list \"" + list_path + "\"");
                }
                return;
            }
            in.set_exception_mask(io::Stream::usual_mask);
            damaged = !read_user_entries(in, entries);
            list_read = !damaged;
        } catch (const std::exception& e) {
            damaged = true;
            if (auto s = logs::error().stream())
                s << "can't read the player list: " << e.what() << std::endl;
        }
        if (damaged)
            if (auto s = logs::error().stream())
                s << "the player list \"" << list_path << "\" is damaged; " << entries.size() << " players read"
                  << std::endl;
        for (const UserEntry& entry : entries)
            names.insert(entry.name);
        if (list_read)
            for (const UserEntry& entry : entries)
                known_folders.insert(entry.folder);
    }

    bool names_folder(const std::vector<UserEntry>& list, const std::string& folder) const
    {
        return std::any_of(list.begin(), list.end(), [&](const UserEntry& e) { return e.folder == folder; });
    }

    // The list as it is on the disk now (another copy of the program may have written it since),
    // read past the demo store: true when it was there and read whole.
    bool read_list_on_disk(std::vector<UserEntry>& out) const
    {
        win32::finish_background_writes_of(list_path);
        if (!file_exists(list_path))
            return false;
        try {
            io::IFStream in(list_path, file_read, io::Stream::usual_mask);
            return read_user_entries(in, out);
        } catch (const std::exception& e) {
            if (auto s = logs::error().stream())
                s << "can't read the player list to merge: " << e.what() << std::endl;
        }
        return false;
    }

    // Takes in the players another copy of the program added to the list on the disk, and drops
    // those it deleted there (their folder gone), so that a write never drops another's players.
    // Players this copy deleted stay out; on a folder both name, this copy's entry is kept.
    void merge_with_list_on_disk()
    {
        std::vector<UserEntry> disk;
        if (!read_list_on_disk(disk)) { // missing or damaged: this copy's list is all there is
            known_folders.clear();
            for (const UserEntry& entry : entries)
                known_folders.insert(entry.folder);
            return;
        }
        std::erase_if(entries, [&](const UserEntry& e) {
            return known_folders.count(e.folder) != 0 && !names_folder(disk, e.folder) &&
                   !file_exists(folder_path(e.folder));
        });
        // A folder the list on the disk gives to another player, whose name the folder keeps: this
        // copy's player was deleted there and the folder made a new player's.
        std::erase_if(entries, [&](const UserEntry& e) {
            const auto other = std::find_if(
                disk.begin(), disk.end(), [&](const UserEntry& d) { return d.folder == e.folder && d.name != e.name; });
            if (other == disk.end())
                return false;
            const std::u16string kept = read_folder_name(e.folder);
            return !kept.empty() && keeps_name(kept, other->name) && !keeps_name(kept, e.name);
        });
        size_t added = 0;
        for (UserEntry& entry : disk) {
            if (names_folder(entries, entry.folder) ||
                std::find(deleted.begin(), deleted.end(), entry) != deleted.end())
                continue;
            if (name_taken(entry.name))
                entry.name = unused_name(entry.name);
            entries.push_back(std::move(entry));
            ++added;
        }
        names.clear();
        known_folders.clear();
        for (const UserEntry& entry : entries) {
            names.insert(entry.name);
            known_folders.insert(entry.folder);
        }
        if (added > 0)
            if (auto s = logs::warning().stream())
                s << "the player list \"" << list_path << "\" had " << added
                  << " players written by another copy of the program: they are kept" << std::endl;
    }

    // The name kept in the player's folder; empty when it is missing or does not read.
    std::u16string read_folder_name(const std::string& folder) const
    {
        const std::string path = name_path(folder);
        win32::finish_background_writes_of(path);
        if (!popcap::demo_file_store() && !file_exists(path))
            return {};
        try {
            popcap::DemoIFStream in(path);
            if (!in.is_open())
                return {};
            in.set_exception_mask(io::Stream::usual_mask);
            return read_last_user_name(in);
        } catch (const std::exception& e) {
            if (auto s = logs::error().stream())
                s << "can't read the player's name \"" << path << "\": " << e.what() << std::endl;
        }
        return {};
    }

    // True when a folder keeping the name `kept` is the one of the player listed as `name`: the
    // same name in either case, or the name with the " (2)", " (3)" ... a merge gave it.
    static bool keeps_name(const std::u16string& kept, const std::u16string& name)
    {
        const std::u16string a = lower(kept), b = lower(name);
        if (a == b)
            return true;
        if (b.size() < a.size() + 4 || b.compare(0, a.size(), a) != 0 || b.compare(a.size(), 2, u" (") != 0 ||
            b.back() != u')')
            return false;
        return std::all_of(b.begin() + long(a.size()) + 2, b.end() - 1,
                           [](char16_t c) { return c >= u'0' && c <= u'9'; });
    }

    bool name_taken(const std::u16string& name) const
    {
        const std::u16string wanted = lower(name);
        return std::any_of(entries.begin(), entries.end(), [&](const UserEntry& e) { return lower(e.name) == wanted; });
    }

    // The name, or the name and " (2)", " (3)" ... when another player has it.
    std::u16string unused_name(const std::u16string& base) const
    {
        std::u16string name = base;
        for (int n = 2; name_taken(name); ++n) {
            const std::string number = std::to_string(n);
            name = base + u" (" + std::u16string(number.begin(), number.end()) + u")";
        }
        return name;
    }

    // Every numbered folder that holds a player's file (the profile, the name, the configuration or
    // a saved game) and that no entry names joins the list, in folder order: under the name kept in
    // the folder, or "Player" and the folder's number where that is missing or taken. A list read
    // whole can be older than the folders (another copy of the program wrote its own, or the list's
    // write failed while the player's folder was written); without one, every folder may be a
    // player's. A damaged list is kept beside as "user_names.dat.bad". True when the list is to be
    // written.
    bool rebuild_from_folders()
    {
        size_t added = 0;
        for (const std::string& folder : numbered_folders(profiles_folder)) {
            if (names_folder(entries, folder) || !holds_player_file(folder_path(folder)))
                continue;
            std::u16string name = read_folder_name(folder);
            if (name.empty() || name_taken(name))
                name = unused_name(u"Player " + std::u16string(folder.begin(), folder.end()));
            entries.push_back({name, folder});
            names.insert(name);
            ++added;
        }
        if (added > 0)
            if (auto s = logs::warning().stream())
                s << "the player list \"" << list_path << "\" is rebuilt from the player folders: " << added
                  << " players found" << std::endl;
        if (damaged && !playing_demo() && file_exists(list_path) && !replace_file(list_path, list_path + ".bad"))
            if (auto s = logs::error().stream())
                s << "can't keep the damaged player list \"" << list_path << "\"" << std::endl;
        return added > 0 || damaged;
    }

    void remove_orphan_folders()
    {
        // Only a list read whole tells which folders are nobody's: without one (deleted, a profiles
        // folder restored without it, unreadable, cut short) every folder may still be a player's.
        if (!list_read) {
            bool any_folder = false;
            for (int n = 0; n <= 9 && !any_folder; ++n)
                any_folder = file_exists(folder_path(std::to_string(n)));
            if (!any_folder && !damaged && !file_exists(list_path))
                return; // a first start: nothing to keep
            if (auto s = logs::warning().stream())
                s << "the player folders are kept: the player list \"" << list_path << "\" "
                  << (damaged                  ? "is damaged"
                      : file_exists(list_path) ? "could not be read"
                                               : "is missing")
                  << std::endl;
            return;
        }
        // The folders that hold a player's file have joined the list by now: what is left is nobody's,
        // unless a write into it is under way (a copy of the program that claimed a folder holds the
        // lock until its first files are in).
        for (int n = 0; n <= 9; ++n) {
            const std::string folder = std::to_string(n);
            const std::string path = folder_path(folder);
            if (file_exists(path) && !names_folder(entries, folder) && !holds_player_file(path) &&
                !holds_temporary_file(path))
                delete_folder_tree(path);
        }
    }
};

Users::Users(std::string profiles_folder) : impl_(std::make_unique<Users_Impl_>())
{
    while (profiles_folder.size() > 1 && profiles_folder.back() == '/')
        profiles_folder.pop_back();
    impl_->profiles_folder = std::move(profiles_folder);
    impl_->list_path = impl_->profiles_folder + "/user_names.dat";
    impl_->last_user_path = impl_->profiles_folder + "/last_logged_user.dat";
    Users_Impl_::Turn turn(*impl_);
    win32::finish_background_writes(); // profiles saved in the background are in their folders
    impl_->read_user_names();
    const bool rebuilt = impl_->rebuild_from_folders();
    impl_->remove_orphan_folders();
    if (rebuilt)
        write_user_names();
}

Users::~Users() { win32::finish_background_writes(); } // the players' files are in place

std::shared_ptr<User> Users::make_user(const std::u16string& name, const std::string& folder)
{
    return std::make_shared<User>(name, folder);
}

const std::string& Users::profiles_folder() const { return impl_->profiles_folder; }
const std::set<std::u16string>& Users::names() const { return impl_->names; }
const std::vector<UserEntry>& Users::entries() const { return impl_->entries; }
bool Users::list_damaged() const { return impl_->damaged; }

bool Users::is_name_taken(const std::u16string& name) const { return impl_->name_taken(name); }

std::shared_ptr<User> Users::create_user(const std::u16string& name)
{
    const bool writing = !playing_demo();
    if (writing)
        create_parent_folders(impl_->list_path);
    Users_Impl_::Turn turn(*impl_);
    // A number that no entry uses, in this list or the one on the disk (an entry can name a folder
    // that is not there: removed by hand, restored without it), claimed by making its folder, which
    // fails when the folder exists (another copy of the program may have made it just now).
    std::vector<UserEntry> disk;
    if (writing)
        impl_->read_list_on_disk(disk);
    unsigned n = 0;
    for (;; ++n) {
        const std::string folder = std::to_string(n);
        if (impl_->names_folder(impl_->entries, folder) || impl_->names_folder(disk, folder))
            continue;
        const std::string path = impl_->folder_path(folder);
        if (writing ? claim_new_folder(path) || !file_exists(path) : !file_exists(path))
            break; // claimed, or it cannot be made (the writes below tell)
    }
    const std::string folder = std::to_string(n);
    std::erase_if(impl_->deleted, [&](const UserEntry& e) { return e.folder == folder; });
    std::shared_ptr<User> user = make_user(name, folder);
    impl_->entries.push_back({name, folder});
    impl_->names.insert(name);
    write_user_names();
    switch_user_configuration(impl_->config_path(folder));
    write_folder_name(name, folder);
    // The folder keeps its player's name before another copy may look at it.
    win32::finish_background_writes_of(impl_->name_path(folder));
    return user;
}

std::shared_ptr<User> Users::load_user(const std::u16string& name, bool* recreated)
{
    if (recreated)
        *recreated = false;
    Users_Impl_::Turn turn(*impl_);
    // Another copy of the program may have deleted the player, and given its folder to a new one.
    if (!playing_demo())
        impl_->merge_with_list_on_disk();
    auto found = impl_->find(name);
    if (found == impl_->entries.end())
        return {};
    const UserEntry entry = *found;
    std::shared_ptr<User> user = make_user(entry.name, entry.folder);
    if (!read_user(*user)) {
        win32::output_debug_string("\nRecreate User: " + utf8(entry.name) + "\n\n");
        if (recreated)
            *recreated = true;
        const std::string path = user_file(*user);
        if (file_exists(path) && !playing_demo() && !replace_file(path, path + ".bad"))
            if (auto s = logs::error().stream())
                s << "can't keep the damaged profile \"" << path << "\"" << std::endl;
        user = make_user(entry.name, entry.folder);
    }
    switch_user_configuration(impl_->config_path(entry.folder));
    if (impl_->read_folder_name(entry.folder) != entry.name)
        write_folder_name(entry.name, entry.folder);
    return user;
}

void Users::delete_user(const std::u16string& name)
{
    Users_Impl_::Turn turn(*impl_);
    if (!playing_demo())
        impl_->merge_with_list_on_disk(); // another copy may have deleted the player and reused its folder
    auto found = impl_->find(name);
    if (found != impl_->entries.end()) {
        win32::finish_background_writes(); // nothing is renamed into the folder while it goes
        // Only a folder that still keeps this player's name (or none) goes: one that keeps another's
        // is that player's, with its saved games.
        const std::u16string kept = impl_->read_folder_name(found->folder);
        if (kept.empty() || Users_Impl_::keeps_name(kept, found->name))
            delete_folder_tree(impl_->folder_path(found->folder));
        else if (auto s = logs::warning().stream())
            s << "the player \"" << utf8(found->name) << "\" is deleted from the list; its folder \""
              << impl_->folder_path(found->folder) << "\" is another player's and stays" << std::endl;
        impl_->deleted.push_back(*found);
        *found = std::move(impl_->entries.back());
        impl_->entries.pop_back();
        if (impl_->find(name) == impl_->entries.end())
            impl_->names.erase(name);
    }
    write_user_names();
    switch_user_configuration("");
}

std::string Users::user_file(const User& user) const { return impl_->folder_path(user.folder_id()) + "/user.dat"; }

bool Users::save_user(const User& user, bool in_background) const
{
    if (playing_demo())
        return true;
    if (!kr_engine::is_safe_path_name(user.folder_id())) {
        if (auto s = logs::error().stream())
            s << "refused user folder name: \"" << user.folder_id() << "\"" << std::endl;
        return false;
    }
    return write_object_file(
        user_file(user), "user", [&](io::OStream& out) { user.save(out); }, in_background);
}

bool Users::read_user(User& user) const
{
    if (!kr_engine::is_safe_path_name(user.folder_id()))
        return false;
    const std::string path = user_file(user);
    win32::finish_background_writes(); // a profile saved in the background is in place
    // While a demo records or plays back, every attempt goes through the demo stream, so the
    // recorded files line up with the attempts of the playback.
    if (!popcap::demo_file_store() && !file_exists(path))
        return false;
    try {
        popcap::DemoIFStream in(path);
        if (!in.is_open()) {
            if (!popcap::demo_file_store()) // kept beside by the caller, as a damaged one is
                report_failed_read("can't read the player's profile \"" + path + "\"");
            return false;
        }
        in.set_exception_mask(io::Stream::usual_mask);
        user.load(in);
        return in.good();
    } catch (const std::exception& e) {
        if (auto s = logs::error().stream())
            s << "can't load user: " << e.what() << std::endl;
    }
    return false;
}

std::u16string Users::last_user()
{
    impl_->last_user.clear();
    win32::finish_background_writes_of(impl_->last_user_path);
    if (!popcap::demo_file_store() && !file_exists(impl_->last_user_path))
        return {};
    try {
        popcap::DemoIFStream in(impl_->last_user_path);
        if (in.is_open()) {
            in.set_exception_mask(io::Stream::usual_mask);
            impl_->last_user = read_last_user_name(in);
        }
    } catch (const std::exception& e) {
        impl_->last_user.clear();
        if (auto s = logs::error().stream())
            s << "can't read the last player: " << e.what() << std::endl;
    }
    return impl_->last_user;
}

bool Users::set_last_user(const std::u16string& name)
{
    impl_->last_user = name;
    if (playing_demo())
        return true;
    return write_object_file(impl_->last_user_path, "the last player",
                             [&](io::OStream& out) { out.write_wstring(name); });
}

bool Users::write_folder_name(const std::u16string& name, const std::string& folder)
{
    if (playing_demo())
        return true;
    return write_object_file(impl_->name_path(folder), "the player's name",
                             [&](io::OStream& out) { out.write_wstring(name); });
}

bool Users::write_user_names()
{
    if (playing_demo())
        return true;
    Users_Impl_::Turn turn(*impl_);
    impl_->merge_with_list_on_disk();
    const bool ok = write_object_file(impl_->list_path, "the player list",
                                      [&](io::OStream& out) { write_user_entries(out, impl_->entries); });
    // In place before the turn ends: a copy that merged with the list before it landed would write
    // a list without this one's change.
    win32::finish_background_writes_of(impl_->list_path);
    return ok;
}

} // namespace tovak::popcap_game::logic
