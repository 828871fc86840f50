#pragma once
// A cursor drawn as an image whose centre is the hot spot.
#include <memory>

#include "media/BaseCursorDrawer.h"

namespace Sexy {

class D3DInterface;
class Image;

class CursorImageDrawer : public BaseCursorDrawer {
public:
    // The renderer's record tells whether the drawn cursor is switched off; may be null.
    CursorImageDrawer(std::shared_ptr<Image> image, D3DInterface* renderer = nullptr);
    // Nothing while the drawn cursor is off or without an image; else the image at
    // (x - width / 2, y - height / 2).
    void draw(Graphics* g, int x, int y) override;
    const std::shared_ptr<Image>& image() const { return mImage; }

private:
    std::shared_ptr<Image> mImage;
    D3DInterface* mRenderer = nullptr;
};

} // namespace Sexy
