#include "game/gui/menus/BonusFiles.h"

#include "sexy/SexyAppBase.h"
#include "win32/SaveFileChooser.h"

namespace tovak::popcap_game::kr_engine {

std::optional<std::string> choose_bonus_save_path(const std::string& preset_name)
{
    Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    const bool minimise = app && !app->mIsWindowed;
    if (minimise)
        app->MinimizeWindow();
    std::optional<std::string> chosen = win32::choose_save_file(app ? app->mHWnd : nullptr, preset_name);
    if (minimise) // the player comes back to the game, not to a task-bar button
        app->RestoreWindow();
    return chosen;
}

} // namespace tovak::popcap_game::kr_engine
