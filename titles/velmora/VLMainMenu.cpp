#include "titles/velmora/VLMainMenu.h"

#include "titles/velmora/VLGame.h"

#include "animation/render/AnimationRender.h"
#include "app/ScreenCapture.h"
#include "media/RTImage.h"
#include "resources/ResourceA3d.h"
#include "tovak/popcap/gui/NoProgressEffects.h"

namespace tovak::popcap_game::velmora {

VLMainMenu::VLMainMenu(gui::GameScreenSystem& system) : KRMainMenu(system) {}

VLMainMenu::~VLMainMenu() = default;

std::shared_ptr<logic::BaseGame> VLMainMenu::make_game() { return std::make_shared<VLGame>(); }

std::shared_ptr<popcap::a3d::Animation> VLMainMenu::read_animation(const std::string& path)
{
    return popcap::get_animation_resource(path);
}

std::shared_ptr<popcap::NoProgressEffect> VLMainMenu::make_loading_effect()
{
    std::shared_ptr<popcap::a3d::Animation> animation = read_animation(loading_animation_path);
    if (!animation)
        return nullptr;
    auto render = std::make_shared<popcap::a3d::AnimationRender>();
    render->set_animation(std::move(animation));
    return std::make_shared<popcap::A3dNPEffect>(screen_picture(), std::move(render));
}

} // namespace tovak::popcap_game::velmora
