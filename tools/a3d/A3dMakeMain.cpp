// a3dmake: writes an .a3d animation from a text description (A3D_FORMAT.md).
#include "a3d/A3dText.h"
#include "a3d/A3dWriter.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

// The animation is parsed and encoded in memory before the output is opened with trunc, so a
// description with an error leaves an existing output file as it was.
int main(int argc, char** argv)
{
    // The count is tested first, so argv[1] is read only when two arguments were given.
    if (argc != 3 || std::string(argv[1]) == "--help") {
        std::cout << "usage: a3dmake DESCRIPTION.txt OUT.a3d\n"
                     "Writes a 3-D animation from a text description (tools/a3d/A3D_FORMAT.md).\n";
        // A lone argument, such as --help, ends with 0; no arguments or too many end with 2.
        return argc == 2 ? 0 : 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "a3dmake: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    tovak::popcap::a3d::Animation animation;
    std::string error;
    if (!a3dwriter::parse_description(text.str(), animation, error)) {
        std::cerr << "a3dmake: " << argv[1] << ": " << error << "\n";
        return 1;
    }
    const std::string bytes = a3dwriter::animation_bytes(animation);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    // Writing to a stream that failed to open fails too, so this one test also covers the open.
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        std::cerr << "a3dmake: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
