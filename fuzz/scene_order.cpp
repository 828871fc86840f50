// The scene order list "xml/scenes.txt": the input read as the file, in its blocks, every name ranked.
#include "game/engine/hints/HintProcedure.h"

#include "FuzzSupport.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::write_input("scenes.txt", data, size);
    const tovak::popcap_game::kr_engine::SceneOrder order = tovak::popcap_game::kr_engine::read_scene_order(path);
    // Every name is a non-empty piece of one line, ranked once: the ranks differ and stay below the
    // number of lines.
    const size_t lines = static_cast<size_t>(std::count(data, data + size, '\n')) + 1;
    std::set<int> ranks;
    for (const auto& [name, rank] : order)
        if (name.empty() || name.find('\n') != std::string::npos || rank < 0 || static_cast<size_t>(rank) >= lines ||
            !ranks.insert(rank).second)
            __builtin_trap();
    return 0;
}
