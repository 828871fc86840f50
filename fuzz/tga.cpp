// The TGA reader of the image library.
#include "sexy/ImageLib.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto image = ImageLib::decode_tga(data, size);
    fuzzsupport::touch_pixels(image.get()); // every pixel of a picture that decodes is there to read
    return 0;
}
