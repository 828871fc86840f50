/*
 * Copies a picture's pixels into a separate image with full alpha, then hands the copy to the
 * writer picked by extension. Because of the copy, the source picture keeps its own alpha. Checks
 * run from cheap to costly, and the disk is touched last.
 */
#include "app/ImageFiles.h"

#include "media/ImageLock.h"
#include "sexy/Image.h"
#include "sexy/ImageLib.h"
#include "sexy/MemoryImage.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"

#include <algorithm>
#include <cctype>

namespace tovak::popcap {

namespace {

std::string lower_extension(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a folder: "shots.old/pic" has no extension, while
    // "a/B.PNG" gives ".png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot);
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // plain char may hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

// Returns false in each case, so a caller can log and leave in one statement.
bool fail(const std::string& path, const char* what)
{
    if (auto s = logs::io_error().stream())
        s << "saving the picture \"" << path << "\" failed: " << what << std::endl;
    return false;
}

} // namespace

bool save_image_file(Sexy::Image& image, const std::string& path)
{
    const std::string ext = lower_extension(path);
    const bool jpeg = ext == ".jpg" || ext == ".jpeg";
    if (!jpeg && ext != ".png")
        return fail(path, "the extension names no picture format");
    const int w = image.GetWidth(), h = image.GetHeight();
    ImageLib::Image copy;
    if (w <= 0 || h <= 0 || !copy.Create(w, h))
        return fail(path, "the picture has no pixels");
    // Pixels already in memory are read as one run of w * h values; other pictures go through a
    // read-only lock. The OR sets the top byte: 0x00123456 becomes 0xFF123456.
    if (auto* memory = dynamic_cast<Sexy::MemoryImage*>(&image); memory && memory->GetBits()) {
        const uint32_t* from = memory->GetBits();
        for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i)
            copy.GetBits()[i] = from[i] | 0xFF000000u;
    } else {
        Sexy::Image::Lock lock(image, Sexy::Rect(0, 0, w, h), Sexy::LOCK_READ_ONLY);
        if (!lock.locked())
            return fail(path, "the picture's pixels cannot be read");
        for (int y = 0; y < h; ++y) {
            // The lock is asked for each row's address, so the source rows need not be adjacent as
            // those of the copy are.
            const uint32_t* from = lock.row(y);
            uint32_t* to = copy.GetBits() + static_cast<size_t>(y) * w;
            for (int x = 0; x < w; ++x)
                to[x] = from[x] | 0xFF000000u;
        }
    }
    // Reached once the pixels are in hand, so a refused or unreadable picture creates no folders.
    create_parent_folders(path);
    const bool written = jpeg ? ImageLib::write_jpeg(path, copy, 80) : ImageLib::write_png(path, copy);
    return written || fail(path, "the image writer failed");
}

} // namespace tovak::popcap
