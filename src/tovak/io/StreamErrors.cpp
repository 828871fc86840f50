/*
 * Builds the message texts of the stream errors. Each describe puts its own text into the caller's
 * buffer through append_bounded, then passes the length used to describe_after, which continues
 * from there.
 */
#include "tovak/io/StreamErrors.h"

#include <string>

namespace tovak::io {

size_t InvalidFactoryIdError::describe(char* buf, size_t size) const
{
    if (!buf || size == 0)
        return 0;
    // Ends the buffer at once, so it holds a valid empty string before the first append.
    buf[0] = '\0';
    const std::string text = "Invalid factory id (" + std::to_string(id_) + ") while loading object. There are " +
                             std::to_string(count_) + " factories loaded at this time.";
    return describe_after(buf, size, append_bounded(buf, size, 0, text));
}

size_t InvalidFactoryNameLengthError::describe(char* buf, size_t size) const
{
    if (!buf || size == 0)
        return 0;
    buf[0] = '\0';
    const std::string text = "Invalid factory name length (" + std::to_string(length_) + ").";
    return describe_after(buf, size, append_bounded(buf, size, 0, text));
}

namespace {

// zlib's texts for its result codes.
const char* zlib_text(int32_t code)
{
    switch (code) {
    case 2: return "need dictionary";
    case 1: return "stream end";
    case 0: return "";
    case -1: return "file error";
    case -2: return "stream error";
    case -3: return "data error";
    case -4: return "insufficient memory";
    case -5: return "buffer error";
    case -6: return "incompatible version";
    default: return "";
    }
}

} // namespace

size_t ZipError::describe(char* buf, size_t size) const
{
    if (!buf || size == 0)
        return 0;
    buf[0] = '\0';
    // The colon is written in any case: code -3 gives ": data error", code 0 just ": ".
    size_t used = append_bounded(buf, size, 0, std::string(": ") + zlib_text(code_));
    return describe_after(buf, size, used);
}

} // namespace tovak::io
