#pragma once
// A path of at most 260 characters held in place. Appends that would not fit are refused and
// leave the path as it was.
#include <cstddef>
#include <cstring>
#include <string>

namespace tovak {

class PathBuffer {
public:
    static constexpr size_t capacity = 260;

    PathBuffer() { buf_[0] = '\0'; }
    explicit PathBuffer(const std::string& s) : PathBuffer() { append(s); }

    bool append(const char* s, size_t n)
    {
        if (n > capacity - len_)
            return false;
        std::memcpy(buf_ + len_, s, n);
        len_ += n;
        buf_[len_] = '\0';
        return true;
    }
    bool append(const std::string& s) { return append(s.data(), s.size()); }
    bool append(const char* s) { return append(s, std::strlen(s)); }
    void clear()
    {
        len_ = 0;
        buf_[0] = '\0';
    }
    void truncate(size_t n)
    {
        if (n < len_) {
            len_ = n;
            buf_[len_] = '\0';
        }
    }

    const char* c_str() const { return buf_; }
    const char* begin() const { return buf_; }
    const char* end() const { return buf_ + len_; }
    size_t size() const { return len_; }
    bool empty() const { return len_ == 0; }
    std::string str() const { return std::string(buf_, len_); }

private:
    char buf_[capacity + 1];
    size_t len_ = 0;
};

} // namespace tovak
