#include "game/gui/menus/BonusFiles.h"

#include "sexy/SexyAppBase.h"
#include "win32/MessageBox.h"
#include "win32/SaveFileChooser.h"

namespace tovak::popcap_game::kr_engine {

std::optional<std::string> choose_bonus_save_path(const std::string& preset_name, const std::string& extension)
{
    Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    const bool minimise = app && !app->mIsWindowed;
    if (minimise)
        app->MinimizeWindow();
    std::optional<std::string> chosen = win32::choose_save_file(app ? app->mHWnd : nullptr, preset_name, extension);
    if (minimise) // the player comes back to the game, not to a task-bar button
        app->RestoreWindow();
    return chosen;
}

void tell_bonus_save_failed(const std::string& path)
{
    Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
    win32::message_box(app ? app->mHWnd : nullptr,
                       "The copy could not be written to \"" + path +
                           "\".\nThe folder may be full, read-only or gone; choose another place.",
                       "Save a copy", win32::MB_OK | win32::MB_ICONERROR);
}

} // namespace tovak::popcap_game::kr_engine
