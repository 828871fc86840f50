/*
 * Loads a picture file on demand into a memory image and answers both the size and the drawing
 * from that one copy. size() and draw() go through image(), so whichever comes first pays for the
 * read.
 */
#include "game/engine/core/data/SceneObjectPropertyInfoContext.h"

#include "media/ImageLoader.h"
#include "sexy/Graphics.h"
#include "sexy/MemoryImage.h"

#include <cstring>

namespace tovak::popcap_game::kr_engine {

SceneObjectPropertyInfoContext::SceneObjectPropertyInfoContext(std::string file) : file_(std::move(file)) {}

SceneObjectPropertyInfoContext::~SceneObjectPropertyInfoContext() = default;

Sexy::MemoryImage* SceneObjectPropertyInfoContext::image() const
{
    // read_ is set before the attempt, so a file that cannot be loaded is tried just once; image_
    // then stays null, size() answers 0 by 0 and draw() does nothing.
    if (!read_) {
        read_ = true;
        if (std::unique_ptr<ImageLib::Image> picture = ImageLib::get_image(file_, true)) {
            image_ = std::make_unique<Sexy::MemoryImage>();
            image_->Create(picture->mWidth, picture->mHeight);
            // Both buffers hold 4 bytes a pixel, so a 10 by 20 picture copies 800 bytes.
            if (uint32_t* bits = image_->GetBits(); bits && picture->mBits)
                std::memcpy(bits, picture->mBits,
                            static_cast<size_t>(picture->mWidth) * static_cast<size_t>(picture->mHeight) * 4);
            image_->BitsChanged();
        }
    }
    return image_.get();
}

math::Dimensions2<int> SceneObjectPropertyInfoContext::size() const
{
    const Sexy::MemoryImage* picture = image();
    return picture ? math::Dimensions2<int>{picture->mWidth, picture->mHeight} : math::Dimensions2<int>{0, 0};
}

void SceneObjectPropertyInfoContext::draw(Sexy::Graphics& graphics)
{
    if (Sexy::MemoryImage* picture = image())
        graphics.DrawImage(picture, 0, 0);
}

} // namespace tovak::popcap_game::kr_engine
