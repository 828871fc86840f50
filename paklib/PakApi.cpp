/*
 * Offers C-style file calls that go to the registered pak interface, or to plain disk files when
 * there is none. The interface pointer is read again on each call, so the route is chosen per call
 * and not stored in the handle. Extracting and copying read through these same calls in fixed-size
 * pieces, which lets one loop serve packed and plain sources, and they write their targets as disk
 * files.
 */
#include "paklib/PakApi.h"

#include "paklib/Pak_local.h"

#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"

#include <cstdio>
#include <vector>

namespace paklib {

namespace {

// Names such as c:/a, names starting with two backslashes and names starting with a slash skip the
// pak interface; a colon counts anywhere in the name.
bool opens_from_disk_only(const std::string& name)
{
    return name.find(':') != std::string::npos || name.rfind("\\\\", 0) == 0 || (!name.empty() && name[0] == '/');
}

} // namespace

std::atomic<PakInterfaceBase*>& pak_interface_slot()
{
    // Local to the function, so it is ready on first use, even during the static initialization of
    // another source file.
    static std::atomic<PakInterfaceBase*> slot{nullptr};
    return slot;
}

// Acquire lets a thread that sees a pointer stored with release also see the object as it was set
// up before that store.
PakInterfaceBase* pak_interface() { return pak_interface_slot().load(std::memory_order_acquire); }

PakFile* pak_fopen(const std::string& name, const std::string& mode)
{
    PakInterfaceBase* pak = pak_interface();
    // With an interface set, a disk-only name still gives a plain disk file whose later reads and
    // close go through that interface, so it has to handle files it did not open itself.
    if (!pak || opens_from_disk_only(name))
        return open_disk_file(name, mode).release();
    return pak->open_file(name, mode);
}

int pak_fclose(PakFile* file)
{
    if (!file)
        return 0;
    if (PakInterfaceBase* pak = pak_interface())
        return pak->close_file(file);
    delete file;
    return 0;
}

int pak_fseek(PakFile* file, int32_t offset, int origin)
{
    PakInterfaceBase* pak = pak_interface();
    return pak ? pak->seek(file, offset, origin) : file_seek(*file, offset, origin);
}

int32_t pak_ftell(PakFile* file)
{
    PakInterfaceBase* pak = pak_interface();
    return pak ? pak->tell(file) : file_tell(*file);
}

size_t pak_fread(void* buffer, size_t element_size, size_t count, PakFile* file)
{
    PakInterfaceBase* pak = pak_interface();
    return pak ? pak->read(buffer, element_size, count, file) : file_read(*file, buffer, element_size, count);
}

int pak_fgetc(PakFile* file)
{
    PakInterfaceBase* pak = pak_interface();
    return pak ? pak->get_char(file) : file_get_char(*file);
}

uint16_t pak_fgetwc(PakFile* file)
{
    PakInterfaceBase* pak = pak_interface();
    return pak ? pak->get_wide_char(file) : file_get_wide_char(*file);
}

int pak_ungetc(int ch, PakFile* file)
{
    PakInterfaceBase* pak = pak_interface();
    return pak ? pak->unget_char(ch, file) : file_unget_char(*file, ch);
}

int pak_feof(PakFile* file)
{
    PakInterfaceBase* pak = pak_interface();
    return pak ? pak->at_end(file) : file_at_end(*file);
}

int pak_ferror(PakFile* file)
{
    if (pak_interface())
        return 0;
    return file->disk ? file->disk->error() : 0;
}

bool pak_folder_exists(const std::string& name)
{
    PakInterfaceBase* pak = pak_interface();
    return pak ? pak->folder_exists(name) : disk_folder_exists(name);
}

bool pak_file_exists(const std::string& name)
{
    PakInterfaceBase* pak = pak_interface();
    return pak ? pak->file_exists(name) : disk_file_exists(name);
}

bool pak_is_packed(const std::string& name)
{
    PakInterfaceBase* pak = pak_interface();
    return pak ? pak->is_packed(name) : false;
}

FindHandle pak_find_first_file(const std::string& pattern, FindData& data)
{
    if (PakInterfaceBase* pak = pak_interface())
        return pak->find_first(pattern, data);
    auto search = std::make_unique<PakSearch>();
    search->os_pattern = pattern;
    if (!os_find_first(*search, data))
        return INVALID_HANDLE_VALUE;
    // The caller owns the search from here on and ends it with pak_find_close.
    return search.release();
}

bool pak_find_next_file(FindHandle handle, FindData& data)
{
    if (PakInterfaceBase* pak = pak_interface())
        return pak->find_next(handle, data);
    return os_find_next(*handle, data);
}

bool pak_find_close(FindHandle handle)
{
    if (PakInterfaceBase* pak = pak_interface())
        return pak->find_close(handle);
    delete handle;
    return true;
}

bool pak_extract_file(const std::string& source, const std::string& target)
{
    if (!pak_file_exists(source))
        return false;
    PakFile* in = pak_fopen(source, "rb");
    if (!in)
        return false;
    // Opened after the source, so a source that is missing or cannot be opened leaves the target
    // untouched.
    auto out = DiskFile::open(target, "wb+");
    if (!out) {
        pak_fclose(in);
        return false;
    }
    constexpr size_t chunk = 262144;
    std::vector<uint8_t> buffer(chunk);
    bool ok = true;
    for (;;) {
        const size_t got = pak_fread(buffer.data(), 1, chunk, in);
        if (got > 0 && out->write(buffer.data(), 1, got) != got)
            ok = false;
        // A short read ends the loop: 600000 bytes come as 262144, 262144 and 75712, while a file
        // of exactly 262144 bytes takes a second read that returns 0.
        if (got < chunk || !ok)
            break;
    }
    pak_fclose(in);
    return ok;
}

// Feeds the sink piece by piece and stops at the first piece it does not take whole. The file is
// left open on each path; closing it is the caller's task.
CopyResult copy_pak_file(PakFile* in, const std::function<size_t(const void* data, size_t size)>& sink)
{
    constexpr size_t chunk = 262144;
    std::vector<uint8_t> buffer(chunk);
    for (;;) {
        const size_t got = pak_fread(buffer.data(), 1, chunk, in);
        if (got > 0 && sink(buffer.data(), got) != got)
            return CopyResult::write_error;
        if (got < chunk)
            return pak_ferror(in) ? CopyResult::read_error : CopyResult::copied;
    }
}

// Writes to a temporary name first, so the destination is not built up in place. A failure is
// logged with both names, if the channel gives a stream, and returned as its reason.
CopyResult copy_file_to_disk(const std::string& source, const std::string& destination)
{
    auto report = [&](CopyResult result, const char* what) {
        if (auto s = tovak::logs::io_error().stream())
            s << "copying \"" << source << "\" to \"" << destination << "\" failed: " << what << std::endl;
        return result;
    };
    PakFile* in = pak_file_exists(source) ? pak_fopen(source, "rb") : nullptr;
    if (!in)
        return report(CopyResult::missing_source, "the source is missing");
    // Keeps this value when the temporary file cannot be opened, so that case is reported as a
    // failed write.
    CopyResult result = CopyResult::write_error;
    const bool written = tovak::write_file_atomically(destination, [&](const std::string& temp) {
        auto out = DiskFile::open(temp, "wb");
        if (!out)
            return false;
        result = copy_pak_file(in, [&out](const void* data, size_t size) { return out->write(data, 1, size); });
        // Returning destroys out before write_file_atomically goes on with the temporary file;
        // false tells it that the content is incomplete.
        return result == CopyResult::copied;
    });
    // Success and failure both pass here, so the source is closed once, before the result is
    // sorted out.
    pak_fclose(in);
    if (written)
        return CopyResult::copied;
    if (result == CopyResult::copied) // the temporary file could not be synced or renamed
        result = CopyResult::write_error;
    return report(result, result == CopyResult::read_error ? "the source could not be read" : "writing failed");
}

} // namespace paklib
