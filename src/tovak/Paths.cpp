/*
 * Builds, splits and normalizes path text and, through the win32 layer, lists, copies, deletes and
 * compares files. Splitting accepts both slashes, while normalize_path turns them all into "/".
 * remove_tree and copy_tree walk a DirectoryIterator and call themselves for subfolders, carrying
 * on after a failure and reporting it in the result.
 */
#include "tovak/Paths.h"

#include "tovak/File.h"
#include "tovak/FilePlacement.h"

#include "win32/FileSystem.h"
#include "win32/Folders.h"

#include <cstring>

namespace tovak {

namespace {
bool is_sep(char c) { return c == '/' || c == '\\'; }
} // namespace

// PathBuffer refuses text over 260 characters, so a longer path comes back empty, not cut; the
// same holds for the other functions here that wrap a win32 result.
PathBuffer module_path() { return PathBuffer(win32::module_file_name()); }

PathBuffer executable_folder()
{
    PathBuffer p = module_path();
    const char* cut = find_last_of(p.begin(), p.end(), "\\/");
    if (cut == p.begin())
        return PathBuffer();
    // cut points just past the last separator, so one more character goes: in "C:\app\x.exe" cut
    // is at 7 and truncating to 6 leaves "C:\app".
    p.truncate(static_cast<size_t>(cut - p.begin()) - 1);
    return p;
}

std::string executable_stem()
{
    PathBuffer p = module_path();
    PathParts parts = split_path(std::string_view(p.c_str(), p.size()));
    return std::string(parts.stem);
}

PathBuffer current_folder() { return PathBuffer(win32::current_folder()); }

PathBuffer temp_folder() { return PathBuffer(win32::temp_folder()); }

PathBuffer short_path(const std::string& path) { return PathBuffer(win32::short_path(path)); }

std::string join_path(std::string_view folder, std::string_view name, std::string_view extension)
{
    std::string s(folder);
    // An empty folder gets no slash, which would turn a relative name into a rooted one.
    if (!s.empty() && !is_sep(s.back()))
        s += '/';
    s += name;
    s += extension;
    return s;
}

// The parts are views into path, so its text must outlive them. "a/b.tar.gz" gives folder "a",
// stem "b.tar" and extension ".gz"; ".ini" has an empty stem.
PathParts split_path(std::string_view path)
{
    PathParts parts;
    size_t sep = path.find_last_of("\\/");
    std::string_view name = path;
    if (sep != std::string_view::npos) {
        parts.folder = path.substr(0, sep);
        name = path.substr(sep + 1);
    }
    size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) {
        parts.stem = name;
    } else {
        parts.stem = name.substr(0, dot);
        parts.extension = name.substr(dot);
    }
    return parts;
}

// Gives the position just after the last match, or begin when there is none.
const char* find_last_of(const char* begin, const char* end, const char* set)
{
    for (const char* p = end; p != begin; --p)
        if (std::strchr(set, p[-1]))
            return p;
    return begin;
}

std::string normalize_path(const std::string& input)
{
    std::string p = input;
    for (char& c : p)
        if (c == '\\')
            c = '/';

    size_t start = 0;
    // The drive prefix stays outside the search, so ".." can never remove it.
    if (p.size() >= 3 && p[1] == ':' && p[0] != '/')
        start = 2;

    size_t pos = start;
    for (;;) {
        size_t f = p.find("/..", pos);
        if (f == std::string::npos)
            break;
        const size_t after = f + 3;
        bool keep = false;
        if (after < p.size() && p[after] != '/')
            keep = true; // a name that starts with two dots
        else if (f == start + 1 && p[start] == '.')
            keep = true; // "./.."
        else if (f == start + 2 && p.compare(start, 2, "..") == 0)
            keep = true; // "../.."
        else if (f >= start + 3 && p.compare(f - 3, 3, "/..") == 0)
            keep = true; // ".../../.."
        if (keep) {
            pos = after;
            continue;
        }
        // Remove the name before "/.." together with it and a following "/"; a root "/" stays.
        size_t name_start = start;
        // Nothing lies above the root, so "/../a" becomes "/a" and "C:/../x" becomes "C:/x".
        if (f == start) {
            name_start = start + 1;
        } else {
            size_t q = p.rfind('/', f - 1);
            if (q != std::string::npos && q >= start)
                name_start = q + 1;
        }
        size_t end = after < p.size() && p[after] == '/' ? after + 1 : after;
        p.erase(name_start, end - name_start);
        // Steps back to the slash before the removed name, so that a following ".." is found too:
        // "a/b/../../c" becomes "a/../c" and then "c".
        pos = name_start > 0 ? name_start - 1 : 0;
    }

    if (p.empty())
        return ".";
    // A trailing slash goes, except in "/" and "C:/", where it marks the root.
    if (p.size() > 1 && p.back() == '/' && !(start == 2 && p.size() == 3))
        p.pop_back();
    for (size_t d; (d = p.find("//")) != std::string::npos;)
        p.erase(d, 1);
    if (p.empty())
        return ".";
    return p;
}

struct DirectoryIterator::Impl {
    win32::FolderSearch search;
    std::string folder;
    uint32_t kinds = all;
};

DirectoryIterator::DirectoryIterator(const std::string& pattern, uint32_t kinds) : impl_(std::make_unique<Impl>())
{
    impl_->kinds = kinds;
    PathParts parts = split_path(pattern);
    impl_->folder = std::string(parts.folder);
    // When the search cannot be opened, next() returns false at once, as at the end of a listing.
    valid_ = impl_->search.open(pattern);
}

DirectoryIterator::~DirectoryIterator() = default;

bool DirectoryIterator::next(DirectoryEntry& out)
{
    if (!valid_)
        return false;
    win32::FindData d;
    while (impl_->search.next(d)) {
        const bool is_folder = d.attributes.folder;
        if (is_folder && !(impl_->kinds & folders))
            continue;
        if (!is_folder && !(impl_->kinds & files))
            continue;
        // attr_archive here only means "not a folder"; it is not read from the disk.
        uint32_t a = is_folder ? DirectoryEntry::attr_folder : DirectoryEntry::attr_archive;
        if (d.attributes.read_only)
            a |= DirectoryEntry::attr_read_only;
        if (d.attributes.hidden)
            a |= DirectoryEntry::attr_hidden;
        out.attributes = a;
        out.folder = impl_->folder;
        out.name = d.name;
        out.size = d.attributes.size;
        return true;
    }
    return false;
}

bool remove_tree(const std::string& folder)
{
    const std::string dir = normalize_path(folder);
    bool ok = true;
    {
        DirectoryIterator it(dir + "/*.*", DirectoryIterator::all);
        DirectoryEntry e;
        while (it.next(e)) {
            // Following "." would recurse without end, and ".." would delete the parent's
            // contents.
            if (e.name == "." || e.name == "..")
                continue;
            const std::string path = join_path(dir, e.name);
            // The deletion stands before "&& ok" so that it still runs after an earlier failure.
            if (e.is_folder())
                ok = remove_tree(path) && ok;
            else
                ok = win32::delete_file(path) && ok;
        }
    }
    // The iterator's block has ended by now, since on Windows an open search can keep its folder
    // from being removed.
    return win32::remove_folder(folder) && ok;
}

bool copy_file(const std::string& source, const std::string& target, uint32_t overwrite)
{
    create_parent_folders(target);
    // Only bit 0 of overwrite counts, so 2 acts like 0.
    return win32::copy_file(source, target, !(overwrite & 1));
}

bool copy_tree(const std::string& source, const std::string& target, uint32_t overwrite)
{
    create_parent_folders(target + "/");
    const std::string src = normalize_path(source);
    const std::string dst = normalize_path(target);
    win32::create_folder(dst);
    bool ok = true;
    DirectoryIterator it(src + "/*.*", DirectoryIterator::all);
    DirectoryEntry e;
    while (it.next(e)) {
        if (e.name == "." || e.name == "..")
            continue;
        std::string from = normalize_path(e.full_path());
        std::string to = from;
        // Both paths are normalized, or src might not be found in from. With src "a/b" and dst
        // "c", "a/b/x.txt" maps to "c/x.txt".
        size_t at = to.find(src);
        if (at != std::string::npos)
            to.replace(at, src.size(), dst);
        if (e.is_folder())
            ok = copy_tree(from, to, overwrite) && ok;
        else
            ok = copy_file(from, to, overwrite) && ok;
    }
    return ok;
}

bool is_out_of_date(const std::string& target, const std::string& source)
{
    win32::FileAttributes s, t;
    // The source is checked first: without it the target is never out of date, even when missing
    // too. Equal times also count as up to date.
    if (!win32::get_attributes(source, s))
        return false;
    if (!win32::get_attributes(target, t))
        return true;
    return s.write_time_ns > t.write_time_ns;
}

int64_t open_file_size(const std::string& path)
{
    File f;
    // A file that cannot be opened gives 0, the same as an empty one.
    if (!f.open(path, file_read | file_binary))
        return 0;
    int64_t n = f.size();
    f.close();
    return n;
}

} // namespace tovak
