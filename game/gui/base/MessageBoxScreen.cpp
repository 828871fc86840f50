#include "game/gui/base/MessageBoxScreen.h"

#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/TextButtonSpot.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"

namespace tovak::popcap_game::gui {

MessageBoxScreen::MessageBoxScreen(GameScreenSystem& system, std::string name) : system_(system), name_(std::move(name))
{}

MessageBoxScreen::~MessageBoxScreen()
{
    for (Button& b : buttons_)
        b.control->remove_from_parent();
}

void MessageBoxScreen::setup(const std::string& path, const std::string& manager_id, const std::string& buttons,
                             std::shared_ptr<popcap::FontLoader> fonts, std::shared_ptr<popcap::ImageLoader> images,
                             const std::string& first_reply, const std::string& second_reply)
{
    path_ = path;
    first_reply_ = first_reply;
    second_reply_ = second_reply;
    popcap::PopCapPropertyHolder own(path, manager_id);
    control().set_dimensions(own.dimensions_value("dimensions", control().dimensions()));
    names_.clear();
    split_list(names_, buttons);
    names_.push_back("close");
    for (Button& b : buttons_)
        b.control->remove_from_parent();
    buttons_.clear();
    for (const std::string& button_name : names_) {
        const std::string button_path = path + "/buttons/" + button_name;
        Button b{button_name, std::make_shared<ButtonWithSpots>(), nullptr};
        b.holder = std::make_shared<popcap::PropertyControlHolder>(b.control.get(), button_path, manager_id);
        b.control->set_property_holder(b.holder);
        b.control->add_spot(ImageButtonSpot::create(button_path + "/image", manager_id, images), 0);
        b.control->add_spot(TextButtonSpot::create(button_path + "/text", manager_id, fonts), 0);
        b.control->set_on_click([this, button_name] { choose(button_name); });
        control().add_child(b.control.get());
        buttons_.push_back(std::move(b));
    }
}

void MessageBoxScreen::choose(const std::string& button)
{
    result_ = !names_.empty() && button == names_.front() && button != "close" ? first_reply_ : second_reply_;
    close();
}

ButtonWithSpots* MessageBoxScreen::button(const std::string& name) const
{
    for (const Button& b : buttons_)
        if (b.name == name)
            return b.control.get();
    return nullptr;
}

} // namespace tovak::popcap_game::gui
