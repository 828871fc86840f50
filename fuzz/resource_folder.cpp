// Resource folders: the walk below a folder and its "common.xml" of named and delay-loaded entries.
#include "resources/ResourcesWalker.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

// Puts the input in place as the folder's common.xml and walks the tree twice, without and with a
// list of folder names, letting standard exceptions pass as a normal run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The empty files around it are written once; only common.xml changes between runs.
    static const bool files = [] {
        const uint8_t none[1] = {0};
        fuzzsupport::write_input("res/data/gui/button.png", none, 0);
        fuzzsupport::write_input("res/data/gui/sub/icon.jpg", none, 0);
        fuzzsupport::write_input("res/data/anim/walk.a3d", none, 0);
        return true;
    }();
    (void)files;
    fuzzsupport::write_input("res/data/gui/common.xml", data, size);
    try {
        tovak::popcap_game::ResourcesWalker walker(fuzzsupport::work_folder() + "/res");
        walker.walk("data", "", "*");
        walker.walk("data", "sub;anim", "*");
    } catch (const std::exception&) {
    }
    return 0;
}
