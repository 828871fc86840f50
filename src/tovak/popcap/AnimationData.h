#pragma once
// How an image that holds all frames of a flat animation is cut into frames: an even grid of the
// image's rows and columns, or a list of trimmed frames read from the image's "_anim.dat" file.
#include <cstdint>
#include <string>
#include <vector>

namespace Sexy {
class Image;
}

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace tovak::popcap {

struct AnimationFrame {
    int32_t offset_x = 0, offset_y = 0;               // where the rectangle lies within the full frame
    int32_t left = 0, top = 0, right = 0, bottom = 0; // the rectangle in the image
};

struct FrameSize {
    int32_t width = 0, height = 0;
};

class AnimationData {
public:
    virtual ~AnimationData() = default;
    virtual int frame_count() const = 0;
    virtual const FrameSize& frame_size() const = 0;
    // The frame; an index past the end gives an all-zero frame.
    virtual const AnimationFrame& frame(unsigned index) const = 0;
};

class AnimationRegularData : public AnimationData {
public:
    explicit AnimationRegularData(const Sexy::Image& image);
    // The size cut into columns x rows (each at least 1); frames run down each column first.
    AnimationRegularData(int width, int height, int columns, int rows);

    int frame_count() const override { return int(frames_.size()); }
    const FrameSize& frame_size() const override { return size_; }
    const AnimationFrame& frame(unsigned index) const override;

private:
    void cut(int width, int height, int columns, int rows);

    std::vector<AnimationFrame> frames_;
    FrameSize size_;
};

class AnimationOptimizedData : public AnimationData {
public:
    // An object stream (the header, then the frames) read as a package input stream. False when
    // the file does not exist; a cut file raises the stream's failure, a damaged one (a negative
    // count, one larger than the bytes left, a rectangle or size outside any image) tovak::Exception;
    // either leaves the object unchanged.
    bool load(const std::string& file_name);
    bool load_bytes(const uint8_t* data, size_t size, const std::string& name); // the same from memory
    void read(io::IStream& in, const std::string& name);                        // the frames after the header
    // Through an output file stream (with the header), written beside the file and renamed into place.
    bool save(const std::string& file_name) const;
    void write(io::OStream& out) const; // the frames after the header
    std::vector<uint8_t> bytes() const; // the whole file

    void add_frame(const AnimationFrame& frame) { frames_.push_back(frame); }
    void set_frame_size(int width, int height) { size_ = FrameSize{width, height}; }

    int frame_count() const override { return int(frames_.size()); }
    const FrameSize& frame_size() const override { return size_; }
    const AnimationFrame& frame(unsigned index) const override;

private:
    std::vector<AnimationFrame> frames_;
    FrameSize size_;
};

// The frame file of an image path: its folder, its name without the extension and "_anim.dat".
std::string frame_file_of(const std::string& image_path);

} // namespace tovak::popcap
