// The IVF reader and the VP8 decode behind it: open (scan and sidecar) as a video image, whose
// picture is as large as the header claims once the data can hold it; seek to the end and back
// and convert the pictures into it.
#include "FuzzSupport.h"
#include "media/VP8VideoImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Sexy::set_threaded_video_decoding(false);
    const std::string path = fuzzsupport::write_input("input.ivf", data, size);
    std::remove((path + ".hdr").c_str());
    try {
        Sexy::VP8VideoImage image;
        image.open(path);
        image.show_frame(std::min(image.frame_count() - 1, 30));
        image.show_frame(0);
        fuzzsupport::touch_pixels(image.GetBits(), image.mWidth, image.mHeight, 97);
    } catch (const std::exception&) {
    }
    return 0;
}
