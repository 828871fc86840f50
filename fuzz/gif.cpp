// The GIF reader of the image library.
#include "sexy/ImageLib.h"

#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto image = ImageLib::decode_gif(data, size);
    fuzzsupport::touch_pixels(image.get()); // every pixel of a picture that decodes is there to read
    return 0;
}
