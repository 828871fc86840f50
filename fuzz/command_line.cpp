// The framework's command line: the input split at zero bytes into arguments.
#include "sexy/CommandLine.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::string> args{"velmora"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        // A zero byte ends an argument even when it is empty: the bytes a, 0, 0, b give "velmora",
        // "a", "" and "b".
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (!current.empty())
        args.push_back(current);
    std::vector<const char*> argv;
    // These pointers refer into the strings of args, so args must not change from here on.
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    // The closing null is not counted in the argument count passed below.
    argv.push_back(nullptr);
    std::ostringstream out, err;
    Sexy::SetFrameworkOptions({});
    Sexy::ParseCommandLine(static_cast<int>(args.size()), argv.data(), out, err);
    return 0;
}
