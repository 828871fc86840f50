#pragma once
// The pictures the dialog spots render themselves: a render target while a renderer with a device
// runs (its pixels read back for hit tests), else a memory image.
#include <functional>
#include <memory>

namespace Sexy {
class Graphics;
class Image;
} // namespace Sexy

namespace tovak::popcap_game::gui {

// A transparent picture of the size (at least 1 x 1) painted by the function.
std::shared_ptr<Sexy::Image> render_spot_picture(int width, int height,
                                                 const std::function<void(Sexy::Graphics&)>& paint);
// A render target whose texture is gone (the renderer lost its device).
bool spot_picture_lost(const std::shared_ptr<Sexy::Image>& picture);

} // namespace tovak::popcap_game::gui
