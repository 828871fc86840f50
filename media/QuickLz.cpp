/*
 * Packs a byte array into one framed block and unpacks it again. Packing reserves room for the
 * header, compresses straight behind it, falls back to a plain copy when the body outgrows the
 * input, and writes the header last, since the total is known only then. Unpacking checks the
 * header's sizes first, then copies the stored bytes or replays the tokens. A token is a byte with
 * two 4-bit lengths, the rest of the literal length, the literals, a 2-byte offset and the rest of
 * the match length.
 */
#include "media/QuickLz.h"

#include <cstring>

#include "win32/LittleEndian.h"

namespace Sexy {

namespace {

constexpr uint8_t FLAG_COMPRESSED = 1;
constexpr uint8_t FLAG_LONG_HEADER = 2;
constexpr uint8_t FLAG_LEVEL_1 = 4;
constexpr uint8_t FLAG_ALWAYS = 64;
// Covers bit 6 and the two level bits only, so the header test accepts stored and compressed,
// short and long alike: 0x47 & 0x4C is 0x44, the value expected.
constexpr uint8_t FLAG_MASK = FLAG_ALWAYS | (3 << 2);

constexpr size_t SHORT_LIMIT = 216;
constexpr int HASH_BITS = 12;
constexpr size_t MIN_MATCH = 4;
// The largest distance the token's two offset bytes can hold.
constexpr size_t MAX_OFFSET = 65535;

size_t header_size(size_t length) { return length < SHORT_LIMIT ? 3 : 9; }

void write_header(uint8_t* d, bool compressed, size_t length, size_t total)
{
    bool long_header = length >= SHORT_LIMIT;
    d[0] = FLAG_ALWAYS | FLAG_LEVEL_1 | (long_header ? FLAG_LONG_HEADER : 0) | (compressed ? FLAG_COMPRESSED : 0);
    if (long_header) {
        win32::write_u32_le(d + 1, static_cast<uint32_t>(total));
        win32::write_u32_le(d + 5, static_cast<uint32_t>(length));
    } else {
        d[1] = static_cast<uint8_t>(total);
        d[2] = static_cast<uint8_t>(length);
    }
}

uint32_t hash4(const uint8_t* p)
{
    // Needs four readable bytes at p. The product wraps at 32 bits and its top 12 bits become an
    // index from 0 to 4095.
    const uint32_t v = win32::read_u32_le(p);
    return (v * 2654435761u) >> (32 - HASH_BITS);
}

// Appends to a bounded output; a write past the limit marks it full and writes nothing.
struct Out {
    uint8_t* p;
    uint8_t* limit;
    bool full = false;
    void byte(uint8_t b)
    {
        if (p >= limit) {
            full = true;
            return;
        }
        *p++ = b;
    }
    void bytes(const uint8_t* s, size_t n)
    {
        // Compares with the room left instead of advancing p first, so no pointer beyond the
        // buffer is formed.
        if (static_cast<size_t>(limit - p) < n) {
            full = true;
            return;
        }
        std::memcpy(p, s, n);
        p += n;
    }
    void extended(size_t n) // the part of a length from 15 on
    {
        // The closing byte below 255 tells the reader to stop, so it is written even when it is 0:
        // 300 becomes 255, 45 and 255 becomes 255, 0.
        for (; n >= 255 && !full; n -= 255)
            byte(255);
        byte(static_cast<uint8_t>(n));
    }
};

// One token: the literals, then (unless last) a back reference of match bytes at offset.
void token(Out& out, const uint8_t* literals, size_t count, size_t offset, size_t match, bool last)
{
    // Matches are stored less their minimum of 4: 3 literals and a match of 10 give the byte 0x36.
    // A nibble of 15 announces continuation bytes, so a length of exactly 15 needs a following 0.
    size_t m = last ? 0 : match - MIN_MATCH;
    out.byte(static_cast<uint8_t>((count < 15 ? count : 15) << 4 | (m < 15 ? m : 15)));
    if (count >= 15)
        out.extended(count - 15);
    out.bytes(literals, count);
    if (last)
        return;
    out.byte(static_cast<uint8_t>(offset));
    out.byte(static_cast<uint8_t>(offset >> 8));
    if (m >= 15)
        out.extended(m - 15);
}

// The compressed body, or 0 when it would not be shorter than the limit.
size_t compress_body(const uint8_t* src, size_t n, uint8_t* dst, size_t limit, uint32_t* table)
{
    // Positions left by an earlier call refer to another input; clearing them makes the result
    // depend on this input alone.
    std::memset(table, 0, sizeof(uint32_t) << HASH_BITS);
    Out out{dst, dst + limit};
    size_t anchor = 0, i = 0;
    while (n >= MIN_MATCH && i + MIN_MATCH <= n && !out.full) {
        uint32_t h = hash4(src + i);
        size_t candidate = table[h];
        table[h] = static_cast<uint32_t>(i + 1); // 0 means empty
        // Different bytes can share a hash, so the four bytes are compared before a match is
        // accepted.
        if (candidate == 0 || i - (candidate - 1) > MAX_OFFSET ||
            std::memcmp(src + candidate - 1, src + i, MIN_MATCH) != 0) {
            ++i;
            continue;
        }
        size_t from = candidate - 1;
        size_t len = MIN_MATCH;
        // The match may run into the bytes it produces: for eight equal bytes, position 1 matches
        // position 0 with offset 1 and length 7.
        while (i + len < n && src[from + len] == src[i + len])
            ++len;
        token(out, src + anchor, i - anchor, i - from, len, false);
        i += len;
        anchor = i;
    }
    // Written even with no literals left, because the decoder expects a token without a back
    // reference at the end.
    token(out, src + anchor, n - anchor, 0, 0, true);
    return out.full ? 0 : static_cast<size_t>(out.p - dst);
}

// Reads a length continued in 255-bytes; false past the end or beyond max.
bool read_extended(const uint8_t*& p, const uint8_t* end, size_t& value, size_t max)
{
    // The caller passes value already at 15, so bytes 255, 30 yield 300. Testing max after each
    // byte also keeps the sum from overflowing.
    for (;;) {
        if (p >= end)
            return false;
        uint8_t b = *p++;
        value += b;
        if (value > max)
            return false;
        if (b != 255)
            return true;
    }
}

bool decompress_body(const uint8_t* p, const uint8_t* end, uint8_t* dst, size_t n)
{
    // Throughout the loop o <= n and p <= end hold, so the differences n - o and end - p used in
    // the checks cannot wrap.
    size_t o = 0;
    while (p < end) {
        uint8_t t = *p++;
        size_t count = t >> 4;
        if (count == 15 && !read_extended(p, end, count, n - o))
            return false;
        if (count > n - o || count > static_cast<size_t>(end - p))
            return false;
        std::memcpy(dst + o, p, count);
        p += count;
        o += count;
        // The end is recognised by the output being complete, not by a mark in the token; bytes
        // left over after it count as damage.
        if (o == n)
            return p == end; // the last token carries literals only
        if (end - p < 2)
            return false;
        size_t offset = win32::read_u16_le(p);
        p += 2;
        size_t match = (t & 15);
        if (match == 15 && !read_extended(p, end, match, n))
            return false;
        match += MIN_MATCH;
        // An offset of 0 would copy a byte onto itself, and one above o would read before the
        // start of the output.
        if (offset == 0 || offset > o || match > n - o)
            return false;
        for (size_t k = 0; k < match; ++k, ++o) // byte by byte: references may overlap
            dst[o] = dst[o - offset];
    }
    return o == n;
}

} // namespace

// The 4096 entries stay uninitialised here; compress_body clears them on each run.
QuickLzState::QuickLzState() : table(new uint32_t[size_t(1) << HASH_BITS]) {}

uint32_t quicklz_pack(const void* source, void* destination, size_t length, QuickLzState& state)
{
    if (length == 0 || length > QUICKLZ_MAX_INPUT)
        return 0;
    auto* src = static_cast<const uint8_t*>(source);
    auto* dst = static_cast<uint8_t*>(destination);
    size_t head = header_size(length);
    // With the input's length as limit, the body cannot outgrow the input. Three bytes would need
    // a token byte plus three literals, so they are stored, 6 bytes in total with the header.
    size_t body = compress_body(src, length, dst + head, length, state.table.get());
    bool compressed = body != 0;
    if (!compressed) {
        std::memcpy(dst + head, src, length);
        body = length;
    }
    write_header(dst, compressed, length, head + body);
    return static_cast<uint32_t>(head + body);
}

bool quicklz_sizes(const void* source, size_t available, uint32_t& packed, uint32_t& unpacked)
{
    auto* s = static_cast<const uint8_t*>(source);
    if (available < 3 || (s[0] & FLAG_MASK) != (FLAG_ALWAYS | FLAG_LEVEL_1))
        return false;
    if (s[0] & FLAG_LONG_HEADER) {
        if (available < 9)
            return false;
        packed = win32::read_u32_le(s + 1);
        unpacked = win32::read_u32_le(s + 5);
        return packed >= 9;
    }
    packed = s[1];
    unpacked = s[2];
    return packed >= 3;
}

uint32_t quicklz_unpack(const void* source, size_t source_size, void* destination, size_t capacity, QuickLzState&)
{
    uint32_t packed = 0, unpacked = 0;
    if (!quicklz_sizes(source, source_size, packed, unpacked) || packed > source_size || unpacked > capacity ||
        unpacked == 0)
        return 0;
    auto* s = static_cast<const uint8_t*>(source);
    size_t head = (s[0] & FLAG_LONG_HEADER) ? 9 : 3;
    auto* dst = static_cast<uint8_t*>(destination);
    if (!(s[0] & FLAG_COMPRESSED)) {
        // A stored block has no tokens to check it by, so its two sizes must agree exactly.
        if (packed - head != unpacked)
            return 0;
        std::memcpy(dst, s + head, unpacked);
        return unpacked;
    }
    return decompress_body(s + head, s + packed, dst, unpacked) ? unpacked : 0;
}

} // namespace Sexy
