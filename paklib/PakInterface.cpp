/*
 * Mounts archives into the entry table and answers opens, look-ups and searches from it before
 * turning to the disk. Mounting loads and parses an archive first and takes the lock only to enter
 * the names. An open file gets its own copy of the entry, and archives stay in place until the
 * interface is destroyed, so reading needs no lock. Searches keep the last name they reported
 * instead of an iterator and therefore survive a mount between two steps.
 */
#include "paklib/PakInterface.h"

#include "paklib/PakDirectory.h"
#include "paklib/PakFormat.h"
#include "paklib/PakName.h"
#include "paklib/Pak_local.h"

#include "tovak/File.h"
#include "tovak/LogChannel.h"

#include <algorithm>
#include <mutex>

namespace paklib {

namespace {

const tovak::LogChannel& pak_log()
{
    static const tovak::LogChannel channel("tovak.pak", 1, 0);
    return channel;
}

// The whole mode must match, so update modes such as "r+b" do not count as reading and go to the
// disk.
bool is_read_mode(const std::string& mode)
{
    std::string m = upper_case_name(mode);
    return m == "R" || m == "RB" || m == "RT";
}

bool starts_with(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The name without the extension of its last component.
std::string_view without_extension(std::string_view name)
{
    // A dot in a folder name is no extension: "v1.2\hero" is returned whole.
    const size_t dot = name.rfind('.');
    const size_t sep = name.find_last_of("\\/");
    if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep))
        return name;
    return name.substr(0, dot);
}

bool read_whole_file(const std::string& path, std::vector<uint8_t>& out, std::string& error)
{
    tovak::File f;
    if (!f.open(path, tovak::file_read | tovak::file_binary)) {
        error = "cannot be opened";
        return false;
    }
    const int64_t size = f.size();
    if (size > format::max_archive_size) {
        error = "larger than 2 GiB";
        return false;
    }
    out.resize(size_t(size));
    size_t done = 0;
    // A read may deliver less than was asked for, so it is repeated until the buffer is full; a
    // file that ends early is an error.
    while (done < out.size()) {
        const uint32_t got = f.read(out.data() + done, uint32_t(out.size() - done));
        if (got == 0)
            break;
        done += got;
    }
    if (done != out.size()) {
        error = "could not be read";
        return false;
    }
    return true;
}

// Maps the archive; a file that cannot be mapped (though it can be read) is read whole instead.
// Archives above 2 GiB are refused before anything of them is entered.
bool load_archive(const std::string& path, PakArchive& archive, std::string& error)
{
    // The data pointer refers to the archive's own mapping or byte vector, so it is valid only as
    // long as that object keeps them. A mapped file that is too large is refused without trying
    // the other way.
    if (archive.mapping.open(path)) {
        if (archive.mapping.size() > size_t(format::max_archive_size)) {
            archive.mapping.close();
            error = "larger than 2 GiB";
            return false;
        }
        archive.data = archive.mapping.data();
        archive.size = archive.mapping.size();
        return true;
    }
    if (!read_whole_file(path, archive.bytes, error))
        return false;
    archive.data = archive.bytes.data();
    archive.size = archive.bytes.size();
    return true;
}

} // namespace

PakFile* PakInterfaceBase::open_wide(const std::u16string&, const std::u16string&) { return nullptr; }

char16_t* PakInterfaceBase::get_wide_line(char16_t* buffer, int, PakFile*) { return buffer; }

PakInterface::PakInterface()
{
    // The exchange succeeds only on an empty slot, so a second interface does not displace the
    // first; it can still be used through its own pointer.
    PakInterfaceBase* none = nullptr;
    pak_interface_slot().compare_exchange_strong(none, this);
}

PakInterface::~PakInterface()
{
    // Clears the slot only if it holds this object. A failed exchange overwrites its expected
    // value, hence the local copy.
    PakInterfaceBase* self = this;
    pak_interface_slot().compare_exchange_strong(self, nullptr);
}

bool PakInterface::has_entries() const
{
    std::shared_lock lock(mutex_);
    return !entries_.empty();
}

bool PakInterface::mount_archive(const std::string& path, std::string* why)
{
    auto resolved = resolve_disk_name(path);
    if (!resolved) {
        if (why)
            *why = "not found";
        return false;
    }
    // Held by pointer because entries refer to the archive by address, which must not change when
    // archives_ grows.
    auto archive = std::make_unique<PakArchive>();
    archive->path = path;
    std::string error;
    PakDirectory dir;
    // Everything that can refuse the archive happens before the lock, so a failure leaves the
    // table untouched and readers are not held up by file access.
    if (!load_archive(*resolved, *archive, error) || !read_pak_directory(archive->data, archive->size, dir, error)) {
        if (auto s = pak_log().stream())
            s << "pak archive '" << path << "' refused: " << error << std::endl;
        if (why)
            *why = "refused: " + error;
        return false;
    }
    archive->scrambled = dir.scrambled;

    // Strips both kinds of separator: "data/packs\main.pak" becomes "packs\main.pak", then
    // "main.pak". Without a separator, npos + 1 wraps to 0 and the name stays whole.
    std::string bare = path.substr(path.find_last_of('/') + 1);
    bare = bare.substr(bare.find_last_of('\\') + 1);

    std::unique_lock lock(mutex_);
    const PakArchive* a = archive.get();
    archives_.push_back(std::move(archive));
    // The archive itself becomes an entry that spans all its bytes, so it can be opened by its
    // bare name. Its directory follows; for a name that occurs twice, the last record wins.
    entries_.insert_or_assign(tovak::BasicStrDup(upper_case_name(bare)), PakEntry{a, 0, 0, int32_t(a->size)});
    for (const auto& e : dir.entries)
        entries_.insert_or_assign(tovak::BasicStrDup(upper_case_name(e.name)),
                                  PakEntry{a, e.file_time, e.start, e.size});
    return true;
}

// The caller must hold the lock, and may use the pointer only while holding it, since a mount can
// overwrite the entry.
const PakEntry* PakInterface::find_entry(std::string_view normalized) const
{
    auto it = entries_.find(normalized);
    return it == entries_.end() ? nullptr : &it->second;
}

PakFile* PakInterface::open_file(const std::string& name, const std::string& mode)
{
    // Only reads look at the archives and the loose-file list; other modes go to the disk under
    // the name as given.
    if (is_read_mode(mode)) {
        const std::string n = normalize_pak_name(name);
        {
            std::shared_lock lock(mutex_);
            if (const PakEntry* e = find_entry(n)) {
                auto f = new PakFile;
                // Copied, so a later mount that replaces the table's entry does not affect this
                // open file.
                f->entry = *e;
                return f;
            }
        }
        if (loose_file_list_excludes(n))
            return nullptr;
    }
    return open_disk_file(name, mode).release();
}

int PakInterface::close_file(PakFile* file)
{
    delete file;
    return 0;
}

int PakInterface::seek(PakFile* file, int32_t offset, int origin) { return file_seek(*file, offset, origin); }
int32_t PakInterface::tell(PakFile* file) { return file_tell(*file); }
size_t PakInterface::read(void* buffer, size_t element_size, size_t count, PakFile* file)
{
    return file_read(*file, buffer, element_size, count);
}
int PakInterface::get_char(PakFile* file) { return file_get_char(*file); }
uint16_t PakInterface::get_wide_char(PakFile* file) { return file_get_wide_char(*file); }
int PakInterface::unget_char(int ch, PakFile* file) { return file_unget_char(*file, ch); }
char* PakInterface::get_line(char* buffer, int size, PakFile* file) { return file_get_line(*file, buffer, size); }
int PakInterface::at_end(PakFile* file) { return file_at_end(*file); }

bool PakInterface::file_exists(const std::string& name)
{
    const std::string n = normalize_pak_name(name);
    // is_packed takes the lock itself, so it must not be held here.
    if (is_packed(n))
        return true;
    if (loose_file_list_excludes(n))
        return false;
    return disk_file_exists(name);
}

bool PakInterface::folder_exists(const std::string& name)
{
    // The closing separator keeps "IMAGES" from matching "IMAGES2\A.PNG". Folders have no entries
    // of their own: one exists if the first name not below the prefix starts with it.
    std::string n = normalize_pak_name(name);
    if (n.empty() || n.back() != '\\')
        n += '\\';
    {
        std::shared_lock lock(mutex_);
        auto it = entries_.lower_bound(std::string_view(n));
        if (it != entries_.end() && starts_with(it->first.c_str(), n))
            return true;
    }
    return disk_folder_exists(name);
}

bool PakInterface::is_packed(const std::string& name)
{
    const std::string n = normalize_pak_name(name);
    std::shared_lock lock(mutex_);
    return find_entry(n) != nullptr;
}

// Walks the names that start with the base name and compares each without its extension, so
// "hero.jpg" finds an entry "HERO.PNG".
bool PakInterface::has_base_name(const std::string& name)
{
    const std::string n = normalize_pak_name(without_extension(name));
    std::shared_lock lock(mutex_);
    // Names that go on past the base name ("hero-x.png" before "hero.png") sort among its entries.
    for (auto it = entries_.lower_bound(std::string_view(n)); it != entries_.end() && starts_with(it->first.c_str(), n);
         ++it)
        if (without_extension(it->first.c_str()) == n)
            return true;
    return false;
}

FindHandle PakInterface::find_first(const std::string& pattern, FindData& data)
{
    auto search = std::make_unique<PakSearch>();
    search->os_pattern = pattern;
    search->pattern = normalize_pak_name(pattern);
    // Without a "*" the prefix is the whole pattern, which archive_step takes as no match, leaving
    // the search to the disk.
    search->prefix_length = std::min(search->pattern.find('*'), search->pattern.size());
    if (!archive_step(*search, data) && !os_find_first(*search, data))
        return INVALID_HANDLE_VALUE;
    return search.release();
}

bool PakInterface::find_next(FindHandle handle, FindData& data)
{
    // Once the disk search has begun, the archives are finished; until then each call tries them
    // first and moves on to the disk when they run out.
    if (handle->os)
        return os_find_next(*handle, data);
    return archive_step(*handle, data) || os_find_first(*handle, data);
}

bool PakInterface::find_close(FindHandle handle)
{
    delete handle;
    return true;
}

// Reports the next entry directly inside the pattern's folder. Entries further down are reduced to
// their first folder, reported once: for "IMAGES\*", the entry "IMAGES\UI\A.PNG" yields the folder
// "UI".
bool PakInterface::archive_step(PakSearch& search, FindData& data) const
{
    const std::string& pattern = search.pattern;
    if (search.prefix_length >= pattern.size())
        return false; // no "*"
    const std::string_view prefix = std::string_view(pattern).substr(0, search.prefix_length);
    const std::string_view suffix = std::string_view(pattern).substr(search.prefix_length + 1);

    std::shared_lock lock(mutex_);
    // An empty last name means that nothing was reported yet; otherwise the walk resumes just
    // after that name.
    auto it = search.last.empty() ? entries_.lower_bound(prefix) : entries_.upper_bound(std::string_view(search.last));
    while (it != entries_.end()) {
        const std::string_view name = it->first.c_str();
        // The names are sorted, so the first one without the prefix ends the archive part.
        if (!prefix.empty() && !starts_with(name, prefix))
            return false;
        std::string_view candidate = name.substr(prefix.size());
        bool folder = false;
        const size_t sep = candidate.find('\\');
        if (sep != std::string_view::npos) {
            candidate = candidate.substr(0, sep);
            if (search.folders.count(std::string(candidate))) {
                // Jump past everything below a subfolder already reported.
                std::string below = std::string(name.substr(0, prefix.size() + sep + 1));
                // The run of 0xFF bytes sorts after ordinary names in the folder, which skips them
                // in one look-up; the loop steps over whatever is still below it.
                it = entries_.lower_bound(std::string_view(below + std::string(31, '\xFF')));
                while (it != entries_.end() && starts_with(it->first.c_str(), below))
                    ++it;
                continue;
            }
            // Remembered before the match test, so a folder that does not match is skipped as
            // well.
            search.folders.insert(std::string(candidate));
            folder = true;
        }
        // The suffix may stand anywhere in the candidate, and ".*" also accepts names without a
        // dot.
        const bool match =
            candidate.empty() || suffix.empty() || suffix == ".*" || candidate.find(suffix) != std::string_view::npos;
        if (match) {
            // A folder takes its times and size from the first entry found below it.
            const PakEntry& e = it->second;
            data.file_attributes = folder ? FILE_ATTRIBUTE_DIRECTORY : 0;
            data.creation_time = data.last_access_time = data.last_write_time = e.file_time;
            data.file_size_low = uint32_t(e.size);
            data.file_size_high = 0;
            // The result has no path, but the part of the prefix after the last separator belongs
            // to the name: "IMAGES\HE*" leaves the candidate "RO.PNG", which becomes "HERO.PNG".
            const size_t sep_before = prefix.rfind('\\');
            const size_t from = sep_before == std::string_view::npos ? 0 : sep_before + 1;
            data.file_name = std::string(prefix.substr(from)) + std::string(candidate);
            search.last = name;
            return true;
        }
        ++it;
    }
    return false;
}

} // namespace paklib
