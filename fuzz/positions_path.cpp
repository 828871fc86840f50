// Positions paths in object streams: read, written back and read again, then transformed and
// followed for a few bounded steps.
#include "tovak/popcap/PositionsPath.h"

#include "tovak/Exception.h"
#include "tovak/io/IStream.h"
#include "tovak/io/OStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

// Loads a path from the input, checks that saving and loading it again keeps its positions, width
// and height, then transforms it and runs followers over it. The comparison comes before the
// transforms, whose results are not checked.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tovak::popcap::PositionsPath path;
    std::stringbuf buf(std::string(reinterpret_cast<const char*>(data), size), std::ios::in | std::ios::binary);
    tovak::io::IStream in(&buf);
    try {
        path.load(in);
    } catch (const tovak::Exception&) {
        // A load that throws must leave the path empty, with no half-read positions.
        if (!path.empty())
            std::abort();
        return 0;
    }
    std::stringbuf out_buf(std::ios::out | std::ios::binary);
    tovak::io::OStream out(&out_buf);
    path.save(out);
    tovak::popcap::PositionsPath back;
    std::stringbuf back_buf(out_buf.str(), std::ios::in | std::ios::binary);
    tovak::io::IStream back_in(&back_buf);
    // Outside any try block: a saved path that fails to load again by throwing ends the run as a
    // failure.
    back.load(back_in);
    if (back.positions() != path.positions() || back.width() != path.width() || back.height() != path.height())
        std::abort();

    path.flip_horizontal();
    path.flip_vertical();
    path.rotate(0.7f, {path.width() / 2, path.height() / 2});
    path.scale(1.5f, -2.0f, {3, 4});
    path.translate({-7, 11});
    path.is_inside({0, 0}, {path.width(), path.height()});
    // An empty path goes through the transforms too, but no follower is built on it.
    if (path.empty())
        return 0;
    for (bool looped : {false, true}) {
        tovak::popcap::PositionsPathFollower follower(path);
        follower.set_looped(looped);
        follower.set_speed(25);
        follower.start(looped);
        // At most 8 updates of 0.1, so 0.8 in total, which also bounds the looped pass.
        for (int i = 0; i < 8 && !follower.is_finished(); ++i)
            follower.update(0.1f);
        follower.progress();
    }
    return 0;
}
