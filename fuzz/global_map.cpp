// The global map's reading of a chapter: its layer records give the layers' places, draw order and
// the item layers of the scenes' container layers.
#include "FuzzSupport.h"

#include "game/engine/support/GlobalMapResources.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        std::filesystem::current_path(fuzzsupport::work_folder());
        for (const char* picture : {"hall", "hall_door", "attic"})
            fuzzsupport::write_input(std::string("data/gui/global_map/fuzz/north/") + picture + ".png", nullptr, 0);
        return true;
    }();
    (void)ready;
    fuzzsupport::write_input("data/gui/global_map/fuzz/north/layer_positions.xml", data, size);
    using tovak::popcap_game::kr_engine::GlobalMapResourcesParser;
    const GlobalMapResourcesParser map("fuzz");
    std::set<std::string> chapters;
    map.chapter_names(chapters);
    if (chapters != std::set<std::string>{"north"})
        __builtin_trap();
    const auto& north = map.chapters().at("north");
    for (const char* picture : {"hall", "hall_door", "attic"})
        if (north.layers.at(picture).image != std::string("global_map/fuzz/north/") + picture)
            __builtin_trap();
    for (const auto& [scene, items] : north.containers) {
        std::string chapter;
        std::list<GlobalMapResourcesParser::LayerInfo> listed;
        if (!map.chapter_of(scene, chapter) || chapter != "north" || !map.container_layers("north", scene, listed) ||
            listed.size() != items.size())
            __builtin_trap();
        for (const auto& item : items)
            if (!north.layers.count(item.name))
                __builtin_trap(); // every item is a layer of the chapter, an empty one at least
    }
    return 0;
}
