#pragma once
// Optional modules loaded at run time: "name" is the shared library "lib<name>.so" beside the
// program (or in the folder a test sets). Absence is not an error.
#include <string>

namespace win32 {

void* load_library(const std::string& name); // null when it is missing or cannot be loaded
void* library_symbol(void* library, const char* name);
void free_library(void* library);

// The folder searched in place of the program's own (empty restores it); returns the previous one.
std::string set_library_folder(const std::string& folder);

} // namespace win32
