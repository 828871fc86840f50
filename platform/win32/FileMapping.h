#pragma once
// A read-only view of a whole file: its bytes are paged in from the file as they are read, so a
// large file costs neither the time to read it nor private memory. The view stays valid until the
// object is closed or destroyed, even when the file is deleted meanwhile.
#include <cstddef>
#include <cstdint>
#include <string>

namespace win32 {

class FileMapping {
public:
    FileMapping() = default;
    ~FileMapping();
    FileMapping(FileMapping&& other) noexcept;
    FileMapping& operator=(FileMapping&& other) noexcept;
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    // Maps the regular file at path; false (nothing mapped, last_error() set) when it cannot be
    // opened, is not a regular file or cannot be mapped. An empty file maps with no bytes.
    bool open(const std::string& path);
    void close();

    bool is_open() const { return open_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    bool open_ = false;
};

} // namespace win32
