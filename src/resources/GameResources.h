#pragma once
// The game's catalogue of its own pictures, animations, fonts and sounds: three loaders over the
// fonts, gui and sounds folders below the data folder, each filled once by a language-aware walk.
// The pictures, opacity maps and animations found, and the fonts, are published as resource groups:
// gui sub-folders named like a recorded group become that group, and what the fonts and sounds
// folders hold goes to "common_resources". Owned by the game session through a shared pointer.
#include "resources/ResourcesLoader.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tovak::properties {
class Properties;
}
namespace tovak::resources {
class Group;
struct ResourceDesc;
} // namespace tovak::resources

namespace tovak::popcap_game {

class GameResources {
public:
    GameResources(const std::string& data_folder, const std::string& language_folder, const std::string& fonts_folder,
                  const std::string& gui_folder, const std::string& sounds_folder);
    GameResources(const GameResources&) = delete;
    GameResources& operator=(const GameResources&) = delete;
    virtual ~GameResources() = default;

    // Records a group of the gui folder; shared groups' resources are never recorded into the
    // group that is current when they load.
    void set_group(const std::string& name, bool shared);
    // Walks the loaders not filled yet, then publishes the groups of all three.
    void load_descriptions();
    // Walks the gui folder anew and publishes all groups again.
    void clear();
    // The gui loader's descriptions, then the fonts', then the sounds', each in id order.
    void descriptions(std::vector<ResourceDescription>& out) const;

    std::shared_ptr<Sexy::Image> image(const std::string& id) const { return gui_loader_.image(id); }
    std::shared_ptr<tovak::popcap::a3d::Animation> animation(const std::string& id) const
    {
        return gui_loader_.animation(id);
    }
    std::shared_ptr<Sexy::Font> font(const std::string& id) const { return fonts_loader_.font(id); }
    void release(const std::string& id) { gui_loader_.release(id); }
    bool find_data(const std::string& id, ResourceDescription& out) const { return gui_loader_.find_data(id, out); }
    // The resource an id of the gui or the fonts folder loads, as the groups hold it; false for an
    // unknown id and for a kind no group holds.
    bool find_group_resource(const std::string& id, resources::ResourceDesc& out) const;
    // Puts in the group every resource a value of the node or of its bases names (the nodes in
    // `seen` are passed over, and the node's top and its bases join them).
    void add_named_resources(const properties::Properties& node, resources::Group& group,
                             std::set<const properties::Properties*>& seen) const;
    // Puts in the group every font of the fonts folder.
    void add_fonts(resources::Group& group) const;

    const std::string& data_folder() const { return data_folder_; }
    const std::string& language_folder() const { return language_folder_; }
    const std::map<std::string, bool>& group_names() const { return group_names_; }
    const ResourcesLoader& fonts_loader() const { return fonts_loader_; }
    const ResourcesLoader& gui_loader() const { return gui_loader_; }
    const ResourcesLoader& sounds_loader() const { return sounds_loader_; }

private:
    using GroupTable = std::map<std::string, std::shared_ptr<resources::Group>>;
    void register_descriptions(const ResourcesLoader& loader, GroupTable& table, const std::set<std::string>& shared,
                               bool gui, resources::Group& common);

    std::string data_folder_;
    std::string language_folder_;
    std::string fonts_folder_;
    std::string gui_folder_;
    std::string sounds_folder_;
    std::map<std::string, bool> group_names_;
    ResourcesLoader fonts_loader_;
    ResourcesLoader gui_loader_;
    ResourcesLoader sounds_loader_;
};

} // namespace tovak::popcap_game
