#pragma once
// The scene's dialog manager: the dialog manager whose dialogs are engine dialog controls (with the
// skip-page cursor) and whose page editing follows the design mode of the configuration.
#include "game/gui/base/dialogs/DialogManager.h"

namespace tovak::popcap_game::kr_engine {

class KRDialogManager : public gui::DialogManager {
public:
    // The design mode is the application's override when it is set, else "debug/@design_mode".
    KRDialogManager(StartedCallback started, gui::DialogActionsReader actions_reader,
                    gui::DialogSoundPlayer sound_player);
    ~KRDialogManager() override;

    std::shared_ptr<gui::DialogControl> make_control(std::shared_ptr<gui::DialogResources> resources,
                                                     std::shared_ptr<gui::DialogPageActionDispatcher> dispatcher,
                                                     const std::string& dialog_id, const std::string& manager_id,
                                                     gui::DialogActionsReader actions_reader,
                                                     gui::DialogSoundPlayer sound_player, bool design_mode,
                                                     int32_t start_page) override;
};

} // namespace tovak::popcap_game::kr_engine
