#include "win32/Folders.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>

namespace win32 {

namespace {
std::mutex g_module_mutex;
std::string g_module_override;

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
} // namespace

std::string module_file_name()
{
    {
        std::lock_guard<std::mutex> lock(g_module_mutex);
        if (!g_module_override.empty())
            return g_module_override;
    }
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    return std::string(buf, static_cast<size_t>(n));
}

void set_module_file_name_override(const std::string& path)
{
    std::lock_guard<std::mutex> lock(g_module_mutex);
    g_module_override = path;
}

std::string app_data_folder() { return base_folder("XDG_DATA_HOME", "/.local/share"); }

std::string config_folder() { return base_folder("XDG_CONFIG_HOME", "/.config"); }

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
