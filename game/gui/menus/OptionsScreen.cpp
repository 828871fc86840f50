#include "game/gui/menus/OptionsScreen.h"

#include "sexy/SexyAppBase.h"
#include "tovak/popcap/gui/BasicButton.h"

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

void OptionsScreen::set_custom_cursor(bool on)
{
    if (Sexy::gSexyAppBase)
        Sexy::gSexyAppBase->EnableCustomCursors(on);
}

bool OptionsScreen::custom_cursor() const { return Sexy::gSexyAppBase && Sexy::gSexyAppBase->mCustomCursorsEnabled; }

} // namespace tovak::popcap_game::kr_engine
