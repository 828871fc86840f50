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

} // namespace tovak::io
