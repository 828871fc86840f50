#pragma once
// The demo's scenes as its scenarios name them (xml/scenario.xml in the mounted packages), so that
// a test that walks "every scene" walks the one written tomorrow too: each scene that has its level
// file (xml/levels/<scene>.xml), once, with the level set (the scenario's part: "main", "bonus")
// that plays it first, in the file's order. The scenario's places without a level of their own
// (the map's garden, not yet playable) are left out.
#include "tests/game/logic/DemoPackages.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace titletest {

struct DemoScene {
    std::string level_set, name;
};

inline std::vector<DemoScene> demo_scenes()
{
    std::vector<DemoScene> found;
    std::vector<uint8_t> bytes;
    pugi::xml_document doc;
    if (!logictest::read_packaged_file("xml/scenario.xml", bytes) || !doc.load_buffer(bytes.data(), bytes.size()))
        return found;
    for (const pugi::xml_node part : doc.child("root").children())
        for (const pugi::xml_node scene : part.child("scenario").child("scenes").children()) {
            const std::string name = scene.name();
            std::vector<uint8_t> level;
            if (std::none_of(found.begin(), found.end(), [&](const DemoScene& s) { return s.name == name; }) &&
                logictest::read_packaged_file("xml/levels/" + name + ".xml", level))
                found.push_back({part.name(), name});
        }
    return found;
}

} // namespace titletest
