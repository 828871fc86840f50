// The layer positions of layered scene artwork: "layer_positions.xml" of an objects folder, read
// with and without folding the shadow layers into their objects.
#include "FuzzSupport.h"

#include "game/engine/support/LayerPositions.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::write_input("objects/layer_positions.xml", data, size);
    const std::string folder = path.substr(0, path.size() - std::string("/layer_positions.xml").size());
    using namespace tovak::popcap_game;
    for (bool fold : {false, true}) {
        LayerPositions table;
        const bool read = read_layer_positions(table, folder, fold);
        if (!read && !table.empty())
            __builtin_trap();
        for (const auto& [name, record] : table) {
            NamedProperties found;
            if (!find_layer_position(table, name, found) || found.name.str() != name)
                __builtin_trap();
            if (fold && name.size() >= 7 && name.compare(name.size() - 7, 7, "_shadow") == 0)
                __builtin_trap(); // folding leaves no shadow layer behind
        }
    }
    return 0;
}
