#pragma once
// Layered image export: a small tree of image layers and layer groups, written as a layered
// Photoshop document (version 1, 8-bit RGB with transparency, named layers, visibility, opacity and
// layer groups) that image editors open with every layer in place.
#include "tovak/Point2.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class MemoryImage;
}

namespace tovak::popcap {

class BasePSDLayer {
public:
    virtual ~BasePSDLayer() = default;
};

class PSDLayer : public BasePSDLayer {
public:
    PSDLayer() = default;

    void set_name(const std::string& name) { name_ = name; }
    void set_image(std::shared_ptr<Sexy::MemoryImage> image) { image_ = std::move(image); }
    // The left and top of the image on the canvas.
    void set_position(const math::Point2<int32_t>& position) { position_ = position; }
    void set_visible(bool visible) { visible_ = visible; }
    void set_opacity(uint8_t opacity) { opacity_ = opacity; }

    const std::string& name() const { return name_; }
    const std::shared_ptr<Sexy::MemoryImage>& image() const { return image_; }
    const math::Point2<int32_t>& position() const { return position_; }
    bool is_visible() const { return visible_; }
    uint8_t opacity() const { return opacity_; }

private:
    std::string name_;
    std::shared_ptr<Sexy::MemoryImage> image_;
    math::Point2<int32_t> position_;
    bool visible_ = true;
    uint8_t opacity_ = 255;
};

class PSDLayersGroup : public BasePSDLayer {
public:
    explicit PSDLayersGroup(const std::string& name) : name_(name) {}

    const std::string& name() const { return name_; }
    void set_visible(bool visible) { visible_ = visible; }
    bool is_visible() const { return visible_; }
    void add_child(std::shared_ptr<BasePSDLayer> child);       // on top of the others
    void add_child_first(std::shared_ptr<BasePSDLayer> child); // below the others
    size_t count() const { return children_.size(); }
    // Bottom first; an index beyond the children raises std::out_of_range.
    const std::shared_ptr<BasePSDLayer>& child(size_t index) const { return children_.at(index); }

private:
    std::string name_;
    bool visible_ = true;
    std::vector<std::shared_ptr<BasePSDLayer>> children_;
};

// The flat form of the tree that the writer takes: a group becomes a divider record that opens it,
// its children's records and a folder record that closes it and carries its name.
struct PSDLayerRecord {
    std::string name;
    std::shared_ptr<Sexy::MemoryImage> image;
    int32_t x = 0, y = 0;
    bool visible = true;
    uint8_t opacity = 255;
    bool folder = false;
    bool divider = false;
};

// The records of the roots in order, groups recursively; empty names become "Unnamed".
std::vector<PSDLayerRecord> flatten_psd_layers(const std::vector<std::shared_ptr<BasePSDLayer>>& roots);

// Writes the document of the roots (bottom first) on a canvas of that size, with the merged image of
// the visible layers over white. An empty tree writes nothing and answers true. False when the file
// could not be opened or written whole (the failure is logged; an incomplete file stays), and,
// without touching the file, when the format cannot hold the tree: a negative canvas size, more
// than 32767 records, or layers beyond the format's 32-bit lengths.
bool write_psd(int32_t width, int32_t height, const std::vector<std::shared_ptr<BasePSDLayer>>& roots,
               const std::string& path);

} // namespace tovak::popcap
