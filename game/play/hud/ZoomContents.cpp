/*
 * Builds the controls shown inside close-ups and registers their builders with the content factory
 * by kind. Each builder first finds the current scene through the factory's owner, then makes its
 * control from that scene's data. The caption and the keypad also get a PadScene, whose callbacks
 * look up fonts, pictures and sounds later through weak references, so those callbacks keep
 * neither the scene nor the game's resources alive.
 */
#include "game/play/hud/ZoomContents.h"

#include "game/engine/actions/ActionLists.h"
#include "game/engine/base/data/ObjectResources.h"
#include "game/engine/objects/ObjectScene.h"
#include "game/engine/objects/PasswordHolderSceneObject.h"
#include "game/engine/util/Lookups.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"
#include "game/logic/GameStat.h"
#include "game/play/hud/QuestPasswordPad.h"

#include "properties/popcap/PopCapPropertyHolder.h"
#include "properties/popcap/PropertyManagerSelecter.h"
#include "resources/GameResources.h"
#include "sexy/Image.h"
#include "tovak/popcap/gui/Static.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// Asked anew for each build, so content belongs to the scene current at that moment. The cast
// gives null for a missing owner as well as for one that is no PlayTimeSource.
std::shared_ptr<logic::BaseScene> current_scene(const BaseZoomedContentFactory& factory)
{
    const auto* game = dynamic_cast<const PlayTimeSource*>(factory.owner());
    return game ? game->current_scene() : nullptr;
}

// The pad's view of the current scene: its pictures and manager, the game's fonts and pictures, the
// scene's sounds.
PadScene pad_scene(const std::shared_ptr<logic::BaseScene>& scene, const BaseZoomedContentFactory& factory)
{
    PadScene made;
    auto* objects = dynamic_cast<ObjectScene*>(scene.get());
    if (objects)
        made.resources = objects->scene_resources();
    // The scene is dereferenced unchecked here, so callers must rule out a null one first, as both
    // builders do.
    made.manager_id = scene->name();
    std::weak_ptr<GameResources> game;
    if (factory.owner())
        game = resources_of_game(*factory.owner());
    // Without an owner the weak pointer is empty, and after the resources are destroyed it is
    // expired; in both cases lock gives null and the lookup answers with null.
    made.fonts = [game](const std::string& id) -> std::shared_ptr<Sexy::Font> {
        auto resources = game.lock();
        return resources ? resources->font(id) : nullptr;
    };
    made.game_images = [game](const std::string& id) -> std::shared_ptr<Sexy::Image> {
        auto resources = game.lock();
        return resources ? resources->image(id) : nullptr;
    };
    std::weak_ptr<logic::BaseScene> weak = scene;
    // Set only for an ObjectScene, whose play_sound the callback needs; for other scenes the
    // member stays as PadScene made it.
    if (objects)
        made.play_sound = [weak](const std::string& name) {
            if (auto* target = dynamic_cast<ObjectScene*>(weak.lock().get()))
                target->play_sound(name, false);
        };
    return made;
}

} // namespace

void register_content_builders(BaseZoomedContentFactory& factory)
{
    // The creators keep this address, so the factory must stay where it is for as long as they can
    // be called. Called through a copy of the factory, they would still use the owner of this one.
    const BaseZoomedContentFactory* self = &factory;
    factory.register_creator("static_image",
                             [self](popcap::PopCapPropertyHolder& node) { return build_static_image(node, *self); });
    factory.register_creator("static_text",
                             [self](popcap::PopCapPropertyHolder& node) { return build_static_text(node, *self); });
    factory.register_creator("print_password",
                             [self](popcap::PopCapPropertyHolder& node) { return build_print_password(node, *self); });
}

std::shared_ptr<popcap::Control> build_static_image(popcap::PopCapPropertyHolder& node,
                                                    const BaseZoomedContentFactory& factory)
{
    const std::shared_ptr<logic::BaseScene> scene = current_scene(factory);
    if (!scene)
        return {};
    auto control = std::make_shared<popcap::StaticImage>("", popcap::lang_property_manager_id);
    const std::string id = node.value("image", "");
    auto* objects = dynamic_cast<ObjectScene*>(scene.get());
    const std::shared_ptr<ObjectResources> resources = objects ? objects->scene_resources() : nullptr;
    // && binds tighter than ?:, so the picture is looked up only with both resources and a name.
    // If none is found, the control is still returned, without picture or size; null is returned
    // only when there is no scene.
    if (std::shared_ptr<Sexy::Image> image = resources && !id.empty() ? resources->image(id) : nullptr) {
        // The size is taken first because the next statement moves the pointer away.
        control->set_dimensions({image->mWidth, image->mHeight});
        control->set_image(std::move(image));
    }
    return control;
}

std::shared_ptr<popcap::Control> build_static_text(popcap::PopCapPropertyHolder& node,
                                                   const BaseZoomedContentFactory& factory)
{
    const std::shared_ptr<logic::BaseScene> scene = current_scene(factory);
    if (!scene)
        return {};
    return std::make_shared<ImageWithTextControl>(node.path().str(), pad_scene(scene, factory));
}

std::shared_ptr<popcap::Control> build_print_password(popcap::PopCapPropertyHolder&,
                                                      const BaseZoomedContentFactory& factory)
{
    const std::shared_ptr<logic::BaseScene> scene = current_scene(factory);
    std::shared_ptr<PasswordHolderSceneObject> holder = scene ? find_password_holder(*scene) : nullptr;
    // Covers a missing scene too, since holder is null then; the scene->name() below depends on
    // it.
    if (!holder)
        return {};
    const std::string path = password_pad_path(scene->name());
    auto pad = std::make_shared<EnterQuestPasswordControl>(path, holder->password(), pad_scene(scene, factory));
    popcap::PopCapPropertyHolder success(path + "/success", scene->name());
    // Read now and held by shared pointer, so the callback does not need the success node, which
    // ends with this function.
    auto actions = std::make_shared<ActionList>();
    read_actions(success.value("actions", ""), path + "/success", scene->name(), *actions);
    std::weak_ptr<logic::BaseScene> weak = scene;
    pad->set_on_success([actions, weak] {
        if (auto target = weak.lock())
            run_action_list(*actions, dynamic_cast<ActionScene*>(target.get()));
    });
    return pad;
}

} // namespace tovak::popcap_game::kr_engine
