// pakpack: writes a .pak archive from a folder, or lists an archive's entries.
#include "pak/PakWriter.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

const char* const usage =
    "usage: pakpack [--scramble] <folder> <archive.pak>\n"
    "       pakpack --list <archive.pak>\n"
    "\n"
    "Packs every file below <folder> into <archive.pak>, named by its path relative to the folder\n"
    "with \"\\\" between folders (at most 255 bytes). The archive is written to a temporary file beside\n"
    "it and renamed into place when complete, so a failed run leaves an existing archive as it was.\n"
    "\n"
    "  --scramble  write the scrambled form of the format (version 0) instead of the plain one\n"
    "  --list      print the archive's entries: size, file time (FILETIME) and name\n"
    "  --help      print this text\n";

// Gives exit code 1, kept for work that was tried and failed; a command line that makes no sense
// ends with 2 instead.
int fail(const std::string& message)
{
    std::cerr << "pakpack: " << message << "\n";
    return 1;
}

} // namespace

// Options and operands may come in any order, since they are sorted out before either is acted on.
// Returns 0 on success.
int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    bool scramble = false, list = false;
    std::vector<std::string> operands;
    for (const auto& a : args) {
        // Handled as soon as it is met, so later arguments go unchecked, but an unknown option
        // placed before it still ends the run with 2.
        if (a == "--help" || a == "-h") {
            std::cout << usage;
            return 0;
        }
        if (a == "--scramble")
            scramble = true;
        else if (a == "--list")
            list = true;
        else if (a.rfind("--", 0) == 0) {
            // Reached only for a leading double dash; an argument such as "-x" counts as an
            // operand.
            std::cerr << "pakpack: unknown option '" << a << "'\n" << usage;
            return 2;
        } else
            operands.push_back(a);
    }
    // Listing takes one operand and refuses --scramble, because the form is read from the archive
    // itself; packing needs exactly two operands.
    if ((list && (operands.size() != 1 || scramble)) || (!list && operands.size() != 2)) {
        std::cerr << usage;
        return 2;
    }

    std::string error;
    if (list) {
        bool scrambled = false;
        std::vector<pakwriter::PakListing> entries;
        if (!pakwriter::list_archive(operands[0], scrambled, entries, error))
            return fail(error);
        std::cout << operands[0] << ": " << (scrambled ? "scrambled" : "plain") << ", " << entries.size()
                  << " entries\n";
        for (const auto& e : entries)
            std::cout << e.size << "\t" << e.file_time << "\t" << e.name << "\n";
        return 0;
    }
    // On failure the message comes from the writer through error, and fail only adds the program's
    // name.
    if (!pakwriter::pack_folder(operands[0], operands[1], scramble, error))
        return fail(error);
    return 0;
}
