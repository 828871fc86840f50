#include "media/OpacityMapImage.h"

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
        for (int y = 0; y < h; ++y) {
            uint32_t* row = lock.row(y);
            for (int x = 0; x < w; ++x)
                row[x] = mMap.contains(x, y) ? 0xFF000000u : 0u;
        }
    }
    return image;
}

} // namespace Sexy
