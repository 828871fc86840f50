// The seek-index sidecar (".hdr") of a video: the input's first byte says how much of a small
// video of four frames lies beside it (none of its frames up to all of them), the rest is the
// sidecar. The video image opens both, shows the last frame and the first, and its counts must
// stay within what the video holds.
#include "FuzzSupport.h"
#include "SmallClip.h"
#include "media/VP8VideoImage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    Sexy::set_threaded_video_decoding(false);
    const size_t video_size = 32 + size_t(data[0]) * (sizeof fuzzsupport::small_clip - 32) / 255;
    const std::string path = fuzzsupport::write_input("clip.ivf", fuzzsupport::small_clip, video_size);
    fuzzsupport::write_input("clip.ivf.hdr", data + 1, size - 1); // newer than the video: trusted
    try {
        Sexy::VP8VideoImage image;
        image.open(path);
        if (image.frame_count() > int32_t((video_size - 32) / 13) || image.mWidth > 32 || image.mHeight > 16)
            std::abort(); // the sidecar's claims were taken over the video's
        image.show_frame(image.frame_count() - 1);
        image.show_frame_fast(0);
        image.show_frame(1);
        fuzzsupport::touch_pixels(image.GetBits(), image.mWidth, image.mHeight, 7);
    } catch (const std::exception&) {
    }
    return 0;
}
