// Opacity maps in their stream form, asked for hit tests and turned into a picture.
#include "media/AlphaRunMap.h"
#include "media/OpacityMapImage.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::stringbuf buf(std::string(reinterpret_cast<const char*>(data), size), std::ios::in | std::ios::binary);
    tovak::io::IStream in(&buf);
    in.set_exception_mask(0);
    Sexy::AlphaRunMap map;
    try {
        map.load(in);
    } catch (const tovak::Exception&) {
    }
    for (int x : {0, 1, map.width() / 2, map.width(), -1})
        for (int y : {0, map.height() / 2, map.height(), -1})
            map.contains(x, y);
    Sexy::OpacityMapImage image;
    image.set("map", map);
    image.is_opaque_at(0, 0);
    image.get_pixel(map.width() / 2, map.height() / 2);
    if (int64_t(map.width()) * map.height() <= (1 << 18)) // larger pictures only slow the fuzzing down
        image.to_memory_image();
    return 0;
}
