#include "game/engine/core/data/Screen.h"

#include "sexy/SexyAppBase.h"

#include <cstdint>

namespace tovak::popcap_game::kr_engine {

bool is_wide_screen()
{
    const Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    return app && int64_t(app->mWidth) * 3 != int64_t(app->mHeight) * 4;
}

} // namespace tovak::popcap_game::kr_engine
