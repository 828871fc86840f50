// The scene order list "xml/scenes.txt": the input read as the file, in its blocks, every name ranked.
#include "game/engine/hints/HintProcedure.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::write_input("scenes.txt", data, size);
    const tovak::popcap_game::kr_engine::SceneOrder order = tovak::popcap_game::kr_engine::read_scene_order(path);
    for (const auto& [name, rank] : order)
        if (name.empty() || rank < 0)
            __builtin_trap();
    return 0;
}
