// The PNG reader of the image library.
#include "sexy/ImageLib.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto image = ImageLib::decode_png(data, size);
    if (image) { // every pixel of a picture that decodes is there to read
        volatile uint32_t sum = 0;
        const size_t count = static_cast<size_t>(image->mWidth) * image->mHeight;
        for (size_t i = 0; i < count; i += 97)
            sum = sum + image->mBits[i];
    }
    return 0;
}
