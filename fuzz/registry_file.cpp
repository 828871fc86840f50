// The registry settings file: keys, quoted names, strings with escapes and double words.
#include "win32/Registry.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Stores the input as the settings file, points the registry calls at it and looks up three names
// under each of three keys, both as a string and as a double word.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::write_input("registry.ini", data, size);
    win32::set_registry_file_override(path);
    const char* keys[] = {"Software\\Brandelore\\CommonParam\\AppPos\\3x4", "Software\\Brandelore\\Velmora", "a"};
    for (const char* key : keys)
        for (const char* name : {"", "x", "pos"}) {
            // Fresh for each pair.
            std::string text;
            uint32_t word = 0;
            win32::reg_read_string(key, name, text);
            win32::reg_read_dword(key, name, word);
        }
    return 0;
}
