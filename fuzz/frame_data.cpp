// Frame-animation files ("_anim.dat") read whole, then written back and read again.
#include "tovak/popcap/AnimationData.h"

#include "tovak/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tovak::popcap::AnimationOptimizedData frames;
    try {
        frames.load_bytes(data, size, "fuzz_anim.dat");
    } catch (const tovak::Exception&) {
        return 0;
    }
    for (unsigned i : {0u, 1u, unsigned(frames.frame_count()), 0xFFFFFFFFu})
        frames.frame(i);
    const std::vector<uint8_t> bytes = frames.bytes();
    tovak::popcap::AnimationOptimizedData back;
    if (!back.load_bytes(bytes.data(), bytes.size(), "back") || back.bytes() != bytes)
        std::abort();
    return 0;
}
