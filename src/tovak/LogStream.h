#pragma once
// The log's stream and buffer: entries are prefixed with "[channel] " and the class word, and
// continuation lines are indented by the prefix's width. One entry at a time per buffer.
#include "tovak/File.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

namespace tovak {

class LogFileBuf : public std::streambuf {
public:
    LogFileBuf();
    ~LogFileBuf() override;

    void set_file(const std::string& name, uint32_t mode); // an empty name: no file, mode 0
    const std::string& file_name() const { return file_name_; }
    // Where the file was opened (the placement rule may have moved it); the name while not open.
    std::string opened_path() const { return file_.is_open() ? file_.name() : file_name_; }
    void begin_entry(const char* name, int class_index, int32_t level);

    std::recursive_mutex& entry_lock() { return entry_lock_; }

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    bool allocate();
    bool write_out(const char* extra, size_t extra_len);
    void give_up_file(); // after a failed write: report it once and close the file for good

    std::recursive_mutex entry_lock_;
    bool debugger_ = false;
    File file_;
    uint32_t mode_ = 0;
    std::string file_name_;
    std::unique_ptr<char[]> block_;
    size_t block_size_ = 0;
    std::string entry_name_;
    bool has_entry_name_ = false;
    int class_ = 2;
    int32_t level_ = 0;
    std::string prefix_;
    bool at_entry_start_ = true;
    bool pending_indent_ = false;
};

class LogStream : public std::ostream {
public:
    LogStream(LogFileBuf* buf, const std::string& file_name, uint32_t mode);
    LogFileBuf* buffer() const { return buf_; }

    // Holds the buffer's entry lock for the life of one entry.
    class Sentry {
    public:
        explicit Sentry(LogStream& s);
        ~Sentry();
        Sentry(const Sentry&) = delete;
        Sentry& operator=(const Sentry&) = delete;

    private:
        LogStream& stream_;
    };

    // What opening an entry gives back; empty when the message was filtered out. Copies share the
    // entry, which ends when the last copy goes.
    class SentryRef {
    public:
        SentryRef() = default;
        SentryRef(LogStream* s, std::shared_ptr<Sentry> sentry) : stream_(s), sentry_(std::move(sentry)) {}
        explicit operator bool() const { return stream_ != nullptr; }
        std::ostream& os() const { return *stream_; }

        template <class T>
        const SentryRef& operator<<(const T& v) const
        {
            if (stream_)
                *stream_ << v;
            return *this;
        }
        const SentryRef& operator<<(std::ostream& (*m)(std::ostream&)) const
        {
            if (stream_)
                m(*stream_);
            return *this;
        }

    private:
        LogStream* stream_ = nullptr;
        std::shared_ptr<Sentry> sentry_;
    };

private:
    LogFileBuf* buf_;
};

} // namespace tovak
