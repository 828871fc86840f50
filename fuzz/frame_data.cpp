// Frame-animation files ("_anim.dat") read whole, written back and read again, then drawn frame by
// frame by an animation spot, plainly and through its matrix (rotated, scaled, mirrored).
#include "tovak/popcap/AnimationData.h"
#include "tovak/popcap/gui/ImageSpot.h"

#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"
#include "tovak/Exception.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Both passes share the strip and the target, but each makes a new spot, so no angle, scale or
// play position carries over.
void draw_frames(const std::shared_ptr<tovak::popcap::AnimationOptimizedData>& frames)
{
    auto strip = std::make_shared<Sexy::MemoryImage>(64, 16);
    std::fill(strip->GetBits(), strip->GetBits() + 64 * 16, 0xFF808080u);
    strip->BitsChanged();
    Sexy::MemoryImage target(32, 32);
    Sexy::Graphics g(&target);
    // Eight at most keeps a long table cheap to draw; with no frames the loop below still draws
    // once.
    const int count = std::min(frames->frame_count(), 8);
    for (bool turned : {false, true}) {
        tovak::popcap::AnimationSpot spot;
        spot.set_image(strip, frames);
        spot.set_rect(4, 4, 16, 16);
        spot.set_play_time(float(count) * 0.1f);
        spot.set_mirror(turned);
        if (turned) {
            spot.set_angle(0.5f);
            spot.set_scale(1.5f);
        }
        spot.play();
        // Draws come before updates, so the extra pass draws at the end of the play time: with 8
        // frames the ninth draw follows eight updates of 0.1, 0.8 in all.
        for (int i = 0; i <= count; ++i) {
            spot.draw(&g);
            spot.bounds();
            spot.update(0.1f);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto frames = std::make_shared<tovak::popcap::AnimationOptimizedData>();
    try {
        frames->load_bytes(data, size, "fuzz_anim.dat");
    } catch (const tovak::Exception&) {
        return 0;
    }
    // The count is one past the last index, so the lookup must withstand indices outside the
    // table.
    for (unsigned i : {0u, 1u, unsigned(frames->frame_count()), 0xFFFFFFFFu})
        frames->frame(i);
    const std::vector<uint8_t> bytes = frames->bytes();
    tovak::popcap::AnimationOptimizedData back;
    // The saved form is compared with itself read back, not with the input.
    if (!back.load_bytes(bytes.data(), bytes.size(), "back") || back.bytes() != bytes)
        std::abort();
    draw_frames(frames);
    return 0;
}
