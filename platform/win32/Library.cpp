/*
 * Loads optional shared libraries from one folder: the one given to set_library_folder, else the
 * program's own. library_folder makes that choice anew at each load, so a changed folder affects
 * later loads and not libraries already open.
 */
#include "win32/Library.h"

#include "win32/Folders.h"

#include <dlfcn.h>

#include <mutex>

namespace win32 {

namespace {
std::mutex g_lock;
std::string g_folder;

std::string library_folder()
{
    std::lock_guard<std::mutex> guard(g_lock);
    if (!g_folder.empty())
        return g_folder;
    const std::string exe = module_file_name();
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string(".") : exe.substr(0, slash);
}
} // namespace

void* load_library(const std::string& name)
{
    // A "/" in the name could lead out of that folder, so it is refused.
    if (name.empty() || name.find('/') != std::string::npos)
        return nullptr;
    // For the program "/opt/app/run", the name "mod" gives "/opt/app/libmod.so".
    const std::string path = library_folder() + "/lib" + name + ".so";
    return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* library_symbol(void* library, const char* name) { return library ? ::dlsym(library, name) : nullptr; }

void free_library(void* library)
{
    if (library)
        ::dlclose(library);
}

std::string set_library_folder(const std::string& folder)
{
    std::lock_guard<std::mutex> guard(g_lock);
    std::string previous = g_folder;
    g_folder = folder;
    return previous;
}

} // namespace win32
