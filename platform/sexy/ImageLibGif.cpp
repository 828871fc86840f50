// GIF: the first frame, placed on the logical screen (transparent around it). The graphic control
// extension before the frame gives its transparent index; those pixels become 0 (transparent
// black). The frame's data blocks must be complete, the trailer may be missing.
#include "sexy/ImageLib.h"
#include "sexy/ImageLib_local.h"

#include <cstring>
#include <new>
#include <vector>

namespace ImageLib {

namespace {

constexpr int MAX_CODES = 4096;

// The frame's data sub-blocks joined; false when the terminator is missing.
bool read_sub_blocks(ByteReader& in, std::vector<uint8_t>* out)
{
    for (;;) {
        uint8_t n = 0;
        if (!in.read_u8(n))
            return false;
        if (n == 0)
            return true;
        if (in.Remaining() < n)
            return false;
        if (out)
            out->insert(out->end(), in.Here(), in.Here() + n);
        in.Skip(n);
    }
}

// Decodes the LZW stream into exactly count colour indices; false on a bad code or short data.
bool decode_lzw(const std::vector<uint8_t>& data, int minCodeSize, uint8_t* out, size_t count)
{
    const int clear = 1 << minCodeSize, end = clear + 1;
    uint16_t prefix[MAX_CODES];
    uint8_t suffix[MAX_CODES];
    uint8_t stack[MAX_CODES + 1];
    for (int i = 0; i < clear; ++i) {
        prefix[i] = 0;
        suffix[i] = static_cast<uint8_t>(i);
    }
    int codeSize = minCodeSize + 1, next = clear + 2, old = -1;
    uint8_t first = 0;
    size_t written = 0, bitPos = 0;
    const size_t totalBits = data.size() * 8;
    while (written < count) {
        if (totalBits - bitPos < static_cast<size_t>(codeSize))
            return false;
        int code = 0;
        for (int i = 0; i < codeSize; ++i, ++bitPos)
            code |= ((data[bitPos >> 3] >> (bitPos & 7)) & 1) << i;
        if (code == clear) {
            codeSize = minCodeSize + 1;
            next = clear + 2;
            old = -1;
            continue;
        }
        if (code == end)
            return false; // ended before the frame was full
        if (old < 0) {
            if (code >= clear)
                return false;
            first = static_cast<uint8_t>(code);
            out[written++] = first;
            old = code;
            continue;
        }
        if (code > next || (code == next && next >= MAX_CODES))
            return false;
        int in = code, depth = 0;
        if (code == next) { // the string about to be defined: the previous one plus its first byte
            stack[depth++] = first;
            code = old;
        }
        while (code > end) {
            stack[depth++] = suffix[code];
            code = prefix[code];
        }
        first = suffix[code];
        stack[depth++] = first;
        while (depth > 0 && written < count)
            out[written++] = stack[--depth];
        if (next < MAX_CODES) {
            prefix[next] = static_cast<uint16_t>(old);
            suffix[next] = first;
            ++next;
            if (next == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        old = in;
    }
    return true;
}

// The rows of an interlaced frame in the order they are stored.
std::vector<int> row_order(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    static const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass])
            rows.push_back(y);
    return rows;
}

} // namespace

std::unique_ptr<Image> decode_gif(const uint8_t* data, size_t size)
{
    if (!data || size < 6 || (std::memcmp(data, "GIF87a", 6) != 0 && std::memcmp(data, "GIF89a", 6) != 0))
        return nullptr;
    ByteReader in(data, size);
    in.Skip(6);
    uint16_t screenW = 0, screenH = 0;
    uint8_t flags = 0, background = 0, aspect = 0;
    if (!in.read_u16_le(screenW) || !in.read_u16_le(screenH) || !in.read_u8(flags) || !in.read_u8(background) ||
        !in.read_u8(aspect))
        return nullptr;
    uint32_t globalTable[256] = {};
    int globalCount = 0;
    auto read_table = [&in](uint32_t* table, int count) {
        if (in.Remaining() < static_cast<size_t>(count) * 3)
            return false;
        const uint8_t* p = in.Here();
        for (int i = 0; i < count; ++i, p += 3)
            table[i] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        return in.Skip(static_cast<size_t>(count) * 3);
    };
    if (flags & 0x80) {
        globalCount = 2 << (flags & 7);
        if (!read_table(globalTable, globalCount))
            return nullptr;
    }
    int transparent = -1;
    for (;;) {
        uint8_t block = 0;
        if (!in.read_u8(block))
            return nullptr;
        if (block == 0x21) {
            uint8_t label = 0;
            if (!in.read_u8(label))
                return nullptr;
            if (label == 0xF9 && in.Remaining() >= 5 && in.Here()[0] >= 4) {
                const uint8_t* p = in.Here();
                transparent = (p[1] & 1) ? p[4] : -1;
            }
            if (!read_sub_blocks(in, nullptr))
                return nullptr;
            continue;
        }
        if (block != 0x2C)
            return nullptr; // the trailer or garbage before any frame
        break;
    }
    uint16_t left = 0, top = 0, frameW = 0, frameH = 0;
    uint8_t frameFlags = 0, minCodeSize = 0;
    if (!in.read_u16_le(left) || !in.read_u16_le(top) || !in.read_u16_le(frameW) || !in.read_u16_le(frameH) ||
        !in.read_u8(frameFlags))
        return nullptr;
    if (screenW == 0 || screenH == 0) { // a broken screen descriptor: the frame alone
        screenW = frameW;
        screenH = frameH;
        left = top = 0;
    }
    // The screen outside the frame costs no data, so only the general bound limits it.
    if (!DataCanHold(screenW, screenH, size) || !SizeAllowed(frameW, frameH))
        return nullptr;
    uint32_t localTable[256] = {};
    const uint32_t* table = globalTable;
    int tableCount = globalCount;
    if (frameFlags & 0x80) {
        tableCount = 2 << (frameFlags & 7);
        if (!read_table(localTable, tableCount))
            return nullptr;
        table = localTable;
    }
    if (tableCount == 0 || !in.read_u8(minCodeSize) || minCodeSize < 2 || minCodeSize > 8)
        return nullptr;
    std::vector<uint8_t> lzw;
    if (!read_sub_blocks(in, &lzw))
        return nullptr;
    // Each code takes at least minCodeSize + 1 bits and gives at most MAX_CODES pixels, so data
    // too short for the frame is refused before the frame is allocated.
    size_t count = static_cast<size_t>(frameW) * frameH;
    size_t maxCodes = lzw.size() * 8 / (minCodeSize + 1u);
    if (maxCodes == 0 || count / MAX_CODES > maxCodes)
        return nullptr;
    std::unique_ptr<uint8_t[]> indices(new (std::nothrow) uint8_t[count]);
    if (!indices || !decode_lzw(lzw, minCodeSize, indices.get(), count))
        return nullptr;
    auto image = NewImage(screenW, screenH);
    if (!image)
        return nullptr;
    std::vector<int> rows = row_order(frameH, (frameFlags & 0x40) != 0);
    for (int r = 0; r < frameH; ++r) {
        int y = top + rows[static_cast<size_t>(r)];
        if (y >= screenH)
            continue;
        const uint8_t* src = indices.get() + static_cast<size_t>(r) * frameW;
        uint32_t* dst = image->mBits + static_cast<size_t>(y) * screenW;
        for (int x = 0; x < frameW && left + x < screenW; ++x) {
            int index = src[x];
            // An index past the table shows black, as an unset entry would.
            dst[left + x] = index == transparent ? 0u : index < tableCount ? table[index] : 0xFF000000u;
        }
    }
    return image;
}

} // namespace ImageLib
