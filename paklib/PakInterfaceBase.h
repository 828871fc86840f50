#pragma once
// The file system over mounted .pak archives, as one abstract interface. Files and searches are
// handles that belong to the caller until close_file or find_close, which must run before the
// interface is destroyed.
#include <cstddef>
#include <cstdint>
#include <string>

namespace paklib {

struct PakFile;
struct PakSearch;

using FindHandle = PakSearch*;
inline constexpr FindHandle INVALID_HANDLE_VALUE = nullptr;
inline constexpr uint32_t FILE_ATTRIBUTE_READONLY = 0x01;
inline constexpr uint32_t FILE_ATTRIBUTE_HIDDEN = 0x02;
inline constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr uint32_t FILE_ATTRIBUTE_ARCHIVE = 0x20;

// One search result, as the Windows find data carries it.
struct FindData {
    uint32_t file_attributes = 0;
    uint64_t creation_time = 0; // FILETIME
    uint64_t last_access_time = 0;
    uint64_t last_write_time = 0;
    uint32_t file_size_high = 0;
    uint32_t file_size_low = 0;
    std::string file_name;
};

class PakInterfaceBase {
public:
    virtual ~PakInterfaceBase() = default;

    // Wide names are not supported: null.
    virtual PakFile* open_wide(const std::u16string& name, const std::u16string& mode);
    virtual PakFile* open_file(const std::string& name, const std::string& mode) = 0; // null on failure
    virtual int close_file(PakFile* file) = 0;                                        // 0
    virtual int seek(PakFile* file, int32_t offset, int origin) = 0; // 0 start, 1 current, 2 end; 0 on success
    virtual int32_t tell(PakFile* file) = 0;
    virtual size_t read(void* buffer, size_t element_size, size_t count, PakFile* file) = 0; // whole elements
    virtual int get_char(PakFile* file) = 0;           // 0-255, -1 at the end; skips carriage returns
    virtual uint16_t get_wide_char(PakFile* file) = 0; // 0xFFFF at the end
    virtual int unget_char(int ch, PakFile* file) = 0; // ch
    // Reads nothing: the buffer, untouched.
    virtual char16_t* get_wide_line(char16_t* buffer, int size, PakFile* file);
    virtual char* get_line(char* buffer, int size, PakFile* file) = 0; // null at the end
    virtual int at_end(PakFile* file) = 0;                             // nonzero at the end
    virtual bool folder_exists(const std::string& name) = 0;
    virtual bool file_exists(const std::string& name) = 0;
    virtual bool is_packed(const std::string& name) = 0;     // an archive holds the name
    virtual bool has_base_name(const std::string& name) = 0; // an entry has the name with any extension
    virtual FindHandle find_first(const std::string& pattern, FindData& data) = 0;
    virtual bool find_next(FindHandle handle, FindData& data) = 0;
    virtual bool find_close(FindHandle handle) = 0;
};

} // namespace paklib
