/*
 * Builds animated buttons from property nodes and hands them to the in-game screen by action
 * instead of keeping them as children. The game has to be set first, as it gives both the
 * resources for the loaders and the dispatcher for attaching. A click on the mirror reads its
 * action list at that moment and passes it to run_actions().
 */
#include "titles/velmora/VLInterfaceControl.h"

#include "titles/velmora/VLGame.h"

#include "game/engine/core/game/KestrelRoadGame.h"
#include "game/engine/util/EngineNames.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/GameResourcesAnimationLoader.h"
#include "game/gui/base/GameResourcesLoaders.h"
#include "game/logic/Actions.h"
#include "game/logic/ObjectTree.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "tovak/popcap/gui/Animation3D.h"
#include "tovak/popcap/gui/ControlPropertyHolder.h"

namespace tovak::popcap_game::velmora {

namespace {

// Without a game the reference is empty.
std::weak_ptr<GameResources> resources_of(const logic::BaseGame* game)
{
    return game ? kr_engine::resources_of_game(*game) : nullptr;
}

} // namespace

VLInterfaceControl::VLInterfaceControl() = default;

// The button was built with a pointer to this panel, so it goes before the rest of the panel does.
VLInterfaceControl::~VLInterfaceControl() { mirror_button_.reset(); }

std::shared_ptr<popcap::Animation3dButtonProp> VLInterfaceControl::make_button(const char* path, const char* sound)
{
    const std::weak_ptr<GameResources> resources = resources_of(game());
    auto button = std::make_shared<popcap::Animation3dButtonProp>(
        this, path, gui::GameResourcesPopCapA3DLoader::create(resources), popcap::common_property_manager_id);
    button->set_playing(true);
    button->set_sound(kr_engine::button_sound_id(sound));
    button->use_manual_finger_cursor();
    return button;
}

void VLInterfaceControl::attach(popcap::Control* control, int priority)
{
    // Without a session nothing is dispatched, and the control stays unattached with no error.
    if (logic::BaseGame* game = this->game(); game && game->session())
        game->actions_dispatcher().dispatch(AttachControlAction(control, 1, priority));
}

void VLInterfaceControl::rebuild()
{
    InterfaceControl::rebuild();
    if (!game()) {
        // Drops the button left from an earlier rebuild, whose game is gone.
        mirror_button_.reset();
        return;
    }
    mirror_button_ = make_button(mirror_path, "mirror");
    mirror_button_->set_on_click([this] { on_mirror_click(); });
    mirror_button_->set_image_loader(gui::GameResourcesPopCapImageLoader::create(resources_of(game())));
    popcap::PopCapPropertyHolder node(mirror_path, popcap::common_property_manager_id);
    attach(mirror_button_.get(), node.int_value("deep_level", 2));
}

std::shared_ptr<popcap::Control> VLInterfaceControl::make_menu_button() { return make_button(menu_path, "game_menu"); }

void VLInterfaceControl::add_panel_child(popcap::Control* control) { attach(control, 2); }

void VLInterfaceControl::on_mirror_click()
{
    // The cast gives null both for no game and for a game of another class, so either ends the
    // click quietly.
    const auto* game = dynamic_cast<const kr_engine::KestrelRoadGame*>(this->game());
    // This shared reference keeps the scene alive while the actions run, even if one of them
    // changes the scene.
    const std::shared_ptr<logic::BaseScene> scene = game ? game->current_scene() : nullptr;
    if (!scene)
        return;
    const std::string actions_path = std::string(mirror_path) + "/actions";
    popcap::PopCapPropertyHolder holder(actions_path, popcap::common_property_manager_id);
    const std::string entries = holder.value("actions", "");
    // An absent or empty "actions" value means that the click does nothing.
    if (entries.empty())
        return;
    kr_engine::ActionList actions;
    kr_engine::read_actions(entries, actions_path, popcap::common_property_manager_id, actions);
    if (!actions.empty())
        run_actions(actions, scene.get());
}

} // namespace tovak::popcap_game::velmora
