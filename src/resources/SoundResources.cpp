/*
 * Maps sound paths to the sound manager's ids and counts how often each id is held. A path is
 * brought to one spelling, loaded without its extension and, if the caller allows it, backed by a
 * placeholder file when loading fails. Each successful acquisition needs one release, and the last
 * release unloads the sound. The manager and the music interface are set from outside and may be
 * null, in which case acquiring fails and sizes and lengths are 0.
 */
#include "resources/SoundResources.h"

#include <map>
#include <mutex>
#include <set>

#include "media/DSoundManager.h"
#include "media/SoundManager.h"
#include "paklib/PakApi.h"
#include "tovak/File.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"

namespace tovak::popcap {
namespace {

// The failed paths are kept in normalized form with their extension, and only
// forget_failed_sounds() removes them. The counts hold only ids with at least one open
// acquisition. The two pointers are not owned.
struct Tables {
    std::recursive_mutex lock;
    std::set<std::string> failed;
    std::map<int32_t, int32_t> counts;
    Sexy::SoundManager* sounds = nullptr;
    Sexy::MusicInterface* music = nullptr;
};

Tables& tables()
{
    static Tables t;
    return t;
}

const unsigned char placeholder[50] = {
    'R',  'I', 'F', 'F',  42,   0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 18,  0, 0, 0, 1, 0, 1, 0, 0x22,
    0x56, 0,   0,   0x44, 0xAC, 0, 0, 2, 0,   16,  0,   0,   0,   'd', 'a', 't', 'a', 4, 0, 0, 0, 0, 0, 0, 0};

// Expects backslashes as separators, so the path must be normalized first. Rooted paths, drive
// letters and any ".." component are refused; components are compared whole, so "sounds\..b.wav"
// passes while "sounds\..\b.wav" does not.
bool inside_current_folder(const std::string& path)
{
    if (path.empty() || path[0] == '\\' || path[0] == '/' || (path.size() > 1 && path[1] == ':'))
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find('\\', start);
        if (path.compare(start, (end == std::string::npos ? path.size() : end) - start, "..") == 0)
            return false;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

} // namespace

void set_sound_system(Sexy::SoundManager* sounds, Sexy::MusicInterface* music)
{
    std::lock_guard lock(tables().lock);
    tables().sounds = sounds;
    tables().music = music;
}

Sexy::SoundManager* sound_system() { return tables().sounds; }
Sexy::MusicInterface* music_system() { return tables().music; }

std::string normalized_sound_path(const std::string& path)
{
    std::string s = path;
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

// Only a dot in the last component starts an extension: "sounds\boom.wav" gives "sounds\boom",
// while "v1.2\boom" stays whole.
std::string sound_base_path(const std::string& normalized)
{
    const size_t slash = normalized.find_last_of("\\/");
    const size_t dot = normalized.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return normalized.substr(0, dot);
    return normalized;
}

// True only when a file was written. The name ends in ".wav" whatever the path says:
// "music/theme.ogg" creates "music/theme.wav". An existing file of that name gives false and stays
// untouched.
bool create_placeholder_sound(const std::string& path)
{
    const std::string key = normalized_sound_path(path);
    if (!inside_current_folder(key)) {
        if (auto s = logs::error().stream())
            s << "placeholder sound refused outside the game folder: " << path << std::endl;
        return false;
    }
    const std::string file = sound_base_path(key) + ".wav";
    if (paklib::pak_file_exists(file))
        return false;
    std::string native = file;
    for (char& c : native)
        if (c == '\\')
            c = '/';
    create_parent_folders(native);
    // Whole or not at all: a cut placeholder would stay behind as a sound that never loads. Created
    // new, so that a file that appeared meanwhile is kept.
    AtomicWriteOptions options;
    options.replace = false;
    return tovak::write_file_atomically(
        native, std::string_view(reinterpret_cast<const char*>(placeholder), sizeof placeholder), options);
}

int32_t acquire_sound(const std::string& path, bool create_missing)
{
    auto& t = tables();
    std::lock_guard lock(t.lock);
    const std::string key = normalized_sound_path(path);
    // Spares repeated load attempts for a path known to fail. Callers that allow a placeholder
    // skip this test and try again.
    if (!create_missing && t.failed.count(key))
        return -1;
    if (!t.sounds)
        return -1;
    int32_t id = t.sounds->load_sound(sound_base_path(key));
    if (id == -1) {
        if (!create_missing) {
            t.failed.insert(key);
            return -1;
        }
        create_placeholder_sound(key);
        // This second load decides, not the result of the placeholder call, which is also false
        // when the file already exists.
        id = t.sounds->load_sound(sound_base_path(key));
        if (id == -1) {
            t.failed.insert(key);
            if (auto s = logs::error().stream())
                s << "can't load sound: " << key << " num loaded sources: " << t.sounds->sound_count() << std::endl;
            return -1;
        }
    }
    // If the manager returns the same id for two acquisitions, the count is 2 and the first
    // release leaves the sound loaded.
    ++t.counts[id];
    return id;
}

void release_sound(int32_t id)
{
    if (id == -1)
        return;
    auto& t = tables();
    std::lock_guard lock(t.lock);
    auto it = t.counts.find(id);
    // A release without an acquisition would unload a sound that someone else may have loaded
    // into the same id since: leave it alone.
    if (it == t.counts.end()) {
        if (auto s = logs::error().stream())
            s << "sound " << id << " released more often than acquired" << std::endl;
        return;
    }
    if (--it->second <= 0) {
        t.counts.erase(it);
        // The manager may have been unset since the sound was acquired; the count is removed
        // either way.
        if (t.sounds)
            t.sounds->release_sound(id);
    }
}

int32_t sound_acquisitions(int32_t id)
{
    std::lock_guard lock(tables().lock);
    auto it = tables().counts.find(id);
    return it == tables().counts.end() ? 0 : it->second;
}

// Lets paths that failed be tried again, for instance after their files have appeared.
void forget_failed_sounds()
{
    std::lock_guard lock(tables().lock);
    tables().failed.clear();
}

uint32_t sound_size(int32_t id) { return id == -1 || !sound_system() ? 0 : sound_system()->sound_size(id); }

double sound_length(int32_t id) { return id == -1 || !sound_system() ? 0 : sound_system()->sound_length(id); }

ResourceSound::ResourceSound(const std::string& path, const std::string& options)
    : Resource(BasicStrDup(path), BasicStrDup(options)), sound_(std::make_shared<Sound>())
{
    // A missing sound writes no placeholder here: the resource is still created, with the id -1.
    sound_->id = acquire_sound(path, false);
}

std::shared_ptr<tovak::resources::Resource> ResourceSoundLoader::create(const std::string& path,
                                                                        const std::string& options)
{
    return std::make_shared<ResourceSound>(path, options);
}

std::vector<std::string> ResourceSoundLoader::files_of(const std::string& path) const
{
    return Sexy::sound_files(normalized_sound_path(path));
}

BasicStrDup sound_type_name()
{
    static const BasicStrDup name("sound", 5);
    return name;
}

} // namespace tovak::popcap
