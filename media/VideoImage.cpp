/*
 * Starts a video image without transparency flags and turns the end of each writable lock into a
 * recorded change.
 */
#include "media/VideoImage.h"

#include "d3d/ImageTextures.h"
#include "media/ImageLock.h"

namespace Sexy {

VideoImage::VideoImage()
{
    mTextureFlags |= texture_prefer_8888;
    mHasTrans = false;
    mHasAlpha = false;
}

void VideoImage::unlock(Lock& lock)
{
    if (!lock.read_only())
        bits_changed();
    lock.keep.reset();
}

} // namespace Sexy
