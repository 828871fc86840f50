// Image links: the ".ilnk" lines, and the sub-image they describe over a small texture, read
// pixel by pixel and locked whole.
#include "media/ExtendedMemoryImage.h"
#include "media/ImageLock.h"
#include "resources/ImageLinkFile.h"
#include "resources/LinkedImage.h"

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
    if (!link.rect_given) {
        link.rect[2] = texture->mWidth;
        link.rect[3] = texture->mHeight;
    }
    if (!link.dimensions_given) {
        link.dimensions[0] = link.rect[2];
        link.dimensions[1] = link.rect[3];
    }
    Sexy::LinkedImage image;
    image.set_parent(texture, Sexy::Rect(link.rect[0], link.rect[1], link.rect[2], link.rect[3]), link.dimensions[0],
                     link.dimensions[1]);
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
    return 0;
}
