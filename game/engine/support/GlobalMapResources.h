#pragma once
// The picture layers of a global map: the folder "global_map/" + map id below the data folder's
// "gui", one sub-folder per chapter, each with its "layer_positions.xml" giving the layers' places
// and draw order. A layer whose record lists "container_items" stands for the scene of its name and
// names the layers that make up that scene on the map. One parser per map id, read once for the
// run (the map id is the game's level-set name). The pictures are read in the order of their ids,
// so a scene listed in two chapters belongs to the last of them on every machine.
#include "tovak/Point2.h"

#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace tovak::popcap_game::kr_engine {

class GlobalMapResourcesParser {
public:
    struct LayerInfo {
        std::string name;
        std::string image; // the resource id of the layer's picture, relative to "gui"
        int x = 0;
        int y = 0;
        bool has_position = false; // false: the record gave no place, the screen offset stands in
        int deep_level = 0;
        bool is_container = false;
        // Where the layer is drawn and hit: its own place, or the screen offset of this moment when
        // its record has none (so a layout switch moves it).
        math::Point2<int> place(math::Point2<int> screen_offset) const
        {
            return has_position ? math::Point2<int>(x, y) : screen_offset;
        }
    };
    struct Chapter {
        std::map<std::string, LayerInfo> layers;
        std::map<std::string, std::list<LayerInfo>> containers; // the item layers, in list order
    };

    explicit GlobalMapResourcesParser(const std::string& map_id);
    // The parser of the map id, read at the first call and kept for the run. Main thread only.
    static std::shared_ptr<GlobalMapResourcesParser> instance(const std::string& map_id);

    // True, with the chapter, when the scene is a container layer of a chapter.
    bool chapter_of(const std::string& scene, std::string& chapter) const;
    // True, with a copy of the item layers, when the chapter has a container of that name.
    bool container_layers(const std::string& chapter, const std::string& scene, std::list<LayerInfo>& out) const;
    // Every chapter name (the set is cleared first).
    void chapter_names(std::set<std::string>& out) const;

    const std::map<std::string, Chapter>& chapters() const { return chapters_; }

private:
    std::map<std::string, Chapter> chapters_;
    std::map<std::string, std::string> scene_chapters_;
};

} // namespace tovak::popcap_game::kr_engine
