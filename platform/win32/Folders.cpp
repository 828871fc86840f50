#include "win32/Folders.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace win32 {

namespace {
// Inside a function, so that a program may place itself while its static objects are made (the
// benchmarks do), before or after this file's own.
struct ModuleOverride {
    std::mutex mutex;
    std::string path;
};
ModuleOverride& module_override()
{
    static ModuleOverride o;
    return o;
}

std::string env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The XDG base folder of the variable when it holds an absolute path, else the home folder and
// the fallback below it (empty without a home).
std::string base_folder(const char* variable, const char* below_home)
{
    std::string xdg = env(variable);
    if (!xdg.empty() && xdg[0] == '/')
        return xdg;
    std::string home = env("HOME");
    return home.empty() ? std::string() : home + below_home;
}
// A user folder of the desktop: the line `NAME="$HOME/Folder"` (or an absolute path) of
// user-dirs.dirs, else the home folder and the fallback below it.
std::string user_folder(const char* name, const char* below_home)
{
    const std::string home = env("HOME");
    std::string found;
    const std::string config = base_folder("XDG_CONFIG_HOME", "/.config");
    std::ifstream dirs(config.empty() ? std::string() : config + "/user-dirs.dirs");
    const std::string key = std::string(name) + "=";
    for (std::string line; std::getline(dirs, line);) {
        if (line.compare(0, key.size(), key) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
            value = home.empty() ? std::string() : home + value.substr(5);
        else if (value.empty() || value[0] != '/')
            value.clear();
        while (value.size() > 1 && value.back() == '/')
            value.pop_back();
        found = value == home ? std::string() : value; // the desktop's way of switching a folder off
    }
    if (!found.empty())
        return found;
    return home.empty() ? std::string() : home + below_home;
}
} // namespace

std::string module_file_name()
{
    {
        ModuleOverride& o = module_override();
        std::lock_guard<std::mutex> lock(o.mutex);
        if (!o.path.empty())
            return o.path;
    }
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    return std::string(buf, static_cast<size_t>(n));
}

void set_module_file_name_override(const std::string& path)
{
    ModuleOverride& o = module_override();
    std::lock_guard<std::mutex> lock(o.mutex);
    o.path = path;
}

std::string app_data_folder() { return base_folder("XDG_DATA_HOME", "/.local/share"); }

std::string config_folder() { return base_folder("XDG_CONFIG_HOME", "/.config"); }

std::string pictures_folder() { return user_folder("XDG_PICTURES_DIR", "/Pictures"); }

std::string music_folder() { return user_folder("XDG_MUSIC_DIR", "/Music"); }

std::string temp_folder()
{
    std::string t = env("TMPDIR");
    if (t.empty())
        t = "/tmp";
    if (t.back() != '/')
        t += '/';
    return t;
}

std::string current_folder()
{
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

bool set_current_folder(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }

std::string short_path(const std::string& path) { return path; }

} // namespace win32
