// The Ogg Vorbis decoder: open, read a little, seek and read again.
#include "FuzzSupport.h"
#include "media/AudioDecoderOgg.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::write_input("input.ogg", data, size);
    Sexy::AudioDecoderOgg ogg;
    if (!ogg.open(path))
        return 0;
    std::vector<uint8_t> buf(8192);
    for (int i = 0; i < 8 && ogg.read(buf.data(), uint32_t(buf.size())) > 0; ++i) {
    }
    ogg.seek(ogg.data_size() / 2 + 1);
    ogg.read(buf.data(), uint32_t(buf.size()));
    ogg.rewind();
    ogg.read(buf.data(), 64);
    return 0;
}
