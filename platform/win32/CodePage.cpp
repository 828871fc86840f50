/*
 * Re-encodes text through an iconv descriptor and checks UTF-8 by decoding it by hand.
 * convert_text() rejects unusable arguments, then gives the work to a Converter, which owns the
 * descriptor for that one call; is_utf8() uses no iconv.
 */
#include "win32/CodePage.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace win32 {

namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all input; an input unit that cannot be converted is skipped and `bad` written for
    // it. False when the converter fails otherwise.
    bool run(const char* in, size_t in_size, size_t in_unit, std::string& out, const char* bad, size_t bad_size)
    {
        char buf[1024];
        char* src = const_cast<char*>(in);
        size_t left = in_size;
        while (left > 0) {
            char* dst = buf;
            size_t room = sizeof buf;
            size_t r = iconv(cd_, &src, &left, &dst, &room);
            int err = r == static_cast<size_t>(-1) ? errno : 0;
            out.append(buf, static_cast<size_t>(dst - buf));
            // E2BIG means only that buf is full: its bytes are already appended, and the next
            // round goes on from src with an empty buffer.
            if (err == 0 || err == E2BIG)
                continue;
            if (err != EILSEQ && err != EINVAL)
                return false;
            out.append(bad, bad_size);
            // EINVAL is a unit cut off by the end of the input, so all the rest goes. Otherwise
            // one unit goes: with in_unit 4 and 10 bytes left, 6 remain.
            size_t skip = err == EINVAL ? left : (left < in_unit ? left : in_unit);
            src += skip;
            left -= skip;
        }
        // A null input makes iconv write the closing shift sequence that a stateful encoding
        // needs.
        char* dst = buf;
        size_t room = sizeof buf;
        if (iconv(cd_, nullptr, nullptr, &dst, &room) == static_cast<size_t>(-1))
            return false;
        out.append(buf, static_cast<size_t>(dst - buf));
        return true;
    }

private:
    iconv_t cd_;
};

} // namespace

bool convert_text(const char* to, const char* from, const void* in, size_t size, size_t in_unit, std::string& out,
                  std::string_view bad)
{
    if (!to || !from || (size > 0 && !in) || in_unit == 0)
        return false;
    Converter conv(to, from);
    return conv.ok() && conv.run(static_cast<const char*>(in), size, in_unit, out, bad.data(), bad.size());
}

bool is_utf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > text.size())
            return false;
        // Keeps the lead byte's payload bits: E2 82 AC has n = 3 and mask 0x0F, giving 2, then
        // 0x82, then 0x20AC.
        uint32_t c = n == 1 ? b : b & (0xFF >> (n + 1));
        for (size_t k = 1; k < n; ++k) {
            const auto f = static_cast<unsigned char>(text[i + k]);
            if ((f & 0xC0) != 0x80)
                return false;
            c = c << 6 | (f & 0x3F);
        }
        // Smallest character for each length: C0 80 decodes to 0, below 0x80, and is refused as
        // overlong.
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[n] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
            return false;
        i += n;
    }
    return true;
}

} // namespace win32
