#pragma once
// The level editor's maintenance commands on the objects of a scene: trimming object images (and
// shadows) to the screen, and the HTML overview of object images, names and text keys.
#include "tovak/Point2.h"

#include <memory>
#include <string>
#include <vector>

namespace Sexy {
class Image;
class MemoryImage;
} // namespace Sexy

namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap_game::kr_engine {

struct ScreenBox {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Crops the image placed at the position to the box; false when nothing changed (also when no pixel
// would be left). The old image is drawn at exactly (old position - new top-left).
bool crop_to_box(math::Point2<int>& position, std::shared_ptr<Sexy::Image>& image, const ScreenBox& box);

// Rewrites the image and shadow files of the scene's picture objects that reach beyond the screen
// (width x height) and moves them so that nothing changes on screen; true when a file was rewritten.
// Only files inside the scene's object folder are touched.
bool trim_objects(logic::BaseScene& scene, int screen_width, int screen_height);

// The image file of an object: the scene's object folder + "/" + the resource name + ".png"; empty
// when the name leads out of that folder (absolute, "..").
std::string object_image_file(const std::string& scene, const std::string& resource_name);
std::string object_shadow_file(const std::string& scene, const std::string& sub_scene, const std::string& object);

struct ObjectsHtmlRow {
    std::string image_path;
    std::wstring display_name;
    std::string key;
};
struct ObjectsHtmlGroup {
    std::string title;
    std::vector<ObjectsHtmlRow> rows;
};
// The overview page; false (nothing written) when the file cannot be opened. &, <, > and " in the
// texts are written as entities.
bool write_objects_html(const std::string& file_name, const std::vector<ObjectsHtmlGroup>& groups);

} // namespace tovak::popcap_game::kr_engine
