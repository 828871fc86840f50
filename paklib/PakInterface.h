#pragma once
// The program's pak interface: archives mapped read-only into memory (their bytes are paged in
// from the file as entries are read, so a large archive costs neither start-up time nor private
// memory; the scrambled form is unscrambled as it is read), and one table of their entries
// keyed by upper-case name, where an archive mounted later replaces the entries it shares with
// earlier ones. Names not in the table fall back to the disk, unless the loose-file list is
// filled and lacks them.
//
// The constructor publishes the object as the process-wide interface when there is none; the
// destructor withdraws it. Mounting takes the table's lock exclusively and every look-up takes it
// shared, so archives may also be mounted while other threads read.
#include "paklib/PakInterfaceBase.h"

#include "tovak/BasicStrDup.h"
#include "win32/FileMapping.h"

#include <map>
#include <memory>
#include <shared_mutex>
#include <string_view>
#include <vector>

namespace paklib {

struct PakArchive {
    bool scrambled = false;
    std::string path;
    win32::FileMapping mapping;    // the whole archive, read-only
    std::vector<uint8_t> bytes;    // the archive read whole, only where the file cannot be mapped
    const uint8_t* data = nullptr; // the archive's bytes, in the mapping or in `bytes`
    size_t size = 0;
};

struct PakEntry {
    const PakArchive* archive = nullptr;
    uint64_t file_time = 0; // FILETIME
    int32_t start = 0;      // offset of the data in the archive
    int32_t size = 0;
};

class PakInterface : public PakInterfaceBase {
public:
    // Byte-wise unsigned order, a name before every longer name it starts.
    struct NameLess {
        using is_transparent = void;
        static std::string_view view(const tovak::BasicStrDup& s) { return s.c_str(); }
        static std::string_view view(std::string_view s) { return s; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const
        {
            return view(a) < view(b);
        }
    };
    using EntryTable = std::map<tovak::BasicStrDup, PakEntry, NameLess>;

    PakInterface();
    ~PakInterface() override;
    PakInterface(const PakInterface&) = delete;
    PakInterface& operator=(const PakInterface&) = delete;

    // True on success. A damaged archive is refused with a log line and changes nothing. On failure
    // `why`, when given, says why ("not found" for a missing one).
    bool mount_archive(const std::string& path, std::string* why = nullptr);
    bool has_entries() const;

    PakFile* open_file(const std::string& name, const std::string& mode) override;
    int close_file(PakFile* file) override;
    int seek(PakFile* file, int32_t offset, int origin) override;
    int32_t tell(PakFile* file) override;
    size_t read(void* buffer, size_t element_size, size_t count, PakFile* file) override;
    int get_char(PakFile* file) override;
    uint16_t get_wide_char(PakFile* file) override;
    int unget_char(int ch, PakFile* file) override;
    char* get_line(char* buffer, int size, PakFile* file) override;
    int at_end(PakFile* file) override;
    bool folder_exists(const std::string& name) override;
    bool file_exists(const std::string& name) override;
    bool is_packed(const std::string& name) override;
    bool has_base_name(const std::string& name) override;
    FindHandle find_first(const std::string& pattern, FindData& data) override;
    bool find_next(FindHandle handle, FindData& data) override;
    bool find_close(FindHandle handle) override;

private:
    bool archive_step(PakSearch& search, FindData& data) const;
    const PakEntry* find_entry(std::string_view normalized) const;

    mutable std::shared_mutex mutex_;
    std::vector<std::unique_ptr<PakArchive>> archives_; // mount order
    EntryTable entries_;
};

} // namespace paklib
