#pragma once
// A modal message box shown as a popup: one button per name of its list and its own "close"
// button, each a button made of spots read from "<path>/buttons/<name>" (an "image" and a "text"
// spot). A click closes the box with its reply: the first listed button gives the first reply
// name, any other button (and "close") the second. The owner reads the reply once the box is gone.
#include "tovak/popcap/gui/BasicScreen.h"

#include <memory>
#include <string>
#include <vector>

namespace tovak::popcap {
class FontLoader;
class ImageLoader;
class PropertyControlHolder;
} // namespace tovak::popcap

namespace tovak::popcap_game::gui {

class ButtonWithSpots;
class GameScreenSystem;

class MessageBoxScreen : public popcap::BasicScreen {
public:
    MessageBoxScreen(GameScreenSystem& system, std::string name);
    ~MessageBoxScreen() override;

    // The properties at the path of the manager; the buttons of the "; "-separated list, then
    // "close".
    void setup(const std::string& path, const std::string& manager_id, const std::string& buttons,
               std::shared_ptr<popcap::FontLoader> fonts, std::shared_ptr<popcap::ImageLoader> images,
               const std::string& first_reply, const std::string& second_reply);

    // Escape is the close button.
    void on_escape_key() override { choose("close"); }
    // The reply of the button of that name; the box closes.
    void choose(const std::string& button);

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    // Empty until a button was chosen.
    const std::string& result() const { return result_; }
    const std::vector<std::string>& button_names() const { return names_; }
    ButtonWithSpots* button(const std::string& name) const;

private:
    struct Button {
        std::string name;
        std::shared_ptr<ButtonWithSpots> control;
        std::shared_ptr<popcap::PropertyControlHolder> holder;
    };

    GameScreenSystem& system_;
    std::string name_;
    std::string path_;
    std::vector<std::string> names_;
    std::vector<Button> buttons_;
    std::string first_reply_;
    std::string second_reply_;
    std::string result_;
};

} // namespace tovak::popcap_game::gui
