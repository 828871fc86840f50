/*
 * Walks the executable's folder and keeps the normalized names in one shared set, which look-ups
 * consult instead of the disk. A scan takes the lock exclusively to replace the set, and look-ups
 * share it. An empty set means there is no list, so it excludes nothing.
 */
#include "paklib/LooseFiles.h"

#include "paklib/PakApi.h"
#include "paklib/PakName.h"
#include "paklib/Pak_local.h"

#include "tovak/Paths.h"

#include <mutex>
#include <shared_mutex>

namespace paklib {

namespace {

// Rebuilt by a developer key while loader threads may be reading, so it is guarded.
struct LooseFileList {
    std::shared_mutex mutex;
    std::set<std::string> names;
};

LooseFileList& loose_files()
{
    static LooseFileList list;
    return list;
}

bool is_left_out(const std::string& name)
{
    // A case-sensitive substring test, so logo.bak.png is left out too.
    for (const char* part : {".svn", ".bak", "Thumbs.db", "_prepared"})
        if (name.find(part) != std::string::npos)
            return true;
    return false;
}

void walk(const std::string& folder, const std::string& relative, std::set<std::string>& out)
{
    win32::FolderSearch search;
    if (!search.open(folder + "/*.*"))
        return;
    win32::FindData d;
    while (search.next(d)) {
        if (d.name == "." || d.name == ".." || is_left_out(d.name))
            continue;
        const std::string rel = relative.empty() ? d.name : relative + "/" + d.name;
        out.insert(normalize_pak_name(rel));
        if (d.attributes.folder)
            walk(folder + "/" + d.name, rel, out);
    }
}

} // namespace

void scan_loose_files()
{
    auto* pak = dynamic_cast<PakInterface*>(pak_interface());
    if (!pak || !pak->has_entries())
        return;
    std::set<std::string> names;
    // The slow disk walk fills a local set before the lock is taken, so readers wait just for the
    // swap; the old names are freed after the lock is released.
    walk(tovak::executable_folder().str(), "", names);
    LooseFileList& list = loose_files();
    std::unique_lock lock(list.mutex);
    list.names.swap(names);
}

bool has_loose_file_list()
{
    LooseFileList& list = loose_files();
    std::shared_lock lock(list.mutex);
    return !list.names.empty();
}

bool loose_file_list_excludes(const std::string& normalized)
{
    LooseFileList& list = loose_files();
    std::shared_lock lock(list.mutex);
    // The name must be normalized like the stored ones, or a listed file would count as excluded.
    return !list.names.empty() && list.names.count(normalized) == 0;
}

} // namespace paklib
