/*
 * Builds a popup from the language manager's properties and closes it when its button is clicked.
 * Each layout value is read once as the screen is built, with an updater that stores a later edit
 * in the same field, so the fields follow the properties while the screen lives. The picture and
 * font come from the game resources, which are held weakly and may be gone; the popup then does
 * without them.
 */
#include "game/gui/menus/HighScoresScreen.h"

#include "game/gui/base/GameResourcesLoaders.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/StringPushButtonProp.h"
#include "properties/PropertyValueUpdater.h"
#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "sexy/Image.h"
#include "tovak/popcap/gui/TextSpotProp.h"

namespace tovak::popcap_game::kr_engine {

HighScoresScreen::HighScoresScreen(gui::GameScreenSystem& system) : BaseKRScreen(system, "")
{
    const std::string settings_path = path;
    settings_ = std::make_shared<popcap::PopCapPropertyHolder>(settings_path, popcap::lang_property_manager_id);
    title_ = std::make_unique<popcap::TextSpotProp>(
        &control(), settings_path + "/title", gui::GameResourcesFontLoader::create(game_resources()),
        "root/screens/highscores/@title", popcap::common_property_manager_id, popcap::lang_property_manager_id);
    ok_ = std::make_unique<gui::StringPushButtonProp>(&control(), settings_path + "/ok", "root/gui/button_styles/menu",
                                                      popcap::lang_property_manager_id);
    ok_->set_font_loader(gui::GameResourcesFontLoader::create(game_resources()));
    if (const std::shared_ptr<GameResources> resources = game_resources().lock())
        background_ = resources->image("high_scores/background");
    // The popup takes the size of its picture; without one the control keeps the size it had.
    if (background_)
        control().set_dimensions({background_->GetWidth(), background_->GetHeight()});

    using properties::make_int_updater;
    using properties::make_point_updater;
    using properties::make_property_value_updater;
    // The field's own value is the fallback, so a node without left_top leaves it at (0, 0).
    left_top_ = settings_->position_value("left_top", left_top_,
                                          make_point_updater([this](const math::Point2<int>& p) { left_top_ = p; }));
    line_y_offset_ = settings_->int_value("line_y_offset", 20, make_int_updater([this](int v) { line_y_offset_ = v; }));
    result_x_offset_ =
        settings_->int_value("result_x_offset", 200, make_int_updater([this](int v) { result_x_offset_ = v; }));
    out_board_position_ =
        settings_->position_value("out_board_position", out_board_position_,
                                  make_point_updater([this](const math::Point2<int>& p) { out_board_position_ = p; }));
    // The colours are read again at each change: the updaters get the property's text.
    for (const auto& entry : {std::pair<const char*, Sexy::Color*>{"color", &color_},
                              std::pair<const char*, Sexy::Color*>{"out_board_color", &out_board_color_},
                              std::pair<const char*, Sexy::Color*>{"result_color", &result_color_}}) {
        // The pair lives no longer than the loop, so the updater captures copies of its two
        // pointers: one to a literal, one to a member of this screen.
        const char* name = entry.first;
        Sexy::Color* field = entry.second;
        // Taken before the field is overwritten, so a later read without an out_board_color gives
        // the starting red, not the last colour read.
        const Sexy::Color fallback = *field;
        *field = settings_->color_value(name, fallback,
                                        make_property_value_updater([this, name, field, fallback](const std::string&) {
                                            *field = settings_->color_value(name, fallback);
                                        }));
    }
    // Serves both the first read and the updater. An empty id, or resources already gone, sets a
    // null font.
    auto set_font = [this](const std::string& id) {
        const std::shared_ptr<GameResources> resources = game_resources().lock();
        font_ = resources && !id.empty() ? resources->font(id) : nullptr;
    };
    set_font(settings_->value("font", "", make_property_value_updater(set_font)));
    ok_->button.set_on_click([this] { close(); });
}

HighScoresScreen::~HighScoresScreen() = default;

// The system pops whichever screen is on top, so this must run while nothing lies over the popup.
void HighScoresScreen::close() { game_screen_system().pop_top(); }

} // namespace tovak::popcap_game::kr_engine
