/*
 * Stores sets and maps of strings as a count followed by the strings. The readers compare the
 * count with the bytes left before looping, then insert entries until the count is reached or the
 * stream fails, so a failure midway leaves the entries read so far.
 */
#include "tovak/io/StringSetIo.h"

#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

namespace tovak::io {

void write_string_set(OStream& out, const std::set<std::string>& texts)
{
    out.write_u32_le(static_cast<uint32_t>(texts.size()));
    for (const std::string& text : texts)
        out.write_string(text);
}

void read_string_set(IStream& in, std::set<std::string>& texts)
{
    texts.clear();
    uint32_t count = 0;
    in.read_u32_le(count);
    // Each text takes its 4-byte length at least.
    if (in.good() && in.remaining() >= 0 && count > static_cast<uint64_t>(in.remaining()) / 4) {
        // Ten bytes left allow 10 / 4 = 2 texts, so a count of 3 ends here. If remaining() is -1,
        // only the loop's good() test stops an excessive count.
        in.setstate(Stream::fail);
        return;
    }
    for (uint32_t i = 0; i < count && in.good(); ++i) {
        std::string text;
        in.read_string(text);
        if (in.good())
            texts.insert(std::move(text));
    }
}

void write_string_map(OStream& out, const std::map<std::string, std::string>& texts)
{
    out.write_i32_le(static_cast<int32_t>(texts.size()));
    for (const auto& [key, value] : texts) {
        out.write_string(key);
        out.write_string(value);
    }
}

void read_string_map(IStream& in, std::map<std::string, std::string>& texts)
{
    texts.clear();
    int32_t count = 0;
    in.read_i32_le(count);
    if (!in.good())
        return;
    // Each pair takes its two 4-byte lengths at least.
    if (count < 0 ||
        (in.remaining() >= 0 && static_cast<uint64_t>(count) > static_cast<uint64_t>(in.remaining()) / 8)) {
        in.setstate(Stream::fail);
        return;
    }
    for (int32_t i = 0; i < count && in.good(); ++i) {
        std::string key, value;
        in.read_string(key);
        in.read_string(value);
        // Both strings must have been read; for a repeated key the last value wins.
        if (in.good())
            texts[std::move(key)] = std::move(value);
    }
}

} // namespace tovak::io
