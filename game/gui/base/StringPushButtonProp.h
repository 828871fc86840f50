#pragma once
// A text button whose place and look come from property trees. An invisible frame takes the
// node's "position" and "dimensions", and the button stays centred in it whatever its label's
// width; "text_key" names the label. The node's "button_style" (read in the language tree) links
// to a style node shared by many buttons: its fonts, colours, pressed scale and sound are applied
// once, at construction. Fonts stay empty until a font loader is set.
#include "properties/popcap/PopCapPropertyHolder.h"
#include "tovak/popcap/gui/Control.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/StringPushButton.h"

#include <memory>
#include <string>

namespace tovak::popcap {
class FontLoader;
}

namespace tovak::popcap_game::gui {

class StringPushButtonProp {
public:
    StringPushButtonProp(popcap::Control* parent, const std::string& path, const std::string& default_style,
                         const std::string& manager_id);
    ~StringPushButtonProp();
    StringPushButtonProp(const StringPushButtonProp&) = delete;
    StringPushButtonProp& operator=(const StringPushButtonProp&) = delete;

    // Applies the normal, active, selected and disabled fonts read so far again, in that order.
    void set_font_loader(const std::shared_ptr<popcap::FontLoader>& loader);

    popcap::StringPushButton button;

private:
    void set_normal_font(const std::string& name);
    void set_active_font(const std::string& name);
    void set_selected_font(const std::string& name);
    void set_disabled_font(const std::string& name);
    std::shared_ptr<Sexy::Font> load_font(const std::string& name) const;
    // The button's position: the frame's plus half the difference of the sizes (toward zero).
    void centre();

    std::shared_ptr<popcap::FontLoader> font_loader_;
    std::string normal_font_;
    std::string active_font_;
    std::string selected_font_;
    std::string disabled_font_;
    popcap::Control frame_;
    popcap::PropertyControlHolder frame_holder_;
    popcap::PopCapPropertyHolder holder_;
};

} // namespace tovak::popcap_game::gui
