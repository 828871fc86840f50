// The file-writing developer tools' part of the program's start-up: the in-game screen's input mask
// builder and saved-game mailer, and the engine scene's layered-image export.
#include "devtools/files/InputMaskBuilder.h"
#include "devtools/files/SavedGameMailer.h"
#include "devtools/files/SceneExport.h"

#include "app/ScreenCapture.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/gui/base/BaseGameScreen.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/logic/GameSession.h"
#include "media/RTImage.h"
#include "sexy/SexyAppBase.h"

namespace tovak::popcap_game::devtools {

namespace {

struct FilesToolsRegistration {
    FilesToolsRegistration()
    {
        kr_engine::set_input_mask_control_maker(make_create_input_mask_control);
        kr_engine::set_saved_game_mailer([](logic::BaseGame* game) {
            Sexy::SexyAppBase* app = Sexy::gSexyAppBase;
            MapiMailSender sender;
            // The screen as the widget manager draws it.
            std::shared_ptr<Sexy::RTImage> screen = app ? popcap::snapshot_screen() : nullptr;
            send_saved_game_mail(game, app ? app->mProductName : std::string(),
                                 app ? app->mProductVersion : std::string(), screen.get(), app ? app->mWidth : 0,
                                 app ? app->mHeight : 0, sender);
        });
        kr_engine::KestrelRoadScene::Hooks hooks = kr_engine::KestrelRoadScene::installed_hooks();
        hooks.export_scene = export_scene_to_psd;
        kr_engine::KestrelRoadScene::set_hooks(std::move(hooks));
    }
    ~FilesToolsRegistration()
    {
        kr_engine::set_input_mask_control_maker({});
        kr_engine::set_saved_game_mailer({});
        kr_engine::KestrelRoadScene::Hooks hooks = kr_engine::KestrelRoadScene::installed_hooks();
        hooks.export_scene = nullptr;
        kr_engine::KestrelRoadScene::set_hooks(std::move(hooks));
    }
};

FilesToolsRegistration files_tools_registration;

} // namespace

} // namespace tovak::popcap_game::devtools

// The marker by which every link of the library takes these registrations.
extern "C" const int velmora_devtools_files_startup = 1;
