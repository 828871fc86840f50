#pragma once
// Message digests that enforce their call order: init, any number of updates, finish, then size()
// and value() read the digest. Calling init again starts a new computation.
#include "tovak/Exception.h"

#include <cstddef>
#include <cstdint>

namespace tovak::crypt {

// The failures of the hash classes.
class Exception : public tovak::Exception {
public:
    explicit Exception(const char* text) noexcept : tovak::Exception(text) {}
    const char* class_name() const noexcept override { return "class tovak::crypt::Exception"; }
};

class Hash {
public:
    virtual ~Hash() = default;
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;

    void init();
    void update(const void* bytes, size_t count);
    // Ends the computation; the returned bytes stay valid until the next init.
    const uint8_t* finish();

    uint8_t value(size_t index) const; // a digest byte; only after finish
    size_t size() const;               // the digest size in bytes

protected:
    explicit Hash(size_t digest_size) : digest_size_(digest_size) {}

    virtual void init_() = 0;
    virtual void update_(const uint8_t* bytes, size_t count) = 0;
    // The digest bytes, or null or all ones when the algorithm cannot finish.
    virtual const uint8_t* finish_() = 0;

private:
    const uint8_t* digest_ = nullptr; // empty while a computation is in progress
    size_t digest_size_;
};

} // namespace tovak::crypt
