#include "tovak/popcap/AnimationData.h"

#include "paklib/PakApi.h"
#include "tovak/Exception.h"

#include "sexy/Image.h"
#include "win32/FileSystem.h"

#include <cstring>

namespace tovak::popcap {

namespace {

constexpr int32_t count_follows = -2;
constexpr size_t entry_bytes = 25;

// Little-endian reads that refuse to go past the end.
class Reader {
public:
    Reader(const uint8_t* data, size_t size, const std::string& name) : data_(data), size_(size), name_(name) {}
    size_t left() const { return size_ - at_; }
    uint8_t byte()
    {
        need(1);
        return data_[at_++];
    }
    int32_t i32()
    {
        need(4);
        const uint32_t v = uint32_t(data_[at_]) | uint32_t(data_[at_ + 1]) << 8 | uint32_t(data_[at_ + 2]) << 16 |
                           uint32_t(data_[at_ + 3]) << 24;
        at_ += 4;
        return int32_t(v);
    }
    [[noreturn]] void fail(const std::string& why) const
    {
        TOVAK_RAISE("tovak::popcap::AnimationOptimizedData::load", Exception(name_ + ": " + why));
    }

private:
    void need(size_t n) const
    {
        if (left() < n)
            fail("the file ends early");
    }
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
    const std::string& name_;
};

void put_i32(std::vector<uint8_t>& out, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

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
    columns = columns < 1 ? 1 : columns;
    rows = rows < 1 ? 1 : rows;
    const int w = width / columns;
    const int h = height / rows;
    size_ = FrameSize{w, h};
    frames_.clear();
    frames_.reserve(size_t(columns) * size_t(rows));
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

bool AnimationOptimizedData::load(const std::string& file_name)
{
    if (!paklib::pak_file_exists(file_name))
        return false;
    paklib::PakFile* file = paklib::pak_fopen(file_name, "rb");
    if (!file)
        return false;
    std::vector<uint8_t> bytes;
    bool ok = paklib::pak_fseek(file, 0, 2) == 0;
    const int32_t size = ok ? paklib::pak_ftell(file) : -1;
    ok = size >= 0 && paklib::pak_fseek(file, 0, 0) == 0;
    if (ok) {
        bytes.resize(size_t(size));
        ok = paklib::pak_fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    paklib::pak_fclose(file);
    if (!ok)
        return false;
    return load_bytes(bytes.data(), bytes.size(), file_name);
}

bool AnimationOptimizedData::load_bytes(const uint8_t* data, size_t size, const std::string& name)
{
    Reader in(data, size, name);
    in.byte();
    int32_t count = in.i32();
    if (count == count_follows)
        count = in.i32();
    if (count < 0)
        in.fail("a negative frame count");
    if (size_t(count) > (in.left() - std::min<size_t>(in.left(), 8)) / entry_bytes)
        in.fail("more frames than the file holds");
    std::vector<AnimationFrame> frames;
    frames.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        in.byte();
        AnimationFrame f;
        f.left = in.i32();
        f.top = in.i32();
        f.right = in.i32();
        f.bottom = in.i32();
        f.offset_x = in.i32();
        f.offset_y = in.i32();
        frames.push_back(f);
    }
    FrameSize size_read;
    size_read.width = in.i32();
    size_read.height = in.i32();
    frames_ = std::move(frames);
    size_ = size_read;
    return true;
}

std::vector<uint8_t> AnimationOptimizedData::bytes() const
{
    std::vector<uint8_t> out;
    out.push_back(0);
    put_i32(out, int32_t(frames_.size()));
    for (const AnimationFrame& f : frames_) {
        out.push_back(0);
        for (int32_t v : {f.left, f.top, f.right, f.bottom, f.offset_x, f.offset_y})
            put_i32(out, v);
    }
    put_i32(out, size_.width);
    put_i32(out, size_.height);
    return out;
}

bool AnimationOptimizedData::save(const std::string& file_name) const
{
    const win32::FileHandle h = win32::file_open(file_name, win32::ACCESS_WRITE, win32::Creation::create_always);
    if (h == win32::INVALID_HANDLE)
        return false;
    const std::vector<uint8_t> out = bytes();
    const bool ok = win32::file_write(h, out.data(), uint32_t(out.size())) == int64_t(out.size());
    win32::file_close(h);
    return ok;
}

std::string frame_file_of(const std::string& image_path)
{
    const size_t slash = image_path.find_last_of("/\\");
    const size_t dot = image_path.rfind('.');
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                 ? image_path.substr(0, dot)
                                 : image_path;
    return stem + "_anim.dat";
}

} // namespace tovak::popcap
