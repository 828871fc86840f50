/*
 * Decides by exact integer cross-multiplication whether a screen size departs from 4:3.
 */
#include "game/engine/core/data/Screen.h"

#include "sexy/SexyAppBase.h"

#include <cstdint>

namespace tovak::popcap_game::kr_engine {

bool is_wide_screen()
{
    const Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    return app && is_wide_screen(app->mWidth, app->mHeight);
}

bool is_wide_screen(int width, int height)
{
    // 1024x768 gives 3072 on both sides, hence false; the 64-bit products cannot overflow.
    return width > 0 && height > 0 && int64_t(width) * 3 != int64_t(height) * 4;
}

} // namespace tovak::popcap_game::kr_engine
