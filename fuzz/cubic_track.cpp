// The cubic key-frame track of saved games and script values, then evaluated across its keys.
#include "animation/CubicInterpolator.h"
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
    tovak::g::CubicInterpolator<float> track;
    try {
        track.load(in);
    } catch (const tovak::Exception&) {
        return 0;
    }
    for (float t = -1; t < 4; t += 0.25f)
        (void)track.value_at(t);
    return 0;
}
