#pragma once
// The menu screens' buttons of spots: a button placed and sized by a property node (its
// "position" and "dimensions" in the common manager), and image and text spots read from nodes
// below it, each node registered with the property editor as a view of the button templates.
#include <memory>
#include <string>

namespace tovak::popcap {
class FontLoader;
class ImageLoader;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {
class ButtonWithSpots;
}

namespace tovak::popcap_game::kr_engine {

// A button whose rectangle follows the node at the path.
std::shared_ptr<gui::ButtonWithSpots> make_spot_button(const std::string& path);
// An image spot from the node at the path ("root/templates/gui/button/image").
void add_image_spot(gui::ButtonWithSpots& button, const std::string& path,
                    const std::shared_ptr<popcap::ImageLoader>& images, int show_mode = 0);
// A text spot from the node at the path ("root/templates/gui/button/text"): the skin text at the
// key when one is given, else the node's own "text_key".
void add_text_spot(gui::ButtonWithSpots& button, const std::string& path,
                   const std::shared_ptr<popcap::FontLoader>& fonts, const std::string& skin_key = {},
                   int show_mode = 0);
// Whether the skin's values hold the key ("path/@attribute"), and the skin's text at the key.
bool menu_skin_has(const std::string& key);
std::wstring menu_skin_text(const std::string& key);

} // namespace tovak::popcap_game::kr_engine
