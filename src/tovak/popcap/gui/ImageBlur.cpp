#include "tovak/popcap/gui/ImageBlur.h"

#include "media/ImageLock.h"

#include "sexy/MemoryImage.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace tovak::popcap {

namespace {

// The 32-bit pixels of a whole image, through its lock or, for a plain memory image, directly.
class Pixels {
public:
    Pixels(Sexy::Image& image, int flags) : lock_(image, Sexy::Rect(0, 0, image.GetWidth(), image.GetHeight()), flags)
    {
        if (lock_.locked())
            return;
        memory_ = dynamic_cast<Sexy::MemoryImage*>(&image);
        if (memory_ && !memory_->GetBits())
            memory_ = nullptr;
    }
    ~Pixels()
    {
        if (memory_ && written_)
            memory_->BitsChanged();
    }
    bool ok() const { return lock_.locked() || memory_; }
    uint32_t* row(int y)
    {
        written_ = !lock_.read_only();
        if (lock_.locked())
            return lock_.row(y);
        return memory_->GetBits() + size_t(y) * size_t(memory_->GetWidth());
    }

private:
    Sexy::Image::Lock lock_;
    Sexy::MemoryImage* memory_ = nullptr;
    bool written_ = false;
};

// sum / n, truncated, for every sum of up to nine channel values.
struct Quotients {
    uint8_t of[10][9 * 255 + 1];
    Quotients()
    {
        for (int n = 1; n <= 9; ++n)
            for (int sum = 0; sum <= 9 * 255; ++sum)
                of[n][sum] = uint8_t(std::min(sum / n, 255));
    }
};

const Quotients& quotients()
{
    static const Quotients q;
    return q;
}

} // namespace

void blur_image(Sexy::Image& source, Sexy::Image& destination)
{
    const int w = source.GetWidth(), h = source.GetHeight();
    if (w <= 0 || h <= 0 || destination.GetWidth() != w || destination.GetHeight() != h)
        return;
    Pixels in(source, Sexy::LOCK_READ_ONLY); // the source's textures stay as they are
    Pixels out(destination, Sexy::LOCK_READ_WRITE);
    if (!in.ok() || !out.ok())
        return;
    // Red, green and blue ride in 16-bit lanes of one 64-bit word (nine sums stay below 2^16):
    // sums of three across each row, then of three such rows, each divided by the number of
    // pixels inside (the same as summing the nine pixels). A row is written only after the sums of
    // the row below it are taken, so the destination may be the source.
    auto lanes = [](uint32_t p) {
        return uint64_t((p >> 16) & 0xFF) << 32 | uint64_t((p >> 8) & 0xFF) << 16 | uint64_t(p & 0xFF);
    };
    auto across = [&](int y, std::vector<uint64_t>& sums) {
        const uint32_t* r = in.row(y);
        uint64_t left = 0, here = lanes(r[0]);
        for (int x = 0; x + 1 < w; ++x) {
            const uint64_t right = lanes(r[x + 1]);
            sums[size_t(x)] = left + here + right;
            left = here;
            here = right;
        }
        sums[size_t(w - 1)] = left + here;
    };
    auto pixel = [](const uint8_t* by, uint64_t v) {
        return 0xFF000000u | uint32_t(by[(v >> 32) & 0xFFFF]) << 16 | uint32_t(by[(v >> 16) & 0xFFFF]) << 8 |
               by[v & 0xFFFF];
    };
    const Quotients& q = quotients();
    const size_t n = static_cast<size_t>(w);
    std::vector<uint64_t> above(n), row(n), below(n), sums(n);
    across(0, row);
    for (int y = 0; y < h; ++y) {
        // Rows outside the image add zeros (above is all zero on the first row).
        if (y + 1 < h)
            across(y + 1, below);
        else
            std::fill(below.begin(), below.end(), 0);
        for (size_t x = 0; x < n; ++x)
            sums[x] = above[x] + row[x] + below[x];
        const int rows = 1 + (y > 0) + (y + 1 < h);
        const uint8_t* inside = q.of[size_t(rows * std::min(w, 3))];
        const uint8_t* edge = q.of[size_t(rows * std::min(w, 2))];
        uint32_t* d = out.row(y);
        d[0] = pixel(edge, sums[0]);
        for (size_t x = 1; x + 1 < n; ++x)
            d[x] = pixel(inside, sums[x]);
        if (n > 1)
            d[n - 1] = pixel(edge, sums[n - 1]);
        std::swap(above, row);
        std::swap(row, below);
    }
}

} // namespace tovak::popcap
