// Image links: the ".ilnk" lines, and the sub-image they describe over a small texture, read
// pixel by pixel, locked whole and asked for its own pixels.
#include "media/ExtendedMemoryImage.h"
#include "media/ImageLock.h"
#include "resources/ImageLinkFile.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tovak::popcap::ImageLinkFile link;
    link.parse(reinterpret_cast<const char*>(data), size);
    tovak::popcap::image_link_path(link.texture);
    auto texture = std::make_shared<Sexy::ExtendedMemoryImage>(nullptr);
    texture->Create(8, 8);
    std::shared_ptr<Sexy::MemoryImage> linked = link.sub_image(texture);
    Sexy::MemoryImage& image = *linked;
    const int xs[] = {0, 1, image.mWidth - 1, image.mWidth, -1, image.mWidth / 2};
    for (int x : xs)
        for (int y : {0, image.mHeight - 1, image.mHeight / 2})
            image.get_pixel(x, y);
    Sexy::Image::Lock lock(image, Sexy::Rect(0, 0, image.mWidth, image.mHeight), Sexy::LOCK_READ_ONLY);
    if (lock.locked()) {
        volatile uint32_t sum = 0;
        for (int y = 0; y < lock.rect.mHeight; ++y)
            sum = sum + lock.row(y)[0] + lock.row(y)[lock.rect.mWidth - 1];
    }
    image.GetBits(); // as many pixels as the image reports: never more than its atlas
    return 0;
}
