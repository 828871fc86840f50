// The WAV decoder: open, then read and seek what it found.
#include "FuzzSupport.h"
#include "media/AudioDecoderWav.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::write_input("input.wav", data, size);
    Sexy::AudioDecoderWav wav;
    if (!wav.open(path))
        return 0;
    std::vector<uint8_t> buf(4096);
    while (wav.read(buf.data(), uint32_t(buf.size())) > 0) {
    }
    wav.seek(wav.data_size() / 2);
    wav.read(buf.data(), uint32_t(buf.size()));
    auto copy = wav.clone();
    copy->read(buf.data(), uint32_t(buf.size()));
    return 0;
}
