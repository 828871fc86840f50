#include "win32/CodePage.h"

#include <iconv.h>

#include <cerrno>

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
            if (err == 0 || err == E2BIG)
                continue;
            if (err != EILSEQ && err != EINVAL)
                return false;
            out.append(bad, bad_size);
            size_t skip = err == EINVAL ? left : (left < in_unit ? left : in_unit);
            src += skip;
            left -= skip;
        }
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

} // namespace win32
