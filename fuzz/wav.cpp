// The WAV decoder: open, then read and seek what it found. What it reads must be the file's own
// sample bytes: no more than the file holds, the same again after a seek into them, and nothing
// after a seek past their end.
#include "FuzzSupport.h"
#include "media/AudioDecoderWav.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// memcmp of n bytes, where an empty vector's pointer may be null.
bool same(const uint8_t* a, const uint8_t* b, size_t n) { return n == 0 || std::memcmp(a, b, n) == 0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::write_input("input.wav", data, size);
    Sexy::AudioDecoderWav wav;
    if (!wav.open(path))
        return 0;
    if (wav.data_offset() > size || wav.data_size() > size - wav.data_offset())
        std::abort();
    std::vector<uint8_t> all;
    std::vector<uint8_t> buf(4096);
    for (uint32_t n; (n = wav.read(buf.data(), uint32_t(buf.size()))) > 0;)
        all.insert(all.end(), buf.begin(), buf.begin() + n);
    if (all.size() != wav.data_size() || !same(all.data(), data + wav.data_offset(), all.size()))
        std::abort();
    for (const uint32_t at : {wav.data_size() / 2, wav.data_size() - (wav.data_size() > 3 ? 3 : wav.data_size())}) {
        if (!wav.seek(at))
            std::abort();
        const uint32_t n = wav.read(buf.data(), uint32_t(buf.size()));
        if (n != std::min<size_t>(buf.size(), all.size() - at) || !same(buf.data(), all.data() + at, n))
            std::abort();
    }
    for (const uint32_t past : {wav.data_size() + 1, 0xFFFFFFF0u, 0xFFFFFFFFu})
        if (wav.seek(past) && wav.read(buf.data(), uint32_t(buf.size())) != 0)
            std::abort();
    auto copy = wav.clone();
    const uint32_t n = copy->read(buf.data(), uint32_t(buf.size()));
    if (n != std::min<size_t>(buf.size(), all.size()) || !same(buf.data(), all.data(), n))
        std::abort();
    return 0;
}
