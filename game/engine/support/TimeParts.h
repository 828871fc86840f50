#pragma once
// A time in seconds split for on-screen clocks, and the PNG saving of framework images.
#include <cstdint>
#include <string>

namespace Sexy {
class MemoryImage;
}

namespace tovak::popcap_game {

struct TimeParts {
    // The milliseconds are rounded before the split, so 59.9996 s is 1 minute, not 59 s and 1000 ms;
    // a negative time (or not a number) is all zeros.
    explicit TimeParts(float seconds);

    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t seconds = 0;
    int32_t milliseconds = 0;
};

// Writes the image as an 8-bit RGBA PNG at the path, making the missing folders; nothing when its
// pixels cannot be locked. False when nothing was written.
bool save_image_png(const std::string& path, Sexy::MemoryImage& image);

} // namespace tovak::popcap_game
