// The developer tools' rebuild of the current scene's objects from its layered picture: the
// exporter writes the scene's pictures into "psd_scenes/<scene>", which replace the scene's object
// pictures before the scene starts again.
#include "game/engine/base/data/EngineActions.h"
#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/core/scene/KestrelRoadScene.h"

#include "game/logic/ActionNames.h"
#include "game/logic/Paths.h"

#include "app/ConfigValue.h"
#include "resources/GroupResourceManager.h"
#include "resources/ResourceLookup.h"
#include "tovak/FilePlacement.h"
#include "tovak/LogChannel.h"
#include "tovak/Paths.h"
#include "win32/FileSystem.h"
#include "win32/MessageBox.h"
#include "win32/Process.h"

namespace tovak::popcap_game::kr_engine {

namespace {

const char* const import_caption = "Import from PSD";

void tell(const std::string& text) { win32::message_box(nullptr, text, import_caption, win32::MB_OK); }

bool is_folder(const std::string& path)
{
    win32::FileAttributes attributes;
    return win32::get_attributes(path, attributes) && attributes.folder;
}

} // namespace

std::string KestrelRoadGame::psd_exporter_path() const
{
    return std::string(executable_folder().c_str()) + "/hog_psd_exporter.exe";
}

void KestrelRoadGame::import_scene_from_psd(bool keep_layout)
{
    if (!current_scene_ || !popcap::config::design_mode.value())
        return;
    const std::string scene = current_scene_->name();
    // The name becomes part of the exporter's argument and of the folders copied and deleted.
    if (!is_safe_path_name(scene)) {
        if (auto s = logs::error().stream())
            s << "refused to import the scene \"" << scene << "\" from its picture" << std::endl;
        return;
    }
    const std::string folder = "psd_scenes/" + scene;
    const std::string image = folder + ".psd";
    if (!file_exists(image)) {
        tell("Исходный файл не найден: " + image);
        return;
    }
    const std::string exporter = psd_exporter_path();
    if (!file_exists(exporter)) {
        tell("Экспортер не найден: " + exporter);
        return;
    }
    if (win32::ask_person(nullptr, "Перечитать из " + image, import_caption,
                          win32::MB_YESNO | win32::MB_ICONQUESTION) != win32::IDYES)
        return;
    int exit_code = 0;
    if (!win32::run_program(exporter, {image}, exit_code)) {
        tell("Экспортер не запустился: " + exporter);
        return;
    }
    std::string sub_scene;
    if (auto* engine_scene = dynamic_cast<KestrelRoadScene*>(current_scene_.get()))
        sub_scene = engine_scene->sub_scene_name();
    const std::string target = sub_scene_objects_path(scene, sub_scene);
    // The exported pictures are kept until every one of them has reached the scene's folder.
    if (!is_folder(folder) || !copy_tree(folder, target, 1)) {
        tell("Не удалось скопировать " + folder + " в " + target);
        return;
    }
    remove_tree(folder);
    // Loaded pictures whose files changed are read again, so that the new scene shows them.
    if (resources::GroupResourceManager* manager = popcap::group_resource_manager())
        manager->refresh_resources();
    fire(FlagAction(ids::restart_current_scene, false));
    if (auto* engine_scene = dynamic_cast<KestrelRoadScene*>(current_scene_.get()))
        engine_scene->reapply_layer_positions(keep_layout);
}

} // namespace tovak::popcap_game::kr_engine
