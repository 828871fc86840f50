/*
 * Keeps a table from id to file entry, where ids naming the same path share one entry. The const
 * look-ups by id use the entry for its path and kind, and fetch the object afresh without touching
 * the entry's held pointers. load and release work on the entry itself: load fills it and clears
 * pending, release empties it and sets pending again. Open music tracks are counted across loaders
 * in one locked map, so a track closes when its last counted holder lets go.
 */
#include "resources/ResourcesLoader.h"

#include "resources/ResourceA3d.h"
#include "resources/ResourceLookup.h"
#include "resources/ResourcesWalker.h"
#include "resources/SoundPlayback.h"
#include "resources/SoundResources.h"

#include "tovak/StringHelpers.h"

#include <locale>
#include <mutex>

namespace tovak::popcap_game {

namespace {
std::string lower(const std::string& text) { return lower_case(text, std::locale()); }

// The music ids opened by any loader, with the number of entries holding each open.
struct MusicCounts {
    std::mutex lock;
    std::map<int32_t, int32_t> holders;
};

// The function-local static is created on first use and shared by every loader in the process.
MusicCounts& music_counts()
{
    static MusicCounts counts;
    return counts;
}
} // namespace

void ResourcesLoader::ResourceData::unload()
{
    image.reset();
    animation.reset();
    font.reset();
    sound.reset();
    if (music_id != -1) {
        // With two entries holding music id 7, the first unload lowers the count from 2 to 1 and
        // leaves the track open; the second reaches 0 and closes it. Closing under the lock keeps
        // load_music on another thread from opening the track between the count and the close.
        MusicCounts& counts = music_counts();
        std::lock_guard guard(counts.lock);
        auto it = counts.holders.find(music_id);
        if (it != counts.holders.end() && --it->second <= 0) {
            counts.holders.erase(it);
            popcap::close_music(music_id);
        }
        // Resetting the id makes a repeated unload harmless, including the one run by the
        // destructor after a release.
        music_id = -1;
    }
}

void ResourcesLoader::fill(const ResourcesWalker& walker)
{
    // This map lives for one call, so a second fill makes new entries even for paths already in
    // the table. Within a call the first description of a path decides the entry's id, kind and
    // pending flag, and later ones just add their ids.
    std::map<std::string, std::shared_ptr<ResourceData>> by_path;
    for (const ResourceDescription& d : walker.results) {
        std::shared_ptr<ResourceData>& data = by_path[d.path];
        if (!data) {
            data = std::make_shared<ResourceData>();
            data->id = BasicStrDup(d.id);
            data->kind = d.kind;
            data->path = BasicStrDup(d.path);
            data->pending = d.delayed;
        }
        // The key is stored as given while look-ups lower theirs, so the walker's ids must already
        // be in lower case to be found.
        table_[d.id] = data;
    }
    filled_ = true;
}

void ResourcesLoader::clear()
{
    // Dropping the last reference to an entry runs its unload, which gives back its music count.
    table_.clear();
    filled_ = false;
}

void ResourcesLoader::descriptions(std::vector<ResourceDescription>& out) const
{
    out.clear();
    out.reserve(table_.size());
    for (const auto& [id, data] : table_)
        out.push_back({data->kind, id, data->path.str(), data->pending});
}

bool ResourcesLoader::find_data(const std::string& id, ResourceDescription& out) const
{
    const ResourceData* data = find(id);
    if (!data)
        return false;
    // The id returned is the entry's own, from the first description of the path, and may differ
    // from the one asked for. descriptions reports the table key instead.
    out = {data->kind, data->id.str(), data->path.str(), data->pending};
    return true;
}

const ResourcesLoader::ResourceData* ResourcesLoader::find(const std::string& id) const
{
    auto it = table_.find(lower(id));
    return it == table_.end() ? nullptr : it->second.get();
}

std::shared_ptr<Sexy::Image> ResourcesLoader::image(const std::string& id) const
{
    const ResourceData* data = find(id);
    if (!data)
        return nullptr;
    if (data->kind == ResourceKind::opacity_map)
        return Sexy::get_opacity_map_resource(data->path.str());
    return Sexy::get_image_resource(data->path.str(), "");
}

std::shared_ptr<tovak::popcap::a3d::Animation> ResourcesLoader::animation(const std::string& id) const
{
    const ResourceData* data = find(id);
    return data ? tovak::popcap::get_animation_resource(data->path.str()) : nullptr;
}

std::shared_ptr<Sexy::Font> ResourcesLoader::font(const std::string& id) const
{
    const ResourceData* data = find(id);
    return data ? Sexy::get_font_resource(data->path.str()) : nullptr;
}

std::shared_ptr<popcap::Sound> ResourcesLoader::sound(const std::string& id) const
{
    const ResourceData* data = find(id);
    std::shared_ptr<popcap::Sound> sound = data ? popcap::get_sound_resource(data->path.str(), true) : nullptr;
    return sound ? sound : std::make_shared<popcap::Sound>(); // a handle without sound, never empty
}

int32_t ResourcesLoader::music_id(const std::string& id)
{
    auto it = table_.find(lower(id));
    if (it == table_.end())
        return -1;
    ResourceData& data = *it->second;
    if (data.pending)
        load(data);
    // An entry that was never delayed arrives here without having gone through load, so its track
    // is opened on the first request. After a failed open the id is still -1, and the next call
    // tries again.
    if (data.music_id == -1)
        load_music(data);
    return data.music_id;
}

void ResourcesLoader::release(const std::string& id)
{
    auto it = table_.find(lower(id));
    if (it == table_.end() || it->second->pending)
        return;
    // The entry is shared, so this unloads it for every id that names the same path.
    it->second->unload();
    it->second->pending = true;
}

void ResourcesLoader::load(ResourceData& data)
{
    // Cleared before the load is tried, so an entry whose load fails, or whose kind has no case
    // below, also counts as no longer pending.
    data.pending = false;
    switch (data.kind) {
    case ResourceKind::image:
    case ResourceKind::opacity_map: load_image(data); break;
    case ResourceKind::animation: load_animation(data); break;
    case ResourceKind::font: load_font(data); break;
    case ResourceKind::sound: load_sound(data); break;
    case ResourceKind::music: load_music(data); break;
    default: break;
    }
}

void ResourcesLoader::load_image(ResourceData& data)
{
    // Holding the pointer in the entry keeps the resource's use count above 1, so it reports
    // itself in use until unload.
    data.image = data.kind == ResourceKind::opacity_map ? Sexy::get_opacity_map_resource(data.path.str())
                                                        : Sexy::get_image_resource(data.path.str(), "");
}

void ResourcesLoader::load_animation(ResourceData& data)
{
    data.animation = tovak::popcap::get_animation_resource(data.path.str());
}

void ResourcesLoader::load_font(ResourceData& data) { data.font = Sexy::get_font_resource(data.path.str()); }

} // namespace tovak::popcap_game

namespace tovak::popcap_game {

// Without a manager this stores a null pointer; the look-up by id replaces null with an empty
// handle, but the entry does not.
void ResourcesLoader::load_sound(ResourceData& data) { data.sound = popcap::get_sound_resource(data.path.str(), true); }

// The open and the count happen under the lock that unload takes, so a close cannot fall between
// them. The entry must not already hold a track: another call would add a second count, and unload
// takes away just one.
void ResourcesLoader::load_music(ResourceData& data)
{
    MusicCounts& counts = music_counts();
    std::lock_guard guard(counts.lock);
    data.music_id = popcap::open_music(data.path.str());
    if (data.music_id != -1)
        ++counts.holders[data.music_id];
}

} // namespace tovak::popcap_game
