#include "media/OpacityMapImage.h"

#include <algorithm>
#include <iterator>

#include "media/ExtendedMemoryImage.h"
#include "media/ImageLock.h"
#include "sexy/ImageLib.h"

namespace Sexy {

void OpacityMapImage::set(const std::string& path, const AlphaRunMap& map)
{
    mFilePath = path;
    mWidth = map.width();
    mHeight = map.height();
    mMap.assign(map.width(), map.height(), map.runs());
}

Color OpacityMapImage::pixel_at(int x, int y)
{
    if (x >= 0 && x < mWidth && y >= 0 && y < mHeight && mMap.contains(x, y))
        return Color(0, 0, 0, 255);
    return Color(0, 0, 0, 0);
}

void OpacityMapImage::lock(Lock& lock)
{
    lock.bits = nullptr;
    lock.pitch = 0;
}

std::shared_ptr<ExtendedMemoryImage> OpacityMapImage::to_memory_image()
{
    int w = mMap.width(), h = mMap.height();
    // A damaged map file may claim any size; no picture larger than the image library reads.
    if (w <= 0 || h <= 0 || w > ImageLib::MAX_SIDE || h > ImageLib::MAX_SIDE)
        return nullptr;
    auto image = std::make_shared<ExtendedMemoryImage>();
    image->Create(w, h);
    Lock lock(*image, Rect(0, 0, w, h), LOCK_WRITE);
    if (lock.locked()) {
        // Run by run rather than pixel by pixel: a run governs the indices up to the next run's
        // start (as contains reads them), so overlapping runs of a damaged map paint alike.
        const int64_t count = int64_t(w) * h;
        uint32_t* pixels = lock.row(0); // the rows follow each other (pitch = width x 4)
        std::fill(pixels, pixels + count, 0u);
        const auto& runs = mMap.runs();
        for (auto it = runs.begin(); it != runs.end(); ++it) {
            const auto next = std::next(it);
            int64_t first = std::max<int64_t>(it->first, 0);
            int64_t last = std::min<int64_t>(it->second, count - 1);
            if (next != runs.end())
                last = std::min<int64_t>(last, int64_t(next->first) - 1);
            if (first <= last)
                std::fill(pixels + first, pixels + last + 1, 0xFF000000u);
        }
    }
    return image;
}

} // namespace Sexy
