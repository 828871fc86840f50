/*
 * Builds a modal box from property nodes and turns a click or a key into one answer. init binds
 * the "spots" property of the back panel and of each button to an updater, and the updaters create
 * the image and text spots from the listed names. Buttons, Enter and Escape all end in answer,
 * which stores the result, tells the callback and closes the box. Texts have to be set before the
 * spots are built, since a text spot takes its text at creation.
 */
#include "game/gui/base/MessageBoxScreen.h"

#include "game/gui/base/ButtonWithSpots.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/ImageButtonSpot.h"
#include "game/gui/base/TextButtonSpot.h"

#include "properties/PropertyValueUpdater.h"
#include "properties/ValueSelecter.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "resources/SplitList.h"
#include "tovak/StringHelpers.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"
#include "tovak/popcap/gui/GuiHost.h"

#include <algorithm>
#include <vector>

namespace tovak::popcap_game::gui {

namespace {

constexpr float show_seconds = 0.25f;

properties::PropertyValueUpdaterPtr text_updater(std::function<void(const std::string&)> fn)
{
    return std::make_shared<properties::PropertyValueUpdater<const std::string&>>(std::move(fn));
}

void register_spots_selecter(const popcap::PopCapPropertyHolder& holder)
{
    // Registers nothing without a registry or without properties behind the holder. The two kinds
    // offered are the ones the spot builders below understand, so a new kind needs a change in
    // both places.
    if (properties::SelecterRegistry* registry = properties::selecter_registry(); registry && holder.properties())
        properties::register_value_selecter(*registry, holder.path().str(), "spots",
                                            properties::make_strings_selecter("image; text", false, true, true));
}

} // namespace

MessageBoxScreen::MessageBoxScreen(GameScreenSystem* screen_system, const std::string& name)
    : show_effect_(this, screen_system, show_seconds)
{
    set_resource_group(name);
}

MessageBoxScreen::~MessageBoxScreen()
{
    // The parent was given plain pointers, so each button leaves it before the map releases the
    // button.
    for (auto& [name, button] : buttons_)
        button->remove_from_parent();
}

void MessageBoxScreen::init(const std::string& path, std::string manager_id, const std::string& buttons,
                            const std::shared_ptr<popcap::ImageLoader>& image_loader,
                            const std::shared_ptr<popcap::FontLoader>& font_loader, const std::string& enter_result,
                            const std::string& escape_result)
{
    if (built_)
        return;
    // "yes; no" becomes "yes; no; close", and an empty list becomes just "close".
    const std::string list = buttons.empty() ? "close" : buttons + "; close";
    built_ = true;
    enter_result_ = enter_result;
    escape_result_ = escape_result;
    // Stored before any "spots" property is bound, because the updaters pass the loaders to the
    // spots they create.
    image_loader_ = image_loader;
    font_loader_ = font_loader;

    // Kept in the member before the binding below, since on_back_panel_spots reads path and
    // manager id through it.
    back_panel_holder_ = std::make_shared<popcap::PopCapPropertyHolder>(path + "/back_panel", manager_id);
    // The holder is this screen's, so the updater never outlives it.
    back_panel_holder_->value("spots", "",
                              text_updater([this](const std::string& spots) { on_back_panel_spots(spots); }));
    register_spots_selecter(*back_panel_holder_);

    std::vector<std::string> names;
    split_list(names, list);
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        auto button = std::make_shared<ButtonWithSpots>();
        auto holder =
            std::make_shared<popcap::PropertyControlHolder>(button.get(), path + "/buttons/" + name, manager_id);
        button->set_property_holder(holder);
        control().add_child(button.get());
        // For "yes; no; close" the last name has index 2 of 3, so "close" answers names[1], which
        // is "no". For "ok; close" there are only two names and it answers "close".
        const std::string answer = name == "close" && names.size() > 2 && i > 0 ? names[i - 1] : name;
        // The answer is captured by value, as the list of names ends with init.
        button->set_on_click([this, answer] { on_button_click(answer); });
        // A name listed twice keeps only its later button; the earlier one is detached from the
        // parent before the slot lets it go.
        std::shared_ptr<ButtonWithSpots>& slot = buttons_[name];
        if (slot)
            slot->remove_from_parent();
        slot = button;
        // The button keeps the holder and the holder keeps the updater, so a shared pointer
        // captured there would close a ring and the button would never be freed.
        const std::weak_ptr<ButtonWithSpots> weak = button;
        // The holder is the button's, and the button is this screen's.
        holder->value("spots", "",
                      text_updater([this, weak](const std::string& spots) { on_button_spots(spots, weak); }));
        register_spots_selecter(*holder);
    }
    // Comes after the loop because the size is measured from the spots of the panel and of the
    // buttons.
    control().set_dimensions(content_dimensions());
}

void MessageBoxScreen::set_text(const std::string& spot, const std::wstring& text) { texts_[spot] = text; }

void MessageBoxScreen::set_result_callback(std::function<void(const std::string&)> callback)
{
    result_callback_ = std::move(callback);
}

void MessageBoxScreen::update()
{
    if (show_effect_.running())
        show_effect_.step();
    BasicScreen::update();
    // The back panel is a plain member and not a child control, so its time is passed on by hand,
    // in seconds.
    back_panel_.update(static_cast<float>(popcap::GuiHost::get().frame_time_ms()) / 1000.0f);
}

void MessageBoxScreen::on_escape_key()
{
    if (!escape_result_.empty())
        answer(escape_result_);
}

void MessageBoxScreen::on_enter_key()
{
    if (!enter_result_.empty())
        answer(enter_result_);
}

void MessageBoxScreen::draw(Sexy::Graphics& g) { back_panel_.draw_spots(g); }

ButtonWithSpots* MessageBoxScreen::button(const std::string& name) const
{
    const auto found = buttons_.find(name);
    return found == buttons_.end() ? nullptr : found->second.get();
}

void MessageBoxScreen::on_back_panel_spots(const std::string& list)
{
    // The list replaces the whole panel, so a changed property doesn't add its spots to the old
    // ones.
    back_panel_.clear();
    std::vector<std::string> names;
    split_list(names, list);
    const std::string base = back_panel_holder_->path().str();
    const std::string manager_id = back_panel_holder_->manager_id();
    for (const std::string& name : names) {
        // Only the kind loses its number: "text2" is of kind "text", but its node and its entry in
        // texts_ go by the full name. That allows several spots of one kind. Names of other kinds
        // are skipped.
        const std::string kind = strip_number_suffix(name);
        const std::string node = base + "/" + name;
        if (kind == "image") {
            back_panel_.add_spot(SpotsPanelImageSpot::create(node, manager_id, image_loader_));
        } else if (kind == "text") {
            const auto text = texts_.find(name);
            back_panel_.add_spot(text != texts_.end()
                                     ? SpotsPanelTextSpot::create(text->second, node, manager_id, font_loader_)
                                     : SpotsPanelTextSpot::create(node, manager_id, font_loader_));
        }
    }
}

void MessageBoxScreen::on_button_spots(const std::string& list, const std::weak_ptr<ButtonWithSpots>& weak)
{
    const std::shared_ptr<ButtonWithSpots> button = weak.lock();
    // The button may be gone, for example replaced by a later one of the same name.
    if (!button)
        return;
    button->remove_spots();
    const std::shared_ptr<popcap::PopCapPropertyHolder>& holder = button->property_holder();
    const std::string base = holder->path().str();
    const std::string manager_id = holder->manager_id();
    std::vector<std::string> names;
    split_list(names, list);
    for (const std::string& name : names) {
        const std::string kind = strip_number_suffix(name);
        if (kind == "image")
            button->add_spot(ImageButtonSpot::create(base + "/" + name, manager_id, image_loader_), 0);
        else if (kind == "text")
            button->add_spot(TextButtonSpot::create(base + "/" + name, manager_id, font_loader_), 0);
    }
}

void MessageBoxScreen::on_button_click(const std::string& answer_name) { answer(answer_name); }

void MessageBoxScreen::answer(const std::string& answer_name)
{
    const std::string copy = answer_name; // the callback may change what the reference names
    // Stored before the callback, so result() already gives the answer inside it; the box closes
    // only after the callback returns.
    result_ = copy;
    if (result_callback_)
        result_callback_(copy);
    close();
}

math::Dimensions2<int> MessageBoxScreen::content_dimensions() const
{
    // Finds the smallest size from the origin that holds everything. A panel of 300 by 200 and a
    // button at (120, 180) with its spots ending at (80, 40) give 300 by 220.
    int width = 0, height = 0;
    const std::pair<int, int> panel = back_panel_.spots_dimensions();
    width = std::max(width, panel.first);
    height = std::max(height, panel.second);
    for (const auto& [name, button] : buttons_) {
        // Without spots a button shows nothing, so its position must not enlarge the box.
        if (button->spots().empty())
            continue;
        const math::Point2<int> at = button->position();
        const math::Point2<int> end = button->spots_end_position();
        width = std::max(width, at.x() + end.x());
        height = std::max(height, at.y() + end.y());
    }
    return {width, height};
}

} // namespace tovak::popcap_game::gui
