/*
 * Turns a tree of layers and groups into the bytes of a layered document and saves them. write_psd
 * flattens the tree into records, asks unstorable whether the format's fields can hold them, lets
 * document build all bytes in memory, and then writes them through a temporary file. The sizes are
 * computed before the data they describe, so name_field_size, pixel_count, has_section and
 * layer_info_size must agree byte for byte with write_record and write_channels. A change to one
 * side needs the same change on the other, or the lengths no longer lead a reader to the next
 * part.
 */
#include "tovak/popcap/gui/PSDExport.h"

#include "tovak/File.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"

#include "sexy/MemoryImage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tovak::popcap {

namespace {

// The channel is a function-local static, so it is made at the first failure and shared by later
// ones.
const LogChannel& export_errors()
{
    static const LogChannel c("gui", 1, 0);
    return c;
}

// write_record stores the length of a name in one byte, so 255 is the longest that fits.
constexpr size_t max_name = 255;
constexpr char group_divider_name[] = "</Layer group>";

std::string stored_name(const std::string& name)
{
    const std::string n = name.empty() ? "Unnamed" : name;
    return n.size() > max_name ? n.substr(0, max_name) : n;
}

// Appends depth first, children in their stored order: a group "G" holding a and b gives divider,
// a, b, folder "G". An empty group still gives its two records, and a null node matches neither
// cast and adds nothing.
void flatten(const std::shared_ptr<BasePSDLayer>& node, std::vector<PSDLayerRecord>& out)
{
    if (auto* layer = dynamic_cast<const PSDLayer*>(node.get())) {
        PSDLayerRecord r;
        r.name = stored_name(layer->name());
        r.image = layer->image();
        r.x = layer->position().x();
        r.y = layer->position().y();
        r.visible = layer->is_visible();
        r.opacity = layer->opacity();
        out.push_back(std::move(r));
    } else if (auto* group = dynamic_cast<const PSDLayersGroup*>(node.get())) {
        // The divider comes before the children because records run bottom first, so the folder
        // record that bears the name ends up above them.
        PSDLayerRecord divider;
        divider.name = group_divider_name;
        divider.divider = true;
        out.push_back(std::move(divider));
        for (size_t i = 0; i < group->count(); ++i)
            flatten(group->child(i), out);
        PSDLayerRecord folder;
        folder.name = stored_name(group->name());
        folder.visible = group->is_visible();
        folder.folder = true;
        out.push_back(std::move(folder));
    }
}

class Bytes {
public:
    void u8(uint32_t v) { bytes_.push_back(uint8_t(v)); }
    // High byte first, as the format stores numbers. The casts in u8 drop the higher bits, so a
    // negative value passed as unsigned keeps its two's complement form: -1 becomes FF FF.
    void u16(uint32_t v)
    {
        u8(v >> 8);
        u8(v);
    }
    void u32(uint32_t v)
    {
        u16(v >> 16);
        u16(v);
    }
    void text(const char* s) { bytes_.insert(bytes_.end(), s, s + std::strlen(s)); }
    void zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }
    void append(const uint8_t* p, size_t n) { bytes_.insert(bytes_.end(), p, p + n); }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// A record without an image, or whose image has no bits, counts as 0 by 0. Dividers and folders
// thus get an empty rectangle and empty channels, and no later code reaches through their null
// image.
int32_t width_of(const PSDLayerRecord& r) { return r.image && r.image->GetBits() ? r.image->GetWidth() : 0; }
int32_t height_of(const PSDLayerRecord& r) { return r.image && r.image->GetBits() ? r.image->GetHeight() : 0; }
// The product is taken in 32 bits and could wrap. layer_info_size repeats it in 64 bits, and
// write_psd refuses such layers before the writers use this count.
uint32_t pixel_count(const PSDLayerRecord& r) { return uint32_t(width_of(r)) * uint32_t(height_of(r)); }

// The length byte and the characters, padded with zeros to a multiple of 4.
uint32_t name_field_size(const std::string& name) { return uint32_t(name.size() + 4) / 4 * 4; }
bool has_section(const PSDLayerRecord& r) { return r.folder || r.divider; }

// Writes the description of one layer; its pixels follow later from write_channels. Without the
// name field and the section block it takes 106 bytes, the constant that layer_info_size adds.
void write_record(Bytes& out, const PSDLayerRecord& r)
{
    const int32_t w = width_of(r), h = height_of(r);
    // The rectangle is stored as top, left, bottom, right, with the last two exclusive: y 10 and
    // height 20 give 10 and 30.
    out.u32(uint32_t(r.y));
    out.u32(uint32_t(r.x));
    out.u32(uint32_t(int64_t(r.y) + h)); // wraps as the stored 32 bits do
    out.u32(uint32_t(int64_t(r.x) + w));
    out.u16(4);
    // Channel -1 is the alpha, then red, green and blue. write_channels must send its planes in
    // this same order. Each length is the pixel count plus 2 for the compression word before the
    // plane.
    for (int id : {-1, 0, 1, 2}) {
        out.u16(uint32_t(id));
        out.u32(pixel_count(r) + 2);
    }
    out.text("8BIMnorm");
    out.u8(r.opacity);
    out.u8(0);                  // clipping
    out.u8(r.visible ? 8 : 10); // 2: hidden; 8: the 16 bit is meaningful
    out.u8(0);
    const uint32_t name_size = name_field_size(r.name);
    // Length of the rest of the record: 4 for the empty mask, 4 + 40 for the blending ranges, the
    // name field, and 16 for the section block (8 of text, two 32-bit words).
    out.u32(48 + name_size + (has_section(r) ? 16 : 0));
    out.u32(0); // layer mask
    out.u32(40);
    for (int i = 0; i < 10; ++i)
        out.u32(0x0000FFFF);
    out.u8(uint32_t(r.name.size()));
    out.append(reinterpret_cast<const uint8_t*>(r.name.data()), r.name.size());
    // For the name "ab" the field is (2 + 4) / 4 * 4 = 4 bytes: the length, two characters and one
    // zero. A name of 3 fills its 4 bytes, and one of 4 takes 8.
    out.zeros(name_size - 1 - r.name.size());
    if (has_section(r)) {
        out.text("8BIMlsct");
        out.u32(4);
        out.u32(r.folder ? 2 : 3); // closed folder; bounding section divider
    }
}

void write_channels(Bytes& out, const PSDLayerRecord& r)
{
    const uint32_t n = pixel_count(r);
    const uint32_t* bits = n ? r.image->GetBits() : nullptr;
    std::vector<uint8_t> plane(n);
    // The pixels are 0xAARRGGBB, so these shifts give alpha, red, green and blue. Each plane
    // starts with compression 0, raw bytes. An empty record still writes its four compression
    // words, the 8 bytes counted in layer_info_size.
    for (int shift : {24, 16, 8, 0}) {
        out.u16(0);
        for (uint32_t i = 0; i < n; ++i)
            plane[i] = uint8_t(bits[i] >> shift);
        out.append(plane.data(), n);
    }
}

// Red, green, blue and alpha planes of the canvas: white, with the visible records' images blended
// on in order, each pixel by its own alpha.
void write_merged(Bytes& out, int32_t width, int32_t height, const std::vector<PSDLayerRecord>& records)
{
    const size_t w = size_t(std::max(width, 0)), h = size_t(std::max(height, 0));
    std::vector<uint8_t> planes[3];
    for (auto& p : planes)
        p.assign(w * h, 255);
    for (const PSDLayerRecord& r : records) {
        if (!r.visible || pixel_count(r) == 0)
            continue;
        const int32_t iw = width_of(r), ih = height_of(r);
        const uint32_t* bits = r.image->GetBits();
        for (int32_t y = 0; y < ih; ++y) {
            // Taken in 64 bits, so that a position near the end of the int32_t range cannot
            // overflow. Rows and columns off the canvas are skipped, while the layer's own record
            // keeps them.
            const int64_t cy = int64_t(r.y) + y;
            if (cy < 0 || cy >= int64_t(h))
                continue;
            for (int32_t x = 0; x < iw; ++x) {
                const int64_t cx = int64_t(r.x) + x;
                if (cx < 0 || cx >= int64_t(w))
                    continue;
                const uint32_t p = bits[size_t(y) * size_t(iw) + size_t(x)];
                const float a = float(p >> 24) / 255.0f;
                const size_t at = size_t(cy) * w + size_t(cx);
                for (int c = 0; c < 3; ++c) {
                    // Shifts 16, 8 and 0 pick red, green and blue. With colour 200 and alpha 128
                    // over white, the shares are 100 and 127, so 227 is stored.
                    const float colour = float((p >> (16 - 8 * c)) & 0xFF);
                    // Each rounded share is at most 255 together, but a rounding may add one.
                    const int v = int(colour * a + 0.5f) + int(float(planes[c][at]) * (1 - a) + 0.5f);
                    planes[c][at] = uint8_t(std::min(v, 255));
                }
            }
        }
    }
    // One compression word serves all the planes here, unlike in write_channels, where each plane
    // has its own.
    out.u16(0);
    for (auto& p : planes)
        out.append(p.data(), p.size());
    std::vector<uint8_t> alpha(w * h, 255);
    out.append(alpha.data(), alpha.size());
}

// The length of the layer information; more than its 32-bit field holds (with the 8 bytes of the
// section's own length word) when the layers are too large for the format.
uint64_t layer_info_size(const std::vector<PSDLayerRecord>& records)
{
    // Starts with the 2 bytes of the layer count. Each record adds 106 fixed bytes and its name
    // field, then 8 for four compression words and 4 bytes per pixel.
    uint64_t info = 2;
    for (const PSDLayerRecord& r : records)
        info += 106 + name_field_size(r.name) + 8 + uint64_t(width_of(r)) * uint64_t(height_of(r)) * 4 +
                (has_section(r) ? 16 : 0);
    return info;
}

// Why the document cannot hold the records on that canvas; null when it can.
const char* unstorable(int32_t width, int32_t height, const std::vector<PSDLayerRecord>& records)
{
    if (width < 0 || height < 0)
        return "a negative canvas size";
    if (records.size() > 32767) // the count is stored negated in 16 bits
        return "more than 32767 layers";
    if (layer_info_size(records) > UINT32_MAX - 8)
        return "layers larger than the format's 4 GB";
    return nullptr;
}

// Expects records that unstorable has accepted, since the count and the lengths are narrowed here
// without another check.
std::vector<uint8_t> document(int32_t width, int32_t height, const std::vector<PSDLayerRecord>& records)
{
    Bytes out;
    out.text("8BPS");
    out.u16(1);
    out.zeros(6);
    out.u16(4);
    out.u32(uint32_t(height));
    out.u32(uint32_t(width));
    out.u16(8);
    out.u16(3); // RGB
    out.u32(0); // colour mode data
    // The resource section is one block of 28 bytes: signature 4, id 2, name 2, length 4 and the
    // data 16, which is two times 4 + 2 + 2.
    out.u32(28);
    out.text("8BIM");
    out.u16(1005); // resolution information
    out.u16(0);    // empty name, padded
    out.u32(16);
    for (int i = 0; i < 2; ++i) {
        out.u32(0x0047FFB8); // 71.999 pixels per inch as 16.16
        out.u16(1);
        out.u16(2);
    }
    const uint32_t info = uint32_t(layer_info_size(records));
    // The section covers the length word of the layer information, the information itself and the
    // global mask word, hence 8 more.
    out.u32(info + 8);
    out.u32(info);
    // Negative: the first alpha channel holds the merged image's transparency.
    out.u16(uint32_t(-int32_t(records.size())));
    // The descriptions of all layers come before the pixels of any. Both loops must run in the
    // same order, because a reader matches pixels to layers by their sequence.
    for (const PSDLayerRecord& r : records)
        write_record(out, r);
    for (const PSDLayerRecord& r : records)
        write_channels(out, r);
    out.u32(0); // global layer mask
    write_merged(out, width, height, records);
    return out.bytes();
}

} // namespace

void PSDLayersGroup::add_child(std::shared_ptr<BasePSDLayer> child) { children_.push_back(std::move(child)); }

void PSDLayersGroup::add_child_first(std::shared_ptr<BasePSDLayer> child)
{
    children_.insert(children_.begin(), std::move(child));
}

std::vector<PSDLayerRecord> flatten_psd_layers(const std::vector<std::shared_ptr<BasePSDLayer>>& roots)
{
    std::vector<PSDLayerRecord> records;
    for (const auto& root : roots)
        flatten(root, records);
    return records;
}

bool write_psd(int32_t width, int32_t height, const std::vector<std::shared_ptr<BasePSDLayer>>& roots,
               const std::string& path)
{
    const std::vector<PSDLayerRecord> records = flatten_psd_layers(roots);
    if (records.empty())
        return true;
    if (const char* why = unstorable(width, height, records)) {
        if (auto s = export_errors().stream())
            s << "cannot store the layered image " << path << ": " << why << std::endl;
        return false;
    }
    const std::vector<uint8_t> bytes = document(width, height, records);
    // Written beside the file and renamed into place: a failed write keeps the previous export.
    size_t written = 0;
    // Set inside the callback, like written, so that the code after it can tell a file that did
    // not open from one that was not written whole.
    bool opened = true;
    const bool saved = write_file_atomically(path, [&](const std::string& temp) {
        File file;
        if (!file.open(temp, file_write | file_create | file_binary)) {
            opened = false;
            return false;
        }
        while (written < bytes.size()) {
            // write takes a 32-bit count, so larger documents go in pieces of at most 1 GiB.
            const uint32_t chunk = uint32_t(std::min<size_t>(bytes.size() - written, 1u << 30));
            const uint32_t n = file.write(bytes.data() + written, chunk);
            // A write that takes nothing ends the loop, which would otherwise never finish; the
            // size comparison below then reports the failure.
            if (n == 0)
                break;
            written += n;
        }
        // close comes first in the condition, so the file is closed after a short write too. If
        // only the close fails, the message below can name the full number of bytes.
        return file.close() && written == bytes.size();
    });
    if (saved)
        return true;
    if (!opened) {
        if (auto s = export_errors().stream())
            s << "cannot open the layered image " << path << std::endl;
        return false;
    }
    if (auto s = export_errors().stream())
        s << "cannot write the layered image " << path << " (" << written << " of " << bytes.size() << " bytes)"
          << std::endl;
    return false;
}

} // namespace tovak::popcap
