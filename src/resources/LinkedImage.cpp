#include "resources/LinkedImage.h"

namespace Sexy {

void LinkedImage::set_parent(std::shared_ptr<Image> parent, const Rect& rect, int width, int height)
{
    parent_ = std::move(parent);
    mParent = parent_.get();
    mOffsetX = rect.mX;
    mOffsetY = rect.mY;
    mRegionWidth = rect.mWidth;
    mRegionHeight = rect.mHeight;
    mWidth = width;
    mHeight = height;
}

} // namespace Sexy
