// Linked into every benchmark program: what a program writes beside its executable (its log, the
// traces) goes to the program's scratch folder (BenchFolder.h) under the program's own name, never
// to the build folder that every run of the program shares; the folder goes when the program ends.
// Set while the program starts, so that it holds for the programs with a main of their own too.
#include "BenchFolder.h"
#include "win32/Folders.h"

#include <string>

namespace {

const bool placed = [] {
    const std::string program = win32::module_file_name();
    win32::set_module_file_name_override(benchsupport::scratch_folder() + "/" +
                                         program.substr(program.find_last_of('/') + 1));
    return true;
}();

} // namespace
