/*
 * Turns the bytes of an archive into entries with absolute data offsets. A single pass over the
 * records undoes the XOR as it goes and gives each entry a start relative to the data area; once
 * the end of the directory is known, the total is checked and the starts are shifted. A failure in
 * the middle of the pass leaves the records read so far in the result, so the return value decides
 * whether it may be used.
 */
#include "paklib/PakDirectory.h"

#include "paklib/PakFormat.h"

namespace paklib {

bool read_pak_directory(const uint8_t* data, size_t size, PakDirectory& out, std::string& error)
{
    using namespace format;
    out = PakDirectory();
    if (size > size_t(max_archive_size)) {
        error = "larger than 2 GiB";
        return false;
    }
    if (size < header_size) {
        error = "too short for a header (" + std::to_string(size) + " bytes)";
        return false;
    }
    const uint32_t m = read_u32_le(data);
    if (m != magic && m != scrambled_word(magic)) {
        error = "not a pak archive (wrong magic)";
        return false;
    }
    uint32_t version = read_u32_le(data + 4);
    // Folded to its plain value first: a scrambled 0 reads as 0xF7F7F7F7, which the test below
    // would refuse as unknown.
    if (version == scrambled_word(version_scrambled))
        version = version_scrambled;
    if (version > version_plain) {
        error = "unknown version " + std::to_string(version);
        return false;
    }
    out.scrambled = version != version_plain;
    const uint8_t key = out.scrambled ? scramble_byte : 0;

    uint8_t fixed[8];
    auto get = [&](size_t at, size_t n, uint8_t* to) {
        for (size_t i = 0; i < n; ++i)
            to[i] = data[at + i] ^ key;
    };

    size_t pos = header_size;
    int64_t data_size = 0;
    while (pos < size) {
        const uint8_t flags = data[pos] ^ key;
        ++pos;
        if (flags & end_of_directory)
            break;
        if (size - pos < 1) {
            error = "directory record cut short at offset " + std::to_string(pos - 1);
            return false;
        }
        const size_t n = uint8_t(data[pos] ^ key);
        ++pos;
        // The 12 bytes are the size and the file time. Here pos is at most size and n at most 255,
        // so neither side can wrap.
        if (size - pos < n + 12) {
            error = "directory record cut short at offset " + std::to_string(pos - 2);
            return false;
        }
        PakDirectoryEntry e;
        e.name.resize(n);
        get(pos, n, reinterpret_cast<uint8_t*>(e.name.data()));
        pos += n;
        get(pos, 4, fixed);
        e.size = int32_t(read_u32_le(fixed));
        pos += 4;
        get(pos, 8, fixed);
        e.file_time = read_u64_le(fixed);
        pos += 8;
        if (e.size < 0) {
            error = "entry '" + e.name + "' has a negative size";
            return false;
        }
        e.start = int32_t(data_size); // made absolute below
        data_size += e.size;
        // Checked after each entry, so the next start still fits in 32 bits.
        if (data_size > max_archive_size) {
            error = "entry sizes add up to more than 2 GiB";
            return false;
        }
        out.entries.push_back(std::move(e));
    }
    out.directory_end = pos;
    // The entries lie back to back, so this one comparison bounds them all.
    if (int64_t(size - pos) < data_size) {
        error = "entry data runs past the end (" + std::to_string(pos + data_size) + " bytes needed, " +
                std::to_string(size) + " present)";
        out.entries.clear();
        return false;
    }
    // With pos 40, entries of 100 and 50 bytes had starts 0 and 100 and now get 40 and 140.
    for (auto& e : out.entries)
        e.start = int32_t(e.start + int64_t(pos));
    return true;
}

} // namespace paklib
