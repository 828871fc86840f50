/*
 * Turns a name into the form used for look-ups, so that two spellings of one entry compare equal
 * byte for byte. normalize_pak_name first cuts the prefix measured by current_folder_prefix, then
 * builds the result in one pass from left to right, taking a folder back off the output when it
 * meets "..". The current folder is asked for on each absolute name, so the same input can give
 * another result after that folder changes.
 */
#include "paklib/PakName.h"

#include "win32/Folders.h"

namespace paklib {

namespace {

char upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
bool is_separator(char c) { return c == '/' || c == '\\'; }

// Length of the current folder's prefix (with its separator) at the start of an absolute name; 0
// when the name does not lie inside the current folder.
size_t current_folder_prefix(std::string_view name)
{
    const bool absolute = (name.size() >= 2 && name[1] == ':') || (!name.empty() && name[0] == '/');
    if (!absolute)
        return 0;
    std::string folder = win32::current_folder();
    if (folder.empty())
        return 0;
    // The separator belongs to the prefix, so "C:\GAME2\A" does not count as lying inside
    // "C:\GAME".
    if (!is_separator(folder.back()))
        folder += '\\';
    if (name.size() < folder.size())
        return 0;
    for (size_t i = 0; i < folder.size(); ++i) {
        const char a = folder[i], b = name[i];
        if (is_separator(a) ? !is_separator(b) : upper(a) != upper(b))
            return 0;
    }
    return folder.size();
}

} // namespace

std::string upper_case_name(std::string_view name)
{
    std::string out(name);
    for (char& c : out)
        c = upper(c);
    return out;
}

std::string normalize_pak_name(std::string_view name)
{
    name.remove_prefix(current_folder_prefix(name));
    std::string out;
    out.reserve(name.size());
    size_t i = 0;
    while (i < name.size()) {
        const char c = name[i];
        if (is_separator(c)) {
            out += '\\';
            while (i < name.size() && is_separator(name[i]))
                ++i;
            continue;
        }
        const bool after_separator = !out.empty() && out.back() == '\\';
        if (c == '.' && after_separator && i + 1 < name.size() && name[i + 1] == '.' &&
            (i + 2 == name.size() || is_separator(name[i + 2]))) {
            // Drop the folder written before the separator; a leading separator stays.
            const size_t end = out.size() - 1;
            if (end > 0) {
                // With "A\B\" in out, end is 3, the search from 2 finds the separator at 1, and
                // "A\" stays. With "A\" nothing is found and out becomes empty.
                const size_t before = out.rfind('\\', end - 1);
                out.resize(before == std::string::npos ? 0 : before + 1);
            }
            i += 2;
            while (i < name.size() && is_separator(name[i]))
                ++i;
            continue;
        }
        out += upper(c);
        ++i;
    }
    return out;
}

} // namespace paklib
