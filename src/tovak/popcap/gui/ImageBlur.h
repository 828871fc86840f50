#pragma once
// A 3 x 3 box blur of one image into another, for the scene's fade and fish-eye pictures.
namespace Sexy {
class Image;
}

namespace tovak::popcap {

// Every destination pixel becomes the mean red, green and blue of the source pixels around it
// (itself and its neighbours inside the image: 4 at a corner, 6 on an edge, 9 inside), truncated,
// and fully opaque. The destination must have the source's size (nothing happens otherwise) and may
// be the source itself. Images are reached through their pixel locks; plain memory images directly.
void blur_image(Sexy::Image& source, Sexy::Image& destination);

} // namespace tovak::popcap
