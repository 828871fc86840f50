#pragma once
// Error descriptions as a chain of causes. Error infos live on the stack of the raising code and
// are read only while the exception is built; an exception keeps the described text, never them.
#include <cstddef>
#include <cstdint>
#include <string>

namespace tovak {

class ErrorInfo {
public:
    explicit ErrorInfo(const char* context = nullptr, const ErrorInfo* next = nullptr) : context_(context), next_(next)
    {}
    virtual ~ErrorInfo() = default;

    // Writes the chain's description into buf (always terminated inside it); returns its length.
    // The base form: the cause's description, then " ('context')" when there is a context.
    virtual size_t describe(char* buf, size_t size) const;

    std::string text() const; // the description through a 4096-byte buffer, as log entries show it

    const char* context() const { return context_; }
    const ErrorInfo* next() const { return next_; }
    void set_context(const char* context) { context_ = context; }
    void set_next(const ErrorInfo* next) { next_ = next; }

protected:
    // Derived infos write their own text, then call this to append the base description.
    size_t describe_after(char* buf, size_t size, size_t used) const;

private:
    const char* context_;
    const ErrorInfo* next_;
};

// A fixed message.
class TextualErrorInfo : public ErrorInfo {
public:
    explicit TextualErrorInfo(const char* message, const char* context = nullptr, const ErrorInfo* next = nullptr)
        : ErrorInfo(context, next), message_(message)
    {}
    size_t describe(char* buf, size_t size) const override;

private:
    const char* message_;
};

// An operating-system error; code 0 takes the calling thread's last error.
class SystemErrorInfo : public ErrorInfo {
public:
    explicit SystemErrorInfo(uint32_t code = 0, const char* context = nullptr, const ErrorInfo* next = nullptr);
    size_t describe(char* buf, size_t size) const override;

    uint32_t code() const { return code_; }
    void set_code(uint32_t code) { code_ = code; }

private:
    uint32_t code_;
};

// Appends text to a bounded buffer that already holds `used` characters; returns the new length.
size_t append_bounded(char* buf, size_t size, size_t used, const char* text, size_t len);
size_t append_bounded(char* buf, size_t size, size_t used, const std::string& text);

} // namespace tovak
