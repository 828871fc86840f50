// The scene's dialog and hint commands: which template a dialog uses, what happens when another
// dialog is shown, what its pages receive and which dispatcher runs their actions.
#include "game/engine/base/data/DialogResources.h"
#include "game/engine/base/data/LevelPaths.h"
#include "game/engine/base/inventory/BaseInventoryGameObject.h"
#include "game/engine/core/scene/ChangeableSpots.h"
#include "game/engine/core/scene/DialogPageDispatchers.h"
#include "game/engine/core/scene/RandomNumberedKey.h"
#include "game/engine/core/scene/SceneCommands.h"
#include "game/engine/objects/ContainerSceneObject.h"
#include "game/engine/objects/OpenContainers.h"
#include "game/engine/util/Lookups.h"
#include "game/gui/base/dialogs/DialogChangeableSpots.h"
#include "game/gui/base/dialogs/DialogControl.h"
#include "game/logic/GameObjects.h"
#include "game/logic/GameSession.h"

#include "app/ConfigValue.h"
#include "properties/ValueSelecter.h"
#include "resources/GameResources.h"
#include "tovak/popcap/gui/Skin.h"
#include "tovak/popcap/gui/ValueSelecters.h"

namespace tovak::popcap_game::kr_engine {

namespace {

// Takes the place of a scene's name in dialog paths, so set_hint and show_game_info_dialog build
// the same path whichever scene runs them.
const std::string common_scene = "common_scene";

// False without a skin, for an unknown key and for a key whose text is empty. The order matters:
// value() is asked for keys that exist() has confirmed.
bool skin_has_text(const std::string& key)
{
    popcap::Skin* skin = popcap::Skin::instance();
    return skin && skin->exists(key) && !skin->value(key).empty();
}

// The game's current scene as an engine scene (this one when the game names none).
std::shared_ptr<KestrelRoadScene> current_scene_of(KestrelRoadScene& scene)
{
    // The cast also fails when the current scene is of another class; the search below then runs
    // as if the game had named none.
    if (ActionGame* game = scene.owner_game())
        if (auto current = std::dynamic_pointer_cast<KestrelRoadScene>(game->current_action_scene()))
            return current;
    // The scene comes in as a plain reference, but a shared pointer is needed. It is found by
    // address among the game's objects, and the address match is what makes the static cast valid.
    // A scene that is not on the list gives null.
    if (logic::BaseGame* game = scene.owner())
        for (size_t i = 0; i < game->game_objects_count(); ++i)
            if (game->game_object_at(unsigned(i)).get() == &scene)
                return std::static_pointer_cast<KestrelRoadScene>(game->game_object_at(unsigned(i)));
    return nullptr;
}

// Tests identity, not names: the static_cast brings the scene to the same base type as the game's
// pointer, so the two addresses can be compared. False without a game.
bool is_current(KestrelRoadScene& scene)
{
    ActionGame* game = scene.owner_game();
    return game && game->current_action_scene().get() == static_cast<ActionScene*>(&scene);
}

// Wraps the scene's resources in a new DialogResources at each call, so two pushed dialogs do not
// share one.
std::shared_ptr<DialogResources> resources_of(KestrelRoadScene& scene)
{
    return std::make_shared<DialogResources>(scene.resources());
}

// Null without a game or a session; show_inventory_item_dialog then keeps the image id it started
// with.
std::shared_ptr<GameResources> session_resources(KestrelRoadScene& scene)
{
    logic::BaseGame* game = scene.owner();
    return game && game->session() ? game->session()->resources() : nullptr;
}

} // namespace

// First decides whether a shown dialog gives way, then pushes the hint and perhaps records a scene
// task, and last, in design mode, registers a text chooser. That last step runs even when the
// policy held the hint back, but not when the skin lacks the text.
void SceneCommands::set_hint(KestrelRoadScene& scene, const CommandParams& p)
{
    std::string text_key;
    if (!p.non_empty("name", text_key) || !skin_has_text(text_key))
        return;
    // No branch below tests for "ignore": like an unknown policy, it falls to the last comparison
    // with "push_back", fails it and leaves the shown dialog in place.
    std::string id, policy = "ignore", prop_base, manager;
    p.text("id", id);
    p.text("other_dialog_policy", policy);
    const bool has_base = p.text("prop_base", prop_base);
    p.text("property_manager_id", manager);
    // An id of "big" gives a path ending in "/text_hint_dialog_big", an empty one a path ending in
    // "/text_hint_dialog". The policy skip_current_if_same compares this full path, so hints with
    // different ids do not count as the same.
    const std::string path = scene_dialogs_path(common_scene) + "/text_hint_dialog" + (id.empty() ? "" : "_" + id);

    KRDialogManager& dialogs = scene.dialogs();
    bool go_on = true;
    // The policy matters just while a dialog is shown; otherwise the hint is pushed at once. Both
    // skip policies need skip_pages to succeed, and with skip_current_if_same a dialog of another
    // path is not even asked to skip. With push_back the shown dialog is left alone.
    if (const auto& shown = dialogs.current_dialog()) {
        if (policy == "skip_current_if_same")
            go_on = shown->dialog_path() == path && shown->skip_pages(false);
        else if (policy == "skip_current")
            go_on = shown->skip_pages(false);
        else
            go_on = policy == "push_back";
    }
    if (go_on) {
        dialogs.push_text_dialog(resources_of(scene), path, common_scene, text_key);
        // Exactly one "@" makes two parts. In scene "attic" the key "root/hints/@door" gives the
        // task name "attic_hint_door", while "door" and "a@b@c" record no task.
        const size_t at = text_key.find('@');
        const bool two_parts = at != std::string::npos && text_key.find('@', at + 1) == std::string::npos;
        if (p.flag("activate_scene_task") && two_parts && scene.owner())
            if (auto tasks = find_game_object<BaseSceneTasksGameObject>(*scene.owner())) {
                const auto open = find_open_container(scene);
                // Without a prop_base the path stays empty, where plain joining would give
                // "/task_complete_conditions".
                const std::string conditions = prop_base.empty() ? prop_base : prop_base + "/task_complete_conditions";
                tasks->add_scene_task(scene.name(), open ? open->name() : std::string(),
                                      scene.name() + "_hint_" + text_key.substr(at + 1), conditions, manager);
            }
    }
    // This asks whether prop_base was given, not whether it has content, unlike the conditions
    // path above.
    if (has_base && popcap::config::design_mode.value())
        if (properties::SelecterRegistry* registry = properties::selecter_registry())
            properties::register_value_selecter(*registry, prop_base, "name", popcap::make_skin_text_selecter(nullptr));
}

// Gives up while a dialog is shown. Otherwise the hint goes out as a set_hint command that carries
// just a name, so the check of the text and the choice of template stay in set_hint with its
// defaults.
void SceneCommands::random_hint(KestrelRoadScene& scene, const CommandParams& p)
{
    std::string base;
    if (!p.non_empty("text_key_base", base) || scene.dialogs().current_dialog())
        return;
    auto hint = std::make_shared<NamedProperties>(BasicStrDup(std::string("set_hint")));
    // Must be stored under "name", since that is the parameter from which set_hint reads its text
    // key.
    hint->set_text(BasicStrDup(std::string("name")), random_numbered_key(base, "hint"));
    run_list(scene, {hint});
}

// Alone among the dialog commands in this file it requires the scene to be the game's current one;
// the others also run for a scene that is not.
void SceneCommands::show_dialog(KestrelRoadScene& scene, const CommandParams& p)
{
    std::string name;
    if (!p.non_empty("name", name) || !is_current(scene))
        return;
    const std::string dialog_scene = p.flag("common") ? common_scene : scene.name();
    const std::string path = scene_dialogs_path(dialog_scene) + "/" + name;
    KRDialogManager& dialogs = scene.dialogs();
    // Repeating the command for the dialog on screen does nothing. The comparison covers the shown
    // dialog alone, not those waiting in the queue.
    if (dialogs.current_dialog() && dialogs.current_dialog()->dialog_path() == path)
        return;
    // Without the flag push_dialog gets a null pointer for the spots. The pointer is raw and
    // passes no ownership.
    std::shared_ptr<gui::DialogChangeableSpots> spots;
    if (p.flag("changable_spots"))
        spots = read_changeable_spots(p.record());
    dialogs.push_dialog(resources_of(scene), std::make_shared<DialogPageSceneActionDispatcher>(current_scene_of(scene)),
                        path, dialog_scene, spots.get());
}

// Skips what is on screen as far as it allows, then picks one of two templates. Each branch sets
// its own spots, dispatcher and path, and the single push at the end uses them, so a new branch
// must set all three.
void SceneCommands::show_inventory_item_dialog(KestrelRoadScene& scene, const CommandParams& p)
{
    std::string item;
    if (!p.non_empty("inventory_item", item))
        return;
    KRDialogManager& dialogs = scene.dialogs();
    // What is waiting or has finished is brought on screen (or ended) first.
    if (dialogs.dialog_finished() || (!dialogs.current_dialog() && !dialogs.queue().empty()))
        dialogs.update(0);
    // skip_pages both acts and answers: a false ends the loop with that dialog still shown. After
    // a true, the update with no time passed lets the manager move on, and the next dialog is
    // asked in turn.
    while (dialogs.current_dialog() && dialogs.current_dialog()->skip_pages(true)) {
        // The shared pointer keeps the old dialog alive through the update, so a new dialog cannot
        // get its address and be taken for it.
        const std::shared_ptr<gui::DialogControl> before = dialogs.current_dialog();
        dialogs.update(0);
        // A dialog that the update leaves as it was would be skipped for ever.
        if (dialogs.current_dialog() == before)
            break;
    }

    // A missing parameter means the common template here. flag() alone would read it as false and
    // choose the scene's own, as show_dialog does.
    bool common = true;
    if (p.has("common"))
        common = p.flag("common");
    const std::string dialog_scene = common ? common_scene : scene.name();
    std::string image = inventory_image_id("inventory/" + item);
    // A resource whose id has "_dialog" added is preferred when the session knows it. The image is
    // used for plain items alone; a compound shows an animation instead.
    if (auto resources = session_resources(scene)) {
        ResourceDescription description;
        if (resources->find_data(image + "_dialog", description))
            image += "_dialog";
    }
    gui::DialogChangeableSpots spots;
    std::shared_ptr<DialogPageSceneActionDispatcher> dispatcher;
    std::string path;
    std::string first, second;
    auto inventory = scene.owner() ? find_game_object<BaseInventoryGameObject>(*scene.owner()) : nullptr;
    // The search hands back the two parts through first and second. For "torch" made of "stick"
    // and "rag", the texts are those of "torch" and "stick" and the animation is "compound/stick";
    // "rag" reaches just the dispatcher.
    if (inventory && inventory->find_compound_in_inventory(item, first, second)) {
        spots.set_text("text", "root/inventory_item_dialog/@" + item);
        spots.set_text("text_2", "root/inventory_item_dialog/@" + first);
        spots.set_animation("animation_3d", "compound/" + first);
        dispatcher = std::make_shared<DialogPageCompoundInventoryItemActionDispatcher>(current_scene_of(scene), first,
                                                                                       second, item);
        path = scene_dialogs_path(dialog_scene) + "/compound_inventory_item_dialog";
    } else {
        std::string text_key = "root/inventory_item_dialog/@" + item;
        popcap::Skin* skin = popcap::Skin::instance();
        // The cursor name replaces the item's own text just when the skin lacks the first and has
        // the second. With neither, or without a skin, the first key is kept.
        if (skin && !skin->exists(text_key) && skin->exists("root/cursor_names", item))
            text_key = "root/cursor_names/@" + item;
        spots.set_text("text", text_key);
        spots.set_image("image", image);
        dispatcher = std::make_shared<DialogPageInventoryItemActionDispatcher>(current_scene_of(scene), item);
        path = scene_dialogs_path(dialog_scene) + "/inventory_item_dialog";
    }
    dialogs.push_dialog(resources_of(scene), dispatcher, path, dialog_scene, &spots);
}

// Takes no notice of a dialog already shown: the push is made in either case, and what is on
// screen is not skipped.
void SceneCommands::show_game_info_dialog(KestrelRoadScene& scene, const CommandParams& p)
{
    std::string text_key;
    if (!p.non_empty("text_key", text_key))
        return;
    gui::DialogChangeableSpots spots;
    spots.set_text("text", text_key);
    scene.dialogs().push_dialog(resources_of(scene),
                                std::make_shared<DialogPageSceneActionDispatcher>(current_scene_of(scene)),
                                scene_dialogs_path(common_scene) + "/game_info_dialog", common_scene, &spots);
}

void SceneCommands::current_dialog_next_page(KestrelRoadScene& scene, const CommandParams& p)
{
    (void)p;
    if (const auto& shown = scene.dialogs().current_dialog())
        shown->next_page();
}

} // namespace tovak::popcap_game::kr_engine
