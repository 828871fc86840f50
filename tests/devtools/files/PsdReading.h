/*
 * Turns the bytes of an exported document into records and a composite that tests can compare
 * pixel by pixel. read_document walks the text once from front to back with a single position,
 * taking its multi-byte numbers through be, which throws when the text ends too soon. The layer
 * records come first and their pixels after the last record, so the channel lists gathered in the
 * first pass drive the second. Only uncompressed pixels are unpacked; others are stepped over by
 * their stored length.
 */
#pragma once
// A small reader of the layered documents the scene export writes: the header, the layer records
// (name, box, flags, section kind) and the composite image.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace psdtest {

struct Record {
    std::string name;
    // The box in document coordinates, signed since a layer may start left of or above the canvas.
    // Right and bottom are exclusive: a layer 4 wide at 8 has right 12.
    int32_t top = 0, left = 0, bottom = 0, right = 0;
    bool hidden = false;
    uint8_t opacity = 255;
    int section = 0;            // 0 a layer, 1 or 2 a folder, 3 a group's end
    std::vector<uint32_t> argb; // the pixels, from the four channels
};

struct Document {
    // Stays false when the text is shorter than the header or does not start with the signature.
    // The other fields then keep their defaults.
    bool good = false;
    int32_t width = 0, height = 0;
    std::vector<Record> records;     // in file order (the lowest first)
    std::vector<uint32_t> composite; // ARGB, opaque
};

// Reads n bytes, the highest first, as the format stores its numbers: 00 00 05 00 gives 1280. More
// than four bytes would push the first ones out of the result. Reading past the end throws from
// at().
inline uint32_t be(const std::string& b, size_t at, int n)
{
    uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | uint8_t(b.at(at + i));
    return v;
}

inline Document read_document(const std::string& b)
{
    Document d;
    if (b.size() < 26 || b.compare(0, 4, "8BPS") != 0)
        return d;
    d.height = int32_t(be(b, 14, 4));
    d.width = int32_t(be(b, 18, 4));
    size_t at = 26;
    at += 4 + be(b, at, 4); // colour mode data
    at += 4 + be(b, at, 4); // image resources
    // Worked out while the position still stands on the length field. An empty section gives an
    // end equal to the position after that field, and the layers are skipped.
    const size_t layer_mask_end = at + 4 + be(b, at, 4);
    at += 4;
    if (at < layer_mask_end) {
        at += 4; // the layer info length
        int16_t count = int16_t(be(b, at, 2));
        at += 2;
        // The format uses a negative count to say that the composite's first extra channel is its
        // transparency. The number of layers is the value without its sign.
        if (count < 0)
            count = int16_t(-count);
        std::vector<std::vector<std::pair<int16_t, uint32_t>>> channels(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            Record r;
            r.top = int32_t(be(b, at, 4)), r.left = int32_t(be(b, at + 4, 4));
            r.bottom = int32_t(be(b, at + 8, 4)), r.right = int32_t(be(b, at + 12, 4));
            at += 16;
            const int n = int(be(b, at, 2));
            at += 2;
            for (int c = 0; c < n; ++c, at += 6)
                channels[size_t(i)].push_back({int16_t(be(b, at, 2)), be(b, at + 2, 4)});
            at += 8; // signature and blend mode
            r.opacity = uint8_t(b.at(at));
            r.hidden = (uint8_t(b.at(at + 2)) & 2) != 0;
            at += 4;
            const size_t extra_end = at + 4 + be(b, at, 4);
            at += 4;
            at += 4 + be(b, at, 4); // mask data
            at += 4 + be(b, at, 4); // blending ranges
            const size_t name_length = uint8_t(b.at(at));
            r.name = b.substr(at + 1, name_length);
            // The name is stored with a length byte in front and padded to a multiple of four:
            // "key" takes 4 bytes, "coin" takes 8.
            at += (name_length + 1 + 3) / 4 * 4;
            while (at + 12 <= extra_end) {
                const std::string key = b.substr(at + 4, 4);
                const size_t length = be(b, at + 8, 4);
                if (key == "lsct")
                    r.section = int(be(b, at + 12, 4));
                // A tagged block is a signature, a key and a length of four bytes each, then data
                // rounded up to an even size: a length of 5 moves on by 12 + 6.
                at += 12 + (length + 1) / 2 * 2;
            }
            // Set from the stored length, so bytes left over after the last tagged block do not
            // shift the next record.
            at = extra_end;
            d.records.push_back(r);
        }
        for (int i = 0; i < count; ++i) {
            Record& r = d.records[size_t(i)];
            const size_t w = size_t(std::max(0, r.right - r.left)), h = size_t(std::max(0, r.bottom - r.top));
            r.argb.assign(w * h, 0);
            for (const auto& [id, length] : channels[size_t(i)]) {
                const size_t start = at;
                const uint32_t compression = be(b, at, 2);
                if (compression == 0 && w * h > 0) {
                    // Channel -1 is alpha, 0 red and 1 green; what remains goes into the low byte
                    // as blue.
                    const int shift = id == -1 ? 24 : id == 0 ? 16 : id == 1 ? 8 : 0;
                    for (size_t p = 0; p < w * h; ++p)
                        r.argb[p] |= uint32_t(uint8_t(b.at(at + 2 + p))) << shift;
                }
                // The stored length counts the two compression bytes too, so the next channel is
                // reached even when this one was not unpacked.
                at = start + length;
            }
        }
    }
    at = layer_mask_end;
    // The composite is taken only when stored raw. Otherwise it stays empty, which a test sees
    // from its size.
    if (at + 2 <= b.size() && be(b, at, 2) == 0) {
        const size_t plane = size_t(d.width) * size_t(d.height);
        at += 2;
        if (at + plane * 3 <= b.size()) {
            d.composite.assign(plane, 0xFF000000u);
            // The planes follow one another whole, red first, with shifts of 16, 8 and 0.
            for (int c = 0; c < 3; ++c)
                for (size_t p = 0; p < plane; ++p)
                    d.composite[p] |= uint32_t(uint8_t(b[at + size_t(c) * plane + p])) << (16 - 8 * c);
        }
    }
    d.good = true;
    return d;
}

} // namespace psdtest
