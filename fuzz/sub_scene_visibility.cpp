// The sub-scene visibility tracker's stored form, read after the scene objects it names; the
// tracker read then switches to every sub-scene it knows and back.
#include "FuzzSupport.h"
#include "SubSceneFuzzObjects.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzsupport::read_object_stream(data, size, [](tovak::io::IStream& in) {
        fuzzsupport::SubSceneFuzzObjects objects;
        tovak::popcap_game::kr_engine::SubSceneVisibility tracker;
        fuzzsupport::load_sub_scene(in, objects, tracker);
        const std::string active = tracker.active();
        std::vector<std::string> names;
        for (const auto& [name, list] : tracker.groups())
            names.push_back(name);
        for (const std::string& name : names)
            tracker.switch_to(name);
        tracker.switch_to(active);
    });
    return 0;
}
