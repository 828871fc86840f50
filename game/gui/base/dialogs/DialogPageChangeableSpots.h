#pragma once
// The record of a dialog's spot replacements: by spot name, the picture, the text, the balloon and
// the 3-D animation to show in place of the dialog's own. The dialog applies it when it builds its
// pages.
#include <map>
#include <string>

namespace tovak::popcap_game::gui {

class DialogPageChangeableSpots {
public:
    using Values = std::map<std::string, std::string>;

    void set_image(const std::string& spot, const std::string& value) { images_[spot] = value; }
    void set_text(const std::string& spot, const std::string& value) { texts_[spot] = value; }
    void set_baloon(const std::string& spot, const std::string& value) { baloons_[spot] = value; }
    void set_animation(const std::string& spot, const std::string& value) { animations_[spot] = value; }
    const Values& images() const { return images_; }
    const Values& texts() const { return texts_; }
    const Values& baloons() const { return baloons_; }
    const Values& animations() const { return animations_; }

private:
    Values images_;
    Values texts_;
    Values baloons_;
    Values animations_;
};

} // namespace tovak::popcap_game::gui
