/*
 * Makes the dialog manager produce the engine's own dialog controls, which add the skip-page
 * cursor, and hands it the application's design mode setting.
 */
#include "game/engine/dialogs/KRDialogManager.h"

#include "game/engine/dialogs/KRDialogControl.h"

#include "app/ConfigValue.h"

namespace tovak::popcap_game::kr_engine {

// The design mode is read from the configuration once, when the manager is built; a later change
// of the setting does not reach the base class through here.
KRDialogManager::KRDialogManager(StartedCallback started, gui::DialogActionsReader actions_reader,
                                 gui::DialogSoundPlayer sound_player)
    : gui::DialogManager(std::move(started), std::move(actions_reader), std::move(sound_player),
                         popcap::config::design_mode.value())
{}

KRDialogManager::~KRDialogManager() = default;

// Returns the control as its base type. The shared pointers and callbacks are moved on, so the
// parameters are empty-handed afterwards and must not be used after the call.
std::shared_ptr<gui::DialogControl>
KRDialogManager::make_control(std::shared_ptr<gui::DialogResources> resources,
                              std::shared_ptr<gui::DialogPageActionDispatcher> dispatcher, const std::string& dialog_id,
                              const std::string& manager_id, gui::DialogActionsReader actions_reader,
                              gui::DialogSoundPlayer sound_player, bool design_mode, int32_t start_page)
{
    return std::make_shared<KRDialogControl>(std::move(resources), std::move(dispatcher), dialog_id, manager_id,
                                             std::move(actions_reader), std::move(sound_player), design_mode,
                                             start_page);
}

} // namespace tovak::popcap_game::kr_engine
