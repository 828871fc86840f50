/*
 * Splits a time into clock fields by whole-number arithmetic on rounded milliseconds, and writes
 * the locked pixels of a framework image to a PNG file.
 */
#include "game/engine/support/TimeParts.h"

#include "media/ImageLock.h"
#include "pixels/PngFile.h"
#include "sexy/MemoryImage.h"
#include "tovak/FilePlacement.h"

#include <cmath>

namespace tovak::popcap_game {

TimeParts::TimeParts(float s)
{
    // Written as a negation so that not-a-number, for which s > 0 is false, leaves the fields at
    // zero too.
    if (!(s > 0))
        return;
    // Whole milliseconds first, in 64 bits: the largest floats stay in range.
    const double total = std::floor(double(s) * 1000.0 + 0.5);
    const uint64_t ms = total >= 9.2e18 ? uint64_t(9.2e18) : static_cast<uint64_t>(total);
    // For 3725.5 s, ms is 3725500: 3725 whole seconds make 1 hour, the 125 left over make 2
    // minutes and 5 seconds, and 500 ms remain.
    const uint64_t whole_seconds = ms / 1000;
    const uint64_t h = whole_seconds / 3600;
    hours = h > INT32_MAX ? INT32_MAX : static_cast<int32_t>(h);
    minutes = static_cast<int32_t>(whole_seconds % 3600 / 60);
    seconds = static_cast<int32_t>(whole_seconds % 60);
    milliseconds = static_cast<int32_t>(ms % 1000);
}

bool save_image_png(const std::string& path, Sexy::MemoryImage& image)
{
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    Sexy::Image::Lock lock(image, Sexy::Rect(0, 0, width, height), Sexy::LOCK_READ_ONLY);
    if (!lock.locked() || width <= 0 || height <= 0)
        return false;
    create_parent_folders(path);
    return pixels::write_png_argb(path, static_cast<const uint32_t*>(lock.bits), width, height, lock.pitch / 4);
}

} // namespace tovak::popcap_game
