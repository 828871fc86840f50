// The files beside a 3-D animation: the first byte picks the reader of the rest — packed frames
// (".frames"), a sound description (".snd") or the stored packed video controller. What reads
// writes back in a form that reads again and writes back the same.
#include "animation/render/AnimationLoader.h"
#include "animation/render/VideoTextures.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <sstream>
#include <string>

namespace {

template <class T, class Save>
std::string saved(const T& value, Save save)
{
    std::stringbuf buf;
    tovak::io::OStream out(&buf);
    save(out, value);
    return buf.str();
}

// Reads the written form again (a refusal or a failure aborts) and writes it once more.
template <class T, class Read, class Save>
void check_round_trip(const T& value, Read read, Save save)
{
    const std::string first = saved(value, save);
    std::stringbuf buf(first);
    tovak::io::IStream in(&buf);
    in.set_exception_mask(tovak::io::Stream::usual_mask);
    T again;
    try {
        read(in, again);
    } catch (const std::exception&) {
        std::abort();
    }
    if (!in.good() || saved(again, save) != first)
        std::abort();
}

} // namespace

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
            check_round_trip(
                frames, [](auto& from, auto& to) { Sexy::PackedFrames::read(from, to); },
                [](auto& out, const auto& f) { Sexy::PackedFrames::write(out, f); });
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
            if (in.good())
                check_round_trip(
                    controller, [](auto& from, auto& to) { to.load(from); },
                    [](auto& out, const auto& c) { c.save(out); });
            break;
        }
        }
    } catch (const tovak::Exception&) {
    }
    return 0;
}
