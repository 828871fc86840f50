#pragma once
// A sub-image of an atlas texture: it keeps the texture alive, reads and draws the pixels of its
// rectangle of the texture and reports its own width and height.
#include "media/ExtendedMemoryImage.h"

#include <memory>

namespace Sexy {

class LinkedImage : public ExtendedMemoryImage {
public:
    LinkedImage() = default;
    // rect: the region of the parent (x, y, width, height); width, height: the size reported.
    void set_parent(std::shared_ptr<Image> parent, const Rect& rect, int width, int height);
    const std::shared_ptr<Image>& parent() const { return parent_; }

private:
    std::shared_ptr<Image> parent_;
};

} // namespace Sexy
