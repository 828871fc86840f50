#include "game/gui/menus/OptionsScreen.h"

#include "tovak/popcap/gui/BasicButton.h"
#include "tovak/popcap/gui/GuiHost.h"

namespace tovak::popcap_game::kr_engine {

OptionsScreen::OptionsScreen()
    : cursor_switch_(std::make_unique<popcap::BasicButton>()), close_button_(std::make_unique<popcap::BasicButton>())
{
    control().add_child(cursor_switch_.get());
    control().add_child(close_button_.get());
    cursor_switch_->set_on_click([this] { set_custom_cursor(!custom_cursor()); });
    close_button_->set_on_click([this] { close(); });
}

OptionsScreen::~OptionsScreen() = default;

void OptionsScreen::set_custom_cursor(bool on) { popcap::GuiHost::get().set_custom_cursors(on); }

bool OptionsScreen::custom_cursor() const { return popcap::GuiHost::get().custom_cursors(); }

} // namespace tovak::popcap_game::kr_engine
