/*
 * Builds a scene's thumbnail in two off-screen passes: the scene is drawn at the application's
 * size, then that picture is stretched into a small one and saved. The id made here is a relative
 * path without extension, and the saving step adds the folder and ".png". A refused name gives an
 * empty id, which the drawing step answers with false, so one result can be handed straight to the
 * other.
 */
#include "game/play/journal/GlobalMapThumbnails.h"

#include "game/engine/core/scene/KestrelRoadScene.h"
#include "game/engine/core/scene/SceneLookups.h"
#include "game/engine/objects/MaterialSceneObject.h"
#include "game/engine/objects/SceneObjectRenderableInterface.h"
#include "game/engine/support/TimeParts.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/Paths.h"

#include "app/App.h"
#include "media/Graphics3D.h"
#include "media/ImageDrawing.h"
#include "media/RTImage.h"
#include "resources/GameResources.h"
#include "tovak/LogChannel.h"

#include <filesystem>
#include <system_error>

namespace tovak::popcap_game::kr_engine {

namespace {

const LogChannel& thumbnail_log()
{
    static const LogChannel channel("global_map", 2, 0);
    return channel;
}

constexpr int thumbnail_width = 160;
constexpr int thumbnail_height = 120;

} // namespace

std::string scene_thumbnail_id(const std::string& map_id, const std::string& chapter, const std::string& scene)
{
    // Each name becomes one segment of the path, so all three must pass. The first that fails is
    // the one named in the log.
    for (const std::string* name : {&map_id, &chapter, &scene})
        if (!is_safe_path_name(*name)) {
            if (auto s = thumbnail_log().stream())
                s << "no thumbnail for the scene \"" << scene << "\" of the chapter \"" << chapter << "\": the name \""
                  << *name << "\" is no file name" << std::endl;
            return {};
        }
    // The names "m", "1" and "hall" give "global_map/thumbs/m/1/hall".
    return "global_map/thumbs/" + map_id + "/" + chapter + "/" + scene;
}

bool save_png_atomically(const std::string& path, Sexy::MemoryImage& image)
{
    // The picture writer fills a temporary file of its own and renames it into place.
    return save_image_png(path, image);
}

bool make_scene_thumbnail(KestrelRoadScene& scene, const std::string& id, GameResources* resources)
{
    if (id.empty())
        return false;
    const popcap::App* app = popcap::App::instance();
    const int width = app ? app->mWidth : 1024, height = app ? app->mHeight : 768;
    std::vector<std::shared_ptr<MaterialSceneObject>> objects;
    collect_renderable_objects(scene, objects);

    Sexy::RTImage screen;
    screen.set_size(width, height);
    {
        // The inner block ends the life of the drawing context before the picture is used as a
        // source below.
        Sexy::Graphics3D into(&screen);
        screen.begin_draw(&into);
        // Objects are drawn in the collected order, so later ones cover earlier ones.
        for (const auto& object : objects)
            if (object && object->is_visible() && object->renderable())
                object->renderable()->draw(into);
        screen.end_draw();
    }
    Sexy::RTImage small;
    small.set_size(thumbnail_width, thumbnail_height);
    {
        Sexy::Graphics3D into(&small);
        small.begin_draw(&into);
        // Width and height are scaled separately: 1024 by 768 shrinks by 6.4 both ways, while 1280
        // by 720 shrinks by 8 and 6 and looks narrower.
        popcap::draw_image_stretched(&screen, &into, 0, 0, thumbnail_width, thumbnail_height);
        small.end_draw();
    }
    if (!save_png_atomically(game_data_folder() + "/gui/" + id + ".png", small))
        return false;
    // Reached only after a successful save. Without resources the file is still written and the
    // result is still true.
    if (resources)
        resources->clear();
    return true;
}

} // namespace tovak::popcap_game::kr_engine
