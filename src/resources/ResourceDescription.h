#pragma once
// One resource found by a walk over the game's resource folders: its kind, lower-case id, the path
// handed to the loaders and whether it loads only when first asked for.
#include <cstdint>
#include <string>

namespace tovak::popcap_game {

enum class ResourceKind : int32_t {
    none = 0,
    image = 1,
    opacity_map = 2,
    animation = 3,
    font = 4,
    sound = 5,
    music = 6
};

struct ResourceDescription {
    ResourceKind kind = ResourceKind::none;
    std::string id;
    std::string path;
    bool delayed = false;

    // The same entry: kind, id and path equal (delayed is not compared).
    bool same_entry(const ResourceDescription& other) const
    {
        return kind == other.kind && id == other.id && path == other.path;
    }
};

// The kind of a lower-case path by the extension of its last component; sounds whose text
// contains "music" are music.
ResourceKind classify_resource(const std::string& text);

} // namespace tovak::popcap_game
