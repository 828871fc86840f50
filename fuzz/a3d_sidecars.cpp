// The files beside a 3-D animation: the first byte picks the reader of the rest — packed frames
// (".frames"), a sound description (".snd") or the stored packed video controller. What reads
// writes back in a form that reads again and writes back the same, and the packed frames and the
// stored controller then play over a video of four frames as the animation player drives them
// (each frame they name shown, in step and out of step with the clock).
#include "FuzzSupport.h"
#include "SmallClip.h"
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

// A new video image of the clip, decoded on this thread.
std::shared_ptr<Sexy::VP8VideoImage> open_clip()
{
    static const std::string path =
        fuzzsupport::write_input("clip.ivf", fuzzsupport::small_clip, sizeof fuzzsupport::small_clip);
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
