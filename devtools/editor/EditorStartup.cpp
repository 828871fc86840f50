// The editor tools' part of the program's start-up: the main menu's cheats panel, the property
// editor's context menu and the inventory previews while a main menu lives in design mode, and the
// start-conditions dialog over the dialogs module.
#include "devtools/editor/CheatsPanel.h"
#include "devtools/editor/EditorDialogs.h"
#include "devtools/editor/EditorMenu.h"

#include "game/engine/core/game/GameConditionsDialog.h"
#include "game/engine/util/ValueSelecters.h"
#include "game/gui/engine/MainMenuScreen.h"
#include "game/logic/GameSession.h"

#include "resources/GameResources.h"

#include <cstdlib>

namespace tovak::popcap_game::kr_engine {

namespace {

const bool installed = [] {
    MainMenuCheatsPanel::set_maker([](MainMenuCheatsPanel::Start start) -> std::shared_ptr<MainMenuCheatsPanel> {
        return std::make_shared<editor::MainMenuCheatsPanel>(std::move(start));
    });
    MainMenuScreen::set_editor_hooks({[] {
                                          if (logic::BaseGameSession* session = logic::current_game_session())
                                              if (const auto& resources = session->resources())
                                                  register_inventory_previews(*resources);
                                          return register_editor_menu();
                                      },
                                      [](int id) { unregister_editor_menu(id); }});
    set_game_conditions_dialog(std::make_shared<ModuleGameConditionsDialog>());
    std::atexit([] { release_editing_dialogs_module(); });
    return true;
}();

} // namespace

} // namespace tovak::popcap_game::kr_engine

// The marker by which the program's link takes this file.
extern "C" const int velmora_devtools_editor_startup = 1;
