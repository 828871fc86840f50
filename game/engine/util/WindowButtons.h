#pragma once
// The small skinned buttons of windows and menu screens (close, cancel, change difficulty ...),
// made from the button node's "skin_id" (default "simple") and the skin node
// "root/common/window_buttons/" + skin: a 3-D animation spot ("/a3d_back"), an image spot ("/back")
// and a text spot ("/text") showing the caption "root/buttons/@" + the button's name.
#include "game/gui/base/ButtonWithSpots.h"

#include <memory>
#include <string>

namespace tovak::popcap {
class Control;
}

namespace tovak::popcap_game::kr_engine {

class ObjectResources;

// The button, already added to the parent (when there is one).
std::shared_ptr<gui::ButtonWithSpots> make_window_button(const std::string& settings_path,
                                                         const std::string& button_name,
                                                         const std::weak_ptr<ObjectResources>& resources,
                                                         popcap::Control* parent);

} // namespace tovak::popcap_game::kr_engine
