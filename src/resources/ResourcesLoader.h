#pragma once
// The table from resource id to resource file built from a walker's descriptions, and the look-ups
// by id. Every load goes through the typed look-ups by path (ResourceLookup.h); the loader only
// knows which file an id means and holds the objects of entries it was asked to load.
//
// Image, font, sound, music and animation entries are catalogued with their kinds and loaded by id.
// Music tracks opened by the loaders are counted process-wide: the last entry holding a music id
// closes it.
#include "resources/ResourceDescription.h"

#include "tovak/BasicStrDup.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Font;
class Image;
} // namespace Sexy

namespace tovak::popcap {
struct Sound;
}

namespace tovak::popcap::a3d {
class Animation;
}

namespace tovak::popcap_game {

class ResourcesWalker;

class ResourcesLoader {
public:
    // One file, shared by every id that names its path.
    struct ResourceData {
        ResourceData() = default;
        ResourceData(const ResourceData&) = delete;
        ResourceData& operator=(const ResourceData&) = delete;
        ~ResourceData() { unload(); }
        void unload(); // drops the held objects

        BasicStrDup id; // of the first description naming the path
        ResourceKind kind = ResourceKind::none;
        bool pending = false; // not loaded through load: delayed at first, set again by release
        BasicStrDup path;
        std::shared_ptr<Sexy::Image> image; // an image or an opacity map
        std::shared_ptr<tovak::popcap::a3d::Animation> animation;
        std::shared_ptr<Sexy::Font> font;
        std::shared_ptr<popcap::Sound> sound;
        int32_t music_id = -1; // the music track opened for the file
    };
    using Table = std::map<std::string, std::shared_ptr<ResourceData>>;

    ResourcesLoader() = default;
    ResourcesLoader(const ResourcesLoader&) = delete;
    ResourcesLoader& operator=(const ResourcesLoader&) = delete;
    virtual ~ResourcesLoader() = default;

    // Takes over the walker's results; a later description of an id replaces an earlier one.
    void fill(const ResourcesWalker& walker);
    bool is_filled() const { return filled_; }
    void clear(); // empty and not filled

    // Every id in id order, delayed taken from the entry's pending flag.
    void descriptions(std::vector<ResourceDescription>& out) const;
    bool find_data(const std::string& id, ResourceDescription& out) const; // false for an unknown id

    // Fetched through the resource manager on every call; empty for an unknown id. Ids are
    // lowered first; the entry's kind is not checked (only opacity maps are told apart).
    std::shared_ptr<Sexy::Image> image(const std::string& id) const;
    std::shared_ptr<tovak::popcap::a3d::Animation> animation(const std::string& id) const;
    std::shared_ptr<Sexy::Font> font(const std::string& id) const;
    // The sound of the path, its placeholder written when missing; id -1 for an unknown id.
    std::shared_ptr<popcap::Sound> sound(const std::string& id) const;
    // Loads a pending entry, opens its music track once; -1 for an unknown id or a failed open.
    int32_t music_id(const std::string& id);

    // Unloads a loaded entry and makes it pending again; nothing for an unknown or pending id.
    void release(const std::string& id);
    // Clears pending and loads the entry's objects into it by its kind.
    void load(ResourceData& data);

    const Table& table() const { return table_; }

protected:
    virtual void load_image(ResourceData& data);
    virtual void load_animation(ResourceData& data);
    virtual void load_font(ResourceData& data);
    virtual void load_sound(ResourceData& data);
    virtual void load_music(ResourceData& data);

private:
    const ResourceData* find(const std::string& id) const;

    bool filled_ = false;
    Table table_;
};

} // namespace tovak::popcap_game
