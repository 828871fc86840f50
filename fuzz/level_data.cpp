// Level data the engine reads itself: the condition names of a level file's scene (the marks, global
// marks and visible objects below it, each a ";"-separated list) and the scenario's scenes of a
// level set.
#include "FuzzSupport.h"

#include "game/engine/core/data/LevelData.h"
#include "game/logic/Scenario.h"
#include "tovak/popcap/xml/Document.h"

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::write_input("level.xml", data, size);
    tovak::popcap::xml::Document document;
    if (!document.load(path))
        return 0;
    using namespace tovak::popcap_game::kr_engine;
    if (const auto root = document.find("root")) {
        std::set<std::string> names;
        collect_marks_keys(*root, names);
        collect_global_marks_keys(*root, names);
        collect_visible_names(*root, names);
    }
    KestrelRoadGameScenario scenario;
    scenario.set_scenes(document.find("root/kr_engine/scenario/scenes").get());
    return 0;
}
