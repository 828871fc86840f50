#pragma once
// The opacity of an image as runs of opaque pixels in row-major order (index = y * width + x),
// for hit tests without the pixels. Stream form: int32 0 (reserved), width, height, the run count,
// then the pairs start, end (inclusive) in ascending order.
#include <cstdint>
#include <map>

namespace tovak::io {
class IStream;
class OStream;
} // namespace tovak::io

namespace Sexy {

class Image;

class AlphaRunMap {
public:
    AlphaRunMap() = default;

    void clear(); // width 0 (no map), height 0, no runs
    // Maps the image: pixels whose alpha is below the threshold are transparent; within a row,
    // gaps shorter than the gap limit are bridged. An image that cannot be locked gives no runs.
    void build(Image& image, int alpha_threshold, int gap_limit);
    // Whether the index of (x, y) lies in a run; the point is not checked against the size.
    bool contains(int x, int y) const;
    int memory_size() const { return static_cast<int>(mRuns.size()) * 8; }

    void save(tovak::io::OStream& out) const;
    // Raises tovak::io::Failure when a read fails; the pairs read by then stay.
    void load(tovak::io::IStream& in);

    int width() const { return mWidth; }
    int height() const { return mHeight; }
    const std::map<int, int>& runs() const { return mRuns; }
    // Sets the size and takes the runs as they are (they must not overlap).
    void assign(int width, int height, const std::map<int, int>& runs);

private:
    int mWidth = 0;
    int mHeight = 0;
    std::map<int, int> mRuns; // start -> end, inclusive
};

} // namespace Sexy
