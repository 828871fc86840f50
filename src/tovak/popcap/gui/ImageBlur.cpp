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
    explicit Pixels(Sexy::Image& image)
        : lock_(image, Sexy::Rect(0, 0, image.GetWidth(), image.GetHeight()), Sexy::LOCK_READ_WRITE)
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
        written_ = true;
        if (lock_.locked())
            return lock_.row(y);
        return memory_->GetBits() + size_t(y) * size_t(memory_->GetWidth());
    }

private:
    Sexy::Image::Lock lock_;
    Sexy::MemoryImage* memory_ = nullptr;
    bool written_ = false;
};

} // namespace

void blur_image(Sexy::Image& source, Sexy::Image& destination)
{
    const int w = source.GetWidth(), h = source.GetHeight();
    if (w <= 0 || h <= 0 || destination.GetWidth() != w || destination.GetHeight() != h)
        return;
    std::vector<uint32_t> src(size_t(w) * size_t(h));
    {
        Pixels in(source);
        if (!in.ok())
            return;
        for (int y = 0; y < h; ++y) {
            const uint32_t* r = in.row(y);
            std::copy(r, r + w, src.begin() + long(y) * w);
        }
    }
    // Sums of three across, per channel, then of three of those down: the same sums as the nine
    // pixels, and each divided by the number of pixels inside.
    std::vector<uint16_t> across(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const int shift = 16 - 8 * c;
                const uint32_t* r = &src[size_t(y) * size_t(w)];
                uint32_t sum = (r[x] >> shift) & 0xFF;
                if (x > 0)
                    sum += (r[x - 1] >> shift) & 0xFF;
                if (x + 1 < w)
                    sum += (r[x + 1] >> shift) & 0xFF;
                across[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c)] = uint16_t(sum);
            }
    Pixels out(destination);
    if (!out.ok())
        return;
    for (int y = 0; y < h; ++y) {
        const uint32_t rows = 1 + (y > 0) + (y + 1 < h);
        uint32_t* d = out.row(y);
        for (int x = 0; x < w; ++x) {
            const uint32_t n = rows * (1 + (x > 0) + (x + 1 < w));
            uint32_t pixel = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                const size_t at = (size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(c);
                uint32_t sum = across[at];
                if (y > 0)
                    sum += across[at - size_t(w) * 3];
                if (y + 1 < h)
                    sum += across[at + size_t(w) * 3];
                pixel |= (sum / n) << (16 - 8 * c);
            }
            d[x] = pixel;
        }
    }
}

} // namespace tovak::popcap
