/*
 * Carries out the operations on an open pak file. A file with a disk part hands the call on to it;
 * otherwise the bytes come straight from the archive's memory at the entry's start plus the
 * position, unscrambled while they are copied. Reads and seeks keep the position between 0 and the
 * entry's size, which the pointer arithmetic relies on. Block reads return the stored bytes, while
 * character, wide and line reads drop carriage returns.
 */
#include "paklib/Pak_local.h"

#include "paklib/PakFormat.h"

#include <algorithm>
#include <cstring>

namespace paklib {

namespace {

// The archive bytes of an entry from the file's position on.
const uint8_t* entry_bytes(const PakFile& f) { return f.entry->archive->data + f.entry->start + f.position; }
uint8_t key_of(const PakFile& f) { return f.entry->archive->scrambled ? format::scramble_byte : 0; }
int32_t remaining(const PakFile& f) { return std::max(0, f.entry->size - f.position); }

void copy_out(const PakFile& f, uint8_t* to, size_t n)
{
    const uint8_t* from = entry_bytes(f);
    const uint8_t key = key_of(f);
    if (key == 0) {
        std::memcpy(to, from, n);
        return;
    }
    for (size_t i = 0; i < n; ++i)
        to[i] = from[i] ^ key;
}

int next_byte(PakFile& f)
{
    if (f.position >= f.entry->size)
        return -1;
    const int c = *entry_bytes(f) ^ key_of(f);
    ++f.position;
    return c;
}

} // namespace

size_t file_read(PakFile& f, void* buffer, size_t element_size, size_t count)
{
    if (f.disk)
        return f.disk->read(buffer, element_size, count);
    if (element_size == 0)
        return 0;
    const size_t left = size_t(remaining(f));
    // Dividing avoids an overflow in the product. With 10 bytes left, 3 elements of 4 bytes exceed
    // 10 / 4 = 2, so all 10 bytes are copied and consumed, but 2 is returned.
    const size_t n = count > left / element_size ? left : element_size * count;
    copy_out(f, static_cast<uint8_t*>(buffer), n);
    f.position += int32_t(n);
    return n / element_size;
}

int file_get_char(PakFile& f)
{
    if (f.disk)
        return f.disk->get_char();
    int c;
    do
        c = next_byte(f);
    while (c == '\r');
    return c;
}

uint16_t file_get_wide_char(PakFile& f)
{
    if (f.disk)
        return f.disk->get_wide_char();
    for (;;) {
        // A single byte left over counts as the end and stays unread.
        if (remaining(f) < 2)
            return 0xFFFF;
        uint8_t b[2];
        copy_out(f, b, 2);
        f.position += 2;
        const uint16_t unit = win32::read_u16_le(b);
        if (unit != 13)
            return unit;
    }
}

char* file_get_line(PakFile& f, char* buffer, int size)
{
    if (f.disk)
        return f.disk->get_line(buffer, size);
    if (f.position >= f.entry->size || size < 1)
        return nullptr;
    int n = 0;
    // One place is kept for the terminator. Skipped carriage returns take no room, and a line that
    // does not fit is continued by the next call.
    while (n < size - 1) {
        if (f.position >= f.entry->size)
            break;
        const int c = next_byte(f);
        if (c == '\r')
            continue;
        buffer[n++] = char(c);
        if (c == '\n')
            break;
    }
    buffer[n] = '\0';
    return buffer;
}

int file_unget_char(PakFile& f, int ch)
{
    if (f.disk)
        return f.disk->unget_char(ch);
    // Only the position moves: the next read returns the stored byte, whatever ch was.
    if (f.position > 0)
        --f.position;
    return ch;
}

int file_seek(PakFile& f, int32_t offset, int origin)
{
    if (f.disk)
        return f.disk->seek(offset, origin);
    // Added up in 64 bits so that it cannot overflow, then clamped: 20 past the end of a 100-byte
    // entry lands on 100 and still reports success.
    int64_t p = offset;
    if (origin == 1)
        p += f.position;
    else if (origin == 2)
        p += f.entry->size;
    f.position = int32_t(std::clamp<int64_t>(p, 0, f.entry->size));
    return 0;
}

int32_t file_tell(PakFile& f) { return f.disk ? f.disk->tell() : f.position; }

int file_at_end(PakFile& f)
{
    if (f.disk)
        return f.disk->at_end();
    return f.position >= f.entry->size ? 1 : 0;
}

} // namespace paklib
