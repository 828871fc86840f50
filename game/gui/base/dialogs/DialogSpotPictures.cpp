/*
 * Paints a caller's drawing into a new image, on a render target when the renderer has a device
 * and in memory otherwise. The loss test recognises only the first kind, so a memory picture or a
 * null pointer is never reported as lost.
 */
#include "game/gui/base/dialogs/DialogSpotPictures.h"

#include "media/D3DInterface.h"
#include "media/ExtendedMemoryImage.h"
#include "media/Graphics3D.h"
#include "media/RTImage.h"
#include "sexy/Graphics.h"

#include <algorithm>

namespace tovak::popcap_game::gui {

std::shared_ptr<Sexy::Image> render_spot_picture(int width, int height,
                                                 const std::function<void(Sexy::Graphics&)>& paint)
{
    // A width of 0 or -5 becomes 1, so neither kind of image is created empty.
    const int w = std::max(width, 1), h = std::max(height, 1);
    Sexy::D3DInterface* renderer = Sexy::D3DInterface::current();
    if (renderer && renderer->has_device()) {
        auto image = std::make_shared<Sexy::RTImage>(renderer);
        image->set_size(w, h);
        image->clear();
        {
            // The inner block ends the graphics object's life before the pixels are read back.
            Sexy::Graphics3D g(image.get());
            image->begin_draw(&g);
            paint(g);
            image->end_draw();
        }
        image->get_bits();
        return image;
    }
    auto image = std::make_shared<Sexy::ExtendedMemoryImage>();
    image->Create(w, h);
    {
        Sexy::Graphics g(image.get());
        paint(g);
    }
    image->BitsChanged();
    return image;
}

bool spot_picture_lost(const std::shared_ptr<Sexy::Image>& picture)
{
    auto* target = dynamic_cast<Sexy::RTImage*>(picture.get());
    return target && !target->ready_to_draw();
}

} // namespace tovak::popcap_game::gui
