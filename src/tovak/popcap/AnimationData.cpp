/*
 * Provides the frame rectangles of an animation, either cut from an image as a regular grid or
 * loaded from a frame file. File and memory loading both end in read, which checks each value and
 * replaces the object's frames only once everything has been accepted. write produces the same
 * layout for save and bytes, so a change to the order of fields in one of read and write needs the
 * same change in the other.
 */
#include "tovak/popcap/AnimationData.h"

#include "paklib/PakApi.h"
#include "paklib/PakIFStream.h"
#include "tovak/Exception.h"
#include "tovak/File.h"
#include "tovak/FilePlacement.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OFStream.h"

#include "sexy/Image.h"
#include "sexy/ImageLib.h"

#include <algorithm>
#include <sstream>

namespace tovak::popcap {

namespace {

// Found in place of the count, this value means that the real count is the next integer.
constexpr int32_t count_follows = -2;
// One flag byte and six 4-byte integers: 1 + 6 * 4 = 25.
constexpr int64_t entry_bytes = 25;
constexpr int64_t size_bytes = 8;

[[noreturn]] void refuse(const std::string& name, const std::string& why)
{
    TOVAK_RAISE("tovak::popcap::AnimationOptimizedData::load", Exception(name + ": " + why));
}

// Frames cut from an image lie inside it, and a full frame is no larger than an image can be: a
// value outside would make the drawing's sums overflow.
bool in_image(int32_t v) { return v >= 0 && v <= ImageLib::MAX_SIDE; }
// Offsets may be negative, unlike edges.
bool in_frame(int32_t v) { return v >= -ImageLib::MAX_SIDE && v <= ImageLib::MAX_SIDE; }

void check_frame(const AnimationFrame& f, int32_t index, const std::string& name)
{
    if (!in_image(f.left) || !in_image(f.top) || !in_image(f.right) || !in_image(f.bottom) || f.right < f.left ||
        f.bottom < f.top || !in_frame(f.offset_x) || !in_frame(f.offset_y))
        refuse(name, "frame " + std::to_string(index) + " lies outside any image");
}

// Gives callers a reference that stays valid for an index out of range, so frame() needs no error
// result.
const AnimationFrame& zero_frame()
{
    static AnimationFrame frame;
    frame = AnimationFrame{};
    return frame;
}

} // namespace

AnimationRegularData::AnimationRegularData(const Sexy::Image& image)
{
    cut(image.GetWidth(), image.GetHeight(), image.mNumCols, image.mNumRows);
}

AnimationRegularData::AnimationRegularData(int width, int height, int columns, int rows)
{
    cut(width, height, columns, rows);
}

void AnimationRegularData::cut(int width, int height, int columns, int rows)
{
    // Counts below 1 become 1, which also keeps the divisions below from dividing by zero.
    columns = columns < 1 ? 1 : columns;
    rows = rows < 1 ? 1 : rows;
    // Rounds down, so leftover pixels belong to no frame: width 100 in 3 columns gives frames 33
    // wide that end at 99.
    const int w = width / columns;
    const int h = height / rows;
    size_ = FrameSize{w, h};
    frames_.clear();
    frames_.reserve(size_t(columns) * size_t(rows));
    // Frames are numbered down each column first: with 2 columns and 3 rows, index 4 is column 1,
    // row 1.
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < rows; ++j)
            frames_.push_back(AnimationFrame{0, 0, i * w, j * h, (i + 1) * w, (j + 1) * h});
}

const AnimationFrame& AnimationRegularData::frame(unsigned index) const
{
    return index < frames_.size() ? frames_[index] : zero_frame();
}

const AnimationFrame& AnimationOptimizedData::frame(unsigned index) const
{
    return index < frames_.size() ? frames_[index] : zero_frame();
}

// A file that is absent or cannot be opened gives false; bad contents raise an exception instead.
bool AnimationOptimizedData::load(const std::string& file_name)
{
    if (!paklib::pak_file_exists(file_name))
        return false;
    PakIFStream in(file_name, 0);
    if (!in.is_open())
        return false;
    // From here a failed read throws, which is why read does not test the stream after each value.
    in.set_exception_mask(io::Stream::usual_mask);
    read(in, file_name);
    in.close();
    return true;
}

bool AnimationOptimizedData::load_bytes(const uint8_t* data, size_t size, const std::string& name)
{
    std::stringbuf buffer(std::string(reinterpret_cast<const char*>(data), size), std::ios_base::in);
    io::IStream in(&buffer);
    in.set_exception_mask(io::Stream::usual_mask);
    // Matches the header that bytes() writes ahead of the frames.
    in.read_header();
    read(in, name);
    return true;
}

void AnimationOptimizedData::read(io::IStream& in, const std::string& name)
{
    bool ignored = false;
    in.read_bool(ignored);
    int32_t count = 0;
    in.read_i32_le(count);
    if (count == count_follows)
        in.read_i32_le(count);
    if (count < 0)
        refuse(name, "a negative frame count");
    // Keeps a false count from reaching reserve. With 58 bytes left, (58 - 8) / 25 = 2 frames fit
    // and a count of 3 is refused. The test is passed over when the stream cannot tell what is
    // left.
    if (const int64_t left = in.remaining();
        left >= 0 && int64_t(count) > std::max<int64_t>(0, left - size_bytes) / entry_bytes)
        refuse(name, "more frames than the file holds");
    std::vector<AnimationFrame> frames;
    frames.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        in.read_bool(ignored);
        AnimationFrame f;
        for (int32_t* v : {&f.left, &f.top, &f.right, &f.bottom, &f.offset_x, &f.offset_y})
            in.read_i32_le(*v);
        check_frame(f, i, name);
        frames.push_back(f);
    }
    FrameSize size_read;
    in.read_i32_le(size_read.width);
    in.read_i32_le(size_read.height);
    if (!in_image(size_read.width) || !in_image(size_read.height))
        refuse(name, "a frame size no image can have");
    // Reached only after all checks, so a refused file leaves the earlier frames and size in
    // place.
    frames_ = std::move(frames);
    size_ = size_read;
}

void AnimationOptimizedData::write(io::OStream& out) const
{
    // This flag and the one before each frame are skipped by read, but their bytes must be there
    // to keep the fields aligned.
    out.write_bool(false);
    out.write_i32_le(int32_t(frames_.size()));
    for (const AnimationFrame& f : frames_) {
        out.write_bool(false);
        for (int32_t v : {f.left, f.top, f.right, f.bottom, f.offset_x, f.offset_y})
            out.write_i32_le(v);
    }
    out.write_i32_le(size_.width);
    out.write_i32_le(size_.height);
}

std::vector<uint8_t> AnimationOptimizedData::bytes() const
{
    std::stringbuf buffer;
    io::OStream out(&buffer);
    out.write_header();
    write(out);
    const std::string text = buffer.str();
    return std::vector<uint8_t>(text.begin(), text.end());
}

bool AnimationOptimizedData::save(const std::string& file_name) const
{
    // Written beside the file and renamed into place: a failed save leaves the previous file.
    return write_file_atomically(file_name, [&](const std::string& temp) {
        io::OFStream out(temp, file_write | file_create, 0);
        if (!out.is_open())
            return false;
        write(out);
        // Errors may show up only when buffered data reaches the file, so the flush and the close
        // must succeed as well before the save counts as good.
        const bool ok = out.clean() && out.buffer()->pubsync() == 0 && out.file_buffer().close() != nullptr;
        out.close();
        return ok;
    });
}

std::string frame_file_of(const std::string& image_path)
{
    // A dot counts as the start of an extension only after the last slash: "a/walk.png" gives
    // "a/walk_anim.dat", while "a.b/walk" gives "a.b/walk_anim.dat".
    const size_t slash = image_path.find_last_of("/\\");
    const size_t dot = image_path.rfind('.');
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? image_path.substr(0, dot)
                                 : image_path;
    return stem + "_anim.dat";
}

} // namespace tovak::popcap
