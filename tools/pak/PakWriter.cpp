/*
 * Turns a folder, or a list of sources held on disk or in memory, into one archive, and reads an
 * archive's directory back for listing. Packing first walks the folder into a sorted list of
 * sources, then builds the whole directory in memory from their sizes, and last copies the
 * contents behind it in the same order. The output goes through a temporary file that replaces the
 * target only once complete. Failures come back as false with a message in the caller's error
 * string.
 */
#include "pak/PakWriter.h"

#include "paklib/PakDirectory.h"
#include "paklib/PakFormat.h"

#include "tovak/File.h"
#include "win32/AtomicFile.h"
#include "win32/FileSystem.h"

#include <algorithm>

namespace pakwriter {

namespace {

using namespace paklib::format;

// Succeeds only if the file yields exactly the number of bytes it reported when opened; a file
// above max_archive_size is refused before any memory is taken for it.
bool read_whole(const std::string& path, std::string& out)
{
    tovak::File f;
    if (!f.open(path, tovak::file_read | tovak::file_binary))
        return false;
    const int64_t size = f.size();
    if (size > max_archive_size)
        return false;
    out.resize(size_t(size));
    size_t done = 0;
    while (done < out.size()) {
        // A read may return fewer bytes than asked, so the loop goes on from where it stopped.
        // Zero before the full size means an error or a file that shrank, and has to end the loop.
        const uint32_t got = f.read(out.data() + done, uint32_t(out.size() - done));
        if (got == 0)
            return false;
        done += got;
    }
    // A file that grew since its size was taken.
    char extra;
    return f.read(&extra, 1) == 0;
}

// XOR with one constant byte, so a second pass over the same bytes restores them.
void scramble(std::string& bytes, size_t from)
{
    for (size_t i = from; i < bytes.size(); ++i)
        bytes[i] = char(uint8_t(bytes[i]) ^ scramble_byte);
}

bool write_all(tovak::File& f, const std::string& bytes)
{
    return f.write(bytes.data(), uint32_t(bytes.size())) == bytes.size();
}

// Appends the files below folder depth first; relative is the archive name of the folder so far,
// empty at the top. Folders get no entry of their own, so an empty one leaves no trace.
bool walk(const std::string& folder, const std::string& relative, std::vector<PakSource>& out, std::string& error)
{
    win32::FolderSearch search;
    if (!search.open(folder + "/*")) {
        error = "cannot list folder '" + folder + "'";
        return false;
    }
    std::vector<win32::FindData> found;
    win32::FindData d;
    while (search.next(d))
        if (d.name != "." && d.name != "..")
            found.push_back(d);
    // Sorting makes the archive's order independent of the order in which the system lists files:
    // a folder "a" holding "z.txt" beside a file "b.txt" gives "a\z.txt", then "b.txt".
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& e : found) {
        const std::string name = relative.empty() ? e.name : relative + "\\" + e.name;
        const std::string path = folder + "/" + e.name;
        if (e.attributes.folder) {
            if (!walk(path, name, out, error))
                return false;
            continue;
        }
        PakSource s;
        s.name = name;
        s.path = path;
        s.file_time = file_time_from_unix_ns(e.attributes.write_time_ns);
        out.push_back(std::move(s));
    }
    return true;
}

} // namespace

bool write_archive(const std::string& target, const std::vector<PakSource>& entries, bool scrambled, std::string& error)
{
    // The directory first, from the sizes known now; each file is checked against its size as it
    // is copied.
    std::vector<int64_t> sizes;
    std::string head(header_size, '\0');
    write_u32_le(reinterpret_cast<uint8_t*>(head.data()), magic);
    write_u32_le(reinterpret_cast<uint8_t*>(head.data()) + 4, scrambled ? version_scrambled : version_plain);
    int64_t total = 0;
    for (const auto& e : entries) {
        // The length is stored in a single byte below, so a longer name could not be recorded.
        if (e.name.size() > max_name_length) {
            error = "name longer than " + std::to_string(max_name_length) + " bytes: '" + e.name + "'";
            return false;
        }
        int64_t size = 0;
        if (e.data) {
            size = int64_t(e.data->size());
        } else {
            win32::FileAttributes a;
            if (!win32::get_attributes(e.path, a) || a.folder) {
                error = "cannot read '" + e.path + "'";
                return false;
            }
            size = a.size;
        }
        sizes.push_back(size);
        total += size + int64_t(e.name.size() + record_fixed_size);
        if (size > max_archive_size || total > max_archive_size) {
            error = "archive would be larger than 2 GiB";
            return false;
        }
        // A record is a zero byte, the name's length, the name, then size (4 bytes) and time (8
        // bytes), both little-endian. The 7-byte name "a\z.txt" takes 1 + 1 + 7 + 12 = 21 bytes.
        uint8_t fixed[12];
        write_u32_le(fixed, uint32_t(size));
        write_u64_le(fixed + 4, e.file_time);
        head += char(0);
        head += char(uint8_t(e.name.size()));
        head += e.name;
        head.append(reinterpret_cast<const char*>(fixed), sizeof fixed);
    }
    // Records carry no offsets, so the contents must follow this marker in exactly the order of
    // the records.
    head += char(end_of_directory);
    if (scrambled)
        scramble(head, 0);

    // Tells a failure inside the callback, which has already set error, from one in putting the
    // finished file in place.
    bool written = false;
    win32::AtomicWriteOptions options;
    options.sync = false; // a build product, made again from its sources
    const bool placed = win32::write_file_atomically(
        target,
        [&](const std::string& temp) {
            tovak::File out;
            if (!out.open(temp, tovak::file_write | tovak::file_create | tovak::file_binary)) {
                error = "cannot create '" + temp + "'";
                return false;
            }
            auto fail = [&](const std::string& why) {
                error = why;
                out.close();
                return false;
            };
            if (!write_all(out, head))
                return fail("cannot write '" + temp + "'");
            std::string bytes;
            for (size_t i = 0; i < entries.size(); ++i) {
                const auto& e = entries[i];
                if (e.data) {
                    // Copied because scrambling works in place and must not alter the caller's
                    // data.
                    bytes = *e.data;
                } else if (!read_whole(e.path, bytes)) {
                    return fail("cannot read '" + e.path + "'");
                }
                // The directory is already written with the earlier size; a different length here
                // would shift the contents of every later entry.
                if (int64_t(bytes.size()) != sizes[i])
                    return fail("'" + e.path + "' changed while it was packed");
                if (scrambled)
                    scramble(bytes, 0);
                if (!write_all(out, bytes))
                    return fail("cannot write '" + temp + "'");
            }
            // Buffered data can still fail to reach the disk at this point, so both results count
            // before the file is declared written.
            if (!out.flush() || !out.close()) {
                error = "cannot write '" + temp + "'";
                return false;
            }
            written = true;
            return true;
        },
        options);
    if (!placed && written)
        error = "cannot replace '" + target + "'";
    return placed;
}

// Clears out once the folder is known to exist; a failure deeper in the walk can leave part of the
// list in it.
bool collect_folder(const std::string& folder, std::vector<PakSource>& out, std::string& error)
{
    win32::FileAttributes a;
    if (!win32::get_attributes(folder, a) || !a.folder) {
        error = "folder '" + folder + "' not found";
        return false;
    }
    out.clear();
    return walk(folder, "", out, error);
}

bool pack_folder(const std::string& folder, const std::string& target, bool scrambled, std::string& error)
{
    std::vector<PakSource> entries;
    return collect_folder(folder, entries, error) && write_archive(target, entries, scrambled, error);
}

// Loads the entire archive, contents included, to read its directory; scrambled and out are
// changed only on success.
bool list_archive(const std::string& path, bool& scrambled, std::vector<PakListing>& out, std::string& error)
{
    std::string bytes;
    if (!read_whole(path, bytes)) {
        error = "cannot read '" + path + "'";
        return false;
    }
    paklib::PakDirectory dir;
    if (!paklib::read_pak_directory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), dir, error)) {
        error = "'" + path + "': " + error;
        return false;
    }
    scrambled = dir.scrambled;
    out.clear();
    for (const auto& e : dir.entries)
        out.push_back({e.name, e.size, e.file_time});
    return true;
}

} // namespace pakwriter
