#include "game/gui/menus/BaseKRScreen.h"

#include "game/gui/menus/LoadingProgressRenderable.h"

#include "game/engine/base/data/ObjectResources.h"
#include "game/gui/base/GameScreenSystem.h"
#include "game/gui/base/LoadingScreen.h"
#include "game/logic/GameSession.h"
#include "resources/GameResources.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// The pictures and animations of the session's game resources, looked up anew at every call.
class SessionResources : public ObjectResources {
public:
    explicit SessionResources(const BaseKRScreen& screen) : screen_(screen) {}
    std::shared_ptr<Sexy::Image> image(const std::string& id) override
    {
        auto resources = screen_.game_resources().lock();
        return resources ? resources->image(id) : nullptr;
    }
    std::shared_ptr<popcap::a3d::Animation> animation(const std::string& id) override
    {
        auto resources = screen_.game_resources().lock();
        return resources ? resources->animation(id) : nullptr;
    }
    int kind(const std::string& id) override
    {
        (void)id;
        return unknown;
    }
    void ids(std::vector<std::string>& out) override { out.clear(); }

private:
    const BaseKRScreen& screen_;
};

// A menu screen's groups load over the screens below it: the loading screen is a popup, so the
// opener (the main menu under the new player popup) stays entered meanwhile.
class MenuLoadingScreen : public gui::LoadingScreen {
public:
    using LoadingScreen::LoadingScreen;
    bool show_as_popup() override { return true; }
};

} // namespace

BaseKRScreen::BaseKRScreen(gui::GameScreenSystem& system, const std::string& resource_group) : system_(system)
{
    set_resource_group(resource_group);
}

BaseKRScreen::~BaseKRScreen() = default;

std::shared_ptr<popcap::GrmLoadingScreen> BaseKRScreen::make_loading_screen()
{
    return std::make_shared<MenuLoadingScreen>(std::make_shared<LoadingProgressRenderable>(), resource_group());
}

std::weak_ptr<GameResources> BaseKRScreen::game_resources() const
{
    logic::BaseGameSession* session = system_.current_game_session();
    return session ? session->resources() : nullptr;
}

std::weak_ptr<ObjectResources> BaseKRScreen::button_resources()
{
    if (!button_resources_)
        button_resources_ = std::make_shared<SessionResources>(*this);
    return button_resources_;
}

} // namespace tovak::popcap_game::kr_engine
