// The IVF reader and the VP8 decode behind it: open (scan and sidecar), seek to the end and back,
// convert the picture.
#include "FuzzSupport.h"
#include "media/VP8Stream.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::write_input("input.ivf", data, size);
    std::remove((path + ".hdr").c_str());
    try {
        Sexy::VP8Stream s(path);
        if (s.width() <= 0 || s.height() <= 0 || s.width() > 2048 || s.height() > 2048)
            return 0;
        std::vector<uint32_t> out(size_t(s.width()) * size_t(s.height()));
        s.seek(std::min(s.frame_count() - 1, 30));
        s.decode_to_buffer(out.data(), s.width() * 4);
        s.seek(0);
        s.decode_to_buffer(out.data(), s.width() * 4);
    } catch (const std::exception&) {
    }
    return 0;
}
