#pragma once
// Image names and image link files. An image link (".ilnk") stands in for a picture: it names an
// atlas texture and a rectangle of it. Text lines, CR LF (LF alone is accepted too), of which the
// first 1024 bytes are read:
//   rect=x,y,width,height     the region of the texture (exactly four integers)
//   dimensions=width,height   the size the image reports (exactly two; else the rect's size)
//   texture=path              the texture, relative to the link's folder; "..\" climbs a folder
// Any other line is ignored; a later valid line replaces an earlier one of the same key.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Sexy {
class Image;
class MemoryImage;
} // namespace Sexy

namespace tovak::popcap {

struct ImageLinkFile {
    static constexpr size_t max_bytes = 1024;

    int32_t rect[4] = {0, 0, 0, 0}; // x, y, width, height
    bool rect_given = false;
    int32_t dimensions[2] = {0, 0};
    bool dimensions_given = false;
    std::string texture;

    // Reads the lines of a link file's bytes (only the first max_bytes count).
    void parse(const char* bytes, size_t size);
    // The sub-image of the texture that the record describes: without a rect the whole texture,
    // without dimensions the rect's size. The region and the size are bounded by the texture, so
    // the image never claims more pixels than its atlas holds.
    std::shared_ptr<Sexy::MemoryImage> sub_image(const std::shared_ptr<Sexy::Image>& texture) const;
};

// The link file of an image name: everything from the name's last "." removed, ".ilnk" appended.
std::string image_link_path(const std::string& name);

// The colour file and the separate alpha file of an image name, each empty when none exists:
// a name without extension takes the first of ".webp", ".png", ".jpg", ".gif", ".tga" that exists,
// a name with one of them only that file. The alpha file is folder + "_" + file name, else
// base + "_", found by the same rules.
std::pair<std::string, std::string> resolve_image_files(const std::string& name, bool want_alpha);

// The sub-image of the link's texture; empty when the name has no usable link. A link that leads
// back to itself (directly or through other links) or whose texture climbs out of the link's
// first folder is refused.
std::shared_ptr<Sexy::MemoryImage> load_image_link(const std::string& name);

} // namespace tovak::popcap
