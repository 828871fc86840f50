#include "tovak/io/OStream.h"

#include "tovak/Exception.h"
#include "tovak/io/Object.h"
#include "tovak/io/Registry.h"

#include <bit>
#include <cstring>

#include "win32/LittleEndian.h"

namespace tovak::io {

namespace {

const char header_text[] = "tovak::io::Stream";
constexpr size_t header_length = sizeof header_text - 1;

} // namespace

OStream::OStream(std::streambuf* buffer, Registry* registry) : Stream(buffer, registry) {}

OStream::~OStream() = default;

bool OStream::write(const void* bytes, size_t n)
{
    if (n == 0)
        return true;
    if (!buffer()) {
        setstate(fail);
        return false;
    }
    std::streamsize done = 0;
    try {
        done = buffer()->sputn(static_cast<const char*>(bytes), static_cast<std::streamsize>(n));
    } catch (...) {
        add_state_quietly(bad | fail);
        throw;
    }
    if (done < static_cast<std::streamsize>(n)) {
        setstate(end | fail);
        return false;
    }
    return true;
}

bool OStream::ready_to_write()
{
    if (!clean())
        return false;
    if (!buffer()) {
        setstate(fail);
        return false;
    }
    return true;
}

void OStream::write_u8(uint8_t value)
{
    if (ready_to_write())
        write(&value, 1);
}

void OStream::write_u32_le(uint32_t value)
{
    uint8_t b[4];
    win32::write_u32_le(b, value);
    if (ready_to_write())
        write(b, 4);
}

void OStream::write_i32_le(int32_t value) { write_u32_le(static_cast<uint32_t>(value)); }

void OStream::write_u64_le(uint64_t value)
{
    uint8_t b[8];
    win32::write_u64_le(b, value);
    if (ready_to_write())
        write(b, 8);
}

void OStream::write_f32_le(float value) { write_u32_le(std::bit_cast<uint32_t>(value)); }

void OStream::write_bool(bool value)
{
    if (!clean())
        return;
    const unsigned char b = value ? 1 : 0;
    write(&b, 1);
}

void OStream::write_string(const char* bytes, uint32_t n)
{
    write_u32_le(n);
    if (clean())
        write(bytes, n);
}

void OStream::write_string(std::string_view text)
{
    if (text.size() >= 0xFFFFFFFFu) {
        setstate(fail);
        return;
    }
    write_string(text.data(), static_cast<uint32_t>(text.size()));
}

void OStream::write_wstring(const char16_t* units, uint32_t n)
{
    write_u32_le(n);
    // Units go out one at a time so their byte order does not depend on the machine.
    uint8_t chunk[512];
    uint32_t done = 0;
    while (done < n && clean()) {
        uint32_t count = 0;
        for (; count < sizeof chunk / 2 && done + count < n; ++count)
            win32::write_u16_le(chunk + 2 * count, static_cast<uint16_t>(units[done + count]));
        write(chunk, 2 * count);
        done += count;
    }
}

void OStream::write_wstring(std::u16string_view text)
{
    if (text.size() >= 0xFFFFFFFFu) {
        setstate(fail);
        return;
    }
    write_wstring(text.data(), static_cast<uint32_t>(text.size()));
}

void OStream::write_wstring(std::wstring_view text)
{
    std::u16string units;
    units.reserve(text.size());
    for (wchar_t c : text) {
        uint32_t cp = static_cast<uint32_t>(c);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            cp -= 0x10000;
            units.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(cp > 0x10FFFF ? u'\xFFFD' : static_cast<char16_t>(cp));
        }
    }
    write_wstring(std::u16string_view(units));
}

int64_t OStream::tellp() const
{
    if (!good() || !buffer())
        return -1;
    return buffer()->pubseekoff(0, std::ios_base::cur, std::ios_base::out);
}

int64_t OStream::seekp(int64_t pos)
{
    if (!buffer() || pos < 0)
        return -1;
    return buffer()->pubseekpos(pos, std::ios_base::out);
}

void OStream::write_header()
{
    const int64_t start = buffer() ? int64_t(buffer()->pubseekoff(0, std::ios_base::cur, std::ios_base::out)) : -1;
    if (start == -1)
        set_options(options() & ~uint32_t(option_lengths));
    if (clean()) {
        if (!buffer())
            setstate(fail);
        else
            write(header_text, header_length);
    }
    write_u32_le(options());
    const int64_t now = buffer() ? int64_t(buffer()->pubseekoff(0, std::ios_base::cur, std::ios_base::out)) : -1;
    header_size_ = now - start;
}

uint32_t OStream::key_of(const void* object)
{
    if (!object)
        return null_key;
    auto [it, added] = keys_.try_emplace(object, next_key_);
    if (added) {
        if (next_key_ == 0xFFFFFFFFu)
            TOVAK_RAISE("tovak::io::OStream::key_of", Failure("Too many objects in one stream."));
        ++next_key_;
    }
    return it->second;
}

void OStream::reset_output()
{
    keys_.clear();
    next_key_ = 2;
    header_size_ = 0;
}

void OStream::save_object(const Object* object) { save_object(object, object ? object->class_name() : "", false); }

void OStream::save_object(const Object* object, std::string_view class_name, bool plain)
{
    Registry& reg = registry();
    if (!object)
        plain = false;
    if (!reg.write_object_header(*this, plain ? plain_key : key_of(object), class_name, plain))
        return;

    auto save = [&] {
        try {
            object->save(*this);
        } catch (...) {
            add_state_quietly(bad | fail);
            throw;
        }
    };
    if (!(options() & option_lengths)) {
        save();
        return;
    }
    const int64_t p1 = tellp();
    write_u32_le(0xFFFFFFFFu);
    if (!good())
        return;
    save();
    if (!good())
        return;
    const int64_t p2 = tellp();
    if (p1 < 0 || p2 < 0 || seekp(p1) == -1) {
        setstate(object_warning);
        return;
    }
    write_u32_le(static_cast<uint32_t>(p2 - p1 - 4));
    if (!good())
        return;
    if (seekp(p2) == -1)
        setstate(fail);
}

void OStream::save_raw_object(const void* bytes, uint32_t n, std::string_view class_name, bool plain)
{
    Registry& reg = registry();
    if (!bytes)
        plain = false;
    if (!reg.write_object_header(*this, plain ? plain_key : key_of(bytes), class_name, plain))
        return;
    write_u32_le(n);
    if (clean())
        write(bytes, n);
}

} // namespace tovak::io
