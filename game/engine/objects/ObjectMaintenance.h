#pragma once
// The level editor's maintenance commands on the objects of a scene: trimming object images (and
// shadows) to the screen, gluing runs of plain image objects into one image, and the HTML overview
// of object images, names and text keys.
#include "tovak/Point2.h"

#include <array>
#include <map>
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

class RenderableSceneObject;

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

// Where an object is drawn, for the overlap tests and for gluing: a picture (an input mask, an
// image with its shadow) at a place, or only a rectangle (a 3-D animation); empty otherwise.
struct ObjectFootprint {
    std::shared_ptr<Sexy::Image> image;
    std::shared_ptr<Sexy::Image> shadow;
    math::Point2<int> position{0, 0};
    math::Point2<int> shadow_position{0, 0};
    bool bounds_only = false;
    int width = 0, height = 0; // of the rectangle, when bounds_only
    RenderableSceneObject* object = nullptr;

    bool empty() const { return !image && !bounds_only; }
};
// An animation's bounds (left, top, right, bottom) by object, found once per command.
using FootprintBoundsCache = std::map<const RenderableSceneObject*, std::array<int, 4>>;

// A material object's current input mask at its place + input offset; else a picture renderable's
// image and shadow; else a 3-D animation's rectangle, the union of its bounds sampled every 0.01 s
// over its length (at 0 alone for a length of 0); else nothing.
ObjectFootprint object_footprint(RenderableSceneObject& object, FootprintBoundsCache& cache);
// Rectangles meet in a pixel; else the pictures (a rectangle as an opaque one) share a sampled
// pixel of some alpha, images or shadows. An empty footprint overlaps everything.
bool footprints_overlap(const ObjectFootprint& a, const ObjectFootprint& b);

// Merges runs of visible, unreferenced image objects drawn one after the other into one image at
// the first one's file and place (objects that change nothing in the picture are moved before a
// blocker first), then numbers the deep levels 0, 10, 20, ... in drawing order; true when a run was
// glued. A run's new image is written before anything is deleted or edited: a failed write changes
// nothing. Only files inside the scene's object folder are touched.
bool glue_objects(logic::BaseScene& scene, int screen_width, int screen_height);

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
