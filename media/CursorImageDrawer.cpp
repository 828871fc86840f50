/*
 * Draws the cursor image so that its centre lands on the given position; halves round down, so a
 * 33-pixel-wide image at x = 100 starts at 84.
 */
#include "media/CursorImageDrawer.h"

#include "media/D3DInterface.h"
#include "sexy/Graphics.h"
#include "sexy/Image.h"

namespace Sexy {

CursorImageDrawer::CursorImageDrawer(std::shared_ptr<Image> image, D3DInterface* renderer)
    : mImage(std::move(image)), mRenderer(renderer)
{}

void CursorImageDrawer::draw(Graphics* g, int x, int y)
{
    if (!g || !mImage || (mRenderer && mRenderer->app_state().cursor_drawing_off))
        return;
    g->DrawImage(mImage.get(), x - mImage->mWidth / 2, y - mImage->mHeight / 2);
}

} // namespace Sexy
