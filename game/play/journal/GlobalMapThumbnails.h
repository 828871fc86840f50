#pragma once
// Design mode's scene thumbnails for the map's tooltips: the current scene drawn at screen size,
// shrunk to 160 by 120 and saved as a PNG below the data folder's "gui", where the tooltip looks
// for it ("global_map/thumbs/" + the game's name + "/" + chapter + "/" + scene).
#include <string>

namespace Sexy {
class MemoryImage;
}

namespace tovak::popcap_game {
class GameResources;
}

namespace tovak::popcap_game::kr_engine {

class KestrelRoadScene;

// The thumbnail's id; empty, logged, when the map id, the chapter or the scene holds a folder
// separator or "..", so no file is written outside the thumbnails' folder.
std::string scene_thumbnail_id(const std::string& map_id, const std::string& chapter, const std::string& scene);
// Writes the PNG at the path through a temporary file renamed into place, so a reader never meets
// half a file; false, with no file left, when it cannot be written.
bool save_png_atomically(const std::string& path, Sexy::MemoryImage& image);
// Draws the scene's visible renderables and saves the thumbnail of the id; the game's resource
// descriptions are read anew so the file is found. False when nothing was written.
bool make_scene_thumbnail(KestrelRoadScene& scene, const std::string& id, GameResources* resources);

} // namespace tovak::popcap_game::kr_engine
