#pragma once
// Little-endian pieces of stored records, and a game's record as bytes.
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"
#include "tovak/io/RefsPtrIo.h"

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

namespace enginetest {

inline std::string u32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
inline std::string str(const std::string& s) { return u32(uint32_t(s.size())) + s; }
inline std::string byte(bool b) { return std::string(1, char(b ? 1 : 0)); }
inline std::string f32(float f)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return u32(bits);
}

template <class T>
std::string saved(const T& object)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    object.save(out);
    return buf.str();
}

// What a null scene reference is stored as.
inline std::string null_reference()
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    tovak::io::save_shared_ptr(out, std::shared_ptr<tovak::io::Object>());
    return buf.str();
}

} // namespace enginetest
