#include "titles/velmora/VLMainMenu.h"

#include "titles/velmora/VLEndingScreen.h"
#include "titles/velmora/VLGame.h"

#include "animation/render/AnimationRender.h"
#include "app/ScreenCapture.h"
#include "game/gui/menus/MenuScreens.h"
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
    // The snapshot is taken now, so the effect shows the menu as it looks at this call; whatever
    // the look-up gives (none for a missing file) is played over it.
    std::shared_ptr<Sexy::Image> snapshot = screen_picture();
    auto render = std::make_shared<popcap::a3d::AnimationRender>();
    render->set_animation(read_animation(loading_animation_path));
    return std::make_shared<popcap::A3dNPEffect>(std::move(snapshot), std::move(render));
}

void VLMainMenu::show_final_image(std::shared_ptr<Sexy::Image> image)
{
    // The story's close ends the main story only: the bonus game's end goes to the credits.
    std::shared_ptr<popcap::a3d::Animation> ending =
        scenario() == "bonus" ? nullptr : read_animation(VLEndingScreen::animation_path);
    if (!ending) {
        KRMainMenu::show_final_image(std::move(image));
        return;
    }
    push_popup(std::make_shared<VLEndingScreen>(game_screen_system(), std::move(ending), [this] { open_credits(); }));
    push_popup(std::make_shared<kr_engine::ImageFaderScreen>(game_screen_system(), std::move(image), 2.0f, true));
}

} // namespace tovak::popcap_game::velmora
