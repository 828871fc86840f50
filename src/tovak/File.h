#pragma once
// A file over an operating-system handle with a small set of open modes and the C run-time's text
// mode on reading. Failures are logged on the "tovak.io" channels with the system's error text and
// kept in error_info(); nothing here throws.
#include "tovak/ErrorInfo.h"

#include <cstdint>
#include <string>

namespace tovak {

// Open mode bits.
enum : uint32_t {
    file_read = 1,
    file_write = 2,
    file_at_end = 4,  // after opening, move to the end
    file_append = 8,  // before every write, move to the end
    file_create = 16, // empty the file after opening
    file_binary = 32, // no text conversion when reading
};

class AbstractFile {
public:
    AbstractFile();
    virtual ~AbstractFile() = default;

    virtual bool open(const std::string& name, uint32_t mode) = 0;
    virtual bool close() = 0;
    virtual int64_t size() = 0;
    virtual bool flush() = 0;
    virtual uint32_t read(void* buf, uint32_t count) = 0;
    virtual uint32_t write(const void* data, uint32_t count) = 0;
    virtual int64_t seek(int64_t offset, int origin) = 0; // 0 begin, 1 current, 2 end; -1 on failure
    virtual const ErrorInfo& error_info() const = 0;

    uint32_t mode() const { return mode_; }
    bool is_open() const { return mode_ != 0; }
    // File bytes that `chars` characters take: one more per line feed unless binary.
    uint64_t text_length(const char* chars, size_t count) const;

    static uint32_t page_size(); // read once from the system; 4096 when it reports 0

protected:
    uint32_t mode_ = 0;
};

class File : public AbstractFile {
public:
    File() = default;
    ~File() override;
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    bool open(const std::string& name, uint32_t mode) override;
    bool close() override;
    int64_t size() override;
    bool flush() override;
    uint32_t read(void* buf, uint32_t count) override;
    uint32_t write(const void* data, uint32_t count) override;
    int64_t seek(int64_t offset, int origin) override;
    const ErrorInfo& error_info() const override { return error_; }

    // Uses an open handle without owning it; false when open already or the handle is invalid.
    bool attach(int handle, uint32_t mode);
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }

private:
    void fail(); // records the thread's last error

    int handle_ = -1;
    bool owns_handle_ = false;
    SystemErrorInfo error_;
    std::string name_;
};

} // namespace tovak
