// The files beside a 3-D animation: the first byte picks the reader of the rest — packed frames
// (".frames"), a sound description (".snd") or the stored packed video controller.
#include "animation/render/AnimationLoader.h"
#include "animation/render/VideoTextures.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::stringbuf buf(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    tovak::io::IStream in(&buf);
    in.set_exception_mask(tovak::io::Stream::usual_mask);
    try {
        switch (data[0] % 3) {
        case 0: {
            Sexy::PackedFrames frames;
            Sexy::PackedFrames::read(in, frames);
            for (const auto& list : frames.piece_lists)
                tovak::popcap::a3d::frame_mesh(list, 16, 16);
            break;
        }
        case 1: {
            tovak::popcap::a3d::Animation animation;
            tovak::popcap::a3d::read_sound_cues(in, animation);
            break;
        }
        default: {
            tovak::popcap::a3d::OVideoController controller;
            controller.load(in);
            break;
        }
        }
    } catch (const tovak::Exception&) {
    }
    return 0;
}
