/*
 * Builds an index of a global map's layers, grouped by chapter, from the picture files the walker
 * lists, then answers look-ups from it. The constructor does all the reading in two passes: the
 * first records each picture with its place, depth and container list, the second fills the
 * container items from the layers recorded by then. The parsers are shared through a table keyed
 * by map id, and the query methods only read the finished maps.
 */
#include "game/engine/support/GlobalMapResources.h"

#include "game/engine/support/LayerPositions.h"
#include "game/logic/Paths.h"

#include "resources/ResourcesWalker.h"
#include "resources/SplitList.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace tovak::popcap_game::kr_engine {

namespace {

const BasicStrDup key_position(std::string("position"));
const BasicStrDup key_deep_level(std::string("deep_level"));
const BasicStrDup key_container_items(std::string("container_items"));

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

GlobalMapResourcesParser::GlobalMapResourcesParser(const std::string& map_id)
{
    const std::string gui = game_data_folder() + "/gui";
    const std::string map_folder = "global_map/" + map_id;
    // Ids are matched against a lower-case prefix, while map_folder keeps its own spelling for the
    // folder paths.
    const std::string prefix = lowered(map_folder) + "/";
    ResourcesWalker walker(gui);
    walker.walk(map_folder, "layer_positions.xml", "*");

    // The list holds pointers into walker.results, so that container must stay unchanged until the
    // loop below has ended.
    std::vector<const ResourceDescription*> files;
    for (const ResourceDescription& file : walker.results)
        files.push_back(&file);
    std::stable_sort(files.begin(), files.end(), [](const auto* a, const auto* b) { return a->id < b->id; });

    std::map<std::string, LayerPositions> positions; // by chapter, each read once
    for (const ResourceDescription* listed : files) {
        const ResourceDescription& file = *listed;
        if (file.id.compare(0, prefix.size(), prefix) != 0)
            continue;
        // For the map "m", the id "global_map/m/town/road/sign" gives the chapter "town" and the
        // layer "road/sign": only the first slash splits. A rest without a slash is taken whole as
        // the chapter, with an empty layer name.
        const std::string rest = file.id.substr(prefix.size());
        const size_t slash = rest.find('/');
        const std::string chapter_name = rest.substr(0, slash);
        const std::string layer_name = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        Chapter& chapter = chapters_[chapter_name];
        auto read = positions.find(chapter_name);
        if (read == positions.end()) {
            // The entry goes in before the read, so a chapter's file is tried once, whatever the
            // read finds.
            read = positions.emplace(chapter_name, LayerPositions()).first;
            read_layer_positions(read->second, gui + "/" + map_folder + "/" + chapter_name, false);
        }
        NamedProperties record;
        find_layer_position(read->second, layer_name, record);

        LayerInfo& layer = chapter.layers[layer_name];
        layer.name = layer_name;
        layer.image = file.id;
        std::string text;
        int x = 0, y = 0;
        // The blank in the format also matches no blank, so "120;45" and "120 ;45" both give (120,
        // 45). For "120" alone, x is already 120 when the test fails, which is why the next two
        // lines choose 0 again.
        layer.has_position = record.get_text(key_position, text) && std::sscanf(text.c_str(), "%d ;%d", &x, &y) == 2;
        layer.x = layer.has_position ? x : 0;
        layer.y = layer.has_position ? y : 0;
        layer.deep_level = record.get_text(key_deep_level, text) ? std::atoi(text.c_str()) : 0;
        layer.is_container = false;
        // The record's presence decides: the container entry is created even when the split yields
        // no items.
        if (record.get_text(key_container_items, text)) {
            layer.is_container = true;
            std::vector<std::string> items;
            split_list(items, text);
            std::list<LayerInfo>& list = chapter.containers[layer_name];
            for (const std::string& item : items) {
                LayerInfo entry;
                entry.name = item;
                list.push_back(entry);
            }
            scene_chapters_[layer_name] = chapter_name;
        }
    }
    // The item layers take their pictures' values, also those met after their container.
    for (auto& [name, chapter] : chapters_)
        for (auto& [container, items] : chapter.containers)
            for (LayerInfo& item : items) {
                // The lookup adds a missing layer to chapter.layers, so chapters() shows it
                // afterwards. The loops walk containers, not layers, so this insertion disturbs no
                // iterator.
                const LayerInfo& layer = chapter.layers[item.name]; // an unknown item: an empty layer
                item.image = layer.image;
                item.x = layer.x;
                item.y = layer.y;
                item.has_position = layer.has_position;
                item.deep_level = layer.deep_level;
                item.is_container = layer.is_container;
            }
}

std::shared_ptr<GlobalMapResourcesParser> GlobalMapResourcesParser::instance(const std::string& map_id)
{
    static std::map<std::string, std::shared_ptr<GlobalMapResourcesParser>> parsers;
    std::shared_ptr<GlobalMapResourcesParser>& parser = parsers[map_id];
    // The table holds its own reference, so a parser outlives its callers. If the constructor
    // throws, the entry stays null and the next call tries again.
    if (!parser)
        parser = std::make_shared<GlobalMapResourcesParser>(map_id);
    return parser;
}

// On false the caller's string is left as it was.
bool GlobalMapResourcesParser::chapter_of(const std::string& scene, std::string& chapter) const
{
    const auto found = scene_chapters_.find(scene);
    if (found == scene_chapters_.end())
        return false;
    chapter = found->second;
    return true;
}

// An unknown chapter and an unknown scene both give false and leave the caller's list untouched.
bool GlobalMapResourcesParser::container_layers(const std::string& chapter, const std::string& scene,
                                                std::list<LayerInfo>& out) const
{
    const auto found = chapters_.find(chapter);
    if (found == chapters_.end())
        return false;
    const auto container = found->second.containers.find(scene);
    if (container == found->second.containers.end())
        return false;
    out = container->second;
    return true;
}

void GlobalMapResourcesParser::chapter_names(std::set<std::string>& out) const
{
    out.clear();
    for (const auto& entry : chapters_)
        out.insert(entry.first);
}

} // namespace tovak::popcap_game::kr_engine

// The marker by which every link that takes the engine core takes the map's reader.
extern "C" const int velmora_engine_global_map = 1;
