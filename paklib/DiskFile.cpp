/*
 * Gives the pak layer plain disk files under names whose case may differ from the disk. A name is
 * first resolved to its real spelling, then opened, tested or searched. Reads go through one byte
 * reader that also serves the single pushed-back byte; writing, seeking and telling allow for that
 * byte, since the system's file position is then one past the logical one. Folder searches resolve
 * the folder part and hand the mask to the system search.
 */
#include "paklib/Pak_local.h"

#include "paklib/PakFormat.h"

#include <cstring>

namespace paklib {

namespace {

// Folds just the ASCII letters, so the bytes of accented letters must match exactly.
bool same_name_ignoring_case(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z')
            y = char(y - 'a' + 'A');
        if (x != y)
            return false;
    }
    return true;
}

// The entry of a folder whose name matches case-insensitively; the first in byte order when
// several do.
std::optional<std::string> find_in_folder(const std::string& folder, const std::string& name)
{
    win32::FolderSearch search;
    // The folder is either empty, meaning the current one, or already ends in a slash.
    if (!search.open(folder.empty() ? "*" : folder + "*"))
        return std::nullopt;
    std::optional<std::string> best;
    win32::FindData d;
    // Taking the smallest name makes the choice independent of the order the search returns: with
    // Logo.png and logo.png present, LOGO.PNG finds Logo.png.
    while (search.next(d))
        if (same_name_ignoring_case(d.name, name) && (!best || d.name < *best))
            best = d.name;
    return best;
}

void fill_find_data(const win32::FindData& d, FindData& out)
{
    out.file_attributes = d.attributes.folder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (d.attributes.read_only)
        out.file_attributes |= FILE_ATTRIBUTE_READONLY;
    if (d.attributes.hidden)
        out.file_attributes |= FILE_ATTRIBUTE_HIDDEN;
    const uint64_t t = format::file_time_from_unix_ns(d.attributes.write_time_ns);
    // Just the write time is carried over, so all three times are equal.
    out.creation_time = out.last_access_time = out.last_write_time = t;
    const uint64_t size = d.attributes.folder ? 0 : uint64_t(d.attributes.size);
    out.file_size_high = uint32_t(size >> 32);
    out.file_size_low = uint32_t(size);
    out.file_name = d.name;
}

} // namespace

// Keeps a path that exists as spelled; otherwise rebuilds it part by part, replacing a part that
// is not found with its case-insensitive match. With leaf_may_be_missing the last part may stay as
// given, so a new file Data/new.txt lands in an existing folder data. A folder without a match on
// the way gives nullopt.
std::optional<std::string> resolve_disk_name(const std::string& name, bool leaf_may_be_missing)
{
    const std::string path = win32::native_path(name);
    if (path.empty())
        return std::nullopt;
    win32::FileAttributes a;
    if (win32::get_attributes(path, a))
        return path;

    std::string out = path[0] == '/' ? "/" : "";
    size_t i = out.size();
    while (i < path.size()) {
        size_t end = path.find('/', i);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(i, end - i);
        // Trailing slashes add no part: in a/b// the part b is the last one, and the rebuilt path
        // gets no slash after it.
        const bool last = end >= path.size() || path.find_first_not_of('/', end) == std::string::npos;
        // Has to advance before the continue below, or a doubled slash would loop forever.
        i = end + 1;
        if (part.empty())
            continue;
        std::string found = part;
        if (part != "." && part != ".." && !win32::get_attributes(out + part, a)) {
            auto match = find_in_folder(out, part);
            if (match)
                found = *match;
            else if (!(last && leaf_may_be_missing))
                return std::nullopt;
        }
        out += found;
        if (!last)
            out += '/';
    }
    return out;
}

bool disk_file_exists(const std::string& name) { return resolve_disk_name(name).has_value(); }

bool disk_folder_exists(const std::string& name)
{
    auto path = resolve_disk_name(name);
    win32::FileAttributes a;
    return path && win32::get_attributes(*path, a) && a.folder;
}

std::unique_ptr<DiskFile> DiskFile::open(const std::string& name, const std::string& mode)
{
    if (mode.empty())
        return nullptr;
    // The first character picks the access and the rest may come in either order, so rb+ and r+b
    // mean the same.
    bool plus = false, binary = false;
    for (size_t i = 1; i < mode.size(); ++i) {
        const char c = mode[i];
        if (c == '+')
            plus = true;
        else if (c == 'b' || c == 'B')
            binary = true;
        else if (c != 't' && c != 'T')
            return nullptr;
    }
    uint32_t bits = 0;
    bool must_exist = false;
    switch (mode[0]) {
    case 'r':
    case 'R':
        bits = plus ? (tovak::file_read | tovak::file_write) : tovak::file_read;
        must_exist = true;
        break;
    case 'w':
    case 'W': bits = (plus ? tovak::file_read : 0u) | tovak::file_write | tovak::file_create; break;
    case 'a':
    case 'A':
        if (plus)
            return nullptr; // reading while appending has no file mode here
        bits = tovak::file_write | tovak::file_append;
        break;
    default: return nullptr;
    }
    if (binary)
        bits |= tovak::file_binary;

    // The read modes need an existing file; the others accept a last part that is not there yet.
    auto path = resolve_disk_name(name, !must_exist);
    if (!path)
        return nullptr;
    auto f = std::make_unique<DiskFile>();
    if (!f->file_.open(*path, bits))
        return nullptr;
    return f;
}

size_t DiskFile::read_bytes(uint8_t* to, size_t n)
{
    size_t done = 0;
    // The pushed-back byte comes before the file's next byte, so it goes out first and counts
    // towards n.
    if (n > 0 && pushback_ >= 0) {
        to[done++] = uint8_t(pushback_);
        pushback_ = -1;
    }
    while (done < n) {
        // The file call takes a 32-bit count, so a large request is split into pieces of at most 1
        // GiB.
        const size_t chunk = std::min<size_t>(n - done, 1u << 30);
        const uint32_t got = file_.read(to + done, uint32_t(chunk));
        if (got == 0)
            break;
        done += got;
    }
    // Set by a read that comes up short; reading exactly up to the last byte leaves it unset.
    if (done < n)
        eof_ = true;
    return done;
}

size_t DiskFile::read(void* buffer, size_t element_size, size_t count)
{
    if (element_size == 0 || count == 0)
        return 0;
    const size_t n = count > SIZE_MAX / element_size ? SIZE_MAX : element_size * count;
    // Counts whole elements: with 10 bytes left, asking for three of 4 bytes returns 2, though all
    // 10 are consumed.
    return read_bytes(static_cast<uint8_t*>(buffer), n) / element_size;
}

size_t DiskFile::write(const void* data, size_t element_size, size_t count)
{
    if (element_size == 0 || count == 0)
        return 0;
    // Steps back over the pushed-back byte so that the write lands where tell reports: after
    // reading 5 bytes and pushing one back, at offset 4.
    if (pushback_ >= 0) {
        pushback_ = -1;
        file_.seek(-1, 1);
    }
    const uint8_t* p = static_cast<const uint8_t*>(data);
    const size_t n = count > SIZE_MAX / element_size ? SIZE_MAX : element_size * count;
    size_t done = 0;
    while (done < n) {
        const uint32_t put = file_.write(p + done, uint32_t(std::min<size_t>(n - done, 1u << 30)));
        if (put == 0) {
            error_ = true;
            break;
        }
        done += put;
    }
    return done / element_size;
}

int DiskFile::get_char()
{
    uint8_t c;
    return read_bytes(&c, 1) == 1 ? c : -1;
}

uint16_t DiskFile::get_wide_char()
{
    uint8_t b[2];
    return read_bytes(b, 2) == 2 ? win32::read_u16_le(b) : 0xFFFF;
}

char* DiskFile::get_line(char* buffer, int size)
{
    if (size < 1)
        return nullptr;
    int n = 0;
    while (n < size - 1) {
        const int c = get_char();
        if (c < 0)
            break;
        buffer[n++] = char(c);
        if (c == '\n')
            break;
    }
    // Nothing read means the end of the file, but a buffer of size 1 has room for the terminator
    // alone and gets an empty string.
    if (n == 0 && size > 1)
        return nullptr;
    buffer[n] = '\0';
    return buffer;
}

int DiskFile::unget_char(int ch)
{
    // There is room for one byte; a second push fails until a read, write or seek has cleared the
    // first.
    if (ch < 0 || pushback_ >= 0)
        return -1;
    pushback_ = ch & 0xFF;
    eof_ = false;
    return ch;
}

int DiskFile::seek(int32_t offset, int origin)
{
    int64_t target = offset;
    // tell already allows for a pushed-back byte, so the offset counts from the logical position.
    // This has to happen before pushback_ is cleared below.
    if (origin == 1)
        target += tell();
    else if (origin == 2)
        target += file_.size();
    else if (origin != 0)
        return -1;
    if (target < 0)
        return -1;
    pushback_ = -1;
    eof_ = false;
    return file_.seek(target, 0) < 0 ? -1 : 0;
}

int32_t DiskFile::tell()
{
    const int64_t p = file_.seek(0, 1);
    if (p < 0)
        return -1;
    return int32_t(p - (pushback_ >= 0 ? 1 : 0));
}

std::unique_ptr<PakFile> open_disk_file(const std::string& name, const std::string& mode)
{
    auto disk = DiskFile::open(name, mode);
    if (!disk)
        return nullptr;
    auto f = std::make_unique<PakFile>();
    f->disk = std::move(disk);
    return f;
}

bool os_find_first(PakSearch& search, FindData& data)
{
    std::string pattern = win32::native_path(search.os_pattern);
    const size_t slash = pattern.rfind('/');
    std::string folder;
    if (slash != std::string::npos) {
        // Resolves the folder alone, since a mask such as *.png is no name to look up. A slash at
        // index 0 means the root, for which the substring would be empty.
        auto resolved = resolve_disk_name(slash == 0 ? "/" : pattern.substr(0, slash));
        if (!resolved)
            return false;
        folder = *resolved;
        if (folder.back() != '/')
            folder += '/';
        pattern = pattern.substr(slash + 1);
    }
    search.os = std::make_unique<win32::FolderSearch>();
    if (!search.os->open(folder + pattern))
        return false;
    // The first match is fetched like the later ones, so a search that matches nothing fails here.
    return os_find_next(search, data);
}

bool os_find_next(PakSearch& search, FindData& data)
{
    if (!search.os)
        return false;
    win32::FindData d;
    if (!search.os->next(d))
        return false;
    fill_find_data(d, data);
    return true;
}

} // namespace paklib
