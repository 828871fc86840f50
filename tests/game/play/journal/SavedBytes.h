#pragma once
// The saved form of an object, an object loaded from bytes, and bytes from little numbers.
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/Object.h"

#include <initializer_list>
#include <sstream>
#include <string>

namespace journaltest {

inline std::string saved(const tovak::io::Object& object)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    object.save(out);
    return buf.str();
}

inline void load(tovak::io::Object& object, const std::string& bytes)
{
    std::stringbuf buf(bytes);
    tovak::io::IStream in(&buf);
    object.load(in);
}

// Each value one byte.
inline std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += char(v);
    return out;
}

// A 32-bit little-endian word.
inline std::string u32(uint32_t v)
{
    return bytes({int(v & 255), int((v >> 8) & 255), int((v >> 16) & 255), int(v >> 24)});
}
inline std::string str(const std::string& s) { return u32(uint32_t(s.size())) + s; }

} // namespace journaltest
