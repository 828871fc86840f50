#include "app/AppPaths.h"

#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"
#include "tovak/Paths.h"

#include <algorithm>
#include <cctype>

namespace tovak::popcap {

namespace {

struct PathState {
    std::string process, user, product, postfix, language;
};

PathState& state()
{
    static PathState s;
    return s;
}

const LogChannel& path_log()
{
    static const LogChannel c("PopCapWrapper.PathManager", 4, 0);
    return c;
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

} // namespace

void compute_paths()
{
    PathState& s = state();
    if (!s.product.empty())
        return;
    PathBuffer exe = module_path();
    const char* cut = find_last_of(exe.begin(), exe.end(), "\\/");
    s.process.assign(exe.begin(), cut);
    const std::string data = app_data_folder().str();
    const LogChannel& log = path_log();
    if (!data.empty()) {
        s.user = data + "/";
    } else {
        // Without a per-user data folder (no XDG_DATA_HOME, no HOME) the program keeps its files in
        // its own folder rather than below the file system's root or the working folder.
        s.user = s.process.empty() ? "./" : s.process;
        if (auto w = logs::warning().stream())
            w << "No per-user data folder is known (XDG_DATA_HOME and HOME are unset); the program's folder " << s.user
              << " is used" << std::endl;
    }
    s.product = s.user + s.postfix;
    if (s.product.back() != '/')
        s.product += "/";
    if (!s.postfix.empty())
        create_parent_folders(s.product);
    log.stream() << "Postfix: " << s.postfix << std::endl;
    log.stream() << "Process path: " << s.process << std::endl;
    log.stream() << "System's user path: " << s.user << std::endl;
    log.stream() << "System's product path: " << s.product << std::endl;
}

void set_product_postfix(const std::string& postfix)
{
    // Worked out anew each time: a later start in the same process may run from another folder or
    // for another user's data folder.
    PathState& s = state();
    s.process.clear();
    s.user.clear();
    s.product.clear();
    s.postfix = postfix;
    compute_paths();
}

std::string product_file_path(const std::string& name)
{
    compute_paths();
    const PathState& s = state();
    if (!s.product.empty())
        return s.product + name;
    if (!s.process.empty())
        return s.process + name;
    return name;
}

std::string process_path() { return state().process; }
std::string user_path() { return state().user; }
std::string product_path() { return state().product; }

void set_current_language(const std::string& language) { state().language = language; }
const std::string& current_language() { return state().language; }

std::string localized_data_path(const std::string& path)
{
    const std::string folder = "data";
    const std::string p = lower(path);
    const std::string process = lower(state().process);
    size_t at = p.find(folder);
    if (at != 0) {
        size_t in_process = process.find(folder);
        if (in_process != std::string::npos) {
            at = p.find(folder, in_process + folder.size());
            if (at == std::string::npos)
                at = 0;
        }
    }
    if (at == std::string::npos)
        return p; // no data folder in the path: left as it is, in lower case
    return folder + "/" + state().language + p.substr(at + folder.size());
}

} // namespace tovak::popcap
