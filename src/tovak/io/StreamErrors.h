#pragma once
// Error infos of object streams; they describe their own text first, then their context and cause.
#include "tovak/ErrorInfo.h"

#include <cstdint>

namespace tovak::io {

class Stream;

// "Invalid factory id (" id ") while loading object. There are " count " factories loaded at this time."
class InvalidFactoryIdError : public ErrorInfo {
public:
    InvalidFactoryIdError(int32_t id, int32_t count) : id_(id), count_(count) {}
    size_t describe(char* buf, size_t size) const override;

private:
    int32_t id_;
    int32_t count_;
};

// "Invalid factory name length (" length ")."
class InvalidFactoryNameLengthError : public ErrorInfo {
public:
    explicit InvalidFactoryNameLengthError(int32_t length) : length_(length) {}
    size_t describe(char* buf, size_t size) const override;

private:
    int32_t length_;
};

// ": " and zlib's text for the code. The streams have no compressed form and never raise it.
class ZipError : public ErrorInfo {
public:
    explicit ZipError(int32_t code) : code_(code) {}
    size_t describe(char* buf, size_t size) const override;

private:
    int32_t code_;
};

} // namespace tovak::io
