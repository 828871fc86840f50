// The files beside a 3-D animation: the first byte picks the reader of the rest — packed frames
// (".frames"), a sound description (".snd") or the stored packed video controller. What reads
// writes back in a form that reads again and writes back the same, and the packed frames and the
// stored controller then play over a video of four frames as the animation player drives them
// (each frame they name shown, in step and out of step with the clock).
#include "FuzzSupport.h"
#include "animation/render/AnimationLoader.h"
#include "animation/render/VideoTextures.h"
#include "media/VP8VideoImage.h"
#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <memory>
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

// A VP8 clip of four frames of 32 x 16 (the IVF reader's seed, fuzz/corpus/ivf/small.ivf).
const uint8_t clip_bytes[] = {
    0x44, 0x4b, 0x49, 0x46, 0x00, 0x00, 0x20, 0x00, 0x56, 0x50, 0x38, 0x30, 0x20, 0x00, 0x10, 0x00, 0x1e, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x69, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xb0, 0x04, 0x00, 0x9d, 0x01, 0x2a, 0x20, 0x00, 0x10, 0x00, 0x00, 0x07, 0x08,
    0x85, 0x85, 0x88, 0x85, 0x84, 0x88, 0x00, 0x28, 0x10, 0x17, 0x65, 0xe0, 0x9f, 0x01, 0xfc, 0x2b, 0xa9, 0x07, 0xe4,
    0x0f, 0x1c, 0x1f, 0xe0, 0x30, 0x98, 0x13, 0x5a, 0xfa, 0x24, 0xc8, 0x22, 0x9b, 0x89, 0xc0, 0xfe, 0xff, 0xff, 0x93,
    0x7c, 0xb3, 0x48, 0xc8, 0xff, 0xcd, 0x5f, 0xb3, 0x1e, 0xce, 0x8f, 0x4c, 0x2f, 0x57, 0xff, 0xf7, 0x9f, 0x97, 0x3d,
    0x35, 0xdc, 0xfc, 0xbf, 0xb0, 0xff, 0xff, 0xfa, 0xe1, 0xa9, 0x5d, 0x70, 0xd4, 0xae, 0x74, 0xa7, 0x7f, 0xfc, 0xe9,
    0x4e, 0x5d, 0x6c, 0xd4, 0xe5, 0x27, 0xc9, 0x10, 0xb0, 0x5e, 0xd5, 0x81, 0xe9, 0xd6, 0xac, 0x00, 0x22, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x71, 0x02, 0x00, 0x00, 0x10, 0x01, 0x40, 0x00, 0xc0, 0x40,
    0x0c, 0x87, 0xfa, 0x9f, 0xc2, 0x82, 0xc2, 0x7f, 0x60, 0x00, 0x41, 0x00, 0xfe, 0xd6, 0x30, 0x9c, 0xa5, 0x5c, 0xb2,
    0x9f, 0x8d, 0x1a, 0xf0, 0x00, 0x69, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xb0, 0x04,
    0x00, 0x9d, 0x01, 0x2a, 0x20, 0x00, 0x10, 0x00, 0x00, 0x07, 0x08, 0x85, 0x85, 0x88, 0x85, 0x84, 0x88, 0x00, 0x28,
    0x10, 0x17, 0x65, 0xe0, 0x9f, 0x01, 0xfc, 0x2b, 0xa9, 0x07, 0xe4, 0x0f, 0x1c, 0x1f, 0xe0, 0x30, 0x98, 0x13, 0x5a,
    0xfa, 0x24, 0xc8, 0x22, 0x9b, 0x89, 0xc0, 0xfe, 0xff, 0xff, 0x81, 0xef, 0x6e, 0xd5, 0xd6, 0xcd, 0x4e, 0x52, 0x5c,
    0x3c, 0xd5, 0x1a, 0xe9, 0x1f, 0x3e, 0xff, 0xf6, 0xed, 0x5f, 0x0c, 0x53, 0xd7, 0x6a, 0xff, 0x34, 0x0b, 0xff, 0xf4,
    0xcf, 0x86, 0x74, 0xcf, 0x86, 0x72, 0x28, 0xe5, 0x7f, 0xc8, 0xa3, 0x88, 0xc3, 0x88, 0x3e, 0xf1, 0xa5, 0x76, 0x74,
    0x41, 0x82, 0xc7, 0x3d, 0x7c, 0x11, 0x40, 0x00, 0x22, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x71, 0x02, 0x00, 0x00, 0x10, 0x01, 0x40, 0x00, 0xc0, 0x40, 0x0c, 0x87, 0xfa, 0x9f, 0xc2, 0x82, 0xc2, 0x7f,
    0x60, 0x00, 0x41, 0x00, 0xfe, 0xd6, 0x30, 0x9c, 0xa5, 0x5c, 0xb2, 0x9f, 0x8d, 0x1a, 0xf0, 0x00};

// A new video image of the clip, decoded on this thread.
std::shared_ptr<Sexy::VP8VideoImage> open_clip()
{
    static const std::string path = fuzzsupport::write_input("clip.ivf", clip_bytes, sizeof clip_bytes);
    Sexy::set_threaded_video_decoding(false);
    tovak::popcap::a3d::register_video_classes(); // a map's frame shows the video's frame
    auto video = std::make_shared<Sexy::VP8VideoImage>();
    if (!video->open(path))
        std::abort();
    return video;
}

// The controller's updates over its first 64 frames and around them, as the player steps its clock.
void play(tovak::g::Controller& controller, float frame_time)
{
    const float step = frame_time > 0 && frame_time < 1e6f ? frame_time : 0.1f;
    for (int i = -2; i < 64; ++i)
        controller.update((float(i) + 0.5f) * step);
    controller.update(1e30f);
}

// Packed frames as a video's controller (in step and not) and as a sequence of frame images.
void play_packed_frames(const Sexy::PackedFrames& read)
{
    using namespace tovak::popcap::a3d;
    auto frames = std::make_shared<Sexy::PackedFrames>(read);
    for (const bool nosync : {false, true}) {
        Object object;
        auto controller = std::make_shared<MultiframeVideoController>(open_clip(), frames);
        controller->nosync = nosync;
        object.add_controller(controller);
        play(*controller, frames->frame_time);
    }
    Object object;
    object.material.maps[0].set_image(open_clip()); // its frames are the video's
    auto sequence = std::make_shared<MultiframeSequenceController>(frames);
    object.add_controller(sequence);
    play(*sequence, frames->frame_time);
}

// The stored controller over an object whose texture is the video.
void play_stored_controller(const tovak::popcap::a3d::OVideoController& read)
{
    using namespace tovak::popcap::a3d;
    Object object;
    object.material.maps[0].set_image(open_clip());
    auto controller = std::make_shared<OVideoController>(read);
    object.add_controller(controller);
    play(*controller, controller->frame_time);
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
            play_packed_frames(frames);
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
            if (in.good()) {
                check_round_trip(
                    controller, [](auto& from, auto& to) { to.load(from); },
                    [](auto& out, const auto& c) { c.save(out); });
                play_stored_controller(controller);
            }
            break;
        }
        }
    } catch (const tovak::Exception&) {
    }
    return 0;
}
