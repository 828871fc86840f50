/*
 * Passes three strings to a callback, whether start() is called directly or by the button's click.
 * make() prefers an installed maker and hands it the callback, so a replacement panel can report
 * to the same menu.
 */
#include "game/gui/engine/MainMenuCheatsPanel.h"

#include "tovak/HookSlot.h"
#include "tovak/popcap/gui/BasicButton.h"

namespace tovak::popcap_game::kr_engine {

namespace {
constinit tovak::HookSlot<MainMenuCheatsPanel::Maker> maker;
} // namespace

MainMenuCheatsPanel::MainMenuCheatsPanel(Start start)
    : start_(std::move(start)), start_button_(std::make_unique<popcap::BasicButton>())
{
    add_child(start_button_.get());
    // The constructor's parameter hides the method of the same name, so this-> is needed here.
    start_button_->set_on_click([this] { this->start(); });
}

MainMenuCheatsPanel::~MainMenuCheatsPanel() = default;

void MainMenuCheatsPanel::set_fields(const std::string& scenario, const std::string& scene,
                                     const std::string& mini_game)
{
    // An empty scenario also replaces the default "main".
    scenario_ = scenario;
    scene_ = scene;
    mini_game_ = mini_game;
}

void MainMenuCheatsPanel::start()
{
    // With an empty callback a click does nothing.
    if (start_)
        start_(scenario_, scene_, mini_game_);
}

MainMenuCheatsPanel::Maker MainMenuCheatsPanel::set_maker(Maker made) { return maker.set(std::move(made)); }

std::shared_ptr<MainMenuCheatsPanel> MainMenuCheatsPanel::make(Start start)
{
    if (maker())
        return maker()(std::move(start));
    return std::make_shared<MainMenuCheatsPanel>(std::move(start));
}

} // namespace tovak::popcap_game::kr_engine
