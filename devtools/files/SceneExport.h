#pragma once
// The export of a scene as a layered image document for the artists ("psd_scenes/<scene>.psd"):
// one layer per picture of every scene object (its shadow, picture, full image, input mask and
// button states), the items of a container in a hidden group of the container's name, with the
// composite of the visible layers over white.
#include <functional>
#include <memory>
#include <string>

namespace tovak::popcap_game::kr_engine {
class KestrelRoadScene;
}
namespace tovak::popcap_game::logic {
class BaseScene;
}

namespace tovak::popcap {
class PSDLayersGroup;
}

namespace tovak::popcap_game::devtools {

// The anchor row that marks where a 3-D animation's object stands in its layer's picture.
inline constexpr uint32_t animation_anchor[6] = {0x01A3DA3D, 0x05A3DA3D, 0x02A3DA3D,
                                                 0x07A3DA3D, 0x01A3DA3D, 0x02A3DA3D};

// Writes the document of the scene: folder + "/" + name [+ "_" + sub-scene] + ".psd", returned.
// Empty (and no file) when the document would hold nothing, and empty with a line in the log when
// the file could not be written.
std::string export_scene_layers(logic::BaseScene& scene, bool skip_input_masks, const std::string& folder);
// The pictures of the folder as visible layers of the group, placed by the folder's
// "layer_positions.xml" ("position", "alpha"); its sub-folders as hidden groups when they hold any.
void read_comment_layers(const std::string& folder, popcap::PSDLayersGroup& group);
// The same for the scene of that name, loaded apart from the game being played; empty when it
// does not load.
std::string export_scene_to_psd(const std::string& scene, bool skip_input_masks, const std::string& folder);

} // namespace tovak::popcap_game::devtools
